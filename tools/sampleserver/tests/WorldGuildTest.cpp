// The sample world's guild: the member list it gives on entry and its answers to the guild
// requests, each read by the game's own guild controller (the member list and name cache they
// fill); requests of another form as mismatches without an answer.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/CharRequests.h"
#include "client/characters/guild/GuildListController.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "platform/os/ByteReader.h"
#include "client/ui/window/PgWin.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "tools/sampleserver/WorldGuild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace world_guild_tests
{
// The fixture joins the game's guild code to the sample server's answer function without a
// network. A request of the game is answered at once, but the answer is only stored; it reaches
// the game when a test calls Deliver, so a test can look at the state before and after.
class WorldGuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback holds this and is kept outside the fixture, so TearDown has to replace it
        // before the fixture is destroyed. A request made in a test thus adds one entry to
        // m_kAnswers, even when the server gives no messages back.
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            ByteReader kReader(kBody.data(), kBody.size());
            EXPECT_TRUE(bWorld);
            m_kAnswers.push_back(AnswerWorldGuildRequest(iDepartment, iCommand, kReader));
        });
        CreateGuildTournamentMode(nullptr);
        // The tree runs once with the new mode, but no time passes, so nothing counts towards the
        // timed refresh of the war test.
        UpdateEventTree(0.0f);
    }
    void TearDown() override
    {
        // The mode, the guild data and the event tree are global, so they are released after each
        // test to keep names and members out of the next one. The sender goes last and is still in
        // place during the releases.
        ReleaseGuildTournamentMode();
        ReleaseGuildMgr();
        FinishEventTree();
        SetCharRequestSender({});
    }
    // The messages are offered in list order, as the tests on entry need: the profile comes first
    // there. A message that nothing in the tree takes is a failure, named by its kWhat text.
    static void Deliver(const std::vector<ZoneViewMessage>& kMessages)
    {
        for (const ZoneViewMessage& kMessage : kMessages)
        {
            ByteReader kReader(kMessage.kPayload.data(), kMessage.kPayload.size());
            EXPECT_TRUE(OfferPacketToTree(kMessage.iDepartment, kMessage.iCommand, kReader)) << kMessage.kWhat;
        }
    }
    // Asks the server function directly, past the game's code, so that a test can send bodies the
    // game would not build. The character name is left at its default.
    static GuildServerAnswer Ask(int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return AnswerWorldGuildRequest(29, iCommand, kReader);
    }

    // The server's answers in the order the game asked, so an index here is the number of the
    // request within the test.
    std::vector<GuildServerAnswer> m_kAnswers;
};

// The three arguments come back in the first record: the name at its start, 5 in kValueA and 12 in
// kValueB. The other two records come from the server's own players.
TEST_F(WorldGuildTest, TheEntryMemberListIsTheOwnCharacterAsMasterAndTheViewPlayers)
{
    Deliver(SampleGuildEntryMessages("Aldric", 5, 12));
    const GuildMemberTable* pkMembers = GetGuildInfo();
    ASSERT_EQ(pkMembers->GetCount(), 3);
    const char* const apcNames[3] = {"Aldric", "Brenna", "Corwin"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(CharNameKey::FromBytes(pkMembers->GetAt(i)).Text(), apcNames[i]);
        // Only bit 0 of the status is looked at; the other bits may have any value.
        EXPECT_EQ(pkMembers->GetStatus(i) & 1u, 1u);
        EXPECT_NE(pkMembers->GetAt(i)[GuildMemberField::kValueB], 0) << "a member of level 0 is not listed";
    }
    EXPECT_EQ(pkMembers->GetGrade(0), 0);
    EXPECT_EQ(pkMembers->GetAt(0)[GuildMemberField::kValueA], 5);
    EXPECT_EQ(pkMembers->GetAt(0)[GuildMemberField::kValueB], 12);
}

TEST_F(WorldGuildTest, TheEntryProfileMakesTheGameAMemberOfTheSampleGuild)
{
    const std::vector<ZoneViewMessage> kEntry = SampleGuildEntryMessages("Aldric", 5, 12);
    ASSERT_FALSE(kEntry.empty());
    EXPECT_EQ(kEntry[0].iCommand, 25) << "the profile comes before the member list";
    // The payload is the profile record with two bytes in front of it.
    EXPECT_EQ(kEntry[0].kPayload.size(), 2u + GuildProfileField::kSize);
    GuildTournamentInfo& rkInfo = *GetGuildTournamentInfo();
    // The state is checked before delivery as well, so that the same check afterwards shows a
    // change made by the profile.
    ASSERT_FALSE(rkInfo.IsRunning());
    Deliver(kEntry);
    EXPECT_TRUE(rkInfo.IsRunning());
    EXPECT_EQ(rkInfo.GetGuildId(), kSampleGuildId);
    EXPECT_EQ(rkInfo.GetGuildName().Text(), kSampleGuildName);
    EXPECT_EQ(rkInfo.GetProfileU32(GuildProfileField::kWins), 3u);
    EXPECT_EQ(rkInfo.GetProfileU32(GuildProfileField::kDraws), 2u);
    EXPECT_EQ(rkInfo.GetNotice(), kSampleGuildNotice);
    EXPECT_EQ(CharNameKey::FromBytes(rkInfo.GetProfile().data() + GuildProfileField::kNoticeWriter).Text(), "Aldric");
    // The name is known from the profile: no 29/118 question.
    ASSERT_NE(GetGuildNameById(kSampleGuildId), nullptr);
    EXPECT_STREQ(GetGuildNameById(kSampleGuildId), kSampleGuildName);
    // Looking up an unknown name sends a request, as the next test shows. An empty list here means
    // that the lookups above were served from the name cache.
    EXPECT_TRUE(m_kAnswers.empty());
}

// A lookup of an unknown id returns null and asks the server, so two lookups leave two entries.
// The answer to the first is delivered and then found in the cache; the id 4 gets no message and
// stays unknown.
TEST_F(WorldGuildTest, TheGuildNameIsAnsweredForTheSampleGuildOnly)
{
    EXPECT_EQ(GetGuildNameById(kSampleGuildId), nullptr);
    EXPECT_EQ(GetGuildNameById(4), nullptr);
    ASSERT_EQ(m_kAnswers.size(), 2u);
    EXPECT_TRUE(m_kAnswers[0].kMismatch.empty());
    ASSERT_EQ(m_kAnswers[0].kAnswers.size(), 1u);
    EXPECT_TRUE(m_kAnswers[1].kAnswers.empty());
    Deliver(m_kAnswers[0].kAnswers);
    ASSERT_NE(GetGuildNameById(kSampleGuildId), nullptr);
    EXPECT_STREQ(GetGuildNameById(kSampleGuildId), kSampleGuildName);
    EXPECT_EQ(GetGuildNameById(4), nullptr);
}

TEST_F(WorldGuildTest, TheWarRefreshIsAnsweredWithEmptyLists)
{
    GuildTournamentInfo& rkInfo = *GetGuildTournamentInfo();
    rkInfo.SetInGuild(true);
    GuildWarEntry kOld;
    // An old war is put in so that an empty list afterwards proves that the answer cleared it;
    // without it the check would hold from the start.
    rkInfo.AddOrReplaceWar(kOld);
    GetGuildTournamentMode()->SetWarListAutoRefresh(true);
    // One step of 11 is enough to set off the automatic refresh, which sends two requests. Both
    // answers are delivered before the wars and the war records are checked.
    UpdateEventTree(11.0f);
    ASSERT_EQ(m_kAnswers.size(), 2u);
    for (const GuildServerAnswer& kAnswer : m_kAnswers)
    {
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
        Deliver(kAnswer.kAnswers);
    }
    EXPECT_TRUE(rkInfo.GetWars().empty());
    EXPECT_TRUE(rkInfo.GetWarRecords().empty());
}

TEST_F(WorldGuildTest, RequestsOfAnotherFormAreMismatchesWithoutAnswer)
{
    // The invitation body is a 16-byte name, padded with zeros, and one byte after it. The same
    // body without its last byte is used below as a mismatch.
    std::vector<uint8_t> kInvitation(17, 0);
    std::memcpy(kInvitation.data(), "Brenna", 6);
    kInvitation[16] = 1;
    // Good and bad bodies stand side by side for the same command. For 36, read as two 16-bit
    // numbers with the low byte first, 20 and 10 pass while 0 and 9 or 5 and 10 do not. For 122,
    // B1 04 00 00 is 1201, the sample guild's id; 1202 is another guild and three bytes are too
    // short.
    const struct
    {
        int iCommand;
        std::vector<uint8_t> kBody;
        bool bMismatch;
    } kCases[] = {
        {118, {1, 2, 3}, true},
        {38, {0}, true},
        {36, {0, 0, 9, 0}, true},
        {36, {5, 0, 10, 0}, true},
        {36, {20, 0, 10, 0}, false},
        {12, kInvitation, false},
        {12, std::vector<uint8_t>(kInvitation.begin(), kInvitation.end() - 1), true},
        {233, {0}, true},
        {122, {0xB1, 0x04, 0, 0}, false},
        {122, {0xB2, 0x04, 0, 0}, true},
        {122, {0xB1, 0x04, 0}, true},
    };
    for (const auto& kCase : kCases)
    {
        const GuildServerAnswer kAnswer = Ask(kCase.iCommand, kCase.kBody);
        // bKnown and kMismatch say different things: a known command with a bad body is still
        // known. Only a command the guild part does not handle, such as 140 below, comes back with
        // bKnown false.
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_EQ(!kAnswer.kMismatch.empty(), kCase.bMismatch) << kCase.iCommand << " " << kCase.kBody.size();
        if (kCase.bMismatch)
            EXPECT_TRUE(kAnswer.kAnswers.empty());
    }
    EXPECT_FALSE(Ask(140, {}).bKnown);
}

// The tournament menu's entry (29/122) is taken (29/123 7232, whose text the game's controller
// prints) and its "entered guilds" (29/233) answered with the entered guilds, read by the
// controller: the list started afresh, three records, the window opened.
TEST_F(WorldGuildTest, TheTournamentEntryIsTakenAndTheGuildListAnswersWithTheEnteredGuilds)
{
    // Stands in for the guild page and records the calls in order. ShowWholeGuildList is recorded
    // although none is expected, so an extra call would make the comparison fail; the window's
    // text line is left out because it is not part of this check.
    struct Page : GuildTournamentGuildPageOwner
    {
        void ClearGuildList() override { kCalls.push_back("clear"); }
        void AddGuildListRecord(std::span<const uint8_t> kRecord) override
        {
            GuildListEntry kEntry;
            // A record that cannot be read leaves "short record" in the list, so it shows up in
            // the final comparison and is not passed over.
            kCalls.push_back(ReadGuildListEntry(kRecord, kEntry) ? kEntry.kName + "/" + kEntry.kMaster + "/" +
                                                                       std::to_string(kEntry.uiKind)
                                                                 : "short record");
        }
        void ShowWholeGuildList() override { kCalls.push_back("show all"); }
        void OpenGuildList() override { kCalls.push_back("open"); }
        void SetGuildWindowLine(const std::string&) override {}
        std::vector<std::string> kCalls;
    } kPage;
    GuildTournamentMatches* pkMatches = CreateGuildTournamentMatches(nullptr);
    // kPage is a local object, but the owner pointer is global. The former owner is kept and put
    // back before the test ends, or the pointer would be left on a destroyed page.
    GuildTournamentGuildPageOwner* pkBefore = SetGuildTournamentGuildPageOwner(&kPage);
    std::vector<uint8_t> kNone;
    ByteReader kEmpty(kNone.data(), 0);
    // The name passed here is the one that returns as the master of Hearthold. Requests through
    // the fixture's sender pass none, so the guild list test below expects an empty master there.
    const GuildServerAnswer kAnswer = AnswerWorldGuildRequest(29, 233, kEmpty, "Aldric");
    EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    const ZoneViewMessage& kList = kAnswer.kAnswers[0];
    // The entry (29/122 with the guild's id) is taken: the controller prints its text.
    std::vector<uint8_t> kEntryBody = {0xB1, 0x04, 0, 0};
    ByteReader kEntry(kEntryBody.data(), kEntryBody.size());
    const GuildServerAnswer kTaken = AnswerWorldGuildRequest(29, 122, kEntry);
    ASSERT_EQ(kTaken.kAnswers.size(), 1u);
    ByteReader kTakenReader(kTaken.kAnswers[0].kPayload.data(), kTaken.kAnswers[0].kPayload.size());
    // The count is taken before the packet, so the check needs exactly one new text whatever was
    // printed earlier.
    const size_t uiPrinted = pkMatches->GetPrinted().size();
    EXPECT_TRUE(pkMatches->OnPacket(29, kTaken.kAnswers[0].iCommand, kTakenReader));
    EXPECT_EQ(pkMatches->GetPrinted().size(), uiPrinted + 1) << "the entry's text";
    ByteReader kReader(kList.kPayload.data(), kList.kPayload.size());
    EXPECT_TRUE(pkMatches->OnPacket(kList.iDepartment, kList.iCommand, kReader));
    SetGuildTournamentGuildPageOwner(pkBefore);
    ReleaseGuildTournamentMatches();
    EXPECT_EQ(kPage.kCalls, (std::vector<std::string>{"clear", "Hearthold/Aldric/1", "Ravenhold/Brannoc/1",
                                                      "Thornwall/Maelis/0", "open"}));
}

TEST_F(WorldGuildTest, TheGuildNpcsListOfTheWorldsGuildsIsOnePageOfThreeGuilds)
{
    // The guild windows' side of the list controller: every call on the window recorded.
    struct ListWinOwner final : GuildListWinOwner
    {
        // The owner keeps a counted reference to the window in spWin, so the raw pointer it
        // returns stays valid while kOwner lives.
        PgWin* CreateListWin(PgEventSink*) override
        {
            spWin = new PgWin();
            return spWin.get();
        }
        void Clear(PgWin*) override { kCalls.push_back("clear"); }
        void AddGuild(PgWin*, std::span<const uint8_t> kEntry, uint16_t usTotal) override
        {
            // The name and the master's name at 4 and 20 (16 bytes each), the kind at 36.
            const auto Text = [&kEntry](size_t uiAt) {
                // A name that fills all 16 bytes has no closing zero, so the length is limited to
                // 16; a plain string read would run on into the next field.
                return std::string(reinterpret_cast<const char*>(kEntry.data() + uiAt),
                                   strnlen(reinterpret_cast<const char*>(kEntry.data() + uiAt), 16));
            };
            kCalls.push_back(Text(4) + "/" + Text(20) + "/" + std::to_string(kEntry[36]) + " of " +
                             std::to_string(usTotal));
        }
        void FillList(PgWin*) override { kCalls.push_back("fill"); }
        void ShowAll(PgWin*) override { kCalls.push_back("show all"); }
        NiRefPtr<PgWin> spWin;
        std::vector<std::string> kCalls;
    } kOwner;
    // The owner is set before the controller is created, since the controller gets its window from
    // it. At the end the order is turned round: the controller is released first, then the pointer
    // to the local owner is cleared.
    SetGuildListWinOwner(&kOwner);
    CreateGuildListController(nullptr);
    UpdateEventTree(0.0f);
    ASSERT_NE(GetGuildListWin(), nullptr);

    // The game's request (29/3, no body) is answered with one page: emptied, three guilds, shown.
    RequestGuildList();
    ASSERT_EQ(m_kAnswers.size(), 1u);
    EXPECT_EQ(m_kAnswers[0].kLine, "guild list");
    EXPECT_TRUE(m_kAnswers[0].kMismatch.empty()) << m_kAnswers[0].kMismatch;
    ASSERT_EQ(m_kAnswers[0].kAnswers.size(), 1u);
    EXPECT_EQ(m_kAnswers[0].kAnswers[0].iCommand, 4);
    Deliver(m_kAnswers[0].kAnswers);
    // Each entry also carries the total, 3, which here equals the entries on the page. The list
    // ends with "fill" and no "show all", and Hearthold's master is empty because the sender
    // passes no character name.
    EXPECT_EQ(kOwner.kCalls, (std::vector<std::string>{"clear", "Hearthold//1 of 3", "Ravenhold/Brannoc/1 of 3",
                                                       "Thornwall/Maelis/0 of 3", "fill"}));
    ReleaseGuildListController();
    SetGuildListWinOwner(nullptr);

    // A request with a body is a mismatch and unanswered.
    const GuildServerAnswer kLong = Ask(3, {1});
    EXPECT_FALSE(kLong.kMismatch.empty());
    EXPECT_TRUE(kLong.kAnswers.empty());
}
}  // namespace world_guild_tests
