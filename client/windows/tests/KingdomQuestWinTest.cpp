/*
 * Checks the kingdom quest window from the bytes of its messages to the rows, buttons and requests
 * that result. Helpers build the list message and single records byte by byte, the window takes
 * them through AddQuests and SetParticipants, and a recording owner supplies level and map type
 * and keeps what is sent. Time moves only when a test calls Frame, which makes the join pause and
 * the repeated list request exact. Events 12 and 13 switch between the own-level and the full
 * view, 2 and 3 sort by the first two columns, 6 joins and 7 cancels.
 */
#include "client/ui/window/PgWinBut.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/kingdom/KingdomQuestWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <ctime>
#include <string>
#include <vector>

namespace
{
// Level and map type are plain members, so a test changes them in mid-run and then calls Fill or
// UpdateJoinButtons to make the window read them again.
class RecordingQuestOwner : public KingdomQuestWinOwner
{
public:
    void PrintSystemMessage(const char*) override {}
    void PlayUiSound(int32_t) override {}
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void CloseKingdomQuestWin() override { ++m_iCloses; }
    uint8_t GetOwnLevel() const override { return m_ucLevel; }
    uint8_t GetMapType() const override { return m_ucMapType; }
    int64_t GetCurrentTime() const override { return 0; }
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
    std::vector<WindowRequest> m_kSent;
    int m_iCloses = 0;
    uint8_t m_ucLevel = 15;
    uint8_t m_ucMapType = 0;
};

// Seconds since 1970 of today's local hour and minute.
int64_t LocalTime(int iHour, int iMinute)
{
    // The day is fixed, so the result does not depend on when the test runs. The fields are local
    // time and tm_isdst of -1 lets mktime settle daylight saving, so the hour and minute given are
    // the ones a local clock would show.
    std::tm kTm{};
    kTm.tm_year = 126;
    kTm.tm_mon = 5;
    kTm.tm_mday = 10;
    kTm.tm_hour = iHour;
    kTm.tm_min = iMinute;
    kTm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&kTm));
}

// One row of the list message in readable form. A start of -1 stands for a quest without a start
// time, and both level bounds are inclusive.
struct Quest
{
    uint32_t uiId;
    uint8_t ucState;
    uint16_t usCount;
    std::string kName;
    int32_t iStart;
    uint16_t usMinutes;
    uint8_t ucLow;
    uint8_t ucHigh;
};

// The list message: a 16-bit count and 69-byte entries.
std::vector<uint8_t> QuestList(const std::vector<Quest>& kQuests)
{
    // Only the low byte of the count is filled, so a list may hold at most 255 quests.
    std::vector<uint8_t> kOut = {static_cast<uint8_t>(kQuests.size()), 0};
    for (const Quest& kQuest : kQuests)
    {
        // Zero-filled, so the name ends in a zero byte and the bytes not set below read as 0.
        std::vector<uint8_t> kEntry(69, 0);
        CommunityDetail::WriteU32(kEntry.data(), kQuest.uiId);
        kEntry[4] = kQuest.ucState;
        kEntry[5] = static_cast<uint8_t>(kQuest.usCount);
        kEntry[6] = static_cast<uint8_t>(kQuest.usCount >> 8);
        // The name starts at byte 9 and the start time at byte 43, so a name may take 33 bytes and
        // still keep its closing zero.
        std::copy(kQuest.kName.begin(), kQuest.kName.end(), kEntry.begin() + 9);
        CommunityDetail::WriteU32(kEntry.data() + 43, static_cast<uint32_t>(kQuest.iStart));
        // Byte 48, the high half of the minutes, stays 0 here, so a test quest must last less than
        // 256 minutes. Record below writes both halves.
        kEntry[47] = static_cast<uint8_t>(kQuest.usMinutes);
        kEntry[49] = kQuest.ucLow;
        kEntry[50] = kQuest.ucHigh;
        kOut.insert(kOut.end(), kEntry.begin(), kEntry.end());
    }
    return kOut;
}

KingdomQuestRecord Record(int32_t iStart, uint16_t usMinutes)
{
    KingdomQuestRecord kRecord;
    CommunityDetail::WriteU32(kRecord.aucBytes + 43, static_cast<uint32_t>(iStart));
    kRecord.aucBytes[47] = static_cast<uint8_t>(usMinutes);
    kRecord.aucBytes[48] = static_cast<uint8_t>(usMinutes >> 8);
    return kRecord;
}
}  // namespace

class KingdomQuestWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The sort directions are shared by all windows and outlive them, so they are cleared
        // before and after each test; otherwise the result of a sort would depend on the test that
        // ran before.
        KingdomQuestWin::ColumnDirections() = {};
        m_pkWin = CreateKingdomQuestWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        KingdomQuestWin::ColumnDirections() = {};
        WindowTest::TearDown();
    }
    std::vector<std::string> Column(uint32_t uiColumn) const
    {
        std::vector<std::string> kOut;
        for (uint32_t i = 0; i < m_pkWin->GetQuestList()->GetRowCount(); ++i)
            kOut.push_back(m_pkWin->GetQuestList()->GetCellText(i, uiColumn));
        return kOut;
    }
    // Moves the clock first and then updates, so the window sees the new time and the step
    // together.
    void Frame(float fStep)
    {
        m_fNow += fStep;
        SetTestWindowClock(m_fNow, fStep);
        m_pkWin->Update(m_fNow);
    }
    RecordingQuestOwner m_kGame;
    KingdomQuestWin* m_pkWin = nullptr;
    float m_fNow = 100.0f;
};

TEST(KingdomQuestTimeTextTest, TimeTexts)
{
    EXPECT_EQ(KingdomQuestWin::TimeText(Record(-1, 30)), "02:05");
    // 23:30 plus 45 minutes passes midnight and wraps to 00:15. With a start of -1, as above, the
    // minutes play no part.
    EXPECT_EQ(KingdomQuestWin::TimeText(Record(static_cast<int32_t>(LocalTime(23, 30)), 45)), "23:30 ~ 00:15");
    EXPECT_EQ(KingdomQuestWin::TimeText(Record(static_cast<int32_t>(LocalTime(9, 5)), 0)), "09:05 ~ 09:05");
}

TEST_F(KingdomQuestWinTest, OwnLevelViewAndAllView)
{
    ASSERT_TRUE(m_pkWin->AddQuests(QuestList({{1, 2, 9, "Low", -1, 10, 1, 9},
                                              {2, 2, 10, "Edge", -1, 10, 10, 15},
                                              {3, 0, 3, "High", -1, 10, 15, 20},
                                              {4, 0, 3, "Far", -1, 10, 21, 30}})));
    // At level 15 both bounds count: Edge (10 to 15) and High (15 to 20) stay, while Low ends at 9
    // and Far begins at 21.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Edge", "High"}));
    m_kGame.m_ucLevel = 21;
    m_pkWin->Fill();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Far"}));
    m_pkWin->OnEvent5(13, 0);
    EXPECT_EQ(m_pkWin->GetQuestList()->GetRowCount(), 4u);
    m_pkWin->OnEvent5(12, 0);
    EXPECT_EQ(m_pkWin->GetQuestList()->GetRowCount(), 1u);
    EXPECT_EQ(Column(2), std::vector<std::string>{"02:05"});
}

TEST_F(KingdomQuestWinTest, HeaderSortToggles)
{
    // The quests end at level 9 and the owner is level 15, so only the full view shows them.
    m_pkWin->OnEvent5(13, 0);
    ASSERT_TRUE(m_pkWin->AddQuests(QuestList({{1, 0, 9, "Bee", -1, 1, 1, 9}, {2, 0, 10, "Ant", -1, 1, 1, 9},
                                              {3, 0, 100, "Cat", -1, 1, 1, 9}})));
    // Column 1 (the count): first by value, then as text.
    m_pkWin->OnEvent5(3, 0);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"9", "10", "100"}));
    m_pkWin->OnEvent5(3, 0);
    // As text the order goes by the first differing character, which puts 10 and 100 ahead of 9.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"10", "100", "9"}));
    // Column 0 (the name): forward, then in reverse.
    m_pkWin->OnEvent5(2, 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Ant", "Bee", "Cat"}));
    m_pkWin->OnEvent5(2, 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Cat", "Bee", "Ant"}));
    // The directions outlive the window.
    EXPECT_EQ(KingdomQuestWin::ColumnDirections()[0], 0);
    // Each column was clicked twice and each click flips its direction, so both are back at the 0
    // set in SetUp.
    EXPECT_EQ(KingdomQuestWin::ColumnDirections()[1], 0);
}

TEST_F(KingdomQuestWinTest, OneJoinPerPauseAndAQuestNotOpenIsAskedWithTheEarlierId)
{
    m_pkWin->OnEvent5(13, 0);
    ASSERT_TRUE(m_pkWin->AddQuests(QuestList({{7, 2, 1, "Open", -1, 1, 1, 9}, {8, 0, 1, "Shut", -1, 1, 1, 9}})));
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    // Drops whatever opening the window sent, so that the counts below cover the join alone.
    m_kGame.m_kSent.clear();
    // Not open: the join goes out with the earlier joined id (none: -1), nothing is joined and
    // the pause starts.
    ASSERT_TRUE(m_pkWin->GetQuestList()->SelectRow(1));
    m_pkWin->OnEvent5(6, 0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    // The id travels as four bytes, low byte first, so -1 becomes four times 0xFF and 7 becomes 7,
    // 0, 0, 0.
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{22, 5, {0xFF, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(m_pkWin->GetJoinedQuestId(), -1);
    EXPECT_TRUE(m_pkWin->IsJoinPaused());
    for (int i = 0; i < 6; ++i)
        Frame(1.0f);
    ASSERT_FALSE(m_pkWin->IsJoinPaused());
    // Six seconds have passed, long enough for a list request to go out as well, so the record is
    // cleared again.
    m_kGame.m_kSent.clear();

    ASSERT_TRUE(m_pkWin->GetQuestList()->SelectRow(0));
    m_pkWin->OnEvent5(6, 0);
    // The second click falls into the pause started by the first and is dropped, which leaves one
    // request.
    m_pkWin->OnEvent5(6, 0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{22, 5, {7, 0, 0, 0}}));
    EXPECT_EQ(m_pkWin->GetJoinedQuestId(), 7);
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    // The pause lasts five seconds: after four frames it still holds, and the fifth ends it and
    // enables the button again.
    for (int i = 0; i < 4; ++i)
        Frame(1.0f);
    EXPECT_TRUE(m_pkWin->IsJoinPaused());
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsEnabled());
    Frame(1.0f);
    EXPECT_FALSE(m_pkWin->IsJoinPaused());
    EXPECT_TRUE(m_pkWin->GetOkButton()->IsEnabled());

    // Cancel sends the joined id once.
    m_kGame.m_kSent.clear();
    m_pkWin->OnEvent5(7, 0);
    // The first cancel set the joined id back to -1, so this one has nothing to send.
    m_pkWin->OnEvent5(7, 0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{22, 7, {7, 0, 0, 0}}));
    EXPECT_EQ(m_pkWin->GetJoinedQuestId(), -1);
}

TEST_F(KingdomQuestWinTest, TheListRequestEverySixSecondsCarriesZero)
{
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_kGame.m_kSent.clear();
    Frame(5.0f);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    // 5.0 + 1.5 = 6.5 seconds, just past the interval, so exactly one request is due.
    Frame(1.5f);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{22, 27, {0}}));
    // The join buttons hide on map types 1 and 2.
    m_kGame.m_ucMapType = 2;
    m_pkWin->UpdateJoinButtons();
    EXPECT_FALSE(m_pkWin->GetOkButton()->IsVisible());
    m_kGame.m_ucMapType = 0;
    m_pkWin->UpdateJoinButtons();
    EXPECT_TRUE(m_pkWin->GetOkButton()->IsVisible());
}

TEST_F(KingdomQuestWinTest, ParticipantsAreCappedAndBoundedByTheMessage)
{
    m_pkWin->OnEvent5(13, 0);
    ASSERT_TRUE(m_pkWin->AddQuests(QuestList({{5, 2, 1, "Open", -1, 1, 1, 9}})));
    ASSERT_TRUE(m_pkWin->GetQuestList()->SelectRow(0));
    struct Case
    {
        const char* pcName;
        uint16_t usCount;
        uint32_t uiNames;
        uint32_t uiKept;
    };
    // The number kept is the smallest of the count, the names present and 100: 50 announced with 2
    // names gives 2, and 150 with 150 gives 100.
    const Case akCases[] = {{"as held", 3, 3, 3}, {"count above the names", 50, 2, 2}, {"more than 100", 150, 150, 100}};
    for (const Case& kCase : akCases)
    {
        // Header of seven bytes: the quest id in four, one more byte, then the count with its low
        // byte first. The names follow.
        std::vector<uint8_t> kMessage = {5, 0, 0, 0, 0, static_cast<uint8_t>(kCase.usCount),
                                         static_cast<uint8_t>(kCase.usCount >> 8)};
        for (uint32_t i = 0; i < kCase.uiNames; ++i)
            PutNameField(kMessage, "P" + std::to_string(i));
        kMessage.push_back('x');  // a cut name is not read
        ASSERT_TRUE(m_pkWin->SetParticipants(kMessage)) << kCase.pcName;
        EXPECT_EQ(m_pkWin->GetParticipantCount(), kCase.uiKept) << kCase.pcName;
    }
    // Six bytes, one short of the header, so the message is refused. The names from the last case
    // are still listed below.
    const std::vector<uint8_t> kShort = {5, 0, 0, 0, 0, 1};
    EXPECT_FALSE(m_pkWin->SetParticipants(kShort));
    // The details of the open quest list the names; no description table: the not-found row.
    bool bNames = false;
    bool bNotFound = false;
    for (uint32_t i = 0; i < m_pkWin->GetDetailList()->GetRowCount(); ++i)
    {
        const std::string kRow = m_pkWin->GetDetailList()->GetCellText(i, 0);
        // rfind with position 0 matches only at the start of the row, so this is a prefix test.
        // The rows are searched because the place of the names in the list is not part of the
        // check.
        bNames = bNames || kRow.rfind("  P0, P1, ", 0) == 0;
        bNotFound = bNotFound || kRow == "0 KQDesc Not Found";
    }
    EXPECT_TRUE(bNames);
    EXPECT_TRUE(bNotFound);
}
