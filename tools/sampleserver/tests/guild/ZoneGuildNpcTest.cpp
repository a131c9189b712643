// The sample zone's guild NPC: a talk to him (8/10 with his handle) opens the guild NPC's menu
// (15/12), the game's 8/11 on opening it ends the talk, the menu's close (8/11) ends his service once, talks to other NPCs are not his, and
// requests of a wrong size are mismatches.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/guild/ZoneGuildNpc.h"

#include <gtest/gtest.h>

#include <vector>

namespace zone_guild_npc_tests
{
ZoneGatherAnswer ZgnAsk(ZoneGuildNpc& rkNpc, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkNpc.OnRequest(iDepartment, iCommand, kReader);
}

std::vector<uint8_t> ZgnHandle(uint16_t usHandle)
{
    return {static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8)};
}
}  // namespace zone_guild_npc_tests

using namespace zone_guild_npc_tests;

TEST(ZoneGuildNpcTest, ATalkToHimOpensTheGuildMenuAndItsCloseEndsTheServiceOnce)
{
    ZoneGuildNpc kNpc;
    // Before any talk an end of service is not his.
    EXPECT_FALSE(ZgnAsk(kNpc, 8, 11, {}).bKnown);
    const ZoneGatherAnswer kTalk = ZgnAsk(kNpc, 8, 10, ZgnHandle(kViewGuildNpc));
    ASSERT_TRUE(kTalk.bKnown);
    EXPECT_TRUE(kTalk.kMismatch.empty());
    EXPECT_EQ(kTalk.kLine, "talk to the guild NPC " + std::to_string(kViewGuildNpc));
    ASSERT_EQ(kTalk.kAnswers.size(), 1u);
    EXPECT_EQ(kTalk.kAnswers[0].iDepartment, 15);
    EXPECT_EQ(kTalk.kAnswers[0].iCommand, 12);
    EXPECT_TRUE(kTalk.kAnswers[0].kPayload.empty());
    EXPECT_TRUE(kNpc.IsOpen());
    // The game ends the talk as it opens the menu; the menu stays his.
    const ZoneGatherAnswer kOpened = ZgnAsk(kNpc, 8, 11, {});
    ASSERT_TRUE(kOpened.bKnown);
    EXPECT_EQ(kOpened.kLine, "end of the talk: the guild NPC's menu opened");
    EXPECT_TRUE(kNpc.IsOpen());
    const ZoneGatherAnswer kEnd = ZgnAsk(kNpc, 8, 11, {});
    ASSERT_TRUE(kEnd.bKnown);
    EXPECT_EQ(kEnd.kLine, "end of the NPC service: the guild NPC");
    EXPECT_TRUE(kEnd.kMismatch.empty());
    EXPECT_FALSE(ZgnAsk(kNpc, 8, 11, {}).bKnown) << "a second end goes on to the others";
    EXPECT_EQ(kNpc.GetTalks(), 1);
}

TEST(ZoneGuildNpcTest, OtherNpcsAndWrongSizesAreNotAnswered)
{
    ZoneGuildNpc kNpc;
    ASSERT_TRUE(ZgnAsk(kNpc, 8, 10, ZgnHandle(kViewGuildNpc)).bKnown);
    // A talk to the trader ends his service and is left to her.
    EXPECT_FALSE(ZgnAsk(kNpc, 8, 10, ZgnHandle(kViewMerchant)).bKnown);
    EXPECT_FALSE(kNpc.IsOpen());
    EXPECT_FALSE(ZgnAsk(kNpc, 8, 11, {}).bKnown);
    // His handle with a trailing byte: his, a mismatch, no menu.
    std::vector<uint8_t> kLong = ZgnHandle(kViewGuildNpc);
    kLong.push_back(0);
    const ZoneGatherAnswer kBad = ZgnAsk(kNpc, 8, 10, kLong);
    EXPECT_TRUE(kBad.bKnown);
    EXPECT_FALSE(kBad.kMismatch.empty());
    EXPECT_TRUE(kBad.kAnswers.empty());
    EXPECT_FALSE(ZgnAsk(kNpc, 8, 10, {0x05}).bKnown) << "a short talk names nobody";
    // An end of service with a body while his menu is open: his, a mismatch.
    ASSERT_TRUE(ZgnAsk(kNpc, 8, 10, ZgnHandle(kViewGuildNpc)).bKnown);
    ASSERT_TRUE(ZgnAsk(kNpc, 8, 11, {}).bKnown);
    const ZoneGatherAnswer kBadEnd = ZgnAsk(kNpc, 8, 11, {1});
    EXPECT_TRUE(kBadEnd.bKnown);
    EXPECT_FALSE(kBadEnd.kMismatch.empty());
}
