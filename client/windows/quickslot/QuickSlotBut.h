#pragma once
// QuickSlotBut: one of the 18 slots of a quick-slot bar (ShortCutWin). It holds one counted
// reference to a shortcut entry (or none) and shows it: a skill with its icon, level bars and
// cool-time key; an action with its icon; an item (by id or by bag slot) with its icon, stack
// count and the cool-time key of the item's skill. Every frame it tints itself by whether the
// entry can be used now (SP, weapon, abnormal states, items and stones held). A left click asks
// the bar to pick the entry up (command 3); a right click sends the use command that the bar set
// from the entry's kind, with the slot index. Main thread only.
#include "client/characters/skills/ShortcutData.h"
#include "client/ui/controls/ItemSlotButton.h"

#include <cstdint>

class UiLabel;

class QuickSlotBut : public IconMaterialBut
{
public:
    static constexpr uint32_t kPickUpCommand = 3;

    ~QuickSlotBut() override;
    // The 32 x 32 level-bars button, the slot index, the count text (font 0, 14 x 12 at (18, 20),
    // right-aligned) and the cool-time registry. False when the level-bars button fails.
    bool Create(int32_t iX, int32_t iY, uint32_t uiSlot, PgWin* pkParent);

    // The entry held (a counted reference; null lets go).
    void SetEntry(ShortcutEntry* pkEntry) { m_spEntry = pkEntry; }
    ShortcutEntry* GetEntry() const { return m_spEntry.get(); }
    // Redraws the button from the held entry.
    void ShowEntry();

    // Also the count text, hidden again unless the count is shown.
    void SetVisible(bool bVisible) override;
    // The slot handling only while shown with all parents; else both hover frames hidden.
    void ProcessMouse(bool& rbHovered) override;
    // The availability tint of the held entry.
    void Update(float fTime) override;
    // Refused while unavailable; else the bar places the drag at page x 18 + slot.
    bool CanDropAlt(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;
    // The use: {second command, slot index} to the bar.
    void OnRightClick() override;

    uint32_t GetSlot() const { return m_uiSlot; }
    bool IsCountShown() const { return m_bCountShown; }
    UiLabel* GetCountText() const { return m_pkCountText; }
    bool IsFrozen() const { return m_bFrozen; }
    void SetFrozen(bool bFrozen) { m_bFrozen = bFrozen; }
    bool IsUnavailable() const { return m_bUnavailable; }
    void SetUnavailable(bool bUnavailable) { m_bUnavailable = bUnavailable; }
    uintptr_t GetSecondId() const { return m_uiSecondId; }
    // The overlay tint last set by Update (bytes r, g, b, a).
    const uint8_t* GetTint() const { return m_aucTint; }

    // The availability tint of an entry (bytes r, g, b, a); false when the entry leaves the tint
    // unchanged.
    static bool ComputeTint(const ShortcutEntry* pkEntry, uint8_t aucOut[4]);

private:
    void ShowItem(uint16_t usItemId, const ItemObject* pkItem, bool bOwnCount);
    void SetCountText(const char* pcText, bool bShown);
    void SetTintBytes(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA);

    ShortcutEntryPtr m_spEntry;
    uint32_t m_uiSlot = 0;
    UiLabel* m_pkCountText = nullptr;
    bool m_bCountShown = false;
    bool m_bFrozen = false;
    bool m_bUnavailable = false;
    uint8_t m_aucTint[4] = {0, 0, 0, 0};
};

QuickSlotBut* CreateQuickSlotBut(int32_t iX, int32_t iY, uint32_t uiSlot, PgWin* pkParent);

// The item view icons of an item id (icon file at byte 38, index at byte 34 of its view row);
// false without a view row.
bool ReadItemViewIcon(uint16_t usItemId, std::string& rkFile, int32_t& riIndex);
// The cool-time key of an item: the id of the active skill named by its info row (byte 311);
// 0xFFFF when there is none.
uint16_t ItemSkillKey(uint16_t usItemId);
