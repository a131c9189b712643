#pragma once
// GameItems: the in-game state's owner of the items: the item, menu and charged messages, the
// ground items' pick-up and the item question box. Made with the state (GameFrameWork) and
// destroyed with it; it reaches the state's core and the other concerns' owners through the
// state. Main thread only.
#include <cstdint>

class ByteReader;
class GameFrameWork;

class GameItems final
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
    bool IsPickUpPending() const { return m_bPickUpPending; }
    void SetPickUpPending(bool bPending) { m_bPickUpPending = bPending; }
    // For an item whose row asks it (byte 379 is 1) and while no such box is open: the question
    // box whose buttons post 241 (yes) and 242 (no), answered by (4, 188). True when shown.
    bool AskItemMessageBox(uint16_t usItemId);
    bool IsItemBoxOpen() const { return m_bItemBoxOpen; }
    // Entering the world starts without an item question box.
    void SetItemBoxOpen(bool bOpen) { m_bItemBoxOpen = bOpen; }

private:
    GameFrameWork& m_rkGame;
    bool m_bItemBoxOpen = false;
    // The item swap state of the cell-change messages (GameItemMessages.cpp).
    int32_t m_iItemSwapState = 0;
    bool m_bPickUpPending = false;
};
