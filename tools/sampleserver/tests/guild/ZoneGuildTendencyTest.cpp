// The sample zone's guild tendency change: 29/180 naming the bag's tendency scroll takes it (12/1,
// the cell emptied) and answers 29/181 {6744}; wrong sizes, choice bytes and cells are mismatches
// left unanswered, and the scroll stays.
#include "client/characters/SampleCharacters.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/guild/ZoneGuildTendency.h"

#include <gtest/gtest.h>

#include <vector>

namespace zone_guild_tendency_tests
{
// A tendency change is sent to the zone against a real sample inventory, and both the answer and
// the bag are checked afterwards. The inventory is the only state that lasts between requests: a
// good change removes the scroll, which is what makes a repeat fail. This constant is the scroll's
// location, the bag number 9 above the low ten bits and the cell within them.
constexpr uint16_t ZgtScrollAt = 9 << 10 | kSampleTendencyItemCell;

ZoneGatherAnswer ZgtAsk(ZoneInventory& rkInventory, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return AnswerGuildTendency(iDepartment, iCommand, kReader, rkInventory);
}
}  // namespace zone_guild_tendency_tests

using namespace zone_guild_tendency_tests;

TEST(ZoneGuildTendencyTest, TheScrollIsTakenAndTheChangeConfirmed)
{
    ZoneInventory kInventory;
    // Stops the test if the cell is empty, as the next line dereferences the result.
    ASSERT_NE(kInventory.Find(ZgtScrollAt), nullptr);
    EXPECT_EQ(kInventory.Find(ZgtScrollAt)->usItemId, sample_char::kGuildTendencyItem);
    EXPECT_FALSE(ZgtAsk(kInventory, 29, 181, {}).bKnown);
    // The body is the cell and the choice byte; choice 0 is logged below as tendency 2.
    const ZoneGatherAnswer kAnswer = ZgtAsk(kInventory, 29, 180, {static_cast<uint8_t>(kSampleTendencyItemCell), 0});
    ASSERT_TRUE(kAnswer.bKnown);
    EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
    EXPECT_EQ(kAnswer.kLine, "guild tendency 2 by bag cell 15");
    ASSERT_EQ(kAnswer.kAnswers.size(), 2u);
    // The bag is updated before the confirmation. With cell 15 the location is 9216 + 15 = 9231,
    // or 0x240F, so the payload is 0F 24 0F 24 FF FF.
    EXPECT_EQ(kAnswer.kAnswers[0].iDepartment, 12);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 1);
    // 12/1: the location twice and the empty id.
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload,
              (std::vector<uint8_t>{uint8_t(ZgtScrollAt), uint8_t(ZgtScrollAt >> 8), uint8_t(ZgtScrollAt),
                                    uint8_t(ZgtScrollAt >> 8), 0xFF, 0xFF}));
    EXPECT_EQ(kAnswer.kAnswers[1].iDepartment, 29);
    EXPECT_EQ(kAnswer.kAnswers[1].iCommand, 181);
    EXPECT_EQ(kAnswer.kAnswers[1].kPayload, (std::vector<uint8_t>{6744 & 0xFF, 6744 >> 8}));
    EXPECT_EQ(kInventory.Find(ZgtScrollAt), nullptr);
    // The scroll is gone: a second change is refused.
    EXPECT_FALSE(ZgtAsk(kInventory, 29, 180, {static_cast<uint8_t>(kSampleTendencyItemCell), 1}).kMismatch.empty());
}

TEST(ZoneGuildTendencyTest, MalformedChangesAreMismatchesAndKeepTheScroll)
{
    ZoneInventory kInventory;
    const uint8_t ucCell = static_cast<uint8_t>(kSampleTendencyItemCell);
    // Empty, one byte short, one byte long, a choice above 1, and a cell other than the scroll's.
    const std::vector<std::vector<uint8_t>> kBodies = {{}, {ucCell}, {ucCell, 1, 0}, {ucCell, 2}, {3, 1}};
    for (const std::vector<uint8_t>& kBody : kBodies)
    {
        const ZoneGatherAnswer kAnswer = ZgtAsk(kInventory, 29, 180, kBody);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kBody.size();
        EXPECT_TRUE(kAnswer.kAnswers.empty());
    }
    // One inventory served all five requests, so this shows that none of them took the scroll.
    EXPECT_NE(kInventory.Find(ZgtScrollAt), nullptr);
}
