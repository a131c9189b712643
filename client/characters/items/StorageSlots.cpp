/*
 * Keeps the bank's items and money as the server last reported them. ReadStorageMessage replaces
 * the whole content, and SetSlot and SetMoney change single parts afterwards. FindSlotForItem only
 * suggests a slot and stores nothing.
 */
#include "client/characters/items/StorageSlots.h"

#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"

StorageSlots& StorageSlots::Get()
{
    static StorageSlots s_kStorage;
    return s_kStorage;
}

void StorageSlots::Clear()
{
    for (ItemObjectPtr& rspSlot : m_aspSlots)
        rspSlot = nullptr;
    m_uiMoneyLow = 0;
    m_uiMoneyHigh = 0;
}

void StorageSlots::SetSlot(ItemObject* pkItem, uint32_t uiSlot)
{
    if (uiSlot < kSlotCount)
        m_aspSlots[uiSlot] = pkItem;
}

uint32_t StorageSlots::GetUsableSize()
{
    uint32_t uiPages = 0;
    SumChargedEffectValue(3, uiPages);
    // One page gives 108 slots and two give 144; three would give 180 and are cut to 144. The
    // 64-bit sum cannot wrap for a large page count.
    const uint64_t ulSize = 72ull + 36ull * uiPages;
    return ulSize < kSlotCount ? static_cast<uint32_t>(ulSize) : kSlotCount;
}

int32_t StorageSlots::FindSlotForItem(const ItemObject& kItem) const
{
    const uint32_t uiSize = GetUsableSize();
    for (uint32_t i = 0; i < uiSize; ++i)
    {
        const ItemObject* pkHeld = m_aspSlots[i].get();
        // An item without an info row reports a maximum stack of 0 by default, so it does not
        // count as a partial stack.
        if (pkHeld && pkHeld->GetItemId() == kItem.GetItemId() && pkHeld->GetCount() < pkHeld->GetMaxStack())
            return static_cast<int32_t>(i);
    }
    for (uint32_t i = 0; i < uiSize; ++i)
        if (!m_aspSlots[i])
            return static_cast<int32_t>(i);
    return -1;
}

bool StorageSlots::ReadStorageMessage(ByteReader kReader)
{
    Clear();
    const uint32_t uiLow = kReader.U32();
    const uint32_t uiHigh = kReader.U32();
    const uint8_t ucCount = kReader.U8();
    // A message too short for its header leaves the storage empty with no money.
    if (kReader.Failed())
        return true;
    SetMoney(uiLow, uiHigh);
    for (uint32_t i = 0; i < ucCount; ++i)
    {
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = ReadStorageItemEntry(kReader, usLocation, uiLength);
        if (kReader.Failed())
            break;
        if (spItem && LocationType(usLocation) == kInvStorage && LocationSlot(usLocation) < kSlotCount)
            m_aspSlots[LocationSlot(usLocation)] = spItem;
    }
    return true;
}
