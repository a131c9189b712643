// The tournament match windows built from their sample scenes: the status windows' merge of
// member lines, sorting and tabs, the score slots off and on the tournament map, the switch
// between the compact and the full window; the dice faces, results, throw and count-down; the
// information area's five lines; the flags' places.
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/guild/SampleTournamentScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tournament/TournamentWindows.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>
#include <vector>

namespace gtwin_tests
{
constexpr uint32_t kOwnGuild = 11;
constexpr uint32_t kRivalGuild = 22;

// Records the count-down's texts. The event carries a pointer to a C string in uiData; the text is
// copied at once, so the list does not depend on how long that string lives.
struct GtwSink : PgEventSink
{
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == GTTDiceWin::kCountdownEvent && uiData != 0)
            kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
    }
    std::vector<std::string> kTexts;
};

// Builds a message body by chained calls. The calls return the object itself, so
// GtwBody().U32(1).k can be passed straight to Offer; the temporary lives until that call ends,
// and a reference to its k must not be kept longer.
struct GtwBody
{
    std::vector<uint8_t> k;
    GtwBody& U8(uint8_t v)
    {
        k.push_back(v);
        return *this;
    }
    // Low byte first, and U32 is built from two of these: 3392 (0x0D40) becomes 0x40, 0x0D.
    GtwBody& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    GtwBody& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    GtwBody& Name(const char* pcName)
    {
        // The field is always 16 bytes, zero-filled behind a short name. A longer name is cut, and
        // one of exactly 16 letters has no terminator.
        char acName[16] = {};
        std::memcpy(acName, pcName, std::min<size_t>(std::strlen(pcName), 16));
        k.insert(k.end(), acName, acName + 16);
        return *this;
    }
};

// A text control's text ("" for none).
std::string Txt(PgWinText* pkText)
{
    // A missing control and a control without text both read as "", so a test that must tell them
    // apart checks the pointer first.
    const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
    return pcText != nullptr ? pcText : "";
}

std::string Txt(AnnounceTextNode* pkLine)
{
    const char* pcText = pkLine != nullptr ? pkLine->GetText() : nullptr;
    return pcText != nullptr ? pcText : "";
}

TournamentMemberRecord Member(const char* pcName, uint32_t uiValue1, uint32_t uiValue3 = 0, uint32_t uiValue4 = 0)
{
    TournamentMemberRecord kRecord;
    kRecord.kName.Set(pcName);
    // The arguments go to places 0, 2 and 3 of the record. The other three hold fixed numbers that
    // no test here sorts by.
    kRecord.auiValues = {uiValue1, 0, uiValue3, uiValue4, 1, 0};
    return kRecord;
}

// Feeds messages to the shared matches object, which the windows consult for names, sides and
// rolls, and replaces the game's own-player data with hooks. SetUp delivers a bracket with
// Oakshield (11) and Ravenhold (22); a match starts only when a test calls StartMatch.
class TournamentWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleTournamentScenes(m_kDir));
        // The switches are static and so outlive a window. Without this reset, the direction of a
        // first click would depend on the tests that ran before.
        GTStatusWin::SortToggles() = {};
        TournamentWindowHooks& h = GetTournamentWindowHooks();
        // The lambdas read the members at each call, so a test can change its own guild or number
        // while a window is open.
        h.kOwnGuild = [this] { return m_uiOwnGuild; };
        h.kOwnName = [] { return std::string("Me"); };
        h.kOwnNumber = [this] { return m_usOwnNumber; };
        h.kSendThrow = [this] { ++m_iThrows; };
        m_pkMatches = CreateGuildTournamentMatches(nullptr);
        GtwBody kBracket;
        kBracket.U16(3392);
        // The nine times, all zero: together with the result they put the stage byte at offset 38.
        for (int i = 0; i < 9; ++i)
            kBracket.U32(0);
        kBracket.U8(2);
        kBracket.U8(1).U32(kOwnGuild).Name("Oakshield").U8(1).U32(kRivalGuild).Name("Ravenhold");
        // Fills up to 31 slots: two named guilds and 29 empty ones, for a body of 690 bytes.
        for (int i = 2; i < 31; ++i)
            kBracket.U8(0).U32(0).Name("");
        Offer(29, 127, kBracket.k);
    }
    void TearDown() override
    {
        // The matches object goes first, then the hooks, whose lambdas hold this fixture and must
        // not be called after it is gone.
        ReleaseGuildTournamentMatches();
        GuildTournamentMatches::GetHooks() = {};
        GetTournamentWindowHooks() = {};
        GTStatusWin::SortToggles() = {};
        WindowTest::TearDown();
    }
    void Offer(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        m_pkMatches->OnPacket(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size()));
    }
    // The match of the own guild (1) against the rival (2); on the map when asked.
    void StartMatch(bool bOnMap)
    {
        // Names guild 11 first and 22 second. That order decides match guild 1 and match guild 2,
        // and with them the red and blue colours and the sides on the map.
        Offer(29, 131, GtwBody().U32(kOwnGuild).U32(kRivalGuild).U16(1).U32(kOwnGuild).k);
        if (bOnMap)
            Offer(29, 216, GtwBody().U16(6976).U8(3).U32(kOwnGuild).U32(kRivalGuild).k);
    }
    // The entries in their stored order, which the header clicks change. ListNames below gives the
    // displayed rows instead, after the own line has moved up and the tab has filtered.
    static std::vector<std::string> Names(const GTStatusWin& kWin)
    {
        std::vector<std::string> kNames;
        for (const GTMemberScore& kEntry : kWin.GetEntries())
            kNames.push_back(kEntry.kName);
        return kNames;
    }
    static std::vector<std::string> ListNames(const GTStatusWin& kWin)
    {
        std::vector<std::string> kNames;
        for (uint32_t i = 0; i < kWin.GetList()->GetRowCount(); ++i)
            kNames.emplace_back(kWin.GetList()->GetCellText(i, 0));
        return kNames;
    }
    static std::array<uint32_t, 3> Rgb(const SlideListWin& kList, uint32_t uiRow)
    {
        // The first cell's colour stands for the row.
        const auto& kCell = kList.GetRow(uiRow)->m_kCells[0];
        return {kCell.m_uiRed, kCell.m_uiGreen, kCell.m_uiBlue};
    }
    static std::array<int, 3> TextRgb(PgWinText* pkText)
    {
        float r = 0, g = 0, b = 0;
        pkText->GetTextNode()->GetColorRgb(r, g, b);
        // Colours are kept as fractions of 1; adding 0.5 rounds them back to whole numbers instead
        // of cutting them.
        return {int(r * 255 + 0.5f), int(g * 255 + 0.5f), int(b * 255 + 0.5f)};
    }

    GuildTournamentMatches* m_pkMatches = nullptr;
    uint32_t m_uiOwnGuild = kOwnGuild;
    uint16_t m_usOwnNumber = 5;
    int m_iThrows = 0;
};
}  // namespace gtwin_tests

using namespace gtwin_tests;

TEST_F(TournamentWindowsTest, StatusMergesByNameSortsTheFirstBatchOnceAndTogglesEachHeader)
{
    // The entries are read directly in this test, so the own-line rule of the displayed list plays
    // no part in the expected orders.
    GTStatusWin* pkWin = CreateGTStatusWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->AddOrUpdateMember(Member("Ann", 5), kOwnGuild);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Ann"}));
    pkWin->AddOrUpdateMember(Member("Bob", 9), kRivalGuild);
    // Sorted only once: a later, larger value is appended in arrival order.
    pkWin->AddOrUpdateMember(Member("Cid", 50), kRivalGuild);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    // The same name, even of another guild, shares the line; the later record wins.
    pkWin->AddOrUpdateMember(Member("Ann", 7), kRivalGuild);
    ASSERT_EQ(pkWin->GetEntries().size(), 3u);
    // The line is overwritten in place: Ann stays at index 0, and both her value (5 to 7) and her
    // guild (11 to 22) change.
    EXPECT_EQ(pkWin->GetEntries()[0].uiValue1, 7u);
    EXPECT_EQ(pkWin->GetEntries()[0].uiGuild, kRivalGuild);

    // value1 (command 6): first click descending, the next ascending.
    pkWin->OnEvent5(6, 0);
    // Descending by value1: 50, 9, 7. Ann's 7 is the merged value.
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Cid", "Bob", "Ann"}));
    pkWin->OnEvent5(6, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    // Each column keeps its own switch; names compare by bytes, a prefix first.
    pkWin->AddOrUpdateMember(Member("An", 1), kOwnGuild);
    // The first click on the name column sorts descending although value1 was clicked twice
    // before, so the switches are separate. The new "An" goes behind "Ann" here and in front of it
    // after the next click.
    pkWin->OnEvent5(4, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Cid", "Bob", "Ann", "An"}));
    pkWin->OnEvent5(4, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"An", "Ann", "Bob", "Cid"}));
    // value4 (command 8) and value3 (command 9) are the crossed columns 4 and 5.
    pkWin->Clear();
    // Marks the one automatic sort as done, so X and Y stay in arrival order until a header is
    // clicked.
    pkWin->SetSortedOnce(true);
    // X has value3 = 1 and value4 = 9, and Y has them the other way round, so the two columns sort
    // in opposite orders.
    pkWin->AddOrUpdateMember(Member("X", 0, 1, 9), kOwnGuild);
    pkWin->AddOrUpdateMember(Member("Y", 0, 9, 1), kOwnGuild);
    pkWin->OnEvent5(8, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"X", "Y"}));
    // Column 4 shows value4 and column 5 value3: for X these are 9 and 1. Mixing up the two would
    // swap these texts.
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 4), "9");
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 5), "1");
    // By value3 descending, Y's 9 comes before X's 1, the reverse of the order command 8 gave.
    pkWin->OnEvent5(9, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Y", "X"}));
}

TEST_F(TournamentWindowsTest, StatusListPutsTheOwnLineFirstAndFiltersByTab)
{
    StartMatch(false);
    GTStatusWin* pkWin = CreateGTStatusWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    // Bob arrives first and has the largest value, so "Me" on top can come neither from arrival
    // nor from sorting.
    pkWin->AddOrUpdateMember(Member("Bob", 9), kRivalGuild);
    pkWin->AddOrUpdateMember(Member("Me", 1), kOwnGuild);
    pkWin->AddOrUpdateMember(Member("Ann", 3), kOwnGuild);
    // The own line moves to the top and the others keep their stored order.
    EXPECT_EQ(ListNames(*pkWin), (std::vector<std::string>{"Me", "Bob", "Ann"}));
    EXPECT_EQ(Rgb(*pkWin->GetList(), 0), (std::array<uint32_t, 3>{116, 245, 250}));
    // Off the map a line of the rival guild is yellow and the own line cyan; the match guild
    // colours appear further down, once the map message has come.
    EXPECT_EQ(Rgb(*pkWin->GetList(), 1), (std::array<uint32_t, 3>{255, 255, 0}));
    pkWin->OnEvent5(GTStatusWin::kCmdTabOwn, 0);
    EXPECT_EQ(ListNames(*pkWin), (std::vector<std::string>{"Me", "Ann"}));
    pkWin->OnEvent5(GTStatusWin::kCmdTabOther, 0);
    // The own line is filtered like the others: under the other guild's tab it is absent, not
    // pinned to the top.
    EXPECT_EQ(ListNames(*pkWin), (std::vector<std::string>{"Bob"}));
    // The chosen tab's label is yellow, the two others white.
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(pkWin->GetTabLabel(i), nullptr);
        // Index 2 is the other guild's tab, the one clicked last.
        const std::array<int, 3> kWant = i == 2 ? std::array<int, 3>{255, 255, 0} : std::array<int, 3>{255, 255, 255};
        EXPECT_EQ(TextRgb(pkWin->GetTabLabel(i)), kWant) << i;
    }
    // Back to all lines before the map message, so that the ignored click below can be seen as tab
    // 0 staying chosen.
    pkWin->OnEvent5(GTStatusWin::kCmdTabAll, 0);

    // On the tournament map the guild tabs do nothing and rows take their match guild's colour.
    Offer(29, 216, GtwBody().U16(6976).U8(3).U32(kOwnGuild).U32(kRivalGuild).k);
    // The rows are built again so that they take their colours from the new map state.
    pkWin->RebuildList();
    pkWin->OnEvent5(GTStatusWin::kCmdTabOther, 0);
    EXPECT_EQ(pkWin->GetTab(), 0u);
    EXPECT_EQ(ListNames(*pkWin), (std::vector<std::string>{"Me", "Bob", "Ann"}));
    // Row 1 is Bob of match guild 2, in blue; row 2 is Ann of match guild 1, in red.
    EXPECT_EQ(Rgb(*pkWin->GetList(), 1), (std::array<uint32_t, 3>{62, 158, 255}));
    EXPECT_EQ(Rgb(*pkWin->GetList(), 2), (std::array<uint32_t, 3>{255, 0, 0}));
}

TEST_F(TournamentWindowsTest, ScoresTakeTheirSlotOffAndOnTheMap)
{
    StartMatch(false);
    GTStatusMiniWin* pkMini = CreateGTStatusMiniWin(nullptr);
    ASSERT_NE(pkMini, nullptr);
    TournamentStatusMessage kRival;
    kRival.uiGuild = kRivalGuild;
    kRival.iScore = 40;
    kRival.iFlags = 2;
    // Only the rival reports, so slot 1 filling while slot 0 stays empty shows that the side is
    // chosen by guild and not by arrival.
    pkMini->ShowGuildScore(kRival);
    // Off the map the own guild is the first slot; the rival (match guild 2) is blue.
    EXPECT_EQ(Txt(pkMini->GetNameText(1)), "Ravenhold");
    EXPECT_EQ(Txt(pkMini->GetScoreText(1)), "40");
    EXPECT_EQ(Txt(pkMini->GetFlagText(1)), "2");
    EXPECT_EQ(TextRgb(pkMini->GetNameText(1)), (std::array<int, 3>{62, 158, 255}));
    EXPECT_EQ(Txt(pkMini->GetNameText(0)), "");
    pkMini->ClearScores();
    // The name was there before ClearScores, so the empty text is its effect.
    EXPECT_EQ(Txt(pkMini->GetNameText(1)), "");

    // On the map: match guild 1 left in red, match guild 2 right in blue, any other dropped.
    m_uiOwnGuild = kRivalGuild;
    // The own guild is now 22, while the match still names 11 first. Guild 11 therefore goes left
    // because it is match guild 1, although it is the opponent here.
    Offer(29, 216, GtwBody().U16(6976).U8(3).U32(kOwnGuild).U32(kRivalGuild).k);
    GTStatusWin* pkFull = CreateGTStatusWin(nullptr);
    ASSERT_NE(pkFull, nullptr);
    pkFull->ShowGuildScore(kOwnGuild, 12);
    // Guild 99 is not in the match. Its 77 must not land in the right slot, which is still free.
    pkFull->ShowGuildScore(99, 77);
    EXPECT_EQ(Txt(pkFull->GetNameText(0)), "Oakshield");
    EXPECT_EQ(Txt(pkFull->GetScoreText(0)), "12");
    EXPECT_EQ(TextRgb(pkFull->GetNameText(0)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Txt(pkFull->GetScoreText(1)), "");
}

TEST_F(TournamentWindowsTest, CompactWindowShortensAGuildNameWiderThanItsPlace)
{
    GtwBody kBracket;
    kBracket.U16(3392);
    for (int i = 0; i < 9; ++i)
        kBracket.U32(0);
    kBracket.U8(2);
    // A second bracket replaces the one from SetUp, with one name that fits and one that fills all
    // 16 letters. It is sent before the scores, because the status message carries a guild number
    // and no name.
    kBracket.U8(1).U32(kOwnGuild).Name("Oak").U8(1).U32(kRivalGuild).Name("WWWWWWWWWWWWWWWW");
    for (int i = 2; i < 31; ++i)
        kBracket.U8(0).U32(0).Name("");
    Offer(29, 127, kBracket.k);
    StartMatch(false);
    GTStatusMiniWin* pkMini = CreateGTStatusMiniWin(nullptr);
    ASSERT_NE(pkMini, nullptr);
    for (uint32_t uiGuild : {kOwnGuild, kRivalGuild})
    {
        TournamentStatusMessage kStatus;
        kStatus.uiGuild = uiGuild;
        pkMini->ShowGuildScore(kStatus);
    }
    ASSERT_NE(pkMini->GetNameText(1), nullptr);
    EXPECT_EQ(Txt(pkMini->GetNameText(1)), "WWWWWWWWWWWWWWWW") << "the whole name stays with the text";
    // The control holds the whole name and its text node the drawn one, so both are read to see
    // the shortening.
    const std::string kShown = pkMini->GetNameText(1)->GetTextNode()->GetText();
    EXPECT_TRUE(kShown.size() >= 3 && kShown.compare(kShown.size() - 3, 3, "...") == 0) << kShown;
    // A name that fits is drawn as it is, without dots.
    EXPECT_EQ(std::string(pkMini->GetNameText(0)->GetTextNode()->GetText()), "Oak");
}

TEST_F(TournamentWindowsTest, CompactAndFullWindowsSwitchToEachOther)
{
    // Both windows exist before the switch, and just the compact one is opened. The full window
    // becoming visible is then the button's doing.
    GTStatusMiniWin* pkMini = CreateGTStatusMiniWin(nullptr);
    GTStatusWin* pkFull = CreateGTStatusWin(nullptr);
    ASSERT_NE(pkMini, nullptr);
    ASSERT_NE(pkFull, nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.OpenWindow(pkMini);
    pkMini->OnEvent5(GTStatusMiniWin::kCmdMaximize, 0);
    EXPECT_FALSE(pkMini->IsVisible());
    EXPECT_TRUE(pkFull->IsVisible());
    pkFull->OnEvent5(GTStatusWin::kCmdMinimize, 0);
    EXPECT_TRUE(pkMini->IsVisible());
    // Each switch hides the window it came from, so exactly one of the two shows.
    EXPECT_FALSE(pkFull->IsVisible());
    // The registry makes both by their class names.
    RegisterTournamentWindows();
    for (const char* pcClass : {"GTStatusWin", "GTStatusMiniWin", "GTTDiceWin", "GTIFlagWin", "GTInformWin"})
        EXPECT_NE(CreateRegisteredGameWindow(pcClass, nullptr, 0), nullptr) << pcClass;
}

TEST_F(TournamentWindowsTest, DiceCountDownRaisesOneToFiveOncePerSecond)
{
    GtwSink kSink;
    GTTDiceWin* pkDice = CreateGTTDiceWin(&kSink);
    ASSERT_NE(pkDice, nullptr);
    UiWindowManager::Get().OpenWindow(pkDice);
    pkDice->SetCountdown(true);
    // The first update gives the count-down its starting time and raises nothing.
    pkDice->Update(100.5f);
    EXPECT_TRUE(kSink.kTexts.empty());
    // Six updates give five texts. In this run a text comes with each new whole second: 101.0
    // raises "1", 101.5 nothing and 102.0 "2".
    for (float fTime : {101.0f, 101.5f, 102.0f, 103.0f, 104.0f, 105.0f})
        pkDice->Update(fTime);
    EXPECT_EQ(kSink.kTexts, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(pkDice->IsCountdownActive());
    // The tick after the 5 ends it (a short one), and a new start counts from 1.
    pkDice->Update(105.2f);
    EXPECT_FALSE(pkDice->IsCountdownActive());
    // The number is back at 1 as soon as the count-down ends, so a restart needs no other
    // preparation.
    EXPECT_EQ(pkDice->GetCountdownNumber(), 1u);
    pkDice->SetCountdown(true);
    pkDice->Update(106.3f);
    EXPECT_EQ(kSink.kTexts.back(), "1");
    // Hidden, it does not count.
    UiWindowManager::Get().CloseWindow(pkDice);
    pkDice->Update(110.0f);
    // Five texts from the first run and one from the second.
    EXPECT_EQ(kSink.kTexts.size(), 6u);
}

TEST_F(TournamentWindowsTest, DiceShowTheResultsFromTheOwnGuildsSide)
{
    StartMatch(false);
    // The dice phase names each side's guild, its thrower's number and the thrower's name. It is
    // sent after the match has started.
    Offer(29, 210, GtwBody().U32(kOwnGuild).U16(5).Name("Me").U32(kRivalGuild).U16(8).Name("Bob").k);
    GTTDiceWin* pkDice = CreateGTTDiceWin(nullptr);
    ASSERT_NE(pkDice, nullptr);
    // Reset puts both dice on face 1, the value that later shows whether a result touched them.
    pkDice->Reset();
    EXPECT_EQ(pkDice->GetShownFace(0), 1u);
    EXPECT_EQ(pkDice->GetShownFace(1), 1u);
    UiWindowManager::Get().OpenWindow(pkDice);
    EXPECT_EQ(Txt(pkDice->GetNameText(0)), "Oakshield");
    EXPECT_EQ(Txt(pkDice->GetNameText(1)), "Ravenhold");
    // Each name fills its plate: the own guild's on the left, the opponent's on the right.
    EXPECT_EQ(pkDice->GetNameText(0)->GetX(), 10);
    EXPECT_EQ(pkDice->GetNameText(1)->GetX(), 122);
    EXPECT_EQ(pkDice->GetNameText(0)->GetY(), 30);
    EXPECT_EQ(pkDice->GetNameText(1)->GetWidth(), 108);

    // The opponent's result first: both dice stop, the own die shows nothing, the other its value.
    Offer(29, 213, GtwBody().U32(kRivalGuild).U32(4).k);
    pkDice->ShowResult(1, false);
    // Face 0 is the blank one, so the own die waits empty until its roll is known.
    EXPECT_EQ(pkDice->GetShownFace(0), 0u);
    EXPECT_EQ(pkDice->GetShownFace(1), 4u);
    Offer(29, 213, GtwBody().U32(kOwnGuild).U32(6).k);
    // Started on purpose, so that the check below shows ShowResult stopping it.
    pkDice->SetCountdown(true);
    pkDice->ShowResult(0, false);
    EXPECT_FALSE(pkDice->IsCountdownActive());
    EXPECT_EQ(pkDice->GetShownFace(0), 6u);
    // The opponent's 4 from before must survive the own result.
    EXPECT_EQ(pkDice->GetShownFace(1), 4u);

    // The own result alone leaves the dice spinning (their faces untouched).
    pkDice->Reset();
    // The match is closed and set up again, so the earlier rolls do not take part and the own 2 is
    // the one roll known.
    Offer(29, 132, {});
    StartMatch(false);
    Offer(29, 210, GtwBody().U32(kOwnGuild).U16(5).Name("Me").U32(kRivalGuild).U16(8).Name("Bob").k);
    Offer(29, 213, GtwBody().U32(kOwnGuild).U32(2).k);
    pkDice->ShowResult(0, false);
    // Both dice still show the 1 from Reset; the own 2 appears only after the opponent's roll is
    // there too.
    EXPECT_EQ(pkDice->GetShownFace(0), 1u);
    EXPECT_EQ(pkDice->GetShownFace(1), 1u);
}

TEST_F(TournamentWindowsTest, OnlyTheDesignatedThrowerSendsTheThrow)
{
    StartMatch(false);
    Offer(29, 210, GtwBody().U32(kOwnGuild).U16(5).Name("Me").U32(kRivalGuild).U16(8).Name("Bob").k);
    GTTDiceWin* pkDice = CreateGTTDiceWin(nullptr);
    ASSERT_NE(pkDice, nullptr);
    UiWindowManager::Get().OpenWindow(pkDice);
    // A throw needs the guild and the number of the same side. The own guild with the rival's 8
    // fails, a foreign guild with the right 5 fails, and so does a player with neither; each
    // side's true pair sends once.
    const struct
    {
        uint32_t uiGuild;
        uint16_t usNumber;
        int iThrows;
    } akCases[] = {{kOwnGuild, 5, 1}, {kOwnGuild, 8, 0}, {kRivalGuild, 8, 1}, {99, 5, 0}, {0, 0xFFFF, 0}};
    for (const auto& k : akCases)
    {
        // The hook adds to this counter, so it is cleared for each case.
        m_iThrows = 0;
        m_uiOwnGuild = k.uiGuild;
        m_usOwnNumber = k.usNumber;
        pkDice->OnEvent5(GTTDiceWin::kCmdThrow, 0);
        EXPECT_EQ(m_iThrows, k.iThrows) << k.uiGuild << " " << k.usNumber;
    }
    // A throw spins the dice.
    m_uiOwnGuild = kOwnGuild;
    m_usOwnNumber = 5;
    pkDice->Reset();
    pkDice->OnEvent5(GTTDiceWin::kCmdThrow, 0);
    EXPECT_TRUE(pkDice->IsSpinning());
    // The first update sets the time. Over the 0.3 seconds that follow, the face moves a single
    // step from Reset's 1 to 2, so it does not change with every update.
    pkDice->Update(100.0f);
    pkDice->Update(100.25f);
    pkDice->Update(100.3f);
    EXPECT_EQ(pkDice->GetShownFace(0), 2u);
}

TEST_F(TournamentWindowsTest, InformationAreaKeepsTheLastFiveLines)
{
    GTInformWin* pkInform = CreateGTInformWin(nullptr);
    ASSERT_NE(pkInform, nullptr);
    for (int i = 1; i <= 6; ++i)
        pkInform->ShowNotice(("line " + std::to_string(i)).c_str(), 255, 255, 255, false, 0.0f);
    for (uint32_t i = 0; i < GTInformWin::kLines; ++i)
        EXPECT_EQ(Txt(pkInform->GetLine(i)), "line " + std::to_string(i + 2));
    // The notices were given a time of 0, which is replaced by 3 seconds; the 7 seconds below are
    // kept as given.
    EXPECT_FLOAT_EQ(pkInform->GetLine(4)->GetDisplayTime(), 3.0f);
    // With the flag set, the notice clears the four lines above it instead of pushing them up.
    pkInform->ShowNotice("alone", 255, 0, 0, true, 7.0f);
    for (uint32_t i = 0; i + 1 < GTInformWin::kLines; ++i)
    {
        EXPECT_EQ(Txt(pkInform->GetLine(i)), "");
        // A time below zero marks a line with nothing left to show.
        EXPECT_LT(pkInform->GetLine(i)->GetDisplayTime(), 0.0f);
    }
    EXPECT_EQ(Txt(pkInform->GetLine(4)), "alone");
    EXPECT_FLOAT_EQ(pkInform->GetLine(4)->GetDisplayTime(), 7.0f);
}

TEST_F(TournamentWindowsTest, FlagOfSideOneStandsAboveSideZero)
{
    // The display size is set before the flags are made, so the three are placed on the same
    // screen.
    UiWindowManager::Get().ApplyDisplaySize(800, 600, 600);
    GTIFlagWin* pkZero = CreateGTIFlagWin(nullptr, 0);
    GTIFlagWin* pkOne = CreateGTIFlagWin(nullptr, 1);
    GTIFlagWin* pkTwo = CreateGTIFlagWin(nullptr, 2);
    ASSERT_NE(pkZero, nullptr);
    ASSERT_NE(pkOne, nullptr);
    ASSERT_NE(pkTwo, nullptr);
    EXPECT_EQ(pkZero->GetX(), pkOne->GetX());
    EXPECT_LT(pkOne->GetY(), pkZero->GetY());
    // Side 2 takes the same height as side 1, so just side 0 has the lower place.
    EXPECT_EQ(pkTwo->GetY(), pkOne->GetY());
}

namespace gtwin_tests
{
// A texture list that holds one UI texture only: the one a case offers.
uint32_t s_uiOfferedTexture = 0;
NiTexture* OfferedTextureOf(uint32_t uiIndex)
{
    // Built once and held by a static counted pointer, so the raw pointer handed out stays valid
    // through all cases.
    static NiRefPtr<NiSourceTexture> s_spTexture;
    if (!s_spTexture)
    {
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        s_spTexture = NiSourceTexture::CreateFromPixelData(spPixels.get());
    }
    // Any other index gives null, as if that picture were absent.
    return uiIndex == s_uiOfferedTexture ? s_spTexture.get() : nullptr;
}
}  // namespace gtwin_tests

TEST_F(TournamentWindowsTest, EachSideLoadsOnlyWithItsOwnFlagPicture)
{
    // Side 0 shows UI texture 23, every other side texture 24; without its picture the load fails.
    struct Case
    {
        int32_t iSide;
        uint32_t uiOffered;
        bool bLoads;
    };
    // Each side is tried with its own picture and with the other one. Side 2 stands for the sides
    // above 1.
    const Case akCases[] = {{0, 23, true}, {0, 24, false}, {1, 24, true}, {1, 23, false}, {2, 24, true}, {2, 23, false}};
    for (const Case& c : akCases)
    {
        s_uiOfferedTexture = c.uiOffered;
        // The texture list is swapped only around the creation and put back before the check, so
        // the narrow list is not left behind for other windows.
        SetUiSceneHooks(nullptr, nullptr, &windowtest::LoadFromMenuFolder, &OfferedTextureOf);
        GTIFlagWin* pkFlag = CreateGTIFlagWin(nullptr, c.iSide);
        SetUiSceneHooks(nullptr, nullptr, &windowtest::LoadFromMenuFolder, &windowtest::TextureOf);
        EXPECT_EQ(pkFlag != nullptr, c.bLoads) << "side " << c.iSide << " with texture " << c.uiOffered;
    }
}

// The information area's make-up: five lines of font 7, 500 wide and one "W" high, each 2 below
// the previous line's bottom from -2, in alignment 18; the area 500 x 45, its centre at half the
// screen's width and a fifth of its height, taking no mouse input.
TEST_F(TournamentWindowsTest, InformationAreaStacksFiveLinesTwoApartInItsCentredArea)
{
    UiWindowManager::Get().ApplyDisplaySize(800, 600, 600);
    GTInformWin* pkInform = CreateGTInformWin(nullptr);
    ASSERT_NE(pkInform, nullptr);
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    // The line height is measured rather than written down, so the expected places follow whatever
    // height the test's text measurer gives.
    ASSERT_TRUE(MeasureUiText(GTInformWin::kFont, "W", uiW, uiH));
    const int32_t iH = static_cast<int32_t>(uiH);
    ASSERT_GT(iH, 2);
    // Line i starts at i * (h + 2) - 2. For a height of 12 the tops would be -2, 12, 26, 40 and
    // 54, each 2 below the bottom of the line before.
    const int32_t aiTops[GTInformWin::kLines] = {-2, iH, 2 * iH + 2, 3 * iH + 4, 4 * iH + 6};
    for (uint32_t i = 0; i < GTInformWin::kLines; ++i)
    {
        // Adds the line's index to the message of a failed check inside the loop.
        SCOPED_TRACE(i);
        const AnnounceTextNode* pkLine = pkInform->GetLine(i);
        ASSERT_NE(pkLine, nullptr);
        const UiRect& kRect = pkLine->GetRect();
        EXPECT_EQ(kRect.m_iLeft, 0);
        EXPECT_EQ(kRect.m_iTop, aiTops[i]);
        EXPECT_EQ(kRect.m_iRight, 500);
        EXPECT_EQ(kRect.m_iBottom - kRect.m_iTop, iH);
        EXPECT_EQ(pkLine->GetAlignFormat(), 18);
    }
    EXPECT_EQ(pkInform->GetWidth(), 500);
    EXPECT_EQ(pkInform->GetHeight(), 45);
    // Half of 800 is 400, so the left edge is expected at 150. The tolerance of 1 allows for
    // rounding.
    EXPECT_NEAR(pkInform->GetX() + 250, 400, 1);
    // A fifth of 600 is 120. Half of the height 45 is 22 in whole numbers, so the top is expected
    // near 98.
    EXPECT_NEAR(pkInform->GetY() + 22, 120, 1);
    EXPECT_FALSE(pkInform->IsEnabled());
}
