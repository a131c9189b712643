#pragma once
// INpShader: hands out toon outline shaders: the registry checks once that the renderer can run
// them (Initialize), then applies a rigid or skinned outline shader to the geometry of a model,
// partitioning skinned meshes for it. While it is not enabled every apply does nothing and answers
// false, and characters are drawn without outline. Reference counted; main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstdint>

class NiD3DShaderDeclaration;
class NiDX9Renderer;
class NiGeometry;
class NiNode;
class NiRenderer;
class NsPgCatoonShader;

class INpShader : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(INpShader)

public:
    INpShader();
    ~INpShader() override;

    // Enabled for a Direct3D 9 renderer whose device runs vertex shader 1.1 or later and that
    // skins in hardware (flag 0x2); then the shaders are made. False (and disabled) otherwise.
    bool Initialize(NiRenderer* pkRenderer);
    bool IsEnabled() const { return m_bEnabled; }

    // Every geometry below the node (not the node itself) through ApplyToGeometry, then the
    // renderer's precache flushed and the node's properties updated. False while not enabled.
    bool ApplyToScene(NiNode* pkNode, NiRenderer* pkRenderer, uint32_t uiBonesPerPartition,
                      uint32_t uiBonesPerVertex);
    // The rigid or the skinned shader on an accepted geometry with normals (a geometry without
    // normals has no outline and is left as it is); a skinned one without a partition is
    // partitioned and precached. True when the geometry received a toon shader.
    virtual bool ApplyToGeometry(NiGeometry* pkGeometry, NiRenderer* pkRenderer, uint32_t uiBonesPerPartition,
                                 uint32_t uiBonesPerVertex);
    // The recursive step of ApplyToScene.
    void ApplyToChildren(NiNode* pkNode, NiRenderer* pkRenderer, uint32_t uiBonesPerPartition,
                         uint32_t uiBonesPerVertex);

    NsPgCatoonShader* GetRigidShader() const { return m_spRigidShader.get(); }
    NsPgCatoonShader* GetSkinnedShader() const { return m_spSkinnedShader.get(); }
    NiD3DShaderDeclaration* GetRigidDeclaration() const { return m_spRigidDeclaration.get(); }
    NiD3DShaderDeclaration* GetSkinnedDeclaration() const { return m_spSkinnedDeclaration.get(); }

protected:
    virtual void CreateShaders(NiDX9Renderer* pkRenderer) = 0;
    // Whether the geometry may take a toon shader; gives it the toon extra data.
    virtual bool Accept(NiGeometry* pkGeometry) = 0;

    bool m_bEnabled = false;
    NiRefPtr<NiD3DShaderDeclaration> m_spSkinnedDeclaration;
    NiRefPtr<NiD3DShaderDeclaration> m_spRigidDeclaration;
    NiRefPtr<NsPgCatoonShader> m_spSkinnedShader;
    NiRefPtr<NsPgCatoonShader> m_spRigidShader;
};
