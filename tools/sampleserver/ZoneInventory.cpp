/*
 * Holds the sample character's items in one map keyed by a 16-bit location, the inventory type in
 * the upper six bits and the slot in the lower ten. Outgoing messages are built from that map,
 * with ClassData turning an item's fields into wire bytes. Moves change the map first and build
 * their answers afterwards. In the other direction NoteSent reads messages the zone has sent and
 * passes their cells to NoteCell, which brings the map in line with them.
 */
#include "tools/sampleserver/ZoneInventory.h"

#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneMount.h"
#include "tools/sampleserver/house/HouseRepair.h"
#include "tools/sampleserver/wedding/ZoneWedding.h"

#include <algorithm>
#include <span>
#include <string>

namespace
{
// Inventory types as they stand in the upper six bits of a location.
constexpr uint8_t kInvCompensation = 2;
constexpr uint8_t kInvEquipment = 8;
constexpr uint8_t kInvBagType = 9;
constexpr uint16_t kCompensationSlots = 96;
constexpr uint16_t kBagSlots = 96;
constexpr uint16_t kChargedListTaken = 4161;
constexpr uint8_t kWingClass = 13;
// The places the sample goddess wing remembers: Hollowmere (map 1) at its middle, and an empty
// second entry.
constexpr int16_t kWingMapId = 1;
constexpr uint32_t kWingPlaceX = 12800;
constexpr uint32_t kWingPlaceY = 12800;

// At(9, 3) is 0x2400 | 3 = 0x2403. The slot must stay below 1024, or it would run into the type
// bits.
uint16_t At(uint8_t ucType, uint16_t usSlot)
{
    return static_cast<uint16_t>(ucType << 10 | usSlot);
}

// An entry's class data: a count byte, the eight bytes of a worn item without options, or a
// weapon's 45 bytes starting with its upgrade level, its three title ids none.
std::vector<uint8_t> ClassData(const SampleHeldItem& kItem)
{
    // Stored bytes win over the fields: while kData is filled, a change to ucCount or ucLevel does
    // not show in the messages.
    if (!kItem.kData.empty())
        return kItem.kData;
    // The last of the eight bytes counts the options, so all zero means none.
    if (kItem.ucClass == 6 || kItem.ucClass == 7)
        return std::vector<uint8_t>(8, 0);
    if (kItem.ucClass == 5)
    {
        // The loop below sets bytes 3-4, 9-10 and 15-16 of this data. They cannot stay zero, since
        // an empty title is marked by 0xFFFF.
        std::vector<uint8_t> kData(45, 0);
        kData[0] = kItem.ucLevel;
        // No weapon titles: each title's id (record byte 5 + 6 i) is 0xFFFF.
        for (size_t i = 0; i < 3; ++i)
            kData[3 + 6 * i] = kData[4 + 6 * i] = 0xFF;
        return kData;
    }
    if (kItem.ucClass == kWingClass)
    {
        // The count, then per place a 16-bit map id (-1 none) and the 32-bit x and y.
        std::vector<uint8_t> kData = {2};
        PutU16LE(kData, static_cast<uint16_t>(kWingMapId));
        PutU32LE(kData, kWingPlaceX);
        PutU32LE(kData, kWingPlaceY);
        // 0xFFFF is -1 as a 16-bit map id. The count stays 2 all the same, because an empty place
        // still takes its ten bytes: 21 bytes in all.
        PutU16LE(kData, 0xFFFF);
        PutU32LE(kData, 0);
        PutU32LE(kData, 0);
        return kData;
    }
    // Every class without a case above, such as 0, 14, 16 or 19, is sent as its count alone.
    return {kItem.ucCount};
}

// The equipment (type 8) is not a source for moves. In the bag the last movable cell is slot 95,
// 0x245F.
bool MovableFrom(uint16_t usLocation)
{
    const uint16_t usSlot = usLocation & 0x3FF;
    return ((usLocation >> 10) == kInvBagType && usSlot < kBagSlots) ||
           ((usLocation >> 10) == kInvCompensation && usSlot < kCompensationSlots);
}

// Always four digits, taken from the highest down, so 5 becomes 0x0005 and log lines keep one
// width.
std::string Hex(uint16_t usValue)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string kText = "0x";
    for (int iShift = 12; iShift >= 0; iShift -= 4)
        kText.push_back(kDigits[(usValue >> iShift) & 0xF]);
    return kText;
}
}  // namespace

ZoneInventory::ZoneInventory()
{
    // The same cell and item as in the gathering's login block, so noting that block finds the
    // tool already there. The values are item id, class, count and, where given, level.
    m_kItems[kGatherToolLocation] = {kGatherToolId, 0, 1};
    m_kItems[At(kInvBagType, 3)] = {1003, 0, 5};   // Red Tonic
    m_kItems[At(kInvBagType, 4)] = {2007, 7, 1};   // Round Shield
    m_kItems[At(kInvBagType, 5)] = {2002, 6, 1};   // Leather Vest
    m_kItems[At(kInvBagType, 6)] = {2004, 6, 1};   // Iron Helm
    m_kItems[At(kInvBagType, 25)] = {2005, 0, 1};  // Party Hat
    m_kItems[At(kInvBagType, 20)] = {kSampleUpgradeStoneItem, 14, 3};
    m_kItems[At(kInvBagType, 21)] = {kSampleUpgradeCharmItem, 19, 1};
    m_kItems[At(kInvBagType, 22)] = {2001, 5, 1, 0};  // Oak Sword
    m_kItems[At(kInvBagType, kSampleWingCell)] = {sample_char::kGoddessWingItem, kWingClass, 1};
    m_kItems[At(kInvBagType, kSampleTitleItemCell)] = {sample_char::kWeaponTitleItem, 16, 1};
    m_kItems[At(kInvBagType, kSampleMountItemCell)] = {sample_char::kPonyWhistleItem, 0, 1};
    m_kItems[At(kInvBagType, kSampleProposeRingCell)] = {sample_char::kProposeRingItem, 0, 1};
    m_kItems[At(kInvBagType, kSampleTendencyItemCell)] = {sample_char::kGuildTendencyItem, 0, 1};
    m_kItems[At(kInvBagType, kSampleProductionResetCell)] = {sample_char::kProductionResetItem, 0, 1};
    m_kItems[At(kInvBagType, kSampleHouseKitCell)] = {kSampleHouseKitItem, 0, kSampleHouseKits};
    // Worn: items without a look of their own, so the figure keeps its sample look.
    m_kItems[At(kInvEquipment, 1)] = {1002, 0, 1};   // Tin Helm
    m_kItems[At(kInvEquipment, 15)] = {1001, 0, 1};  // Oak Staff
    // Not part of the login blocks: the client gets it through the 12/44 list and can move it into
    // the bag with 12/11.
    m_kItems[At(kInvCompensation, 0)] = {1003, 0, 3};
}

// Null for an empty cell. The pointer leads into the map, so it must not be used after that cell
// is erased.
const SampleHeldItem* ZoneInventory::Find(uint16_t usLocation) const
{
    const auto it = m_kItems.find(usLocation);
    return it != m_kItems.end() ? &it->second : nullptr;
}

// Starts with a count of zero and the type, then raises the count with each entry written. The map
// is ordered, so the entries come in rising location order.
std::vector<uint8_t> ZoneInventory::InventoryBlock(uint8_t ucType) const
{
    std::vector<uint8_t> kBlock = {0, ucType};
    for (const auto& [usLocation, kItem] : m_kItems)
    {
        if ((usLocation >> 10) != ucType)
            continue;
        const std::vector<uint8_t> kData = ClassData(kItem);
        // The size lets a reader step over class data it does not know: 1 for a stack of tonics, 8
        // for the vest, 45 for the sword, 21 for the wing.
        PutU8(kBlock, static_cast<uint8_t>(kData.size()));
        PutU16LE(kBlock, usLocation);
        PutU16LE(kBlock, kItem.usItemId);
        kBlock.insert(kBlock.end(), kData.begin(), kData.end());
        ++kBlock[0];
    }
    return kBlock;
}

std::vector<ZoneViewMessage> ZoneInventory::LoginBlocks() const
{
    return {{4, 71, InventoryBlock(kInvBagType), "bag (the gathering tool and five items)"},
            {4, 71, InventoryBlock(kInvEquipment), "equipment (a helm and a staff)"}};
}

// Reads the map as it is now, so change the slot before calling this. For an empty slot the
// message ends after the empty id, at five bytes.
ZoneViewMessage ZoneInventory::EquipChange(uint16_t usSlot) const
{
    const uint16_t usLocation = At(kInvEquipment, usSlot);
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usLocation);
    PutU8(kPayload, static_cast<uint8_t>(usSlot));
    const SampleHeldItem* pkItem = Find(usLocation);
    PutU16LE(kPayload, pkItem != nullptr ? pkItem->usItemId : kSampleNoItem);
    if (pkItem != nullptr)
        for (uint8_t ucByte : ClassData(*pkItem))
            PutU8(kPayload, ucByte);
    return {12, 2, kPayload,
            "equipment slot " + std::to_string(usSlot) + (pkItem != nullptr ? " wears item " + std::to_string(pkItem->usItemId) : " emptied")};
}

// Describes the cell as the map holds it at the time of the call. An empty cell gives six bytes, a
// plain stack seven.
ZoneViewMessage ZoneInventory::CellChange(uint16_t usLocation) const
{
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usLocation);
    // The second location is the one NoteSent reads back as the cell to set.
    PutU16LE(kPayload, usLocation);
    const SampleHeldItem* pkItem = Find(usLocation);
    PutU16LE(kPayload, pkItem != nullptr ? pkItem->usItemId : kSampleNoItem);
    if (pkItem != nullptr)
        for (uint8_t ucByte : ClassData(*pkItem))
            PutU8(kPayload, ucByte);
    return {12, 1, kPayload, "cell " + Hex(usLocation) + (pkItem != nullptr ? " holds item " + std::to_string(pkItem->usItemId) : " emptied")};
}

void ZoneInventory::Put(uint16_t usLocation, uint16_t usItemId, uint32_t uiCount)
{
    // Either one empties the cell, so no item with a count of zero is stored by this path.
    if (usItemId == kSampleNoItem || uiCount == 0)
    {
        m_kItems.erase(usLocation);
        return;
    }
    // The count travels as one byte, so a larger one is capped instead of wrapping: 300 is held as
    // 255, not 44.
    const uint8_t ucCount = static_cast<uint8_t>(std::min<uint32_t>(uiCount, 0xFF));
    const auto it = m_kItems.find(usLocation);
    // The same item keeps its class and level and gets a new count. An item with stored class data
    // is replaced instead, because those bytes would hide the new count.
    if (it != m_kItems.end() && it->second.usItemId == usItemId && it->second.kData.empty())
        it->second.ucCount = ucCount;
    else
        m_kItems[usLocation] = {usItemId, 0, ucCount};
}

// Brings one cell in line with what was sent. It tries to keep the item already held, since the
// bytes do not carry the class: a one-byte count looks the same for class 0 and class 14.
void ZoneInventory::NoteCell(uint16_t usLocation, uint16_t usItemId, const std::vector<uint8_t>& kData)
{
    if (usItemId == kSampleNoItem)
    {
        m_kItems.erase(usLocation);
        return;
    }
    const auto it = m_kItems.find(usLocation);
    if (it != m_kItems.end() && it->second.usItemId == usItemId)
    {
        // The same item: what the zone said changes the fields it keeps.
        SampleHeldItem& rkItem = it->second;
        // A message built from this map comes back with equal bytes and ends here, so class and
        // level stay untouched.
        if (ClassData(rkItem) == kData)
            return;
        if (!rkItem.kData.empty())
            rkItem.kData = kData;
        else if (rkItem.ucClass == 0 && kData.size() == 1)
            rkItem.ucCount = kData[0];
        else if (rkItem.ucClass == 5 && kData.size() == 45)
            rkItem.ucLevel = kData[0];
        return;
    }
    // Another item: a stack (its count byte), a weapon (45 bytes from its level), worn gear (8
    // bytes), or class data kept as sent.
    SampleHeldItem kItem;
    kItem.usItemId = usItemId;
    // The length alone picks the form. The wing's 21 bytes, for example, fit none of the known
    // lengths, so they go into kData and are sent again just as they came.
    if (kData.size() == 1)
        kItem.ucCount = kData[0];
    else if (kData.size() == 45)
    {
        kItem.ucClass = 5;
        kItem.ucLevel = kData[0];
    }
    else if (kData.size() == 8)
        kItem.ucClass = 6;
    else
        kItem.kData = kData;
    m_kItems[usLocation] = kItem;
}

// Takes the message body as it was sent and changes the map without producing any answer.
void ZoneInventory::NoteSent(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
{
    ByteReader kReader(kPayload.data(), kPayload.size());
    if (iDepartment == 12 && iCommand == 1)
    {
        // The first location is skipped; the cell to set is the second.
        kReader.U16();
        const uint16_t usTo = kReader.U16();
        const uint16_t usItemId = kReader.U16();
        const uint8_t ucType = static_cast<uint8_t>(usTo >> 10);
        // One check after the three reads covers a body cut short in any of them. Compensation
        // cells are passed over too; OnRequest has already changed those itself when it made the
        // move.
        if (!kReader.Ok() || (ucType != kInvBagType && ucType != kInvEquipment))
            return;
        // Whatever follows the id is class data, as 12/1 carries no size for it. An emptied cell
        // has nothing here.
        const std::span<const uint8_t> kRest = kReader.Span(kReader.Remaining());
        NoteCell(usTo, usItemId, std::vector<uint8_t>(kRest.begin(), kRest.end()));
        return;
    }
    if (iDepartment != 4 || iCommand != 71)
        return;
    // A login block: every entry it names is held (the zone's own items stay as they are; the
    // entries other parts add, such as the repair kits, come in).
    const uint8_t ucCount = kReader.U8();
    const uint8_t ucType = kReader.U8();
    if (!kReader.Ok() || (ucType != kInvBagType && ucType != kInvEquipment))
        return;
    // Each entry is its data size, location and item id, then that many bytes, the layout
    // InventoryBlock writes.
    for (uint8_t i = 0; i < ucCount; ++i)
    {
        const uint8_t ucSize = kReader.U8();
        const uint16_t usLocation = kReader.U16();
        const uint16_t usItemId = kReader.U16();
        const std::span<const uint8_t> kData = kReader.Span(ucSize);
        // Without a whole entry the start of the next one is unknown, so reading stops; the
        // entries noted before it stay.
        if (!kReader.Ok() || kData.size() != ucSize)
            break;
        NoteCell(usLocation, usItemId, std::vector<uint8_t>(kData.begin(), kData.end()));
    }
}

// Recognised requests always get a log line, but a body of the wrong size gets a mismatch text and
// no answer, and changes nothing.
ZoneGatherAnswer ZoneInventory::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != 12 || (iCommand != 11 && iCommand != 32 && iCommand != 34 && iCommand != 44))
        return kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    // Both list requests have the same two-byte body, so they share the read and the size check.
    if (iCommand == 32 || iCommand == 44)
    {
        const uint16_t usPage = rkPayload.U16();
        const char* pcList = iCommand == 32 ? "charged-item list" : "compensation list";
        kOut.kLine = std::string(pcList) + " page " + std::to_string(usPage);
        if (uiSize != 2)
        {
            kOut.kMismatch = "12/" + std::to_string(iCommand) + " of " + std::to_string(uiSize) + " bytes (2 expected)";
            return kOut;
        }
        if (iCommand == 32)
        {
            // The page does not matter here: every page gets the same empty list.
            std::vector<uint8_t> kList;
            PutU16LE(kList, kChargedListTaken);
            PutU8(kList, 1);
            PutU16LE(kList, 0);
            kOut.kAnswers.push_back({12, 33, kList, "charged-item list (empty)"});
            return kOut;
        }
        // A page past 0 still gets an answer, with a count of zero, so the request is not left
        // open.
        std::vector<uint8_t> kList = usPage == 0 ? InventoryBlock(kInvCompensation) : std::vector<uint8_t>{0, kInvCompensation};
        // The list message holds the count and the entries, without the type byte.
        kList.erase(kList.begin() + 1);
        kOut.kAnswers.push_back({12, 45, kList, "compensation list page " + std::to_string(usPage) + " (" +
                                                    std::to_string(kList[0]) + " items)"});
        return kOut;
    }
    if (iCommand == 34)
    {
        const uint32_t uiKey = rkPayload.U32();
        kOut.kLine = "take charged item " + std::to_string(uiKey) + " (not answered: no charged items)";
        if (uiSize != 4)
            kOut.kMismatch = "12/34 of " + std::to_string(uiSize) + " bytes (4 expected)";
        return kOut;
    }
    const uint16_t usFrom = rkPayload.U16();
    const uint16_t usTo = rkPayload.U16();
    kOut.kLine = "move " + Hex(usFrom) + " to " + Hex(usTo);
    if (uiSize != 4)
    {
        kOut.kMismatch = "12/11 of " + std::to_string(uiSize) + " bytes (4 expected)";
        return kOut;
    }
    // The target has to be a bag cell, so nothing can be moved to the equipment or the
    // compensation list by naming it as the target. The source must hold an item, which also keeps
    // the lookup below from creating an empty one.
    if (!MovableFrom(usFrom) || (usTo >> 10) != kInvBagType || (usTo & 0x3FF) >= kBagSlots || usFrom == usTo ||
        Find(usFrom) == nullptr)
    {
        kOut.kLine += " (not answered: not a move this sample zone makes)";
        return kOut;
    }
    // A copy, not a reference: the source cell is overwritten or erased before the item is written
    // to its target.
    const SampleHeldItem kMoved = m_kItems[usFrom];
    const auto itTo = m_kItems.find(usTo);
    // An occupied target is swapped, and equal items do not merge. Moving the three tonics at
    // 0x0800 onto the five at 0x2403 leaves five at 0x0800 and three at 0x2403.
    if (itTo != m_kItems.end())
        m_kItems[usFrom] = itTo->second;
    else
        m_kItems.erase(usFrom);
    m_kItems[usTo] = kMoved;
    // Built after both cells have changed, since CellChange reads the map; sooner, it would report
    // the old contents.
    kOut.kAnswers.push_back(CellChange(usFrom));
    kOut.kAnswers.push_back(CellChange(usTo));
    return kOut;
}
