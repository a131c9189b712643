#pragma once
// The two item pages the inventory window shows in place of its bag pages: the charged-item page
// (items bought in the item mall and waiting to be taken, one server page of up to 24 entries of
// the item entry list at a time) and the compensation page (the inventory of type 2, whose items
// the player moves into the bag). Both are children of the inventory window, hidden and disabled
// until their tab is clicked. Taking a charged item runs through one ChargedItemTakeNode at a time:
// while it waits for the answer (12/35), a click on another entry only replaces the remembered
// entry; no second take request leaves. Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWin.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <span>

class ItemObject;
class MessageWin;
class PgWinText;

// One entry of the charged-item page: the ItemShopView key of the item shown (-1 none).
class ChargedItemCell : public IconSlotBut
{
public:
    ~ChargedItemCell() override;
    // Stores the key and shows its ItemShopView row's icon; -1 or a key without row clears and
    // hides the cell.
    void SetEntry(int32_t iKey);
    int32_t GetEntry() const { return m_iKey; }
    // The row's name in white, a blank line, and the description cut to 200 pixels (unless it
    // begins with "-") in the text tooltip.
    void ShowTooltip() override;

private:
    int32_t m_iKey = -1;
};

// One cell of the compensation page: inventory type 2 at its slot.
class CompensationCell : public IconSlotBut
{
public:
    ~CompensationCell() override;
    void ShowTooltip() override;
    int32_t m_iSlot = -1;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
};

class ChargedItemInvenWin : public PgWin
{
public:
    static constexpr uint32_t kCellCount = 24;
    enum : uintptr_t
    {
        kCmdPrevious = 1,
        kCmdNext = 2,
        kCmdFirstTake = 3,
        kCmdLastTake = kCmdFirstTake + kCellCount - 1,
    };
    static constexpr int kRefreshEvent = 46;

    ~ChargedItemInvenWin() override;
    // A 1 x 1 window named "ChargedItemInvenWin" with the 24 cells, the page buttons and the page
    // number from "Game\ChrInv.nif"; page 0, refreshed. False without the scene.
    bool BuildWindow(PgWin* pkParent);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Event 46: refresh, then ask for the page again.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // Page number (index + 1), then cell i shows list entry i.
    void Refresh();
    // Asks the server for the page on show (12/32 {page index, 2 bytes}).
    void RequestPage();
    // A click on cell n: ignored while an item is on the cursor; the take node gets this page and
    // the entry's key, or is finished at once when the cell has no entry.
    void TakeEntry(uint32_t uiCell);
    int32_t GetPageIndex() const { return m_iPage; }
    void SetPageIndex(int32_t iPage) { m_iPage = iPage; }
    ChargedItemCell* GetCell(uint32_t uiCell) const { return uiCell < kCellCount ? m_apkCells[uiCell] : nullptr; }
    PgWinText* GetPageText() const { return m_pkPageText; }

private:
    std::array<ChargedItemCell*, kCellCount> m_apkCells{};
    PgWinText* m_pkPageText = nullptr;
    int32_t m_iPage = 0;
};

class CompensationInvWin : public PgWin
{
public:
    static constexpr uint32_t kCellCount = 24;
    enum : uintptr_t
    {
        kCmdPrevious = 1,
        kCmdNext = 2,
        kCmdTake = 4,
        kCmdLift = 5,
    };
    static constexpr int kRefreshEvent = 47;

    ~CompensationInvWin() override;
    bool BuildWindow(PgWin* pkParent);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // Each cell shows inventory type 2 at its slot.
    void RefreshCells();
    void SetCellObject(ItemObject* pkItem, uint32_t uiCell);
    // 12/44 {page index, 2 bytes} and the page number written.
    void RequestPage();
    // The cell's item into the bag (the first partial stack with room, else the first empty slot
    // of the unlocked pages): 12/11 {0x0800 | slot, 0x2400 | bag slot}.
    void TakeToBag(uint32_t uiCell);
    // The cell's item onto the cursor (drag kind 3).
    void StartDrag(uint32_t uiCell);
    int32_t GetPageIndex() const { return m_iPage; }
    CompensationCell* GetCell(uint32_t uiCell) const { return uiCell < kCellCount ? m_apkCells[uiCell] : nullptr; }
    PgWinText* GetPageText() const { return m_pkPageText; }

private:
    std::array<CompensationCell*, kCellCount> m_apkCells{};
    PgWinText* m_pkPageText = nullptr;
    int32_t m_iPage = 0;
};

ChargedItemInvenWin* CreateChargedItemInvenWin(PgWin* pkParent = nullptr);
CompensationInvWin* CreateCompensationInvWin(PgWin* pkParent = nullptr);

// The request that takes one charged item (12/34 {entry key}) and waits for its answer (12/35
// {entry key, result}); one at a time, hung under the event tree's root.
class ChargedItemTakeNode : public PgEventNode
{
public:
    static constexpr uint16_t kTaken = 4161;
    static constexpr uint16_t kBagFull = 4165;

    // The node, made and hung under the root when there is none (or the last one finished).
    static ChargedItemTakeNode* GetInstance();
    // The waiting node, or null.
    static ChargedItemTakeNode* PeekInstance();
    ~ChargedItemTakeNode() override;

    // Sends the take request for the remembered entry.
    void OnStart() override;
    // 12/35 only: 4161 removes the entry and refreshes the owner page (event 46); 4165 and other
    // results show a box whose "retry" sends the request again and whose "cancel" ends the node.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    // Event 26 (the box's answer): 0 asks again, 1 ends the node.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    void SetOwnerPage(ChargedItemInvenWin* pkPage) { m_pkOwnerPage = pkPage; }
    void SetEntryKey(uint32_t uiKey) { m_uiKey = uiKey; }
    uint32_t GetEntryKey() const { return m_uiKey; }
    bool IsWaiting() const { return m_bWaiting; }
    // The box of a refused take while it awaits the player's answer, or null.
    MessageWin* GetRetryBox() const { return m_pkBox; }
    // The owner page is going away.
    static void ForgetPage(ChargedItemInvenWin* pkPage);

private:
    ChargedItemTakeNode() = default;
    void SendTake();
    void Done();

    ChargedItemInvenWin* m_pkOwnerPage = nullptr;
    MessageWin* m_pkBox = nullptr;
    uint32_t m_uiKey = 0;
    bool m_bWaiting = false;
};

// The take answer (12/35 body: entry key, 4 bytes; result, 2 bytes); false for a short body.
bool ReadChargedTakeAnswer(const ByteReader& rkPayload, uint32_t& ruiKey, uint16_t& rusResult);
