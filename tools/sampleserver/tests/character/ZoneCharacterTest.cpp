// The sample zone's character status, titles and revival: free points spent one by one and
// refused when gone, the lowering refused without a reset item, an owned title worn and another
// refused, the return to the revival point answered with the revival, and malformed requests
// logged as mismatches without an answer.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/character/ZoneCharacter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_character_tests
{
struct Sent
{
    int iDepartment = 0;
    int iCommand = 0;
    std::vector<uint8_t> kPayload;
    bool operator==(const Sent&) const = default;
};

ZoneGatherAnswer Request(SampleCharacterState& rkState, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return AnswerCharacterRequest(iDepartment, iCommand, kReader, rkState);
}

std::vector<Sent> Messages(const ZoneGatherAnswer& kAnswer)
{
    std::vector<Sent> kOut;
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        kOut.push_back({kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload});
    return kOut;
}

TEST(ZoneCharacterTest, FreePointsAreSpentOneByOneAndRefusedWhenGone)
{
    SampleCharacterState kState;
    EXPECT_EQ(Messages({true, "", "", CharacterEntryMessages(kState)}), (std::vector<Sent>{{4, 91, {kSampleFreeStatPoints}}}));
    for (uint8_t ucStat : {0, 2, 4})
    {
        const ZoneGatherAnswer kAnswer = Request(kState, 4, 92, {ucStat});
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_EQ(kAnswer.kMismatch, "");
        EXPECT_EQ(Messages(kAnswer), (std::vector<Sent>{{4, 95, {ucStat}}}));
    }
    EXPECT_EQ(kState.ucFreePoints, 0);
    EXPECT_EQ(kState.aucSpent[2], 1);
    EXPECT_EQ(Messages(Request(kState, 4, 92, {1})), (std::vector<Sent>{{4, 97, {0x05, 0x0A}}})) << "no free point: 2565";
    EXPECT_EQ(Messages(Request(kState, 4, 98, {0})), (std::vector<Sent>{{4, 103, {0x06, 0x0A}}})) << "no reset item: 2566";

    // A stat out of range or a request of another length: a mismatch, no answer.
    for (const std::vector<uint8_t>& kBad : {std::vector<uint8_t>{5}, std::vector<uint8_t>{}, std::vector<uint8_t>{0, 0}})
    {
        const ZoneGatherAnswer kAnswer = Request(kState, 4, 92, kBad);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_NE(kAnswer.kMismatch, "");
        EXPECT_TRUE(kAnswer.kAnswers.empty());
    }
    EXPECT_FALSE(Request(kState, 4, 93, {0}).bKnown);
}

TEST(ZoneCharacterTest, AnOwnedTitleIsWornAndAnotherRefused)
{
    SampleCharacterState kState;
    ZoneGatherAnswer kAnswer = Request(kState, 24, 1, {1, 1, 0, 0});
    EXPECT_EQ(kAnswer.kMismatch, "");
    EXPECT_EQ(Messages(kAnswer), (std::vector<Sent>{{24, 2, {1, 1, 0, 0, 0x01, 0x0A}}})) << "worn: 2561";
    EXPECT_EQ(kState.ucTitleId, 1);
    EXPECT_EQ(kState.ucTitleLevel, 1);
    kAnswer = Request(kState, 24, 1, {2, 0, 0, 0});
    EXPECT_EQ(Messages(kAnswer), (std::vector<Sent>{{24, 2, {2, 0, 0, 0, 0x03, 0x0A}}})) << "not owned: 2563";
    EXPECT_EQ(kState.ucTitleId, 1);
    // A monster on a character title, a level beyond six bits, a short request: mismatches.
    for (const std::vector<uint8_t>& kBad : {std::vector<uint8_t>{1, 0, 5, 0}, std::vector<uint8_t>{1, 64, 0, 0},
                                             std::vector<uint8_t>{1, 0, 0}})
    {
        kAnswer = Request(kState, 24, 1, kBad);
        EXPECT_NE(kAnswer.kMismatch, "");
        EXPECT_TRUE(kAnswer.kAnswers.empty());
    }
}

TEST(ZoneCharacterTest, TheReturnToTheRevivalPointRevivesTheCharacter)
{
    SampleCharacterState kState;
    ZoneGatherAnswer kAnswer = Request(kState, 4, 78, {});
    EXPECT_EQ(kAnswer.kMismatch, "");
    EXPECT_EQ(Messages(kAnswer), (std::vector<Sent>{{18, 30, {0xF4, 0x01, 0, 0, 0x2C, 0x01, 0, 0}}}));
    EXPECT_NE(Request(kState, 4, 78, {0}).kMismatch, "");
    // The item revival and the third option are checked and not answered.
    kAnswer = Request(kState, 12, 57, {});
    EXPECT_TRUE(kAnswer.bKnown);
    EXPECT_EQ(kAnswer.kMismatch, "");
    EXPECT_TRUE(kAnswer.kAnswers.empty());
    EXPECT_NE(Request(kState, 18, 42, {1}).kMismatch, "");
}
}  // namespace zone_character_tests
