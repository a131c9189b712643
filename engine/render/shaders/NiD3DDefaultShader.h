#pragma once
// NiD3DDefaultShader: draws every geometry that has no shader of its own. For each draw it turns
// the geometry's texturing maps, alpha and fog properties and the texture effects that reach it
// (projected lights and shadows, environment and fog maps) into fixed-function passes and texture
// stages, splitting the work over blended passes when one pass cannot hold it. The renderer makes
// one in Initialize and lets it forget its sorted effects at every frame start. Main thread only.
//
// Passes are kept per material: PreparePasses reduces everything the passes are built from (the
// texture-coordinate sets, the texturing maps with their textures, modes and transforms, the
// alpha and fog properties, the fog colour, the device limits) to a key and reuses the passes
// built for an equal key, so shapes sharing a material share their passes. A draw reached by a
// texture effect (its stages carry camera-dependent matrices) is always built anew. The kept
// passes are dropped at every frame start, on a device loss and when a setting they read changes.
#include "engine/render/shaders/NiD3DShader.h"

#include <vector>

class NiAlphaProperty;
class NiFogProperty;
class NiTexturingMap;
class NiTexturingBumpMap;
class NiTextureEffect;

class NiD3DDefaultShader : public NiD3DShader
{
    NI_DECLARE_TYPE_RECORD(NiD3DDefaultShader, NiD3DShader)

public:
    // The six effect lists.
    enum EffectList : uint32_t
    {
        LIGHTS_WITH_PLANE = 0,
        LIGHTS = 1,
        SHADOWS_WITH_PLANE = 2,
        SHADOWS = 3,
        ENVIRONMENT_MAPS = 4,
        FOG_MAPS = 5,
        EFFECT_LIST_COUNT = 6,
    };

    NiD3DDefaultShader() = default;
    ~NiD3DDefaultShader() override;

    // True at once when already initialized for this renderer; else binds the renderer and reads
    // blend-texture-alpha and the bump operation from the device capabilities.
    bool Initialize(NiDX9Renderer* pkRenderer) override;
    // Render state from the properties and the lights always, then the base version; keeps the
    // lighting state for FinishPipeline.
    uint32_t PreProcessPipeline(const NiD3DDrawCall& kCall) override;
    // The passes kept for the draw's material when there are; else ClearPasses, then BuildPasses
    // (and the result kept for the material).
    uint32_t PreparePasses(const NiD3DDrawCall& kCall) override;
    uint32_t FinishPipeline(const NiD3DDrawCall& kCall) override;

    // Builds the passes of one draw; 0, or -1 when refused (no passes).
    int32_t BuildPasses(const NiD3DDrawCall& kCall);
    // Empties the six lists and forgets the effect state they were built from; drops the passes
    // kept per material.
    void ResetEffectLists();
    void ReleaseDeviceObjects() override;
    // Drops the passes kept per material (the next draw of each builds them again).
    void ForgetMaterialPasses();
    // How many draws reused kept passes and how many built them, since the shader was made.
    uint64_t GetReusedPassCount() const { return m_uiReusedPasses; }
    uint64_t GetBuiltPassCount() const { return m_uiBuiltPasses; }

    const std::vector<NiTextureEffect*>& GetEffectList(uint32_t uiList) const { return m_akEffects[uiList]; }
    bool GetBlendTextureAlpha() const { return m_bBlendTextureAlpha; }
    void SetBlendTextureAlpha(bool bSupported)
    {
        m_bBlendTextureAlpha = bSupported;
        ForgetMaterialPasses();
    }
    d3d9::DWORD GetBumpOperation() const { return m_uiBumpOperation; }

private:
    // Passes built for one material key.
    struct MaterialPasses
    {
        std::vector<uint32_t> kKey;
        std::vector<NiRefPtr<NiD3DRenderPass>> kPasses;
        uint32_t uiPassCount = 0;
    };
    static constexpr uint32_t kKeptMaterials = 16;

    // Writes the material key of the draw into m_kKeyScratch; false when the draw's passes must
    // be built anew (a texture effect reaches it, or BuildPasses would refuse it).
    bool MakeMaterialKey(const NiD3DDrawCall& kCall);
    void SortTextureEffects(const NiInheritedEffects* pkEffects);
    bool Room() const { return m_iStagesLeft > 0 && m_iTexturesLeft > 0; }
    bool PassOpen() const { return m_spCurrentPass.get() != nullptr; }
    void OpenPass(d3d9::DWORD uiSource, d3d9::DWORD uiDest, bool bKeepBaseAlpha, bool bVertexAlpha);
    void SealPass(const NiTexturingMap* pkBase, uint32_t uiBaseSet);
    void ClosePass();
    bool OpenPassBlendIs(d3d9::DWORD uiSource, d3d9::DWORD uiDest) const;
    NiD3DTextureStage* AddMapStage(const NiTexturingMap* pkMap, uint32_t uiSet);
    NiD3DTextureStage* AddBumpMapStage(const NiTexturingBumpMap* pkMap, uint32_t uiSet);
    NiD3DTextureStage* AddTextureEffectStage(const NiTextureEffect* pkEffect);
    NiD3DTextureStage* AddClipPlaneStage(const NiTextureEffect* pkEffect);
    // A stage from the pool with the map-stage alpha set-up, placed at the pass's cursor.
    NiD3DTextureStage* PlaceStage(NiTexture* pkTexture);
    void SpreadFogOverPasses(const NiFogProperty* pkFog, const NiAlphaProperty* pkAlpha,
                             const NiTexturingMap* pkBase, uint32_t uiBaseSet, uint32_t uiApplyMode);

    std::vector<NiTextureEffect*> m_akEffects[EFFECT_LIST_COUNT];
    bool m_bKeepBaseAlpha = false;
    bool m_bFirstStageVertexAlpha = false;
    uint32_t m_uiHighestSet = 0;
    int32_t m_iStagesLeft = 0;
    int32_t m_iTexturesLeft = 0;
    d3d9::DWORD m_uiSavedLighting = 0;
    std::vector<int32_t> m_kPassFog;
    bool m_bBlendTextureAlpha = false;
    d3d9::DWORD m_uiBumpOperation = d3d9::D3DTOP_DISABLE;
    const NiInheritedEffects* m_pkLastEffects = nullptr;
    bool m_bEffectsSorted = false;
    std::vector<uint32_t> m_kKeyScratch;
    std::vector<MaterialPasses> m_kMaterials;
    uint32_t m_uiNextMaterialSlot = 0;
    uint64_t m_uiReusedPasses = 0;
    uint64_t m_uiBuiltPasses = 0;
};
