// The tournament schedule window from its sample scene with the sample text tables: the bracket's
// labels and colours, the stage lines, the two time lines (the second two minutes later) and the
// slot click's request. The local time zone is UTC for these tests.
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tournament/GuildTournamentScheduleWin.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace gtschedule
{
// The returned reference is assignable: SetUpTestSuite stores the folder's path through it once,
// and SetUp and TearDownTestSuite read the same string.
std::string& DataDir()
{
    static std::string s_kDir;
    return s_kDir;
}

// A 29/127 body: result 3392, the times, the stage and 31 slots {state, guild, name}.
struct Bracket
{
    // Zero fill leaves an untouched slot with state 0, guild 0 and no name, so a test writes only
    // the bytes it cares about.
    std::vector<uint8_t> k = std::vector<uint8_t>(GuildTournamentScheduleWin::kMessageSize, 0);
    // The result is stored low byte first: 0x0D40 is 3392.
    Bracket() { k[0] = 0x40, k[1] = 0x0D; }
    void Time(size_t uiOffset, uint32_t uiTime)
    {
        // Low byte first, like the result. The nine times start at offset 2 and stand 4 bytes
        // apart, so the last one is at 34.
        for (int i = 0; i < 4; ++i)
            k[uiOffset + i] = uint8_t(uiTime >> (8 * i));
    }
    // The stage byte follows the result and the nine times: 2 + 9 * 4 = 38.
    void Stage(uint8_t ucStage) { k[38] = ucStage; }
    void Slot(uint32_t uiSlot, uint8_t ucState, uint32_t uiGuild = 0, const char* pcName = "")
    {
        // A slot takes 1 state byte, 4 guild bytes and 16 name bytes, 21 in all. The slots start
        // after the stage byte at 39, so slot 30 ends at 39 + 31 * 21 = 690.
        uint8_t* p = k.data() + 39 + uiSlot * 21;
        p[0] = ucState;
        for (int i = 0; i < 4; ++i)
            p[1 + i] = uint8_t(uiGuild >> (8 * i));
        // A 16-letter name fills its field with no terminating zero. Shorter names rely on the
        // zero fill behind them, so writing a slot again with a shorter name keeps the tail of the
        // earlier one.
        std::memcpy(p + 5, pcName, std::min<size_t>(16, std::strlen(pcName)));
    }
};

// 2026-12-15 hh:mm:00 UTC.
uint32_t At(uint32_t uiHour, uint32_t uiMinute)
{
    // The constant is midnight UTC of that day. At(23, 58) is 86280 seconds later, so two more
    // minutes make 86400 and reach the next day.
    return 1797292800u + uiHour * 3600u + uiMinute * 60u;
}
}  // namespace gtschedule

// Gives each test a fresh window with recorded sends, while the text tables' files are written
// once for the whole suite. Tests call Fill or raise events, then read labels, colours and
// m_kSent.
class GuildTournamentScheduleTest : public WindowTest
{
protected:
    static void SetUpTestSuite()
    {
        gtschedule::DataDir() = os::CreateTempDirectory("gtschedule");
        ASSERT_TRUE(WriteSampleDataSet(gtschedule::DataDir()));
    }
    static void TearDownTestSuite() { os::RemoveDirectoryTree(gtschedule::DataDir().c_str()); }
    void SetUp() override
    {
        // The base fixture comes first because m_kDir, where the scenes are written below, is
        // inherited from it.
        WindowTest::SetUp();
        const char* pcZone = std::getenv("TZ");
        // The value is copied before setenv runs, since changing the environment may invalidate
        // the pointer getenv returned. The flag keeps an unset TZ apart from an empty one.
        m_kZone = pcZone != nullptr ? pcZone : "";
        m_bHadZone = pcZone != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library takes over the changed TZ here; the expected hours in the tests are UTC
        // hours.
        tzset();
        ASSERT_TRUE(WriteSampleGuildWarScenes(m_kDir));
        const std::string kData = os::WithTrailingSeparator(gtschedule::DataDir());
        ASSERT_TRUE(TextData::Load((kData + "TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load((kData + "TextData2.qzt").c_str()));
        // Stands in for the connection: each request is recorded. The body is copied into a vector
        // because a span does not own its bytes.
        GuildTournamentMatches::GetHooks().kSendZone = [this](int iDepartment, int iCommand, std::span<const uint8_t> kBody) {
            m_kSent.push_back({iDepartment, iCommand, std::vector<uint8_t>(kBody.begin(), kBody.end())});
        };
        m_pkWin = CreateGuildTournamentScheduleWin(nullptr);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        // The hook captured this fixture, which is destroyed after the test, so it must not
        // outlive TearDown.
        GuildTournamentMatches::GetHooks() = {};
        TextData::Release();
        TextData2::Release();
        // An unset zone is removed again rather than set to "", because the two can mean different
        // things to the C library.
        if (m_bHadZone)
            setenv("TZ", m_kZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        WindowTest::TearDown();
    }
    static std::string Text(const PgWinText* pkText)
    {
        // GetText may give null for a control without text, and a std::string must not be built
        // from null.
        const char* pcText = pkText->GetText();
        return pcText != nullptr ? pcText : "";
    }
    std::string Label(uint32_t uiSlot) const { return Text(m_pkWin->GetSlotLabel(uiSlot)); }
    std::string Status() const { return Text(m_pkWin->GetStatusLine()); }
    std::array<int, 3> Colour(uint32_t uiSlot) const
    {
        float fR = 0, fG = 0, fB = 0;
        m_pkWin->GetSlotLabel(uiSlot)->GetTextNode()->GetColorRgb(fR, fG, fB);
        // Adding 0.5 rounds before the cut to int: a 128 stored as a float fraction could come
        // back as 127.99 and would otherwise read as 127.
        return {int(fR * 255.0f + 0.5f), int(fG * 255.0f + 0.5f), int(fB * 255.0f + 0.5f)};
    }

    struct Sent
    {
        int iDepartment;
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    std::vector<Sent> m_kSent;
    GuildTournamentScheduleWin* m_pkWin = nullptr;
    std::string m_kZone;
    bool m_bHadZone = false;
};

TEST_F(GuildTournamentScheduleTest, SecondTimeLineIsTwoMinutesLater)
{
    struct Case
    {
        uint32_t uiHour, uiMinute;
        const char* pcShown;
    };
    // The minute carries into the hour in the first two cases and the hour into the next day in
    // the third, where 23:58 becomes 00:00.
    const Case akCases[] = {{10, 58, "First match 11:00"}, {10, 59, "First match 11:01"}, {23, 58, "First match 00:00"}};
    for (const Case& k : akCases)
    {
        gtschedule::Bracket kBracket;
        kBracket.Time(2, gtschedule::At(9, 5));
        kBracket.Time(34, gtschedule::At(k.uiHour, k.uiMinute));
        ASSERT_TRUE(m_pkWin->Fill(kBracket.k));
        EXPECT_STREQ(m_pkWin->GetTimeLine(1)->GetText(), k.pcShown);
        EXPECT_STREQ(m_pkWin->GetTimeLine(0)->GetText(), "Entries close 2026-12-15 09:05");
    }
}

TEST_F(GuildTournamentScheduleTest, FeedingMatchesPairTheSlotsInOrder)
{
    // Pair i holds slots 2i and 2i + 1, and its winner belongs in slot 16 + i. So pair 0 feeds
    // slot 16, pair 8 (slots 16 and 17) feeds 24, and pair 14 (28 and 29) feeds the champion's
    // slot 30.
    const auto& akPairs = GuildTournamentScheduleWin::FeedingPairs();
    EXPECT_EQ(akPairs[0], (std::pair<uint32_t, uint32_t>{0, 1}));
    EXPECT_EQ(akPairs[7], (std::pair<uint32_t, uint32_t>{14, 15}));
    EXPECT_EQ(akPairs[8], (std::pair<uint32_t, uint32_t>{16, 17}));
    EXPECT_EQ(akPairs[14], (std::pair<uint32_t, uint32_t>{28, 29}));
}

TEST_F(GuildTournamentScheduleTest, LabelsShowGuildsByResultAndEmptySlotsTheirMatchTime)
{
    gtschedule::Bracket kBracket;
    kBracket.Time(14, gtschedule::At(12, 0));  // upper half of the first round
    kBracket.Time(18, gtschedule::At(13, 0));  // lower half
    kBracket.Time(30, gtschedule::At(20, 30)); // final
    kBracket.Slot(0, 3, 11, "Oakshield");      // an unknown state of the first round counts as 4
    kBracket.Slot(1, 2, 22, "Ravenhold");
    kBracket.Slot(2, 1, 33, "Thornwall");
    kBracket.Slot(8, 3);                       // state 3 without a guild stays 3
    // State 0 is what the zero fill gives anyway; it is written out because the final's time below
    // depends on it.
    kBracket.Slot(28, 0);
    // A marker text tells a label that Fill leaves alone from one it empties; an empty label would
    // look the same in both cases.
    m_pkWin->GetSlotLabel(20)->SetText("kept");
    ASSERT_TRUE(m_pkWin->Fill(kBracket.k));
    EXPECT_EQ(Label(0), "Oakshield");
    // White marks a guild whose match is undecided, grey one with state 2 and yellow one with
    // state 1.
    EXPECT_EQ(Colour(0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Colour(1), (std::array<int, 3>{128, 128, 128}));
    EXPECT_EQ(Colour(2), (std::array<int, 3>{255, 255, 0}));
    EXPECT_THAT(Label(16), ::testing::EndsWith(" 12:00")) << "slot 0 counts as 4: the upper half's time";
    EXPECT_EQ(Label(17), "") << "slot 2 won: the winner's slot keeps its text";
    EXPECT_EQ(Label(20), "kept") << "slot 8 has state 3 and no guild";
    EXPECT_THAT(Label(30), ::testing::EndsWith(" 20:30")) << "finalist 28 at state 0: the final's time";
    EXPECT_EQ(Label(5), "");
    // The finalist won and the champion's slot is still empty: it keeps what it showed.
    kBracket.Slot(28, 1);
    // The final's time moves to 21:00, so a label written anew would differ from the 20:30 kept
    // from the first Fill.
    kBracket.Time(30, gtschedule::At(21, 0));
    ASSERT_TRUE(m_pkWin->Fill(kBracket.k));
    EXPECT_THAT(Label(30), ::testing::EndsWith(" 20:30"));
}

TEST_F(GuildTournamentScheduleTest, StageLineAndItsClosingText)
{
    m_pkWin->ShowStage(7);
    EXPECT_EQ(Status(), "Semi-finals");
    gtschedule::Bracket kBracket;
    kBracket.Stage(7);
    // Slots 24 to 27 are the semi-finalists. Three have a result and 26 has none, which is enough
    // to hold back the closing text.
    for (uint32_t uiSlot = 24; uiSlot < 28; ++uiSlot)
        kBracket.Slot(uiSlot, uiSlot == 26 ? 0 : 1, 100 + uiSlot, "G");
    ASSERT_TRUE(m_pkWin->Fill(kBracket.k));
    EXPECT_EQ(Status(), "Semi-finals") << "one semi-finalist undecided";
    // State 2 counts as decided just as state 1 does, so now all four semi-finalists have a
    // result.
    kBracket.Slot(26, 2, 126, "G");
    ASSERT_TRUE(m_pkWin->Fill(kBracket.k));
    EXPECT_EQ(Status(), "The semi-finals are decided.");
    m_pkWin->ShowStage(12);
    // A stage without a text of its own falls back to its number.
    EXPECT_EQ(Status(), "Type : 12");
    // Stage 1 empties every slot.
    m_pkWin->ShowStage(1);
    // The last Fill had put "G" here, so the empty label is the work of stage 1.
    EXPECT_EQ(Label(24), "");
    EXPECT_EQ(Status(), "Entries are open.");
}

TEST_F(GuildTournamentScheduleTest, ClickAsksToWatchTheSlotAndAShortMessageFillsNothing)
{
    m_pkWin->OnEvent5(5, 0);
    // The slots run from 0 to 30, so 31 is the first number past the end. It sends nothing and
    // leaves the last slot at 5.
    m_pkWin->OnEvent5(31, 0);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].iDepartment, 29);
    EXPECT_EQ(m_kSent[0].iCommand, 215);
    EXPECT_EQ(m_kSent[0].kBody, std::vector<uint8_t>{5});
    EXPECT_EQ(m_pkWin->GetLastSlot(), 5);
    gtschedule::Bracket kBracket;
    kBracket.Slot(0, 1, 11, "Oakshield");
    // One byte short is enough for Fill to refuse the whole message: the name in slot 0 is
    // complete, yet its label stays empty.
    kBracket.k.pop_back();
    EXPECT_FALSE(m_pkWin->Fill(kBracket.k));
    EXPECT_EQ(Label(0), "");
    EXPECT_FALSE(m_pkWin->Fill({}));
    // A time format that does not fit its buffer shows nothing.
    EXPECT_EQ(FormatTournamentTime("%Y-%m-%d %H:%M:%S %Y-%m-%d", time_t(gtschedule::At(1, 2)), 10), "");
    // The same call with a five-character result does fit.
    EXPECT_EQ(FormatTournamentTime("%H:%M", time_t(gtschedule::At(1, 2)), 10), "01:02");
}

// A guild name too wide for its slot shows shortened, its whole name in the shared tooltip when
// the pointer rests on it; a click on the shortened label still asks to watch the slot (the button
// under it takes the press). A name that fits has no tooltip.
TEST_F(GuildTournamentScheduleTest, AWideNameIsShortenedWithItsTooltipAndItsSlotStillTakesTheClick)
{
    windowtest::SharedTooltipScope kTip;
    PgWin* pkTip = kTip.Get();
    ASSERT_NE(pkTip, nullptr);
    // A second window is built here because the fixture's own was made in SetUp, before the shared
    // tooltip existed.
    GuildTournamentScheduleWin* pkWin = CreateGuildTournamentScheduleWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    Ui().OpenWindow(pkWin);
    gtschedule::Bracket kBracket;
    kBracket.Slot(0, 1, 11, "Oakshield");
    // Sixteen letters leave no terminator in the name field, so this case also covers reading a
    // name by its field's length.
    kBracket.Slot(3, 1, 12, "WWWWWWWWWWWWWWWW");
    ASSERT_TRUE(pkWin->Fill(kBracket.k));

    PgWinText* pkWide = pkWin->GetSlotLabel(3);
    EXPECT_STREQ(pkWide->GetText(), "WWWWWWWWWWWWWWWW") << "the whole name is kept";
    // The control keeps the full text, while its text node holds the shortened one that is drawn.
    const std::string kShown = pkWide->GetTextNode()->GetText();
    EXPECT_LT(kShown.size(), std::strlen("WWWWWWWWWWWWWWWW"));
    EXPECT_TRUE(kShown.ends_with("...")) << kShown;
    EXPECT_EQ(pkWide->GetTooltipWindow(), pkTip);
    EXPECT_STREQ(pkWide->GetTooltipText(), "WWWWWWWWWWWWWWWW");
    EXPECT_EQ(pkWin->GetSlotLabel(0)->GetTooltipWindow(), nullptr) << "a name that fits";

    UiRect kRect;
    pkWide->GetScreenRect(kRect);
    const int32_t iX = (kRect.m_iLeft + kRect.m_iRight) / 2;
    const int32_t iY = (kRect.m_iTop + kRect.m_iBottom) / 2;
    // Moves the pointer onto the label with no button down, so the tooltip comes from resting
    // alone.
    Frame(iX, iY, false);
    EXPECT_EQ(Ui().GetHoveredWindow(), pkWide);
    EXPECT_TRUE(pkTip->IsVisible()) << "resting on the label shows the whole name";
    Click(iX, iY);
    // Exactly one request: the hover sent nothing and the click was not taken twice.
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].iCommand, 215);
    EXPECT_EQ(m_kSent[0].kBody, std::vector<uint8_t>{3});
}
