// The sample zone's answers to the soul stone, upgrade and karis requests the game's windows send:
// the purchases counted against the offer, the SP stone's use, the upgrade and karis results with the bag's changed
// cells, and the requests of a wrong shape or naming what the bag does not hold reported as
// mismatches without an answer. The requests are built by the windows'
// own builders.
#include "client/windows/npc/crafting/CraftingRules.h"
#include "platform/os/ByteReader.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/npc/ZoneCrafting.h"

#include <gtest/gtest.h>

namespace
{
ZoneCraftingAnswer AskCrafting(const WindowRequest& kRequest, SampleCraftingState& rkState, ZoneInventory& rkBag)
{
    ByteReader kReader(kRequest.kBody.data(), kRequest.kBody.size());
    return AnswerCraftingRequest(kRequest.ucDepartment, kRequest.ucCommand, kReader, rkState, rkBag);
}

ZoneCraftingAnswer AskCrafting(const WindowRequest& kRequest, SampleCraftingState& rkState)
{
    ZoneInventory kBag;
    return AskCrafting(kRequest, rkState, kBag);
}

// The login bag's upgrade goods: the stones, the charm and the sword.
constexpr uint8_t kStoneCell = 20;
constexpr uint8_t kCharmCell = 21;
constexpr uint8_t kSwordCell = 22;
constexpr uint16_t kBagCells = 9 << 10;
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
    // The SP stones count on from the ones the character holds at the start.
    kAnswer = AskCrafting(crafting::SoulStoneRequest(false, kSampleStoneMaximum - kSampleSpStonesHeld), kState);
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 4);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, (std::vector<uint8_t>{15, 0}));
    kAnswer = AskCrafting(crafting::SoulStoneRequest(true, 11), kState);
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 5) << "5 + 11 is past 15";
    EXPECT_EQ(kState.usHpStones, 5);
}

// The SP stone's use (20/9, no body) against the stones held and the SP spent: taken (20/10) with
// the own SP after it (9/15, at most kSampleSpStoneSp given back), or refused (20/6) without a
// stone or with full SP; a body is a mismatch.
TEST(ZoneCraftingTest, AnSpStoneGivesBackSpentSpWhileStonesAreHeld)
{
    struct Case
    {
        const char* pcWhat;
        uint16_t usStones;
        uint32_t uiSpent;
        std::vector<uint8_t> kBody;
        int iAnswer;            // 10 taken, 6 refused, 0 none (mismatch)
        uint32_t uiSpAfter;     // the own SP told when taken
        uint16_t usStonesAfter;
        uint32_t uiSpentAfter;
    };
    const Case akCases[] = {
        {"a skill's SP spent", kSampleSpStonesHeld, 40, {}, 10, kSampleSpMax, kSampleSpStonesHeld - 1, 0},
        {"more spent than a stone gives", 1, 150, {}, 10, kSampleSpMax - 50, 0, 50},
        {"no stone held", 0, 40, {}, 6, 0, 0, 40},
        {"SP full", 2, 0, {}, 6, 0, 2, 0},
        {"a body", 2, 40, {1}, 0, 0, 2, 40},
    };
    for (const Case& c : akCases)
    {
        SCOPED_TRACE(c.pcWhat);
        SampleCraftingState kState;
        kState.usSpStones = c.usStones;
        uint32_t uiSpent = c.uiSpent;
        ByteReader kReader(c.kBody.data(), c.kBody.size());
        const ZoneCraftingAnswer kAnswer = AnswerSpStoneUse(kReader, kState, uiSpent);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_EQ(kAnswer.kMismatch.empty(), c.iAnswer != 0);
        EXPECT_EQ(kState.usSpStones, c.usStonesAfter);
        EXPECT_EQ(uiSpent, c.uiSpentAfter);
        if (c.iAnswer == 0)
        {
            EXPECT_TRUE(kAnswer.kAnswers.empty());
            continue;
        }
        ASSERT_EQ(kAnswer.kAnswers.size(), c.iAnswer == 10 ? 2u : 1u);
        EXPECT_EQ(kAnswer.kAnswers[0].iDepartment, 20);
        EXPECT_EQ(kAnswer.kAnswers[0].iCommand, c.iAnswer);
        EXPECT_TRUE(kAnswer.kAnswers[0].kPayload.empty());
        if (c.iAnswer == 10)
        {
            EXPECT_EQ(kAnswer.kAnswers[1].iDepartment, 9);
            EXPECT_EQ(kAnswer.kAnswers[1].iCommand, 15);
            const uint32_t uiSp = c.uiSpAfter;
            EXPECT_EQ(kAnswer.kAnswers[1].kPayload,
                      (std::vector<uint8_t>{static_cast<uint8_t>(uiSp), static_cast<uint8_t>(uiSp >> 8), 0, 0}));
        }
    }
}

TEST(ZoneCraftingTest, AnUpgradeUsesUpTheStoneAndTheCharmAndRaisesTheSword)
{
    SampleCraftingState kState;
    ZoneInventory kBag;
    ZoneCraftingAnswer kAnswer =
        AskCrafting(crafting::UpgradeRequest(kSwordCell, kStoneCell, kCharmCell, 255, 0, 255), kState, kBag);
    EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
    ASSERT_EQ(kAnswer.kAnswers.size(), 4u);
    // The changed cells first: the stone (two left), the charm (gone), the sword at level 1.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(kAnswer.kAnswers[i].iDepartment, 12);
        EXPECT_EQ(kAnswer.kAnswers[i].iCommand, 1);
    }
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload,
              (std::vector<uint8_t>{kStoneCell, 0x24, kStoneCell, 0x24, kSampleUpgradeStoneItem & 0xFF,
                                    kSampleUpgradeStoneItem >> 8, 2}));
    EXPECT_EQ(kAnswer.kAnswers[1].kPayload, (std::vector<uint8_t>{kCharmCell, 0x24, kCharmCell, 0x24, 0xFF, 0xFF}));
    ASSERT_EQ(kAnswer.kAnswers[2].kPayload.size(), 6u + 45u);
    EXPECT_EQ(kAnswer.kAnswers[2].kPayload[6], 1) << "the sword's level";
    EXPECT_EQ(kAnswer.kAnswers[3].iDepartment, 12);
    EXPECT_EQ(kAnswer.kAnswers[3].iCommand, 24);
    EXPECT_EQ(kAnswer.kAnswers[3].kPayload, (std::vector<uint8_t>{0xC3, 0x08}));
    EXPECT_EQ(kBag.Find(kBagCells | kCharmCell), nullptr);
    ASSERT_NE(kBag.Find(kBagCells | kSwordCell), nullptr);
    EXPECT_EQ(kBag.Find(kBagCells | kSwordCell)->ucLevel, 1);
    // Two more stones: two more levels, then the stones are gone and a third try is refused.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(AskCrafting(crafting::UpgradeRequest(kSwordCell, kStoneCell, 255, 255, 0, 255), kState, kBag)
                        .kMismatch.empty());
    EXPECT_EQ(kBag.Find(kBagCells | kSwordCell)->ucLevel, 3);
    kAnswer = AskCrafting(crafting::UpgradeRequest(kSwordCell, kStoneCell, 255, 255, 0, 255), kState, kBag);
    EXPECT_FALSE(kAnswer.kMismatch.empty());
    EXPECT_TRUE(kAnswer.kAnswers.empty());
}

TEST(ZoneCraftingTest, KarisUsesUpTheSword)
{
    SampleCraftingState kState;
    ZoneInventory kBag;
    ZoneCraftingAnswer kAnswer = AskCrafting(crafting::KarisRequest(kSwordCell), kState, kBag);
    EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
    ASSERT_EQ(kAnswer.kAnswers.size(), 2u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 1);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, (std::vector<uint8_t>{kSwordCell, 0x24, kSwordCell, 0x24, 0xFF, 0xFF}));
    EXPECT_EQ(kAnswer.kAnswers[1].iCommand, 43);
    EXPECT_EQ(kAnswer.kAnswers[1].kPayload, (std::vector<uint8_t>{0x80, 0x16}));
    EXPECT_EQ(kBag.Find(kBagCells | kSwordCell), nullptr);
    // The sword is gone: a second request names an empty cell.
    kAnswer = AskCrafting(crafting::KarisRequest(kSwordCell), kState, kBag);
    EXPECT_FALSE(kAnswer.kMismatch.empty());
    EXPECT_TRUE(kAnswer.kAnswers.empty());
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
        {12, 42, {kStoneCell}},                         // not karis-able
        {12, 23, {kStoneCell, kSwordCell, 255, 255, 0, 0, 0, 0, 255}},  // item and stone swapped
        {12, 23, {kSwordCell, kStoneCell, kStoneCell, 255, 0, 0, 0, 0, 255}},  // the stone as support
        {12, 23, {kSwordCell, kStoneCell, 255, 255, 0, 0, 0, 0, 10}},  // an empty support slot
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
