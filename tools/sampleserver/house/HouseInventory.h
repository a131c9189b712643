#pragma once
// The sample zone's mini-house inventory, as a zone server keeps it for the sample character: the
// furniture it owns in the first furniture inventory (type 3), sent with the zone login's data
// blocks (4/71), and the requests of the house's inventory windows answered:
//   12/11 {from, to} between two slots of one furniture inventory (3, 13, 14 or 16): the pieces of
//        the two slots change places, and each slot's new contents go back (12/1);
//   35/1 {slot of the charged-item inventory}: checked, not answered (the sample character keeps
//        no house item in that inventory to use).
// The furniture: two chairs (slots 0 and 1) and a picture frame (slot 2), each not placed (its
// placement handle 0xFFFF), and the dice table (slot 3) that stands in the house from the start,
// placed under its piece's handle. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>
#include <map>
#include <vector>

class ByteReader;

struct SampleFurnitureItem
{
    uint16_t usItemId = 0;
    uint8_t ucFlags = 0;            // bit 0: dimmed in the room edit window
    uint16_t usPlacement = 0xFFFF;  // the furniture handle of the placed piece
};

class HouseInventory
{
public:
    HouseInventory();

    // 4/71 for the first furniture inventory (type 3).
    ZoneViewMessage LoginBlock() const;
    // The requests above; bKnown false for other messages (a 12/11 that leaves the furniture
    // inventories is the bag's).
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    const SampleFurnitureItem* Find(uint16_t usLocation) const;
    // 12/1 for one slot: its location twice, then the item and its class data, or the empty id.
    ZoneViewMessage SlotChange(uint16_t usLocation) const;

    static bool IsFurnitureLocation(uint16_t usLocation);

    // The item id of the furniture at a location that is not placed yet (0: none there, or placed).
    uint16_t UnplacedItemAt(uint16_t usLocation) const;
    // The item at the location placed in the house under the handle: dimmed in the room edit
    // window, its placement handle set; the slot's new contents (12/1).
    ZoneViewMessage MarkPlaced(uint16_t usLocation, uint16_t usHandle);
    // The item placed under the handle back in the inventory (not placed, not dimmed); false when
    // no item carries the handle.
    bool MarkTakenBack(uint16_t usHandle, ZoneViewMessage& rkSlotChange);

private:
    std::map<uint16_t, SampleFurnitureItem> m_kItems;  // by location
};
