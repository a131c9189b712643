// The sample zone's answers to the soul stone, upgrade and karis requests the game's windows send:
// the purchases counted against the offer, the upgrade and karis results, and the requests of a
// wrong shape reported as mismatches without an answer. The requests are built by the windows'
// own builders.
#include "client/windows/npc/crafting/CraftingRules.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/npc/ZoneCrafting.h"

#include <gtest/gtest.h>

namespace
{
ZoneCraftingAnswer AskCrafting(const WindowRequest& kRequest, SampleCraftingState& rkState)
{
    ByteReader kReader(kRequest.kBody.data(), kRequest.kBody.size());
    return AnswerCraftingRequest(kRequest.ucDepartment, kRequest.ucCommand, kReader, rkState);
}
}  // namespace

TEST(ZoneCraftingTest, TheSoulShopListOffersBothStones)
{
    const std::vector<uint8_t> kList = SampleSoulShopList();
    ByteReader kReader(kList.data(), kList.size());
    for (uint32_t uiPrice : {kSampleHpStonePrice, kSampleSpStonePrice})
    {
        EXPECT_EQ(kReader.U32(), 0u);
        EXPECT_EQ(kReader.U32(), kSampleStoneMaximum);
        EXPECT_EQ(kReader.U32(), uiPrice);
    }
    EXPECT_TRUE(kReader.Ok() && kReader.AtEnd());
}

TEST(ZoneCraftingTest, PurchasesCountUpToTheMaximumAndAreRefusedPastIt)
{
    SampleCraftingState kState;
    ZoneCraftingAnswer kAnswer = AskCrafting(crafting::SoulStoneRequest(true, 5), kState);
    ASSERT_TRUE(kAnswer.bKnown);
    EXPECT_TRUE(kAnswer.kMismatch.empty());
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iDepartment, 20);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 3);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, (std::vector<uint8_t>{5, 0}));
    kAnswer = AskCrafting(crafting::SoulStoneRequest(false, 15), kState);
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 4);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, (std::vector<uint8_t>{15, 0}));
    kAnswer = AskCrafting(crafting::SoulStoneRequest(true, 11), kState);
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 5) << "5 + 11 is past 15";
    EXPECT_EQ(kState.usHpStones, 5);
}

TEST(ZoneCraftingTest, UpgradeAndKarisAreAnswered)
{
    SampleCraftingState kState;
    ZoneCraftingAnswer kAnswer = AskCrafting(crafting::UpgradeRequest(0, 1, 255, 7, 0, 255), kState);
    EXPECT_TRUE(kAnswer.kMismatch.empty());
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iDepartment, 12);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 24);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, (std::vector<uint8_t>{0xC3, 0x08}));
    kAnswer = AskCrafting(crafting::KarisRequest(9), kState);
    EXPECT_TRUE(kAnswer.kMismatch.empty());
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 43);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, (std::vector<uint8_t>{0x80, 0x16}));
}

TEST(ZoneCraftingTest, RequestsOfAWrongShapeAreMismatchesWithoutAnswer)
{
    const WindowRequest akBad[] = {
        {20, 1, {5}},                                   // short count
        {20, 2, {0, 0}},                                // no stone
        {12, 23, {0, 1, 255, 255, 0, 0, 0, 0}},         // eight bytes
        {12, 23, {0, 1, 255, 255, 1, 0, 0, 0, 255}},    // a fee
        {12, 23, {96, 1, 255, 255, 0, 0, 0, 0, 255}},   // outside the bag
        {12, 23, {0, 1, 200, 255, 0, 0, 0, 0, 255}},    // support slot outside the bag
        {12, 42, {96}},                                 // outside the bag
        {12, 42, {1, 2}},                               // two bytes
    };
    for (const WindowRequest& kRequest : akBad)
    {
        SampleCraftingState kState;
        const ZoneCraftingAnswer kAnswer = AskCrafting(kRequest, kState);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kAnswer.kLine;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kAnswer.kLine;
    }
    SampleCraftingState kState;
    EXPECT_FALSE(AskCrafting(WindowRequest{12, 53, {}}, kState).bKnown);
}
