/*
 * Keeps the academy storage's money and items for the whole program and rebuilds them from each
 * storage message. A message replaces the old content completely, so a slot it does not name ends
 * up empty.
 */
#include "client/windows/items/storage/AcademyStorageSlots.h"

#include "client/characters/items/Inventory.h"
#include "platform/os/ByteReader.h"

namespace
{
constexpr size_t kMoneyOffset = 2;
constexpr size_t kEntryHeaderBytes = 5;  // length byte, location, item id
}  // namespace

AcademyStorageSlots& AcademyStorageSlots::Get()
{
    static AcademyStorageSlots s_kSlots;
    return s_kSlots;
}

void AcademyStorageSlots::SetSlot(ItemObject* pkItem, uint32_t uiSlot)
{
    if (uiSlot < kSlotCount)
        m_aspSlots[uiSlot] = pkItem;
}

void AcademyStorageSlots::Clear()
{
    for (ItemObjectPtr& rspSlot : m_aspSlots)
        rspSlot = nullptr;
    m_uiMoneyLow = 0;
    m_uiMoneyHigh = 0;
}

int32_t AcademyStorageSlots::FindSlotForItem(const ItemObject& kItem) const
{
    // Two passes, so a stack with room wins over an earlier empty slot: with slot 0 empty and slot
    // 5 holding 3 of 10 of the same item, the answer is 5.
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        const ItemObject* pkHeld = m_aspSlots[i].get();
        if (pkHeld != nullptr && pkHeld->GetItemId() == kItem.GetItemId() && pkHeld->GetCount() < pkHeld->GetMaxStack())
            return static_cast<int32_t>(i);
    }
    for (uint32_t i = 0; i < kSlotCount; ++i)
        if (!m_aspSlots[i])
            return static_cast<int32_t>(i);
    return -1;
}

bool AcademyStorageSlots::ReadMessage(std::span<const uint8_t> kBody)
{
    // Cleared before anything is read, so a message too short for its header leaves an empty
    // storage without money.
    Clear();
    ByteReader kReader(kBody.data(), kBody.size());
    kReader.Skip(kMoneyOffset);
    const uint32_t uiLow = kReader.U32();
    const uint32_t uiHigh = kReader.U32();
    const uint8_t ucCount = kReader.U8();
    if (kReader.Failed())
        return true;
    SetMoney(uiLow, uiHigh);
    for (uint32_t i = 0; i < ucCount && !kReader.AtEnd(); ++i)
    {
        const size_t uiStart = kReader.Position();
        const uint8_t ucSentLength = kBody[uiStart];
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        // A copy does the parsing, so the main reader stays at the entry's start and moves only by
        // the Seek below. An unknown item sent with length 10 is stepped over by 5 + 10 = 15
        // bytes.
        ByteReader kEntry = kReader;
        ItemObjectPtr spItem = ReadItemEntry(kEntry, usLocation, uiLength);
        // An entry without object (an unknown item) is stepped over by the length it was sent with.
        const size_t uiStep = spItem ? uiLength : kEntryHeaderBytes + ucSentLength;
        // A broken entry ends the reading, but the entries stored before it are kept.
        if (kEntry.Failed() || !kReader.Seek(uiStart + uiStep))
            break;
        if (spItem && LocationType(usLocation) == 0 && LocationSlot(usLocation) < kSlotCount)
            m_aspSlots[LocationSlot(usLocation)] = spItem;
    }
    return true;
}
