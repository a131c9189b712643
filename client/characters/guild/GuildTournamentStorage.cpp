/*
 * Holds one shared tournament storage that a message refills as a whole and item moves then change
 * slot by slot. ReadFromMessage clears first, takes the header in one go and lets
 * ReadStorageItemEntry advance the reader from entry to entry. An index past the last slot is
 * ignored on writes and reads as null.
 */
#include "client/characters/guild/GuildTournamentStorage.h"

#include "platform/os/ByteReader.h"

GuildTournamentStorage& GuildTournamentStorage::Get()
{
    static GuildTournamentStorage s_kStorage;
    return s_kStorage;
}

bool GuildTournamentStorage::ReadFromMessage(const ByteReader& rkMessage)
{
    // Clearing comes before parsing, so a message with a short header leaves the storage empty,
    // not stale.
    Clear();
    ByteReader kReader = rkMessage;
    kReader.Seek(2);
    const uint32_t uiLow = kReader.U32();
    const uint32_t uiHigh = kReader.U32();
    const uint32_t uiCount = kReader.U32();
    kReader.Seek(18);
    const uint8_t ucEntries = kReader.U8();
    if (kReader.Failed())
        return true;
    m_uiCount = uiCount;
    SetMoney(uiLow, uiHigh);
    for (uint32_t i = 0; i < ucEntries && !kReader.AtEnd(); ++i)
    {
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = ReadStorageItemEntry(kReader, usLocation, uiLength);
        if (kReader.Failed())
            break;
        // The low ten bits are the slot: 0x1005 is storage slot 5, while 0x1024 is slot 36 and is
        // dropped.
        const uint32_t uiSlot = usLocation & 0x03FFu;
        if (spItem && (usLocation & kLocationTypeMask) == kLocationTypeStorage && uiSlot < kSlotCount)
            m_aspSlots[uiSlot] = spItem;
    }
    return true;
}

ItemObject* GuildTournamentStorage::GetItem(uint32_t uiIndex) const
{
    return uiIndex < kSlotCount ? m_aspSlots[uiIndex].get() : nullptr;
}

void GuildTournamentStorage::SetItem(ItemObject* pkItem, uint32_t uiIndex)
{
    if (uiIndex < kSlotCount)
        m_aspSlots[uiIndex] = pkItem;
}

void GuildTournamentStorage::RemoveItem(uint32_t uiIndex)
{
    if (uiIndex < kSlotCount)
        m_aspSlots[uiIndex] = nullptr;
}

void GuildTournamentStorage::Clear()
{
    for (ItemObjectPtr& spSlot : m_aspSlots)
        spSlot = nullptr;
    m_uiMoneyLow = 0;
    m_uiMoneyHigh = 0;
    m_uiCount = 0;
}
