#pragma once
// The sample zone's inventory, as a zone server keeps it for the sample character: the bag and
// the equipment sent with the zone login's data blocks (4/71 each), a compensation item waiting
// in inventory type 2, and the inventory window's requests answered:
//   12/32 {page, 2 bytes}: the charged-item list (12/33): code 4161, no entries (the sample world
//        sells nothing in its item mall);
//   12/44 {page, 2 bytes}: the compensation items of the page (12/45; page 0 holds them all);
//   12/11 {from, to}: a move between bag cells or from the compensation list into the bag: the
//        two cells' new contents (12/1 each);
//   12/34 {entry key, 4 bytes}: checked, not answered (there is no charged item to take).
// The bag: cell 0 the gathering tool, cells 1 and 2 left for the gathered herb and the picked-up
// item of the road, then a stack of five Red Tonics (3), a Round Shield (4), a Leather Vest (5), an
// Iron Helm (6) (the repair kits and the worn bow follow in 7 and 8, ZoneRepair) and, on the
// second page, a Party Hat (25); for the upgrade and karis making three Forge Stones (20), a
// Lucky Charm (21) and an Oak Sword of level 0 (22); a goddess wing (12) that remembers
// Hollowmere's middle in its first place (its second is empty) and a weapon title item naming the
// Mossling (13), a pony whistle (14, ZoneMount), a guild tendency scroll (15,
// guild/ZoneGuildTendency), a proposal ring (16, ZoneWedding) and a production skill reset scroll
// (17, skills/ZoneSkills), three house repair kits (18, house/HouseRepair). Worn: a Tin Helm (equipment slot 1) and
// an Oak Staff (slot 15), items without a look of their own, so the figure keeps the look the road
// checks. This is the zone's one bag: the other parts of the sample zone (the storage, the shops,
// the trade, the item actions) read and change it, and every bag or equipment cell the zone tells
// the client (4/71, 12/1; NoteSent) becomes what it holds, so the zone's bag is what it said.
// Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>
#include <map>
#include <vector>

class ByteReader;

constexpr uint16_t kSampleWingCell = 12;
constexpr uint16_t kSampleTitleItemCell = 13;
constexpr uint16_t kSampleTendencyItemCell = 15;
constexpr uint16_t kSampleProductionResetCell = 17;

struct SampleHeldItem
{
    SampleHeldItem() = default;
    SampleHeldItem(uint16_t usId, uint8_t ucItemClass = 0, uint8_t ucItemCount = 1, uint8_t ucItemLevel = 0)
        : usItemId(usId), ucClass(ucItemClass), ucCount(ucItemCount), ucLevel(ucItemLevel)
    {
    }

    uint16_t usItemId = 0;
    uint8_t ucClass = 0;  // 0: one count byte; 6 and 7: eight bytes of which the last counts options
    uint8_t ucCount = 1;
    uint8_t ucLevel = 0;  // the upgrade level of a weapon (class 5: the first of its 45 bytes)
    // The class data as the zone last sent it, when it was not a plain count byte (empty: made
    // from the fields above).
    std::vector<uint8_t> kData;
};

class ZoneInventory
{
public:
    ZoneInventory();

    // 4/71 for the bag (type 9) and for the equipment (type 8).
    std::vector<ZoneViewMessage> LoginBlocks() const;
    // The requests above; bKnown false for other messages.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    const SampleHeldItem* Find(uint16_t usLocation) const;
    // The held items by location, for the other item answers (ZoneItemActions).
    std::map<uint16_t, SampleHeldItem>& Items() { return m_kItems; }
    // The item at the location leaves the inventory (given away in a trade).
    void Take(uint16_t usLocation) { m_kItems.erase(usLocation); }
    // 12/1 for one cell: its location twice, then the item and its class data, or the empty id.
    ZoneViewMessage CellChange(uint16_t usLocation) const;
    // 12/2 for one equipment slot (the game takes no 12/1 for the equipment): the location (not
    // read), the slot, then the item and its class data, or the empty id.
    ZoneViewMessage EquipChange(uint16_t usSlot) const;
    // A stack of a class-0 item put at the location (count 0 or item 0xFFFF: the cell empties).
    void Put(uint16_t usLocation, uint16_t usItemId, uint32_t uiCount);
    // A message the zone sent: the entries of the bag's and the equipment's 4/71 blocks are held
    // (a block takes nothing away: the gathering's block of the tool alone comes first), a 12/1
    // sets the cell it names (its second location). Others change nothing; a malformed body
    // changes nothing past its last whole entry.
    void NoteSent(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload);

private:
    std::vector<uint8_t> InventoryBlock(uint8_t ucType) const;
    void NoteCell(uint16_t usLocation, uint16_t usItemId, const std::vector<uint8_t>& kData);

    std::map<uint16_t, SampleHeldItem> m_kItems;  // by location
};
