// The sample zone's answer to a blow of the skill book at the Mossling: accepted, the blast for
// the own character, then the Mossling falls as to an attack with the skill on the hit shown and
// counts for the hunt; other skills, other targets, a fallen Mossling and requests of a wrong
// size are passed on to the action checks.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneQuest.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_skill_use_tests
{
std::vector<uint8_t> Le(std::initializer_list<uint16_t> kWords)
{
    std::vector<uint8_t> kOut;
    for (const uint16_t usWord : kWords)
    {
        kOut.push_back(static_cast<uint8_t>(usWord));
        kOut.push_back(static_cast<uint8_t>(usWord >> 8));
    }
    return kOut;
}

struct SkillZone
{
    ZoneQuest kQuest;
    ZoneInventory kInventory;
    ZoneStorage kBag{kInventory};
    ZoneGatherAnswer Ask(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody, bool& rbPassOn)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return kQuest.OnRequest(iDepartment, iCommand, kReader, 10.0, kBag, rbPassOn);
    }
};

TEST(ZoneSkillUseTest, ACleaveAtTheMosslingIsAcceptedBlastsAndFellsIt)
{
    SkillZone kZone;
    bool bPassOn = true;
    const ZoneGatherAnswer kAnswer = kZone.Ask(9, 64, Le({101, kViewMonsterA}), bPassOn);
    ASSERT_TRUE(kAnswer.bKnown);
    EXPECT_FALSE(bPassOn);
    EXPECT_TRUE(kAnswer.kMismatch.empty());
    EXPECT_EQ(kAnswer.kLine, "skill 101 on " + std::to_string(kViewMonsterA));
    ASSERT_EQ(kAnswer.kAnswers.size(), 8u);
    std::vector<int> kOpcodes;
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        kOpcodes.push_back(kMessage.iDepartment * 1024 + kMessage.iCommand);
    EXPECT_EQ(kOpcodes, (std::vector<int>{9 * 1024 + 53, 9 * 1024 + 15, 9 * 1024 + 90, 9 * 1024 + 87, 9 * 1024 + 71,
                                          9 * 1024 + 72, 9 * 1024 + 91, 9 * 1024 + 11}));
    EXPECT_TRUE(kAnswer.kAnswers[0].kPayload.empty());
    // The SP left: the full 200 less the cleave's 40, as a 32-bit value.
    EXPECT_EQ(kAnswer.kAnswers[1].kPayload, (std::vector<uint8_t>{160, 0, 0, 0}));
    // The skill's effect on its caster: the skill, the own character, no targets.
    std::vector<uint8_t> kEffect = Le({101, kSampleOwnHandle});
    kEffect.push_back(0);
    EXPECT_EQ(kAnswer.kAnswers[2].kPayload, kEffect);
    EXPECT_EQ(kAnswer.kAnswers[3].kPayload, Le({1, kSampleOwnHandle})) << "the blast names the own character";
    // The hit shown carries the skill, the caster and the Mossling with no HP left.
    const std::vector<uint8_t>& kShown = kAnswer.kAnswers[6].kPayload;
    ASSERT_GE(kShown.size(), 10u);
    EXPECT_EQ((std::vector<uint8_t>(kShown.begin(), kShown.begin() + 6)), Le({101, kSampleOwnHandle, kViewMonsterA}));
    EXPECT_EQ((std::vector<uint8_t>(kShown.begin() + 6, kShown.begin() + 10)), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_FALSE(kZone.kQuest.IsMosslingUp());

    // The fallen Mossling takes no second blow: the request goes on to the action checks.
    bPassOn = false;
    EXPECT_FALSE(kZone.Ask(9, 64, Le({100, kViewMonsterA}), bPassOn).bKnown);
    EXPECT_TRUE(bPassOn);
}

TEST(ZoneSkillUseTest, OtherSkillsTargetsAndSizesArePassedOn)
{
    const struct
    {
        const char* pcWhat;
        std::vector<uint8_t> kBody;
    } kCases[] = {
        {"the mending is no blow", Le({110, kViewMonsterA})},
        {"an unknown skill", Le({999, kViewMonsterA})},
        {"another target", Le({100, kViewMonsterA + 1})},
        {"a short request", Le({100})},
        {"a long request", Le({100, kViewMonsterA, 0})},
        {"nothing", {}},
    };
    for (const auto& kCase : kCases)
    {
        SkillZone kZone;
        bool bPassOn = false;
        const ZoneGatherAnswer kAnswer = kZone.Ask(9, 64, kCase.kBody, bPassOn);
        EXPECT_FALSE(kAnswer.bKnown) << kCase.pcWhat;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kCase.pcWhat;
        EXPECT_TRUE(bPassOn) << kCase.pcWhat;
        EXPECT_TRUE(kZone.kQuest.IsMosslingUp()) << kCase.pcWhat;
    }
}
}  // namespace zone_skill_use_tests
