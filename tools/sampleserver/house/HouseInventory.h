#pragma once
// The sample zone's mini-house inventory, as a zone server keeps it for the sample character: the
// furniture it owns in the first furniture inventory (type 3), sent with the zone login's data
// blocks (4/71), and the requests of the house's inventory windows answered:
//   12/11 {from, to} between two slots of one furniture inventory (3, 13, 14 or 16): the pieces of
//        the two slots change places, and each slot's new contents go back (12/1);
//   35/1 {slot of the charged-item inventory}: checked, not answered (the sample character keeps
//        no house item in that inventory to use).
// The furniture: two chairs (slots 0 and 1) and a picture frame (slot 2), each not placed (its
// placement handle 0xFFFF). Not thread-safe.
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

private:
    std::map<uint16_t, SampleFurnitureItem> m_kItems;  // by location
};
