#pragma once
// NiTextureEffect: the dynamic effect that projects a texture onto the geometry it affects, as
// a projected light, a projected shadow, an environment map or a fog map (effect type 4).
//
// Its world transform turns the model-space projection (a 3 x 3 matrix, a translation and an
// optional clipping plane) into the world-space projection the renderer generates texture
// coordinates with; the revision counts those updates. The texture is held for the effect's
// whole life. Main thread only.
#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPlaneEquation.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiTexture;

class NiTextureEffect : public NiDynamicEffect
{
    NI_DECLARE_TYPE_RECORD(NiTextureEffect, NiDynamicEffect)

public:
    // Texture modes: where the effect goes in an effect state.
    enum TextureType : uint32_t
    {
        PROJECTED_LIGHT = 0,
        PROJECTED_SHADOW = 1,
        ENVIRONMENT_MAP = 2,
        FOG_MAP = 3,
        TEXTURE_TYPE_MAX = 4,
    };
    // Coordinate modes: how texture coordinates are generated.
    enum CoordGenType : uint32_t
    {
        WORLD_PARALLEL = 0,
        WORLD_PERSPECTIVE = 1,
        SPHERE_MAP = 2,
        SPECULAR_CUBE_MAP = 3,
        DIFFUSE_CUBE_MAP = 4,
        NUM_COORD_GEN = 5,
    };

    // Identity projections, zero translations, no texture, FILTER_NEAREST, WRAP_S_WRAP_T,
    // PROJECTED_LIGHT, WORLD_PARALLEL, plane off, model and world plane normal (1, 0, 0) and
    // constant 0.
    NiTextureEffect();
    // The current renderer drops its data for the effect; the texture is released.
    ~NiTextureEffect() override;

    static NiObject* CreateObject();

    const NiMatrix3x3& GetModelProjectionMatrix() const { return m_kModelProjMat; }
    void SetModelProjectionMatrix(const NiMatrix3x3& kMatrix) { m_kModelProjMat = kMatrix; }
    const NiPoint3& GetModelProjectionTranslation() const { return m_kModelProjTrans; }
    void SetModelProjectionTranslation(const NiPoint3& kTranslation) { m_kModelProjTrans = kTranslation; }
    const NiMatrix3x3& GetWorldProjectionMatrix() const { return m_kWorldProjMat; }
    const NiPoint3& GetWorldProjectionTranslation() const { return m_kWorldProjTrans; }

    NiTexture* GetEffectTexture() const { return m_spTexture.get(); }
    // Replaces the texture (references adjusted).
    void SetEffectTexture(NiTexture* pkTexture);
    uint32_t GetTextureFilter() const { return m_eFilter; }
    void SetTextureFilter(uint32_t eFilter) { m_eFilter = eFilter; }
    uint32_t GetTextureClamp() const { return m_eClamp; }
    void SetTextureClamp(uint32_t eClamp) { m_eClamp = eClamp; }
    uint32_t GetTextureType() const { return m_eTextureMode; }
    // The mode decides the list of the effect state the effect takes: the nodes it is added to
    // record a change when it changes.
    void SetTextureType(uint32_t eType)
    {
        if (eType == m_eTextureMode)
            return;
        m_eTextureMode = eType;
        MarkAffectedNodesChanged();
    }
    uint32_t GetTextureCoordGen() const { return m_eCoordMode; }
    void SetTextureCoordGen(uint32_t eMode) { m_eCoordMode = eMode; }
    bool GetClippingPlaneEnable() const { return m_bPlaneEnable; }
    void SetClippingPlaneEnable(bool bEnable) { m_bPlaneEnable = bEnable; }
    const NiPlaneEquation& GetModelClippingPlane() const { return m_kModelPlane; }
    void SetModelClippingPlane(const NiPlaneEquation& kPlane) { m_kModelPlane = kPlane; }
    const NiPlaneEquation& GetWorldClippingPlane() const { return m_kWorldPlane; }

    // The texture-mode and coordinate-mode names ("PROJECTED_LIGHT" ..., "WORLD_PARALLEL" ...);
    // null for a value without a name.
    static const char* GetTextureTypeName(uint32_t eType);
    static const char* GetCoordGenName(uint32_t eMode);

    uint32_t GetEffectType() const override { return TEXTURE_EFFECT; }
    // The scene-object step, then the world projection by the coordinate mode, the world plane,
    // and revision + 1.
    void UpdateWorldTransform() override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The effect part; projection matrix and translation, filter, clamp, texture mode,
    // coordinate mode, the texture link, plane enable, model plane; files before 10.3.0.4 carry
    // two more 16-bit words and files before 4.1.0.16 one more, read and ignored.
    void LoadBinary(NiObjectStream& kStream) override;
    // The effect part, then the texture (a link to an object that is not a texture marks the file
    // malformed and is dropped).
    void ResolveLinks(NiObjectStream& kStream) override;
    // The effect part; when new, the texture.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The fields up to the model plane.
    void SaveBinary(NiObjectStream& kStream) override;
    // The effect part and every field but the texture and the world projection.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The effect clone step, the texture (shared), the model projection, the modes, the plane
    // switch and both planes; the world projection waits for the next update.
    void CopyInto(NiTextureEffect* pkCopy, NiCloningContext& kContext);

    NiMatrix3x3 m_kModelProjMat;
    NiPoint3 m_kModelProjTrans;
    NiMatrix3x3 m_kWorldProjMat;
    NiPoint3 m_kWorldProjTrans;
    NiRefPtr<NiTexture> m_spTexture;
    uint32_t m_eFilter = 0;
    uint32_t m_eClamp = 3;
    uint32_t m_eTextureMode = PROJECTED_LIGHT;
    uint32_t m_eCoordMode = WORLD_PARALLEL;
    bool m_bPlaneEnable = false;
    NiPlaneEquation m_kModelPlane;
    NiPlaneEquation m_kWorldPlane;
};
