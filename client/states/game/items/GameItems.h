#pragma once
// GameItems: the in-game state's owner of the items: the item, menu and charged messages, the
// ground items' pick-up, the item question box, and the item windows' owner (the item repair
// window and the durability watcher, the money dialogs and the storage windows, the inventory's
// item actions). Made with the state (GameFrameWork) and destroyed with it; it reaches the
// state's core and the other concerns' owners through the state. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/storage/StorageWinOwner.h"

#include <cstdint>
#include <vector>

class ByteReader;
class GroundItem;
class GameFrameWork;
class PgWin;
struct WindowRequest;

class GameItems final : public PgOwnerPart, public ItemRepairOwner, public StorageWinOwner, public InventoryActionOwner
{
public:
    explicit GameItems(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameItems(const GameItems&) = delete;
    GameItems& operator=(const GameItems&) = delete;

    // ---- ITEM, MENU and CHARGED messages (GameItemMessages*.cpp) ----------------------------------
    // Every body is read with the bounded reader: a message shorter than its fields is dropped,
    // a location whose slot is beyond its inventory changes nothing, lists take only the whole
    // records they hold.
    int On_NC_ITEM_CELLCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_EQUIPCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT4_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT5_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT8_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_USE_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT12_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_LOTRESULT_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT17_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_USEFAIL_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_USERESULT_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_UPGRADE_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_TIMER_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_TIMER2_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_ENTRYLIST_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_DESTROY_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_DESTROYCANCEL_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_EFFECT_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_PRODUCE_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_BAGLIST_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT46_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_HOUSEREPAIR_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_EQUIPCHECK_CMD(ByteReader& rkPayload);
    int On_NC_MENU_MESSAGEBOX_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SHOPOPEN_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SKILLSHOPOPEN_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SOULSHOP_CMD(ByteReader& rkPayload);
    int On_NC_MENU_CLOSED_CMD(ByteReader& rkPayload);
    int On_NC_MENU_STORAGE_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SHOPLIST_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SKILLLIST_CMD(ByteReader& rkPayload);
    int On_NC_MENU_TITLELIST_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_EFFECTADD_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_EFFECTREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_TITLEDELETE_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_FLAGS_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_LEVELBARS_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_STORESLOTS_CMD(ByteReader& rkPayload);
    // 0 none; 1, 2 or 3 while the first half of a swap of two occupied cells has arrived.
    int32_t GetItemSwapState() const { return m_iItemSwapState; }
    // The quick-slot bars mark (clear) every slot that names an inventory slot.
    void MarkShortCutSlot(uint32_t uiSlot);
    void ClearShortCutMarks();

    // ---- Pick-up and the item question box ---------------------------------------------------------
    // (4, 188) with the answer byte; the item question box counts as answered.
    void SendDept4Cmd188(uint8_t ucAnswer);
    // Picks up the ground items near the main character (mode 0: the nearest, 1: all).
    void PickUpNearbyItems(int32_t iMode);
    // With a free cell among the usable bag cells: PickUpNearbyItems(1); with none: (4, 188) with
    // 0 and the pick-up pending flag set.
    void PickUpAllNearbyItems();
    // Automatic looting of the given ground items: only while the main character lives and its
    // automatic pick-up is switched on ((4, 189)); the first item whose ItemInfo row marks none of
    // its six no-auto-pick bytes (269 to 274) is picked up, unless the party shares loot by a mode
    // other than 0; nothing after that item. An item without a row is passed over.
    void AutoLootAround(const std::vector<const GroundItem*>& kItems);
    bool IsPickUpPending() const { return m_bPickUpPending; }
    void SetPickUpPending(bool bPending) { m_bPickUpPending = bPending; }
    // For an item whose row asks it (byte 379 is 1) and while no such box is open: the question
    // box whose buttons post 241 (yes) and 242 (no), answered by (4, 188). True when shown.
    bool AskItemMessageBox(uint16_t usItemId);
    bool IsItemBoxOpen() const { return m_bItemBoxOpen; }
    // Entering the world starts without an item question box.
    void SetItemBoxOpen(bool bOpen) { m_bItemBoxOpen = bOpen; }

    // ---- Owner of the item repair window and the durability watcher (GameItemRepair.cpp) ------------
    ItemRepairWin* GetItemRepairWin() override;
    bool HasRepairInventoryWin() const override;
    bool IsRepairInventoryShown() const override;
    void ReopenRepairInventory() override;
    void DimRepairCell(uint16_t usLocation, bool bDim) override;
    void EndRepairTargeting() override;
    // The kit's item-target step: false (nothing done) without a repair window.
    bool BeginRepairTarget(uint32_t uiSlot);

    // ---- Owner of the money dialogs and the storage windows (GameStorageWindows.cpp) -------------------
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t uiFlag) override;
    uint32_t GetCalculatorValue() const override;
    bool IsShiftHeld() const override;
    // ---- Owner of the inventory's item actions (GameStorageWindows.cpp) ---------------------------------
    bool HasCalculatorWin() const override;
    uint32_t GetCalculatorFlag() const override;
    void CloseAcademyStorageWin() override;
    bool IsInventoryWinShown() const override;
    void SetInventoryMode(int32_t iMode) override;
    bool IsGuildMaster() const override;
    bool IsOwnAcademyMaster() const override;
    bool IsGuildTournamentRunning() const override;
    // The NPC storage's close (GameToggles.cpp).
    void CloseStorageWin() override;
    // ---- Owner of the inventory's item actions (GameInventoryActions.cpp) --------------------------------
    bool IsCtrlHeld() const override;
    bool IsShiftPressedThisFrame() const override;
    void UseThroughItemNode(uint32_t uiSlot) override;
    void OpenMiniHouseInventory() override;
    int32_t GetPrivateStoreMode() const override;
    uint16_t GetPrivateStoreId() const override;
    // The in-game money dialog for the owner: the message, empty amounts, then the caption when
    // one is given; its OK posts the OK command to the owner (the amount in MoneyWinAmount).
    void OpenMoneyWin(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand, const char* pcMessage,
                      const char* pcCaption);
    // The academy storage opened with the inventory mode 5 (the window made on first use).
    void OpenAcademyStorageWin();
    // The academy storage answer shown (GameAcademy.cpp): the item-compensation window marks its
    // stored items and, when it or the money compensation table asked for the contents itself,
    // nothing opens; else the storage window opens.
    void ShowAcademyStorage();
    // A refused storage request (38/110 6105, 6106): no contents follow, so neither compensation
    // window waits for them any more (the next contents are the player's own asking).
    void EndAcademyStorageRequests();

    // ---- What the item windows share with the state's other owners (forwarded to the state) ---------
    void SendRequest(const WindowRequest& kRequest) override;
    void PrintSystemMessage(const char* pcText) override;
    void ClearEscapeUnhandled() override;
    void PlayItemSound(uint16_t usItemId) override;
    // The inventory opened through the interface's window toggle.
    void ToggleInventoryWin() override;

private:
    GameFrameWork& m_rkGame;
    bool m_bItemBoxOpen = false;
    // The item swap state of the cell-change messages (GameItemMessages.cpp).
    int32_t m_iItemSwapState = 0;
    bool m_bPickUpPending = false;
};
