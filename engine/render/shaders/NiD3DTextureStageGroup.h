#pragma once
// NiD3DTextureStageGroup: the texture-stage states (Direct3D numbers 0 to 32) and sampler states
// (Direct3D number minus 1, 0 to 13) of one texture stage, each in a saved or an unsaved list; a
// state is in at most one list. Sampler states carry a per-state "take the value from the map"
// flag for the shader libraries. Pooled. Main thread only.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>

class DX9RenderState;

class NiD3DTextureStageGroup
{
public:
    static constexpr uint32_t kStateCount = 33;
    static constexpr uint32_t kSamplerCount = 14;

    static NiD3DTextureStageGroup* Create();
    // Both lists cleared (values kept), back to the pool; a group not from the pool is freed.
    static void Release(NiD3DTextureStageGroup* pkGroup);

    // Out-of-range numbers are ignored.
    void SetState(uint32_t uiState, d3d9::DWORD uiValue, bool bSave);
    void SetSamplerState(uint32_t uiState, d3d9::DWORD uiValue, bool bSave, bool bMapValue = false);
    // True and the value when set, the unsaved list first.
    bool GetState(uint32_t uiState, d3d9::DWORD& ruiValue, bool& rbSaved) const;
    bool GetSamplerState(uint32_t uiState, d3d9::DWORD& ruiValue, bool& rbSaved, bool& rbMapValue) const;
    // Puts the states on stage uiStage (always without save): the unsaved list, then the saved
    // one; texture-stage states only below the stage limit.
    void Apply(DX9RenderState& kRenderState, uint32_t uiStage, uint32_t uiStageLimit) const;
    void Clear();

    uint32_t GetSavedCount() const { return m_uiSavedCount; }
    uint32_t GetUnsavedCount() const { return m_uiUnsavedCount; }
    uint32_t GetSavedSamplerCount() const { return m_uiSavedSamplerCount; }
    uint32_t GetUnsavedSamplerCount() const { return m_uiUnsavedSamplerCount; }
    uint32_t GetMapValueCount() const { return m_uiMapValueCount; }
    static uint32_t GetFreeCount();

private:
    bool m_bPooled = false;
    uint32_t m_uiSavedCount = 0;
    d3d9::DWORD m_auiSaved[kStateCount] = {};
    bool m_abSaved[kStateCount] = {};
    uint32_t m_uiUnsavedCount = 0;
    d3d9::DWORD m_auiUnsaved[kStateCount] = {};
    bool m_abUnsaved[kStateCount] = {};
    uint32_t m_uiSavedSamplerCount = 0;
    d3d9::DWORD m_auiSavedSampler[kSamplerCount] = {};
    bool m_abSavedSampler[kSamplerCount] = {};
    uint32_t m_uiUnsavedSamplerCount = 0;
    d3d9::DWORD m_auiUnsavedSampler[kSamplerCount] = {};
    bool m_abUnsavedSampler[kSamplerCount] = {};
    uint32_t m_uiMapValueCount = 0;
    bool m_abMapValue[kSamplerCount] = {};
};
