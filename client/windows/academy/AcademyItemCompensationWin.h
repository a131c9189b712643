#pragma once
// The academy's item compensation window: one item slot with a count box for each level from 10
// to 60 (51 slots). The academy master fills the slots by dragging items from the academy storage
// window or between slots, sets the counts, sends the table (38/61, 16-byte entries on the current
// session) and gives the compensation (38/69 on the world session) after a confirmation; everybody
// else only reads the table. The academy controller fills it from 38/54 and clears it on 38/70;
// after each fill the window asks for the academy storage contents (38/109) and dims the slots
// whose item the storage no longer holds. Main thread only.
#include "client/characters/items/ItemObject.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class EditBoxWin;
class GameWindowBuild;
class GuildAcademyItemCompensation;
class PgWinText;

// One compensation slot: shows its item's icon (never its count) and can be dimmed; a drop of an
// item goes to the window, a click posts command 11 with the slot index unless dimmed.
class AcademyCompensationSlot : public IconSlotBut
{
public:
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;
    void OnClick() override;
    void OnRightClick() override;
    // No change when the flag is already so; else the icon's colour 0.4 (dimmed) or 1.0.
    void SetDimmed(bool bDimmed);
    bool IsDimmed() const { return m_bDimmed; }

    GuildAcademyItemCompensation* m_pkWindow = nullptr;
    uint32_t m_uiIndex = 0;

private:
    bool m_bDimmed = false;
};

// One 16-byte entry of 38/54 and 38/61.
struct AcademyCompensationEntry
{
    static constexpr size_t kSize = 16;
    uint8_t ucLevel = 0;
    uint16_t usItemId = kNoItemId;
    uint8_t ucHasValue = 0;
    uint32_t uiKind = 0;
    int64_t iValue = 0;

    void Write(std::vector<uint8_t>& rkOut) const;
};

// The image of a node with a text control over the node's place (the place is read before the
// image is made, which takes the node from the scene); null without the node.
PgWinText* AcademyTextOverImage(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign);

// The entries of a 38/54 body (result, 8-bit count, entries) whose level code names a slot
// (10-60): at most the count the body claims and no entry past its end. False, with no entry, for
// a body shorter than its three header bytes.
bool ReadAcademyCompensationTable(std::span<const uint8_t> kBody, std::vector<AcademyCompensationEntry>& rkEntries);

class GuildAcademyItemCompensation : public PgWinFrame
{
public:
    static constexpr uint32_t kSlots = 51;
    static constexpr uint8_t kFirstLevel = 10;
    static constexpr uint8_t kLastLevel = 60;
    static constexpr int32_t kDragFromStorage = 19;
    static constexpr int32_t kDragFromSlot = 20;
    static constexpr uint16_t kTableFollows = 6280;

    bool LoadFromScene(PgEventSink* pkOwner);
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The give confirmation's answer (event 26 of the box this window opened).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // The body of 38/54 (result, count, entries): entries clamped to the body, level codes outside
    // 10-60 and unknown items skipped; then 38/109 and the storage-request flag.
    void Fill(std::span<const uint8_t> kBody);
    // The summary line and the storage money.
    void Refresh();
    void ClearSlots();
    // Hides the shared item tooltip when one of this window's slots shows it (the close command
    // does so before the window closes).
    void HideOwnTooltip();
    // Empties one slot (an item dragged from it was let go over the game world).
    void ClearSlot(uint32_t uiSlot);
    // Undims the slots whose item (id and own value) one of the academy storage slots holds;
    // dims the others and makes their count boxes read-only.
    void MarkStoredItems();
    // A drop on a slot; true when taken.
    bool DropOnSlot(const DragSlotIcon& kIcon, uint32_t uiSlot);
    // The entries of the send command, or false (with the message printed) when one count is
    // above its item's largest stack.
    bool BuildTable(std::vector<AcademyCompensationEntry>& rkEntries);

    bool IsStorageRequested() const { return m_bStorageRequested; }
    void ClearStorageRequest() { m_bStorageRequested = false; }
    ItemObject* GetSlotItem(uint32_t uiSlot) const { return uiSlot < kSlots ? m_aspItems[uiSlot].get() : nullptr; }
    AcademyCompensationSlot* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlots ? m_apkSlots[uiSlot] : nullptr; }
    EditBoxWin* GetCountBox(uint32_t uiSlot) const { return uiSlot < kSlots ? m_apkCounts[uiSlot] : nullptr; }
    PgWinText* GetInfoLine() const { return m_pkInfo1; }
    // The gem, gold, silver and copper texts of the storage money (0-3).
    PgWinText* GetMoneyText(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkMoney[uiCoin] : nullptr; }
    PgWin* GetGiveBox() const { return m_pkGiveBox; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }

    // The own value of an item: its first class byte when its ItemInfo row marks it (byte 227),
    // else 0.
    static uint8_t OwnValue(const ItemObject& kItem);
    static void SetOwnValue(ItemObject& kItem, uint8_t ucValue);

private:
    void SetSlotItem(uint32_t uiSlot, ItemObjectPtr spItem);
    void DropAllFocus();
    void Print(const char* pcText);
    void PrintKey(uint32_t uiKey);

    std::array<AcademyCompensationSlot*, kSlots> m_apkSlots{};
    std::array<EditBoxWin*, kSlots> m_apkCounts{};
    std::array<ItemObjectPtr, kSlots> m_aspItems{};
    std::array<PgWinText*, 4> m_apkMoney{};
    PgWinText* m_pkInfo1 = nullptr;
    PgWinText* m_pkInfo2 = nullptr;
    PgWin* m_pkGiveBox = nullptr;
    DragSlotIcon m_kDragIcon;
    DragSlotRecord m_kDrag;
    bool m_bStorageRequested = false;
};
GuildAcademyItemCompensation* CreateGuildAcademyItemCompensation(PgEventSink* pkOwner);
