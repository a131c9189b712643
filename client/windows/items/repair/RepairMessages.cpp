/*
 * Converts repair messages between bytes and values, and looks up what the repair needs in the
 * item tables and the inventory. The functions keep no state of their own. Those with an output
 * parameter fill a local value first and copy it over only on success, so the caller's value is
 * untouched when they return false.
 */
#include "client/windows/items/repair/RepairMessages.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "platform/os/ByteReader.h"

#include <cstring>

WindowRequest RepairRequest(uint8_t ucKitSlot, uint16_t usLocation)
{
    WindowRequest kRequest{kRepairDepartment, kRepairRequestCommand, {}};
    // The location goes low byte first: 0x1234 is sent as 0x34, 0x12.
    kRequest.kBody = {ucKitSlot, static_cast<uint8_t>(usLocation & 0xFF), static_cast<uint8_t>(usLocation >> 8)};
    return kRequest;
}

bool ReadRepairResult(std::span<const uint8_t> kMessage, RepairResult& rkOut)
{
    ByteReader kIn(kMessage.data(), kMessage.size());
    RepairResult kRead;
    kRead.uiDurability = kIn.U32();
    kRead.usLocation = kIn.U16();
    kRead.usResult = kIn.U16();
    // One test after the last read is enough, as it covers all three fields.
    if (!kIn.Ok())
        return false;
    rkOut = kRead;
    return true;
}

bool ReadDurabilityUpdate(std::span<const uint8_t> kMessage, uint32_t& ruiDurability)
{
    ByteReader kIn(kMessage.data(), kMessage.size());
    const uint32_t uiValue = kIn.U32();
    if (!kIn.Ok())
        return false;
    ruiDurability = uiValue;
    return true;
}

bool FindChargedEffectRow(const char* pcName, ChargedEffectRowValues& rkOut)
{
    const ChargedEffectTable* pkTable = ChargedEffectTable::GetInstance();
    // An empty name is refused up front, since it would match a row whose own name is empty.
    if (pcName == nullptr || pcName[0] == '\0' || pkTable == nullptr)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        ChargedEffectRowValues kValues;
        kValues.usId = kRow.U16();
        // One byte more than the 34 characters of the column, so the text stays terminated for
        // strcmp.
        char acName[35] = {};
        kRow.FieldText(acName, sizeof(acName), 34);
        kValues.uiKind = kRow.U32();
        kValues.uiAmount = kRow.U32();
        // A row that cannot be read in full is passed over and the search goes on. The first
        // exact, case-sensitive match wins.
        if (kRow.Ok() && std::strcmp(acName, pcName) == 0)
        {
            rkOut = kValues;
            return true;
        }
    }
    return false;
}

std::string ItemDisplayName(const ItemObject* pkItem)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkItem == nullptr || pkTable == nullptr)
        return std::string();
    ByteReader kRow = pkTable->GetReaderById(pkItem->GetItemId());
    // An empty reader means the id has no row.
    if (kRow.Size() == 0 || !kRow.Seek(34))
        return std::string();
    std::string kName = kRow.FieldText(64);
    return kRow.Ok() ? kName : std::string();
}

std::string BrokenItemLine(const ItemObject* pkItem)
{
    constexpr uint32_t kBrokenKey = 0x0F3D5672;
    // Any item may come in here, so the type is checked at run time. A null item passes through as
    // well, giving 0 and an empty name.
    const auto* pkDurable = dynamic_cast<const ChargedValueItem*>(pkItem);
    const int64_t lValue = pkDurable != nullptr ? static_cast<int64_t>(pkDurable->GetValue()) : 0;
    return FormatGameText(GetText2ByHash(kBrokenKey), {lValue, ItemDisplayName(pkItem)});
}

uint32_t DurabilityPercent(uint32_t uiCurrent, uint32_t uiMaximum)
{
    if (uiMaximum == 0)
        return 0;
    // Multiplied in 64 bits, because 50000000 * 100 no longer fits in 32. The division rounds
    // down, so 2 of 3 gives 66, and a current above the maximum gives more than 100.
    return static_cast<uint32_t>(static_cast<uint64_t>(uiCurrent) * 100u / uiMaximum);
}

bool IsRepairLocation(uint16_t usLocation)
{
    const uint32_t uiType = LocationType(usLocation);
    const uint32_t uiSlot = LocationSlot(usLocation);
    // Each type has its own slot limit, so a slot number valid in the bag can be refused for
    // equipment.
    return (uiType == kInvEquipment && uiSlot < kEquipSlots) || (uiType == kInvBag && uiSlot < kBagSlots);
}

ItemObject* DurableItemAt(uint16_t usLocation)
{
    if (!IsRepairLocation(usLocation))
        return nullptr;
    ItemObject* pkItem = Inventory::Get().GetItem(LocationType(usLocation), LocationSlot(usLocation));
    // SetTarget casts the result to ChargedValueItem on the strength of this class test.
    return pkItem != nullptr && pkItem->GetItemClass() == 26 ? pkItem : nullptr;
}
