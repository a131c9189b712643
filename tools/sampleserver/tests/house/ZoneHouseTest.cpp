// The sample zone's house: the entry's two requests and the map change, the furniture once the game
// stands in the house, the furniture requests with their answers (refused outside the room), and
// the leave back to the town with the node sent again.
#include "client/world/minihouse/SampleMiniHouse.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/house/HousePanelAnswers.h"
#include "tools/sampleserver/house/ZoneHouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zonehousetest
{
using Bytes = std::vector<uint8_t>;
// The first slot of the owner's first furniture inventory (type 3): a chair.
constexpr uint16_t kFirstSlot = 3 << 10;

ZoneGatherAnswer Ask(ZoneHouse& rkHouse, int iCommand, const Bytes& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkHouse.OnRequest(35, iCommand, kReader);
}

std::vector<std::string> Opcodes(const ZoneGatherAnswer& kAnswer)
{
    std::vector<std::string> kOut;
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        kOut.push_back(std::to_string(kMessage.iDepartment) + "/" + std::to_string(kMessage.iCommand));
    return kOut;
}

Bytes Placement(uint16_t usHandle, float fX, float fY)
{
    Bytes kBody = {1, static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8)};
    for (float f : {fX, fY, 0.0f, 0.000001f})
    {
        uint32_t uiBits = 0;
        std::memcpy(&uiBits, &f, 4);
        for (int i = 0; i < 4; ++i)
            kBody.push_back(static_cast<uint8_t>(uiBits >> (8 * i)));
    }
    kBody.resize(22, 0);
    return kBody;
}

void Enter(ZoneHouse& rkHouse)
{
    const Bytes kHandle = {0x07, 0x01};
    ASSERT_EQ(Opcodes(Ask(rkHouse, 14, kHandle)), std::vector<std::string>{"35/15"});
    Bytes kPassword(11, 0);
    kPassword[0] = 0x07;
    kPassword[1] = 0x01;
    const ZoneGatherAnswer kEntered = Ask(rkHouse, 16, kPassword);
    EXPECT_TRUE(kEntered.kMismatch.empty()) << kEntered.kMismatch;
    EXPECT_EQ(Opcodes(kEntered), (std::vector<std::string>{"35/12", "35/11", "6/9"}));
    ASSERT_EQ(kEntered.kAnswers.size(), 3u);
    // The own character as the house's visitor, with the value the house keeps for it.
    EXPECT_EQ(kEntered.kAnswers[0].kPayload,
              (Bytes{sample_house::kOwnVisitorValue, uint8_t(kSampleOwnHandle), uint8_t(kSampleOwnHandle >> 8)}));
    EXPECT_EQ(kEntered.kAnswers[1].kPayload.size(), 143u);
    // The house map (3) at the entry place (380, 200).
    EXPECT_EQ(kEntered.kAnswers[2].kPayload, (Bytes{3, 0, 0x7C, 0x01, 0, 0, 200, 0, 0, 0}));
    // Standing in the house: the furniture, the chair's label and the information again (the
    // panel opens on the room).
    const ZoneGatherAnswer kStanding = Ask(rkHouse, 10, {});
    ASSERT_EQ(Opcodes(kStanding), (std::vector<std::string>{"35/9", "35/49", "35/11", "35/75"}));
    EXPECT_EQ(kStanding.kAnswers[2].kPayload, kEntered.kAnswers[1].kPayload);
    // The chair's label: its handle, then the label zero-filled to 20 bytes.
    Bytes kLabel = {uint8_t(sample_house::kChairHandle), uint8_t(sample_house::kChairHandle >> 8)};
    for (const char* pc = sample_house::kChairLabel; *pc != '\0'; ++pc)
        kLabel.push_back(uint8_t(*pc));
    kLabel.resize(22, 0);
    EXPECT_EQ(kStanding.kAnswers[1].kPayload, kLabel);
    // The portal list as the game reads it: a count, then {32-bit time, 16-bit item id} each.
    const Bytes& kPortals = kStanding.kAnswers[3].kPayload;
    ASSERT_EQ(kPortals.size(), 2u + 2 * 6u);
    EXPECT_EQ(kPortals[0] | kPortals[1] << 8, 2);
    EXPECT_EQ(uint32_t(kPortals[2] | kPortals[3] << 8 | kPortals[4] << 16 | uint32_t(kPortals[5]) << 24),
              sample_house::kPortalFrameTime);
    EXPECT_EQ(kPortals[6] | kPortals[7] << 8, sample_minihouse::kFrameItemId);
    EXPECT_EQ(kPortals[12] | kPortals[13] << 8, sample_minihouse::kChairItemId);
    // The chair and the dice table (item 7103 against the back wall), in handle order.
    const Bytes& kLoad = kStanding.kAnswers[0].kPayload;
    ASSERT_EQ(kLoad.size(), 2u + 2 * 21u);
    EXPECT_EQ(kLoad[0], 2);
    EXPECT_EQ(kLoad[2] | kLoad[3] << 8, sample_house::kDiceTableHandle);
    EXPECT_EQ(kLoad[4] | kLoad[5] << 8, sample_house::kDiceTableItem);
    EXPECT_EQ(kLoad[10], sample_house::kDiceTableY);
    EXPECT_EQ(kLoad[23] | kLoad[24] << 8, sample_house::kChairHandle);
    // Only once per entry.
    EXPECT_TRUE(Ask(rkHouse, 10, {}).kAnswers.empty());
}
}  // namespace zonehousetest

using namespace zonehousetest;

TEST(ZoneHouseTest, TheNodeListHoldsOneSixtyByteRecordOfTheOwnHouse)
{
    const ZoneViewMessage kList = ZoneHouse::NodeList();
    EXPECT_EQ(kList.iDepartment, 7);
    EXPECT_EQ(kList.iCommand, 20);
    ASSERT_EQ(kList.kPayload.size(), 61u);
    EXPECT_EQ(kList.kPayload[0], 1);
    EXPECT_EQ(kList.kPayload[1] | kList.kPayload[2] << 8, sample_house::kNodeHandle);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kList.kPayload[1 + 39])), "Sample Cottage");
}

TEST(ZoneHouseTest, EntryNeedsTheNodesHandleAndAnAcceptedEntryBeforeThePassword)
{
    ZoneHouse kHouse;
    Bytes kPassword(11, 0);
    kPassword[0] = 0x07;
    kPassword[1] = 0x01;
    EXPECT_FALSE(Ask(kHouse, 16, kPassword).kMismatch.empty()) << "a password before the entry";
    const ZoneGatherAnswer kOther = Ask(kHouse, 14, {0x08, 0x01});
    ASSERT_EQ(kOther.kAnswers.size(), 1u);
    EXPECT_EQ(kOther.kAnswers[0].kPayload, (Bytes{0xD0, 0x11, 0, 0, 0})) << "refused with 4560";
    EXPECT_FALSE(Ask(kHouse, 14, {0x07}).kMismatch.empty()) << "35/14 of one byte";
    Enter(kHouse);
    EXPECT_TRUE(kHouse.IsInHouse());
}

TEST(ZoneHouseTest, FurnitureRequestsAreAnsweredAndOutsideTheRoomRefused)
{
    ZoneHouse kHouse;
    // A move before entering is no request of this place.
    EXPECT_FALSE(Ask(kHouse, 31, Placement(sample_house::kChairHandle, 100, 100)).kMismatch.empty());
    Enter(kHouse);
    const ZoneGatherAnswer kMoved = Ask(kHouse, 31, Placement(sample_house::kChairHandle, 120.4f, 90.6f));
    EXPECT_EQ(Opcodes(kMoved), (std::vector<std::string>{"35/32", "35/33"}));
    EXPECT_EQ(kMoved.kAnswers[0].kPayload, (Bytes{0xC1, 0x11}));
    EXPECT_EQ(kHouse.GetPieces().at(sample_house::kChairHandle).iX, 120);
    EXPECT_EQ(kHouse.GetPieces().at(sample_house::kChairHandle).iY, 91);
    // Outside the room, or a piece the house does not hold: refused, nothing moves.
    for (const Bytes& kBody : {Placement(sample_house::kChairHandle, 500, 10), Placement(0x0999, 10, 10)})
    {
        const ZoneGatherAnswer kRefused = Ask(kHouse, 31, kBody);
        EXPECT_EQ(Opcodes(kRefused), std::vector<std::string>{"35/32"});
        EXPECT_EQ(kRefused.kAnswers[0].kPayload, (Bytes{0xD0, 0x11}));
    }
    EXPECT_EQ(kHouse.GetPieces().at(sample_house::kChairHandle).iX, 120);
    // Without the owner's inventory no placement has an item to place.
    EXPECT_EQ(Opcodes(Ask(kHouse, 34, Placement(kFirstSlot, 50, 60))), std::vector<std::string>{"35/30"});
    EXPECT_EQ(kHouse.GetPieces().size(), 2u) << "the chair and the dice table";
    // A placement names the inventory location of its item: the piece gets the house's next
    // handle and the item's slot is shown placed (dimmed, the handle as its furniture value).
    HouseInventory kInventory;
    kHouse.SetInventory(&kInventory);
    const ZoneGatherAnswer kPlaced = Ask(kHouse, 34, Placement(kFirstSlot, 50, 60));
    ASSERT_EQ(Opcodes(kPlaced), (std::vector<std::string>{"35/30", "35/36", "12/1", "35/49"}));
    EXPECT_EQ(kPlaced.kAnswers[0].kPayload, (Bytes{0xC1, 0x11}));
    ASSERT_EQ(kHouse.GetPieces().size(), 3u);
    const Bytes& kList = kPlaced.kAnswers[1].kPayload;
    ASSERT_EQ(kList.size(), 1u + 21u);
    const uint16_t usNew = kList[1] | kList[2] << 8;
    EXPECT_NE(usNew, sample_house::kChairHandle);
    EXPECT_EQ(kList[3] | kList[4] << 8, sample_minihouse::kChairItemId) << "the item of the slot";
    EXPECT_EQ(kHouse.GetPieces().at(usNew).iX, 50);
    // The placed chair is labelled under its new handle.
    const Bytes& kLabel = kPlaced.kAnswers[3].kPayload;
    ASSERT_EQ(kLabel.size(), 22u);
    EXPECT_EQ(kLabel[0] | kLabel[1] << 8, usNew);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kLabel.data()) + 2), sample_house::kChairLabel);
    ASSERT_NE(kInventory.Find(kFirstSlot), nullptr);
    EXPECT_EQ(kInventory.Find(kFirstSlot)->usPlacement, usNew);
    EXPECT_EQ(kInventory.Find(kFirstSlot)->ucFlags & 1, 1);
    // The same item again, an empty slot, or a slot outside the furniture inventories: refused.
    for (uint16_t usSlot : {kFirstSlot, uint16_t(kFirstSlot + 40), uint16_t(1 << 10)})
    {
        EXPECT_EQ(Opcodes(Ask(kHouse, 34, Placement(usSlot, 70, 60))), std::vector<std::string>{"35/30"}) << usSlot;
        EXPECT_EQ(kHouse.GetPieces().size(), 3u);
    }
    // A take-back removes the piece and gives the item back to its slot, not placed.
    EXPECT_EQ(Opcodes(Ask(kHouse, 37, {1, static_cast<uint8_t>(usNew), static_cast<uint8_t>(usNew >> 8), 0, 0, 0})),
              (std::vector<std::string>{"35/38", "35/39", "12/1"}));
    EXPECT_EQ(kHouse.GetPieces().size(), 2u) << "the chair and the dice table";
    EXPECT_EQ(kInventory.Find(kFirstSlot)->usPlacement, 0xFFFF);
    EXPECT_EQ(kInventory.Find(kFirstSlot)->ucFlags & 1, 0);
    // Reserved bytes that are not zero are mismatches.
    Bytes kBad = Placement(sample_house::kChairHandle, 10, 10);
    kBad[21] = 1;
    EXPECT_FALSE(Ask(kHouse, 31, kBad).kMismatch.empty());
    // The leave: back to the town (its view, the node with it, follows the game's entry request).
    EXPECT_EQ(Opcodes(Ask(kHouse, 24, {})), (std::vector<std::string>{"35/25", "6/9"}));
    EXPECT_FALSE(kHouse.IsInHouse());
}

// A piece taken back while the player sits on it: the player stands up (35/103) before the piece
// goes (35/39); another piece leaves the seat alone.
TEST(ZoneHouseTest, APieceTakenBackUnderThePlayerStandsThePlayerUpFirst)
{
    ZoneHouse kHouse;
    HousePanelAnswers kSeats;
    HouseInventory kInventory;
    kHouse.SetInventory(&kInventory);
    kHouse.SetSeats(&kSeats);
    Enter(kHouse);
    const ZoneGatherAnswer kPlaced = Ask(kHouse, 34, Placement(kFirstSlot, 50, 60));
    ASSERT_EQ(Opcodes(kPlaced), (std::vector<std::string>{"35/30", "35/36", "12/1", "35/49"}));
    const uint16_t usNew = kPlaced.kAnswers[1].kPayload[1] | kPlaced.kAnswers[1].kPayload[2] << 8;
    const Bytes kSeat = {static_cast<uint8_t>(usNew), static_cast<uint8_t>(usNew >> 8), 0, 1};
    ByteReader kSeatReader(kSeat.data(), kSeat.size());
    ASSERT_EQ(kSeats.OnRequest(35, 98, kSeatReader).kAnswers.size(), 1u);
    ASSERT_TRUE(kSeats.IsSeated());
    const auto TakeBack = [&](uint16_t usHandle) {
        return Opcodes(Ask(kHouse, 37, {1, static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8), 0, 0, 0}));
    };
    EXPECT_EQ(TakeBack(sample_house::kChairHandle), (std::vector<std::string>{"35/38", "35/39"}));
    EXPECT_TRUE(kSeats.IsSeated()) << "another piece: the player stays seated";
    EXPECT_EQ(TakeBack(usNew), (std::vector<std::string>{"35/38", "35/103", "35/39", "12/1"}));
    EXPECT_FALSE(kSeats.IsSeated());
}
