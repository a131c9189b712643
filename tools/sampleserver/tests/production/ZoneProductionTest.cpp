// The sample zone's production: a start of the learned Smithing recipe uses two Forge Stones and
// puts an Iron Helm into the bag's first free cell (the changed cells, then the success answer);
// starts of another shape or recipe, or without the stones, are mismatches left unanswered; the
// stop carries no bytes.
#include "client/data/catalogue/SampleDataSet.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/production/ZoneProduction.h"

#include <gtest/gtest.h>

#include <vector>

namespace zone_production_tests
{
constexpr uint16_t kStonesCell = 9 << 10 | 20;
constexpr uint16_t kFirstFreeCell = 9 << 10 | 1;

ZoneProductionAnswer Ask(int iCommand, const std::vector<uint8_t>& kBody, ZoneInventory& rkBag)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return AnswerProductionRequest(8, iCommand, kReader, rkBag);
}

std::vector<uint8_t> RecipeBody(uint16_t usRecipe)
{
    return {static_cast<uint8_t>(usRecipe), static_cast<uint8_t>(usRecipe >> 8)};
}

TEST(ZoneProductionTest, TheLearnedRecipeUsesTwoStonesAndPutsTheHelmIntoTheFirstFreeCell)
{
    ZoneInventory kBag;
    ASSERT_EQ(kBag.Find(kStonesCell)->ucCount, 3);
    ASSERT_EQ(kBag.Find(kFirstFreeCell), nullptr);
    const ZoneProductionAnswer kAnswer = Ask(53, RecipeBody(kSampleRecipe), kBag);
    EXPECT_TRUE(kAnswer.bKnown);
    EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
    EXPECT_EQ(kAnswer.kLine, "production of recipe 20200: item 2004 into bag cell 1");
    ASSERT_EQ(kAnswer.kAnswers.size(), 3u);
    // The stones' cell keeps one stone: location twice, the stone's id, its count.
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 1);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, (std::vector<uint8_t>{20, 36, 20, 36, 0xDE, 0x07, 1}));
    // The helm in cell 1 with its eight bytes of a worn item.
    EXPECT_EQ(kAnswer.kAnswers[1].iDepartment, 12);
    EXPECT_EQ(kAnswer.kAnswers[1].kPayload, (std::vector<uint8_t>{1, 36, 1, 36, 0xD4, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(kAnswer.kAnswers[2].iDepartment, 8);
    EXPECT_EQ(kAnswer.kAnswers[2].iCommand, 59);
    EXPECT_EQ(kAnswer.kAnswers[2].kPayload, (std::vector<uint8_t>{0xE8, 0x4E, 0x01, 0x0B}));
    ASSERT_NE(kBag.Find(kFirstFreeCell), nullptr);
    EXPECT_EQ(kBag.Find(kFirstFreeCell)->usItemId, kSampleRecipeProduct);

    // One stone left: the next start cannot be paid for and nothing changes.
    const ZoneProductionAnswer kSecond = Ask(53, RecipeBody(kSampleRecipe), kBag);
    EXPECT_FALSE(kSecond.kMismatch.empty());
    EXPECT_TRUE(kSecond.kAnswers.empty());
    EXPECT_EQ(kBag.Find(kStonesCell)->ucCount, 1);
    EXPECT_EQ(kBag.Find(9 << 10 | 2), nullptr);
}

TEST(ZoneProductionTest, StartsOfAnotherShapeOrRecipeAreMismatchesAndChangeNothing)
{
    const struct
    {
        const char* pcCase;
        std::vector<uint8_t> kBody;
    } kCases[] = {
        {"empty", {}},
        {"one byte", {0xE8}},
        {"three bytes", {0xE8, 0x4E, 0}},
        {"another recipe", RecipeBody(20201)},
        {"the base skill", RecipeBody(29100)},
    };
    for (const auto& kCase : kCases)
    {
        ZoneInventory kBag;
        const ZoneProductionAnswer kAnswer = Ask(53, kCase.kBody, kBag);
        EXPECT_TRUE(kAnswer.bKnown) << kCase.pcCase;
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kCase.pcCase;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kCase.pcCase;
        EXPECT_EQ(kBag.Find(kStonesCell)->ucCount, 3) << kCase.pcCase;
        EXPECT_EQ(kBag.Find(kFirstFreeCell), nullptr) << kCase.pcCase;
    }
}

TEST(ZoneProductionTest, TheStopCarriesNoBytesAndOtherMessagesAreNotKnown)
{
    ZoneInventory kBag;
    const ZoneProductionAnswer kStop = Ask(57, {}, kBag);
    EXPECT_TRUE(kStop.bKnown);
    EXPECT_TRUE(kStop.kMismatch.empty());
    EXPECT_TRUE(kStop.kAnswers.empty());
    EXPECT_FALSE(Ask(57, {1}, kBag).kMismatch.empty());
    EXPECT_FALSE(Ask(54, {}, kBag).bKnown);
    std::vector<uint8_t> kBody = RecipeBody(kSampleRecipe);
    ByteReader kReader(kBody.data(), kBody.size());
    EXPECT_FALSE(AnswerProductionRequest(12, 53, kReader, kBag).bKnown);
}
}  // namespace zone_production_tests
