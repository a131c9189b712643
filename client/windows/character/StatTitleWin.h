#pragma once
// StatTitleWin: the stat title window, a fixed layout of four title rows (icon with an item slot,
// name, rank, description, next text and next description), a selection field with its icon and
// name, and OK and Cancel buttons. Nothing fills it; every button closes it. Made by
// CreateStatTitleWin (hidden, registered) from "Game\StatTitle.nif" by the character status window
// on first use. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class ItemSlotButton;
class NiNode;
class PgWinText;

// One row: a 32 x 32 panel at the icon node with an item slot button at (3, 3) and five white,
// empty texts (alignment 4) at the named nodes.
class StatTitleRowPanel : public PgWin
{
public:
    static constexpr uint32_t kTextCount = 5;
    // Node names: icon, name, rank, description, next text, next description.
    bool Create(NiNode* pkScene, int32_t iX, int32_t iY, uint32_t uiIndex, const char* const (&apcNodes)[6], PgWin* pkParent,
                int32_t iOriginX, int32_t iOriginY);
    ItemSlotButton* GetSlot() const { return m_pkSlot; }
    PgWinText* GetText(uint32_t uiIndex) const { return uiIndex < kTextCount ? m_apkTexts[uiIndex] : nullptr; }
    uint32_t GetIndex() const { return m_uiIndex; }

private:
    ItemSlotButton* m_pkSlot = nullptr;
    std::array<PgWinText*, kTextCount> m_apkTexts{};
    uint32_t m_uiIndex = 0;
};

class StatTitleWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kOkCommand = 8;
    static constexpr uintptr_t kCancelCommand = 9;
    static constexpr uintptr_t kSelectionCommand = 10;
    static constexpr uint32_t kTitleKey = 0x31554C23;
    static constexpr uint32_t kOkKey = 0xA6B4A8DA;
    static constexpr uint32_t kCancelKey = 0xE0E7EBE3;

    bool LoadFromScene(PgEventSink* pkOwner);
    // 8 and 9 close the window; 10 is ignored.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    StatTitleRowPanel* GetRow(uint32_t uiIndex) const { return uiIndex < 4 ? m_apkRows[uiIndex] : nullptr; }
    PgWinText* GetSelectionName() const { return m_pkSelectionName; }
    ItemSlotButton* GetSelectionIcon() const { return m_pkSelectionIcon; }

private:
    std::array<StatTitleRowPanel*, 4> m_apkRows{};
    ItemSlotButton* m_pkSelectionIcon = nullptr;
    PgWinText* m_pkSelectionName = nullptr;
};

StatTitleWin* CreateStatTitleWin(PgEventSink* pkOwner);
