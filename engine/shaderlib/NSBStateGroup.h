#pragma once
// NSBStateGroup: the render, texture-stage or sampler states of a binary shader in the engine
// numbering (NSBStateTables), one entry per state in the order first set, with save, skip and
// use-map-value bits. The Setup operations fill the renderer's state objects with the Direct3D 9
// forms; entries without one are dropped silently. The group owns its entries. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class NiD3DRenderStateGroup;
class NiD3DTextureStageGroup;
class EngineStreamBase;

class NSBStateGroup
{
public:
    static constexpr uint32_t kFlagSave = 0x1;
    static constexpr uint32_t kFlagSkip = 0x2;
    static constexpr uint32_t kFlagUseMapValue = 0x4;
    // The value a use-map-value sampler state carries.
    static constexpr uint32_t kMapValueMarker = 0x7FFFFFFF;

    struct Entry
    {
        uint32_t uiFlags = 0;
        uint32_t uiState = 0xFFFFFFFF;
        uint32_t uiValue = 0xFFFFFFFF;
        std::string kText;
        bool IsSaved() const { return (uiFlags & kFlagSave) != 0; }
        bool IsSkipped() const { return (uiFlags & kFlagSkip) != 0; }
        bool UsesMapValue() const { return (uiFlags & kFlagUseMapValue) != 0; }
    };

    // A state set again keeps its place: the value replaced, save set to the flag, skip cleared,
    // use-map-value kept; a warning is traced and reported. Otherwise a new entry is appended.
    void SetState(uint32_t uiState, uint32_t uiValue, bool bSave, bool bUseMapValue = false);
    Entry* FindState(uint32_t uiState);
    uint32_t GetStateCount() const { return static_cast<uint32_t>(m_kEntries.size()); }
    // The cursor walk.
    Entry* GetFirstState();
    Entry* GetNextState();

    // Each false only for an empty group.
    bool SetupRenderStateGroup(NiD3DRenderStateGroup& kGroup) const;
    bool SetupTextureStageStates(NiD3DTextureStageGroup& kStateSet) const;
    bool SetupSamplerStates(NiD3DTextureStageGroup& kStateSet) const;

    // The file form: count, then flags, state, value and text per entry. Loading appends the
    // entries as stored.
    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    std::vector<Entry> m_kEntries;
    size_t m_uiCursor = 0;
};
