#pragma once
// NiD3DXEffectShader: the renderer shader that draws a geometry with one technique of an effect.
// It is made by NiD3DXEffectTechnique::GetShader and driven by the renderer: pre-process (the
// technique selected), first pass (Begin), per pass the transformations (software processing,
// world transform, skinning, every used parameter's value), the programs (BeginPass and
// CommitChanges through the renderer's EffectStateManager, unused texture slots cleared, the
// vertex format), the draw and EndPass; the last pass ends the effect. Attached to a geometry, a
// technique that reads the time gets the geometry a time-sync controller. The effect is loaded
// on initialisation or the first draw and dropped when the file releases its effect (device
// change). Render thread only.
#include "engine/render/shaders/NiD3DShader.h"
#include "platform/gfx/shaders/D3DXEffect.h"

#include <cstdint>

class NiD3DXEffectTechnique;

class NiD3DXEffectShader final : public NiD3DShader
{
    NI_DECLARE_TYPE_RECORD(NiD3DXEffectShader, NiD3DShader)

public:
    NiD3DXEffectShader() = default;
    ~NiD3DXEffectShader() override;

    // A time-using technique: a time-sync controller on the geometry and the update flag up its
    // parents; then the vertex declaration and the base set-up. False without a geometry.
    bool SetupGeometry(NiGeometry* pkGeometry) override;
    // True when already initialised; else the base step, a name, the effect loaded, and both the
    // effect and the technique handle present.
    bool Initialize(NiDX9Renderer* pkRenderer) override;
    uint32_t PreProcessPipeline(const NiD3DDrawCall& kCall) override;
    uint32_t SetupTransformations(const NiD3DDrawCall& kCall) override;
    uint32_t SetupShaderPrograms(const NiD3DDrawCall& kCall) override;
    uint32_t PostRender(const NiD3DDrawCall& kCall) override;
    uint32_t FirstPass() override;
    uint32_t AdvancePass() override;
    // Forwarded to the effect factory with the renderer's device-reset count.
    void HandleDeviceLost() override;
    void HandleDeviceReset() override;
    bool AllPassesHaveVertexProgram() const override;
    bool AnyPassHasVertexProgram() const override;
    bool AllPassesHavePixelProgram() const override;
    bool AnyPassHasPixelProgram() const override;

    // The file's effect held, the technique handle looked up, the declaration built.
    void LoadEffect();
    // Drops the effect, the handle and the declaration; not initialised any more.
    void ReleaseEffectResources();

    void SetTechnique(NiD3DXEffectTechnique* pkTechnique) { m_pkTechnique = pkTechnique; }
    NiD3DXEffectTechnique* GetTechnique() const { return m_pkTechnique; }
    void SetRequestedImplementation(uint32_t uiImplementation) { m_uiRequested = uiImplementation; }
    void SetBoneLayout(uint32_t uiRegistersPerBone, bool bTransposed)
    {
        m_uiRegistersPerBone = uiRegistersPerBone;
        m_bBonesTransposed = bTransposed;
    }
    uint32_t GetRegistersPerBone() const { return m_uiRegistersPerBone; }
    bool GetBonesTransposed() const { return m_bBonesTransposed; }
    void SetSoftwareVertexProcessing(bool bSoftware) { m_bSoftwareVP = bSoftware; }
    bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }
    d3d9::ID3DXEffect* GetEffect() const { return m_kEffect.Get(); }
    d3d9::D3DXHANDLE GetTechniqueHandle() const { return m_hTechnique; }

private:
    void BuildDeclaration();

    NiD3DXEffectTechnique* m_pkTechnique = nullptr;
    d3d9::D3DXHANDLE m_hTechnique = nullptr;
    d3d9::D3DRef<d3d9::ID3DXEffect> m_kEffect;
    uint32_t m_uiRequested = 0;
    uint32_t m_uiRegistersPerBone = 0;
    bool m_bBonesTransposed = false;
    bool m_bSoftwareVP = false;
    uint32_t m_uiEffectPass = 0;
    uint32_t m_uiEffectPassCount = 0;
};
