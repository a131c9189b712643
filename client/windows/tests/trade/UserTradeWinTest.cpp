// The player trade window: its build from the sample scene, the own money read from the boxes with
// the purse correction and its one 19/21 0.7 s after the last change (driven by the frame time),
// Lock sending a pending amount first, the OK button armed once per lock cycle, offered items
// refused or sent as 19/13, own offers lifted only while unlocked, and the close reset.
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/trade/UserTradeWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/items/SampleTradeScenes.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace usertradetest
{
// Keeps requests and messages in the order they arrive, so a test can check what was sent first as
// well as what was sent.
class RecordingTradeOwner : public MoneyWinOwner
{
public:
    void ClearEscapeUnhandled() override {}
    // A null text is stored as an empty string, because a std::string must not be built from a
    // null pointer.
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.emplace_back(pcText != nullptr ? pcText : ""); }
    void SendRequest(const WindowRequest& kRequest) override { m_kRequests.push_back(kRequest); }

    std::vector<WindowRequest> m_kRequests;
    std::vector<std::string> m_kPrinted;
};

constexpr uint16_t kTradeStack = 1000;     // class 0, stacks of 50
constexpr uint16_t kTradeSword = 1005;     // class 5, expiry byte at record offset 42
constexpr uint16_t kTradeNoTrade = 1200;   // row byte 269 set
constexpr uint16_t kTradeBarred = 1201;    // row byte 273 set

// Adds two rows to the default ones, each with a single barring flag set, so that a refusal can be
// traced to that flag. The stack and sword ids are not added here and have to come from the
// default rows.
std::vector<TestItemRow> TradeItemRows()
{
    std::vector<TestItemRow> kRows = DefaultTestItemRows();
    TestItemRow kNoTrade{kTradeNoTrade, 0, 50, "bound"};
    kNoTrade.ucNoTrade = 1;
    TestItemRow kBarred{kTradeBarred, 0, 50, "barred"};
    kBarred.ucBarred = 1;
    kRows.push_back(kNoTrade);
    kRows.push_back(kBarred);
    return kRows;
}

// Builds the expected 19/21 request: the 64-bit amount goes into the body as two 32-bit halves,
// low half first. For 120000 the low half is 120000 and the high half 0; the high half is first
// needed at 4,294,967,296, which is just under 43 gems.
WindowRequest MoneyRequest(uint64_t ullAmount)
{
    WindowRequest kRequest{19, 21, {}};
    PutU32(kRequest.kBody, static_cast<uint32_t>(ullAmount));
    PutU32(kRequest.kBody, static_cast<uint32_t>(ullAmount >> 32));
    return kRequest;
}

// Imitates a drag out of the bag: kind 0, the bag cell in value 0 and the item's address in value
// 2. The icon does not own the item, so the caller must keep it alive.
DragSlotIcon BagIcon(uint32_t uiCell, const ItemObject* pkItem)
{
    DragSlotIcon kIcon;
    kIcon.m_iKind = 0;
    kIcon.m_auiValues[0] = uiCell;
    kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    return kIcon;
}

// Every test starts with an open window, an empty purse and no trade state. The item tables are a
// member, so they are built before SetUp runs and outlast TearDown.
class UserTradeWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kTables.Ready());
        TradeState::Reset();
        // With an empty purse any typed amount would be cut back, so the money tests set a purse
        // before they type.
        PlayerCharData::Get().SetMoney(0);
        m_pkWin = CreateUserTradeWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        Ui().OpenWindow(m_pkWin);
    }
    void TearDown() override
    {
        // TradeState and the purse are shared by all tests in the process; an offer, a lock flag
        // or money left here would change the next test.
        TradeState::Reset();
        PlayerCharData::Get().SetMoney(0);
        WindowTest::TearDown();
    }
    // Replaces the text of all four boxes, lowest coin first, which matches the coin index. An
    // empty string clears a box, so each call describes the whole amount. The texts are set
    // directly and need no focus.
    void Type(const char* pcCopper, const char* pcSilver, const char* pcGold, const char* pcGem)
    {
        const char* apcTexts[4] = {pcCopper, pcSilver, pcGold, pcGem};
        for (uint32_t i = 0; i < 4; ++i)
        {
            ASSERT_NE(m_pkWin->GetMoneyBox(i), nullptr);
            m_pkWin->GetMoneyBox(i)->SetText(apcTexts[i]);
        }
    }
    // A null text reads as empty, so a comparison with "" holds either way.
    std::string Box(uint32_t uiCoin) const
    {
        const char* pcText = m_pkWin->GetMoneyBox(uiCoin)->GetText();
        return pcText != nullptr ? pcText : "";
    }
    // Counts one command of department 19 over everything recorded so far, whatever its position.
    size_t CountRequests(uint8_t ucCommand) const
    {
        size_t n = 0;
        for (const WindowRequest& kRequest : m_kGame.m_kRequests)
            n += kRequest.ucDepartment == 19 && kRequest.ucCommand == ucCommand ? 1 : 0;
        return n;
    }

    ItemTableScope m_kTables{TradeItemRows()};
    RecordingTradeOwner m_kGame;
    UserTradeWin* m_pkWin = nullptr;
};

TEST_F(UserTradeWinTest, BuildsTwelveSlotsPerSideWithOkDisabled)
{
    // Side 0 is the partner's and side 1 the player's own. Only the own side may take drops, since
    // the partner's offers are not the player's to change.
    for (uint32_t i = 0; i < UserTradeWin::kSlots; ++i)
    {
        UserTradeSlotBut* pkOther = m_pkWin->GetSlot(0, i);
        UserTradeSlotBut* pkMine = m_pkWin->GetSlot(1, i);
        ASSERT_NE(pkOther, nullptr);
        ASSERT_NE(pkMine, nullptr);
        EXPECT_EQ(pkOther->m_iIndex, static_cast<int32_t>(i));
        EXPECT_EQ(pkMine->m_uiSide, 1u);
        EXPECT_FALSE(pkOther->AcceptsDrops());
        EXPECT_TRUE(pkMine->AcceptsDrops());
    }
    // Index 12 is one past the last slot and must give null instead of a neighbouring control.
    EXPECT_EQ(m_pkWin->GetSlot(1, 12), nullptr);
    ASSERT_NE(m_pkWin->GetOkButton(), nullptr);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    EXPECT_TRUE(m_pkWin->GetLockButton()->IsEnabled());
    m_pkWin->SetMyName("Aren");
    m_pkWin->SetOtherName("Corwin");
    EXPECT_STREQ(m_pkWin->GetMyNameText()->GetText(), "Aren");
    EXPECT_STREQ(m_pkWin->GetOtherNameText()->GetText(), "Corwin");
    // The amount splits as 5120 gems of 100,000,000, 34 gold of 1,000,000, 5 silver of 1,000 and 6
    // copper. The gem has no coin above it, so its number may grow past 999.
    m_pkWin->SetOtherMoney(512034005006ull);
    EXPECT_STREQ(m_pkWin->GetOtherMoneyText(UserTradeWin::kCopper)->GetText(), "6");
    EXPECT_STREQ(m_pkWin->GetOtherMoneyText(UserTradeWin::kSilver)->GetText(), "5");
    EXPECT_STREQ(m_pkWin->GetOtherMoneyText(UserTradeWin::kGold)->GetText(), "34");
    EXPECT_STREQ(m_pkWin->GetOtherMoneyText(UserTradeWin::kGem)->GetText(), "5120");
}

TEST_F(UserTradeWinTest, BuildFailsWithoutARequiredNode)
{
    // Each pass begins with the complete scene and removes one node, so a failure points to that
    // node alone. A missing node must yield null and not a half-built window.
    for (const char* pcNode : {"Frame", "WinTitle", "OtherName", "MyName"})
    {
        UiSceneWriter kCut;
        AddUserTradeSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcNode)) << pcNode;
        // Overwrites the scene file the next build reads. The fixture's own window was built in
        // SetUp and is not affected.
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/UserTrade.nif"));
        EXPECT_EQ(CreateUserTradeWin(nullptr, &m_kGame), nullptr) << pcNode;
    }
}

TEST_F(UserTradeWinTest, MoneyCorrectionWalksDownFromTheHighestCoin)
{
    // iTotal is what ReadMyMoney returns; apcShown is what the boxes hold afterwards, because a
    // correction also rewrites the boxes.
    struct Case
    {
        const char* apcBoxes[4];  // copper, silver, gold, gem
        int64_t iPurse;
        int64_t iTotal;
        bool bCorrected;
        const char* apcShown[4];
    };
    // This purse is 5 x 100,000,000 + 20 x 1,000,000 = 520,000,000.
    const int64_t iFiveGemTwentyGold = JoinMoney(0, 0, 20, 5);
    const Case akCases[] = {
        // 7 gem 50 gold with 5 gem 20 gold: gem and gold held at the purse.
        {{"", "", "50", "7"}, iFiveGemTwentyGold, iFiveGemTwentyGold, true, {"", "", "20", "5"}},
        // Fewer gems than the purse: nothing corrected, not even 150 gold.
        {{"", "", "150", "4"}, iFiveGemTwentyGold, JoinMoney(0, 0, 150, 4), false, {"", "", "150", "4"}},
        // Equal gem and gold, more silver and copper than the purse: both held.
        {{"999", "900", "20", "5"}, JoinMoney(7, 300, 20, 5), JoinMoney(7, 300, 20, 5), true, {"7", "300", "20", "5"}},
        // Silver below the purse's stops before the copper.
        {{"999", "100", "20", "5"}, JoinMoney(7, 300, 20, 5), JoinMoney(999, 100, 20, 5), false, {"999", "100", "20", "5"}},
        // Empty and non-numeric boxes read 0.
        {{"", "x", "", ""}, 1000, 0, false, {"", "x", "", ""}},
    };
    for (const Case& kCase : akCases)
    {
        // The check compares coin by coin from the gem down. A coin above the purse's is held at
        // the purse's number, an equal one passes on to the next coin, and a lower one ends the
        // walk. With 5 gem 20 gold 300 silver 7 copper in the purse, 900 silver becomes 300 and
        // 999 copper then becomes 7, whereas 100 silver ends the walk and leaves the 999.
        PlayerCharData::Get().SetMoney(kCase.iPurse);
        Type(kCase.apcBoxes[0], kCase.apcBoxes[1], kCase.apcBoxes[2], kCase.apcBoxes[3]);
        bool bCorrected = false;
        EXPECT_EQ(m_pkWin->ReadMyMoney(bCorrected), kCase.iTotal) << kCase.apcBoxes[3];
        EXPECT_EQ(bCorrected, kCase.bCorrected) << kCase.apcBoxes[3];
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Box(i), kCase.apcShown[i]) << kCase.apcBoxes[3] << " coin " << i;
    }
}

// The times passed to Update are running clock values in seconds, not frame lengths, so the test
// moves the wait forward without sleeping.
TEST_F(UserTradeWinTest, TypedMoneyGoesOutOnce07SecondsAfterTheLastChange)
{
    // One gem is 100,000,000, far above the 120 silver typed below, so no correction interferes.
    PlayerCharData::Get().SetMoney(JoinMoney(0, 0, 0, 1));
    m_pkWin->Update(10.0f);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    Type("", "12", "", "");
    // This frame notices 12 silver and starts the wait. The frame at 10.5 finds 120 silver and
    // starts it again, so the 12,000 in between is never sent.
    m_pkWin->Update(10.1f);
    Type("", "120", "", "");
    m_pkWin->Update(10.5f);
    m_pkWin->Update(11.1f);
    EXPECT_TRUE(m_kGame.m_kRequests.empty()) << "0.6 s after the second change";
    // 11.2 is 0.7 s after the change seen at 10.5, and 120 silver makes 120,000.
    m_pkWin->Update(11.2f);
    ASSERT_EQ(m_kGame.m_kRequests.size(), 1u);
    EXPECT_EQ(m_kGame.m_kRequests[0], MoneyRequest(120000));
    m_pkWin->Update(12.5f);
    EXPECT_EQ(m_kGame.m_kRequests.size(), 1u) << "an unchanged total is not sent again";
}

TEST_F(UserTradeWinTest, AnAmountAboveThePurseIsCorrectedWithOneMessage)
{
    PlayerCharData::Get().SetMoney(JoinMoney(0, 0, 20, 5));
    Type("", "", "50", "7");
    // The correction happens in the first frame, without waiting, and rewrites the boxes to 20
    // gold and 5 gem.
    m_pkWin->Update(1.0f);
    ASSERT_EQ(m_kGame.m_kPrinted.size(), 1u);
    // The boxes now agree with the purse, so this frame finds nothing to correct and the message
    // is not repeated on every frame.
    m_pkWin->Update(1.1f);
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 1u);
    // One second after the change the wait is over, and what goes out is the corrected 520,000,000
    // and not the 750,000,000 that was typed.
    m_pkWin->Update(2.0f);
    ASSERT_EQ(m_kGame.m_kRequests.size(), 1u);
    EXPECT_EQ(m_kGame.m_kRequests[0], MoneyRequest(JoinMoney(0, 0, 20, 5)));
}

TEST_F(UserTradeWinTest, LockSendsThePendingMoneyFirstAndLocksTheBoxes)
{
    PlayerCharData::Get().SetMoney(100000);
    Type("7", "", "", "");
    // This frame notices the 7 copper and starts the wait; Lock follows before the 0.7 s have
    // passed, so the amount is still unsent.
    m_pkWin->Update(3.0f);
    m_pkWin->OnEvent5(UserTradeWin::kLock, 0);
    // The order is the point: the amount has to go out before the lock, or the side would be
    // locked without the money the player typed.
    ASSERT_EQ(m_kGame.m_kRequests.size(), 2u);
    EXPECT_EQ(m_kGame.m_kRequests[0], MoneyRequest(7));
    EXPECT_EQ(m_kGame.m_kRequests[1], (WindowRequest{19, 25, {}}));
    EXPECT_FALSE(m_pkWin->GetLockButton()->IsEnabled());
    EXPECT_FALSE(m_pkWin->IsMoneyPending());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(m_pkWin->GetMoneyBox(i)->IsFocusable());
    // Nothing pending: Lock sends only 19/25; the later frame sends no money.
    m_pkWin->OnEvent5(UserTradeWin::kLock, 0);
    // Two seconds on, the wait would be long over. The count of 19/21 staying at 1 shows that Lock
    // cleared the pending amount and did not merely send it early.
    m_pkWin->Update(5.0f);
    EXPECT_EQ(CountRequests(21), 1u);
    EXPECT_EQ(CountRequests(25), 2u);
}

// Flag A is the own lock and flag B the partner's. The window learns of both in Update, so every
// change of a flag is followed by a frame before the button is checked.
TEST_F(UserTradeWinTest, OkIsArmedOncePerLockCycle)
{
    TradeState& rkTrade = TradeState::Get();
    m_pkWin->Update(1.0f);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    rkTrade.SetFlagA(1);
    m_pkWin->Update(1.1f);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled()) << "the partner is not locked yet";
    rkTrade.SetFlagB(1);
    m_pkWin->Update(1.2f);
    EXPECT_TRUE(m_pkWin->GetOkButton()->IsEnabled());
    EXPECT_EQ(m_pkWin->GetOtherLockImage()->GetState(), 1);
    EXPECT_EQ(m_pkWin->GetOtherOkImage()->GetState(), 1);
    // Pressing OK sends 19/31 and disables the button at once, without waiting for a frame.
    m_pkWin->OnEvent5(UserTradeWin::kOk, 0);
    EXPECT_EQ(m_kGame.m_kRequests.back(), (WindowRequest{19, 31, {}}));
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    // Both flags are still set here. Without the memory that OK was already armed, this frame
    // would enable the button again and allow a second 19/31.
    m_pkWin->Update(1.3f);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled()) << "armed once per cycle";
    rkTrade.SetFlagC(1);
    m_pkWin->Update(1.4f);
    EXPECT_EQ(m_pkWin->GetOtherOkImage()->GetState(), 0);
    // 19/29: the own side unlocked; OK keeps its state and is armed again on the next double lock.
    rkTrade.SetFlagA(0);
    // Clearing the flag is not enough; UnlockMySide is what ends the cycle, by clearing the armed
    // mark and giving the lock button and the money boxes back.
    m_pkWin->UnlockMySide();
    EXPECT_FALSE(m_pkWin->IsOkArmed());
    EXPECT_TRUE(m_pkWin->GetLockButton()->IsEnabled());
    EXPECT_TRUE(m_pkWin->GetMoneyBox(0)->IsFocusable());
    m_pkWin->Update(1.5f);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    rkTrade.SetFlagA(1);
    // Both sides are locked again and the armed mark was cleared, so a new cycle enables OK once
    // more.
    m_pkWin->Update(1.6f);
    EXPECT_TRUE(m_pkWin->GetOkButton()->IsEnabled());
}

TEST_F(UserTradeWinTest, OfferedItemsAreRefusedOrSentWithTheirBagCell)
{
    ItemRecord kDated{};
    // Writes the item id into the first two bytes of the record. The two records then differ in
    // the expiry byte alone: 26 counts as dated and is refused, 255 as undated and is sent.
    SetRecordU16(kDated, 0, kTradeSword);
    kDated[42] = 26;
    ItemRecord kUndated = kDated;
    kUndated[42] = 255;
    // The cases own their items, so the bare addresses placed in the drag icons stay valid through
    // the loop.
    struct Case
    {
        ItemObjectPtr spItem;
        uint32_t uiRefusalKey;  // 0: sent
    };
    const Case akCases[] = {
        {CreateItemById(kTradeNoTrade), UserTradeWin::kNoTradeKey},
        {CreateItemById(kTradeBarred), UserTradeWin::kNotOfferedKey},
        {CreateItemFromRecord(kDated), UserTradeWin::kDatedKey},
        {CreateItemFromRecord(kUndated), 0},
        {CreateItemById(kTradeStack), 0},
    };
    for (const Case& kCase : akCases)
    {
        ASSERT_NE(kCase.spItem, nullptr);
        m_kGame.m_kRequests.clear();
        m_kGame.m_kPrinted.clear();
        // The bag cell 37 becomes the one byte of the request's body. The trade slot, 4, does not
        // appear in it.
        const bool bTaken = m_pkWin->OfferInventoryItem(BagIcon(37, kCase.spItem.get()), 4);
        EXPECT_EQ(bTaken, kCase.uiRefusalKey == 0) << kCase.spItem->GetItemId();
        if (kCase.uiRefusalKey == 0)
        {
            ASSERT_EQ(m_kGame.m_kRequests.size(), 1u);
            EXPECT_EQ(m_kGame.m_kRequests[0], (WindowRequest{19, 13, {37}}));
            EXPECT_TRUE(m_kGame.m_kPrinted.empty());
        }
        else
        {
            // A refusal prints one message and sends nothing, so the player learns the reason.
            EXPECT_TRUE(m_kGame.m_kRequests.empty());
            ASSERT_EQ(m_kGame.m_kPrinted.size(), 1u);
            EXPECT_EQ(m_kGame.m_kPrinted[0], GetTextByHash(kCase.uiRefusalKey));
        }
    }
    // A drag without an item object still offers its cell.
    m_kGame.m_kRequests.clear();
    // With no item object there is nothing to check for a bar or an expiry, so the cell is sent as
    // it is.
    EXPECT_TRUE(m_pkWin->OfferInventoryItem(BagIcon(2, nullptr), 0));
    EXPECT_EQ(m_kGame.m_kRequests.back(), (WindowRequest{19, 13, {2}}));
    // Locked: refused silently.
    TradeState::Get().SetFlagA(1);
    m_kGame.m_kRequests.clear();
    EXPECT_FALSE(m_pkWin->OfferInventoryItem(BagIcon(2, nullptr), 0));
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
}

TEST_F(UserTradeWinTest, SlotDropsTakeOnlyBagItemsOnFreeOwnSlots)
{
    ItemObjectPtr spItem = CreateItemById(kTradeStack);
    ItemObjectPtr spOffered = CreateItemById(kTradeStack);
    TradeState::Get().SetOwnItem(spOffered.get(), 1, 9);
    DragSlotIcon kIcon = BagIcon(5, spItem.get());
    DragSlotRecord kDrag;
    // The drag is started on kIcon by address, and the checks below rely on later changes to kIcon
    // showing through it. kIcon must therefore live as long as the drag is used.
    kDrag.Start(&kIcon, m_pkWin);
    Ui().SetDrag(nullptr);
    EXPECT_FALSE(m_pkWin->GetSlot(0, 0)->CanDrop(&kDrag, 0, 0)) << "partner slot";
    EXPECT_FALSE(m_pkWin->GetSlot(1, 1)->CanDrop(&kDrag, 0, 0)) << "taken slot";
    kIcon.m_iKind = 1;
    EXPECT_FALSE(m_pkWin->GetSlot(1, 0)->CanDrop(&kDrag, 0, 0)) << "equipment drag";
    kIcon.m_iKind = 0;
    kIcon.m_auiValues[1] = 1;
    EXPECT_FALSE(m_pkWin->GetSlot(1, 0)->CanDrop(&kDrag, 0, 0)) << "not an item";
    // None of the four refused drops may have sent a request.
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    kIcon.m_auiValues[1] = 0;
    // CanDrop does more than answer: when the drop is allowed it has already sent 19/13 with bag
    // cell 5. Calling it as a mere test would offer the item.
    EXPECT_TRUE(m_pkWin->GetSlot(1, 0)->CanDrop(&kDrag, 0, 0));
    EXPECT_EQ(m_kGame.m_kRequests.back(), (WindowRequest{19, 13, {5}}));
}

TEST_F(UserTradeWinTest, OwnOffersLiftOnlyWhileUnlockedAndSlotsFollowTheRecord)
{
    ItemObjectPtr spOwn = CreateItemById(kTradeStack);
    spOwn->SetCount(7);
    ItemObjectPtr spPartner = CreateItemById(kTradeSword);
    TradeState::Get().SetOwnItem(spOwn.get(), 3, 20);
    TradeState::Get().SetPartnerItem(spPartner.get(), 11);
    // The window manager updates every control; the slots follow the record.
    m_pkWin->GetSlot(1, 3)->Update(1.0f);
    m_pkWin->GetSlot(0, 11)->Update(1.0f);
    EXPECT_EQ(m_pkWin->GetSlot(1, 3)->GetShown(), spOwn.get());
    EXPECT_EQ(m_pkWin->GetSlot(0, 11)->GetShown(), spPartner.get());
    // The second argument of the event is the slot's index. Slot 2 holds nothing, so no drag may
    // begin.
    m_pkWin->OnEvent5(UserTradeWin::kOwnSlotClick, 2);
    EXPECT_EQ(Ui().GetDrag(), nullptr) << "an empty slot lifts nothing";
    TradeState::Get().SetFlagA(1);
    m_pkWin->OnEvent5(UserTradeWin::kOwnSlotClick, 3);
    EXPECT_EQ(Ui().GetDrag(), nullptr) << "locked";
    TradeState::Get().SetFlagA(0);
    m_pkWin->OnEvent5(UserTradeWin::kOwnSlotClick, 3);
    ASSERT_NE(Ui().GetDrag(), nullptr);
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(Ui().GetDrag());
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_EQ(pkIcon->m_iKind, kDragFromTradeSlot);
    // Value 0 carries the trade slot here, where a drag out of the bag carries the bag cell. The
    // kind tells a receiver which of the two it has.
    EXPECT_EQ(pkIcon->m_auiValues[0], 3u);
    EXPECT_EQ(pkIcon->m_auiValues[2], reinterpret_cast<uintptr_t>(spOwn.get()));
    EXPECT_EQ(pkIcon->m_auiValues[3], 7u);
    // The drag is dropped before the offer is removed, since its icon still carries the item's
    // address.
    Ui().SetDrag(nullptr);
    TradeState::Get().RemoveOwnItem(3);
    // The slot keeps its old picture until its next Update, which finds the record empty.
    m_pkWin->GetSlot(1, 3)->Update(1.1f);
    EXPECT_EQ(m_pkWin->GetSlot(1, 3)->GetShown(), nullptr);
}

TEST_F(UserTradeWinTest, CancelAndCloseSendCancelAndCloseTheWindowWhichResetsTheMoney)
{
    PlayerCharData::Get().SetMoney(1000000);
    Type("5", "", "", "");
    m_pkWin->SetOtherMoney(42);
    // Locks the boxes first, so that the checks below can show the close making them usable again.
    m_pkWin->Lock();
    // The first pass leaves the window closed, so each pass opens it again and clears the
    // requests. The 19/10 is then the one request expected from the command.
    for (uintptr_t uiCommand : {UserTradeWin::kCancel, UserTradeWin::kClose})
    {
        Ui().OpenWindow(m_pkWin);
        m_kGame.m_kRequests.clear();
        m_pkWin->OnEvent5(uiCommand, 0);
        ASSERT_EQ(m_kGame.m_kRequests.size(), 1u);
        EXPECT_EQ(m_kGame.m_kRequests[0], (WindowRequest{19, 10, {}}));
        // The window is checked after the waiting events have run, because the close may not be
        // complete when OnEvent5 returns.
        Ui().ProcessEvents();
        EXPECT_FALSE(Ui().IsOpen(m_pkWin));
        for (uint32_t i = 0; i < 4; ++i)
        {
            // The own boxes are emptied, while the partner's texts return to "0".
            EXPECT_EQ(Box(i), "");
            EXPECT_TRUE(m_pkWin->GetMoneyBox(i)->IsFocusable());
            EXPECT_STREQ(m_pkWin->GetOtherMoneyText(i)->GetText(), "0");
        }
        EXPECT_TRUE(m_pkWin->GetLockButton()->IsEnabled());
    }
}

TEST_F(UserTradeWinTest, TheLastTotalSurvivesACloseSoTheNextTradeSendsZero)
{
    PlayerCharData::Get().SetMoney(1000000);
    Type("5", "", "", "");
    m_pkWin->Update(1.0f);
    m_pkWin->Update(2.0f);
    ASSERT_EQ(m_kGame.m_kRequests.back(), MoneyRequest(5));
    // Closing empties the boxes but leaves 5 as the last known total. The first frame after
    // opening reads 0, sees a change from 5 and starts the wait.
    Ui().CloseWindow(m_pkWin);
    Ui().OpenWindow(m_pkWin);
    m_pkWin->Update(3.0f);
    // 0.8 s after that frame the wait is over and the 0 goes out, though nothing was typed in the
    // new trade.
    m_pkWin->Update(3.8f);
    EXPECT_EQ(m_kGame.m_kRequests.back(), MoneyRequest(0));
}

TEST_F(UserTradeWinTest, AClickOnAnOwnMoneyBoxFocusesItUntilTheSideIsLocked)
{
    // The player types an amount only into a box the click has focused.
    EditBoxWin* pkSilver = m_pkWin->GetMoneyBox(UserTradeWin::kSilver);
    ASSERT_NE(pkSilver, nullptr);
    int32_t iX = 0, iY = 0;
    // The click point is taken from the box's place on the screen, moved 4 pixels inwards so that
    // it does not fall on the edge.
    pkSilver->GetScreenPosition(iX, iY);
    auto ClickSilver = [&] {
        Click(iX + 4, iY + 4);
        // Several rounds are run because handling the click can queue further events before the
        // focus has settled.
        for (int i = 0; i < 4; ++i)
            Ui().ProcessEvents();
    };
    ClickSilver();
    EXPECT_TRUE(pkSilver->IsFocused());
    // The focus is taken away first; otherwise the last check could see the focus left over from
    // the first click.
    pkSilver->KillFocus(true);
    // Locked boxes refuse the focus.
    m_pkWin->Lock();
    ClickSilver();
    EXPECT_FALSE(pkSilver->IsFocused());
}
}  // namespace usertradetest
