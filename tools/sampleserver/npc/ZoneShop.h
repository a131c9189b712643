#pragma once
// The sample zone's merchant and skill trainer, as a zone server plays them. The NPC dialog opens
// a service with the goods' list (OpenShop: 15/9; OpenTrainer: 15/10; OpenItemList: 15/11 — the
// dialog's handling calls them and sends what they give). While a service is open the zone answers
//   12/3 {item id, count}: a purchase of goods the open service sells, count 1 up to the item's
//         stack size; the money (price x count) is taken from what the character carries: 4/51
//         {money, 8 bytes} with what is left, then the item into the first free bag cell from
//         cell 9 (12/1 with the item's data), or, at the trainer, the book's skill learned (18/4
//         {skill id, 0}). A
//         purchase the character cannot pay or has no free cell for is logged and left unanswered
//         (the zone's refusal texts are not part of the sample);
//   8/11 (no body): the end of the NPC service; the service closes.
// Every request's bytes are checked (size, goods of the open service, count in range); a request
// that does not fit is a mismatch and left unanswered. A cell is free when the zone's bag
// (ZoneInventory) holds no item there; the bought item goes into it as its 12/1 says. The carried money is ZoneStorage's (what the character drew out of the
// storage). Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>
#include <vector>

class ByteReader;
class ZoneInventory;
class ZoneStorage;

// The goods of the sample data set: id, item class (which gives the item data of 12/1: a count
// byte for class 0, 45 bytes for a weapon (class 5), 8 for armour (class 6)), the unit price in
// copper, the stack size (the purchase count of the shop), and for a skill book the skill it
// teaches.
struct ZoneShopGoods
{
    uint16_t usItemId;
    uint8_t ucClass;
    uint32_t uiPrice;
    uint32_t uiStack;
    uint16_t usSkillId = 0xFFFF;
};
// The merchant: an Oak Sword (list A, class 5), a Leather Vest (list B, class 6) and Red Tonics
// (list C, fifty to a stack).
inline constexpr ZoneShopGoods kZoneShopGoods[] = {{2001, 5, 500, 1}, {2002, 6, 400, 1}, {1003, 0, 2, 50}};
// The trainer: the books (class 11) of Rally (skill 120, which the character does not know yet),
// Cleave (skill 100) and Mend (skill 110) for class line 1, and the production book of Herbalism
// (skill 20100; the character knows all but Rally from the login).
inline constexpr ZoneShopGoods kZoneTrainerGoods[] = {
    {2103, 11, 250, 1, 120}, {2101, 11, 200, 1, 100}, {2102, 11, 300, 1, 110}, {20101, 11, 100, 1, 20100}};
// The first bag cell a purchase may take: cells 0-8 hold the login's items and those the road
// gathers, picks up and repairs (ZoneInventory, ZoneRepair).
constexpr uint32_t kZoneShopFirstCell = 9;

class ZoneShop
{
public:
    enum class Service : uint8_t
    {
        kNone,
        kShop,
        kTrainer,
        kItemList,
    };

    // The list message of the service (count, 2 zero bytes, 3-byte entries from position 0 of
    // each list); the service is open from then on.
    ZoneViewMessage OpenShop();
    ZoneViewMessage OpenTrainer();
    ZoneViewMessage OpenItemList();

    // The shop requests while in the game; bKnown false for other messages and while no service
    // is open. The storage gives the bag and the carried money, which a purchase changes.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneStorage& rkStorage,
                               ZoneInventory& kInventory);

    Service GetService() const { return m_eService; }

private:
    ZoneViewMessage OpenList(Service eService, int iCommand, const char* pcWhat);

    Service m_eService = Service::kNone;
};
