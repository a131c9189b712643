#pragma once
// The inventory window: the 96 bag slots on four pages of 24, the equipment slots, the money, the
// page tabs (pages 2 and 3 unlocked by extra-page effects) and the two item pages behind their own
// tabs (charged items, compensation items). Its cells (InvWin) follow the own inventory every
// frame: a cell shows whatever item its slot holds now. Cells can be dimmed (while another window
// locks them); a dimmed cell takes no click, shows no tooltip and refuses drops. A dragged item
// held over a page tab switches the page and stays on the cursor.
//
// What a click, a right click or a drop on a cell turns into (move, split, equip, use, sell,
// deposit) is the item actions' business: every such gesture leaves this window through one call,
// HandOverInventoryAction.
//
// The in-game state makes the window once per game entry (CreateInventoryWin, registered as
// "InventoryWin") and calls the operations below from its handlers. Main thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/WindowRequest.h"

#include "client/characters/items/ItemObject.h"

#include <array>
#include <cstdint>

class ChargedItemInvenWin;
class CompensationInvWin;
class InventoryWin;
class ItemRepairWin;
class PgWinImage;
class PgWinText;

// Which service the inventory's clicks serve: 0 none, 1 NPC shop or other NPC service window,
// 2 NPC storage, 3 private store, 4 guild tournament storage, 5 guild academy storage, 6 repair
// kit. Set by the windows that open those services; 0 again when they close.
extern int32_t InventoryMode;

// Drag kinds of the inventory's items on the cursor. Their icon's values: 0 the source slot, 1 the
// source flag (0), 2 the item object, 3 the count; the icon's id the action id.
enum InventoryDragKind : int32_t
{
    kInvDragBag = 0,
    kInvDragEquipment = 1,
    kInvDragCompensation = 3,
};

// What the item actions need of the in-game state: the count dialog (which may not exist), the
// Shift key, the repair window and the guild standing.
class InventoryActionOwner
{
public:
    virtual ~InventoryActionOwner() = default;
    // Whether the count dialog window exists.
    virtual bool HasCalculatorWin() const = 0;
    // Opens the count dialog for the window: the answer comes back to it as {command, count}.
    virtual void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                   uint32_t uiFlag) = 0;
    // The count dialog's last confirmed value and the flag it was opened with; 0 without it.
    virtual uint32_t GetCalculatorValue() const = 0;
    virtual uint32_t GetCalculatorFlag() const = 0;
    virtual bool IsShiftHeld() const = 0;
    // The in-game state's repair window (null when it was not made).
    virtual ItemRepairWin* GetItemRepairWin() = 0;
    virtual bool IsGuildMaster() const = 0;
    // Ctrl held (a sale of the whole stack); a Shift key went down in this very frame.
    virtual bool IsCtrlHeld() const = 0;
    virtual bool IsShiftPressedThisFrame() const = 0;
    // Hands the bag slot to the item-use node (the in-game state its owner), which decides on the
    // use and sends its request; opens the mini-house inventory.
    virtual void UseThroughItemNode(uint32_t uiSlot) = 0;
    virtual void OpenMiniHouseInventory() = 0;
    // The own private store: its mode (2 while offers are set up) and the id the store's messages
    // gave last.
    virtual int32_t GetPrivateStoreMode() const = 0;
    virtual uint16_t GetPrivateStoreId() const = 0;
    // Prints a refusal as a system message.
    virtual void PrintSystemMessage(const char* pcText) = 0;
};

// The inventory's requests go out on the zone session; tests take them instead (null restores the
// network).
using InventoryRequestSender = void (*)(const WindowRequest& kRequest);
void SetInventoryRequestSender(InventoryRequestSender pfnSender);
void SendInventoryRequest(const WindowRequest& kRequest);

// The item a drag onto a bag cell carries, found again at its source (bag, equipment,
// compensation page, NPC storage, the own trade slot, the guild tournament or academy storage):
// null when the source flag is set, for other kinds, or when the source no longer holds that very
// item. A drop plays this item's sound.
const ItemObject* FindDraggedItemAtSource(const DragSlotIcon& kIcon);

// One item cell: a 32 x 32 icon slot with its slot index, its inventory type (9 bag, 8 equipment;
// other types are set by their owners and left as set), whether it belongs to the page on show,
// and whether it is dimmed.
class InvWin : public IconSlotBut
{
public:
    ~InvWin() override;

    // A 32 x 32 icon slot with the count text on, registered for cool-time starts.
    bool Create(int32_t iX, int32_t iY, int32_t iSlot, PgWin* pkParent);
    // Reads the cell's item from the own inventory (types 9 and 8) and shows it when it changed;
    // on the page on show the cell is shown (an empty one stays invisible) and takes drops, off the
    // page it is hidden and refuses them.
    void Update(float fTime) override;
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    // With an item and not dimmed: the item's tooltip.
    void ShowTooltip() override;
    // Dimmed cells take no click.
    void OnClick() override;
    void OnRightClick() override;

    void SetInventoryType(uint32_t uiType) { m_uiType = uiType; }
    uint32_t GetInventoryType() const { return m_uiType; }
    // Dims (true) or restores the cell: its emissive colour 0.4 or 1.0; no change when the flag
    // already has that value.
    void SetDimmed(bool bDimmed);
    bool IsDimmed() const { return m_bDimmed; }
    void SetOnPage(bool bOnPage) { m_bOnPage = bOnPage; }
    bool IsOnPage() const { return m_bOnPage; }
    int32_t GetSlot() const { return m_iSlot; }
    // The item shown (null for none); SetObject puts one in (a cell of another type keeps it).
    ItemObject* GetObject() const { return m_spObject.get(); }
    void SetObject(ItemObject* pkItem);

private:
    int32_t m_iSlot = -1;
    uint32_t m_uiType = 9;
    bool m_bOnPage = false;
    bool m_bDimmed = false;
    ItemObjectPtr m_spObject;
};

// Fills the cell's tooltip with the item (the sell-price form while a service other than the
// storage is open); the caller then shows it.
void ShowInventoryItemTooltip(PgWin& rkCell, const ItemObject& kItem);

InvWin* CreateInvWin(int32_t iX, int32_t iY, int32_t iSlot, PgWin* pkParent);

// A page tab that also takes a dragged item: held over it, the tab is clicked and the item stays
// on the cursor (the window manager's keep-drag flag).
class InvTabButton : public PgWinBut
{
public:
    ~InvTabButton() override;
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
};

class InventoryWin : public PgWinFrame
{
public:
    static constexpr uint32_t kPageCount = 4;
    static constexpr uint32_t kPageSize = 24;
    static constexpr uint32_t kBagCells = kPageCount * kPageSize;
    static constexpr uint32_t kEquipCells = 29;
    static constexpr uint32_t kEquipNodes = 26;
    // The equipment slot of each equipment node "EquipSlot001".."026" (0: no cell).
    static constexpr std::array<uint8_t, kEquipNodes> kEquipSlotOfNode = {6,  1, 23, 12, 7,  10, 16, 19, 15,
                                                                           0,  21, 0, 22, 20, 8,  2,  24, 25,
                                                                           26, 27, 11, 13, 9, 17, 18, 28};
    // Commands of the window's controls.
    enum : uintptr_t
    {
        kCmdBagClick = 3,
        kCmdBagUse = 4,
        kCmdEquipClick = 5,
        kCmdUnequip = 6,
        kCmdPage0 = 8,
        kCmdPage3 = 11,
        kCmdCompensationPage = 12,
        kCmdChargedPage = 13,
        kCmdFirstCountAnswer = 14,
        kCmdLastCountAnswer = 17,
    };

    ~InventoryWin() override;

    // Builds from "Game\ChrInv.nif" (frame "Frame", name "InventoryWin"): the look, the tabs, the
    // equipment and bag cells, the coins, then the charged and compensation pages as children;
    // placed at (0.82, 0.58) of the screen on page 0. False without the scene, the frame or the
    // "WinTitle" node.
    bool LoadFromScene(PgEventSink* pkOwner);

    // The money in four coins and the page locks (extra pages from the charged effects of kind 2).
    void Update(float fTime) override;
    // The page on show is selected again (closing resets the item pages to the bag page).
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The item pages go with the window.
    void OnDestroy() override;

    // Pages 0-3 (others do nothing): only that page's cells on show.
    void SelectPage(int32_t iPage);
    // All bag and equipment cells marked on the page and updated, then page 0.
    void ShowAllCells();
    void ShowChargedPage();
    void ShowCompensationPage();
    void DimAllCells();
    void UndimAllCells();
    // Puts an item into the cell of a location: type 9 (bag slot < 96), 8 (equipment) or 2 (the
    // compensation page's slot < 96); true when the type is one of these.
    bool SetCellObject(uint32_t uiType, ItemObject* pkItem, uint32_t uiSlot);
    void RefreshChargedPage();
    void RefreshCompensationPage();
    // A list answer without entries: the charged page steps back to the page before.
    void StepChargedPageBack();
    // Sum of the stack counts of the bag items whose ItemInfo group value (byte 375) is the key.
    uint32_t CountItemsOfGroup(uint32_t uiKey) const;

    int32_t GetFirstCellIndex() const { return m_iFirstCell; }
    int32_t GetPage() const { return m_iFirstCell / static_cast<int32_t>(kPageSize); }
    InvWin* GetBagCell(uint32_t uiIndex) const { return uiIndex < kBagCells ? m_apkBag[uiIndex] : nullptr; }
    InvWin* GetEquipCell(uint32_t uiSlot) const { return uiSlot < kEquipCells ? m_apkEquip[uiSlot] : nullptr; }
    InvTabButton* GetPageTab(uint32_t uiPage) const { return uiPage < kPageCount ? m_apkTabs[uiPage] : nullptr; }
    PgWinImage* GetPageOnImage(uint32_t uiPage) const { return uiPage < kPageCount ? m_apkTabOn[uiPage] : nullptr; }
    PgWinImage* GetPageLockedImage(uint32_t uiPage) const { return uiPage < kPageCount ? m_apkTabLocked[uiPage] : nullptr; }
    PgWinText* GetCoinText(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkCoins[uiCoin] : nullptr; }
    ChargedItemInvenWin* GetChargedPage() const { return m_pkChargedPage; }
    CompensationInvWin* GetCompensationPage() const { return m_pkCompensationPage; }
    DragSlotIcon& GetDragIcon() { return m_kDragIcon; }
    DragSlotRecord& GetDragRecord() { return m_kDrag; }
    bool IsSplitPending() const { return m_bSplitPending; }
    void SetSplitPending(bool bPending) { m_bSplitPending = bPending; }
    uint16_t GetPendingPurchase() const { return m_usPendingPurchase; }
    void SetPendingPurchase(uint16_t usItemId) { m_usPendingPurchase = usItemId; }
    // The item location an open count dialog refers to, and the destination of a pending split.
    uint16_t GetPendingLocation() const { return m_usPendingLocation; }
    uint16_t GetPendingTarget() const { return m_usPendingTarget; }
    InventoryActionOwner* GetActionOwner() const { return m_pkActionOwner; }
    void SetActionOwner(InventoryActionOwner* pkOwner) { m_pkActionOwner = pkOwner; }

    // ---- Item actions on the cells (the gestures HandOverInventoryAction carries out) -------------
    // A left click on bag slot uiSlot: in the service modes 0-5 lift the item onto the cursor (the
    // count dialog of a split with Shift held); in the repair kit mode a class-26 item becomes the
    // repair target, any other item prints the refusal.
    void OnBagClick(uint32_t uiSlot);
    // A left click on equipment slot uiSlot: lift it (drag kind 1), or the repair target choice.
    void OnEquipClick(uint32_t uiSlot);
    // The count dialog's answer to a split (command 14): a count above 0 lifts that many of the
    // pending bag item onto the cursor; the drop on another bag cell then sends the split move.
    void OnSplitCount(uint32_t uiCount);
    // The item at the location becomes the repair target (event 70), unless the repair window is
    // shown.
    void ChooseRepairTarget(uint16_t usLocation);
    // The dragged icon dropped on bag slot uiTarget: the move, split, take or unequip request;
    // true when a request went out.
    bool DropOnBagCell(const DragSlotIcon& kIcon, uint32_t uiTarget);
    // Puts the item of the cell on the cursor (drag kind 0 bag or 1 equipment) with its count;
    // nothing from an empty or dimmed cell.
    void LiftItem(int32_t iKind, uint32_t uiSlot, uint32_t uiCount, bool bActionId, bool bSound);

    // A right click on bag slot uiSlot (or a hot-key use): ignored while the main character is
    // dead or in its sequence group 500000, on a dimmed cell or with an item on the cursor; else,
    // by InventoryMode (forced: always the use): 0 use, 1 sale to the NPC, 2 deposit into the
    // storage, 3 offer in the private store, 4 refused, 5 deposit into the academy storage, 6
    // nothing. Refusals are printed as system messages.
    void UseCellItem(uint32_t uiSlot, bool bForced);
    // The use of bag slot uiSlot by the item's use kind: 2 and 1 through the item-use node, 0 an
    // equip (12/15) after the pairing and weapon checks (event 24 on a refusal).
    void UseBagItem(uint32_t uiSlot);
    // The sale of bag slot uiSlot to the NPC shop (12/6 {slot, count}): Shift asks for the count
    // (or, skipping confirmations, sells the stack), Ctrl sells the stack, a plain click sells one
    // of a stack and asks before selling a single item.
    void SellBagItem(uint32_t uiSlot);
    // Into the storage's chosen slot (12/11 {0x2400 | slot, 0x1800 | storage slot}); text 2443759054
    // when it has none.
    void DepositToStorage(uint32_t uiSlot);
    // Into the academy storage's chosen slot (12/11 {0x2400 | slot, storage slot}).
    void DepositToAcademyStorage(uint32_t uiSlot);
    // While the private store's mode is 2: a stack asks for the count (command 17), a single item
    // is offered at once (26/13 {store id, slot, count 2 bytes}).
    void OfferInPrivateStore(uint32_t uiSlot);
    // The count dialog's answers 15 sale, 16 purchase, 17 store offer; a count of 0 does nothing.
    void OnCountAnswer(uintptr_t uiCommand, uint32_t uiCount);
    // The icon dropped on equipment slot uiTarget: only a bag item of use kind 0 is taken (12/16
    // for a ring on slot 15 or 16, else the equip 12/15); true when a request went out.
    bool DropOnEquipCell(const DragSlotIcon& kIcon, uint32_t uiTarget);
    // Into the first empty bag slot of all 96 (12/18 {equipment slot, bag slot}); nothing in the
    // life state 5, for an empty slot or with a full bag.
    void Unequip(uint32_t uiSlot);
    void UnequipUnlessRepairing(uint32_t uiSlot);
    // Event 26 of the sale's confirmation box: yes (0) sells one of the pending slot.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // The window the game made last (null once it is destroyed).
    static InventoryWin* GetCurrent();
    // The number of pages a player may use: 2 plus the extra pages of the charged effects.
    static uint32_t UnlockedPageCount();

private:
    void ShowItemPage(bool bCharged);

    std::array<InvWin*, kBagCells> m_apkBag{};
    std::array<InvWin*, kEquipCells> m_apkEquip{};
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    std::array<PgWinText*, 4> m_apkCoins{};  // copper, silver, gold, gem
    std::array<InvTabButton*, kPageCount> m_apkTabs{};
    std::array<PgWinImage*, kPageCount> m_apkTabOn{};
    std::array<PgWinImage*, kPageCount> m_apkTabLocked{};
    ChargedItemInvenWin* m_pkChargedPage = nullptr;
    PgWinImage* m_pkChargedOn = nullptr;
    PgWinImage* m_pkChargedLocked = nullptr;
    CompensationInvWin* m_pkCompensationPage = nullptr;
    PgWinImage* m_pkCompensationOn = nullptr;
    PgWinImage* m_pkCompensationLocked = nullptr;
    int32_t m_iFirstCell = 0;
    bool m_bSplitPending = false;
    uint16_t m_usPendingPurchase = 0;
    uint16_t m_usPendingLocation = 0;
    uint16_t m_usPendingTarget = 0;
    InventoryActionOwner* m_pkActionOwner = nullptr;

    void OpenSplitDialog(uint32_t uiSlot, uint32_t uiFlag);
    bool BuyFromShopEntry(const DragSlotIcon& kIcon);
    bool PassesEquipChecks(const ItemObject& kItem);
    // 12/15 with the bag slot; 12/18 with the equipment and bag slots. Neither is sent while the
    // main character may not act: its refusal is printed instead.
    void SendUseItem(uint32_t uiSlot);
    void SendUnequipToBag(uint32_t uiEquipSlot, uint32_t uiBagSlot);
    bool RefusedWhileUnableToAct(uint32_t uiText2Key);
    void AskSaleConfirmation(uint32_t uiSlot);
    void RaiseText2(uint32_t uiKey);
};

InventoryWin* CreateInventoryWin(PgEventSink* pkOwner);

// ---- The hand-over to the item actions ------------------------------------------------------------

// A gesture on the inventory that the item actions carry out: a command of the window (3 bag
// click, 4 bag use, 5 equipment click, 6 unequip, 14-17 count answers; uiArg the slot or the
// count), or a drop of the icon on a bag or equipment cell (uiArg the cell's slot).
struct InventoryAction
{
    enum class Kind : uint8_t
    {
        kCommand,
        kDropOnBag,
        kDropOnEquipment,
    };
    Kind eKind = Kind::kCommand;
    uintptr_t uiCommand = 0;
    uintptr_t uiArg = 0;
    const DragSlotIcon* pkIcon = nullptr;
};

// Carries the gesture out; answers whether a drop was taken (false for commands). Every gesture
// of the cells is an item action: lift, use, sale, deposit, store offer, equip, unequip, the count
// dialog's answers and the drops on bag and equipment cells.
bool HandOverInventoryAction(InventoryWin& rkWin, const InventoryAction& kAction);
