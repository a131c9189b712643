// The sample zone's house inventory: the login's furniture block as the game reads it with the
// sample data set, the furniture moves between slots of one furniture inventory with their
// answers as the game applies them, and the layouts the zone refuses.
#include "client/characters/SampleCharacters.h"
#include "engine/core/texture/NiPixelData.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/house/HouseInventory.h"
#include "tools/sampleserver/house/ZoneHouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace house_inventory_tests
{
ZoneGatherAnswer AskHouse(HouseInventory& rkHouse, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkHouse.OnRequest(iDepartment, iCommand, kReader);
}

std::vector<uint8_t> Move(uint16_t usFrom, uint16_t usTo)
{
    return {uint8_t(usFrom), uint8_t(usFrom >> 8), uint8_t(usTo), uint8_t(usTo >> 8)};
}
}  // namespace house_inventory_tests
namespace hi = house_inventory_tests;

TEST(HouseInventoryTest, TheLoginBlockFillsTheFirstFurnitureInventory)
{
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
    Inventory::Reset();
    HouseInventory kHouse;
    const ZoneViewMessage kBlock = kHouse.LoginBlock();
    ByteReader kReader(kBlock.kPayload.data(), kBlock.kPayload.size());
    EXPECT_TRUE(TakeCharacterDataBlock(kBlock.iCommand, kReader)) << kBlock.kWhat;
    const uint16_t ausIds[3] = {sample_minihouse::kChairItemId, sample_minihouse::kChairItemId,
                                sample_minihouse::kFrameItemId};
    for (uint32_t i = 0; i < 3; ++i)
    {
        const ItemObject* pkItem = Inventory::Get().GetItem(kInvFurnitureA, i);
        ASSERT_NE(pkItem, nullptr) << i;
        EXPECT_EQ(pkItem->GetItemId(), ausIds[i]);
        EXPECT_EQ(pkItem->GetItemClass(), 18u);
        EXPECT_EQ(RecordU16(pkItem->GetRecord(), 3), 0xFFFF) << "not placed";
    }
    // The dice table that stands in the house from the start: placed under its piece's handle
    // (the repair window finds the piece's item by it), dimmed in the room edit window, and named
    // by its item row.
    const ItemObject* pkTable = Inventory::Get().GetItem(kInvFurnitureA, 3);
    ASSERT_NE(pkTable, nullptr);
    EXPECT_EQ(pkTable->GetItemId(), sample_house::kDiceTableItem);
    EXPECT_EQ(pkTable->GetItemClass(), 18u);
    EXPECT_EQ(RecordU16(pkTable->GetRecord(), 3), sample_house::kDiceTableHandle);
    EXPECT_EQ(pkTable->GetRecord()[2] & 1, 1);
    FurnitureItemRow kRow;
    ASSERT_TRUE(minihouse_rows::FindItem(pkTable->GetItemId(), kRow));
    EXPECT_STREQ(kRow.acName, sample_minihouse::kDiceTableItemName);
    EXPECT_EQ(Inventory::Get().GetItem(kInvFurnitureA, 4), nullptr);
    Inventory::Reset();
}

TEST(HouseInventoryTest, AMoveSwapsTheSlotsAndTheAnswersReachTheGame)
{
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
    HouseInventory kHouse;
    const uint16_t usFrame = 3 << 10 | 2;
    const uint16_t usEmpty = 3 << 10 | 40;
    const ZoneGatherAnswer kMove = hi::AskHouse(kHouse, 12, 11, hi::Move(usFrame, usEmpty));
    EXPECT_TRUE(kMove.bKnown);
    EXPECT_TRUE(kMove.kMismatch.empty()) << kMove.kMismatch;
    ASSERT_EQ(kMove.kAnswers.size(), 2u);
    EXPECT_EQ(kHouse.Find(usFrame), nullptr);
    ASSERT_NE(kHouse.Find(usEmpty), nullptr);
    EXPECT_EQ(kHouse.Find(usEmpty)->usItemId, sample_minihouse::kFrameItemId);
    // Onto an occupied slot: the two change places.
    const uint16_t usChair = 3 << 10 | 0;
    const ZoneGatherAnswer kSwap = hi::AskHouse(kHouse, 12, 11, hi::Move(usEmpty, usChair));
    EXPECT_TRUE(kSwap.kMismatch.empty()) << kSwap.kMismatch;
    EXPECT_EQ(kHouse.Find(usChair)->usItemId, sample_minihouse::kFrameItemId);
    EXPECT_EQ(kHouse.Find(usEmpty)->usItemId, sample_minihouse::kChairItemId);
    EXPECT_EQ(kSwap.kAnswers[0].iDepartment, 12);
    EXPECT_EQ(kSwap.kAnswers[0].iCommand, 1);
    EXPECT_EQ(kSwap.kAnswers[0].kPayload.size(), 6u + 4u) << "locations, id and the four class bytes";
}

TEST(HouseInventoryTest, TheZoneRefusesWhatNoHouseWindowSends)
{
    HouseInventory kHouse;
    struct Case
    {
        int iDepartment, iCommand;
        std::vector<uint8_t> kBody;
        bool bKnown;
        bool bMismatch;
    };
    const Case akCases[] = {
        {12, 11, hi::Move(9 << 10 | 1, 9 << 10 | 2), false, false},  // the bag's own move
        {12, 11, hi::Move(3 << 10 | 0, 9 << 10 | 2), true, true},    // out of the furniture
        {12, 11, hi::Move(3 << 10 | 0, 13 << 10 | 2), true, true},   // into another furniture type
        {12, 11, hi::Move(3 << 10 | 50, 3 << 10 | 2), true, true},   // an empty slot
        {12, 11, hi::Move(3 << 10 | 0, 3 << 10 | 98), true, true},   // beyond the 98 slots
        {35, 1, {12}, true, false},
        {35, 1, {12, 0}, true, true},
        {35, 1, {107}, true, true},
    };
    for (const Case& k : akCases)
    {
        const ZoneGatherAnswer kOut = hi::AskHouse(kHouse, k.iDepartment, k.iCommand, k.kBody);
        EXPECT_EQ(kOut.bKnown, k.bKnown) << k.iDepartment << "/" << k.iCommand << " " << kOut.kLine;
        EXPECT_EQ(!kOut.kMismatch.empty(), k.bMismatch) << kOut.kLine << " " << kOut.kMismatch;
        EXPECT_TRUE(kOut.kAnswers.empty()) << kOut.kLine;
    }
}
