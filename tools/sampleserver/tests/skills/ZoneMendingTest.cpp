// The sample zone's mending cast: taken with its SP, the cast's end after the cast time with the
// blast, the healed HP on the caster and the own HP; refused while a cast runs; other skills,
// targets and sizes not known.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/skills/ZoneMending.h"

#include <gtest/gtest.h>

#include <vector>

namespace zone_mending_tests
{
std::vector<uint8_t> Words(std::initializer_list<uint16_t> kWords)
{
    std::vector<uint8_t> kOut;
    for (const uint16_t usWord : kWords)
    {
        kOut.push_back(static_cast<uint8_t>(usWord));
        kOut.push_back(static_cast<uint8_t>(usWord >> 8));
    }
    return kOut;
}

ZoneGatherAnswer Ask(ZoneMending& rkMending, const std::vector<uint8_t>& kBody, double dNow, uint32_t& rkSpSpent)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkMending.OnRequest(9, 64, kReader, dNow, rkSpSpent);
}

TEST(ZoneMendingTest, TheCastIsTakenAndEndsAfterItsTimeWithTheHealedHp)
{
    ZoneMending kMending;
    uint32_t uiSpSpent = 40;
    const ZoneGatherAnswer kTaken = Ask(kMending, Words({kMendSkillId, kSampleOwnHandle}), 10.0, uiSpSpent);
    ASSERT_TRUE(kTaken.bKnown);
    ASSERT_EQ(kTaken.kAnswers.size(), 2u);
    EXPECT_EQ(kTaken.kAnswers[0].iCommand, 53);
    EXPECT_TRUE(kTaken.kAnswers[0].kPayload.empty());
    // 200 full, 40 spent before, 5 for the mending: 155 left.
    EXPECT_EQ(kTaken.kAnswers[1].iCommand, 15);
    EXPECT_EQ(kTaken.kAnswers[1].kPayload, (std::vector<uint8_t>{155, 0, 0, 0}));
    EXPECT_EQ(uiSpSpent, 45u);
    // Nothing before the cast time has passed.
    EXPECT_TRUE(kMending.Tick(11.4, 95, 7).empty());
    const std::vector<ZoneViewMessage> kEnd = kMending.Tick(11.5, 95, 7);
    ASSERT_EQ(kEnd.size(), 3u);
    EXPECT_EQ(kEnd[0].iCommand, 87);
    EXPECT_EQ(kEnd[0].kPayload, Words({1, kSampleOwnHandle}));
    // 9/91: skill, caster, target, HP 295, 200 shown, serial 8.
    EXPECT_EQ(kEnd[1].iCommand, 91);
    std::vector<uint8_t> kEffect = Words({kMendSkillId, kSampleOwnHandle, kSampleOwnHandle, 295, 0, 200, 8, 0});
    EXPECT_EQ(kEnd[1].kPayload, kEffect);
    EXPECT_EQ(kEnd[2].iCommand, 14);
    EXPECT_EQ(kEnd[2].kPayload, Words({295, 0, 8}));
    // The cast is over: nothing more.
    EXPECT_TRUE(kMending.Tick(20.0, 295, 8).empty());
}

TEST(ZoneMendingTest, TheHealStopsAtTheMaximumHp)
{
    ZoneMending kMending;
    uint32_t uiSpSpent = 0;
    ASSERT_TRUE(Ask(kMending, Words({kMendSkillId, kSampleOwnHandle}), 0.0, uiSpSpent).bKnown);
    const std::vector<ZoneViewMessage> kEnd = kMending.Tick(2.0, kSampleMaxHp - 20, 0);
    ASSERT_EQ(kEnd.size(), 3u);
    EXPECT_EQ(kEnd[2].kPayload, Words({static_cast<uint16_t>(kSampleMaxHp), 0, 1}));
    // The amount shown is what the heal gave.
    EXPECT_EQ(kEnd[1].kPayload[10], 20);
}

TEST(ZoneMendingTest, ASecondRequestWhileCastingIsRefused)
{
    ZoneMending kMending;
    uint32_t uiSpSpent = 0;
    ASSERT_TRUE(Ask(kMending, Words({kMendSkillId, kSampleOwnHandle}), 0.0, uiSpSpent).bKnown);
    const ZoneGatherAnswer kAgain = Ask(kMending, Words({kMendSkillId, kSampleOwnHandle}), 0.5, uiSpSpent);
    ASSERT_EQ(kAgain.kAnswers.size(), 1u);
    EXPECT_EQ(kAgain.kAnswers[0].iCommand, 52);
    EXPECT_EQ(kAgain.kAnswers[0].kPayload, Words({4032}));
    EXPECT_EQ(uiSpSpent, kMendSpCost);
}

TEST(ZoneMendingTest, OtherRequestsAreNotKnown)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kBody;
    };
    const Case akCases[] = {
        {"a cleave", Words({101, kSampleOwnHandle})},
        {"another target", Words({kMendSkillId, kViewMonsterA})},
        {"short", Words({kMendSkillId})},
        {"long", Words({kMendSkillId, kSampleOwnHandle, 0})},
    };
    for (const Case& kCase : akCases)
    {
        ZoneMending kMending;
        uint32_t uiSpSpent = 0;
        EXPECT_FALSE(Ask(kMending, kCase.kBody, 0.0, uiSpSpent).bKnown) << kCase.pcName;
        EXPECT_FALSE(kMending.IsCasting()) << kCase.pcName;
    }
}
}  // namespace zone_mending_tests
