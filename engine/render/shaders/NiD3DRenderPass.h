#pragma once
// NiD3DRenderPass: one render pass of a shader: a render-state group, optional vertex and pixel
// shaders, and the texture stages. ApplyStates puts states and stages on the device through the
// renderer's render-state object, SetupPrograms the shaders or the vertex format, RestoreStates
// the saved states. Pooled, with a plain reference count. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <string>
#include <vector>

class NiD3DPixelShader;
class NiD3DRenderStateGroup;
class NiD3DShaderConstantMap;
class NiD3DVertexShader;

class NiD3DRenderPass
{
public:
    NiD3DRenderPass();
    ~NiD3DRenderPass();
    NiD3DRenderPass(const NiD3DRenderPass&) = delete;
    NiD3DRenderPass& operator=(const NiD3DRenderPass&) = delete;

    // A pass from the pool (count 0; hold it in an NiRefPtr).
    static NiD3DRenderPass* Create();
    void IncRefCount() { ++m_iRefCount; }
    // At 0 a pooled pass drops its programs, group, names and stages and goes back to the pool.
    uint32_t DecRefCount();

    // 1 when the index is at or above the sampler count (nothing stored), else 0.
    uint32_t SetStage(uint32_t uiIndex, NiD3DTextureStage* pkStage);
    NiD3DTextureStage* GetStage(uint32_t uiIndex) const;
    // Whether stages (textures of them) more fit under the stage and texture limits.
    bool CanAddStages(uint32_t uiStages, uint32_t uiTextures) const;
    uint32_t GetStageCursor() const { return m_uiCursor; }
    uint32_t GetStagesSet() const { return m_uiStagesSet; }
    uint32_t GetTexturedStages() const { return m_uiTexturedStages; }

    void SetRenderState(d3d9::D3DRENDERSTATETYPE eState, d3d9::DWORD uiValue, bool bSave);
    bool GetRenderState(d3d9::D3DRENDERSTATETYPE eState, d3d9::DWORD& ruiValue, bool& rbSaved) const;
    NiD3DRenderStateGroup* GetRenderStateGroup() const { return m_pkGroup; }
    // Replaces the pass's group (the old one goes back to its pool; null leaves none).
    void SetRenderStateGroup(NiD3DRenderStateGroup* pkGroup);

    // Program names kept for the shader libraries (an empty text clears).
    void SetPixelProgramFileName(const char* pcName) { Assign(m_kPixelFile, pcName); }
    void SetPixelProgramEntryPoint(const char* pcName) { Assign(m_kPixelEntry, pcName); }
    void SetPixelProgramTarget(const char* pcName) { Assign(m_kPixelTarget, pcName); }
    void SetVertexProgramFileName(const char* pcName) { Assign(m_kVertexFile, pcName); }
    void SetVertexProgramEntryPoint(const char* pcName) { Assign(m_kVertexEntry, pcName); }
    void SetVertexProgramTarget(const char* pcName) { Assign(m_kVertexTarget, pcName); }
    const std::string& GetPixelProgramFileName() const { return m_kPixelFile; }
    const std::string& GetVertexProgramFileName() const { return m_kVertexFile; }
    const std::string& GetPixelProgramEntryPoint() const { return m_kPixelEntry; }
    const std::string& GetVertexProgramEntryPoint() const { return m_kVertexEntry; }
    const std::string& GetPixelProgramTarget() const { return m_kPixelTarget; }
    const std::string& GetVertexProgramTarget() const { return m_kVertexTarget; }
    // The pass's program objects (counted); each also becomes the device shader of the pass.
    void SetVertexProgram(NiD3DVertexShader* pkProgram);
    void SetPixelProgram(NiD3DPixelShader* pkProgram);
    NiD3DVertexShader* GetVertexProgram() const;
    NiD3DPixelShader* GetPixelProgram() const;
    // The constant maps evaluated for the pass's programs on every draw (counted, may be null).
    void SetPixelConstantMap(NiD3DShaderConstantMap* pkMap);
    void SetVertexConstantMap(NiD3DShaderConstantMap* pkMap);
    NiD3DShaderConstantMap* GetPixelConstantMap() const;
    NiD3DShaderConstantMap* GetVertexConstantMap() const;
    // Whether the pass loads its own bone matrices (skinning mark).
    void SetSkinning(bool bOn) { m_bSkinning = bOn; }
    bool GetSkinning() const { return m_bSkinning; }
    // The device shaders of the pass (held), null for the fixed-function pipeline.
    void SetPixelShader(d3d9::IDirect3DPixelShader9* pkShader) { m_kPixelShader.Assign(pkShader); }
    void SetVertexShader(d3d9::IDirect3DVertexShader9* pkShader) { m_kVertexShader.Assign(pkShader); }
    d3d9::IDirect3DPixelShader9* GetPixelShader() const { return m_kPixelShader.Get(); }
    d3d9::IDirect3DVertexShader9* GetVertexShader() const { return m_kVertexShader.Get(); }
    void SetSoftwareVertexProcessing(bool bOn) { m_bSoftwareVP = bOn; }
    bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }

    uint32_t SetupPrograms(const NiD3DDrawCall& kCall, uint32_t uiPass);
    // The states of the pass and its stages, stages beyond them disabled; the last stage's result.
    uint32_t ApplyStates(const NiD3DDrawCall& kCall);
    void RestoreStates(uint32_t uiPass);

    bool IsPooled() const { return m_bPooled; }
    static uint32_t GetFreeCount();
    static uint32_t GetNextBlockSize();

private:
    static void Assign(std::string& rkText, const char* pcName) { rkText = pcName ? pcName : ""; }
    void ClearForPool();

    bool m_bPooled = false;
    uint32_t m_uiCursor = 0;
    uint32_t m_uiStagesSet = 0;
    uint32_t m_uiTexturedStages = 0;
    std::vector<NiRefPtr<NiD3DTextureStage>> m_kStages;
    NiD3DRenderStateGroup* m_pkGroup = nullptr;
    std::string m_kPixelFile, m_kPixelEntry, m_kPixelTarget;
    std::string m_kVertexFile, m_kVertexEntry, m_kVertexTarget;
    d3d9::D3DRef<d3d9::IDirect3DPixelShader9> m_kPixelShader;
    d3d9::D3DRef<d3d9::IDirect3DVertexShader9> m_kVertexShader;
    bool m_bSoftwareVP = false;
    bool m_bSkinning = false;
    NiRefPtr<NiD3DVertexShader> m_spVertexProgram;
    NiRefPtr<NiD3DPixelShader> m_spPixelProgram;
    NiRefPtr<NiD3DShaderConstantMap> m_spPixelMap;
    NiRefPtr<NiD3DShaderConstantMap> m_spVertexMap;
    int32_t m_iRefCount = 0;
};
