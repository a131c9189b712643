#pragma once
// NiD3DShader: the concrete base of every Direct3D shader: passes (counted NiD3DRenderPass
// references), a shader-level render-state group applied before the passes and restored after
// them, the optional shader declaration, and the per-batch operations of the shader contract
// (NiD3DShaderInterface). Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"

#include <vector>

class NiD3DRenderStateGroup;
class NiD3DShaderConstantMap;

class NiD3DShader : public NiD3DShaderInterface
{
    NI_DECLARE_TYPE_RECORD(NiD3DShader, NiD3DShaderInterface)

public:
    NiD3DShader();
    // Leaves the renderer's notification list, releases group, passes and declaration.
    ~NiD3DShader() override;

    // False for a null renderer; else renderer set, initialized, true.
    bool Initialize(NiDX9Renderer* pkRenderer) override;
    // -1 when not initialized; else render state from the properties (when the shader uses the
    // engine's render state), the light manager (when it uses the engine's lights), then the
    // shader-level group; 0.
    uint32_t PreProcessPipeline(const NiD3DDrawCall& kCall) override;
    uint32_t ApplyPassStates(const NiD3DDrawCall& kCall) override;
    // The world transform on pass 0 (and later passes when the renderer asks to reload it).
    uint32_t SetupTransformations(const NiD3DDrawCall& kCall) override;
    // The current pass's programs (and on pass 0 the declaration), then the constants (the
    // geometry's attribute cache read from its start for every pass): the shader-level vertex and pixel maps and the pass's maps, each for the pass's program of its
    // kind (maps without a program are skipped).
    uint32_t SetupShaderPrograms(const NiD3DDrawCall& kCall) override;
    // Builds the geometry's attribute cache from the shader-level and pass maps (replacing an old
    // one; none when no map has attribute entries), then the base set-up.
    bool SetupGeometry(NiGeometry* pkGeometry) override;
    // Packs the geometry on pass 0, binds the streams and indices of its buffer data.
    GeometryBufferData* BindGeometryStreams(const NiD3DDrawCall& kCall) override;
    // The saved states of the shader-level group restored.
    uint32_t FinishPipeline(const NiD3DDrawCall& kCall) override;
    uint32_t FirstPass() override;
    // Restores the current pass's saved states and moves on; the passes still to draw.
    uint32_t AdvancePass() override;
    NiD3DShaderDeclaration* GetShaderDeclaration() const override { return m_spDeclaration.get(); }
    void SetShaderDeclaration(NiD3DShaderDeclaration* pkDeclaration) override { m_spDeclaration = pkDeclaration; }
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool AllPassesHaveVertexProgram() const override;
    bool AnyPassHasVertexProgram() const override;
    bool AllPassesHavePixelProgram() const override;
    bool AnyPassHasPixelProgram() const override;
    // Empties the passes, drops the current pass, index and count 0.
    virtual void ClearPasses();

    // Stores the pass at the index (growing the array by two); null clears the slot.
    void SetPass(uint32_t uiIndex, NiD3DRenderPass* pkPass);
    void SetPassCount(uint32_t uiCount) { m_uiPassCount = uiCount; }
    uint32_t GetPassCount() const { return m_uiPassCount; }
    uint32_t GetCurrentPassIndex() const { return m_uiCurrentPass; }
    NiD3DRenderPass* GetCurrentPass() const { return m_spCurrentPass.get(); }
    NiD3DRenderPass* GetPass(uint32_t uiIndex) const
    {
        return uiIndex < m_kPasses.size() ? m_kPasses[uiIndex].get() : nullptr;
    }
    // The shader-level group (made on first use).
    void SetRenderState(d3d9::D3DRENDERSTATETYPE eState, d3d9::DWORD uiValue, bool bSave);
    void SetUsesEngineRenderState(bool bUses) { m_bUsesEngineRenderState = bUses; }
    void SetUsesEngineLights(bool bUses) { m_bUsesEngineLights = bUses; }
    bool GetUsesEngineRenderState() const { return m_bUsesEngineRenderState; }
    bool GetUsesEngineLights() const { return m_bUsesEngineLights; }
    // The shader-level group (null when none); setting replaces (the old one goes to its pool).
    NiD3DRenderStateGroup* GetRenderStateGroup() const { return m_pkRenderStateGroup; }
    void SetRenderStateGroup(NiD3DRenderStateGroup* pkGroup);
    // Shader-level constant maps (counted, may be null).
    void SetPixelConstantMap(NiD3DShaderConstantMap* pkMap);
    void SetVertexConstantMap(NiD3DShaderConstantMap* pkMap);
    NiD3DShaderConstantMap* GetPixelConstantMap() const;
    NiD3DShaderConstantMap* GetVertexConstantMap() const;

protected:
    bool m_bUsesEngineRenderState = false;
    bool m_bUsesEngineLights = false;
    NiRefPtr<NiD3DShaderDeclaration> m_spDeclaration;
    NiD3DRenderStateGroup* m_pkRenderStateGroup = nullptr;
    NiRefPtr<NiD3DShaderConstantMap> m_spPixelMap;
    NiRefPtr<NiD3DShaderConstantMap> m_spVertexMap;
    uint32_t m_uiCurrentPass = 0;
    uint32_t m_uiPassCount = 0;
    NiRefPtr<NiD3DRenderPass> m_spCurrentPass;
    std::vector<NiRefPtr<NiD3DRenderPass>> m_kPasses;
};
