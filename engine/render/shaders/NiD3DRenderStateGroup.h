#pragma once
// NiD3DRenderStateGroup: a set of render states a shader or a pass puts on the device, each
// either saved (the previous value is kept by the render-state object and restored after the
// pass) or unsaved. Groups and their entries come from pools. Main thread only.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>

class DX9RenderState;

class NiD3DRenderStateGroup
{
public:
    struct Entry
    {
        d3d9::D3DRENDERSTATETYPE eState = d3d9::D3DRENDERSTATETYPE(0);
        d3d9::DWORD uiValue = 0;
        Entry* pkNext = nullptr;
        Entry* pkPrevious = nullptr;
    };

    // A group from the pool (empty).
    static NiD3DRenderStateGroup* Create();
    // Back to the pool with every entry; a group not from the pool is freed.
    static void Release(NiD3DRenderStateGroup* pkGroup);

    // Stores the value in the list bSave names, moving the state there when it was in the other.
    void SetRenderState(d3d9::D3DRENDERSTATETYPE eState, d3d9::DWORD uiValue, bool bSave);
    // True and the value (and its list) when the state is in the group.
    bool GetRenderState(d3d9::D3DRENDERSTATETYPE eState, d3d9::DWORD& ruiValue, bool& rbSaved) const;
    // Every unsaved entry without save, then every saved one with save.
    void Apply(DX9RenderState& kRenderState) const;
    // Restores every saved state on the render-state object.
    void Restore(DX9RenderState& kRenderState) const;

    uint32_t GetSavedCount() const { return m_uiSavedCount; }
    uint32_t GetUnsavedCount() const { return m_uiUnsavedCount; }
    bool IsPooled() const { return m_bPooled; }

    // The pools' sizes, for tests and diagnostics.
    static uint32_t GetFreeGroupCount();
    static uint32_t GetFreeEntryCount();
    static uint32_t GetNextEntryBlockSize();

private:
    Entry* Find(d3d9::D3DRENDERSTATETYPE eState, bool& rbSaved) const;
    void Clear();

    bool m_bPooled = false;
    uint32_t m_uiUnsavedCount = 0;
    Entry* m_pkUnsaved = nullptr;
    uint32_t m_uiSavedCount = 0;
    Entry* m_pkSaved = nullptr;
};
