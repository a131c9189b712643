#pragma once
// The sample zone's answers to the inventory's item actions on the sample character's items
// (ZoneInventory holds them):
//   12/15 {bag slot}: the equip of a worn kind the zone knows the place of (the helms go to
//         equipment slot 1): the two cells' new contents (12/1 each), the worn item back in the bag;
//   12/16 {bag slot, equipment slot 15 or 16}: a ring's equip: checked; the sample bag holds no
//         ring, so it is not answered;
//   12/18 {equipment slot, bag slot}: an unequip into an empty bag slot: the two cells (12/1);
//   12/6 {bag slot, count 4 bytes}: a sale to the NPC: the cell (12/1) with the stack less the
//         count, and the money (4/51 {low, high}) raised by 10 copper a piece.
// Every request is checked for its length and its slots; what the zone cannot do is logged and
// not answered. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>

class ByteReader;
class ZoneInventory;

class ZoneItemActions
{
public:
    static constexpr uint32_t kCopperPerItem = 10;

    explicit ZoneItemActions(ZoneInventory& rkInventory) : m_rkInventory(rkInventory) {}

    // The requests above; bKnown false for other messages.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    uint64_t GetMoney() const { return m_ulMoney; }

private:
    ZoneGatherAnswer Equip(ByteReader& rkPayload);
    ZoneGatherAnswer Ring(ByteReader& rkPayload);
    ZoneGatherAnswer Unequip(ByteReader& rkPayload);
    ZoneGatherAnswer Sell(ByteReader& rkPayload);

    ZoneInventory& m_rkInventory;
    uint64_t m_ulMoney = 0;  // the sample character starts without money
};
