#pragma once
// The NPC merchant windows. ItemShopWin shows the goods of the merchant the player talks to, 42 a
// page, in three tabs (the shop lists A, B and C of ShopItemLists), and buys an item on a right
// click (12/3 with the item's purchase count). NPCItemWin (NPCItemWin.h) is the single-list kind
// whose goods may be priced in money, tournament points or honour. Both only show the lists the
// in-game state fills from the shop messages; the server's answers change money and bag. Main
// thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class GameWindowBuild;
class NpcShopOwner;
struct ShopEntry;

// One goods slot: posts {0, slot} on a left click and {1, slot} on a right click, shows the item
// tooltip of its entry.
class ItemShopSlotBut : public IconSlotBut
{
public:
    bool CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot);
    // An entry with a view row: icon shown and enabled, the entry stored. An id without view row
    // leaves the slot as it is; null or the gap id 0xFFFF clears it (hidden, disabled, no entry).
    void SetEntry(const ShopEntry* pkEntry);
    void ShowTooltip() override;

    const ShopEntry* GetEntry() const { return m_pkEntry; }
    int32_t GetSlotIndex() const { return m_iSlot; }

private:
    const ShopEntry* m_pkEntry = nullptr;
    int32_t m_iSlot = -1;
};

class ItemShopWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlotsPerPage = 42;
    static constexpr uint32_t kTitleKey = 0xf0574438;
    static constexpr uint32_t kTabTooltipKeys[3] = {0xdc05f8ec, 0x9bf2f7f8, 0x8ca0a8ee};
    static constexpr uint32_t kNoMoneyKey = 0x304f413d;

    enum Command : uintptr_t
    {
        kSlotClick = 0,
        kSlotBuy = 1,
        kFirstTab = 2,  // 2, 3, 4
        kPreviousPage = 5,
        kNextPage = 6,
        kClose = 8,
    };

    // From "Game\NPCItem.nif" (window name "ItemShopWin"); centred. False without the scene, the
    // frame or "WinTitle".
    bool LoadFromScene(PgEventSink* pkOwner, NpcShopOwner* pkGame);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Tab and page 0, then the slots redrawn (the in-game state's opener).
    void ResetTabAndPage();
    // The 42 slots from the tab's list at the page.
    void Refresh();
    void SelectTab(uint32_t uiTab);
    void PreviousPage();
    void NextPage();
    // The purchase of the slot's entry: 12/3 with the purchase count when the money reaches the
    // unit price, else the refusal text.
    void Buy(uint32_t uiSlot);

    uint32_t GetTab() const { return m_uiTab; }
    uint32_t GetPage() const { return m_uiPage; }
    ItemShopSlotBut* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotsPerPage ? m_apkSlots[uiSlot] : nullptr; }

private:
    uint32_t TabCount() const;
    const ShopEntry* TabEntry(uint32_t uiIndex) const;

    NpcShopOwner* m_pkGame = nullptr;
    uint32_t m_uiTab = 0;
    uint32_t m_uiPage = 0;
    std::array<ItemShopSlotBut*, kSlotsPerPage> m_apkSlots{};
};

ItemShopWin* CreateItemShopWin(PgEventSink* pkOwner, NpcShopOwner* pkGame);

// ItemInfo fields the merchant windows read of an item id (0 without row or field): the unit
// price (203), the purchase count / stack size (106), the honour price (211) and the tournament
// point price (215). False without row.
struct ShopItemPrices
{
    uint32_t uiPrice = 0;
    uint32_t uiStack = 0;
    uint32_t uiHonourPrice = 0;
    uint32_t uiPointPrice = 0;

    static bool Find(uint16_t usItemId, ShopItemPrices& rkOut);
};
// Whether the item view table has a row for the id.
bool HasShopItemView(uint16_t usItemId);

// The frame both merchant windows share: theme, close button (uiClose), panels, the yellow title
// of the text key and the 42 goods slots at "IconSlot001".. (a slot without its node stays null).
// False without "WinTitle".
bool BuildShopWindowFrame(GameWindowBuild& rkBuild, PgWin& rkWin, uint32_t uiTitleKey, uintptr_t uiClose,
                          std::array<ItemShopSlotBut*, 42>& rkSlots);
