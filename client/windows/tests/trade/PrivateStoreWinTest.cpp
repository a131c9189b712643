// The private store window in its four modes: the layout per mode and usable slot count, bag items
// offered to the own stores with their refusals, the price and count flows through the money and
// count dialogs, the opening (with the name cut at a character boundary) and closing requests,
// browsing with the refresh and the purchase, and the own store's open and closed states.
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/privatestore/PrivateStoreWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/items/SampleTradeScenes.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace privatestoretest
{
// One dialog the window asked its owner to open. Nothing is shown on screen: a test plays the
// player's answer by setting MoneyWinAmount() where a price is meant and then calling OnEvent5
// with the command expected here.
struct Dialog
{
    std::string kKind;  // "count" or "money"
    uintptr_t uiOk = 0;
    // Stays 0 for a count dialog, which is opened with a single command; there an answer of 0
    // serves as the refusal.
    uintptr_t uiCancel = 0;
    // Filled for count dialogs only; the money version records 0.
    uint32_t uiMaximum = 0;
    uint32_t uiCaptionKey = 0;
};

// One opening request as the window handed it over. The name and the offers are copied, so a test
// can inspect them after the call has returned.
struct OpenCall
{
    // The tests expect 1 from an own sell store and 0 from an own buy store.
    uint8_t ucKind = 0;
    std::string kName;
    std::vector<PrivateStoreOffer> kOffers;
};

// Stands in for the game behind both of the window's owner interfaces. Calls from the window are
// kept in public lists and fields for the tests to read, and the browsed store is answered from
// m_akBrowsed. Sending a refresh or a purchase lowers m_bReady, and nothing here raises it again:
// a test must set it by hand before it expects another purchase.
class RecordingStoreOwner : public MoneyWinOwner, public PrivateStoreWinOwner
{
public:
    void ClearEscapeUnhandled() override {}
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.emplace_back(pcText != nullptr ? pcText : ""); }
    void SendRequest(const WindowRequest& kRequest) override { m_kRequests.push_back(kRequest); }
    void OpenStoreCountDialog(PgWin*, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey) override
    {
        m_kDialogs.push_back({"count", uiCommand, 0, uiMaximum, uiCaptionKey});
    }
    void OpenStoreMoneyDialog(PgWin*, uintptr_t uiOk, uintptr_t uiCancel, uint32_t, uint32_t uiCaptionKey) override
    {
        m_kDialogs.push_back({"money", uiOk, uiCancel, 0, uiCaptionKey});
    }
    bool GetBrowsedStoreSlot(uint32_t uiSlot, PrivateStoreSlotView& rkView) const override
    {
        // The bound matches the length of m_akBrowsed; a slot number from 20 on reports no slot
        // and leaves the view untouched.
        if (uiSlot >= 20)
            return false;
        rkView = m_akBrowsed[uiSlot];
        return true;
    }
    const char* GetBrowsedStoreTitle() const override { return "Corwin's wares"; }
    uint16_t GetBrowsedStoreOwner() const override { return 77; }
    bool IsStoreBrowseReady() const override { return m_bReady; }
    void SendStoreRefresh() override
    {
        ++m_iRefreshes;
        // Plays the wait for the server's answer, which holds until the test sets the flag again.
        m_bReady = false;
    }
    void SendStoreBuy(uint8_t ucSlot, uint16_t usCount) override
    {
        m_kBuys.emplace_back(ucSlot, usCount);
        m_bReady = false;
    }
    void OpenOwnPrivateStore(uint8_t ucKind, const uint8_t (&aucName)[30], const std::vector<PrivateStoreOffer>& kOffers) override
    {
        // The length is bounded by 30, so a name without a terminator cannot read past the array;
        // the check after it then demands that the last byte is zero.
        m_kOpened.push_back({ucKind, std::string(reinterpret_cast<const char*>(aucName), ::strnlen(reinterpret_cast<const char*>(aucName), 30)), kOffers});
        EXPECT_EQ(aucName[29], 0);
    }
    void SetPrivateStoreMode(uint8_t ucMode) override { m_ucMode = ucMode; }
    void SetPrivateStoreWindowOpen(bool bOpen) override { m_bWindowOpen = bOpen; }

    std::vector<WindowRequest> m_kRequests;
    std::vector<std::string> m_kPrinted;
    std::vector<Dialog> m_kDialogs;
    std::vector<std::pair<uint8_t, uint16_t>> m_kBuys;
    std::vector<OpenCall> m_kOpened;
    PrivateStoreSlotView m_akBrowsed[20];
    int m_iRefreshes = 0;
    bool m_bReady = false;
    uint8_t m_ucMode = 0xFF;
    // Starts true, so the closing test's check for false needs a real call from the window.
    bool m_bWindowOpen = true;
};

constexpr uint16_t kStoreStack = 1000;    // class 0, stacks of 50
constexpr uint16_t kStoreSingle = 1005;   // class 5
constexpr uint16_t kStoreUsable = 1107;   // class 0 with a use kind
constexpr uint16_t kStoreBound = 1200;    // row byte 269 set

// The default item rows plus one item that may not be traded, so the refusal can be tested beside
// ordinary items from the same table.
std::vector<TestItemRow> StoreItemRows()
{
    std::vector<TestItemRow> kRows = DefaultTestItemRows();
    TestItemRow kBound{kStoreBound, 0, 50, "bound"};
    kBound.ucNoTrade = 1;
    kRows.push_back(kBound);
    return kRows;
}

// Builds the icon a drag from the bag would carry: value 0 is the bag cell and value 2 the item's
// address. The kind and value 1 keep their defaults, which the drop check accepts; the refusal
// test changes them one at a time.
DragSlotIcon StoreBagIcon(uint32_t uiCell, const ItemObject* pkItem)
{
    DragSlotIcon kIcon;
    kIcon.m_auiValues[0] = uiCell;
    kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    return kIcon;
}

// Gives each test a fresh window in mode-neutral state, opened in the UI, with a recording owner
// behind it. The purse and the money dialog's amount live outside the fixture, so they are zeroed
// before and after a test to keep one test's sums out of the next.
class PrivateStoreWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kTables.Ready());
        PlayerCharData::Get().SetMoney(0);
        MoneyWinAmount() = 0;
        // A word list with the single entry "GM", which makes a store name such as "GM shop"
        // forbidden while "Fine goods" passes.
        DataTableWriter kBad(24);
        kBad.AddRow(TableRowBuilder().PutText("GM", 32).PutU32(1));
        ASSERT_TRUE(kBad.WriteFile((os::WithTrailingSeparator(m_kDir) + "BadNameFilter.qzt").c_str()));
        // The filters are reset and the data folder is set only after the file is written, so that
        // the name check works from this list and not from one an earlier test left behind.
        ResetWordFilters();
        SetSystemDataFolder(os::WithTrailingSeparator(m_kDir).c_str());
        // The same recorder is passed for both owner interfaces, so money, request and store calls
        // end up in one object.
        m_pkWin = CreatePrivateStoreWin(nullptr, &m_kGame, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        Ui().OpenWindow(m_pkWin);
    }
    void TearDown() override
    {
        // The word filters and the data folder are put back here too, because the next test may
        // expect neither.
        ResetWordFilters();
        SetSystemDataFolder("");
        PlayerCharData::Get().SetMoney(0);
        MoneyWinAmount() = 0;
        WindowTest::TearDown();
    }
    // A bag item in the inventory at the cell, offered to the slot.
    ItemObject* PutInBag(uint16_t usId, uint32_t uiCell, uint8_t ucCount = 1)
    {
        // Null comes back for an id the item tables do not know; callers that go on to use the
        // item's fields check for that first.
        ItemObjectPtr spItem = CreateItemById(usId);
        if (spItem == nullptr)
            return nullptr;
        spItem->SetCount(ucCount);
        Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiCell);
        // The local pointer ends with this function, so the item is read back from the cell: the
        // caller gets the object the inventory itself reports there.
        return Inventory::Get().GetItem(kInvBag, uiCell);
    }
    // Sets the name directly, without focus or typing, so the tests of the opening do not depend
    // on the edit box's input handling.
    void Name(const char* pcName) { m_pkWin->GetNameBox()->SetText(pcName); }

    // Declared first, so the item rows are in place before the other members are built and go away
    // after them. CreateItemById in the tests relies on these rows.
    ItemTableScope m_kTables{StoreItemRows()};
    RecordingStoreOwner m_kGame;
    PrivateStoreWin* m_pkWin = nullptr;
};

TEST_F(PrivateStoreWinTest, ModesLayTheWindowOut)
{
    // Set once ahead of the loop, so the count also has to survive the mode changes.
    m_pkWin->SetSlotCount(5);
    for (uint8_t ucMode : {PrivateStoreWin::kBrowseSell, PrivateStoreWin::kOwnSell, PrivateStoreWin::kBrowseBuy,
                           PrivateStoreWin::kOwnBuy})
    {
        m_pkWin->SetMode(ucMode);
        const bool bOwn = ucMode == PrivateStoreWin::kOwnSell || ucMode == PrivateStoreWin::kOwnBuy;
        EXPECT_EQ(m_kGame.m_ucMode, ucMode);
        EXPECT_EQ(m_pkWin->GetNameBox()->IsFocusable(), bOwn) << int(ucMode);
        EXPECT_EQ(m_pkWin->GetText01()->IsVisible(), !bOwn) << int(ucMode);
        for (uint32_t i = 0; i < PrivateStoreWin::kSlots; ++i)
        {
            // The slot count limits the own stores only: with 5, slots 0 to 4 are usable there,
            // while a browsed store shows the full set.
            const bool bUsable = !bOwn || i < 5;
            EXPECT_EQ(m_pkWin->GetSlotBack(i)->IsVisible(), bUsable) << int(ucMode) << " slot " << i;
            EXPECT_EQ(m_pkWin->GetSlot(i)->AcceptsDrops(), bUsable) << int(ucMode) << " slot " << i;
        }
    }
    // A count above 20 is not taken.
    m_pkWin->SetSlotCount(21);
    // The refused 21 leaves the earlier 5 standing; it is not cut down to 20.
    EXPECT_EQ(m_pkWin->GetSlotCount(), 5u);
}

// Goes through a real mouse click at the box's screen position, in an own mode and then in a
// browsing mode, where the box only displays the other store's title.
TEST_F(PrivateStoreWinTest, AClickOnTheNameBoxFocusesItOnlyWhereTheNameMayBeTyped)
{
    EditBoxWin* pkName = m_pkWin->GetNameBox();
    int32_t iX = 0, iY = 0;
    pkName->GetScreenPosition(iX, iY);
    for (uint8_t ucMode : {PrivateStoreWin::kOwnSell, PrivateStoreWin::kBrowseSell})
    {
        m_pkWin->SetMode(ucMode);
        Click(iX + 4, iY + 4);
        // The click takes effect through the event queue, and a few rounds leave room for events
        // that are queued while others are handled.
        for (int i = 0; i < 4; ++i)
            Ui().ProcessEvents();
        EXPECT_EQ(pkName->IsFocused(), ucMode == PrivateStoreWin::kOwnSell) << int(ucMode);
        // The focus won in the first round must be dropped, or the browsing round would find the
        // box focused whatever the click did.
        pkName->KillFocus(true);
    }
}

TEST_F(PrivateStoreWinTest, BuildFailsWithoutARequiredNode)
{
    for (const char* pcNode : {"Frame", "WinTitle", "StoreName", "text01", "text03", "PriceMy"})
    {
        // A new scene in each round, so exactly one node is missing at a time. The fixture's own
        // window was built in SetUp, before the file is overwritten.
        UiSceneWriter kCut;
        AddPrivateStoreSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcNode)) << pcNode;
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/PrivateStore.nif"));
        EXPECT_EQ(CreatePrivateStoreWin(nullptr, &m_kGame, &m_kGame), nullptr) << pcNode;
    }
}

// Follows a sell store through its whole life: the drop, the price answer, a refused and an
// accepted opening, the running store with its earnings, closing, and an item that has left the
// bag.
TEST_F(PrivateStoreWinTest, OwnSellStoreTakesAnItemAndItsPriceThenOpensWithIt)
{
    m_pkWin->SetMode(PrivateStoreWin::kOwnSell);
    ItemObject* pkItem = PutInBag(kStoreStack, 3, 7);
    ASSERT_NE(pkItem, nullptr);
    // The bag cell (3) and the store slot (2) differ on purpose, so a mix-up of the two shows in
    // the checks below.
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(3, pkItem), 2));
    PrivateStoreSlotBut* pkSlot = m_pkWin->GetSlot(2);
    ASSERT_NE(pkSlot->GetItem(), nullptr);
    EXPECT_NE(pkSlot->GetItem(), pkItem) << "the slot shows a copy";
    EXPECT_EQ(pkSlot->GetItem()->GetItemId(), kStoreStack) << "a copy of the offered item";
    EXPECT_EQ(pkSlot->m_iCell, 3);
    // The price dialog's answer carries no slot number. The window remembers the slot of the last
    // drop and gives the price to that one.
    EXPECT_EQ(m_pkWin->GetSelectedSlot(), 2);
    ASSERT_EQ(m_kGame.m_kDialogs.size(), 1u);
    EXPECT_EQ(m_kGame.m_kDialogs[0].kKind, "money");
    EXPECT_EQ(m_kGame.m_kDialogs[0].uiOk, PrivateStoreWin::kPriceOk);
    EXPECT_EQ(m_kGame.m_kDialogs[0].uiCancel, PrivateStoreWin::kPriceCancel);
    MoneyWinAmount() = 1234567;
    // The price is read from MoneyWinAmount(), not from the event's second argument, which is 0
    // here.
    m_pkWin->OnEvent5(PrivateStoreWin::kPriceOk, 0);
    EXPECT_EQ(pkSlot->m_ullPrice, 1234567u);
    // An empty store does not open; a forbidden name shows its box and sends nothing.
    Name("GM shop");
    m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
    EXPECT_TRUE(m_kGame.m_kOpened.empty());
    Name("Fine goods");
    m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
    ASSERT_EQ(m_kGame.m_kOpened.size(), 1u);
    EXPECT_EQ(m_kGame.m_kOpened[0].ucKind, 1);
    EXPECT_EQ(m_kGame.m_kOpened[0].kName, "Fine goods");
    ASSERT_EQ(m_kGame.m_kOpened[0].kOffers.size(), 1u);
    EXPECT_EQ(m_kGame.m_kOpened[0].kOffers[0].ucSlot, 2);
    EXPECT_EQ(m_kGame.m_kOpened[0].kOffers[0].ucInventoryCell, 3);
    EXPECT_EQ(m_kGame.m_kOpened[0].kOffers[0].ullPrice, 1234567u);
    // The server confirms: the store runs; OK now closes it (26/16).
    PlayerCharData::Get().SetMoney(5000);
    // The purse must be set before this call: the running store shows what was earned since it
    // opened, counted from the 5000 held at this moment.
    m_pkWin->SetStoreOpen(true);
    EXPECT_FALSE(m_pkWin->GetNameBox()->IsFocusable());
    PlayerCharData::Get().SetMoney(6500);
    m_pkWin->Update(1.0f);
    // Earned 6500 - 5000 = 1500, shown as coins in steps of 1000: 500 of the lowest and 1 of the
    // next.
    EXPECT_STREQ(m_pkWin->GetMoneyText(0)->GetText(), "500");
    EXPECT_STREQ(m_pkWin->GetMoneyText(1)->GetText(), "1");
    // Slot 3 is free, so the refusal comes from the store being open and not from an occupied
    // slot.
    EXPECT_FALSE(m_pkWin->OfferItem(StoreBagIcon(4, pkItem), 3)) << "no changes while open";
    m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
    EXPECT_EQ(m_kGame.m_kRequests.back(), (WindowRequest{26, 16, {}}));
    m_pkWin->SetStoreOpen(false);
    EXPECT_TRUE(m_pkWin->GetText03()->IsVisible());
    EXPECT_TRUE(m_pkWin->GetNameBox()->IsFocusable());
    // A sold-out item vanishes while the store runs.
    m_pkWin->SetStoreOpen(true);
    // The slot holds a copy, which does not disappear with the bag item. The window has to notice
    // during Update that the item is gone from the bag.
    Inventory::Get().ClearBag();
    m_pkWin->Update(2.0f);
    EXPECT_EQ(pkSlot->GetItem(), nullptr);
}

TEST_F(PrivateStoreWinTest, ItemsAreRefusedByModeRowAndDrag)
{
    m_pkWin->SetMode(PrivateStoreWin::kOwnSell);
    ItemObject* pkBound = PutInBag(kStoreBound, 1);
    EXPECT_FALSE(m_pkWin->OfferItem(StoreBagIcon(1, pkBound), 0));
    ASSERT_EQ(m_kGame.m_kPrinted.size(), 1u);
    EXPECT_EQ(m_pkWin->GetSlot(0)->GetItem(), nullptr);
    // A bag page beyond the unlocked ones (cell 48 = page 2 with no extra pages).
    ItemObject* pkFar = PutInBag(kStoreStack, 50);
    m_kGame.m_kPrinted.clear();
    EXPECT_FALSE(m_pkWin->OfferItem(StoreBagIcon(50, pkFar), 0));
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 1u);
    // Browsing modes take nothing.
    ItemObject* pkItem = PutInBag(kStoreStack, 2);
    m_pkWin->SetMode(PrivateStoreWin::kBrowseSell);
    EXPECT_FALSE(m_pkWin->OfferItem(StoreBagIcon(2, pkItem), 0));
    // The drag gates: equipment, a non-item and a premium action.
    m_kGame.m_kPrinted.clear();
    DragSlotIcon kIcon = StoreBagIcon(2, pkItem);
    // The unchanged icon has to pass, so that each refusal below rests on the one field that was
    // altered. It passes even in a browsing mode: here the drop check judges the drag, while
    // OfferItem refuses because of the mode.
    EXPECT_TRUE(m_pkWin->CheckDrop(&kIcon));
    kIcon.m_iKind = 1;
    EXPECT_FALSE(m_pkWin->CheckDrop(&kIcon));
    kIcon.m_iKind = 21;
    EXPECT_FALSE(m_pkWin->CheckDrop(&kIcon));
    // The kind is put back before value 1 is set, otherwise the third refusal could still come
    // from the kind.
    kIcon.m_iKind = 0;
    kIcon.m_auiValues[1] = 1;
    EXPECT_FALSE(m_pkWin->CheckDrop(&kIcon));
    // Three refused drags, three messages. The null icon is tried after this count, so the test
    // demands only its refusal.
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 3u);
    EXPECT_FALSE(m_pkWin->CheckDrop(nullptr));
    // The own buy store wants an item with a use kind and no class-24 item.
    m_pkWin->SetMode(PrivateStoreWin::kOwnBuy);
    // The icon is made acceptable again, which leaves the item itself as the reason for the next
    // refusal.
    kIcon.m_auiValues[1] = 0;
    EXPECT_FALSE(m_pkWin->OfferItem(kIcon, 0)) << "no use kind";
    ItemObject* pkPercent = PutInBag(1024, 5);
    DragSlotIcon kPercent = StoreBagIcon(5, pkPercent);
    // This item is turned away at the drop check already, before any offer is made.
    EXPECT_FALSE(m_pkWin->CheckDrop(&kPercent));
}

TEST_F(PrivateStoreWinTest, ASecondDropReplacesTheFirstAndCancelEmptiesTheSlot)
{
    m_pkWin->SetMode(PrivateStoreWin::kOwnSell);
    ItemObject* pkFirst = PutInBag(kStoreStack, 1);
    ItemObject* pkSecond = PutInBag(kStoreSingle, 2);
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(1, pkFirst), 0));
    // The first price dialog is still unanswered at this point; the new drop takes over the slot
    // without waiting for it.
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(2, pkSecond), 0));
    EXPECT_EQ(m_pkWin->GetSlot(0)->m_iCell, 2);
    EXPECT_EQ(m_pkWin->GetSlot(0)->GetItem()->GetItemId(), kStoreSingle);
    // Cancel names no slot either. It acts on the slot of the last drop, and taking out the item
    // clears the price with it.
    m_pkWin->OnEvent5(PrivateStoreWin::kPriceCancel, 0);
    EXPECT_EQ(m_pkWin->GetSlot(0)->GetItem(), nullptr);
    EXPECT_EQ(m_pkWin->GetSlot(0)->m_ullPrice, 0u);
}

// A buy store asks two questions in turn, the count and then the unit price, and checks the total
// against the purse twice: when the price is given and again when the store is opened.
TEST_F(PrivateStoreWinTest, OwnBuyStoreCountAndPriceFlows)
{
    m_pkWin->SetMode(PrivateStoreWin::kOwnBuy);
    PlayerCharData::Get().SetMoney(10000);
    ItemObject* pkItem = PutInBag(kStoreUsable, 4);
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(4, pkItem), 1));
    ASSERT_EQ(m_kGame.m_kDialogs.size(), 1u);
    EXPECT_EQ(m_kGame.m_kDialogs[0].kKind, "count");
    EXPECT_EQ(m_kGame.m_kDialogs[0].uiOk, PrivateStoreWin::kBuyCount);
    // The limit is a full stack of 50, although only one such item lies in the bag: the player
    // states how many to buy, not how many are held.
    EXPECT_EQ(m_kGame.m_kDialogs[0].uiMaximum, 50u);
    // A count of 0 empties the slot again.
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyCount, 0);
    EXPECT_EQ(m_pkWin->GetSlot(1)->GetItem(), nullptr);
    // Count 20, then a price of 600: 12000 is above the purse, the slot is emptied.
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(4, pkItem), 1));
    // Unlike a price, the count arrives as the event's second argument. A count above 0 leads
    // straight on to the price dialog.
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyCount, 20);
    EXPECT_EQ(m_pkWin->GetSlot(1)->m_usCount, 20);
    ASSERT_EQ(m_kGame.m_kDialogs.back().uiOk, PrivateStoreWin::kBuyPriceOk);
    MoneyWinAmount() = 600;
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyPriceOk, 0);
    EXPECT_EQ(m_pkWin->GetSlot(1)->GetItem(), nullptr);
    // Count 20 at 500: 10000 is affordable; the store opens as a buy store with the count.
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(4, pkItem), 1));
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyCount, 20);
    MoneyWinAmount() = 500;
    // 20 x 500 = 10000 equals the purse exactly, so a total may reach the purse but not exceed it.
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyPriceOk, 0);
    EXPECT_EQ(m_pkWin->GetSlot(1)->m_ullPrice, 500u);
    Name("Wanted");
    m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
    ASSERT_EQ(m_kGame.m_kOpened.size(), 1u);
    EXPECT_EQ(m_kGame.m_kOpened[0].ucKind, 0);
    EXPECT_EQ(m_kGame.m_kOpened[0].kOffers[0].usCount, 20);
    // The purse shrank: the sum above it refuses the opening.
    PlayerCharData::Get().SetMoney(9999);
    // 20 x 500 = 10000 is now one more than the 9999 left, so no second opening is recorded.
    m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
    EXPECT_EQ(m_kGame.m_kOpened.size(), 1u);
    // 26/15: counts change, 0 empties, slot 20 and beyond are ignored.
    m_pkWin->ApplySlotCountMessage(1, 7);
    EXPECT_EQ(m_pkWin->GetSlot(1)->m_usCount, 7);
    // 20 is the first number past the last slot and 255 the largest a byte holds. A count of 0
    // would empty a slot, so the item in slot 1 has to survive both.
    m_pkWin->ApplySlotCountMessage(20, 0);
    m_pkWin->ApplySlotCountMessage(255, 0);
    EXPECT_NE(m_pkWin->GetSlot(1)->GetItem(), nullptr);
    m_pkWin->ApplySlotCountMessage(1, 0);
    EXPECT_EQ(m_pkWin->GetSlot(1)->GetItem(), nullptr);
}

// Hovering a slot fills the game's item tooltip with the slot's unit price: a sell store's item
// counts its own stack (the total is stack x price), a buy store's item the count the slot wants.
TEST_F(PrivateStoreWinTest, TheSlotTooltipTotalsTheStackOfASellStoreAndTheWantedCountOfABuyStore)
{
    // The window is never handed this tooltip; the slot finds it by itself once it is open in the
    // UI.
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    Ui().OpenWindow(pkTip);
    // Hidden first, so the later visibility check proves that ShowTooltip brought it up.
    pkTip->SetVisible(false);
    PlayerCharData::Get().SetMoney(1000000);
    // Reads the silver column of a coin row and gives an empty text when its icon is hidden. 1000
    // reads as "1" and 7000 as "7".
    const auto Silver = [pkTip](uint32_t uiRow) -> std::string {
        const TooltipCoinRow& kRow = pkTip->GetCoinRow(uiRow);
        return kRow.GetIcon(2)->IsVisible() ? kRow.GetAmount(2)->GetText() : "";
    };

    // Own sell store: a stack of 7 at 1000 each.
    m_pkWin->SetMode(PrivateStoreWin::kOwnSell);
    ItemObject* pkStack = PutInBag(kStoreStack, 3, 7);
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(3, pkStack), 0));
    MoneyWinAmount() = 1000;
    m_pkWin->OnEvent5(PrivateStoreWin::kPriceOk, 0);
    PrivateStoreSlotBut* pkSell = m_pkWin->GetSlot(0);
    pkSell->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(pkSell->GetTooltipWindow(), pkTip);
    // Row 0 is the unit price and row 1 the total: 1000 and 7 x 1000 = 7000.
    EXPECT_EQ(Silver(0), "1");
    EXPECT_EQ(Silver(1), "7");

    // Own buy store: 9 in the bag, 4 wanted at 1000 each.
    m_pkWin->SetMode(PrivateStoreWin::kOwnBuy);
    ItemObject* pkWanted = PutInBag(kStoreUsable, 4, 9);
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(4, pkWanted), 1));
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyCount, 4);
    // MoneyWinAmount() still holds the 1000 from the sell store above, so this price is 1000 as
    // well; the total of 4000 is well within the purse.
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyPriceOk, 0);
    PrivateStoreSlotBut* pkBuy = m_pkWin->GetSlot(1);
    ASSERT_EQ(pkBuy->m_ullPrice, 1000u);
    pkBuy->ShowTooltip();
    EXPECT_EQ(Silver(0), "1");
    // 4 x 1000 = 4000. The stack of 9 in the bag would have given "9".
    EXPECT_EQ(Silver(1), "4");
    // An empty slot leaves the tooltip as it was.
    m_pkWin->GetSlot(2)->ShowTooltip();
    EXPECT_EQ(Silver(1), "4");
}

TEST_F(PrivateStoreWinTest, BrowsingRefreshesEverySecondAndBuysOnlyWhenReady)
{
    ItemObjectPtr spSingle = CreateItemById(kStoreSingle);
    ItemObjectPtr spStack = CreateItemById(kStoreStack);
    spStack->SetCount(9);
    // The view's values are the item, its unit price and the wanted count, which stays 0 for a
    // sell store.
    m_kGame.m_akBrowsed[0] = {spSingle.get(), 300, 0};
    m_kGame.m_akBrowsed[4] = {spStack.get(), 10, 0};
    m_pkWin->SetMode(PrivateStoreWin::kBrowseSell);
    m_pkWin->ShowBrowsedStore();
    EXPECT_STREQ(m_pkWin->GetNameBox()->GetText(), "Corwin's wares");
    // A browsed slot shows the very item the owner supplied, where an own store's slot shows a
    // copy. The test therefore keeps both item pointers for its whole length.
    EXPECT_EQ(m_pkWin->GetSlot(4)->GetItem(), spStack.get());
    EXPECT_EQ(m_pkWin->GetSlot(4)->m_ullPrice, 10u);
    PlayerCharData::Get().SetMoney(2003004);
    m_pkWin->Update(1.0f);
    EXPECT_EQ(m_kGame.m_iRefreshes, 1);
    // 2003004 splits in steps of 1000 into 4, 3 and 2, lowest coin first. A browsed sell store
    // shows the whole purse, not earnings.
    EXPECT_STREQ(m_pkWin->GetMoneyText(0)->GetText(), "4");
    EXPECT_STREQ(m_pkWin->GetMoneyText(1)->GetText(), "3");
    EXPECT_STREQ(m_pkWin->GetMoneyText(2)->GetText(), "2");
    // Only half a second has passed since the refresh at 1.0, so none is sent; at 2.0 the full
    // second is over.
    m_pkWin->Update(1.5f);
    EXPECT_EQ(m_kGame.m_iRefreshes, 1);
    m_pkWin->Update(2.0f);
    EXPECT_EQ(m_kGame.m_iRefreshes, 2);
    // Not ready: a right click buys nothing.
    m_pkWin->OnEvent5(PrivateStoreWin::kSlotRightClick, 0);
    EXPECT_TRUE(m_kGame.m_kBuys.empty());
    m_kGame.m_bReady = true;
    m_pkWin->OnEvent5(PrivateStoreWin::kSlotRightClick, 0);
    ASSERT_EQ(m_kGame.m_kBuys.size(), 1u);
    // An item that does not stack is bought at once with a count of 1, without a dialog.
    EXPECT_EQ(m_kGame.m_kBuys[0], (std::pair<uint8_t, uint16_t>(0, 1)));
    // A stack asks the count; its answer buys that many; 0 buys nothing.
    m_kGame.m_bReady = true;
    m_pkWin->OnEvent5(PrivateStoreWin::kSlotRightClick, 4);
    ASSERT_EQ(m_kGame.m_kDialogs.size(), 1u);
    EXPECT_EQ(m_kGame.m_kDialogs[0].uiOk, PrivateStoreWin::kBrowseCount);
    // The limit is the offered stack of 9.
    EXPECT_EQ(m_kGame.m_kDialogs[0].uiMaximum, 9u);
    m_pkWin->OnEvent5(PrivateStoreWin::kBrowseCount, 0);
    EXPECT_EQ(m_kGame.m_kBuys.size(), 1u);
    // Answered without another right click: the window still knows slot 4 after the answer of 0.
    m_pkWin->OnEvent5(PrivateStoreWin::kBrowseCount, 6);
    ASSERT_EQ(m_kGame.m_kBuys.size(), 2u);
    EXPECT_EQ(m_kGame.m_kBuys[1], (std::pair<uint8_t, uint16_t>(4, 6)));
    // OK refreshes at once and stays disabled for a second.
    const int iBefore = m_kGame.m_iRefreshes;
    // The purchase above lowered the ready flag again, yet the refresh goes out: OK does not wait
    // for readiness. The window's time is 2.0 here, so the button is still disabled at 2.5 and
    // enabled again at 3.1.
    m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
    EXPECT_EQ(m_kGame.m_iRefreshes, iBefore + 1);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    m_pkWin->Update(2.5f);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    m_pkWin->Update(3.1f);
    EXPECT_TRUE(m_pkWin->GetOkButton()->IsEnabled());
}

// A browsed buy store asks for a refresh each second only while a slot shows an item, leaves the
// money texts alone, buys nothing on a right click, and its OK waits a second like a sell store's.
TEST_F(PrivateStoreWinTest, ABrowsedBuyStoreRefreshesOnlyWithItemsAndNeverBuys)
{
    // Ready from the start, so the missing refreshes below can only come from the empty slots.
    m_kGame.m_bReady = true;
    m_pkWin->ClearSlots();
    m_pkWin->SetMode(PrivateStoreWin::kBrowseBuy);
    m_pkWin->ShowBrowsedStore();
    // A label without text gives a null pointer, which a std::string must not be built from; it
    // counts as empty.
    const std::string kMoneyBefore = m_pkWin->GetMoneyText(0)->GetText() != nullptr ? m_pkWin->GetMoneyText(0)->GetText() : "";
    PlayerCharData::Get().SetMoney(2003004);
    m_pkWin->Update(1.0f);
    m_pkWin->Update(2.0f);
    EXPECT_EQ(m_kGame.m_iRefreshes, 0) << "no item shown: no refresh";
    EXPECT_EQ(std::string(m_pkWin->GetMoneyText(0)->GetText() != nullptr ? m_pkWin->GetMoneyText(0)->GetText() : ""), kMoneyBefore);

    ItemObjectPtr spWanted = CreateItemById(kStoreStack);
    // One wanted item in a single slot is enough to start the refreshes.
    m_kGame.m_akBrowsed[3] = {spWanted.get(), 40, 5};
    m_pkWin->ShowBrowsedStore();
    m_pkWin->Update(3.0f);
    EXPECT_EQ(m_kGame.m_iRefreshes, 1);
    m_pkWin->Update(3.5f);
    EXPECT_EQ(m_kGame.m_iRefreshes, 1);
    m_pkWin->Update(4.0f);
    EXPECT_EQ(m_kGame.m_iRefreshes, 2);

    // The refreshes have lowered the flag. It is raised again so that the mode, not a missing
    // answer, is what stops the purchase.
    m_kGame.m_bReady = true;
    m_pkWin->OnEvent5(PrivateStoreWin::kSlotRightClick, 3);
    EXPECT_TRUE(m_kGame.m_kBuys.empty());
    EXPECT_TRUE(m_kGame.m_kDialogs.empty());

    m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
    EXPECT_EQ(m_kGame.m_iRefreshes, 3);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    // OK was pressed at time 4.0, so its second is over by 5.1.
    m_pkWin->Update(5.1f);
    EXPECT_TRUE(m_pkWin->GetOkButton()->IsEnabled());
}

// A slot's count shows on it: a browsed sell store's stack its own count (also after the slots
// were emptied for the store), a buy store the count it wants; an emptied slot shows none.
TEST_F(PrivateStoreWinTest, CountsShowOnTheSlotsAfterTheSlotsWereEmptied)
{
    // A missing label, a hidden one and one without text all read as "", since on screen they look
    // the same.
    const auto Shown = [this](uint32_t uiSlot) -> std::string {
        const UiLabel* pkCount = m_pkWin->GetSlot(uiSlot)->GetCountText();
        return pkCount != nullptr && pkCount->IsVisible() && pkCount->GetText() != nullptr ? pkCount->GetText() : "";
    };
    ItemObjectPtr spStack = CreateItemById(kStoreStack);
    spStack->SetCount(9);
    ItemObjectPtr spSingle = CreateItemById(kStoreSingle);
    m_kGame.m_akBrowsed[0] = {spStack.get(), 10, 0};
    m_kGame.m_akBrowsed[1] = {spSingle.get(), 10, 0};
    // Emptying hides the counts, so filling the slots afterwards has to bring them back.
    m_pkWin->ClearSlots();
    m_pkWin->SetMode(PrivateStoreWin::kBrowseSell);
    m_pkWin->ShowBrowsedStore();
    Ui().Update(1.0f);
    EXPECT_EQ(Shown(0), "9");
    EXPECT_EQ(Shown(1), "") << "an item that does not stack";

    m_pkWin->ClearSlots();
    // The same stack of 9 with a wanted count of 4, so the text tells which of the two numbers is
    // shown.
    m_kGame.m_akBrowsed[0] = {spStack.get(), 10, 4};
    m_kGame.m_akBrowsed[1] = {};
    m_pkWin->SetMode(PrivateStoreWin::kBrowseBuy);
    m_pkWin->ShowBrowsedStore();
    Ui().Update(1.0f);
    EXPECT_EQ(Shown(0), "4") << "the wanted count";
    EXPECT_EQ(Shown(1), "");

    // The own buy store: the count given in the dialog, and none once the server empties it.
    m_pkWin->ClearSlots();
    m_pkWin->SetMode(PrivateStoreWin::kOwnBuy);
    PlayerCharData::Get().SetMoney(100000);
    ItemObject* pkWanted = PutInBag(kStoreUsable, 4);
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(4, pkWanted), 2));
    // The price dialog this opens stays unanswered; the count shows on the slot without a price.
    m_pkWin->OnEvent5(PrivateStoreWin::kBuyCount, 12);
    Ui().Update(1.0f);
    EXPECT_EQ(Shown(2), "12");
    m_pkWin->ApplySlotCountMessage(2, 5);
    // No update runs between the message and this check, so the message itself must change the
    // text.
    EXPECT_EQ(Shown(2), "5");
    m_pkWin->ApplySlotCountMessage(2, 0);
    EXPECT_EQ(Shown(2), "");
}

TEST_F(PrivateStoreWinTest, StoreNamesAreCutAt29BytesOnACharacterBoundary)
{
    struct Case
    {
        std::string kName;
        std::string kKept;
    };
    const std::string k29(29, 'a');
    // The limit is 29 bytes. A double-byte character after 28 single bytes would need 30 and is
    // dropped whole, while after 27 it ends exactly at 29 and stays, and only the "z" is lost.
    const Case akCases[] = {
        {"short", "short"},
        {k29, k29},
        {k29 + "bc", k29},
        // 28 single bytes then a double-byte character: the pair would end at byte 30, so it goes.
        {std::string(28, 'a') + "\xB0\xA1", std::string(28, 'a')},
        {std::string(27, 'a') + "\xB0\xA1" + "z", std::string(27, 'a') + "\xB0\xA1"},
    };
    for (const Case& kCase : akCases)
    {
        char acOut[PrivateStoreWin::kNameBytes];
        // Filled with a nonzero byte, so any byte the copy leaves unwritten shows up in the loop
        // below.
        std::memset(acOut, 0x55, sizeof(acOut));
        CopyStoreName(kCase.kName.c_str(), acOut);
        EXPECT_EQ(std::string(acOut), kCase.kKept);
        // The rest of the buffer must be zero to its very end, not just at the terminator.
        for (size_t i = kCase.kKept.size(); i < sizeof(acOut); ++i)
            EXPECT_EQ(acOut[i], 0) << i;
    }
}

// Closing an own store's window tells the server to leave the store (26/4) only while the main
// character is in its vending state (5); a browsed store's window never does.
TEST_F(PrivateStoreWinTest, ClosingTheOwnStoreInTheVendingStateLeavesTheStore)
{
    // The window's closing looks at the main character's act mode, so one has to exist.
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    struct Case
    {
        uint8_t ucMode;
        uint8_t ucActMode;
        bool bLeave;
    } const akCases[] = {{PrivateStoreWin::kOwnSell, 5, true},
                         {PrivateStoreWin::kOwnBuy, 5, true},
                         {PrivateStoreWin::kOwnSell, 1, false},
                         {PrivateStoreWin::kBrowseSell, 5, false}};
    for (const Case& k : akCases)
    {
        // A leave request from an earlier case would otherwise be found again and hide a missing
        // or a wrong one.
        m_kGame.m_kRequests.clear();
        m_pkWin->SetMode(k.ucMode);
        g_PKMAINCHAR->SetActMode(k.ucActMode);
        // The previous case closed the window, so it is opened again before each close.
        Ui().OpenWindow(m_pkWin);
        Ui().CloseWindow(m_pkWin);
        // Searched for in the whole list, so other requests sent while closing do not matter.
        const bool bLeft = std::find(m_kGame.m_kRequests.begin(), m_kGame.m_kRequests.end(),
                                     WindowRequest{26, 4, {}}) != m_kGame.m_kRequests.end();
        EXPECT_EQ(bLeft, k.bLeave) << "mode " << int(k.ucMode) << ", act mode " << int(k.ucActMode);
    }
    // The character outlives the fixture unless it is dropped here.
    CharMgr::Get().Reset();
}

// A transformed character cannot open or close its own store: OK does nothing in either own
// mode, whether the store is still being set up or already running; browsing is not affected.
TEST_F(PrivateStoreWinTest, OkDoesNothingForTheOwnStoreWhileTheCharacterIsTransformed)
{
    // Monster 40 is a metamorphosis (mob type 17 at row offset 99), monster 41 an ordinary one.
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    // The id takes 2 bytes and 97 zeros follow, which puts the type at offset 99.
    kMobs.AddRow(TableRowBuilder().PutU16(40).PutZeros(97).PutU32(17).PutZeros(8));
    kMobs.AddRow(TableRowBuilder().PutU16(41).PutZeros(97).PutU32(0).PutZeros(8));
    const std::string kMobPath = os::WithTrailingSeparator(m_kDir) + "MobInfo.qzt";
    ASSERT_TRUE(kMobs.WriteFile(kMobPath.c_str()));
    ASSERT_TRUE(MobInfoTable::Load(kMobPath.c_str()));
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    PlayerCharData::Get().SetMoney(1000000);
    struct Case
    {
        uint8_t ucMode;
        uint16_t usBody;
        bool bStoreOpen;
        bool bActs;
    } const akCases[] = {{PrivateStoreWin::kOwnSell, 40, false, false}, {PrivateStoreWin::kOwnBuy, 40, false, false},
                         {PrivateStoreWin::kOwnSell, 40, true, false},  {PrivateStoreWin::kOwnSell, 41, false, true},
                         {PrivateStoreWin::kOwnSell, 41, true, true},   {PrivateStoreWin::kBrowseSell, 40, false, true}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << int(k.ucMode) << ", body " << k.usBody << ", open " << k.bStoreOpen);
        g_PKMAINCHAR->SetMobRows(k.usBody);
        // Makes sure the mob table has the intended effect; otherwise the cases would test an
        // ordinary character throughout.
        ASSERT_EQ(g_PKMAINCHAR->IsMetamorphosed(), k.usBody == 40);
        m_kGame.m_kOpened.clear();
        m_kGame.m_kRequests.clear();
        m_kGame.m_iRefreshes = 0;
        // A store left running by the previous case refuses offers, so it is closed before the new
        // item is dropped.
        m_pkWin->SetStoreOpen(false);
        m_pkWin->ClearSlots();
        m_pkWin->SetMode(k.ucMode);
        if (k.ucMode != PrivateStoreWin::kBrowseSell)
        {
            // Cell 3 is used again in each own-store case, so the item of the previous one is
            // cleared out first.
            Inventory::Get().ClearBag();
            ItemObject* pkItem = PutInBag(k.ucMode == PrivateStoreWin::kOwnBuy ? kStoreUsable : kStoreStack, 3);
            ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(3, pkItem), 0));
            // The 1 is the wanted count in a buy store; in a sell store it is not the price, which
            // comes from MoneyWinAmount(), still 0 from SetUp.
            m_pkWin->OnEvent5(k.ucMode == PrivateStoreWin::kOwnBuy ? PrivateStoreWin::kBuyCount : PrivateStoreWin::kPriceOk, 1);
            if (k.ucMode == PrivateStoreWin::kOwnBuy)
                m_pkWin->OnEvent5(PrivateStoreWin::kBuyPriceOk, 0);
            // With an empty slot, OK would do nothing for that reason alone and the transformed
            // cases would prove nothing.
            ASSERT_NE(m_pkWin->GetSlot(0)->GetItem(), nullptr);
            Name("Fine goods");
            // Comes last, because a running store takes no more changes.
            m_pkWin->SetStoreOpen(k.bStoreOpen);
        }
        m_pkWin->OnEvent5(PrivateStoreWin::kOk, 0);
        const bool bClosed = std::find(m_kGame.m_kRequests.begin(), m_kGame.m_kRequests.end(), WindowRequest{26, 16, {}}) !=
                             m_kGame.m_kRequests.end();
        // One OK can show itself in three ways: an opening, the closing request 26/16, or a
        // refresh when browsing.
        const bool bActed = !m_kGame.m_kOpened.empty() || bClosed || m_kGame.m_iRefreshes > 0;
        EXPECT_EQ(bActed, k.bActs);
    }
    // Undone in reverse order of the setup: the character's mob rows, then the character, then the
    // table they came from.
    g_PKMAINCHAR->SetMobRows(0xFFFF);
    CharMgr::Get().Reset();
    MobInfoTable::Release();
}

TEST_F(PrivateStoreWinTest, ClosingTheOwnStoreWindowEmptiesItsSlots)
{
    m_pkWin->SetMode(PrivateStoreWin::kOwnSell);
    ItemObject* pkItem = PutInBag(kStoreStack, 6);
    ASSERT_TRUE(m_pkWin->OfferItem(StoreBagIcon(6, pkItem), 0));
    Name("x");
    // The price dialog from the drop is still unanswered, so closing has to empty a slot that was
    // only half set up.
    m_pkWin->OnEvent5(PrivateStoreWin::kClose, 0);
    // The close is carried out through the event queue, so the window's state is checked only
    // after this.
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(m_pkWin));
    EXPECT_EQ(m_pkWin->GetSlot(0)->GetItem(), nullptr);
    EXPECT_STREQ(m_pkWin->GetNameBox()->GetText(), "");
    EXPECT_FALSE(m_kGame.m_bWindowOpen);
}
}  // namespace privatestoretest
