/*
 * Keeps the sample character's furniture in a map from packed location to item and turns changes
 * to it into messages for the game. The constructor fills the map, LoginBlock sends the first
 * inventory as a whole, and later changes go out slot by slot through SlotChange, which reads the
 * map and so must run after the change. MarkPlaced and MarkTakenBack tie an item to a placed piece
 * by its handle, and OnRequest swaps slots. The handle travels with the item, so a placed piece is
 * still found after its item has moved.
 */
#include "tools/sampleserver/house/HouseInventory.h"

#include "client/world/minihouse/SampleMiniHouse.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/house/ZoneHouse.h"

#include <cstdio>
#include <string>

namespace
{
constexpr uint8_t kHouseFirstType = 3;
constexpr uint32_t kHouseSlots = 98;
constexpr uint32_t kChargedSlots = 107;

// Packs the type above the ten slot bits: type 3, slot 1 gives 0x0C01. The slot must stay below
// 1024, or it would spill into the type.
uint16_t HouseAt(uint8_t ucType, uint16_t usSlot)
{
    return static_cast<uint16_t>(ucType << 10 | usSlot);
}

// The 4 class bytes of a furniture item (class 18): flags, placement handle, a reserved zero.
std::vector<uint8_t> FurnitureData(const SampleFurnitureItem& kItem)
{
    std::vector<uint8_t> kData = {kItem.ucFlags};
    PutU16LE(kData, kItem.usPlacement);
    PutU8(kData, 0);
    return kData;
}

std::string HouseHex(uint16_t usValue)
{
    char acText[8];
    std::snprintf(acText, sizeof(acText), "0x%04X", usValue);
    return acText;
}
}  // namespace

HouseInventory::HouseInventory()
{
    // The fields not named here take their defaults, flags 0 and placement 0xFFFF, which is what
    // marks a piece as not placed.
    m_kItems[HouseAt(kHouseFirstType, 0)] = {sample_minihouse::kChairItemId};
    m_kItems[HouseAt(kHouseFirstType, 1)] = {sample_minihouse::kChairItemId};
    m_kItems[HouseAt(kHouseFirstType, 2)] = {sample_minihouse::kFrameItemId};
    // The dice table the house holds from the start is placed (dimmed, under the piece's handle),
    // so that the game finds its item when the piece is repaired.
    m_kItems[HouseAt(kHouseFirstType, 3)] = {sample_house::kDiceTableItem, 1, sample_house::kDiceTableHandle};
}

bool HouseInventory::IsFurnitureLocation(uint16_t usLocation)
{
    // Undoes the packing of HouseAt. In type 3, slot 97 (0x0C61) is the last one accepted and
    // 0x0C62 is refused.
    const uint16_t usType = usLocation >> 10;
    return (usType == 3 || usType == 13 || usType == 14 || usType == 16) && (usLocation & 0x3FF) < kHouseSlots;
}

const SampleFurnitureItem* HouseInventory::Find(uint16_t usLocation) const
{
    // The pointer leads into the map. A move in OnRequest can overwrite or erase the item behind
    // it, so it should not be kept across requests.
    const auto it = m_kItems.find(usLocation);
    return it != m_kItems.end() ? &it->second : nullptr;
}

uint16_t HouseInventory::UnplacedItemAt(uint16_t usLocation) const
{
    // The placement handle alone decides whether the piece counts as placed; the dimmed flag is
    // not looked at.
    const SampleFurnitureItem* pkItem = IsFurnitureLocation(usLocation) ? Find(usLocation) : nullptr;
    return pkItem != nullptr && pkItem->usPlacement == 0xFFFF ? pkItem->usItemId : 0;
}

ZoneViewMessage HouseInventory::MarkPlaced(uint16_t usLocation, uint16_t usHandle)
{
    // An empty slot is not filled: nothing changes and the returned message shows the slot as
    // empty.
    const auto it = m_kItems.find(usLocation);
    if (it != m_kItems.end())
    {
        it->second.ucFlags |= 1;
        it->second.usPlacement = usHandle;
    }
    return SlotChange(usLocation);
}

bool HouseInventory::MarkTakenBack(uint16_t usHandle, ZoneViewMessage& rkSlotChange)
{
    // The handle must be that of a placed piece, because 0xFFFF is the value unplaced items carry.
    // The first match in location order ends the search, and without a match rkSlotChange is left
    // as it was.
    for (auto& [usLocation, kItem] : m_kItems)
        if (kItem.usPlacement == usHandle)
        {
            kItem.ucFlags &= static_cast<uint8_t>(~1u);
            kItem.usPlacement = 0xFFFF;
            rkSlotChange = SlotChange(usLocation);
            return true;
        }
    return false;
}

ZoneViewMessage HouseInventory::LoginBlock() const
{
    // Byte 0 is the entry count, raised as entries are added. An entry takes 9 bytes (data length,
    // location, item id, 4 data bytes), so the four pieces of the start make 2 + 36 = 38 bytes.
    // The map's order sends them by rising slot.
    std::vector<uint8_t> kBlock = {0, kHouseFirstType};
    for (const auto& [usLocation, kItem] : m_kItems)
    {
        if ((usLocation >> 10) != kHouseFirstType)
            continue;
        const std::vector<uint8_t> kData = FurnitureData(kItem);
        PutU8(kBlock, static_cast<uint8_t>(kData.size()));
        PutU16LE(kBlock, usLocation);
        PutU16LE(kBlock, kItem.usItemId);
        kBlock.insert(kBlock.end(), kData.begin(), kData.end());
        ++kBlock[0];
    }
    return {4, 71, kBlock, "house furniture (two chairs, a picture frame and the placed dice table)"};
}

ZoneViewMessage HouseInventory::SlotChange(uint16_t usLocation) const
{
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usLocation);
    PutU16LE(kPayload, usLocation);
    const SampleFurnitureItem* pkItem = Find(usLocation);
    // An empty slot ends the message here at 6 bytes; a held item adds its 4 data bytes and makes
    // it 10.
    PutU16LE(kPayload, pkItem != nullptr ? pkItem->usItemId : kSampleNoItem);
    if (pkItem != nullptr)
        for (uint8_t ucByte : FurnitureData(*pkItem))
            PutU8(kPayload, ucByte);
    return {12, 1, kPayload,
            "house slot " + HouseHex(usLocation) + (pkItem != nullptr ? " holds item " + std::to_string(pkItem->usItemId) : " emptied")};
}

ZoneGatherAnswer HouseInventory::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    const size_t uiSize = rkPayload.Size();
    if (iDepartment == 35 && iCommand == 1)
    {
        kOut.bKnown = true;
        const uint8_t ucSlot = rkPayload.U8();
        kOut.kLine = "house inventory use of slot " + std::to_string(ucSlot) + " (not answered)";
        if (uiSize != 1)
            kOut.kMismatch = "35/1 of " + std::to_string(uiSize) + " bytes (1 expected)";
        else if (ucSlot >= kChargedSlots)
            kOut.kMismatch = "35/1 names slot " + std::to_string(ucSlot) + " beyond the 107 of the inventory";
        return kOut;
    }
    if (iDepartment != 12 || iCommand != 11 || uiSize != 4)
        return kOut;
    // A second reader looks at the locations, so that rkPayload is still unread if the move turns
    // out not to concern furniture.
    ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
    const uint16_t usFrom = kPeek.U16();
    const uint16_t usTo = kPeek.U16();
    // One furniture location is enough to claim the move. From 0x0C00 to bag cell 0x2400 is
    // therefore claimed and then refused below, as is a move from type 3 to type 13.
    if (!IsFurnitureLocation(usFrom) && !IsFurnitureLocation(usTo))
        return kOut;
    kOut.bKnown = true;
    rkPayload.Skip(4);
    kOut.kLine = "house furniture move " + HouseHex(usFrom) + " -> " + HouseHex(usTo);
    if (!IsFurnitureLocation(usFrom) || !IsFurnitureLocation(usTo) || (usFrom >> 10) != (usTo >> 10))
    {
        kOut.kMismatch = "12/11 moves furniture out of its inventory (" + HouseHex(usFrom) + " -> " + HouseHex(usTo) + ")";
        return kOut;
    }
    const auto itFrom = m_kItems.find(usFrom);
    if (itFrom == m_kItems.end())
    {
        kOut.kMismatch = "12/11 moves the empty house slot " + HouseHex(usFrom);
        return kOut;
    }
    if (usFrom == usTo)
        return kOut;
    // The two slots change places.
    const SampleFurnitureItem kMoved = itFrom->second;
    // The moved item was copied first because its old entry is now overwritten or erased. Moving a
    // chair from slot 0 to the empty slot 10 erases 0x0C00 and creates 0x0C0A; erasing keeps the
    // rule that a location in the map holds an item.
    const auto itTo = m_kItems.find(usTo);
    if (itTo != m_kItems.end())
        itFrom->second = itTo->second;
    else
        m_kItems.erase(itFrom);
    m_kItems[usTo] = kMoved;
    kOut.kAnswers = {SlotChange(usFrom), SlotChange(usTo)};
    return kOut;
}
