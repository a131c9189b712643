// The sample zone's inventory: the login's bag and equipment blocks as the game reads them with the
// sample data set, and the inventory window's requests (the charged-item and compensation lists,
// moves into the bag, the take request) with their answers and the layouts they check.
#include "client/characters/SampleCharacters.h"
#include "engine/core/texture/NiPixelData.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/mount/RidePetWin.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/house/HouseRepair.h"
#include "tools/sampleserver/wedding/ZoneWedding.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneChargedItems.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneMount.h"

#include <gtest/gtest.h>

#include <vector>

namespace zone_inventory_tests
{
ZoneGatherAnswer Ask(ZoneInventory& rkZone, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(12, iCommand, kReader);
}

uint16_t IdAt(uint32_t uiType, uint32_t uiSlot)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(uiType, uiSlot);
    return pkItem != nullptr ? pkItem->GetItemId() : kNoItemId;
}
}  // namespace zone_inventory_tests
namespace zi = zone_inventory_tests;

TEST(ZoneInventoryTest, TheLoginBlocksFillTheSampleBagAndEquipment)
{
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
    Inventory::Reset();
    ZoneInventory kZone;
    for (const ZoneViewMessage& kBlock : kZone.LoginBlocks())
    {
        ByteReader kReader(kBlock.kPayload.data(), kBlock.kPayload.size());
        EXPECT_TRUE(TakeCharacterDataBlock(kBlock.iCommand, kReader)) << kBlock.kWhat;
    }
    const struct
    {
        uint32_t uiType, uiSlot;
        uint16_t usId;
    } kHeld[] = {{kInvBag, 0, kGatherToolId},         {kInvBag, 3, 1003},
                 {kInvBag, 4, sample_char::kShieldItem}, {kInvBag, 5, sample_char::kVestItem},
                 {kInvBag, 6, sample_char::kHelmItem},   {kInvBag, 25, sample_char::kPartyHatItem},
                 {kInvBag, 20, kSampleUpgradeStoneItem}, {kInvBag, 21, kSampleUpgradeCharmItem},
                 {kInvBag, 22, sample_char::kSwordItem}, {kInvBag, 12, sample_char::kGoddessWingItem},
                 {kInvBag, 13, sample_char::kWeaponTitleItem}, {kInvBag, 14, sample_char::kPonyWhistleItem},
                 {kInvBag, kSampleProposeRingCell, sample_char::kProposeRingItem},
                 {kInvBag, 15, sample_char::kGuildTendencyItem},
                 {kInvBag, kSampleProductionResetCell, sample_char::kProductionResetItem},
                 {kInvBag, kSampleHouseKitCell, kSampleHouseKitItem},
                 {kInvEquipment, 1, 1002},
                 {kInvEquipment, 15, 1001}};
    for (const auto& k : kHeld)
        EXPECT_EQ(zi::IdAt(k.uiType, k.uiSlot), k.usId) << k.uiType << "/" << k.uiSlot;
    EXPECT_EQ(zi::IdAt(kInvBag, 1), kNoItemId) << "left for the gathered herb";
    EXPECT_EQ(zi::IdAt(kInvBag, 2), kNoItemId) << "left for the picked-up item";
    EXPECT_EQ(Inventory::Get().CountItem(1003), 5u);
    EXPECT_EQ(Inventory::Get().CountItem(kSampleUpgradeStoneItem), 3u);
    EXPECT_EQ(Inventory::Get().CountUsedBagSlots(), 16u);
    // The wing's places as its record holds them: two, Hollowmere's middle and an empty one.
    const ItemObject* pkWing = Inventory::Get().GetItem(kInvBag, 12);
    ASSERT_NE(pkWing, nullptr);
    const ItemRecord& rkWing = pkWing->GetRecord();
    EXPECT_EQ(rkWing[2], 2u);
    EXPECT_EQ(RecordU16(rkWing, 3), 1u);
    EXPECT_EQ(RecordU32(rkWing, 5), 12800u);
    EXPECT_EQ(RecordU32(rkWing, 9), 12800u);
    EXPECT_EQ(RecordU16(rkWing, 13), 0xFFFFu);
    const ItemObject* pkSword = Inventory::Get().GetItem(kInvBag, 22);
    ASSERT_NE(pkSword, nullptr);
    EXPECT_EQ(pkSword->GetUpgradeLevel(), 0u);
    EXPECT_FALSE(CarriesWeaponTitle(pkSword)) << "the sample sword has no weapon titles";
    Inventory::Reset();
}

TEST(ZoneInventoryTest, TheWindowsRequestsAreCheckedAndAnswered)
{
    ZoneInventory kZone;
    // The charged-item list: empty, code 4161 with the emptying flag.
    ZoneGatherAnswer kCharged = zi::Ask(kZone, 32, {0, 0});
    EXPECT_TRUE(kCharged.bKnown);
    EXPECT_TRUE(kCharged.kMismatch.empty());
    ASSERT_EQ(kCharged.kAnswers.size(), 1u);
    EXPECT_EQ(kCharged.kAnswers[0].iCommand, 33);
    EXPECT_EQ(kCharged.kAnswers[0].kPayload, (std::vector<uint8_t>{0x41, 0x10, 1, 0, 0}));
    // The compensation list: page 0 holds the waiting tonics, page 1 nothing.
    ZoneGatherAnswer kFirst = zi::Ask(kZone, 44, {0, 0});
    ASSERT_EQ(kFirst.kAnswers.size(), 1u);
    EXPECT_EQ(kFirst.kAnswers[0].iCommand, 45);
    EXPECT_EQ(kFirst.kAnswers[0].kPayload, (std::vector<uint8_t>{1, 1, 0x00, 0x08, 0xEB, 0x03, 3}));
    EXPECT_EQ(zi::Ask(kZone, 44, {1, 0}).kAnswers[0].kPayload, (std::vector<uint8_t>{0}));
    // Layouts that differ are mismatches and get no answer.
    for (const auto& [iCommand, kBody] : std::vector<std::pair<int, std::vector<uint8_t>>>{
             {32, {0}}, {44, {0, 0, 0}}, {34, {1, 2}}, {11, {0, 8, 7, 0x24, 0}}})
    {
        const ZoneGatherAnswer kOut = zi::Ask(kZone, iCommand, kBody);
        EXPECT_FALSE(kOut.kMismatch.empty()) << iCommand;
        EXPECT_TRUE(kOut.kAnswers.empty()) << iCommand;
    }
    // The take request is checked, not answered.
    const ZoneGatherAnswer kTake = zi::Ask(kZone, 34, {1, 0, 0, 0});
    EXPECT_TRUE(kTake.bKnown && kTake.kMismatch.empty() && kTake.kAnswers.empty());

    // The tonics move from the compensation list into bag cell 7: both cells' new contents.
    const ZoneGatherAnswer kMove = zi::Ask(kZone, 11, {0x00, 0x08, 0x07, 0x24});
    ASSERT_EQ(kMove.kAnswers.size(), 2u);
    EXPECT_EQ(kMove.kAnswers[0].kPayload, (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x08, 0xFF, 0xFF}));
    EXPECT_EQ(kMove.kAnswers[1].kPayload, (std::vector<uint8_t>{0x07, 0x24, 0x07, 0x24, 0xEB, 0x03, 3}));
    EXPECT_EQ(kZone.Find(0x0800), nullptr);
    ASSERT_NE(kZone.Find(0x2407), nullptr);
    // Two bag cells swap their items; a move from an empty cell or onto itself is not answered.
    const ZoneGatherAnswer kSwap = zi::Ask(kZone, 11, {0x07, 0x24, 0x04, 0x24});
    ASSERT_EQ(kSwap.kAnswers.size(), 2u);
    EXPECT_EQ(kZone.Find(0x2407)->usItemId, sample_char::kShieldItem);
    EXPECT_EQ(kZone.Find(0x2404)->usItemId, 1003);
    EXPECT_TRUE(zi::Ask(kZone, 11, {0x08, 0x24, 0x09, 0x24}).kAnswers.empty());
    EXPECT_TRUE(zi::Ask(kZone, 11, {0x04, 0x24, 0x04, 0x24}).kAnswers.empty());
    // Other messages are not the inventory's.
    EXPECT_FALSE(zi::Ask(kZone, 9, {0, 0}).bKnown);
}

// The zone login's charged effects: one entry of the sample effect, its dates as the charged item
// window writes them.
TEST(ZoneInventoryTest, TheLoginsChargedEffectIsTheSampleEffectWithItsTerm)
{
    ClearChargedEffects();
    const std::vector<uint8_t> kList = SampleChargedEffectList();
    EXPECT_EQ(kList.size(), 2u + kChargedEffectRecordSize);
    EXPECT_EQ(ReadChargedEffectList(ByteReader(kList.data(), kList.size())), 1u);
    ASSERT_EQ(GetChargedEffectList().size(), 1u);
    const ChargedEffectRecord& rkEffect = GetChargedEffectList().front();
    EXPECT_EQ(rkEffect.usEffectId, kSampleChargedEffect);
    char acStart[20] = {};
    char acEnd[20] = {};
    FormatPackedDate(rkEffect.uiStart, acStart, sizeof(acStart));
    FormatPackedDate(rkEffect.uiEnd, acEnd, sizeof(acEnd));
    EXPECT_STREQ(acStart, "2026.12.01 00:00");
    EXPECT_STREQ(acEnd, "2027.06.30 18:45");
    ClearChargedEffects();
}

// The pony whistle's use (12/21 with its slot) is accepted and mounts the own character on the
// pony once, with the pony's hunger; other slots and other lengths are not the mount's.
TEST(ZoneInventoryTest, ThePonyWhistlesUseMountsThePonyOnce)
{
    ZoneMount kMount;
    auto Use = [&kMount](std::vector<uint8_t> kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        return kMount.OnRequest(12, 21, kReader);
    };
    EXPECT_FALSE(Use({3}).bKnown) << "another slot's use goes on to the other item uses";
    EXPECT_FALSE(Use({kSampleMountItemCell, 0}).bKnown);
    const ZoneGatherAnswer kFirst = Use({kSampleMountItemCell});
    ASSERT_TRUE(kFirst.bKnown);
    EXPECT_TRUE(kFirst.kMismatch.empty());
    ASSERT_EQ(kFirst.kAnswers.size(), 3u);
    EXPECT_EQ(kFirst.kAnswers[0].iDepartment, 12);
    EXPECT_EQ(kFirst.kAnswers[0].iCommand, 22);
    EXPECT_EQ(kFirst.kAnswers[1].iCommand, 63);
    EXPECT_EQ(kFirst.kAnswers[1].kPayload, (std::vector<uint8_t>{sample_char::kPonyRiding, 0}));
    EXPECT_EQ(kFirst.kAnswers[2].iCommand, 70);
    EXPECT_EQ(kFirst.kAnswers[2].kPayload, (std::vector<uint8_t>{kSampleMountHunger, 0}));
    EXPECT_TRUE(kMount.IsMounted());
    EXPECT_EQ(Use({kSampleMountItemCell}).kAnswers.size(), 1u) << "no second mount";
}

// The pony's Riding row carries what the mount window reads: its shown name, no feed, the largest
// hunger and the three portraits of the pony's own pictures (fed, hungry, just fed).
TEST(ZoneInventoryTest, ThePonysRidingRowHoldsTheMountWindowsColumns)
{
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
    RidingRowView kRow;
    ASSERT_TRUE(FindRidingRow(sample_char::kPonyRiding, kRow));
    EXPECT_EQ(kRow.kDisplayName, "Pony");
    EXPECT_EQ(kRow.ucNoFeed, 0u);
    EXPECT_EQ(kRow.kFeedName, "-");
    EXPECT_EQ(kRow.usHungerMax, 100u);
    EXPECT_GT(kRow.usHungerMax, kSampleMountHunger);
    EXPECT_EQ(kRow.akPortraits[0], "Pony");
    EXPECT_EQ(kRow.akPortraits[1], "PonyHungry");
    EXPECT_EQ(kRow.akPortraits[2], "Pony");
}
