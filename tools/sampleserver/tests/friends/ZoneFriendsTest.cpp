// The sample zone's friend list, read back by the client's own friend list: three friends in
// order, the two in the game with their dovera bit, the third with the date of her last logout,
// each with its class, level, flag, map and note.
#include "client/data/records/CommunityLists.h"
#include "tools/sampleserver/WorldParty.h"
#include "tools/sampleserver/friends/ZoneFriends.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zone_friends_tests
{
TEST(ZoneFriendsTest, FriendListReadsBackAsTheClientsList)
{
    const ZoneViewMessage kMessage = SampleFriendList();
    EXPECT_EQ(kMessage.iDepartment, 21);
    EXPECT_EQ(kMessage.iCommand, 7);
    ASSERT_EQ(kMessage.kPayload.size(), 1 + kSampleFriendCount * kSampleFriendRecordSize);
    FriendList kList;
    ASSERT_TRUE(kList.ApplyMessage(kMessage.kPayload));
    ASSERT_EQ(kList.GetCount(), 3);
    struct Expected
    {
        const char* pcName;
        uint32_t uiStatus;
        uint8_t ucClass, ucLevel, ucFlag;
        const char* pcMap;
        const char* pcNote;
    };
    // Edda: 2026 << 1 | 12 << 12 | 14 << 16 | 20 << 21.
    const Expected akExpected[] = {
        {"Brenna", 1, 1, 14, 1, "Hollowmere", "Met at the mill"},
        {"Corwin", 1, 8, 11, 0, "Ashgate", "Owes me a shield"},
        {"Edda", 0x028EC000u | 4052u, 3, 9, 1, "Hollowmere", "Herb gatherer"},
    };
    for (int i = 0; i < 3; ++i)
    {
        const FriendRecord* pkRecord = kList.GetAt(i);
        ASSERT_NE(pkRecord, nullptr);
        const Expected& kWant = akExpected[i];
        SCOPED_TRACE(kWant.pcName);
        EXPECT_EQ(pkRecord->GetName().Text(), kWant.pcName);
        EXPECT_EQ(pkRecord->GetStatus(), kWant.uiStatus);
        EXPECT_EQ(pkRecord->GetClass(), kWant.ucClass);
        EXPECT_EQ(pkRecord->GetLevel(), kWant.ucLevel);
        EXPECT_EQ(pkRecord->GetFlag(), kWant.ucFlag);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkRecord->GetMapName()), std::strlen(kWant.pcMap)), kWant.pcMap);
        EXPECT_EQ(pkRecord->GetMapName()[std::strlen(kWant.pcMap)], 0);
        EXPECT_EQ(pkRecord->GetText(), kWant.pcNote);
    }
}

// A friend who is also a party mate or guild member shows the same class and level in every list.
TEST(ZoneFriendsTest, FriendsWhoArePartyMatesShowTheSameClassAndLevel)
{
    const ZoneViewMessage kMessage = SampleFriendList();
    FriendList kList;
    ASSERT_TRUE(kList.ApplyMessage(kMessage.kPayload));
    int iMates = 0;
    for (int i = 0; i < kList.GetCount(); ++i)
    {
        const FriendRecord* pkRecord = kList.GetAt(i);
        ASSERT_NE(pkRecord, nullptr);
        const std::string kName(pkRecord->GetName().Text());
        const SamplePartyMate* pkMate = FindSamplePartyMate(kName);
        if (pkMate == nullptr)
            continue;
        ++iMates;
        SCOPED_TRACE(kName);
        EXPECT_EQ(pkRecord->GetClass(), pkMate->ucClass);
        EXPECT_EQ(pkRecord->GetLevel(), pkMate->ucLevel);
    }
    EXPECT_EQ(iMates, 2);
}
}  // namespace zone_friends_tests
