/*
 * These tests drive the shared PartyInfo roster through the ways it changes: reading a list
 * message, adding, removing and renaming members, changing the leader and clearing. Members are
 * looked up by name or by index, and the player is never stored as one of them. The fixture resets
 * the player data and the roster before each test, because both outlive a single test. The rest
 * follows from that start: the first member added makes the player leader, and at most four others
 * fit.
 */
#include "client/characters/PartyInfo.h"

#include "client/data/records/PlayerCharData.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace partyinfo
{
// The player's own name after PlayerCharData::Reset.
const PartyName kOwn = MakePartyName("Tester");

class PartyInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerCharData::Get().Reset();
        PartyInfo::Get().Reset();
    }
    void TearDown() override { PartyInfo::Get().Reset(); }

    // A party list message: a count byte, then the records that are given.
    static std::vector<uint8_t> ListMessage(uint8_t ucCount, const std::vector<std::string>& kNames)
    {
        // The count is written as given, independent of the number of names, so a message can
        // claim more records than it holds. Each record is the whole name field plus one byte that
        // alternates 0, 1, 0.
        ByteWriter kWriter;
        kWriter.U8(ucCount);
        for (size_t i = 0; i < kNames.size(); ++i)
        {
            const PartyName aucName = MakePartyName(kNames[i].c_str());
            kWriter.Bytes(aucName.data(), aucName.size());
            kWriter.U8(static_cast<uint8_t>(i % 2));
        }
        // Copied into a vector because the writer ends with this function.
        const auto kBytes = kWriter.Bytes();
        return std::vector<uint8_t>(kBytes.begin(), kBytes.end());
    }
    static std::string NameOf(const PartyMember* pkMember)
    {
        // The length is capped at 16 because a full-length name has no terminating zero. A null
        // member becomes "(none)", so a missing entry fails the comparison instead of being
        // dereferenced.
        return pkMember ? std::string(reinterpret_cast<const char*>(pkMember->aucName.data()),
                                      strnlen(reinterpret_cast<const char*>(pkMember->aucName.data()), 16))
                        : "(none)";
    }
};

TEST_F(PartyInfoTest, PartyListSkipsTheOwnRecordWhereverItStandsAndStoresAtMostFour)
{
    // kExpected lists the stored members in message order. kLeader is the name in the first
    // record, even when that record is the player's own and is not stored.
    struct Case
    {
        uint8_t ucCount;
        std::vector<std::string> kNames;
        std::vector<std::string> kExpected;
        std::string kLeader;
    };
    const std::vector<Case> kCases = {
        {3, {"Tester", "Ann", "Bo"}, {"Ann", "Bo"}, "Tester"},
        {3, {"Ann", "Tester", "Bo"}, {"Ann", "Bo"}, "Ann"},
        {3, {"Ann", "Bo", "Tester"}, {"Ann", "Bo"}, "Ann"},
        {5, {"Ann", "Bo", "Cy", "Di", "Tester"}, {"Ann", "Bo", "Cy", "Di"}, "Ann"},
        // Six others claimed and held: only four entries are stored and counted.
        {7, {"Ann", "Bo", "Cy", "Di", "Ed", "Fay", "Tester"}, {"Ann", "Bo", "Cy", "Di"}, "Ann"},
        // The count claims more than the message holds: the records held are read.
        {200, {"Ann", "Tester"}, {"Ann"}, "Ann"},
        // Without the own record every other one is counted.
        {2, {"Ann", "Bo"}, {"Ann", "Bo"}, "Ann"},
        // A name listed twice (a malformed list the fuzz run found) takes one entry.
        {4, {"Ann", "Bo", "Ann", "Cy"}, {"Ann", "Bo", "Cy"}, "Ann"},
        {5, {"Ann", "Ann", "Ann", "Ann", "Ann"}, {"Ann"}, "Ann"},
        {0, {}, {}, ""},
    };
    for (const Case& kCase : kCases)
    {
        PartyInfo& rkParty = PartyInfo::Get();
        // SetUp runs once for the whole table, so each row needs its own reset to start without
        // the members of the row before.
        rkParty.Reset();
        const std::vector<uint8_t> kBytes = ListMessage(kCase.ucCount, kCase.kNames);
        ByteReader kReader(kBytes);
        EXPECT_EQ(rkParty.ReadList(kReader), static_cast<int>(kCase.kExpected.size())) << kCase.kNames.size();
        ASSERT_EQ(rkParty.GetMemberCount(), static_cast<int>(kCase.kExpected.size()));
        for (size_t i = 0; i < kCase.kExpected.size(); ++i)
            EXPECT_EQ(NameOf(rkParty.GetMember(static_cast<int>(i))), kCase.kExpected[i]);
        EXPECT_EQ(rkParty.GetMember(rkParty.GetMemberCount()), nullptr);
        // Holds for the first row too, where the leader name is the player's own: reading a list
        // sets the name but does not make IsPlayerLeader true.
        EXPECT_FALSE(rkParty.IsPlayerLeader());
        // An empty list has no first record to take a leader from, so its leader name is not
        // checked.
        if (!kCase.kLeader.empty())
        {
            EXPECT_EQ(rkParty.GetLeaderName(), MakePartyName(kCase.kLeader.c_str()));
        }
    }
}

TEST_F(PartyInfoTest, JoiningAnEmptyPartyMakesThePlayerLeaderAndAFifthIsRefused)
{
    PartyInfo& rkParty = PartyInfo::Get();
    rkParty.Clear();
    EXPECT_FALSE(rkParty.IsPlayerLeader());
    PartyMember* pkFirst = rkParty.AddMember(MakePartyName("Ann"));
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(pkFirst->ucDovera, 1);
    EXPECT_TRUE(rkParty.IsPlayerLeader());
    EXPECT_TRUE(rkParty.IsLeaderMe());
    // The player's own name is refused and uses no slot: Bo, Cy and Di still fit after Ann.
    EXPECT_EQ(rkParty.AddMember(kOwn), nullptr);
    for (const char* pcName : {"Bo", "Cy", "Di"})
        EXPECT_NE(rkParty.AddMember(MakePartyName(pcName)), nullptr);
    EXPECT_EQ(rkParty.AddMember(MakePartyName("Ed")), nullptr);
    EXPECT_EQ(rkParty.GetMemberCount(), 4);
    // A member joining again keeps its one entry.
    EXPECT_EQ(rkParty.AddMember(MakePartyName("Bo")), rkParty.GetMember(1));
    // Frees a slot, so the next call shows that a known name returns its existing entry even when
    // there is room for a new one.
    rkParty.RemoveMember(MakePartyName("Di"));
    EXPECT_EQ(rkParty.AddMember(MakePartyName("Ann")), pkFirst);
    EXPECT_EQ(rkParty.GetMemberCount(), 3);
}

TEST_F(PartyInfoTest, NamesCompareAllSixteenBytes)
{
    PartyInfo& rkParty = PartyInfo::Get();
    rkParty.AddMember(MakePartyName("Ann"));
    PartyName aucTrailing = MakePartyName("Ann");
    // Text comparison would stop at the zero in byte 3 and call the names equal; the lookup must
    // not.
    aucTrailing[10] = 'x';  // after the terminating zero
    EXPECT_EQ(rkParty.FindMember(aucTrailing), nullptr);
    EXPECT_NE(rkParty.FindMember(MakePartyName("Ann")), nullptr);
    // A sixteen-byte name fills the field without a terminator.
    const PartyName aucFull = MakePartyName("ABCDEFGHIJKLMNOPQRS");
    // The 19 letters are cut to the first 16, leaving P in the last byte.
    EXPECT_EQ(aucFull, MakePartyName("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(aucFull[15], 'P');
}

TEST_F(PartyInfoTest, RemovingTheFirstOfThreeMovesTheOthersDownWithTheirValues)
{
    PartyInfo& rkParty = PartyInfo::Get();
    for (const char* pcName : {"Ann", "Bo", "Cy"})
        rkParty.AddMember(MakePartyName(pcName));
    // This pointer is used only before the removal. Afterwards Bo moves from index 1 to 0 and Cy
    // from 2 to 1, so the checks fetch the entries again.
    PartyMember* pkBo = rkParty.FindMember(MakePartyName("Bo"));
    pkBo->uiHp = 120;
    pkBo->fX = 5.5f;
    pkBo->ucValid = 1;
    rkParty.FindMember(MakePartyName("Cy"))->uiLevel = 33;

    rkParty.RemoveMember(kOwn);  // never the player
    rkParty.RemoveMember(MakePartyName("Zed"));
    EXPECT_EQ(rkParty.GetMemberCount(), 3);
    rkParty.RemoveMember(MakePartyName("Ann"));
    ASSERT_EQ(rkParty.GetMemberCount(), 2);
    EXPECT_EQ(NameOf(rkParty.GetMember(0)), "Bo");
    EXPECT_EQ(rkParty.GetMember(0)->uiHp, 120u);
    EXPECT_EQ(rkParty.GetMember(0)->fX, 5.5f);
    EXPECT_EQ(rkParty.GetMember(0)->ucValid, 1);
    EXPECT_EQ(NameOf(rkParty.GetMember(1)), "Cy");
    EXPECT_EQ(rkParty.GetMember(1)->uiLevel, 33u);
    EXPECT_EQ(rkParty.GetMember(2), nullptr);

    EXPECT_EQ(rkParty.SetMemberOffline(MakePartyName("Cy"))->ucDovera, 0);
    EXPECT_EQ(rkParty.SetMemberDovera(MakePartyName("Cy"))->ucDovera, 1);
    // Ann was removed above, and an unknown name yields null, so callers must test the result
    // before using it.
    EXPECT_EQ(rkParty.SetMemberDovera(MakePartyName("Ann")), nullptr);
}

TEST_F(PartyInfoTest, RenamingTheLeaderChangesLeaderMemberAndInviterTogether)
{
    PartyInfo& rkParty = PartyInfo::Get();
    rkParty.AddMember(MakePartyName("Ann"));
    rkParty.AddMember(MakePartyName("Bo"));
    // Adding Ann made the player leader; naming another member takes that away again.
    rkParty.SetLeader(MakePartyName("Bo"));
    EXPECT_FALSE(rkParty.IsPlayerLeader());
    EXPECT_FALSE(rkParty.IsLeaderMe());
    rkParty.SetInvitation(MakePartyName("Bo"), 42.5f);
    // Leader, member entry and inviter can each be read back by name, so a rename that missed one
    // would leave it pointing at "Bo", who no longer exists.
    rkParty.RenameMember(MakePartyName("Bo"), MakePartyName("Bob"));
    EXPECT_EQ(rkParty.GetLeaderName(), MakePartyName("Bob"));
    EXPECT_EQ(NameOf(rkParty.GetMember(1)), "Bob");
    EXPECT_EQ(rkParty.GetInviterName(), MakePartyName("Bob"));
    EXPECT_EQ(NameOf(rkParty.GetMember(0)), "Ann");
    EXPECT_EQ(rkParty.GetInvitationTime(), 42.5f);

    rkParty.SetLeader(kOwn);
    EXPECT_TRUE(rkParty.IsPlayerLeader());
    EXPECT_TRUE(rkParty.IsLeaderMe());

    rkParty.Clear();
    EXPECT_EQ(rkParty.GetMemberCount(), 0);
    EXPECT_FALSE(rkParty.IsPlayerLeader());
    EXPECT_FALSE(rkParty.IsInvitationPending());
    EXPECT_EQ(rkParty.GetInviterName(), PartyName{});
}
}  // namespace partyinfo
