// The guild tournament controller's match messages: the announcement table by match number, the
// money text, the match start and end, the dice rolls, storage notices, the status message's
// clamped records, flags, marks, the result with its box, and the boxes' answers bound to the box
// that asked. Window calls and requests are recorded through the controller's hooks.
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/controls/MessageWin.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>
#include <vector>

namespace gtmatch_tests
{
// Holds one request as the controller's send hooks passed it on. The defaulted equality lets a
// test compare the whole list of requests with an expected one, so a missing, extra or reordered
// request fails as well as a wrong body.
struct GtmSent
{
    // True when the request came through kSendWorld, false when it came through kSendZone, so a
    // request sent by the wrong route does not compare equal.
    bool bWorld;
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const GtmSent&) const = default;
};

// Stands in for the owner that the controller reports to. Texts are kept apart from plain events
// because the tests compare the printed texts word for word.
struct GtmOwner : PgEventSink
{
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        // For kinds 24 and 45 the data is the address of a C string. It is copied here, so the
        // record does not depend on how long the sender keeps its buffer. The kind goes in front,
        // so "24:no match" and "45:no match" are different results. Either kind with no data is
        // filed as a plain event.
        if ((iKind == 24 || iKind == 45) && uiData != 0)
            kTexts.push_back(std::to_string(iKind) + ":" + reinterpret_cast<const char*>(uiData));
        else
            kEvents.push_back(iKind);
    }
    std::vector<std::string> kTexts;
    std::vector<int> kEvents;
};

// Builds a name field of exactly 16 bytes: a shorter name is padded with zeros, a longer one is
// cut at 16 and then has no terminator. "Oakshield" gives 9 letters and 7 zeros.
std::vector<uint8_t> GtmName(const char* pcName)
{
    std::vector<uint8_t> kBytes(16, 0);
    std::memcpy(kBytes.data(), pcName, std::min<size_t>(std::strlen(pcName), 16));
    return kBytes;
}

// Builds a message body field by field, low byte first, with no padding between fields. Each call
// returns the same object, so a body is written as one chain that ends in .k, the finished bytes.
struct GtmBody
{
    std::vector<uint8_t> k;
    GtmBody& U8(uint8_t v)
    {
        k.push_back(v);
        return *this;
    }
    // The wider writers are built from the narrower ones, low half first, so the byte order is
    // settled here alone: 3392 is 0x0D40 and goes out as 0x40, 0x0D.
    GtmBody& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    GtmBody& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    GtmBody& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    GtmBody& Name(const char* pcName)
    {
        const auto kName = GtmName(pcName);
        k.insert(k.end(), kName.begin(), kName.end());
        return *this;
    }
};

// The bracket answer 29/127 with the guilds in the first slots.
std::vector<uint8_t> GtmBracket(std::initializer_list<std::pair<uint32_t, const char*>> kGuilds)
{
    GtmBody b;
    // The body has a fixed length: 2 bytes here, 36 for the nine numbers, 1 for the stage and 31
    // slots of 21 bytes, 690 in all. The test that drops the last byte relies on this being the
    // exact length.
    b.U16(3392);
    for (int i = 0; i < 9; ++i)
        b.U32(0);
    // This is the stage byte; the schedule recorder gets it back as "stage 2".
    b.U8(2);
    size_t uiSlot = 0;
    for (const auto& [uiGuild, pcName] : kGuilds)
    {
        // A slot is a used byte, the guild's id and its 16 byte name. This is where the tests'
        // guild ids get their names, since the match messages carry ids alone.
        b.U8(1).U32(uiGuild).Name(pcName);
        ++uiSlot;
    }
    // Fills the slots up to 31 with empty ones. The loop above sets no limit of its own, so a
    // caller must pass at most 31 guilds or the body grows past its fixed length.
    for (; uiSlot < 31; ++uiSlot)
        b.U8(0).U32(0).Name("");
    return b.k;
}

// The guild that the kOwnGuild hook reports unless a test changes m_uiOwnGuild. Both ids differ
// from 0, because a match message uses 0 for a guild that is missing.
constexpr uint32_t kOwnGuild = 11;
constexpr uint32_t kRivalGuild = 22;

// The controller's owners above the characters, as one recorder of the calls in their order.
class GtmRecorder final : public GuildTournamentMatchOwner,
                          public GuildTournamentItemOwner,
                          public GuildTournamentGuildPageOwner,
                          public GuildTournamentScheduleOwner
{
public:
    // Keeps a reference to the caller's list, so the list must outlive the recorder. All four
    // owner interfaces write into that one list, which is how a test can check the order of calls
    // across them.
    explicit GtmRecorder(std::vector<std::string>& rkCalls) : m_rkCalls(rkCalls) {}

    void ClearStatus() override { m_rkCalls.push_back("status clear"); }
    // The record may be null, which happens for a status message without members; it is then
    // written as "-". A message for guild 11 with score 15 and no record gives "status 11 15 -".
    void ShowStatus(const TournamentStatusMessage& m, const TournamentMemberRecord* r) override
    {
        m_rkCalls.push_back("status " + std::to_string(m.uiGuild) + " " + std::to_string(m.iScore) + " " +
                            (r != nullptr ? r->kName.Text() : std::string("-")));
    }
    void OpenCompactStatusIfFullHidden() override { m_rkCalls.push_back("compact"); }
    void ResetStatusForNewMatch() override { m_rkCalls.push_back("status reset"); }
    void ShowFinalStatus() override { m_rkCalls.push_back("status final"); }
    void OpenDice() override { m_rkCalls.push_back("dice open"); }
    void StartDiceCountdown() override { m_rkCalls.push_back("countdown"); }
    void ShowDiceResult(uint32_t k) override { m_rkCalls.push_back("dice result " + std::to_string(k)); }
    void CloseDice() override { m_rkCalls.push_back("dice close"); }
    void ShowFlag(int s, bool b) override { m_rkCalls.push_back("flag " + std::to_string(s) + (b ? " up" : " down")); }
    void CloseFlags() override { m_rkCalls.push_back("flags closed"); }
    void ShowQuitPanel(bool b) override { m_rkCalls.push_back(b ? "quit panel" : "quit panel hidden"); }
    void ClearMarks() override { m_rkCalls.push_back("marks cleared"); }
    void AddMark(uint32_t a, uint32_t b) override { m_rkCalls.push_back("mark " + std::to_string(a) + "," + std::to_string(b)); }
    void PlayScene(int i, const char* pcSound) override { m_rkCalls.push_back("scene " + std::to_string(i) + " " + pcSound); }
    void ShowAnnouncement(const std::string& kText) override { m_rkCalls.push_back("announce " + kText); }
    void SetNoticeColor(uint32_t uiRow) override { m_rkCalls.push_back("colour " + std::to_string(uiRow)); }

    void CloseSkills() override { m_rkCalls.push_back("skills closed"); }
    void SetSkillPoints(uint16_t us) override { m_rkCalls.push_back("skill points " + std::to_string(us)); }
    void StartSkillCoolTime(uint16_t us) override { m_rkCalls.push_back("cool time " + std::to_string(us)); }
    // Answers with an empty name and leaves no entry in the list, so a lookup of a skill name does
    // not disturb the expected calls.
    std::string SkillName(uint16_t) const override { return {}; }
    void SetStorageCount(uint32_t ui) override { m_rkCalls.push_back("storage count " + std::to_string(ui)); }
    void ClearStorageSlot(uint8_t s) override { m_rkCalls.push_back("slot emptied " + std::to_string(s)); }

    void ClearGuildList() override { m_rkCalls.push_back("list clear"); }
    // Notes the length of the record and not its bytes. That is enough to show that the list was
    // cut into whole records of 42 bytes.
    void AddGuildListRecord(std::span<const uint8_t> k) override { m_rkCalls.push_back("list add " + std::to_string(k.size())); }
    void ShowWholeGuildList() override { m_rkCalls.push_back("list all"); }
    void OpenGuildList() override { m_rkCalls.push_back("list open"); }
    void SetGuildWindowLine(const std::string& kText) override { m_rkCalls.push_back("line " + kText); }

    void ClearSchedule() override { m_rkCalls.push_back("schedule clear"); }
    void ShowScheduleStage(uint8_t ucStage) override { m_rkCalls.push_back("stage " + std::to_string(ucStage)); }
    // The comma expression first notes the call and then answers true, so the tests follow the
    // path on which the schedule was filled.
    bool FillSchedule(std::span<const uint8_t>) override { return m_rkCalls.push_back("schedule fill"), true; }
    void OpenSchedule() override { m_rkCalls.push_back("schedule open"); }

private:
    std::vector<std::string>& m_rkCalls;
};

// Sets up a controller whose surroundings are all recorded: requests through the hooks, window
// calls through the four owners, texts and events through m_kOwner. A test offers message bodies
// and then compares the recordings.
class GuildTournamentMatchesTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Each key gets a short text of its own, so the recorded text tells which row was looked
        // up. The %s marks also show the order in which names and numbers were filled in.
        WriteTexts("TextData.qzt",
                   {{335239502u, "R1 %s-%s"},
                    {335305038u, "R2 %s-%s"},
                    {472124271u, "R3 %s-%s"},
                    {3620467248u, "R4 %s-%s"},
                    {1719369604u, "R5 %s-%s"},
                    {3671924027u, "now %s-%s"},
                    {1600288165u, "bye %s"},
                    {942153611u, "no match"},
                    {1197446809u, "gem"},
                    {1201903011u, "gold"},
                    {2562037231u, "silver"},
                    {2293209589u, "copper"},
                    {3703093454u, "%s took %s"},
                    {805766189u, "%s took %s x %s"},
                    {3453096765u, "take part?"},
                    {2211103438u, "entered"},
                    {1420077985u, "bracket full"},
                    {2160768469u, "answered already"}});
        WriteTexts("TextData2.qzt", {{3808626493u, "won %s-%s %s:%s"},
                                     {3809096782u, "lost %s-%s %s:%s"},
                                     {2224417229u, "leave?"},
                                     {2951743785u, "dice!"},
                                     {556302468u, "flag up %s"},
                                     {606215730u, "flag down %s"},
                                     {3506437614u, "prize %s"},
                                     {3774742011u, "round %s"},
                                     {2162545615u, "begun"},
                                     {4093719108u, "%s holds"},
                                     {2629087016u, "masters only"},
                                     {3342867235u, "skill taken"},
                                     {3858099207u, "you beat %s"},
                                     {2426644717u, "%s beat %s"},
                                     {1329432451u, "%s fell to %s"},
                                     {3708369735u, "%s met %s"},
                                     {2441385624u, "%s is out"},
                                     {341058918u, "%s of %s downed %s"},
                                     {542672007u, "%s of %s took the flag of %s"}});
        // The tables have to be written before they are loaded and loaded before the first
        // message, because the expected notices are built from these rows.
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load(m_kFolder.Path("TextData2.qzt").c_str()));
        // The hooks and owners go in before the controller is created, so it finds the recorders
        // in place from its first call on.
        InstallRecorders();
        m_pkMatches = CreateGuildTournamentMatches(&m_kOwner);
        ASSERT_NE(m_pkMatches, nullptr);
    }
    void TearDown() override
    {
        // The controller goes first, while its hooks, owners and texts still exist. Releasing the
        // texts or the hooks earlier would leave it running without them for the rest of the
        // teardown.
        ReleaseGuildTournamentMatches();
        // The hooks are shared beyond this fixture and their lambdas hold its address. Left in
        // place, they would point to a destroyed object once the test ends.
        GuildTournamentMatches::GetHooks() = {};
        // Puts back the owners that InstallRecorders replaced, since m_kRecorder is destroyed
        // together with the fixture.
        SetGuildTournamentMatchOwner(m_pkSavedMatch);
        SetGuildTournamentItemOwner(m_pkSavedItems);
        SetGuildTournamentGuildPageOwner(m_pkSavedPage);
        SetGuildTournamentScheduleOwner(m_pkSavedSchedule);
        TextData::Release();
        TextData2::Release();
        FrontEndTest::TearDown();
    }
    // Writes a text table with one row for each pair: the key, two 32 byte columns that hold
    // "None", and the terminated text. The columns must keep this order and width to fit the
    // layout named by kLayoutId.
    void WriteTexts(const char* pcFile, std::vector<std::pair<uint32_t, const char*>> kRows)
    {
        DataTableWriter kTexts(TextTableFile::kLayoutId);
        for (const auto& [uiKey, pcText] : kRows)
            kTexts.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        ASSERT_TRUE(kTexts.WriteFile(m_kFolder.Path(pcFile).c_str()));
    }
    void InstallRecorders()
    {
        GuildTournamentHooks& h = GuildTournamentMatches::GetHooks();
        h.kSendZone = [this](int d, int c, std::span<const uint8_t> b) {
            // The span is copied into a vector of its own, because the record is read long after
            // the send call has returned.
            m_kSent.push_back({false, d, c, std::vector<uint8_t>(b.begin(), b.end())});
        };
        h.kSendWorld = [this](int d, int c, std::span<const uint8_t> b) {
            m_kSent.push_back({true, d, c, std::vector<uint8_t>(b.begin(), b.end())});
        };
        // Reads the member at each call and not once at installation, so a test can change sides
        // midway by setting m_uiOwnGuild.
        h.kOwnGuild = [this] { return m_uiOwnGuild; };
        h.kOwnName = [] { return std::string("Me"); };
        // Each setter returns the owner it replaces, which is kept for TearDown.
        m_pkSavedMatch = SetGuildTournamentMatchOwner(&m_kRecorder);
        m_pkSavedItems = SetGuildTournamentItemOwner(&m_kRecorder);
        m_pkSavedPage = SetGuildTournamentGuildPageOwner(&m_kRecorder);
        m_pkSavedSchedule = SetGuildTournamentScheduleOwner(&m_kRecorder);
    }
    // Hands a body to the controller as a received message and expects it to be claimed. Every use
    // therefore also checks that the controller knows the command, even where the body is too
    // short to act on. Messages that must be refused go to OnPacket directly.
    void Offer(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        EXPECT_TRUE(m_pkMatches->OnPacket(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size())))
            << iDepartment << "/" << iCommand;
    }
    // Joins the lines of a box with nothing between them and skips lines that are absent or have
    // no text. The tests search the result for a phrase, so they do not depend on which line holds
    // it.
    static std::string BoxText(MessageWin* pkBox)
    {
        std::string kText;
        for (uint32_t i = 0; i < MessageWin::kLineCount; ++i)
            if (pkBox->GetLine(i) != nullptr && pkBox->GetLine(i)->GetText() != nullptr)
                kText += pkBox->GetLine(i)->GetText();
        return kText;
    }
    // Gives the controller the names for ids 11 and 22. Tests that expect guild names in a text
    // call this first.
    void LoadBracket() { Offer(29, 127, GtmBracket({{kOwnGuild, "Oakshield"}, {kRivalGuild, "Ravenhold"}})); }
    // Empties the recordings but leaves the controller as it is. The match, the bracket and any
    // open boxes carry over, which the tests use to build one step on another.
    void Reset()
    {
        m_kSent.clear();
        m_kCalls.clear();
        m_kOwner.kTexts.clear();
        m_kOwner.kEvents.clear();
    }

    TableTestFolder m_kFolder;
    GtmOwner m_kOwner;
    GuildTournamentMatches* m_pkMatches = nullptr;
    std::vector<GtmSent> m_kSent;
    std::vector<std::string> m_kCalls;
    // Declared after m_kCalls, so the list is built before the recorder that refers to it and
    // destroyed after it.
    GtmRecorder m_kRecorder{m_kCalls};
    GuildTournamentMatchOwner* m_pkSavedMatch = nullptr;
    GuildTournamentItemOwner* m_pkSavedItems = nullptr;
    GuildTournamentGuildPageOwner* m_pkSavedPage = nullptr;
    GuildTournamentScheduleOwner* m_pkSavedSchedule = nullptr;
    // The player's guild as the hook reports it. The result test sets it to 55 for a player of
    // neither guild and to the rival for the losing side.
    uint32_t m_uiOwnGuild = kOwnGuild;
};
}  // namespace gtmatch_tests

using namespace gtmatch_tests;

// Checks the round text at chosen match numbers: 0 and 7 share one, and 8, 23, 24 and 29 each have
// another. Number 30 has no round text, just the current pairing, and a second guild of 0 gives
// the text for a guild without an opponent, whatever the round.
TEST_F(GuildTournamentMatchesTest, AnnouncementTextFollowsTheMatchNumber)
{
    LoadBracket();
    const struct
    {
        uint8_t ucMatch;
        uint32_t uiGuildB;
        std::vector<std::string> kTexts;
    } akCases[] = {
        {0, kRivalGuild, {"45:R1 Oakshield-Ravenhold", "45:now Oakshield-Ravenhold"}},
        {7, kRivalGuild, {"45:R1 Oakshield-Ravenhold", "45:now Oakshield-Ravenhold"}},
        {8, kRivalGuild, {"45:R2 Oakshield-Ravenhold", "45:now Oakshield-Ravenhold"}},
        {23, kRivalGuild, {"45:R3 Oakshield-Ravenhold", "45:now Oakshield-Ravenhold"}},
        {24, kRivalGuild, {"45:R4 Oakshield-Ravenhold", "45:now Oakshield-Ravenhold"}},
        {29, kRivalGuild, {"45:R5 Oakshield-Ravenhold", "45:now Oakshield-Ravenhold"}},
        {30, kRivalGuild, {"45:now Oakshield-Ravenhold"}},
        {3, 0, {"45:bye Oakshield"}},
    };
    for (const auto& k : akCases)
    {
        Reset();
        // The body is the match number, a 16 bit value, the skip byte and the two guilds. A shown
        // announcement is also followed by one empty world request 29/126, for a missing opponent
        // too.
        Offer(29, 144, GtmBody().U8(k.ucMatch).U16(0).U8(0).U32(kOwnGuild).U32(k.uiGuildB).k);
        EXPECT_EQ(m_kOwner.kTexts, k.kTexts) << int(k.ucMatch);
        EXPECT_EQ(m_kSent, (std::vector<GtmSent>{{true, 29, 126, {}}})) << int(k.ucMatch);
    }
    // The skip byte silences it whole.
    Reset();
    Offer(29, 144, GtmBody().U8(1).U16(0).U8(1).U32(kOwnGuild).U32(kRivalGuild).k);
    EXPECT_TRUE(m_kOwner.kTexts.empty());
    EXPECT_TRUE(m_kSent.empty());
}

// Money is split by 100000000, 1000000 and 1000. For 123456789012 that leaves 1234, 56, 789 and
// 12; for 1000 the three empty parts are dropped and "1silver" remains. Zero has no part to show,
// so its text is empty.
TEST_F(GuildTournamentMatchesTest, MoneyTextShowsTheNonZeroPartsWithTheirUnits)
{
    EXPECT_EQ(TournamentMoneyText(123456789012), "1234gem56gold789silver12copper");
    EXPECT_EQ(TournamentMoneyText(1000), "1silver");
    EXPECT_EQ(TournamentMoneyText(0), "");
    // The same text has to arrive in the prize box: 100000000 is exactly one of the largest unit,
    // so the lower units must not appear as zeros.
    Offer(29, 248, GtmBody().U64(100000000).k);
    const std::vector<MessageWin*> kBoxes = OpenBoxes();
    ASSERT_EQ(kBoxes.size(), 1u);
    const std::string kText = BoxText(kBoxes[0]);
    EXPECT_NE(kText.find("prize 1gem"), std::string::npos) << kText;
}

TEST_F(GuildTournamentMatchesTest, MatchStartSetsTheOpponentAndTheEndResetsTheRecord)
{
    LoadBracket();
    // The body is the two match guilds, the own number and one more guild id. The opponent is
    // worked out from the own guild: the player is in 11, so 22 becomes the opponent and its name
    // comes from the bracket.
    Offer(29, 131, GtmBody().U32(kOwnGuild).U32(kRivalGuild).U16(7).U32(kOwnGuild).k);
    EXPECT_TRUE(m_pkMatches->IsMatchRunning());
    EXPECT_TRUE(m_pkMatches->IsTournamentOpponent(kRivalGuild));
    EXPECT_EQ(m_pkMatches->GetStanding().kOpponentName, "Ravenhold");
    EXPECT_EQ(m_pkMatches->GetMatch().iOwnNumber, 7);
    EXPECT_EQ(m_pkMatches->GetMatch().uiMatchGuild2, kRivalGuild);
    Reset();
    // The end message has no body. It sets the own number to -1 and the match guild to 0, and
    // closes the match windows in the order checked below.
    Offer(29, 132, {});
    EXPECT_FALSE(m_pkMatches->IsTournamentOpponent(kRivalGuild));
    EXPECT_EQ(m_pkMatches->GetStanding().iMatchState, GuildTournamentStanding::kNoMatchRunning);
    EXPECT_EQ(m_pkMatches->GetMatch().iOwnNumber, -1);
    EXPECT_EQ(m_pkMatches->GetMatch().uiMatchGuild1, 0u);
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"skills closed", "status reset", "flags closed"}));
    // A match with one guild missing keeps the state and says so; the guilds are stored.
    Reset();
    Offer(29, 131, GtmBody().U32(kOwnGuild).U32(0).U16(9).U32(kOwnGuild).k);
    EXPECT_EQ(m_pkMatches->GetStanding().iMatchState, GuildTournamentStanding::kNoMatchRunning);
    EXPECT_EQ(m_kOwner.kTexts, (std::vector<std::string>{"24:no match"}));
    // The number is stored although no match runs, so a set own number does not by itself mean
    // that a match is running; iMatchState decides that.
    EXPECT_EQ(m_pkMatches->GetMatch().iOwnNumber, 9);
}

TEST_F(GuildTournamentMatchesTest, DiceRollsFillTheirSideAndAlwaysReachTheWindow)
{
    // Each side is a guild, a number and a name, 22 bytes, so the whole body is 44 bytes. The
    // first side becomes A and the second B, and later rolls are matched to them by guild id.
    Offer(29, 210, GtmBody().U32(kOwnGuild).U16(5).Name("Thrower").U32(kRivalGuild).U16(6).Name("Other").k);
    EXPECT_EQ(m_pkMatches->GetMatch().usSideANumber, 5);
    EXPECT_EQ(m_pkMatches->GetMatch().kSideBName.Text(), "Other");
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"colour 0", "dice open"}));
    Reset();
    // Guild 99 is neither side, so both rolls stay empty, yet the window is still told. It gets
    // side 1, because whatever is not side A counts as side 1.
    Offer(29, 213, GtmBody().U32(99).U32(4).k);  // neither side
    EXPECT_EQ(m_pkMatches->GetMatch().uiRollGuildA, 0u);
    EXPECT_EQ(m_pkMatches->GetMatch().uiRollGuildB, 0u);
    // The rival rolls first here, to show that a roll goes to its guild's side and not to the next
    // free one: 3 lands in B and 6 in A, though B came first.
    Offer(29, 213, GtmBody().U32(kRivalGuild).U32(3).k);
    Offer(29, 213, GtmBody().U32(kOwnGuild).U32(6).k);
    EXPECT_EQ(m_pkMatches->GetMatch().uiRollValueB, 3u);
    EXPECT_EQ(m_pkMatches->GetMatch().uiRollValueA, 6u);
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"dice result 1", "dice result 1", "dice result 0"}));
    // The count-down starts on value 5 only.
    Reset();
    Offer(29, 214, GtmBody().U32(4).k);
    Offer(29, 214, GtmBody().U32(5).k);
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"countdown"}));
    // A dice phase cut short changes nothing.
    Reset();
    // Just 6 of the 44 bytes are sent. The number 5 from the first dice message must survive, so
    // the length has to be checked before any field is stored.
    Offer(29, 210, GtmBody().U32(1).U16(1).k);
    EXPECT_TRUE(m_kCalls.empty());
    EXPECT_EQ(m_pkMatches->GetMatch().usSideANumber, 5);
}

// A slot is emptied when its number is 35 or lower and the count is 0 or 1. Count 2 leaves slot 4
// alone, and slots 36 and 200 are outside the storage, so they are left alone even at count 1.
TEST_F(GuildTournamentMatchesTest, StorageNoticeEmptiesOnlyAStorageSlotForTheLastItem)
{
    const struct
    {
        uint8_t ucSlot;
        uint64_t uiCount;
        std::vector<std::string> kCalls;
    } akCases[] = {
        {4, 1, {"slot emptied 4"}},
        {4, 2, {}},
        {35, 0, {"slot emptied 35"}},
        {36, 1, {}},
        {200, 1, {}},
    };
    for (const auto& k : akCases)
    {
        Reset();
        Offer(29, 148, GtmBody().U8(0).U8(0).Name("Arwen").U16(1).U8(k.ucSlot).U64(k.uiCount).k);
        EXPECT_EQ(m_kCalls, k.kCalls) << int(k.ucSlot) << " " << k.uiCount;
        // The notice itself appears in every case, whether or not a slot is emptied; its number is
        // checked here and not its wording.
        ASSERT_EQ(m_kOwner.kTexts.size(), 1u);
    }
    // Item 0xFFFF shows nothing; kind 2 is money.
    Reset();
    // Slot 1 with a count of 1 would be emptied for an ordinary item, so the empty call list shows
    // that item 0xFFFF stops the slot change as well as the text.
    Offer(29, 148, GtmBody().U8(0).U8(0).Name("Arwen").U16(0xFFFF).U8(1).U64(1).k);
    EXPECT_TRUE(m_kOwner.kTexts.empty());
    EXPECT_TRUE(m_kCalls.empty());
}

TEST_F(GuildTournamentMatchesTest, StatusRecordsAreClampedToTheMessage)
{
    // Builds a status message: a mode byte and four 32 bit numbers make 17 bytes, then each member
    // adds a 16 byte name and six numbers, 40 bytes. The count is passed separately from the names
    // so that a case can claim more members than it sends.
    auto Status = [](uint8_t ucMode, uint32_t uiCount, std::initializer_list<const char*> kNames) {
        GtmBody b;
        b.U8(ucMode).U32(kOwnGuild).U32(15).U32(2).U32(uiCount);
        for (const char* pcName : kNames)
        {
            b.Name(pcName);
            for (int i = 0; i < 6; ++i)
                b.U32(uint32_t(i));
        }
        return b.k;
    };
    // Mode 1 clears the window and shows each member that arrived: a count of 5 with two records
    // gives two lines. Mode 0 does not clear and shows one status, without a record if none came.
    // Mode 2 does nothing, nor does a body of 12 bytes, which is shorter than the 17 byte head.
    const struct
    {
        std::vector<uint8_t> kBody;
        std::vector<std::string> kCalls;
    } akCases[] = {
        {Status(1, 5, {"Ann", "Bob"}), {"status clear", "status 11 15 Ann", "status 11 15 Bob", "compact"}},
        {Status(1, 0, {}), {"status clear", "compact"}},
        {Status(0, 0, {}), {"status 11 15 -", "compact"}},
        {Status(0, 1, {"Cid"}), {"status 11 15 Cid", "compact"}},
        {Status(2, 1, {"Cid"}), {}},
        {std::vector<uint8_t>(12, 0), {}},
    };
    for (const auto& k : akCases)
    {
        Reset();
        Offer(29, 221, k.kBody);
        EXPECT_EQ(m_kCalls, k.kCalls);
    }
    // A count far past the message is clamped before anything is allocated.
    TournamentStatusMessage kMessage;
    bool bOk = false;
    // The body is 57 bytes; less the head of 17, that leaves 40, room for one record. The claimed
    // 4294967295 must come down to 1, or the decoder would try to reserve space for billions of
    // members.
    const std::vector<uint8_t> kHuge = Status(1, 0xFFFFFFFFu, {"Ann"});
    GuildTournamentMatches::DecodeStatus(kHuge, kMessage, bOk);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(kMessage.kMembers.size(), 1u);
}

TEST_F(GuildTournamentMatchesTest, FlagStateOpensTheSideOfItsGuild)
{
    LoadBracket();
    // The match supplies the guilds for the two flags. With 11 first and 22 second, the second
    // guild's flag is number 0 and the first guild's is number 1.
    Offer(29, 131, GtmBody().U32(kOwnGuild).U32(kRivalGuild).U16(1).U32(kOwnGuild).k);
    Reset();
    Offer(29, 242, GtmBody().U8(2).U32(kRivalGuild).k);
    Offer(29, 242, GtmBody().U8(1).U32(kOwnGuild).k);
    // Guild 77 is in neither slot of the match and has no name in the bracket. The colour and the
    // text still come, the text with an empty name, but no flag is touched.
    Offer(29, 242, GtmBody().U8(3).U32(77).k);
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"colour 50", "flag 0 up", "colour 50", "flag 1 down", "colour 50"}));
    EXPECT_EQ(m_kOwner.kTexts,
              (std::vector<std::string>{"45:flag up Ravenhold", "45:flag down Oakshield", "45:flag up "}));
}

TEST_F(GuildTournamentMatchesTest, MarksAreClampedToThePairsTheMessageHolds)
{
    // The count claims 9 pairs, but five numbers hold two whole pairs. The leftover 5 must not
    // become half a mark.
    Offer(29, 243, GtmBody().U16(9).U32(1).U32(2).U32(3).U32(4).U32(5).k);
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"marks cleared", "mark 1,2", "mark 3,4"}));
}

TEST_F(GuildTournamentMatchesTest, ResultShowsTheOwnSideFirstAndASpectatorOnlyTheBox)
{
    LoadBracket();
    // Builds a result in which the scores name their own guilds: the rival has 1 and the own guild
    // 3. The scores stand in the opposite order to winner and loser, so a score taken by position
    // instead of by guild would show up in the text.
    auto Result = [](uint32_t uiWinner, uint32_t uiLoser) {
        return GtmBody().U32(uiWinner).U32(uiLoser).U32(kRivalGuild).U16(1).U32(kOwnGuild).U16(3).k;
    };
    Reset();
    Offer(29, 226, Result(kOwnGuild, kRivalGuild));
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"colour 0", "dice close", "status final", "scene 1 GuildTWin"}));
    EXPECT_EQ(m_kOwner.kTexts, (std::vector<std::string>{"45:won Oakshield-Ravenhold 3:1"}));
    EXPECT_TRUE(m_pkMatches->IsResultPending());
    std::vector<MessageWin*> kBoxes = OpenBoxes();
    ASSERT_EQ(kBoxes.size(), 1u);
    // The first button asks to leave with an empty zone request 4/185 and ends the pending state,
    // so the result is answered once.
    kBoxes[0]->TakeResult(MessageWin::RESULT_FIRST);
    EXPECT_EQ(m_kSent, (std::vector<GtmSent>{{false, 4, 185, {}}}));
    EXPECT_FALSE(m_pkMatches->IsResultPending());
    UiWindowManager::Get().ProcessEvents();

    // A player of neither guild sees no scene and no text, but the box all the same.
    m_uiOwnGuild = 55;
    Reset();
    Offer(29, 226, Result(kOwnGuild, kRivalGuild));
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"colour 0", "dice close", "status final"}));
    EXPECT_TRUE(m_kOwner.kTexts.empty());
    EXPECT_TRUE(m_pkMatches->IsResultPending());

    // The loser's text, own side first.
    m_uiOwnGuild = kRivalGuild;
    Reset();
    Offer(29, 226, Result(kOwnGuild, kRivalGuild));
    // Same message, seen from guild 22: both names and both scores change places, from 3:1 to 1:3,
    // and the text for a loss is used.
    EXPECT_EQ(m_kOwner.kTexts, (std::vector<std::string>{"45:lost Ravenhold-Oakshield 1:3"}));
}

TEST_F(GuildTournamentMatchesTest, EachBoxAnswersOnlyForItself)
{
    Offer(29, 155, {});
    ASSERT_TRUE(m_pkMatches->IsInvitationPending());
    // Guilds 1 and 2 are not the player's, but the result box opens for a spectator too, which
    // puts two boxes on screen at once.
    Offer(29, 226, GtmBody().U32(1).U32(2).U32(1).U16(0).U32(2).U16(0).k);
    ASSERT_TRUE(m_pkMatches->IsResultPending());
    std::vector<MessageWin*> kBoxes = OpenBoxes();
    ASSERT_EQ(kBoxes.size(), 2u);
    // The invitation box takes part: only its own answer goes out.
    const bool bInvitationFirst = BoxText(kBoxes[0]).find("take part?") != std::string::npos;
    MessageWin* pkInvitation = bInvitationFirst ? kBoxes[0] : kBoxes[1];
    MessageWin* pkResult = bInvitationFirst ? kBoxes[1] : kBoxes[0];
    ASSERT_NE(BoxText(pkResult).find("leave?"), std::string::npos);
    uint32_t uiOther = 2;
    // Sends an answer of 2 in the name of the invitation box, with the data being the address of
    // the value. It is neither of the two buttons' answers, so nothing may be sent and the
    // invitation must stay open for the real one.
    m_pkMatches->OnEvent(GuildTournamentMatches::kEventBoxAnswer, reinterpret_cast<uintptr_t>(&uiOther), pkInvitation);
    EXPECT_TRUE(m_kSent.empty());
    EXPECT_TRUE(m_pkMatches->IsInvitationPending());
    pkInvitation->TakeResult(MessageWin::RESULT_FIRST);
    EXPECT_EQ(m_kSent, (std::vector<GtmSent>{{false, 29, 156, {1}}}));
    EXPECT_FALSE(m_pkMatches->IsInvitationPending());
    // Both boxes report through the same event, so the sender has to be compared with the box that
    // is pending. Otherwise this answer would have closed the result too and sent its request.
    EXPECT_TRUE(m_pkMatches->IsResultPending());
    m_kSent.clear();
    pkResult->TakeResult(MessageWin::RESULT_FIRST);
    EXPECT_EQ(m_kSent, (std::vector<GtmSent>{{false, 4, 185, {}}}));
    UiWindowManager::Get().ProcessEvents();
    // Declining sends 0.
    m_kSent.clear();
    Offer(29, 155, {});
    // The list is fetched again because the earlier pointers belong to boxes that have already
    // been answered.
    kBoxes = OpenBoxes();
    ASSERT_FALSE(kBoxes.empty());
    kBoxes.back()->TakeResult(MessageWin::RESULT_SECOND);
    EXPECT_EQ(m_kSent, (std::vector<GtmSent>{{false, 29, 156, {0}}}));
}

TEST_F(GuildTournamentMatchesTest, ShortMessagesAreTakenAndChangeNothing)
{
    LoadBracket();
    // A running match and a loaded bracket are put in place first, so that a short body that
    // overwrote either of them would be noticed at the end.
    Offer(29, 131, GtmBody().U32(kOwnGuild).U32(kRivalGuild).U16(1).U32(kOwnGuild).k);
    Reset();
    // Each of these commands needs more than the single byte it gets. Command 128 is left out
    // because one byte is its whole body, and 1 would clear the bracket; 132 and 155 are left out
    // because they act on an empty body.
    for (int iCommand : {123, 127, 131, 144, 148, 157, 191, 194, 196, 204, 205, 206, 208, 209, 210, 213, 214, 216, 221,
                         222, 223, 224, 225, 226, 234, 237, 240, 241, 242, 243, 248})
        Offer(29, iCommand, {1});
    Offer(12, 39, {1, 2});
    EXPECT_TRUE(m_kCalls.empty());
    EXPECT_TRUE(m_kSent.empty());
    EXPECT_TRUE(m_kOwner.kTexts.empty());
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_TRUE(m_pkMatches->IsMatchRunning());
    EXPECT_EQ(m_pkMatches->GetBracket().GuildName(kRivalGuild), "Ravenhold");
    // Other messages are not the tournament's.
    EXPECT_FALSE(m_pkMatches->OnPacket(29, 10, ByteReader(nullptr, 0)));
    EXPECT_FALSE(m_pkMatches->OnPacket(4, 18, ByteReader(nullptr, 0)));
}

TEST_F(GuildTournamentMatchesTest, BracketIsReplacedWholeAndStageOneClearsIt)
{
    // The request to open the schedule holds for one answer: the first bracket uses it up, so the
    // second fills the schedule again without opening it.
    m_pkMatches->SetOpenScheduleOnAnswer(true);
    LoadBracket();
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"schedule clear", "stage 2", "schedule fill", "schedule open"}));
    Reset();
    LoadBracket();
    EXPECT_EQ(m_kCalls, (std::vector<std::string>{"schedule clear", "stage 2", "schedule fill"})) << "opened once";
    EXPECT_EQ(m_pkMatches->GetBracket().GuildName(kOwnGuild), "Oakshield");
    EXPECT_EQ(m_pkMatches->GetBracket().GuildName(0), "");
    // A bracket cut short replaces nothing.
    std::vector<uint8_t> kCut = GtmBracket({{5, "Other"}});
    kCut.resize(kCut.size() - 1);
    Offer(29, 127, kCut);
    EXPECT_EQ(m_pkMatches->GetBracket().GuildName(kOwnGuild), "Oakshield");
    // Stage 11 leaves the bracket as it is; stage 1 below drops it, after which guild 11 has no
    // name any more.
    Offer(29, 128, {11});
    EXPECT_EQ(m_pkMatches->GetBracket().GuildName(kOwnGuild), "Oakshield");
    Offer(29, 128, {1});
    EXPECT_EQ(m_pkMatches->GetBracket().GuildName(kOwnGuild), "");
}

// Each message reaches its owner's operation; with no owner installed (the characters alone) the
// same messages are taken, change nothing above and report nothing. The storage's money of 12/39
// is the characters' own and is set either way.
TEST_F(GuildTournamentMatchesTest, EachMessageReachesItsOwnerAndWithoutOwnersNothingIsReported)
{
    std::vector<uint8_t> kList = GtmBody().U16(7240).U8(1).U32(0).U16(5).k;
    // The 9 byte head claims 5 records, but two records of 42 bytes and 10 spare bytes follow. Two
    // are added and the rest is dropped, so the list never reads past the message.
    kList.resize(kList.size() + 2 * 42 + 10, 0);
    // Includes codes and values that must do nothing, such as round 0, an announcement 2 without
    // its byte set, and a value of 4 for the start scene, where 5 plays it.
    const struct
    {
        int iCommand;
        std::vector<uint8_t> kBody;
        std::vector<std::string> kCalls;
    } akCases[] = {
        {234, kList, {"list clear", "list add 42", "list add 42", "list open"}},
        {234, GtmBody().U16(7243).U8(0).k, {"list all", "list open"}},
        {196, GtmBody().U16(7016).U8(4).U32(0).U8(3).U8(0).k, {"line round 3"}},
        {196, GtmBody().U16(7016).U8(4).U32(0).U8(0).U8(0).k, {}},
        {206, GtmBody().U16(25).k, {"skill points 25"}},
        {208, GtmBody().U16(6976).U16(301).k, {"cool time 301"}},
        {191, GtmBody().U16(3137).U32(9).k, {"storage count 9"}},
        {194, GtmBody().U32(0).U32(0).U32(4).k, {"storage count 4"}},
        {216, GtmBody().U16(6976).U8(7).U32(kOwnGuild).U32(kRivalGuild).k, {"quit panel"}},
        {237, GtmBody().U32(1).U8(0).Name("").k, {"announce begun"}},
        {237, GtmBody().U32(2).U8(1).Name("Ann").k, {"announce Ann holds"}},
        {237, GtmBody().U32(2).U8(0).Name("Ann").k, {}},
        {224, GtmBody().U32(5).k, {"scene 0 GuildTStart"}},
        {224, GtmBody().U32(4).k, {}},
    };
    for (const auto& k : akCases)
    {
        Reset();
        Offer(29, k.iCommand, k.kBody);
        EXPECT_EQ(m_kCalls, k.kCalls) << k.iCommand;
    }

    // From here on the controller runs with no owners above it. It is also created anew, so its
    // standing starts empty and the values checked below can come only from the messages sent
    // again.
    SetGuildTournamentMatchOwner(nullptr);
    SetGuildTournamentItemOwner(nullptr);
    SetGuildTournamentGuildPageOwner(nullptr);
    SetGuildTournamentScheduleOwner(nullptr);
    // Forgets what was reported before this point, so the empty list checked at the end speaks for
    // the run without owners alone.
    ResetReportedSeams();
    ReleaseGuildTournamentMatches();
    m_pkMatches = CreateGuildTournamentMatches(&m_kOwner);
    ASSERT_FALSE(m_pkMatches->GetStanding().bOnTournamentMap);
    Reset();
    for (const auto& k : akCases)
        Offer(29, k.iCommand, k.kBody);
    LoadBracket();
    Offer(29, 128, {3});
    Offer(29, 226, GtmBody().U32(kOwnGuild).U32(kRivalGuild).U32(kRivalGuild).U16(1).U32(kOwnGuild).U16(3).k);
    EXPECT_TRUE(m_kCalls.empty());
    EXPECT_TRUE(GetReportedSeams().empty());
    // The table sets the count to 9 with command 191 and then to 4 with command 194, so the last
    // message decides.
    EXPECT_EQ(m_pkMatches->GetStanding().uiStorageCount, 4u) << "the records change all the same";
    EXPECT_TRUE(m_pkMatches->GetStanding().bOnTournamentMap);
    // The recordings were cleared once, before the loop, so this list covers the whole run: of all
    // these messages, just the result prints a text.
    EXPECT_EQ(m_kOwner.kTexts, (std::vector<std::string>{"45:won Oakshield-Ravenhold 3:1"}));
    GuildTournamentStorage::Get().SetMoney(0, 0);
    // The amount comes as two halves, low one first: 5 and 1 make 4294967301. Swapped halves would
    // give 21474836481.
    Offer(12, 39, GtmBody().U32(5).U32(1).U16(5248).k);
    EXPECT_EQ(GuildTournamentStorage::Get().GetMoney(), (uint64_t{1} << 32) | 5u);
    // The storage is one shared object, so its money is set back to zero for the tests that
    // follow.
    GuildTournamentStorage::Get().SetMoney(0, 0);
}

// The answers and announcements that only print or notice: each code its text (or none), the
// names in the order of their texts, the kill notice coloured for the second match guild.
TEST_F(GuildTournamentMatchesTest, AnswersAndAnnouncementsPrintTheTextsOfTheirCodes)
{
    LoadBracket();
    // The kill notices of command 205 need this match for their colour: 11 is the first guild and
    // gets colour 0, 22 is the second and gets colour 1.
    Offer(29, 131, GtmBody().U32(kOwnGuild).U32(kRivalGuild).U16(3).U32(kOwnGuild).k);
    // An answer code may print twice, once or not at all, and an unknown one prints its number. In
    // 222 the name "Me" matches the kOwnName hook and selects the "you beat" text; otherwise the
    // last number chooses between "Ann beat Bob" and the reversed "Bob fell to Ann". In 205 guild
    // 0 prints nothing, and the last number turns "downed" into "took the flag".
    const struct
    {
        int iCommand;
        std::vector<uint8_t> kBody;
        std::vector<std::string> kTexts;
        std::vector<std::string> kCalls;
    } akCases[] = {
        {123, GtmBody().U32(0).U16(0).U16(7232).k, {"45:entered", "24:entered"}, {}},
        {123, GtmBody().U32(0).U16(0).U16(3393).k, {"24:DB Get Error"}, {}},
        {123, GtmBody().U32(0).U16(0).U16(3397).k, {"24:Participation Recording Error"}, {}},
        {123, GtmBody().U32(0).U16(0).U16(7238).k, {"24:bracket full"}, {}},
        {123, GtmBody().U32(0).U16(0).U16(3401).k, {"24:masters only"}, {}},
        {123, GtmBody().U32(0).U16(0).U16(7233).k, {}, {}},
        {123, GtmBody().U32(0).U16(0).U16(9999).k, {"24:Error : 9999\n"}, {}},
        {157, GtmBody().U16(5184).k, {}, {}},
        {157, GtmBody().U16(5188).k, {"24:answered already"}, {}},
        {157, GtmBody().U16(77).k, {"24:Error : 77\n"}, {}},
        {173, GtmBody().U16(6720).k, {}, {}},
        {181, GtmBody().U16(6744).k, {"24:skill taken"}, {}},
        {222, GtmBody().Name("Me").Name("Bob").U32(0).k, {"24:you beat Bob"}, {}},
        {222, GtmBody().Name("Ann").Name("Bob").U32(1).k, {"24:Ann beat Bob"}, {}},
        {222, GtmBody().Name("Ann").Name("Bob").U32(0).k, {"24:Bob fell to Ann"}, {}},
        {223, GtmBody().Name("Ann").Name("Bob").k, {"24:Bob met Ann"}, {}},
        {225, GtmBody().Name("Ann").k, {"24:Ann is out"}, {}},
        {205, GtmBody().Name("Ann").Name("Bob").U32(0).U32(0).k, {}, {}},
        {205, GtmBody().Name("Ann").Name("Bob").U32(kRivalGuild).U32(0).k, {"45:Ann of Ravenhold downed Bob"}, {"colour 1"}},
        {205, GtmBody().Name("Ann").Name("Bob").U32(kOwnGuild).U32(1).k, {"45:Ann of Oakshield took the flag of Bob"},
         {"colour 0"}},
    };
    for (const auto& k : akCases)
    {
        Reset();
        Offer(29, k.iCommand, k.kBody);
        EXPECT_EQ(m_kOwner.kTexts, k.kTexts) << k.iCommand;
        EXPECT_EQ(m_kCalls, k.kCalls) << k.iCommand;
        // These messages just inform the player, so none of them may cause a request to the
        // server.
        EXPECT_TRUE(m_kSent.empty()) << k.iCommand;
    }
}
