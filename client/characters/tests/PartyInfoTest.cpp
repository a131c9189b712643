#include "client/characters/PartyInfo.h"

#include <gtest/gtest.h>

TEST(PartyInfoTest, MembersAreReachedOnlyBelowTheCountAndClearingDropsTheLeaderFlag)
{
    PartyInfo kParty;
    uint8_t aucMember[PartyInfo::kMemberSize] = {'A', 'n', 'n', 'a'};
    EXPECT_EQ(kParty.GetMember(0), nullptr);
    for (int i = 0; i < PartyInfo::kMaxMembers; ++i)
    {
        aucMember[20] = static_cast<uint8_t>(i);
        EXPECT_TRUE(kParty.AddMember(aucMember));
    }
    EXPECT_FALSE(kParty.AddMember(aucMember));
    kParty.SetOwnLeader(true);
    ASSERT_NE(kParty.GetMember(4), nullptr);
    EXPECT_EQ(kParty.GetMember(4)[20], 4);
    EXPECT_EQ(kParty.GetMember(5), nullptr);
    EXPECT_EQ(kParty.GetMember(-1), nullptr);
    kParty.ClearMembers();
    EXPECT_EQ(kParty.GetMemberCount(), 0);
    EXPECT_FALSE(kParty.IsOwnLeader());
    EXPECT_EQ(kParty.GetMember(0), nullptr);
}
