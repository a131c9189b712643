#pragma once
// The sample zone's answers to the inventory's item actions on the sample character's items
// (ZoneInventory holds them):
//   12/15 {bag slot}: the equip of an item to wear, in the equipment slot of its kind (the helms'
//         1, the swords' 12, the shield's 10, ...): the equipment slot's new item (12/2) and the bag
//         cell's (12/1), what was worn there back in the bag; an item not to wear is refused (12/19 {code}), an empty
//         slot is a mismatch and refused too;
//   12/16 {bag slot, equipment slot 15 or 16}: a ring's equip: checked; the sample bag holds no
//         ring, so it is not answered;
//   12/18 {equipment slot, bag slot}: an unequip into an empty bag slot: the emptied equipment
//         slot (12/2) and the bag cell (12/1);
//   12/6 {bag slot, count 4 bytes}: a sale to the NPC: the cell (12/1) with the stack less the
//         count, and the money the character carries (ZoneStorage's purse) raised by 10 copper a
//         piece and told (4/51 {low, high}).
//   12/7 {location, count 4 bytes, x, y 4 bytes each} of a bag or equipment location: the item
//         dropped on the ground: the cell (12/1, or 12/2 for equipment) without it, then the
//         confirmation (12/8 {769}); a location without the item, or a count it does not hold, is
//         a mismatch and refused (12/8 {781}). Other locations (the house's furniture) are left
//         to the house.
// Every request is checked for its length and its slots; what the zone cannot do is logged and
// not answered. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>

class ByteReader;
class ZoneInventory;
class ZoneStorage;

class ZoneItemActions
{
public:
    static constexpr uint32_t kCopperPerItem = 10;

    ZoneItemActions(ZoneInventory& rkInventory, ZoneStorage& rkPurse) : m_rkInventory(rkInventory), m_rkPurse(rkPurse) {}

    // The requests above; bKnown false for other messages.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    uint64_t GetMoney() const;

private:
    ZoneGatherAnswer Equip(ByteReader& rkPayload);
    ZoneGatherAnswer Ring(ByteReader& rkPayload);
    ZoneGatherAnswer Unequip(ByteReader& rkPayload);
    ZoneGatherAnswer Sell(ByteReader& rkPayload);
    ZoneGatherAnswer Drop(ByteReader& rkPayload);

    ZoneInventory& m_rkInventory;
    ZoneStorage& m_rkPurse;
};
