// The sample zone's trader: a talk to her opens her dialog (8/28 with her monster id), her menu's
// choices open the shop, the skill trainer and the soul stones, the end of the service closes her
// business, and requests of the wrong size or for other NPCs are not hers.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/npc/ZoneNpcDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_npc_dialog_tests
{
ZoneGatherAnswer AskTrader(ZoneNpcDialog& rkZone, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(iDepartment, iCommand, kReader);
}

std::vector<uint8_t> Handle(uint16_t usHandle)
{
    return {static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8)};
}
}  // namespace zone_npc_dialog_tests

using namespace zone_npc_dialog_tests;

TEST(ZoneNpcDialogTest, ATalkToTheTraderOpensHerDialog)
{
    ZoneNpcDialog kZone;
    // Before the talk her menu's requests are not hers to answer.
    EXPECT_FALSE(AskTrader(kZone, 8, 29, {1}).bKnown);
    EXPECT_FALSE(AskTrader(kZone, 8, 11, {}).bKnown);
    // Another NPC's talk is left to the others.
    EXPECT_FALSE(AskTrader(kZone, 8, 10, Handle(kViewNpc)).bKnown);

    const ZoneGatherAnswer kTalk = AskTrader(kZone, 8, 10, Handle(kViewMerchant));
    ASSERT_TRUE(kTalk.bKnown);
    EXPECT_TRUE(kTalk.kMismatch.empty());
    ASSERT_EQ(kTalk.kAnswers.size(), 1u);
    EXPECT_EQ(kTalk.kAnswers[0].iDepartment, 8);
    EXPECT_EQ(kTalk.kAnswers[0].iCommand, 28);
    EXPECT_EQ(kTalk.kAnswers[0].kPayload, (std::vector<uint8_t>{kViewMerchantMob, 0}));
    EXPECT_TRUE(kZone.IsOpen());
}

TEST(ZoneNpcDialogTest, EachMenuChoiceOpensItsService)
{
    struct Case
    {
        uint8_t ucChoice;
        int iCommand;  // 0: nothing
    };
    for (const Case& kCase : {Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{9, 0}})
    {
        ZoneNpcDialog kZone;
        AskTrader(kZone, 8, 10, Handle(kViewMerchant));
        const ZoneGatherAnswer kChoice = AskTrader(kZone, 8, 29, {kCase.ucChoice});
        ASSERT_TRUE(kChoice.bKnown);
        EXPECT_TRUE(kChoice.kMismatch.empty());
        if (kCase.iCommand == 0)
        {
            EXPECT_TRUE(kChoice.kAnswers.empty()) << int(kCase.ucChoice);
            continue;
        }
        ASSERT_EQ(kChoice.kAnswers.size(), 1u) << int(kCase.ucChoice);
        EXPECT_EQ(kChoice.kAnswers[0].iDepartment, 15);
        EXPECT_EQ(kChoice.kAnswers[0].iCommand, kCase.iCommand);
    }
}

TEST(ZoneNpcDialogTest, TheEndOfTheServiceClosesHerBusinessAndWrongSizesAreMismatches)
{
    ZoneNpcDialog kZone;
    const ZoneGatherAnswer kLongTalk = AskTrader(kZone, 8, 10, {0x04, 0x40, 0x00});
    ASSERT_TRUE(kLongTalk.bKnown);
    EXPECT_FALSE(kLongTalk.kMismatch.empty());
    EXPECT_TRUE(kLongTalk.kAnswers.empty());
    EXPECT_FALSE(kZone.IsOpen());

    AskTrader(kZone, 8, 10, Handle(kViewMerchant));
    const ZoneGatherAnswer kEmptyChoice = AskTrader(kZone, 8, 29, {});
    EXPECT_FALSE(kEmptyChoice.kMismatch.empty());
    EXPECT_TRUE(kEmptyChoice.kAnswers.empty());
    const ZoneGatherAnswer kEnd = AskTrader(kZone, 8, 11, {});
    ASSERT_TRUE(kEnd.bKnown);
    EXPECT_TRUE(kEnd.kMismatch.empty());
    EXPECT_FALSE(kZone.IsOpen());
    EXPECT_FALSE(AskTrader(kZone, 8, 11, {}).bKnown);
}
