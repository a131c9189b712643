// The dice windows built from their sample scenes: the table's coin buttons, lights, history,
// cells, result count-up and commands; the hall of fame's ranks and medals from a bounded message;
// the side windows' commands; the money reports' split and their one claim per opening.
#include "client/characters/dice/DiceTableView.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/dice/DiceWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/sample/dice/SampleDiceScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/dice/FakeDiceTableOwner.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <string>
#include <vector>

namespace dicewin_tests
{
// A table that records its sounds.
class SoundTable : public DiceGameWin
{
public:
    // Holds the sound numbers in call order. Nothing clears the list, so each expectation covers
    // every sound since the table was created.
    std::vector<int32_t> kSounds;

protected:
    // Replaces the base method without calling it, so the sound number is recorded and the base's
    // own handling does not run.
    void PlaySound(int32_t i) override { kSounds.push_back(i); }
};

// A missing text window and a window without text both give an empty string. Building a
// std::string from a null pointer is undefined, so both pointers are checked, and a missing text
// shows up as a failed comparison.
std::string Txt(const PgWinText* pk)
{
    const char* pc = pk != nullptr ? pk->GetText() : nullptr;
    return pc != nullptr ? pc : "";
}

// Indices come out in ascending order, so results can be compared with a literal list. A missing
// light counts as dark; a full count therefore also proves that each light was built.
std::vector<uint32_t> LitLights(const DiceGameWin& kWin)
{
    std::vector<uint32_t> k;
    for (uint32_t i = 0; i < DiceGameWin::kLights; ++i)
        if (kWin.GetLight(i) != nullptr && kWin.GetLight(i)->IsVisible())
            k.push_back(i);
    return k;
}

// A hall-of-fame body: code, the first list from offset 2, the second from offset 403.
std::vector<uint8_t> RankBody(const std::vector<std::pair<std::string, uint32_t>>& kFirst, uint8_t ucSecondCount,
                              size_t uiSize = 404 + 20 * 20)
{
    // Zero filling pads names shorter than 16 bytes and leaves unused entries blank. The default
    // of 804 bytes has room for 20 entries in each list: the first part runs from 3 to 402, the
    // second from 404 to 803.
    std::vector<uint8_t> k(uiSize, 0);
    // Only the low byte of the count is stored. A test that wants a count that disagrees with the
    // entries overwrites this byte afterwards.
    k[2] = static_cast<uint8_t>(kFirst.size());
    for (size_t i = 0; i < kFirst.size(); ++i)
    {
        // An entry is 20 bytes, a 16-byte name and a 4-byte amount, so entry 1 starts at 23 and
        // its amount at 39. There is no bounds check here: uiSize must be at least 3 plus 20 for
        // each first-list entry.
        uint8_t* p = k.data() + 3 + 20 * i;
        // A name of 16 characters or more fills the field and leaves no terminating zero, so a
        // reader has to stop by length.
        std::memcpy(p, kFirst[i].first.data(), std::min<size_t>(16, kFirst[i].first.size()));
        // Amounts sit at odd offsets such as 19, where a direct 32-bit write would be misaligned;
        // memcpy copies the bytes in the machine's own order.
        std::memcpy(p + 16, &kFirst[i].second, 4);
    }
    // A body cut short before offset 403 has no second count at all, so the byte is written only
    // when it exists.
    if (k.size() > 403)
        k[403] = ucSecondCount;
    // Writes only entries that fit entirely. The count byte keeps the requested number even when
    // fewer entries follow.
    for (uint32_t i = 0; i < ucSecondCount && 404 + 20 * (i + 1) <= k.size(); ++i)
    {
        uint8_t* p = k.data() + 404 + 20 * i;
        std::memcpy(p, "Second", 6);
        // Amounts fall from 1000 by one for each row, so no two rows of the second list tie.
        const uint32_t ui = 1000 - i;
        std::memcpy(p + 16, &ui, 4);
    }
    return k;
}
}  // namespace dicewin_tests

using dicetest::FakeTableOwner;
using dicewin_tests::SoundTable;

// Gives each test fresh scene files, loaded text tables and its own fake owner. The owner slot and
// text tables are reached outside the fixture object, so TearDown has to undo what SetUp put
// there.
class DiceWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The scenes must be on disk before a window is created. Tests of missing nodes or files
        // then overwrite or delete single scenes in this folder.
        ASSERT_TRUE(WriteSampleDiceScenes(m_kDir));
        // The sample data set's text tables: the sheet's, the countdown's and the report's texts.
        const std::string kData = os::WithTrailingSeparator(m_kDir) + "data/";
        // The checksum registry is one shared instance, so it is reset before this test's newly
        // written data files are loaded.
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(WriteSampleDataSet(kData));
        ASSERT_TRUE(TextData::Load((kData + "TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load((kData + "TextData2.qzt").c_str()));
        DiceTableOwnerSlot() = &m_kTable;
    }
    void TearDown() override
    {
        // The slot holds a plain pointer to a fixture member. It is cleared first, so that it
        // cannot outlive the object and the base teardown runs without a table owner.
        DiceTableOwnerSlot() = nullptr;
        TextData::Release();
        TextData2::Release();
        WindowTest::TearDown();
    }
    // Creates the table and enables it but does not open it, so it starts hidden. On failure it
    // records an error and returns null, which is why callers assert the result before using it.
    SoundTable* MakeTable()
    {
        auto* pk = CreateGameWindow<SoundTable>(nullptr);
        EXPECT_NE(pk, nullptr);
        if (pk != nullptr)
            pk->SetEnabled(true);
        return pk;
    }
    // Tests steer the table by writing iState and llMoney here and read the commands it posts from
    // kCalls. The test framework builds a new fixture for each test, so the calls of one test do
    // not reach the next.
    FakeTableOwner m_kTable;
};

TEST_F(DiceWindowsTest, TableIsBuiltWithEveryCellLightCoinAndDigitPlace)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_STREQ(pkWin->GetName(), "DiceGame");
    for (uint32_t i = 0; i < DiceGameWin::kCells; ++i)
    {
        ASSERT_NE(pkWin->GetCell(i), nullptr) << i;
        // The command id equals the cell's index, which is how a click event carries the bet code:
        // event 7 becomes "place 7" in the command test.
        EXPECT_EQ(pkWin->GetCell(i)->GetCommandId(), i);
        EXPECT_NE(pkWin->GetSign(i), nullptr) << i;
    }
    EXPECT_EQ(dicewin_tests::LitLights(*pkWin).size(), DiceGameWin::kLights);
    for (uint32_t i = 0; i < DiceGameWin::kCoins; ++i)
        ASSERT_NE(pkWin->GetCoin(i), nullptr);
    EXPECT_TRUE(pkWin->GetCoin(0)->IsChosen()) << "100 copper starts chosen";
    // The first argument picks the row of digits: 0 the stake, 1 the winnings, 2 the money left.
    // The second is the decimal place, counted from the units upwards.
    for (uint32_t uiPlace = 0; uiPlace < DiceGameWin::kAmountDigits; ++uiPlace)
        EXPECT_EQ(pkWin->GetDigit(0, uiPlace), 0);
    EXPECT_EQ(pkWin->GetDigit(2, DiceGameWin::kMoneyDigits - 1), 0);
    // One place past the end answers -1, which keeps a place that does not exist apart from a
    // digit showing zero.
    EXPECT_EQ(pkWin->GetDigit(2, DiceGameWin::kMoneyDigits), -1);
    // Creating the table also registers it in the shared slot.
    EXPECT_EQ(DiceGameWinSlot(), pkWin);
}

TEST_F(DiceWindowsTest, TableWithoutItsSceneOrFrameIsNotMade)
{
    UiSceneWriter kCut;
    AddDiceTableSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("Frame"));
    // Overwrites the complete scene that SetUp wrote, so the missing node is the only difference
    // from a table that builds.
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/DiceGameMain.nif"));
    EXPECT_EQ(CreateGameWindow<DiceGameWin>(nullptr), nullptr);
}

TEST_F(DiceWindowsTest, CoinButtonsFollowThePayoutLimit)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    struct Case
    {
        uint32_t uiLimit;
        bool abEnabled[6];
    };
    // The limit is inclusive: coin 2 is off at 9,999 and on at 10,000. Coin 3 is off at 50,000 and
    // on at 100,000, coin 4 is off at 100,000 and on at 1,000,000, and coin 5 stays on in each
    // case.
    const Case akCases[] = {
        {50000, {true, true, true, false, false, true}},
        {9999, {true, true, false, false, false, true}},
        {10000, {true, true, true, false, false, true}},
        {100000, {true, true, true, true, false, true}},
        {1000000, {true, true, true, true, true, true}},
    };
    for (const Case& k : akCases)
    {
        // The same window serves all cases, so buttons must switch both ways: coin 2 goes off when
        // the limit drops from 50,000 to 9,999 and comes back at 10,000.
        pkWin->EnableCoinButtons(k.uiLimit);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(pkWin->GetCoin(i)->IsEnabled(), k.abEnabled[i]) << k.uiLimit << " coin " << i;
    }
}

TEST_F(DiceWindowsTest, ChoosingACoinReleasesTheOthersAndSoundsOnlyOnAChange)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    pkWin->ShowCoinChosen(2);
    EXPECT_TRUE(pkWin->GetCoin(2)->IsChosen());
    EXPECT_FALSE(pkWin->GetCoin(0)->IsChosen());
    // The chosen coin keeps the pressed look without a mouse press, which is how the choice stays
    // visible.
    EXPECT_EQ(pkWin->GetCoin(2)->GetLook(), PgWinBut::LOOK_PRESSED);
    // The list holds this one sound only, so choosing coin 0 while the table was being built made
    // none.
    EXPECT_EQ(pkWin->kSounds, std::vector<int32_t>({41}));
    pkWin->ShowCoinChosen(2);
    pkWin->ShowCoinChosen(9);
    EXPECT_EQ(pkWin->kSounds.size(), 1u) << "the chosen coin again, or no coin, plays nothing";
}

TEST_F(DiceWindowsTest, LightsChaseInFourAndBlinkAlternately)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    // The three flags select all on, chase and blink in that order; with all three false the ring
    // goes dark.
    pkWin->UpdateLights(true, false, false);
    EXPECT_EQ(dicewin_tests::LitLights(*pkWin).size(), 32u);
    // A step from all on: every light off, then the four chase lights move one on (31 wraps to 0).
    pkWin->UpdateLights(false, true, false);
    // The four lights stand 8 apart, a quarter of the 32-light ring. Landing on 0, 8, 16 and 24
    // means the step began from 31, 7, 15 and 23.
    EXPECT_EQ(dicewin_tests::LitLights(*pkWin), std::vector<uint32_t>({0, 8, 16, 24}));
    pkWin->UpdateLights(false, true, false);
    EXPECT_EQ(dicewin_tests::LitLights(*pkWin), std::vector<uint32_t>({1, 9, 17, 25}));
    // Blink: even lights take the opposite of light 0, odd ones its state.
    pkWin->UpdateLights(false, false, true);
    std::vector<uint32_t> kEven;
    for (uint32_t i = 0; i < 32; i += 2)
        kEven.push_back(i);
    // The chase left light 0 dark, so the even lights turn on and the odd ones stay off. The next
    // blink finds light 0 lit and swaps them. Light 0 is even itself, so its old state must be
    // read before it is changed.
    EXPECT_EQ(dicewin_tests::LitLights(*pkWin), kEven);
    pkWin->UpdateLights(false, false, true);
    std::vector<uint32_t> kOdd;
    for (uint32_t i = 1; i < 32; i += 2)
        kOdd.push_back(i);
    EXPECT_EQ(dicewin_tests::LitLights(*pkWin), kOdd);
}

TEST_F(DiceWindowsTest, HistoryKeepsSevenRollsNewestFirstAndRefusesFacesOutOfRange)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    const uint8_t aucFirst[3] = {1, 2, 3};
    pkWin->AddHistory(aucFirst, false);
    // Die 1 lands in the roll's third place, die 3 in its first.
    ASSERT_NE(pkWin->GetHistoryImage(0, 1), nullptr);
    EXPECT_TRUE(pkWin->GetHistoryImage(0, 1)->IsVisible());
    // The picture state is the face less one: face 1 shows state 0 and face 3 shows state 2.
    EXPECT_EQ(pkWin->GetHistoryImage(0, 1)->GetState(), 0);
    EXPECT_EQ(pkWin->GetHistoryImage(0, 3)->GetState(), 2);
    EXPECT_FALSE(pkWin->GetHistoryImage(1, 1)->IsVisible());
    for (uint8_t uc = 2; uc <= 8; ++uc)
    {
        // The first face cycles through 1 to 6: roll 7 gives 6 % 6 + 1 = 1 and roll 8 gives 7 % 6
        // + 1 = 2. Rolls 2 and 8 therefore both start with a 2.
        const uint8_t auc[3] = {static_cast<uint8_t>((uc - 1) % 6 + 1), 6, 6};
        pkWin->AddHistory(auc, false);
    }
    // Seven rolls of three faces are kept, 21 bytes in all.
    ASSERT_EQ(pkWin->GetHistory().size(), 21u);
    // Eight rolls: the first dropped, the eighth (faces 2, 6, 6) newest.
    EXPECT_EQ(pkWin->GetHistory()[0], 2);
    // Index 18 is the first face of the seventh stored roll. Had the very first roll been kept
    // instead, a 1 would stand here.
    EXPECT_EQ(pkWin->GetHistory()[18], 2) << "the second roll is now the oldest";
    EXPECT_EQ(pkWin->GetHistoryImage(6, 1)->GetState(), 1);
    const uint8_t aucZero[3] = {0, 1, 1};
    // The refused rolls start with 0 and 1, so if either were stored, the newest first face would
    // no longer be 2.
    pkWin->AddHistory(aucZero, false);
    pkWin->AddHistory(nullptr, false);
    const uint8_t aucBad[3] = {1, 7, 1};
    pkWin->AddHistory(aucBad, false);
    EXPECT_EQ(pkWin->GetHistory()[0], 2) << "a face 0 or 7 adds nothing";
    // With the clear flag set no faces are needed, so a null pointer is valid here and empties the
    // history.
    pkWin->AddHistory(nullptr, true);
    EXPECT_TRUE(pkWin->GetHistory().empty());
    EXPECT_FALSE(pkWin->GetHistoryImage(0, 1)->IsVisible());
}

TEST_F(DiceWindowsTest, CellsPostPlaceAndWithdrawOnlyInTheBettingStates)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    // The second argument tells the clicks on a cell apart: 1 places a stake and 0 withdraws it.
    pkWin->OnEvent5(7, 1);
    pkWin->OnEvent5(7, 0);
    m_kTable.iState = 0;
    pkWin->OnEvent5(51, 1);
    m_kTable.iState = 2;
    pkWin->OnEvent5(7, 1);
    // State 3 refuses the withdrawal just as state 2 refused the stake, yet coins and window
    // commands still go through. Seven such commands follow and six calls come out, so one of them
    // posts nothing to the owner.
    m_kTable.iState = 3;
    pkWin->OnEvent5(7, 0);
    pkWin->OnEvent5(52, 0);
    pkWin->OnEvent5(57, 0);
    pkWin->OnEvent5(58, 0);
    pkWin->OnEvent5(59, 0);
    pkWin->OnEvent5(60, 0);
    pkWin->OnEvent5(61, 0);
    pkWin->OnEvent5(62, 0);
    EXPECT_EQ(m_kTable.kCalls, std::vector<std::string>({"place 7", "withdraw 7", "place 51", "coin 0", "coin 5", "leave",
                                                          "minimize", "hall of fame", "help"}));
    // A fade that is not finished blocks commands by itself. The state is moved off 3 before the
    // click, so the refusal of bets seen in that state is not what is being measured.
    pkWin->SetFade(0.5f, false);
    m_kTable.iState = 1;
    pkWin->OnEvent5(7, 1);
    EXPECT_EQ(m_kTable.kCalls.size(), 9u) << "a fading table takes no command";
}

TEST_F(DiceWindowsTest, CellLooksByModeAndTheLostFade)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    DiceBetCell* pkCell = pkWin->GetCell(4);
    ASSERT_NE(pkCell, nullptr);
    // Button state 2 is the mouse over the cell and 0 is the normal state. An empty cell under the
    // mouse borrows the same picture, state 1, that a staked cell shows permanently.
    pkCell->SetButtonState(2);
    EXPECT_EQ(pkCell->GetState(), 1) << "an empty cell under the mouse";
    pkCell->SetButtonState(0);
    EXPECT_EQ(pkCell->GetState(), 0);
    pkWin->SetBetStaked(4, true);
    pkCell->SetButtonState(0);
    EXPECT_EQ(pkCell->GetState(), 1) << "a staked cell keeps its staked look";
    // With the bet not won, the third argument decides the look: true dims the cell at once, false
    // makes it lost and starts the fade tested below.
    pkWin->MarkBetResult(4, false, true);
    EXPECT_EQ(pkCell->GetMode(), DiceBetCell::kDimmed);
    EXPECT_EQ(pkCell->GetState(), 2);
    pkCell->SetButtonState(0);
    EXPECT_EQ(pkCell->GetState(), 2) << "a dimmed cell ignores button states";
    pkWin->SetBetStaked(5, true);
    pkWin->MarkBetResult(5, false, false);
    DiceBetCell* pkLost = pkWin->GetCell(5);
    EXPECT_EQ(pkLost->GetMode(), DiceBetCell::kLost);
    // Opacity falls by one per second, so half a second leaves 0.5. The next 0.45 seconds take it
    // to about 0.05, past the 0.1 mark where the picture changes while almost invisible.
    pkLost->Step(0.5f);
    EXPECT_NEAR(pkLost->GetOpacity(), 0.5f, 1e-4);
    EXPECT_EQ(pkLost->GetState(), 1) << "the old look while it fades out";
    pkLost->Step(0.45f);
    EXPECT_EQ(pkLost->GetState(), 2) << "the lost look at 0.1";
    pkLost->Step(0.5f);
    EXPECT_GT(pkLost->GetOpacity(), 0.5f) << "then it fades back in";
    // Won: highlighted, blinking every 0.8 seconds.
    pkWin->MarkBetResult(6, true, false);
    DiceBetCell* pkWon = pkWin->GetCell(6);
    EXPECT_TRUE(pkWon->IsHighlighted());
    // 0.7 seconds are still short of the 0.8-second blink; the next 0.15 bring the total to 0.85
    // and switch the highlight off.
    pkWon->Step(0.7f);
    EXPECT_TRUE(pkWon->IsHighlighted());
    pkWon->Step(0.15f);
    EXPECT_FALSE(pkWon->IsHighlighted());
    pkWin->ResetTable();
    EXPECT_EQ(pkWon->GetMode(), DiceBetCell::kEmpty);
    EXPECT_EQ(pkWon->GetState(), 0);
}

TEST_F(DiceWindowsTest, JackpotFlagOnTriplesAndTheOuterTotals)
{
    struct Case
    {
        uint32_t uiCode;
        bool bJackpot;
    };
    // Neighbouring codes pin the edges: 28 and 29 differ, and so do 18 and 19.
    const Case akCases[] = {{29, true}, {28, false}, {10, true}, {18, true}, {19, false}, {30, true}, {16, true}};
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    for (const Case& k : akCases)
    {
        // The table is reset before each case, so that a flag raised by one code, such as 29,
        // cannot carry over to the next, 28.
        pkWin->ResetTable();
        pkWin->MarkBetResult(k.uiCode, true, false);
        EXPECT_EQ(pkWin->IsJackpot(), k.bJackpot) << k.uiCode;
    }
}

TEST_F(DiceWindowsTest, WinningsCountUpByTheLargestStepAfterTheResult)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    m_kTable.iState = 3;
    // Update takes the running time in seconds, not the time since the last frame. This call sets
    // the table's clock to 10 before the roll, so the waits below are measured from there.
    pkWin->Update(10.0f);
    const uint8_t aucFaces[3] = {3, 5, 3};
    pkWin->ShowResult(aucFaces);
    // The result dice get their faces at once, again as face less one, although they become
    // visible only later.
    EXPECT_EQ(pkWin->GetResultDie(0)->GetState(), 2);
    EXPECT_EQ(pkWin->GetResultDie(1)->GetState(), 4);
    pkWin->SetMyAmount(123456);
    // Each loop moves the clock in tenths of a second and has an upper limit, so a table that
    // never reaches the next stage fails the test instead of hanging it.
    float fTime = 10.0f;
    // The rolling dice land after 1.66 seconds; the result shows 2.5 seconds later.
    while (!pkWin->AreDiceShown() && fTime < 13.0f)
        pkWin->Update(fTime += 0.1f);
    ASSERT_TRUE(pkWin->AreDiceShown());
    EXPECT_GT(fTime, 11.66f);
    while (!pkWin->IsResultAnnounced() && fTime < 20.0f)
        pkWin->Update(fTime += 0.1f);
    EXPECT_TRUE(pkWin->GetResultDie(0)->IsVisible());
    EXPECT_EQ(pkWin->GetShownAmount(), 0u) << "nothing counted before 4 seconds";
    std::vector<uint32_t> kShown;
    // Forty updates are more than the 16 count steps need. Zeros are left out of the record
    // because the table still waits before the count begins.
    for (int i = 0; i < 40 && pkWin->GetShownAmount() != 123456u; ++i)
    {
        pkWin->Update(fTime += 0.1f);
        if (pkWin->GetShownAmount() != 0)
            kShown.push_back(pkWin->GetShownAmount());
    }
    // Each step adds the largest power of ten that fits in what is left: 100,000 once, 10,000
    // twice, 1,000 three times, 100 four times and 10 five times. The last 6 is added in one step,
    // which makes 16 values.
    const std::vector<uint32_t> kExpected = {100000, 110000, 120000, 121000, 122000, 123000, 123100, 123200,
                                             123300, 123400, 123410, 123420, 123430, 123440, 123450, 123456};
    EXPECT_EQ(kShown, kExpected);
    // Digits are listed from the units up, and unused high places show 0 rather than blank.
    const int32_t aiDigits[8] = {6, 5, 4, 3, 2, 1, 0, 0};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(pkWin->GetDigit(1, i), aiDigits[i]) << i;
    // The three sounds are heard once each over the whole sequence; the 16 count steps add none of
    // their own.
    EXPECT_EQ(pkWin->kSounds, std::vector<int32_t>({42, 43, 44}));
}

TEST_F(DiceWindowsTest, StakesShowInTheDigitsAndTheMoneyLeft)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    m_kTable.llMoney = 1234567;
    pkWin->SetMyAmount(5300);
    pkWin->Update(1.0f);
    // 5,300 read from the units up gives 0, 0, 3, 5.
    const int32_t aiStake[4] = {0, 0, 3, 5};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pkWin->GetDigit(0, i), aiStake[i]);
    // 1,234,567 - 5,300 = 1,229,267.
    const int32_t aiMoney[7] = {7, 6, 2, 9, 2, 2, 1};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(pkWin->GetDigit(2, i), aiMoney[i]) << i;
    m_kTable.iState = 2;
    // The clearing happens in the table's step, so a changed owner state takes effect only at the
    // next Update.
    pkWin->Update(1.1f);
    EXPECT_EQ(pkWin->GetAmountToShow(), 0u) << "the amount is cleared while the dice roll";
}

TEST_F(DiceWindowsTest, CountdownNumberAndBar)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetCountdownText(), nullptr);
    // The seconds are cut off, not rounded: 12.7 shows as 12. Negative time is held at 0.
    pkWin->ShowRemainingTime(12.7f, true);
    EXPECT_TRUE(pkWin->GetCountdownText()->IsVisible());
    EXPECT_EQ(dicewin_tests::Txt(pkWin->GetCountdownText()), "12 s");
    pkWin->ShowRemainingTime(-3.0f, true);
    EXPECT_EQ(dicewin_tests::Txt(pkWin->GetCountdownText()), "0 s");
    pkWin->ShowRemainingTime(0.0f, false);
    EXPECT_FALSE(pkWin->GetCountdownText()->IsVisible());
    EXPECT_EQ(pkWin->GetBarWidth(), 300.0f);
    pkWin->PlaceCountdown(100.0f, false);
    // The bar's left edge is worked out from the cover, which stands 8 pixels right of the marker:
    // at position 100 the cover is at 108. The check at position 0 then tests the same edge
    // independently, with the marker at -8 and the cover at 0.
    const int32_t iBarX = pkWin->GetCover()->GetX() - 108;
    EXPECT_EQ(pkWin->GetMarker()->GetX(), iBarX + 100);
    pkWin->PlaceCountdown(0.0f, true);
    EXPECT_EQ(pkWin->GetMarker()->GetX(), iBarX - 8);
    EXPECT_EQ(pkWin->GetCover()->GetX(), iBarX);
}

TEST_F(DiceWindowsTest, PopularitySignShowsItsLevelWithTheSoundOfTheLevel)
{
    SoundTable* pkWin = MakeTable();
    ASSERT_NE(pkWin, nullptr);
    // The arguments are bet code, visible, level and whether to play a sound. Here the level is
    // the picture state itself, without subtracting one.
    pkWin->ShowBetPopularity(2, true, 3, true);
    EXPECT_TRUE(pkWin->GetSign(2)->IsVisible());
    EXPECT_EQ(pkWin->GetSign(2)->GetState(), 3);
    pkWin->ShowBetPopularity(2, true, 4, true);
    pkWin->ShowBetPopularity(2, true, 1, false);
    // Level 3 plays 37 and level 4 plays 36; the change to level 1 is silent because its sound
    // flag is off.
    EXPECT_EQ(pkWin->kSounds, std::vector<int32_t>({37, 36}));
    pkWin->ShowBetPopularity(2, false, 0, false);
    EXPECT_FALSE(pkWin->GetSign(2)->IsVisible());
    // Codes 1, 3-6 at the cell's right edge, the others at its left.
    EXPECT_EQ(pkWin->GetSign(0)->GetX(), pkWin->GetCell(0)->GetX());
    EXPECT_EQ(pkWin->GetSign(1)->GetX() + pkWin->GetSign(1)->GetWidth(),
              pkWin->GetCell(1)->GetX() + pkWin->GetCell(1)->GetWidth());
}

TEST_F(DiceWindowsTest, MinimisedButtonRunsTheHiddenTablesStep)
{
    SoundTable* pkTable = MakeTable();
    auto* pkMin = CreateGameWindow<DiceGameMainMin>(nullptr);
    ASSERT_NE(pkTable, nullptr);
    ASSERT_NE(pkMin, nullptr);
    m_kTable.iState = 1;
    pkTable->SetMyAmount(700);
    ASSERT_FALSE(pkTable->IsVisible());
    // The table is hidden, so the minimised button has to pass its own update on, or the table's
    // amounts would stand still. In state 1 the amount appears in one step, without the count-up
    // used for winnings.
    pkMin->Update(1.0f);
    EXPECT_EQ(pkTable->GetShownAmount(), 700u) << "the hidden table's step ran";
    ASSERT_TRUE(Ui().OpenWindow(pkTable));
    // With the table open, the button's update must leave it alone, or the table would be stepped
    // twice per frame. The new 900 therefore stays unshown here, as the table's own Update is not
    // called.
    pkTable->SetMyAmount(900);
    pkMin->Update(1.1f);
    EXPECT_EQ(pkTable->GetShownAmount(), 700u) << "a shown table runs its own step";
    pkMin->OnEvent5(0, 0);
    EXPECT_EQ(m_kTable.kCalls, std::vector<std::string>({"minimize"}));
}

TEST_F(DiceWindowsTest, HelpOpensTheSheetAndCloses)
{
    auto* pkHelp = CreateGameWindow<DiceHelp>(nullptr);
    ASSERT_NE(pkHelp, nullptr);
    for (uint32_t i = 0; i < DiceHelp::kLines; ++i)
        ASSERT_NE(pkHelp->GetLine(i), nullptr);
    // Ten lines have nine gaps between them, so 180 means 20 pixels per line.
    EXPECT_EQ(pkHelp->GetLine(9)->GetY() - pkHelp->GetLine(0)->GetY(), 180);
    ASSERT_TRUE(Ui().OpenWindow(pkHelp));
    // One command does two things: it asks the owner for the sheet and closes the help window.
    pkHelp->OnEvent5(2, 0);
    EXPECT_EQ(m_kTable.kCalls, std::vector<std::string>({"rate sheet"}));
    EXPECT_FALSE(pkHelp->IsVisible());
}

TEST_F(DiceWindowsTest, RateSheetNeedsEveryTextNode)
{
    auto* pkSheet = CreateGameWindow<DiceRateSheet>(nullptr);
    ASSERT_NE(pkSheet, nullptr);
    EXPECT_STREQ(pkSheet->GetName(), "DiceGaemRateSheet");
    EXPECT_EQ(dicewin_tests::Txt(pkSheet->GetCase(3)), "Triple");
    EXPECT_EQ(dicewin_tests::Txt(pkSheet->GetRate(3)), "1 : 150");
    ASSERT_TRUE(Ui().OpenWindow(pkSheet));
    pkSheet->OnEvent5(0, 0);
    EXPECT_FALSE(pkSheet->IsVisible());
    for (const char* pcMissing : {"Text_rate15", "Text_case01", "Text_caseNum"})
    {
        // The scene is built anew on each pass and overwrites the file, so just one node is
        // missing at a time and the failure belongs to that node.
        UiSceneWriter kCut;
        AddDiceRateSheetSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcMissing));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/DiceGameRateSheet.nif"));
        EXPECT_EQ(CreateGameWindow<DiceRateSheet>(nullptr), nullptr) << pcMissing;
    }
}

namespace
{
// The message hook is a plain function pointer with no room for context, so the recorder needs a
// list it can reach without an object. The list lives on between calls and has to be cleared
// before each use.
std::vector<std::string>& DiceShownMessages()
{
    static std::vector<std::string> s_kShown;
    return s_kShown;
}
// Stores caption and text as one string, so a single comparison checks both. Neither pointer may
// be null.
int RecordDiceMessage(const char* pcText, const char* pcCaption)
{
    DiceShownMessages().push_back(std::string(pcCaption) + ": " + pcText);
    return 0;
}
}  // namespace

// A side window whose scene does not load tells the player through the engine's message box: the
// scene's path with " load fail", caption "LoadFail"; the window is not built.
TEST_F(DiceWindowsTest, ASideWindowWithoutItsSceneReportsTheLoadFailure)
{
    // Lambdas without captures convert to plain function pointers. The casts to PgWin give the
    // three window types the one return type the table needs.
    const struct
    {
        const char* pcFile;
        PgWin* (*pfnCreate)();
    } akCases[] = {
        {"DiceGameMainMin.nif", [] { return static_cast<PgWin*>(CreateGameWindow<DiceGameMainMin>(nullptr)); }},
        {"DiceGameHelp.nif", [] { return static_cast<PgWin*>(CreateGameWindow<DiceHelp>(nullptr)); }},
        {"DiceGameRateSheet.nif", [] { return static_cast<PgWin*>(CreateGameWindow<DiceRateSheet>(nullptr)); }},
    };
    for (const auto& kCase : akCases)
    {
        os::DeleteFileA((windowtest::MenuFolder() + "Game/" + kCase.pcFile).c_str());
        DiceShownMessages().clear();
        // The hook is global, so the old one is put back right after the creation. The check in
        // between is an EXPECT, which does not leave the test early and skip the restore.
        const EngineMessageHook pfnOld = SetEngineMessageHook(&RecordDiceMessage);
        EXPECT_EQ(kCase.pfnCreate(), nullptr) << kCase.pcFile;
        SetEngineMessageHook(pfnOld);
        // Comparing the whole list also proves that the failure is reported just once.
        EXPECT_EQ(DiceShownMessages(),
                  (std::vector<std::string>{std::string("LoadFail: Game\\") + kCase.pcFile + " load fail"}));
    }
}

TEST_F(DiceWindowsTest, HallOfFameRanksEqualAmountsTogetherWithMedals)
{
    auto* pkRank = CreateGameWindow<DiceRankWin>(nullptr);
    ASSERT_NE(pkRank, nullptr);
    const std::string k16(16, 'N');
    const std::vector<uint8_t> kBody =
        dicewin_tests::RankBody({{"Ada", 500}, {"Bo", 500}, {"Cy", 300}, {"Di", 200}, {k16, 100}}, 2);
    pkRank->SetRankLists(ByteReader(kBody.data(), kBody.size()));
    SlideListWin* pkList = pkRank->GetListBox();
    ASSERT_NE(pkList, nullptr);
    ASSERT_EQ(pkList->GetRowCount(), 5u);
    // A group's end is the row after its last one: the two 500s fill rows 0 and 1 and end at 2,
    // then 300 ends at 3 and 200 at 4.
    EXPECT_EQ(pkRank->GetGroupEnd(0), 2u);
    EXPECT_EQ(pkRank->GetGroupEnd(1), 3u);
    EXPECT_EQ(pkRank->GetGroupEnd(2), 4u);
    // Rows with a medal leave the rank text empty, because the picture stands in that column.
    for (uint32_t uiRow = 0; uiRow < 4; ++uiRow)
        EXPECT_STREQ(pkList->GetCellText(uiRow, 0), "") << uiRow;
    // Rank counts different amounts, not rows: the fifth row is fourth, since the two 500s share
    // first place.
    EXPECT_STREQ(pkList->GetCellText(4, 0), "4  ");
    EXPECT_EQ(std::string(pkList->GetCellText(4, 1)), k16) << "a full name is shown whole";
    EXPECT_STREQ(pkList->GetCellText(2, 2), "300");
    const int32_t aiMedals[5] = {0, 0, 1, 2, -1};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(pkRank->MedalOfRow(i), aiMedals[i]) << i;
    // The second tab shows the second list without a new message.
    pkRank->OnEvent5(1, 0);
    EXPECT_EQ(pkRank->GetTab(), 2u);
    EXPECT_EQ(pkList->GetRowCount(), 2u);
    EXPECT_STREQ(pkList->GetCellText(0, 1), "Second");
    pkRank->OnEvent5(0, 0);
    EXPECT_EQ(pkList->GetRowCount(), 5u);
}

TEST_F(DiceWindowsTest, HallOfFameCountsAreClampedToTheMessage)
{
    auto* pkRank = CreateGameWindow<DiceRankWin>(nullptr);
    ASSERT_NE(pkRank, nullptr);
    // A first count of 200 with two entries' bytes, and a message that ends before the second list.
    std::vector<uint8_t> kBody = dicewin_tests::RankBody({{"Ada", 9}, {"Bo", 8}}, 0, 3 + 40 + 5);
    kBody[2] = 200;
    pkRank->SetRankLists(ByteReader(kBody.data(), kBody.size()));
    EXPECT_EQ(pkRank->GetList(1).size(), 2u);
    EXPECT_TRUE(pkRank->GetList(2).empty());
    // A whole message whose first count is above the 20 entries its part holds: the first list
    // stops there and never reads the second list's bytes as names.
    kBody = dicewin_tests::RankBody({}, 3);
    // Only (403 - 3) / 20 = 20 entries fit before the second count. Reading 25 would run on to
    // offset 503, well into the second list. The blank entries still count as rows.
    kBody[2] = 25;
    pkRank->SetRankLists(ByteReader(kBody.data(), kBody.size()));
    EXPECT_EQ(pkRank->GetList(1).size(), 20u);
    EXPECT_EQ(pkRank->GetList(2).size(), 3u);
    const std::vector<uint8_t> kEmpty = dicewin_tests::RankBody({}, 0);
    pkRank->SetRankLists(ByteReader(kEmpty.data(), kEmpty.size()));
    EXPECT_EQ(pkRank->GetListBox()->GetRowCount(), 0u);
    EXPECT_EQ(pkRank->MedalOfRow(0), -1) << "no rows, no medals";
}

// Each frame the medal images stand beside the visible rows of the first three ranks, 10 pixels
// into the row's first cell; the rest stay hidden.
TEST_F(DiceWindowsTest, HallOfFameMedalsStandBesideTheirRowsEachFrame)
{
    auto* pkRank = CreateGameWindow<DiceRankWin>(nullptr);
    ASSERT_NE(pkRank, nullptr);
    const std::vector<uint8_t> kBody =
        dicewin_tests::RankBody({{"Ada", 500}, {"Bo", 500}, {"Cy", 300}, {"Di", 200}, {"Ed", 100}}, 0);
    pkRank->SetRankLists(ByteReader(kBody.data(), kBody.size()));
    SlideListWin* pkList = pkRank->GetListBox();
    ASSERT_NE(pkList, nullptr);
    // Medals are placed only for visible rows, so the positions below mean something only if all
    // five rows fit in the list.
    ASSERT_GE(pkList->GetVisibleRowCount(), 5u);
    // Medals are placed in the window's update and not by setting the lists, so one update has to
    // run before positions are read.
    pkRank->Update(0.0f);
    // Rows 0 and 1 gold, row 2 silver, row 3 bronze: {group, medal image, row}.
    const uint32_t aauiShown[4][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {2, 0, 3}};
    for (const auto& rkShown : aauiShown)
    {
        PgWinImage* pkMedal = pkRank->GetMedal(rkShown[0], rkShown[1]);
        ASSERT_NE(pkMedal, nullptr);
        EXPECT_TRUE(pkMedal->IsVisible()) << rkShown[0] << "/" << rkShown[1];
        // Cell positions are relative to the list, so the list's own position is added to get the
        // medal's place.
        EXPECT_EQ(pkMedal->GetX(), pkList->GetX() + pkList->GetCellX(rkShown[2], 0) + 10) << rkShown[2];
        EXPECT_EQ(pkMedal->GetY(), pkList->GetY() + pkList->GetCellY(rkShown[2], 0)) << rkShown[2];
    }
    // Each group has several medal images for ties. Two rows share gold, so its third image stays
    // hidden, and silver and bronze use just their first.
    EXPECT_FALSE(pkRank->GetMedal(0, 2)->IsVisible());
    EXPECT_FALSE(pkRank->GetMedal(1, 1)->IsVisible());
    EXPECT_FALSE(pkRank->GetMedal(2, 1)->IsVisible());
    // An empty list: every medal hidden on the next frame.
    const std::vector<uint8_t> kEmpty = dicewin_tests::RankBody({}, 0);
    pkRank->SetRankLists(ByteReader(kEmpty.data(), kEmpty.size()));
    pkRank->Update(0.0f);
    for (uint32_t uiGroup = 0; uiGroup < 3; ++uiGroup)
        EXPECT_FALSE(pkRank->GetMedal(uiGroup, 0)->IsVisible()) << uiGroup;
}

TEST_F(DiceWindowsTest, MoneyReportSplitsTheAmountAndClaimsOnEveryClick)
{
    auto* pkReward = CreateGameWindow<MHDiceMoneyWin>(nullptr, true);
    auto* pkExpect = CreateGameWindow<MHDiceMoneyWin>(nullptr, false);
    ASSERT_NE(pkReward, nullptr);
    ASSERT_NE(pkExpect, nullptr);
    EXPECT_STREQ(pkReward->GetName(), "MHDiceRewardMoneyWin");
    EXPECT_STREQ(pkExpect->GetName(), "MHDiceExpectMoneyWin");
    pkReward->SetMoney(123456789012);
    // The amount is cut from the right: 12 from the last three digits 012, then 789, then the
    // remaining 123456 splits into 56 and 1234. Leading zeros are dropped.
    const char* const apcParts[4] = {"1234", "56", "789", "12"};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(dicewin_tests::Txt(pkReward->GetAmountText(i)), apcParts[i]) << i;
    EXPECT_NE(dicewin_tests::Txt(pkReward->GetMessage()).find('\n'), std::string::npos) << "three joined lines";
    pkReward->SetItemSlot(17);
    ASSERT_TRUE(Ui().OpenWindow(pkReward));
    // Claiming twice claims twice with the same slot; the window stays open for the server's answer.
    pkReward->OnEvent5(0, 0);
    pkReward->OnEvent5(0, 0);
    EXPECT_EQ(m_kTable.kCalls, std::vector<std::string>({"claim 17", "claim 17"}));
    EXPECT_TRUE(Ui().IsOpen(pkReward));
    pkExpect->OnEvent5(0, 0);
    EXPECT_EQ(m_kTable.kCalls.size(), 2u) << "the expect window claims nothing";
    const std::string kMessageBefore = dicewin_tests::Txt(pkExpect->GetMessage());
    // 2,001,000 divides into 0 in the last part, 1 in the third and 2 in the second. The null
    // pointer stands for no selected item.
    pkExpect->ShowExpected(42, 2001000, nullptr);
    EXPECT_EQ(dicewin_tests::Txt(pkExpect->GetNote()), "Value: 42");
    EXPECT_EQ(dicewin_tests::Txt(pkExpect->GetAmountText(1)), "2");
    EXPECT_EQ(dicewin_tests::Txt(pkExpect->GetAmountText(2)), "1");
    EXPECT_EQ(dicewin_tests::Txt(pkExpect->GetMessage()), kMessageBefore) << "no selected item: only the money";
    // With the selected item's three numbers: its four lines.
    const uint32_t auiNumbers[3] = {31, 7, 2};
    // The three numbers go into the text in array order: rounds, wins and jackpots.
    pkExpect->ShowExpected(5, 1000, auiNumbers);
    EXPECT_EQ(dicewin_tests::Txt(pkExpect->GetMessage()),
              "Dice reward item\nWhat it has kept:\n31 rounds, 7 wins, 2 jackpots\nClaim it in the house.");
    EXPECT_EQ(dicewin_tests::Txt(pkExpect->GetNote()), "Value: 5");
}
