// The NPC merchant windows and the skill trainer: shop paging and tabs, gaps in a list, the
// purchase's money test and its 12/3 bytes, the item list's purchase counts (money, points,
// honour; Shift asks the count), the lift onto the cursor, the trainer's known-skill greying,
// production books, event 53, paging and class tabs.
#include "client/data/records/PlayerCharData.h"
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/windows/npc/shop/NPCItemWin.h"
#include "client/windows/npc/trainer/NPCSkillWin.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/npc/NpcShopTestTables.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace npcshoptest
{
// Keeps only the kind of each event a window raises to its owner, in order of arrival.
class ShopEventSink : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t, PgEventSink*) override { m_kEvents.push_back(iKind); }
    std::vector<int> m_kEvents;
};

// The tables and the fake owner are members, so they exist before SetUp and are destroyed after
// TearDown. Windows hold a pointer to m_kGame, which is why the base TearDown has to run while it
// still lives.
class NpcShopWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fatal failure in SetUp skips the test body, so no test runs on half-loaded tables.
        ASSERT_TRUE(m_kTables.Ready());
        // The player's record is shared by all tests of the program: each starts without money and
        // as class 1, the class of the test books.
        PlayerCharData::Get().SetMoney(0);
        PlayerCharData::Get().SetClass(1);
    }
    void TearDown() override
    {
        PlayerCharData::Get().SetMoney(0);
        // Lets go of anything still on the cursor, as a lifted item carries a pointer to its list
        // entry.
        Ui().SetDrag(nullptr);
        // Texts are released before the folder they were loaded from goes, and the base class
        // comes last.
        hudtest::ReleaseTexts();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    // The second set of rows goes into the second text table and is loaded only when given. Each
    // call replaces the folder of the call before.
    void Texts(const hudtest::TextRows& kRows, const hudtest::TextRows& kSecond = {})
    {
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), kRows);
        if (!kSecond.empty())
            hudtest::LoadTexts(m_kFolder->Root(), kSecond, true);
    }
    // A function that returns a value can't use ASSERT, so a failed creation is noted here and
    // null returned; the calling test asserts again before using the window.
    ItemShopWin* MakeShop()
    {
        ItemShopWin* pkWin = CreateItemShopWin(nullptr, &m_kGame);
        EXPECT_NE(pkWin, nullptr);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }
    NPCItemWin* MakeItemList()
    {
        NPCItemWin* pkWin = CreateNPCItemWin(nullptr, &m_kGame);
        EXPECT_NE(pkWin, nullptr);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }
    // An owner is passed only by tests that watch the events the trainer raises.
    NPCSkillWin* MakeTrainer(PgEventSink* pkOwner = nullptr)
    {
        NPCSkillWin* pkWin = CreateNPCSkillWin(pkOwner, &m_kGame);
        EXPECT_NE(pkWin, nullptr);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }
    // How many slots show an entry, and the first one that does not.
    template <class Win>
    static uint32_t Shown(const Win& kWin)
    {
        uint32_t uiShown = 0;
        // The slot count comes from the window type, so one function serves windows with 42 and
        // with 36 slots. A missing slot counts as not shown.
        for (uint32_t i = 0; i < Win::kSlotsPerPage; ++i)
            if (kWin.GetSlot(i) != nullptr && kWin.GetSlot(i)->GetEntry() != nullptr)
                ++uiShown;
        return uiShown;
    }

    NpcShopTables m_kTables;
    FakeShopOwner m_kGame;
    std::optional<hudtest::ProgramFolder> m_kFolder;
};

// No list has been read, so this also checks the state of a window that has nothing to offer.
TEST_F(NpcShopWinTest, WindowsBuildFromTheirScenesWithEverySlot)
{
    ItemShopWin* pkShop = MakeShop();
    NPCItemWin* pkList = MakeItemList();
    NPCSkillWin* pkTrainer = MakeTrainer();
    ASSERT_NE(pkShop, nullptr);
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkTrainer, nullptr);
    // The item list has as many slots as the shop, so one loop covers both windows.
    for (uint32_t i = 0; i < ItemShopWin::kSlotsPerPage; ++i)
    {
        ASSERT_NE(pkShop->GetSlot(i), nullptr) << i;
        ASSERT_NE(pkList->GetSlot(i), nullptr) << i;
        EXPECT_FALSE(pkShop->GetSlot(i)->IsEnabled()) << "an empty slot takes no clicks";
    }
    for (uint32_t i = 0; i < NPCSkillWin::kSlotsPerPage; ++i)
        ASSERT_NE(pkTrainer->GetSlot(i), nullptr) << i;
    // Only the first class tab's marker shows.
    for (uint32_t t = 0; t < 4; ++t)
    {
        ASSERT_NE(pkTrainer->GetClassMarker(t), nullptr);
        EXPECT_EQ(pkTrainer->GetClassMarker(t)->IsVisible(), t == 0) << t;
    }
}

TEST_F(NpcShopWinTest, ShopPagesAndTabs)
{
    // 43 weapons in list A, two armours in list B.
    std::vector<ShopEntry> kEntries = Goods(kSword, 43);
    // The vests' positions start again at 0, as they form a list of their own after the swords.
    for (const ShopEntry& k : Goods(kVest, 2))
        kEntries.push_back(k);
    ReadItemShop(kEntries);
    ItemShopWin* pkWin = MakeShop();
    ASSERT_NE(pkWin, nullptr);
    pkWin->ResetTabAndPage();
    EXPECT_EQ(Shown(*pkWin), 42u);
    // Page 0 holds entries 0 to 41, so entry 42, the 43rd, falls on slot 0 of page 1.
    pkWin->OnEvent5(ItemShopWin::kNextPage, 0);
    EXPECT_EQ(pkWin->GetPage(), 1u);
    EXPECT_EQ(Shown(*pkWin), 1u) << "the second page shows the 43rd item";
    EXPECT_NE(pkWin->GetSlot(0)->GetEntry(), nullptr);
    // A third page would begin at entry 84, past the end, so the button must leave the page alone.
    pkWin->OnEvent5(ItemShopWin::kNextPage, 0);
    EXPECT_EQ(pkWin->GetPage(), 1u) << "no third page";
    // The current tab's button keeps the page; another tab starts at page 0.
    pkWin->OnEvent5(ItemShopWin::kFirstTab, 0);
    EXPECT_EQ(pkWin->GetPage(), 1u);
    pkWin->OnEvent5(ItemShopWin::kFirstTab + 1, 0);
    EXPECT_EQ(pkWin->GetTab(), 1u);
    EXPECT_EQ(pkWin->GetPage(), 0u);
    EXPECT_EQ(Shown(*pkWin), 2u);
    // Already at page 0: the unsigned page must not wrap below zero.
    pkWin->OnEvent5(ItemShopWin::kPreviousPage, 0);
    EXPECT_EQ(pkWin->GetPage(), 0u);
    // The third tab is empty.
    pkWin->OnEvent5(ItemShopWin::kFirstTab + 2, 0);
    EXPECT_EQ(Shown(*pkWin), 0u);
    // With exactly 42 there is one page.
    ReadItemShop(Goods(kSword, 42));
    // The window still stands on the empty third tab; the reset takes it to the first tab and page
    // of the list just read.
    pkWin->ResetTabAndPage();
    pkWin->OnEvent5(ItemShopWin::kNextPage, 0);
    // 42 entries fill the page exactly, the boundary at which a rounding slip would offer an empty
    // second page.
    EXPECT_EQ(pkWin->GetPage(), 0u);
    EXPECT_EQ(Shown(*pkWin), 42u);
}

TEST_F(NpcShopWinTest, GapsAndItemsWithoutViewLeaveEmptyDisabledSlots)
{
    // Positions 0 and 2 hold the tonic: position 1 is a gap; then an item without a view row.
    ReadItemShop({{0, kTonic}, {2, kTonic}, {3, kNoViewItem}});
    ItemShopWin* pkWin = MakeShop();
    ASSERT_NE(pkWin, nullptr);
    // Tonics are of class 0, which the shop shows on its third tab, index 2.
    pkWin->SelectTab(2);
    EXPECT_NE(pkWin->GetSlot(0)->GetEntry(), nullptr);
    EXPECT_TRUE(pkWin->GetSlot(0)->IsEnabled());
    EXPECT_EQ(pkWin->GetSlot(1)->GetEntry(), nullptr);
    EXPECT_FALSE(pkWin->GetSlot(1)->IsEnabled());
    EXPECT_NE(pkWin->GetSlot(2)->GetEntry(), nullptr);
    EXPECT_EQ(pkWin->GetSlot(3)->GetEntry(), nullptr) << "no view row: nothing to show or buy";
    // Plenty of money, so that a missing request can only come from the slot and not from the
    // price.
    PlayerCharData::Get().SetMoney(1000000);
    // Four slots with nothing to buy: the gap, the item without a view row, the last slot of the
    // page and an index far beyond it.
    pkWin->OnEvent5(ItemShopWin::kSlotBuy, 1);
    pkWin->OnEvent5(ItemShopWin::kSlotBuy, 3);
    pkWin->OnEvent5(ItemShopWin::kSlotBuy, 41);
    pkWin->OnEvent5(ItemShopWin::kSlotBuy, 1000);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
}

// The price covers the whole purchase: 300 buys a stack of 20 tonics, not a single one.
TEST_F(NpcShopWinTest, ShopBuysThePurchaseCountWhenTheMoneyReachesThePrice)
{
    Texts({{ItemShopWin::kNoMoneyKey, "NOT ENOUGH MONEY"}});
    ReadItemShop(Goods(kTonic, 1));
    ItemShopWin* pkWin = MakeShop();
    ASSERT_NE(pkWin, nullptr);
    pkWin->SelectTab(2);
    struct Case
    {
        // Cut to 32 bits, 2^32 would become 0 and 2^32 + 5 would become 5, both wrongly refused;
        // -1 read as unsigned would wrongly be accepted. 299 and 300 test the limit itself.
        int64_t iMoney;
        bool bBought;
    };
    // Price 300: the full 64-bit money is compared.
    const Case akCases[] = {{299, false}, {300, true}, {int64_t{1} << 32, true}, {(int64_t{1} << 32) + 5, true}, {-1, false}};
    for (const Case& k : akCases)
    {
        // The fake owner adds to its records, so each case starts with empty ones.
        m_kGame.m_kRequests.clear();
        m_kGame.m_kPrinted.clear();
        PlayerCharData::Get().SetMoney(k.iMoney);
        pkWin->OnEvent5(ItemShopWin::kSlotBuy, 0);
        if (k.bBought)
        {
            EXPECT_EQ(m_kGame.m_kRequests, std::vector<WindowRequest>{Buy(kTonic, 20)}) << k.iMoney;
            EXPECT_TRUE(m_kGame.m_kPrinted.empty());
        }
        else
        {
            EXPECT_TRUE(m_kGame.m_kRequests.empty()) << k.iMoney;
            EXPECT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"NOT ENOUGH MONEY"});
        }
    }
    // A left click buys nothing; the close button ends the service through the owner.
    pkWin->OnEvent5(ItemShopWin::kSlotClick, 0);
    pkWin->OnEvent5(ItemShopWin::kClose, 0);
    EXPECT_EQ(m_kGame.m_kClosed, std::vector<std::string>{"shop+8/11"});
}

// Tests the calculation alone, without windows or tables. With a money price the count is money
// divided by price, rounded down and held to the stack: 1000 / 300 gives 3, but 2 when the stack
// is 2.
TEST(NpcItemPurchaseTest, CountsFromMoneyPointsAndHonour)
{
    struct Case
    {
        const char* pcName;
        // Wider than 32 bits on purpose: 5,000,000,000 cut to 32 bits is 705,032,704, less than
        // one elixir costs.
        int64_t iMoney;
        // Whether the points are known at all. If they aren't, the full stack is asked for (9 in
        // the table below) and nothing is refused.
        bool bPoints;
        uint32_t uiPoints, uiPrice, uiStack, uiHonour, uiPointPrice;
        uint32_t uiCount;
        // Key of the text that explains a refusal; 0 means nothing to print. An item without any
        // price gives count 0 and still no refusal.
        uint32_t uiRefusal;
        // True when the refusal text is in the second text table, as it is for too few points.
        bool bSecond;
    };
    const Case akCases[] = {
        {"1000 at 300, stack 20", 1000, false, 0, 300, 20, 0, 0, 3, 0, false},
        {"1000 at 300, stack 2", 1000, false, 0, 300, 2, 0, 0, 2, 0, false},
        {"5e9 at 1e9, stack 10", 5000000000, false, 0, 1000000000, 10, 0, 0, 5, 0, false},
        {"5e9 at 1e9, stack 3", 5000000000, false, 0, 1000000000, 3, 0, 0, 3, 0, false},
        {"money below the price", 299, false, 0, 300, 20, 0, 0, 0, 0xc1f9e727, false},
        {"points 50 at 20", 0, true, 50, 0, 9, 0, 20, 2, 0, false},
        {"points 10 at 20", 0, true, 10, 0, 9, 0, 20, 0, 0xe1fc4a4c, true},
        {"points without information", 0, false, 0, 0, 9, 0, 20, 9, 0, false},
        {"points cut to the stack", 0, true, 1000, 0, 4, 0, 20, 4, 0, false},
        {"honour", 0, false, 0, 0, 4, 50, 0, 4, 0, false},
        {"no price at all", 100, false, 0, 0, 4, 0, 0, 0, 0, false},
    };
    for (const Case& k : akCases)
    {
        // For example 50 points at 20 each give 2, and 1000 points give 50, cut to the stack of 4.
        // An honour price doesn't reduce the count here: the full stack of 4 is asked for.
        const NpcItemPurchase kBuy =
            NpcItemPurchase::For(k.iMoney, k.bPoints, k.uiPoints, k.uiPrice, k.uiStack, k.uiHonour, k.uiPointPrice);
        EXPECT_EQ(kBuy.uiCount, k.uiCount) << k.pcName;
        EXPECT_EQ(kBuy.uiRefusalKey, k.uiRefusal) << k.pcName;
        EXPECT_EQ(kBuy.bSecondTable, k.bSecond) << k.pcName;
    }
}

TEST_F(NpcShopWinTest, ItemListBuysTheCountAndAsksForItWithShift)
{
    // One key in each table, so a lookup in the wrong one would not print the expected text.
    Texts({{0xc1f9e727, "TOO POOR"}}, {{0xe1fc4a4c, "NO POINTS"}});
    ReadItemList({{0, kTonic}, {1, kElixir}, {2, kTokenRing}, {4, kHonourCloak}});
    NPCItemWin* pkWin = MakeItemList();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Reset();
    EXPECT_EQ(Shown(*pkWin), 4u) << "position 3 is a gap";
    EXPECT_EQ(pkWin->GetSlot(3)->GetEntry(), nullptr);
    // 1000 money: three tonics at 300 (stack 20).
    PlayerCharData::Get().SetMoney(1000);
    // The 100 money left after three tonics doesn't buy a fourth, and the stack of 20 sets no
    // limit here.
    pkWin->OnEvent5(NPCItemWin::kSlotBuy, 0);
    EXPECT_EQ(m_kGame.m_kRequests, std::vector<WindowRequest>{Buy(kTonic, 3)});
    // Five elixirs at 1,000,000,000 with 5,000,000,000.
    m_kGame.m_kRequests.clear();
    PlayerCharData::Get().SetMoney(5000000000);
    pkWin->OnEvent5(NPCItemWin::kSlotBuy, 1);
    EXPECT_EQ(m_kGame.m_kRequests, std::vector<WindowRequest>{Buy(kElixir, 5)});
    // Too poor for an elixir.
    m_kGame.m_kRequests.clear();
    PlayerCharData::Get().SetMoney(999);
    // The refusal prints its text and sends no request.
    pkWin->OnEvent5(NPCItemWin::kSlotBuy, 1);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    EXPECT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"TOO POOR"});
    // The ring costs 20 points: 10 are too few (second table); 45 buy 2.
    m_kGame.m_kPrinted.clear();
    // Makes the fake owner report points as known; without this the ring would be asked for by the
    // full stack of 3.
    m_kGame.m_bPoints = true;
    m_kGame.m_uiPoints = 10;
    pkWin->OnEvent5(NPCItemWin::kSlotBuy, 2);
    EXPECT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"NO POINTS"});
    m_kGame.m_uiPoints = 45;
    // 45 / 20 gives 2, below the ring's stack of 3.
    pkWin->OnEvent5(NPCItemWin::kSlotBuy, 2);
    EXPECT_EQ(m_kGame.m_kRequests, std::vector<WindowRequest>{Buy(kTokenRing, 2)});
    // With Shift the count is asked for, up to the count; 0 sends nothing, 2 sends 2.
    m_kGame.m_kRequests.clear();
    m_kGame.m_bShift = true;
    PlayerCharData::Get().SetMoney(1000);
    // The same purchase as the first one, but the count of 3 now becomes the maximum of the
    // question and nothing is sent yet.
    pkWin->OnEvent5(NPCItemWin::kSlotBuy, 0);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    EXPECT_EQ(m_kGame.m_pkCountFor, pkWin);
    EXPECT_EQ(m_kGame.m_uiCountCommand, NPCItemWin::kCountAnswer);
    EXPECT_EQ(m_kGame.m_uiCountMaximum, 3u);
    // The fake opens at the maximum, 3, so a value of 1 shows that the window set it after
    // opening.
    EXPECT_EQ(m_kGame.m_uiCountValue, 1u) << "the count offered starts at one";
    EXPECT_EQ(m_kGame.m_uiCountCaption, NPCItemWin::kCountPromptKey);
    // The answer brings only a count, so the window has to remember which item was asked about.
    EXPECT_EQ(pkWin->GetPendingItem(), kTonic);
    pkWin->OnEvent5(NPCItemWin::kCountAnswer, 0);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    // The second argument carries the count the player entered.
    pkWin->OnEvent5(NPCItemWin::kCountAnswer, 2);
    EXPECT_EQ(m_kGame.m_kRequests, std::vector<WindowRequest>{Buy(kTonic, 2)});
    // A right click on the gap does nothing.
    m_kGame.m_kRequests.clear();
    m_kGame.m_bShift = false;
    pkWin->OnEvent5(NPCItemWin::kSlotBuy, 3);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    pkWin->OnEvent5(NPCItemWin::kClose, 0);
    EXPECT_EQ(m_kGame.m_kClosed, std::vector<std::string>{"items"});
}

// The lift puts a pointer to a list entry on the cursor, so the test follows that pointer through
// paging, a new list and the Shift key.
TEST_F(NpcShopWinTest, ItemListLiftsAnEntryOntoTheCursorButNotInTheShiftFrame)
{
    ReadItemList(Goods(kTonic, 50));
    NPCItemWin* pkWin = MakeItemList();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Reset();
    pkWin->OnEvent5(NPCItemWin::kNextPage, 0);
    EXPECT_EQ(pkWin->GetPage(), 1u);
    EXPECT_EQ(Shown(*pkWin), 8u);
    // 50 entries leave 50 - 42 = 8 on page 1, in slots 0 to 7; slot 8 is the first empty one.
    pkWin->OnEvent5(NPCItemWin::kSlotLift, 8);
    EXPECT_EQ(Ui().GetDrag(), nullptr) << "an empty slot lifts nothing";
    pkWin->OnEvent5(NPCItemWin::kSlotLift, 2);
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(Ui().GetDrag());
    // The checks below read through the icon, so a missing one has to end the test here.
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_EQ(pkIcon->m_iKind, kDragFromNpcItemList);
    EXPECT_EQ(pkIcon->m_auiValues[1], kNpcItemDragSource);
    // The third value is the address of the entry itself, which is valid only as long as its list
    // is.
    EXPECT_EQ(pkIcon->m_auiValues[2], reinterpret_cast<uintptr_t>(pkWin->GetSlot(2)->GetEntry()));
    // A new list (the entry on the cursor pointed into the old one) lets the lift go.
    ReadItemList(Goods(kTonic, 3));
    // The reset after reading the new list is the step that must clear the cursor.
    pkWin->Reset();
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    pkWin->OnEvent5(NPCItemWin::kSlotLift, 1);
    ASSERT_NE(Ui().GetDrag(), nullptr);
    Ui().SetDrag(nullptr);
    // In the frame in which Shift went down no item is lifted.
    NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
    // This path asks the window manager's keyboard for Shift, not the owner's IsShiftHeld, so
    // setting m_bShift would have no effect on it.
    Ui().SetKeyboard(spKeyboard.get());
    spKeyboard->KeyDown(42);
    // The key press shows in IsShiftPressed only once the input has been updated.
    Ui().UpdateInput(true);
    // Without this check an empty cursor below might have a cause other than Shift.
    ASSERT_TRUE(Ui().IsShiftPressed());
    pkWin->OnEvent5(NPCItemWin::kSlotLift, 2);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    // The window manager outlives this test, so the local keyboard is taken off it before the test
    // ends.
    Ui().SetKeyboard(nullptr);
}

// One book list is spread over the three kind tabs, and each tab is checked for the look of its
// books.
TEST_F(NpcShopWinTest, TrainerGreysKnownSkillsAndShowsProductionBooksWithoutMaterial)
{
    // Two active books, then one passive and one production book, each of these starting again at
    // position 0.
    ReadSkillBooks({{0, kBashBook}, {1, kGuardBook}, {0, kToughBook}, {0, kHerbBook}});
    LearnedSkillList::Get().Add(kBashSkill, {}, 0);
    NPCSkillWin* pkWin = MakeTrainer();
    ASSERT_NE(pkWin, nullptr);
    pkWin->SelectOwnClassTab(1);
    pkWin->Refresh();
    // Active tab: Bash known (grey, alpha 160), Guard not (its own colour).
    const NPCSkillSlotBut* pkBash = pkWin->GetSlot(0);
    const NPCSkillSlotBut* pkGuard = pkWin->GetSlot(1);
    // Slots are read by number from here on, so the right skill in the slot is checked before its
    // colours.
    ASSERT_EQ(pkBash->GetSkillId(), kBashSkill);
    EXPECT_EQ(pkBash->GetIconColour(), (std::array<float, 4>{175, 175, 175, 160}));
    EXPECT_EQ(pkBash->GetOverlayColour(), (std::array<float, 4>{175, 175, 175, 160}));
    ASSERT_EQ(pkGuard->GetSkillId(), kGuardSkill);
    EXPECT_EQ(pkGuard->GetIconColour(), (std::array<float, 4>{60, 150, 70, 255}));
    // An alpha of 0: the overlay adds nothing to a book that isn't known.
    EXPECT_EQ(pkGuard->GetOverlayColour(), (std::array<float, 4>{255, 0, 0, 0}));
    EXPECT_TRUE(pkGuard->HasMaterial());
    EXPECT_EQ(pkGuard->GetPrice(), 900u);
    // 0xFFFF is the skill id of a slot without a book.
    EXPECT_EQ(pkWin->GetSlot(2)->GetSkillId(), 0xFFFF);
    // Passive tab: Tough, greyed with alpha 155 once known.
    pkWin->OnEvent5(NPCSkillWin::kPassiveTab, 0);
    ASSERT_EQ(pkWin->GetSlot(0)->GetSkillId(), kToughSkill);
    EXPECT_EQ(pkWin->GetSlot(0)->GetIconColour(), (std::array<float, 4>{200, 40, 40, 255}));
    // Passive skills are kept apart from the active ones in the learned list, and the book is
    // expected grey only after the refresh.
    LearnedSkillList::Get().AddPassiveSkill(kToughSkill);
    pkWin->Refresh();
    EXPECT_EQ(pkWin->GetSlot(0)->GetIconColour(), (std::array<float, 4>{175, 175, 175, 155}));
    EXPECT_EQ(pkWin->GetSlot(0)->GetKind(), 1u);
    // Production tab: the herb book, shown as an active book without the icon material.
    pkWin->OnEvent5(NPCSkillWin::kProductionTab, 0);
    ASSERT_EQ(pkWin->GetSlot(0)->GetSkillId(), kHerbSkill);
    EXPECT_FALSE(pkWin->GetSlot(0)->HasMaterial());
    // Kind 0 is active and 1 passive; a production book counts as active, so its tooltip below is
    // asked for with bPassive false.
    EXPECT_EQ(pkWin->GetSlot(0)->GetKind(), 0u);
    // Hovering asks the owner for the skill tooltip with the book's price.
    pkWin->GetSlot(0)->ShowTooltip();
    EXPECT_EQ(m_kGame.m_kTooltips, (std::vector<FakeShopOwner::Tooltip>{{kHerbSkill, 100, false}}));
}

// The tab is pressed twice, before and after a production skill is learned; only the first press
// may reach the owner.
TEST_F(NpcShopWinTest, ProductionTabRaisesEvent53OnlyWithoutAProductionSkill)
{
    ReadSkillBooks({{0, kHerbBook}});
    ShopEventSink kOwner;
    NPCSkillWin* pkWin = MakeTrainer(&kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(NPCSkillWin::kProductionTab, 0);
    // Only this kind is counted, so other events the window may raise don't disturb the test.
    EXPECT_EQ(std::count(kOwner.m_kEvents.begin(), kOwner.m_kEvents.end(), NPCSkillWin::kProductionTabEvent), 1);
    EXPECT_EQ(pkWin->GetKindTab(), 2u);
    EXPECT_EQ(Shown(*pkWin), 1u) << "the production list is shown all the same";
    // Knowing production skill 29100 the tab raises nothing.
    kOwner.m_kEvents.clear();
    LearnedSkillList::Get().Add(29100, {}, 0);
    // Leaves the production tab first, so that the next press is a real change of tab again.
    pkWin->OnEvent5(NPCSkillWin::kActiveTab, 0);
    pkWin->OnEvent5(NPCSkillWin::kProductionTab, 0);
    EXPECT_EQ(std::count(kOwner.m_kEvents.begin(), kOwner.m_kEvents.end(), NPCSkillWin::kProductionTabEvent), 0);
}

// Follows the trainer through its limits: a page exactly full, a class tab without books, and
// money one short of the price.
TEST_F(NpcShopWinTest, TrainerPagesClassTabsAndBuys)
{
    Texts({{NPCSkillWin::kNoMoneyKey, "NO MONEY"}});
    // 36 books of class line 1: one page.
    ReadSkillBooks(Goods(kGuardBook, 36));
    NPCSkillWin* pkWin = MakeTrainer();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    EXPECT_EQ(Shown(*pkWin), 36u);
    // 36 books fill the 36 slots of the page, so there is no page to turn to.
    pkWin->OnEvent5(NPCSkillWin::kNextPage, 0);
    EXPECT_EQ(pkWin->GetPage(), 0u);
    // Tab 2 (line 15) has no books; its marker alone shows; the kind tab is kept.
    pkWin->OnEvent5(NPCSkillWin::kFirstClassTab + 2, 0);
    EXPECT_EQ(pkWin->GetClassTab(), 2u);
    EXPECT_EQ(Shown(*pkWin), 0u);
    for (uint32_t t = 0; t < 4; ++t)
        EXPECT_EQ(pkWin->GetClassMarker(t)->IsVisible(), t == 2) << t;
    // A class outside the four lines keeps the tab; class 1 goes back to tab 0.
    pkWin->SelectOwnClassTab(0);
    EXPECT_EQ(pkWin->GetClassTab(), 2u);
    pkWin->SelectOwnClassTab(1);
    EXPECT_EQ(pkWin->GetClassTab(), 0u);
    // A book costs 900: 899 is refused with the text, 900 buys one.
    PlayerCharData::Get().SetMoney(899);
    // 899 is one below the price of 900, so the refusal is tested right at its edge.
    pkWin->OnEvent5(NPCSkillWin::kSlotBuy, 0);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    EXPECT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"NO MONEY"});
    PlayerCharData::Get().SetMoney(900);
    pkWin->OnEvent5(NPCSkillWin::kSlotBuy, 0);
    // A plain click on a filled slot; the single request expected below shows that it bought
    // nothing.
    pkWin->OnEvent5(NPCSkillWin::kSlotClick, 1);
    EXPECT_EQ(m_kGame.m_kRequests, std::vector<WindowRequest>{Buy(kGuardBook, 1)});
    pkWin->OnEvent5(NPCSkillWin::kClose, 0);
    // The window has two close commands, and both must end in the same call to the owner.
    pkWin->OnEvent5(NPCSkillWin::kCloseOther, 0);
    EXPECT_EQ(m_kGame.m_kClosed, (std::vector<std::string>{"trainer", "trainer"}));
}
}  // namespace npcshoptest
