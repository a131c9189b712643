/*
 * Carries out the character's item requests of department 12: equipping, taking off, selling and
 * dropping. The handlers work on one shared map of held items, keyed by a location that packs a
 * container type and a slot, and selling also adds to the purse. Each reads its fields, checks the
 * body's size and the slot ranges, changes the map if the request holds up, and afterwards asks
 * the inventory for messages about the touched cells. Ring requests are checked but change
 * nothing.
 */
#include "tools/sampleserver/items/ZoneItemActions.h"

#include "client/characters/SampleCharacters.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
constexpr uint16_t kActBagType = 9;
constexpr uint16_t kActEquipmentType = 8;
constexpr uint16_t kActBagSlots = 96;
constexpr uint16_t kActEquipmentSlots = 29;
constexpr uint16_t kActHelmSlot = 1;
// 12/19's code of a use or equip the zone refuses (any but 705 is shown to the player).
constexpr uint16_t kActUseRefused = 707;
// The Tin Helm the character starts wearing has no kind in the item table; it is worn as a helm.
constexpr uint16_t kActTinHelm = 1002;

// The equipment slot an item is worn in (its kind), 0 for an item that is not worn.
uint16_t ActWornSlot(uint16_t usItemId)
{
    if (usItemId == kActTinHelm)
        return kActHelmSlot;
    // The first matching entry decides. Since 0 stands for an item that is not worn, Equip cannot
    // reach equipment slot 0.
    for (const sample_char::SampleWornKind& kWorn : sample_char::kSampleWornKinds)
        if (kWorn.usItem == usItemId)
            return kWorn.ucKind;
    return 0;
}

uint16_t ActAt(uint16_t usType, uint16_t usSlot)
{
    // The slot must stay below 1024 or it would spill into the type. Bag slot 5 becomes 9 * 1024 +
    // 5 = 9221, and equipment slot 1 becomes 8193.
    return static_cast<uint16_t>(usType << 10 | usSlot);
}

// A length check: the mismatch when the body is not exactly the expected size.
bool ActSized(ZoneGatherAnswer& rkOut, const ByteReader& kPayload, int iCommand, size_t uiExpected)
{
    // Called after the handlers have read their fields, so it compares the whole body's size
    // rather than what is left to read.
    if (kPayload.Size() == uiExpected)
        return true;
    rkOut.kMismatch = "12/" + std::to_string(iCommand) + " of " + std::to_string(kPayload.Size()) + " bytes (" +
                      std::to_string(uiExpected) + " expected)";
    return false;
}

// 12/8's results of a drop: done, and the item cannot be dropped.
constexpr uint16_t kActDropDone = 769;
constexpr uint16_t kActDropRefused = 781;

// The items at two locations change places (either may be empty).
void ActSwap(std::map<uint16_t, SampleHeldItem>& rkItems, uint16_t usA, uint16_t usB)
{
    const auto itA = rkItems.find(usA);
    const auto itB = rkItems.find(usB);
    const bool bA = itA != rkItems.end();
    const bool bB = itB != rkItems.end();
    // Both items are copied before the erases, which invalidate the iterators.
    const SampleHeldItem kA = bA ? itA->second : SampleHeldItem{};
    const SampleHeldItem kB = bB ? itB->second : SampleHeldItem{};
    rkItems.erase(usA);
    rkItems.erase(usB);
    // Only an item that existed is written back, so an empty place ends up without an entry
    // instead of with a blank one. Swapping with an empty place is therefore a plain move.
    if (bB)
        rkItems[usA] = kB;
    if (bA)
        rkItems[usB] = kA;
}
}  // namespace

uint64_t ZoneItemActions::GetMoney() const
{
    return m_rkPurse.GetCarriedMoney();
}

ZoneGatherAnswer ZoneItemActions::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    if (iDepartment != 12)
        return {};
    switch (iCommand)
    {
    case 15: return Equip(rkPayload);
    case 16: return Ring(rkPayload);
    case 18: return Unequip(rkPayload);
    case 6: return Sell(rkPayload);
    case 7: return Drop(rkPayload);
    default: return {};
    }
}

ZoneGatherAnswer ZoneItemActions::Equip(ByteReader& rkPayload)
{
    const uint8_t ucSlot = rkPayload.U8();
    ZoneGatherAnswer kOut = KnownAnswer("equip bag slot " + std::to_string(ucSlot));
    if (!ActSized(kOut, rkPayload, 15, 1))
        return kOut;
    if (ucSlot >= kActBagSlots)
    {
        kOut.kMismatch = "12/15 names bag slot " + std::to_string(ucSlot) + " (0-95)";
        return kOut;
    }
    const uint16_t usBag = ActAt(kActBagType, ucSlot);
    const SampleHeldItem* pkItem = m_rkInventory.Find(usBag);
    const uint16_t usSlot = pkItem != nullptr ? ActWornSlot(pkItem->usItemId) : 0;
    // Covers an empty bag slot, an item without a worn kind and a kind beyond the last equipment
    // slot. All get the refusal, but only the empty slot counts as a mismatch.
    if (usSlot == 0 || usSlot >= kActEquipmentSlots)
    {
        // Refused as a zone refuses an item use (12/19 with a code the game shows); an empty slot
        // is a fault of the game's.
        kOut.kLine += " (refused: not an item to wear)";
        if (pkItem == nullptr)
            kOut.kMismatch = "12/15 names bag slot " + std::to_string(ucSlot) + ", which holds no item";
        std::vector<uint8_t> kRefusal;
        PutU16LE(kRefusal, kActUseRefused);
        kOut.kAnswers.push_back({12, 19, kRefusal, "item use refused"});
        return kOut;
    }
    // Worn in the slot of its kind; what was worn there goes back into the bag slot.
    const uint16_t usWorn = ActAt(kActEquipmentType, usSlot);
    kOut.kLine += " (worn in equipment slot " + std::to_string(usSlot) + ")";
    // A Tin Helm in bag slot 5 moves from 9221 to 8193, and a helm already worn lands in 9221.
    ActSwap(m_rkInventory.Items(), usBag, usWorn);
    // EquipChange takes the bare slot while CellChange takes the packed location. Both follow the
    // swap so that they describe the new contents.
    kOut.kAnswers.push_back(m_rkInventory.EquipChange(usSlot));
    kOut.kAnswers.push_back(m_rkInventory.CellChange(usBag));
    return kOut;
}

ZoneGatherAnswer ZoneItemActions::Ring(ByteReader& rkPayload)
{
    const uint8_t ucBag = rkPayload.U8();
    const uint8_t ucWorn = rkPayload.U8();
    ZoneGatherAnswer kOut = KnownAnswer("ring from bag slot " + std::to_string(ucBag) + " to equipment slot " + std::to_string(ucWorn));
    if (!ActSized(kOut, rkPayload, 16, 2))
        return kOut;
    // Rings may go to either of two equipment slots, so the request names one instead of leaving
    // it to the item's kind.
    if (ucBag >= kActBagSlots || (ucWorn != 15 && ucWorn != 16))
        kOut.kMismatch = "12/16 names bag slot " + std::to_string(ucBag) + " and equipment slot " + std::to_string(ucWorn) +
                         " (0-95; 15 or 16)";
    else
        kOut.kLine += " (not answered: the sample bag holds no ring)";
    return kOut;
}

ZoneGatherAnswer ZoneItemActions::Unequip(ByteReader& rkPayload)
{
    const uint8_t ucWorn = rkPayload.U8();
    const uint8_t ucBag = rkPayload.U8();
    ZoneGatherAnswer kOut = KnownAnswer("unequip slot " + std::to_string(ucWorn) + " to bag slot " + std::to_string(ucBag));
    if (!ActSized(kOut, rkPayload, 18, 2))
        return kOut;
    if (ucWorn >= kActEquipmentSlots || ucBag >= kActBagSlots)
    {
        kOut.kMismatch = "12/18 names equipment slot " + std::to_string(ucWorn) + " and bag slot " + std::to_string(ucBag) +
                         " (0-28; 0-95)";
        return kOut;
    }
    const uint16_t usWorn = ActAt(kActEquipmentType, ucWorn);
    const uint16_t usBag = ActAt(kActBagType, ucBag);
    // Unlike Equip, this does not exchange items: the bag slot must be free. Otherwise the request
    // is logged without an answer or a mismatch.
    if (m_rkInventory.Find(usWorn) == nullptr || m_rkInventory.Find(usBag) != nullptr)
    {
        kOut.kLine += " (not answered: nothing worn there, or the bag slot is taken)";
        return kOut;
    }
    ActSwap(m_rkInventory.Items(), usWorn, usBag);
    kOut.kAnswers.push_back(m_rkInventory.EquipChange(ucWorn));
    kOut.kAnswers.push_back(m_rkInventory.CellChange(usBag));
    return kOut;
}

ZoneGatherAnswer ZoneItemActions::Sell(ByteReader& rkPayload)
{
    const uint8_t ucSlot = rkPayload.U8();
    const uint32_t uiCount = rkPayload.U32();
    ZoneGatherAnswer kOut = KnownAnswer("sell " + std::to_string(uiCount) + " of bag slot " + std::to_string(ucSlot));
    if (!ActSized(kOut, rkPayload, 6, 5))
        return kOut;
    const uint16_t usBag = ActAt(kActBagType, ucSlot);
    auto& rkItems = m_rkInventory.Items();
    // A slot outside the bag is treated as holding nothing, without a lookup.
    const auto it = ucSlot < kActBagSlots ? rkItems.find(usBag) : rkItems.end();
    // Rejects a count of 0 as well as more than the stack holds. This bounds uiCount by an 8-bit
    // count, so the subtraction below cannot go under zero.
    if (it == rkItems.end() || uiCount == 0 || uiCount > it->second.ucCount)
    {
        kOut.kMismatch = "12/6 sells " + std::to_string(uiCount) + " of bag slot " + std::to_string(ucSlot) +
                         ", which holds " + (it == rkItems.end() ? std::string("nothing") : std::to_string(it->second.ucCount));
        return kOut;
    }
    // Selling the whole stack removes the entry, after which the iterator must not be used.
    // Selling 4 of 10 leaves 6.
    if (uiCount == it->second.ucCount)
        rkItems.erase(it);
    else
        it->second.ucCount = static_cast<uint8_t>(it->second.ucCount - uiCount);
    const uint64_t ulMoney = m_rkPurse.GetCarriedMoney() + static_cast<uint64_t>(uiCount) * kCopperPerItem;
    m_rkPurse.SetCarriedMoney(ulMoney);
    kOut.kAnswers.push_back(m_rkInventory.CellChange(usBag));
    std::vector<uint8_t> kMoney;
    // The 64-bit amount goes out low half first: 5000000000 is written as 0x2A05F200 and then 1.
    PutU32LE(kMoney, static_cast<uint32_t>(ulMoney));
    PutU32LE(kMoney, static_cast<uint32_t>(ulMoney >> 32));
    kOut.kAnswers.push_back({4, 51, kMoney, "money now " + std::to_string(ulMoney)});
    return kOut;
}

ZoneGatherAnswer ZoneItemActions::Drop(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usLocation = kBody.U16();
    const int32_t iCount = kBody.I32();
    const int32_t iX = kBody.I32();
    const int32_t iY = kBody.I32();
    // Undoes ActAt's packing: 9221 gives type 9 and slot 5.
    const uint16_t usType = static_cast<uint16_t>(usLocation >> 10);
    const uint16_t usSlot = static_cast<uint16_t>(usLocation & 0x3FF);
    const bool bBag = usType == kActBagType && usSlot < kActBagSlots;
    const bool bWorn = usType == kActEquipmentType && usSlot < kActEquipmentSlots;
    // A location in another container is left as not handled, without a mismatch, even before the
    // size is checked.
    if (!bBag && !bWorn)
        return {};
    ZoneGatherAnswer kOut = KnownAnswer("drop " + std::to_string(iCount) + " of " + (bBag ? "bag" : "equipment") +
                                        " slot " + std::to_string(usSlot) + " at " + std::to_string(iX) + ", " +
                                        std::to_string(iY));
    if (!ActSized(kOut, rkPayload, 7, 14))
        return kOut;
    auto& rkItems = m_rkInventory.Items();
    const auto it = rkItems.find(usLocation);
    // An item stored with a count of 0 counts as one here, so it can still be dropped.
    const uint32_t uiHeld = it == rkItems.end() ? 0 : std::max<uint32_t>(1, it->second.ucCount);
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (it == rkItems.end() || iCount < 0 || static_cast<uint32_t>(iCount) > uiHeld)
    {
        kOut.kMismatch = "12/7 drops " + std::to_string(iCount) + " of location " + std::to_string(usLocation) +
                         ", which holds " + (it == rkItems.end() ? std::string("nothing") : std::to_string(uiHeld));
        // The result code is written low byte first: 781 becomes 0D 03.
        kOut.kAnswers.push_back({12, 8, {uint8_t(kActDropRefused & 0xFF), uint8_t(kActDropRefused >> 8)}, "drop refused"});
        return kOut;
    }
    // A count of 0 or the whole stack drops all of it; a part of a stack leaves the rest.
    if (iCount == 0 || static_cast<uint32_t>(iCount) == uiHeld)
        rkItems.erase(it);
    else
        it->second.ucCount = static_cast<uint8_t>(uiHeld - static_cast<uint32_t>(iCount));
    // The cell's new contents go out before the drop result. The dropped position appears only in
    // the logged line.
    kOut.kAnswers.push_back(bBag ? m_rkInventory.CellChange(usLocation) : m_rkInventory.EquipChange(usSlot));
    kOut.kAnswers.push_back({12, 8, {uint8_t(kActDropDone & 0xFF), uint8_t(kActDropDone >> 8)}, "drop done"});
    return kOut;
}
