// The money dialogs and the storage windows: coins split and joined, the dialog's OK, Cancel and
// Escape, the reward claim's bytes, storage moves and splits with their 12/11 and 12/13
// locations, money requests, page locks, the academy storage's table and guild rules.
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/GuildAcademyStorageWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace moneystoragetest
{
// The in-game state as the storage windows see it: requests and texts recorded, the count
// dialog's opening recorded and its value set by the test.
class FakeStorageOwner : public StorageWinOwner
{
public:
    // Counts each call, so the Escape test can tell how often the dialog took the key, even when
    // it stayed open.
    void ClearEscapeUnhandled() override { ++m_iEscapes; }
    // A null text is kept as an empty string, because building a std::string from a null pointer
    // is undefined. The number of entries therefore still equals the number of prints.
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.emplace_back(pcText != nullptr ? pcText : ""); }
    void SendRequest(const WindowRequest& kRequest) override { m_kRequests.push_back(kRequest); }
    // Opens nothing and keeps the five arguments. The split tests check them and then play the
    // dialog's answer themselves by sending the window its split command with a count.
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t uiFlag) override
    {
        m_pkCountFor = pkAnswerTo;
        m_uiCountCommand = uiCommand;
        m_uiCountMaximum = uiMaximum;
        m_uiCountCaption = uiCaptionKey;
        m_uiCountFlag = uiFlag;
    }
    // Returns whatever the test set last and does not reset itself after being read. The splits
    // test relies on this to show that a leftover value of 3 affects a drop from the bag but not a
    // whole stack lifted out of the storage.
    uint32_t GetCalculatorValue() const override { return m_uiCalculatorValue; }
    bool IsShiftHeld() const override { return m_bShift; }
    void PlayItemSound(uint16_t usItemId) override { m_kSounds.push_back(usItemId); }
    void CloseStorageWin() override { ++m_iStorageClosed; }
    void CloseAcademyStorageWin() override { ++m_iAcademyClosed; }
    bool IsInventoryWinShown() const override { return m_bInventoryShown; }
    // Flips the state like a real toggle, so a window that called it without first asking
    // IsInventoryWinShown would close an inventory that is already open.
    void ToggleInventoryWin() override { m_bInventoryShown = !m_bInventoryShown; }
    void SetInventoryMode(int32_t iMode) override { m_iMode = iMode; }
    bool IsGuildMaster() const override { return m_bMaster; }
    bool IsOwnAcademyMaster() const override { return m_bAcademyMaster; }
    bool IsGuildTournamentRunning() const override { return m_bRunning; }

    std::vector<WindowRequest> m_kRequests;
    std::vector<std::string> m_kPrinted;
    std::vector<uint16_t> m_kSounds;
    // Held for comparison with the window under test; the fake does not call through it.
    PgWin* m_pkCountFor = nullptr;
    uintptr_t m_uiCountCommand = 0;
    uint32_t m_uiCountMaximum = 0;
    uint32_t m_uiCountCaption = 0;
    uint32_t m_uiCountFlag = 0;
    uint32_t m_uiCalculatorValue = 0;
    bool m_bShift = false;
    bool m_bInventoryShown = false;
    bool m_bMaster = false;
    bool m_bAcademyMaster = false;
    bool m_bRunning = false;
    int m_iEscapes = 0;
    int m_iStorageClosed = 0;
    int m_iAcademyClosed = 0;
    // Starts at -1 so that a mode of 0 in the academy test proves SetInventoryMode was really
    // called.
    int32_t m_iMode = -1;
};

// A window that keeps the amounts its money dialog answers with.
class AmountTarget : public PgWin
{
public:
    // Takes the dialog's answer: the first argument is the command given to Open, the second the
    // address of a 64-bit amount, or 0 when there is none.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override
    {
        m_kCommands.push_back(uiA);
        // The amount is read out during the event, so nothing here depends on the pointer
        // afterwards. A missing amount is stored as -1, which keeps it apart from a real amount of
        // 0 and keeps both lists the same length.
        m_kAmounts.push_back(uiB != 0 ? *reinterpret_cast<const int64_t*>(uiB) : -1);
    }
    std::vector<uintptr_t> m_kCommands;
    std::vector<int64_t> m_kAmounts;
};

constexpr uint16_t kStackItem = 1000;   // class 0, stacks of up to 50
constexpr uint16_t kSingleItem = 1005;  // class 5, one per slot
constexpr uint16_t kNoTradeItem = 1108;  // class 5 with the no-trade byte
constexpr uint16_t kNoStorageItem = 1109;  // class 5 with the no-storage byte

// The default item rows and one item each with the no-trade and the no-storage byte.
std::vector<TestItemRow> StorageTestItemRows()
{
    // The two added rows share class 5 with kSingleItem, so a refusal of either item comes from
    // its one extra byte and not from its class.
    std::vector<TestItemRow> kRows = DefaultTestItemRows();
    TestItemRow kNoTrade{kNoTradeItem, 5};
    kNoTrade.ucNoTrade = 1;
    kRows.push_back(kNoTrade);
    TestItemRow kNoStorage{kNoStorageItem, 5};
    kNoStorage.ucNoStorage = 1;
    kRows.push_back(kNoStorage);
    return kRows;
}

ItemObjectPtr MakeItem(uint16_t usId, uint8_t ucCount)
{
    // A failed creation comes back as a null pointer instead of being dereferenced. Many callers
    // write MakeItem(...).get() inside a call, where the returned smart pointer lives only to the
    // end of that statement, so those tests rely on the slot keeping the item alive.
    ItemObjectPtr spItem = CreateItemById(usId);
    if (spItem)
        spItem->SetCount(ucCount);
    return spItem;
}

// Builds the expected whole-stack move: source location, then target, each as two bytes with the
// low byte first. Pair(0x2403, 0x1826) gives the bytes 03 24 26 18. In the locations used here the
// upper byte is 0x24 for the bag, 0x18 for the storage and 0x00 for the academy storage, and the
// lower byte is the slot.
WindowRequest Pair(uint16_t usFrom, uint16_t usTo)
{
    return WindowRequest{12, 11, {uint8_t(usFrom), uint8_t(usFrom >> 8), uint8_t(usTo), uint8_t(usTo >> 8)}};
}

// The split form of Pair: the same four location bytes followed by the count as four bytes, low
// byte first. A count of 2 ends the request with 02 00 00 00.
WindowRequest PairCount(uint16_t usFrom, uint16_t usTo, uint32_t uiCount)
{
    return WindowRequest{12,
                         13,
                         {uint8_t(usFrom), uint8_t(usFrom >> 8), uint8_t(usTo), uint8_t(usTo >> 8), uint8_t(uiCount),
                          uint8_t(uiCount >> 8), uint8_t(uiCount >> 16), uint8_t(uiCount >> 24)}};
}

// Imitates an item lifted from the bag by filling in the kind and the slot. No count is set in the
// icon; for a split out of the bag the storage window takes the count from GetCalculatorValue.
DragSlotIcon BagDrag(uint32_t uiSlot)
{
    DragSlotIcon kIcon;
    kIcon.m_iKind = kDragFromBag;
    kIcon.m_auiValues[0] = uiSlot;
    return kIcon;
}

class MoneyStorageWinTest : public WindowTest
{
protected:
    // The slot tables and the dialog's amount are shared by the whole process, so each test starts
    // by emptying them. A failed ASSERT here makes GoogleTest skip the test body, so no test runs
    // without item tables.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kTables.Ready());
        StorageSlots::Reset();
        AcademyStorageSlots::Get().Clear();
        // The function returns a reference to the shared amount, which is why it can be assigned
        // to. The reset keeps one test's amount from satisfying the next test's check.
        MoneyWinAmount() = 0;
    }
    // The shared slots are emptied before the base class shuts down. The fixture's members are
    // destroyed later still, so the item tables and the owner are still there while this runs.
    void TearDown() override
    {
        // The Escape test installs a keyboard that is local to its body, so it must not stay
        // installed for the tests that follow.
        Ui().SetKeyboard(nullptr);
        StorageSlots::Reset();
        AcademyStorageSlots::Get().Clear();
        WindowTest::TearDown();
    }
    AmountTarget* MakeTarget()
    {
        return CreateWindowOf<AmountTarget>([](AmountTarget& kWin) { return kWin.Create(0, 0, 10, 10, nullptr, nullptr, 0); });
    }
    // Fills the four boxes in index order: 0 copper, 1 silver, 2 gold, 3 gem. This is the reverse
    // of the MoneyCoins initialisers, which begin with the gem. A failed ASSERT in this helper
    // leaves the helper but not the calling test.
    static void Type(MoneyWin* pkWin, const char* pcCopper, const char* pcSilver, const char* pcGold, const char* pcGem)
    {
        const char* apcTexts[4] = {pcCopper, pcSilver, pcGold, pcGem};
        for (uint32_t i = 0; i < 4; ++i)
        {
            ASSERT_NE(pkWin->GetBox(i), nullptr);
            pkWin->GetBox(i)->SetText(apcTexts[i]);
        }
    }
    // Uses EXPECT because GoogleTest's ASSERT macros need a function that returns void. The null
    // pointer is passed on, so each caller has to check it before use.
    StorageWin* MakeStorage()
    {
        StorageWin* pkWin = CreateStorageWin(nullptr, &m_kGame);
        EXPECT_NE(pkWin, nullptr);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }

    // Built before SetUp runs, so the item rows, including the two barred items, are in place
    // before a test creates its first item.
    ItemTableScope m_kTables{StorageTestItemRows()};
    FakeStorageOwner m_kGame;
};

TEST(MoneyCoinsTest, AmountsSplitIntoFourCoinsAndJoinBack)
{
    struct Case
    {
        int64_t iAmount;
        MoneyCoins kCoins;
    };
    // Coins are listed as gem, gold, silver, copper, worth 100000000, 1000000, 1000 and 1.
    // 123456789012 is 1234 gems (123400000000), 56 gold (56000000), 789 silver (789000) and 12
    // copper. The gem has no upper limit, and the amounts above 32 bits would expose a narrowing
    // anywhere in the sum.
    const Case akCases[] = {
        {0, {0, 0, 0, 0}},
        {5, {0, 0, 0, 5}},
        {1500000, {0, 1, 500, 0}},
        {150000000, {1, 50, 0, 0}},
        {123456789012, {1234, 56, 789, 12}},
        {5000000000, {50, 0, 0, 0}},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_EQ(MoneyCoins::Split(kCase.iAmount), kCase.kCoins) << kCase.iAmount;
        // JoinMoney takes its arguments from copper up to gem, the opposite of the order in
        // MoneyCoins, so the fields are passed by name.
        EXPECT_EQ(JoinMoney(kCase.kCoins.iCopper, kCase.kCoins.iSilver, kCase.kCoins.iGold, kCase.kCoins.iGem),
                  kCase.iAmount);
    }
    // The join does not limit a coin: a gold count of 150 is 1 gem and 50 gold.
    EXPECT_EQ(MoneyCoins::Split(JoinMoney(0, 0, 150, 0)), (MoneyCoins{1, 50, 0, 0}));
    // Counts beyond 32 bits are written whole.
    EXPECT_EQ(FormatCoinCount(5000000000), "5000000000");
    // Zero is written as a digit and not left blank; the reward dialog shows its empty coins the
    // same way.
    EXPECT_EQ(FormatCoinCount(0), "0");
}

TEST_F(MoneyStorageWinTest, OkPostsTheJoinedAmountOrRefusesNothing)
{
    struct Case
    {
        const char* apcBoxes[4];  // copper, silver, gold, gem
        int64_t iAmount;
    };
    // An empty box counts as 0. The fourth row joins to 12 + 789 * 1000 + 56 * 1000000 + 1 *
    // 100000000 = 156789012. All boxes empty and all boxes "0" both come to 0, and both are
    // refused.
    const Case akCases[] = {
        {{"", "", "", ""}, 0},
        {{"5", "", "", ""}, 5},
        {{"", "", "150", ""}, 150000000},
        {{"12", "789", "56", "1"}, 156789012},
        {{"0", "0", "0", "0"}, 0},
    };
    // The message box scene, so that a refusal shows its box.
    UiSceneWriter kBox;
    kBox.AddRect("Panel01", 0, 0, 200, 120);
    static const char* const kStates[] = {"Nor0", "Click0", "Over0"};
    for (const char* pcStem : {"Btn1", "Btn2", "Btn3", "Btn4", "Btn5"})
        kBox.AddStates(pcStem, kStates, 3, 10, 90, 40, 110);
    // The scene has to be on disk before the loop, because the very first case is already a
    // refusal and opens the message box.
    ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
    hudtest::LoadTexts(m_kDir, {{MoneyWin::kRefusedTextKey, "Enter an amount."}});
    MoneyWin* pkWin = CreateMoneyWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    for (const Case& kCase : akCases)
    {
        // Each case gets a fresh target, so its lists hold answers to this case alone, while the
        // dialog itself is reused.
        AmountTarget* pkTarget = MakeTarget();
        pkWin->Open(pkTarget, 22, 7, "How much?");
        EXPECT_EQ(Ui().GetCurrentModal(), pkWin);
        // Opening has to clear the shared amount. The third case, for example, starts after the
        // second left 5 in it.
        EXPECT_EQ(MoneyWinAmount(), 0);
        Type(pkWin, kCase.apcBoxes[0], kCase.apcBoxes[1], kCase.apcBoxes[2], kCase.apcBoxes[3]);
        pkWin->OnEvent5(MoneyWin::kCommandOk, 0);
        // The answer is posted to the event queue, so the target's lists and the dialog's closing
        // are checked only after the queue has run.
        Ui().ProcessEvents();
        EXPECT_EQ(MoneyWinAmount(), kCase.iAmount);
        if (kCase.iAmount > 0)
        {
            EXPECT_EQ(pkTarget->m_kCommands, std::vector<uintptr_t>{22});
            EXPECT_EQ(pkTarget->m_kAmounts, std::vector<int64_t>{kCase.iAmount});
            EXPECT_FALSE(Ui().IsOpen(pkWin)) << "closed after OK";
        }
        else
        {
            // Refused: nothing posted, the dialog stays open for a correction under a box that
            // says why.
            EXPECT_TRUE(pkTarget->m_kCommands.empty());
            EXPECT_TRUE(Ui().IsOpen(pkWin));
            // The cast yields null both when no modal is open and when the current one is of
            // another type, such as the dialog itself, so the next check catches either case.
            auto* pkRefusal = dynamic_cast<MessageWin*>(Ui().GetCurrentModal());
            ASSERT_NE(pkRefusal, nullptr);
            EXPECT_EQ(pkRefusal->GetKind(), 1u);
            ASSERT_NE(pkRefusal->GetLine(0), nullptr);
            EXPECT_STREQ(pkRefusal->GetLine(0)->GetText(), "Enter an amount.");
            // The message box lies above the dialog and has to go first. The comparison keeps the
            // dialog from being closed here and then again on the line after; with both gone the
            // next case can open the dialog as the current modal.
            if (Ui().GetCurrentModal() != pkWin)
                Ui().CloseWindow(Ui().GetCurrentModal());
            Ui().CloseWindow(pkWin);
        }
        Ui().DestroyWindow(pkTarget);
    }
    hudtest::ReleaseTexts();
}

TEST_F(MoneyStorageWinTest, OpeningEmptiesTheBoxesAndCancelPostsTheCancelCommand)
{
    MoneyWin* pkWin = CreateMoneyWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    AmountTarget* pkTarget = MakeTarget();
    // 22 is the command for OK and 7 the command for Cancel. Using two different numbers shows
    // which button answered.
    pkWin->Open(pkTarget, 22, 7, "How much?");
    Type(pkWin, "1", "2", "3", "4");
    pkWin->OnEvent5(MoneyWin::kCommandCancel, 0);
    Ui().ProcessEvents();
    EXPECT_EQ(pkTarget->m_kCommands, std::vector<uintptr_t>{7});
    EXPECT_EQ(pkTarget->m_kAmounts, std::vector<int64_t>{-1}) << "no amount with the cancel";
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    // The boxes still held 1, 2, 3 and 4 when the dialog was cancelled, so empty texts here prove
    // that Open clears them.
    pkWin->Open(pkTarget, 22, 7, "Again");
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_STREQ(pkWin->GetBox(i)->GetText(), "") << i;
    // Without an owner OK closes the dialog and posts nothing.
    pkWin->Open(nullptr, 22, 7, "Nobody");
    Type(pkWin, "5", "", "", "");
    pkWin->OnEvent5(MoneyWin::kCommandOk, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    // The one command is the 7 from the earlier cancel; the OK without an owner added nothing to
    // it.
    EXPECT_EQ(pkTarget->m_kCommands.size(), 1u);
}

TEST_F(MoneyStorageWinTest, KeysMoveTheFocusCopperGemGoldSilver)
{
    MoneyWin* pkWin = CreateMoneyWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->Open(nullptr, 1, 2, "");
    // The focus is set up by this hook and dropped by PlayCloseSound, so the test calls both
    // directly.
    pkWin->PlayOpenSound();
    EXPECT_EQ(pkWin->GetFocusIndex(), 1);
    std::vector<int32_t> kOrder;
    for (int i = 0; i < 4; ++i)
    {
        pkWin->OnEvent4(2, 0);
        kOrder.push_back(pkWin->GetFocusIndex());
    }
    // The focus index is the box index plus one, with 0 for no focus. Starting at 1 (copper), each
    // key event steps down and wraps: 4 gem, 3 gold, 2 silver, then copper again.
    EXPECT_EQ(kOrder, (std::vector<int32_t>{4, 3, 2, 1}));
    pkWin->PlayCloseSound();
    EXPECT_EQ(pkWin->GetFocusIndex(), 0);
}

TEST_F(MoneyStorageWinTest, EscapeClosesTheDialogOnlyWhileItIsTheCurrentModal)
{
    MoneyWin* pkWin = CreateMoneyWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
    Ui().SetKeyboard(spKeyboard.get());
    pkWin->Open(nullptr, 1, 2, "");
    // Another modal window above it: Escape is taken but the dialog stays.
    RecordingWin* pkBox = CreateRecordingWin(0, 0, 20, 20);
    ASSERT_NE(pkBox, nullptr);
    ASSERT_TRUE(Ui().OpenModal(pkBox));
    ASSERT_EQ(Ui().GetCurrentModal(), pkBox);
    // The key stays down until KeyUp further below. Both of the following updates therefore see
    // the same held key, and the count goes from 1 to 2 without a second press.
    spKeyboard->KeyDown(1);
    pkWin->Update(0.1f);
    Ui().ProcessEvents();
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    // The key is reported as taken although the dialog did not close, so Escape is used up even
    // when another modal covers the dialog.
    EXPECT_EQ(m_kGame.m_iEscapes, 1);
    // Once it is the current modal, Escape closes it.
    Ui().CloseWindow(pkBox);
    // Closing the upper window makes the dialog the current modal again without reopening it,
    // which is the condition for Escape to close it.
    ASSERT_EQ(Ui().GetCurrentModal(), pkWin);
    pkWin->Update(0.1f);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_EQ(m_kGame.m_iEscapes, 2);
    // Without Escape down nothing is taken.
    spKeyboard->KeyUp(1);
    pkWin->Open(nullptr, 1, 2, "");
    pkWin->Update(0.1f);
    Ui().ProcessEvents();
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    EXPECT_EQ(m_kGame.m_iEscapes, 2);
}

TEST_F(MoneyStorageWinTest, RewardClaimIsEnabledOnlyForAnAmountAndSendsItsByteAsZero)
{
    HolyRewardMoneyWin* pkWin = CreateHolyRewardMoneyWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetClaimButton(), nullptr);
    pkWin->Open(nullptr, 1, "first", nullptr);
    // With an amount of 0 there is nothing to claim: the button is disabled and the coins still
    // read "0".
    pkWin->SetMoney(0);
    EXPECT_FALSE(pkWin->GetClaimButton()->IsEnabled());
    EXPECT_STREQ(pkWin->GetCoinText(0)->GetText(), "0");
    // 150000005 splits into 1 gem, 50 gold, 0 silver and 5 copper. Coin texts are indexed from
    // copper (0) to gem (3), like the boxes of the money dialog.
    pkWin->SetMoney(150000005);
    EXPECT_TRUE(pkWin->GetClaimButton()->IsEnabled());
    EXPECT_STREQ(pkWin->GetCoinText(0)->GetText(), "5");
    EXPECT_STREQ(pkWin->GetCoinText(2)->GetText(), "50");
    EXPECT_STREQ(pkWin->GetCoinText(3)->GetText(), "1");
    pkWin->OnEvent5(HolyRewardMoneyWin::kCommandClaim, 0);
    Ui().ProcessEvents();
    ASSERT_EQ(m_kGame.m_kRequests.size(), 1u);
    // The claim carries a single zero byte and not the amount shown in the dialog.
    EXPECT_EQ(m_kGame.m_kRequests[0], (WindowRequest{37, 64, {0}}));
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    // The refusal prints and sends nothing.
    pkWin->Open(nullptr, 1, nullptr, nullptr);
    pkWin->OnEvent5(HolyRewardMoneyWin::kCommandRefuse, 0);
    EXPECT_EQ(m_kGame.m_kRequests.size(), 1u);
    // No text table is loaded in this test, so the number of prints is checked and not their
    // wording.
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 1u);
}

// Follows drops from the bag and from the storage itself. A successful drop does no more than send
// a request, so the expected list of requests shows both what was moved and in which order.
TEST_F(MoneyStorageWinTest, MovesIntoAndWithinTheStorageSendTheirLocations)
{
    Inventory::Get().PlaceItem(kInvBag, MakeItem(kSingleItem, 1).get(), 3);
    StorageSlots::Get().SetSlot(MakeItem(kSingleItem, 1).get(), 5);
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);

    // Bag cell 3 onto cell 2 of page 1 (storage slot 38).
    pkWin->OnEvent5(StorageWin::kFirstTab + 1, 0);
    // A page has 36 cells, so cell 2 of page 1 is slot 1 * 36 + 2 = 38, or 0x26, which gives the
    // target 0x1826.
    EXPECT_TRUE(pkWin->DropOnCell(BagDrag(3), 2));
    // Storage slot 5 onto cell 7 of page 0, then onto its own cell (refused, nothing sent).
    pkWin->OnEvent5(StorageWin::kFirstTab, 0);
    pkWin->OnEvent5(StorageWin::kCellClick, 5);
    // A copy is kept because the same lifted item is dropped twice: first on another cell, then on
    // the cell it came from.
    const DragSlotIcon kLifted = pkWin->GetDragIcon();
    EXPECT_EQ(kLifted.m_iKind, kDragFromStorage);
    EXPECT_EQ(kLifted.m_auiValues[0], 5u);
    EXPECT_EQ(Ui().GetDrag() != nullptr, true);
    EXPECT_TRUE(pkWin->DropOnCell(kLifted, 7));
    EXPECT_FALSE(pkWin->DropOnCell(kLifted, 5));
    // An empty bag cell and a foreign drag kind move nothing.
    EXPECT_FALSE(pkWin->DropOnCell(BagDrag(4), 1));
    DragSlotIcon kOther;
    // A kind that the window does not take is refused silently, unlike the action window's kind
    // below, which also prints a text.
    kOther.m_iKind = 3;
    EXPECT_FALSE(pkWin->DropOnCell(kOther, 1));
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{Pair(0x2403, 0x1826), Pair(0x1805, 0x1807)}));
    // The action window's drags are refused with a text.
    DragSlotIcon kAction;
    kAction.m_iKind = DRAG_SLOT_PREMIUM_ACTION;
    EXPECT_FALSE(pkWin->DropOnCell(kAction, 1));
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 1u);
    EXPECT_EQ(m_kGame.m_kRequests.size(), 2u);
}

TEST_F(MoneyStorageWinTest, BagItemsBarredFromStorageAreRefusedWithTheirTexts)
{
    hudtest::LoadTexts(m_kDir, {{StorageWin::kRefusedKey, "Cannot be stored."},
                                {StorageWin::kDatedRefusedKey, "A dated item cannot be stored."},
                                {StorageWin::kBagFullKey, "The bag is full."}});
    ItemObjectPtr spDated = MakeItem(kSingleItem, 1);
    ASSERT_TRUE(spDated);
    // The offset is signed and is cast to an unsigned index on the next line. A negative offset
    // would become a huge index, so the test stops here first.
    ASSERT_GE(spDated->GetExpiryOffset(), 0);
    spDated->GetRecordForChange()[static_cast<uint32_t>(spDated->GetExpiryOffset())] = 26;
    ItemObjectPtr spNeverDated = MakeItem(kSingleItem, 1);
    spNeverDated->GetRecordForChange()[static_cast<uint32_t>(spNeverDated->GetExpiryOffset())] = 255;
    Inventory::Get().PlaceItem(kInvBag, MakeItem(kNoTradeItem, 1).get(), 0);
    Inventory::Get().PlaceItem(kInvBag, MakeItem(kNoStorageItem, 1).get(), 1);
    Inventory::Get().PlaceItem(kInvBag, spDated.get(), 2);
    Inventory::Get().PlaceItem(kInvBag, spNeverDated.get(), 3);
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);

    EXPECT_FALSE(pkWin->DropOnCell(BagDrag(0), 0));
    EXPECT_FALSE(pkWin->DropOnCell(BagDrag(1), 0));
    EXPECT_FALSE(pkWin->DropOnCell(BagDrag(2), 0));
    // An expiry byte of 255 is no date: the item moves.
    EXPECT_TRUE(pkWin->DropOnCell(BagDrag(3), 0));
    // The no-trade and the no-storage item share one text, while the dated item has its own. The
    // fourth drop succeeds and prints nothing.
    EXPECT_EQ(m_kGame.m_kPrinted, (std::vector<std::string>{"Cannot be stored.", "Cannot be stored.",
                                                            "A dated item cannot be stored."}));
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{Pair(0x2403, 0x1800)}));

    // A right click with no bag slot left prints the full bag and sends nothing.
    for (uint32_t uiSlot = 0; uiSlot < 48; ++uiSlot)
        if (Inventory::Get().GetItem(kInvBag, uiSlot) == nullptr)
            Inventory::Get().PlaceItem(kInvBag, MakeItem(kSingleItem, 1).get(), uiSlot);
    // The bag is now full: slots 0 to 3 were filled at the start, the accepted drop from slot 3
    // only sent a request and left its item there, and the loop filled the rest up to slot 47.
    StorageSlots::Get().SetSlot(MakeItem(kSingleItem, 1).get(), 4);
    // The slot was filled after the window opened, so the cells are brought up to date before the
    // click.
    pkWin->Refresh();
    pkWin->OnEvent5(StorageWin::kCellRightClick, 4);
    EXPECT_EQ(m_kGame.m_kPrinted.back(), "The bag is full.");
    EXPECT_EQ(m_kGame.m_kRequests.size(), 1u);
    hudtest::ReleaseTexts();
}

TEST_F(MoneyStorageWinTest, SplitsSendTheChosenCountAndOnlyForTheSplitDrag)
{
    StorageSlots::Get().SetSlot(MakeItem(kStackItem, 5).get(), 40);
    Inventory::Get().PlaceItem(kInvBag, MakeItem(kStackItem, 9).get(), 6);
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(StorageWin::kFirstTab + 1, 0);

    // Shift and a click on cell 4 of page 1 (slot 40): the count dialog asks for at most 4.
    m_kGame.m_bShift = true;
    // The stack of 5 allows at most 4, so a split leaves at least one item behind. The pending
    // location is that of slot 36 + 4 = 40, or 0x28, giving 0x1828.
    pkWin->OnEvent5(StorageWin::kCellClick, 4);
    EXPECT_EQ(m_kGame.m_pkCountFor, pkWin);
    EXPECT_EQ(m_kGame.m_uiCountCommand, StorageWin::kSplitCount);
    EXPECT_EQ(m_kGame.m_uiCountMaximum, 4u);
    EXPECT_EQ(m_kGame.m_uiCountFlag, 2u);
    EXPECT_EQ(pkWin->GetPendingLocation(), 0x1828);
    EXPECT_EQ(Ui().GetDrag(), nullptr) << "nothing lifted before the count";
    // A count of 0 lifts nothing; 2 lifts two of the stack, dropped on cell 9 of page 1.
    pkWin->OnEvent5(StorageWin::kSplitCount, 0);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    // The answer of 0 before this did not cancel the split: the pending location is still known,
    // so a second answer can lift two items from it.
    pkWin->OnEvent5(StorageWin::kSplitCount, 2);
    ASSERT_NE(Ui().GetDrag(), nullptr);
    // The fourth value of the drag icon carries the split count, and the drop sends it as a 12/13
    // request.
    EXPECT_EQ(pkWin->GetDragIcon().m_auiValues[3], 2u);
    EXPECT_TRUE(pkWin->DropOnCell(pkWin->GetDragIcon(), 9));
    // A stack lifted whole afterwards moves whole (12/11), not with the old count.
    m_kGame.m_bShift = false;
    // The stack can be lifted again because the earlier drop was only a request; slot 40 still
    // holds all 5 items.
    pkWin->OnEvent5(StorageWin::kCellClick, 4);
    EXPECT_TRUE(pkWin->DropOnCell(pkWin->GetDragIcon(), 10));
    // A bag stack with the count dialog's value: 12/13 from the bag, without the item checks.
    m_kGame.m_uiCalculatorValue = 3;
    EXPECT_TRUE(pkWin->DropOnCell(BagDrag(6), 11));
    // The count dialog keeps its last value: a storage stack lifted whole still moves whole.
    pkWin->OnEvent5(StorageWin::kCellClick, 4);
    EXPECT_TRUE(pkWin->DropOnCell(pkWin->GetDragIcon(), 12));
    // The targets on page 1 are 36 + 9 = 45 (0x2D), 36 + 10 = 46 (0x2E), 36 + 11 = 47 (0x2F) and
    // 36 + 12 = 48 (0x30). The two drops with a count are the split drag from the storage and the
    // bag stack with a calculator value of 3.
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{PairCount(0x1828, 0x182D, 2), Pair(0x1828, 0x182E),
                                                               PairCount(0x2406, 0x182F, 3), Pair(0x1828, 0x1830)}));
}

TEST_F(MoneyStorageWinTest, RightClickTakesToTheBagUnlessSomethingIsOnTheCursor)
{
    Inventory::Get().PlaceItem(kInvBag, MakeItem(kSingleItem, 1).get(), 0);
    StorageSlots::Get().SetSlot(MakeItem(kSingleItem, 1).get(), 2);
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(StorageWin::kCellRightClick, 2);
    pkWin->OnEvent5(StorageWin::kCellRightClick, 3);  // empty: nothing
    // Bag slot 0 is taken, so the item goes to the first free one, slot 1, which is location
    // 0x2401.
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{Pair(0x1802, 0x2401)}));
    pkWin->OnEvent5(StorageWin::kCellClick, 2);
    ASSERT_NE(Ui().GetDrag(), nullptr);
    pkWin->OnEvent5(StorageWin::kCellRightClick, 2);
    EXPECT_EQ(m_kGame.m_kRequests.size(), 1u) << "an item on the cursor";
}

TEST_F(MoneyStorageWinTest, MoneyGoesInAndOutThroughTheWindowsOwnDialog)
{
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    MoneyWin* pkMoney = pkWin->GetMoneyWin();
    ASSERT_NE(pkMoney, nullptr);
    pkWin->OnEvent5(StorageWin::kPay, 0);
    EXPECT_EQ(Ui().GetCurrentModal(), pkMoney);
    // The storage window names itself as the receiver of the dialog's answer, so the OK below
    // comes back to it as an amount, which it turns into a request.
    EXPECT_EQ(pkMoney->GetAnswerTarget(), pkWin);
    Type(pkMoney, "0", "0", "150", "0");
    pkMoney->OnEvent5(MoneyWin::kCommandOk, 0);
    Ui().ProcessEvents();
    pkWin->OnEvent5(StorageWin::kDraw, 0);
    // 5 copper and 50 gems make 5000000005, which does not fit into 32 bits. A request that kept
    // only the lower half would fail the comparison.
    Type(pkMoney, "5", "", "", "50");
    pkMoney->OnEvent5(MoneyWin::kCommandOk, 0);
    Ui().ProcessEvents();
    const uint64_t ulIn = 150000000;
    const uint64_t ulOut = 5000000005;
    // Writes the expected amount as eight bytes, low byte first: 5000000005 is 0x12A05F205 and
    // becomes 05 F2 05 2A 01 00 00 00.
    auto Bytes = [](uint64_t ul) {
        std::vector<uint8_t> kOut;
        for (int i = 0; i < 8; ++i)
            kOut.push_back(static_cast<uint8_t>(ul >> (8 * i)));
        return kOut;
    };
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{{12, 28, Bytes(ulIn)}, {12, 30, Bytes(ulOut)}}));
    // The stored money shows in its four coins.
    StorageSlots::Get().SetMoney(static_cast<uint32_t>(ulOut), static_cast<uint32_t>(ulOut >> 32));
    pkWin->Update(0.1f);
    EXPECT_STREQ(pkWin->GetCoinText(0)->GetText(), "5");
    EXPECT_STREQ(pkWin->GetCoinText(3)->GetText(), "50");
    // The close button asks the owner (the end of the NPC service is its part).
    pkWin->OnEvent5(StorageWin::kClose, 0);
    EXPECT_EQ(m_kGame.m_iStorageClosed, 1);
    // The dialog goes with the window.
    Ui().DestroyWindow(pkWin);
    EXPECT_FALSE(Ui().IsAlive(pkMoney));
}

TEST_F(MoneyStorageWinTest, PagesTwoAndThreeStayLockedUntilExtraStoragePagesAreActive)
{
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    // The lock images follow the active effects during Update, so the window is updated before
    // they are read. A missing image counts as not locked.
    auto Locked = [&]() {
        pkWin->Update(0.1f);
        std::vector<bool> kOut;
        for (uint32_t p = 0; p < 4; ++p)
            kOut.push_back(pkWin->GetLockedImage(p) != nullptr && pkWin->GetLockedImage(p)->IsVisible());
        return kOut;
    };
    EXPECT_EQ(Locked(), (std::vector<bool>{false, false, true, true}));
    ChargedEffectRecord kPage;
    kPage.uiKey = 1;
    kPage.usEffectId = 3;  // "StoragePage": kind 3, one page
    AddChargedEffect(kPage);
    EXPECT_EQ(Locked(), (std::vector<bool>{false, false, false, true}));
    // The second effect gets its own key so that both count. One extra page opens page 2, and two
    // open page 3 as well.
    kPage.uiKey = 2;
    AddChargedEffect(kPage);
    EXPECT_EQ(Locked(), (std::vector<bool>{false, false, false, false}));
    ClearChargedEffects();
    // The page shown follows the tabs, and only its page-on image shows.
    pkWin->OnEvent5(StorageWin::kFirstTab + 2, 0);
    EXPECT_EQ(pkWin->GetPage(), 2u);
    for (uint32_t p = 0; p < 4; ++p)
        EXPECT_EQ(pkWin->GetPageOnImage(p)->IsVisible(), p == 2) << p;
    pkWin->PlayOpenSound();
    EXPECT_EQ(pkWin->GetPage(), 0u) << "each opening shows page 0";
}

TEST_F(MoneyStorageWinTest, CellsShowTheStorageSlotsOfTheirPage)
{
    StorageSlots::Get().SetSlot(MakeItem(kStackItem, 7).get(), 1);
    // 143 is the last slot: page 3 starts at 3 * 36 = 108, and its cell 35 is 108 + 35. A cell is
    // visible only while its slot holds an item.
    StorageSlots::Get().SetSlot(MakeItem(kStackItem, 3).get(), 143);
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    pkWin->ResetPage();
    EXPECT_TRUE(pkWin->GetCell(1)->IsVisible());
    EXPECT_FALSE(pkWin->GetCell(0)->IsVisible());
    EXPECT_FALSE(pkWin->GetCell(35)->IsVisible());
    pkWin->OnEvent5(StorageWin::kFirstTab + 3, 0);
    EXPECT_TRUE(pkWin->GetCell(35)->IsVisible()) << "slot 143 on the last page";
    // On page 3 the same cell stands for slot 108 + 1 = 109, which is empty, so nothing is left
    // over from slot 1 of page 0.
    EXPECT_FALSE(pkWin->GetCell(1)->IsVisible());
}

TEST_F(MoneyStorageWinTest, ACellShowsItsItemInTheItemTooltipAndAnEmptyCellNothing)
{
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    // The cells find the tooltip window through this shared getter, so the test first makes sure
    // that it returns the window just created.
    ASSERT_EQ(GetItemToolTipWin(), pkTip);
    Ui().OpenWindow(pkTip);
    // Hidden by hand because it was just opened; otherwise the empty cell's check could not tell
    // whether ShowTooltip had shown it.
    pkTip->SetVisible(false);
    StorageSlots::Get().SetSlot(MakeItem(kSingleItem, 1).get(), 1);
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    pkWin->ResetPage();
    pkWin->GetCell(0)->ShowTooltip();
    EXPECT_FALSE(pkTip->IsVisible()) << "an empty cell shows no tooltip";
    pkWin->GetCell(1)->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(pkWin->GetCell(1)->GetTooltipWindow(), pkTip);
    ASSERT_NE(pkTip->GetLine(0), nullptr);
    EXPECT_STREQ(pkTip->GetLine(0)->GetText(), "item");
    Ui().DestroyWindow(pkTip);
}

TEST_F(MoneyStorageWinTest, TabTooltipsNameTheShownOtherAndLockedPages)
{
    hudtest::LoadTexts(m_kDir, {{1094882428, "SHOWN"},
                                {844332920, "XSHOWN"},
                                {3841517875, "OTHER"},
                                {3773430302, "XOTHER"},
                                {3824500794, "LOCKED"}});
    StorageWin* pkStorage = MakeStorage();
    ASSERT_NE(pkStorage, nullptr);
    GuildAcademyStorageWin* pkAcademy = CreateGuildAcademyStorageWin(nullptr, &m_kGame);
    ASSERT_NE(pkAcademy, nullptr);
    // Takes the base class so that it serves both storage windows. It updates the window first,
    // since the tooltips depend on the page shown and on the active effects, and writes "-" for a
    // tab or text that does not exist.
    auto Tips = [](StoragePagesWin* pkWin, uint32_t uiPages) {
        pkWin->Update(0.1f);
        std::vector<std::string> kOut;
        for (uint32_t p = 0; p < uiPages; ++p)
            kOut.emplace_back(pkWin->GetTab(p) != nullptr && pkWin->GetTab(p)->GetTooltipText() != nullptr
                                  ? pkWin->GetTab(p)->GetTooltipText()
                                  : "-");
        return kOut;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(Tips(pkStorage, 4), (Texts{"SHOWN", "OTHER", "LOCKED", "LOCKED"}));
    // Without extra pages both academy tabs stay unlocked.
    EXPECT_EQ(Tips(pkAcademy, 2), (Texts{"SHOWN", "OTHER"}));
    ChargedEffectRecord kPage;
    kPage.uiKey = 1;
    kPage.usEffectId = 3;  // "StoragePage": kind 3, one page
    AddChargedEffect(kPage);
    kPage.uiKey = 2;
    AddChargedEffect(kPage);
    pkStorage->OnEvent5(StorageWin::kFirstTab + 2, 0);
    // Pages 0 and 1 use the plain pair of texts and the unlocked extra pages the X pair. With page
    // 2 shown, its tab reads "XSHOWN", page 3 reads "XOTHER", and both plain tabs read "OTHER".
    EXPECT_EQ(Tips(pkStorage, 4), (Texts{"OTHER", "OTHER", "XSHOWN", "XOTHER"}));
    ClearChargedEffects();
    hudtest::ReleaseTexts();
}

TEST_F(MoneyStorageWinTest, ATabTakesTheItemOnTheCursorToItsPage)
{
    StorageSlots::Get().SetSlot(MakeItem(kSingleItem, 1).get(), 0);
    StorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(StorageWin::kCellClick, 0);
    ASSERT_NE(Ui().GetDrag(), nullptr);
    ASSERT_NE(pkWin->GetTab(1), nullptr);
    // The query itself starts the page change although it answers false. The change is carried out
    // when the events are processed, and the item stays on the cursor for the drop below.
    EXPECT_FALSE(pkWin->GetTab(1)->CanDrop(Ui().GetDrag(), 0, 0)) << "the drop is not taken";
    Ui().ProcessEvents();
    EXPECT_EQ(pkWin->GetPage(), 1u);
    // Dropped on the second page's first cell, the item moves to slot 36.
    EXPECT_TRUE(pkWin->DropOnCell(pkWin->GetDragIcon(), 0));
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{Pair(0x1800, 0x1824)}));
}

// ---- Academy storage -------------------------------------------------------------------------------------

TEST_F(MoneyStorageWinTest, AcademyAnswerKeepsItsOwnSlotsAndDropsForeignEntries)
{
    ItemObjectPtr spOld = MakeItem(kStackItem, 1);
    AcademyStorageSlots& rkSlots = AcademyStorageSlots::Get();
    rkSlots.SetSlot(spOld.get(), 9);
    ItemMessageBuilder kMessage;
    // Before its entries the message has 2 + 4 + 4 + 1 = 11 bytes: a 16-bit value, the low and
    // high halves of the money, and the number of entries. The halves join to 0x12A05F200, which
    // is 5000000000.
    kMessage.U16(6104).U32(0x2A05F200).U32(1).U8(4);
    kMessage.Entry(3, kStackItem, {4});
    kMessage.Entry(72, kStackItem, {5});      // beyond the 72 slots
    kMessage.Entry(0x1802, kStackItem, {6});  // a storage location: type bits set
    kMessage.Entry(71, kStackItem, {1});
    EXPECT_TRUE(rkSlots.ReadMessage(kMessage.Data()));
    EXPECT_EQ(rkSlots.GetMoney(), 0x12A05F200ull);
    EXPECT_EQ(rkSlots.GetSlot(9), nullptr) << "cleared first";
    ASSERT_NE(rkSlots.GetSlot(3), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(3)->GetCount(), 4u);
    // The entry at 0x1802 is dropped as a whole. If its type bits were merely masked off, the item
    // would turn up in slot 2.
    EXPECT_EQ(rkSlots.GetSlot(2), nullptr);
    ASSERT_NE(rkSlots.GetSlot(71), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(72), nullptr);
    // A message cut inside its entries keeps what came before the cut.
    std::vector<uint8_t> kCut = kMessage.Data();
    kCut.resize(11 + 6 + 2);  // the first entry and two bytes of the second
    // The call still returns true for a message that was cut short, so the result does not tell a
    // caller whether all entries were read.
    EXPECT_TRUE(rkSlots.ReadMessage(kCut));
    EXPECT_NE(rkSlots.GetSlot(3), nullptr);
    // The item that the full message had put in slot 71 is gone, because every read empties the
    // slots first.
    EXPECT_EQ(rkSlots.GetSlot(71), nullptr);
    // Too short for the money: empty.
    EXPECT_TRUE(rkSlots.ReadMessage(std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(rkSlots.GetSlot(3), nullptr);
    EXPECT_EQ(rkSlots.GetMoney(), 0u);
}

// Checks the order of the search: a stack of the same item with room wins over an empty slot even
// if the empty slot comes earlier, then the first empty slot is used, and -1 means that there is
// no place.
TEST_F(MoneyStorageWinTest, AcademyDepositsGoToAStackWithRoomElseTheFirstEmptySlot)
{
    AcademyStorageSlots& rkSlots = AcademyStorageSlots::Get();
    ItemObjectPtr spProbe = MakeItem(kStackItem, 1);
    EXPECT_EQ(rkSlots.FindSlotForItem(*spProbe), 0);
    rkSlots.SetSlot(MakeItem(kSingleItem, 1).get(), 0);
    rkSlots.SetSlot(MakeItem(kStackItem, 50).get(), 1);  // full stack
    rkSlots.SetSlot(MakeItem(kStackItem, 10).get(), 5);
    // Slot 1 has reached the limit of 50 and slot 2 is empty, yet slot 5 with 10 items is chosen.
    EXPECT_EQ(rkSlots.FindSlotForItem(*spProbe), 5);
    rkSlots.SetSlot(nullptr, 5);
    EXPECT_EQ(rkSlots.FindSlotForItem(*spProbe), 2);
    for (uint32_t i = 0; i < AcademyStorageSlots::kSlotCount; ++i)
        rkSlots.SetSlot(MakeItem(kSingleItem, 1).get(), i);
    // The loop also replaced the stacks with single items of another id, so there is neither an
    // empty slot nor a stack to add to.
    EXPECT_EQ(rkSlots.FindSlotForItem(*spProbe), -1);
}

TEST_F(MoneyStorageWinTest, AcademyStorageFollowsTheGuildStanding)
{
    Inventory::Get().PlaceItem(kInvBag, MakeItem(kSingleItem, 1).get(), 3);
    AcademyStorageSlots::Get().SetSlot(MakeItem(kSingleItem, 1).get(), 38);
    GuildAcademyStorageWin* pkWin = CreateGuildAcademyStorageWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_EQ(pkWin->GetTab(2), nullptr) << "two pages";
    pkWin->OnEvent5(GuildAcademyStorageWin::kFirstTab + 1, 0);

    // Outside the guild's standing: no lift, no take, no drop, the withdrawal refused with a text.
    pkWin->OnEvent5(GuildAcademyStorageWin::kCellClick, 2);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    pkWin->OnEvent5(GuildAcademyStorageWin::kCellRightClick, 2);
    EXPECT_FALSE(pkWin->DropOnCell(BagDrag(3), 4));
    pkWin->OnEvent5(GuildAcademyStorageWin::kDraw, 0);
    // The one text belongs to the withdrawal; the click, the right click and the drop are refused
    // without a word.
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 1u);
    pkWin->OnEvent5(GuildAcademyStorageWin::kPay, 0);
    EXPECT_NE(Ui().GetCurrentModal(), pkWin->GetMoneyWin()) << "pay in only while the tournament runs";
    EXPECT_TRUE(m_kGame.m_kRequests.empty());

    // The master takes to the bag (type 0 location) and the inventory opens; a running
    // tournament takes drops.
    m_kGame.m_bMaster = true;
    m_kGame.m_bRunning = true;
    pkWin->OnEvent5(GuildAcademyStorageWin::kCellRightClick, 2);
    EXPECT_TRUE(m_kGame.m_bInventoryShown);
    EXPECT_TRUE(pkWin->DropOnCell(BagDrag(3), 4));
    // The take goes from slot 38 (0x26) to bag slot 0, the first free one, as slot 3 is the one in
    // use. The drop goes to slot 36 + 4 = 40 (0x28).
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{Pair(0x0026, 0x2400), Pair(0x2403, 0x0028)}));
    // Money requests of the academy: 12/49 in, 12/47 out.
    int64_t iAmount = 7;
    // The amount travels as the address of a 64-bit integer, just as the money dialog hands it to
    // its target, so the variable has to exist until the call returns.
    pkWin->OnEvent5(GuildAcademyStorageWin::kDepositAmount, reinterpret_cast<uintptr_t>(&iAmount));
    pkWin->OnEvent5(GuildAcademyStorageWin::kWithdrawAmount, reinterpret_cast<uintptr_t>(&iAmount));
    ASSERT_EQ(m_kGame.m_kRequests.size(), 4u);
    EXPECT_EQ(m_kGame.m_kRequests[2], (WindowRequest{12, 49, {7, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(m_kGame.m_kRequests[3], (WindowRequest{12, 47, {7, 0, 0, 0, 0, 0, 0, 0}}));
    // Closing takes the inventory's service mode back to 0.
    pkWin->PlayCloseSound();
    EXPECT_EQ(m_kGame.m_iMode, 0);
}
}  // namespace moneystoragetest

namespace moneystoragetest
{
TEST_F(MoneyStorageWinTest, AcademyLiftsAndSplitsCarryTheAcademysDragKindAndLocations)
{
    AcademyStorageSlots::Get().SetSlot(MakeItem(kStackItem, 5).get(), 40);
    GuildAcademyStorageWin* pkWin = CreateGuildAcademyStorageWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // The general master flag stays false here: being master of the own academy is enough to lift
    // and split while the tournament runs.
    m_kGame.m_bAcademyMaster = true;
    m_kGame.m_bRunning = true;
    pkWin->OnEvent5(GuildAcademyStorageWin::kFirstTab + 1, 0);

    // Shift and a click on cell 4 of page 1 (slot 40): the academy's count command, the slot alone
    // as the pending location.
    m_kGame.m_bShift = true;
    pkWin->OnEvent5(GuildAcademyStorageWin::kCellClick, 4);
    EXPECT_EQ(m_kGame.m_uiCountCommand, GuildAcademyStorageWin::kSplitCount);
    EXPECT_EQ(m_kGame.m_uiCountMaximum, 4u);
    // The academy's locations have no type bits, so the pending location equals the slot number,
    // 36 + 4 = 40, whereas the same cell of the storage gives 0x1828.
    EXPECT_EQ(pkWin->GetPendingLocation(), 40);
    pkWin->OnEvent5(GuildAcademyStorageWin::kSplitCount, 2);
    ASSERT_NE(Ui().GetDrag(), nullptr);
    // Copied so that a variant with another kind can be tried first and the unchanged drag dropped
    // afterwards. The variant differs in nothing but its kind, so its refusal can only come from
    // that.
    const DragSlotIcon kSplit = pkWin->GetDragIcon();
    EXPECT_EQ(kSplit.m_iKind, kDragFromAcademyStorage);
    EXPECT_EQ(kSplit.m_auiValues[0], 40u);
    EXPECT_EQ(kSplit.m_auiValues[3], 2u);
    // The NPC storage's drag kind is not taken; the split drag still moves its count.
    DragSlotIcon kForeign = kSplit;
    kForeign.m_iKind = kDragFromStorage;
    EXPECT_FALSE(pkWin->DropOnCell(kForeign, 9));
    EXPECT_TRUE(pkWin->DropOnCell(kSplit, 9));
    // Lifted whole: the plain move.
    m_kGame.m_bShift = false;
    pkWin->OnEvent5(GuildAcademyStorageWin::kCellClick, 4);
    EXPECT_EQ(pkWin->GetDragIcon().m_iKind, kDragFromAcademyStorage);
    EXPECT_TRUE(pkWin->DropOnCell(pkWin->GetDragIcon(), 10));
    // The targets are slots 36 + 9 = 45 (0x2D) and 36 + 10 = 46 (0x2E). The refused foreign drag
    // left no request between them.
    EXPECT_EQ(m_kGame.m_kRequests, (std::vector<WindowRequest>{PairCount(0x0028, 0x002D, 2), Pair(0x0028, 0x002E)}));
}
}  // namespace moneystoragetest
