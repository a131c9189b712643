#pragma once
// ChargedItemWin: everything the player holds for a limited time, four rows to a page: first the
// active charged effects (bought services running between two dates), then the dated items
// wherever they lie (equipment, bag, charged-item slots 0-10 and 11-106). Each row shows the
// icon, the display name and the period. The in-game state makes the window once, refreshes it
// when charged effects come and go and when items are placed; opening it starts at page 0.
// Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <string>

class IconSlotBut;
class ItemObject;
class PgWinText;
struct ChargedEffectRecord;

// ItemViewInfo row index of the first row whose name (after the 2-byte id) equals the text; -1
// for an empty text, no table or no such row.
int32_t FindItemViewInfoByName(const char* pcName);
// The first ChargedEffect row with the leading 16-bit id: its name (after the id) into rkName;
// false when none.
bool FindChargedEffectNameById(uint16_t usId, std::string& rkName);

// A dated item: ItemInfo grade (row byte 307) 4 and an expiry date neither 0 nor all ones.
bool IsDatedItem(const ItemObject* pkItem);
// The item's expiry date (0 when the class has none).
uint32_t GetItemExpiryDate(const ItemObject* pkItem);

uint32_t CountDatedItemsEquipped();
uint32_t CountDatedItemsInBag();
uint32_t CountDatedItemsInType12Low();   // charged-item slots 0-10
uint32_t CountDatedItemsInType12High();  // charged-item slots 11-106
// The n-th dated item of each place in slot order; null past the last.
ItemObject* GetDatedItemEquipped(uint32_t uiIndex);
ItemObject* GetDatedItemInBag(uint32_t uiIndex);
ItemObject* GetDatedItemInType12Low(uint32_t uiIndex);
ItemObject* GetDatedItemInType12High(uint32_t uiIndex);

class ChargedItemWin : public PgWinFrame
{
public:
    static constexpr uint32_t kRows = 4;
    static constexpr uintptr_t kCmdClose = 10;
    static constexpr uintptr_t kCmdPrevious = 11;
    static constexpr uintptr_t kCmdNext = 12;

    ChargedItemWin();
    ~ChargedItemWin() override;

    // "Game\ComItemWin.nif": frame "Panel01", the title, close button, four rows and the page
    // buttons; placed at the middle of the screen.
    bool LoadFromScene(PgEventSink* pkOwner);

    // Rebuilds the four rows of the page (the page falls back to the last one when the list got
    // shorter).
    void RefreshPage();
    void NextPage();
    void PreviousPage();
    // Effects first, then dated items equipped, in the bag, in charged slots 0-10, 11-106.
    static uint32_t CountEntries();

    void PlayOpenSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    uint32_t GetPage() const { return m_uiPage; }
    IconSlotBut* GetIcon(uint32_t uiRow) const { return uiRow < kRows ? m_aRows[uiRow].pkIcon : nullptr; }
    PgWinText* GetNameText(uint32_t uiRow) const { return uiRow < kRows ? m_aRows[uiRow].pkName : nullptr; }
    PgWinText* GetTermText(uint32_t uiRow) const { return uiRow < kRows ? m_aRows[uiRow].pkTerm : nullptr; }

private:
    struct Row
    {
        IconSlotBut* pkIcon = nullptr;
        PgWinText* pkName = nullptr;
        PgWinText* pkTerm = nullptr;
    };
    void ClearRow(Row& rkRow);
    void ShowEffect(Row& rkRow, const ChargedEffectRecord& kEffect);
    void ShowItem(Row& rkRow, const ItemObject* pkItem);

    std::array<Row, kRows> m_aRows{};
    uint32_t m_uiPage = 0;
    PgEventSink* m_pkOwner = nullptr;
};

ChargedItemWin* CreateChargedItemWin(PgEventSink* pkOwner);
