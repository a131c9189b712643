#pragma once
// NPCItemWin: the single-list NPC merchant (the list ShopItemLists::GetListD the in-game state
// fills from 15/11), 42 goods a page, priced in money, tournament points or honour. A right click
// buys (12/3; with Shift held the count is asked first); a left click lifts the item onto the
// cursor (drag kind 5, source flag 2, the entry as value 3) for the inventory's drop handling.
// Main thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>

class NpcShopOwner;
struct ShopEntry;

// The drag kind of an NPC item list entry and its source flag.
constexpr int32_t kDragFromNpcItemList = 5;
constexpr uintptr_t kNpcItemDragSource = 2;

// What a purchase from the list comes to: a count to buy, or a refusal text (key and table), or
// nothing at all (an item without any price).
struct NpcItemPurchase
{
    uint32_t uiCount = 0;
    uint32_t uiRefusalKey = 0;  // 0: no text
    bool bSecondTable = false;

    // The count for the money (64-bit), the tournament points (when bHasPoints) and the item's
    // prices: the refusal 0xc1f9e727 when the money is below the money price; a point price gives
    // points / price (0: refusal 0xe1fc4a4c of the second table), or the stack size without point
    // information; else a money price gives money / price (0: refusal 0x354f412f); else an honour
    // price gives the stack size. The count never exceeds the stack size.
    static NpcItemPurchase For(int64_t iMoney, bool bHasPoints, uint32_t uiPoints, uint32_t uiPrice, uint32_t uiStack,
                               uint32_t uiHonourPrice, uint32_t uiPointPrice);
};

// The goods slots are the shop's (ItemShopWin.h): the same commands 0 and 1 with the slot index.
using NPCItemSlotBut = ItemShopSlotBut;

class NPCItemWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlotsPerPage = 42;
    static constexpr uint32_t kTitleKey = 0xf557442a;
    static constexpr uint32_t kCountPromptKey = 0x4a344943;

    enum Command : uintptr_t
    {
        kSlotLift = 0,
        kSlotBuy = 1,
        kPreviousPage = 5,
        kNextPage = 6,
        kClose = 8,
        kCountAnswer = 10,
    };

    // From "Game\NPCWTitle.nif" (window name "NPCItemWin"); centred. False without the scene, the
    // frame or "WinTitle".
    bool LoadFromScene(PgEventSink* pkOwner, NpcShopOwner* pkGame);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Page 0 and a refresh (the in-game state's opener).
    void Reset();
    // The slots from the list at the page; an entry of this window on the cursor is let go (it
    // points into the list).
    void Refresh();
    void Lift(uint32_t uiSlot);
    void Buy(uint32_t uiSlot);
    // The count dialog's answer: 12/3 with the pending item and the count; 0 sends nothing.
    void BuyCount(uint32_t uiCount);

    uint32_t GetPage() const { return m_uiPage; }
    uint16_t GetPendingItem() const { return m_usPendingItem; }
    NPCItemSlotBut* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotsPerPage ? m_apkSlots[uiSlot] : nullptr; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }

private:
    NpcShopOwner* m_pkGame = nullptr;
    uint32_t m_uiPage = 0;
    std::array<NPCItemSlotBut*, kSlotsPerPage> m_apkSlots{};
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    uint16_t m_usPendingItem = 0xFFFF;
};

NPCItemWin* CreateNPCItemWin(PgEventSink* pkOwner, NpcShopOwner* pkGame);
