// The sample zone's trader: a talk to her opens her dialog (8/28 with her monster id), her menu's
// choices open the shop, the skill trainer and the soul stones, the end of the service closes her
// business, and requests of the wrong size or for other NPCs are not hers.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/npc/ZoneCrafting.h"
#include "tools/sampleserver/npc/ZoneNpcDialog.h"
#include "tools/sampleserver/npc/ZoneShop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_npc_dialog_tests
{
ZoneGatherAnswer AskTrader(ZoneNpcDialog& rkZone, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody,
                           ZoneShop* pkShop = nullptr)
{
    ZoneShop kUnused;
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(iDepartment, iCommand, kReader, pkShop ? *pkShop : kUnused);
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
    // A talk to another NPC ends hers: the Old Sage's menu choice is not hers.
    EXPECT_FALSE(AskTrader(kZone, 8, 10, Handle(kViewNpc)).bKnown);
    EXPECT_FALSE(kZone.IsOpen());
    EXPECT_FALSE(AskTrader(kZone, 8, 29, {1}).bKnown);
}

TEST(ZoneNpcDialogTest, EachMenuChoiceOpensItsServiceWithItsList)
{
    // Each choice answers with the list its window reads (the same bytes the merchant's own list
    // messages carry) and opens the merchant's service that answers the purchases.
    ZoneShop kLists;
    struct Case
    {
        uint8_t ucChoice;
        int iCommand;  // 0: nothing
        std::vector<uint8_t> kList;
        ZoneShop::Service eService;
    };
    const Case kCases[] = {{1, 9, kLists.OpenShop().kPayload, ZoneShop::Service::kShop},
                           {2, 10, kLists.OpenTrainer().kPayload, ZoneShop::Service::kTrainer},
                           {3, 5, SampleSoulShopList(), ZoneShop::Service::kNone},
                           {9, 0, {}, ZoneShop::Service::kNone}};
    for (const Case& kCase : kCases)
    {
        ZoneNpcDialog kZone;
        ZoneShop kShop;
        AskTrader(kZone, 8, 10, Handle(kViewMerchant), &kShop);
        const ZoneGatherAnswer kChoice = AskTrader(kZone, 8, 29, {kCase.ucChoice}, &kShop);
        ASSERT_TRUE(kChoice.bKnown);
        EXPECT_TRUE(kChoice.kMismatch.empty());
        EXPECT_EQ(kShop.GetService(), kCase.eService) << int(kCase.ucChoice);
        if (kCase.iCommand == 0)
        {
            EXPECT_TRUE(kChoice.kAnswers.empty()) << int(kCase.ucChoice);
            continue;
        }
        ASSERT_EQ(kChoice.kAnswers.size(), 1u) << int(kCase.ucChoice);
        EXPECT_EQ(kChoice.kAnswers[0].iDepartment, 15);
        EXPECT_EQ(kChoice.kAnswers[0].iCommand, kCase.iCommand);
        EXPECT_FALSE(kChoice.kAnswers[0].kPayload.empty()) << int(kCase.ucChoice);
        EXPECT_EQ(kChoice.kAnswers[0].kPayload, kCase.kList) << int(kCase.ucChoice);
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

// "linkto" ends the service (8/11) and the game shows her next section by itself: its choices are
// still hers and reopen her business. Before any talk a choice is nobody's.
TEST(ZoneNpcDialogTest, AChoiceOfALinkedSectionAfterTheEndOfServiceIsStillHers)
{
    ZoneNpcDialog kZone;
    EXPECT_FALSE(AskTrader(kZone, 8, 29, {3}).bKnown);
    AskTrader(kZone, 8, 10, Handle(kViewMerchant));
    ASSERT_TRUE(AskTrader(kZone, 8, 11, {}).bKnown);
    const ZoneGatherAnswer kStones = AskTrader(kZone, 8, 29, {3});
    ASSERT_TRUE(kStones.bKnown);
    EXPECT_TRUE(kStones.kMismatch.empty());
    ASSERT_EQ(kStones.kAnswers.size(), 1u);
    EXPECT_EQ(kStones.kAnswers[0].iDepartment, 15);
    EXPECT_EQ(kStones.kAnswers[0].iCommand, 5);
    EXPECT_TRUE(kZone.IsOpen());
    EXPECT_TRUE(AskTrader(kZone, 8, 11, {}).bKnown);
}
