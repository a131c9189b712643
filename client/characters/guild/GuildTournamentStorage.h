#pragma once
// GuildTournamentStorage: the client's copy of the guild tournament storage: 36 item slots, the
// 64-bit money (kept as two 32-bit words) and the storage count, refilled from the storage
// message 29/146 and changed slot by slot by item moves. One program-wide instance (Get);
// slots hold references; Clear releases them. Main thread only.
#include "client/characters/items/ItemObject.h"

#include <array>
#include <cstdint>

class ByteReader;

class GuildTournamentStorage
{
public:
    static constexpr uint32_t kSlotCount = 36;
    static constexpr uint16_t kLocationTypeMask = 0xFC00;
    static constexpr uint16_t kLocationTypeStorage = 0x1000;

    static GuildTournamentStorage& Get();

    // The whole 29/146 body (its 16-bit code first): cleared, then money (bytes 2-9), the count
    // (bytes 10-13) and the item entries from byte 19 (their number at byte 18). Entries are read
    // only while the message holds them; an entry of another inventory type or a slot above 35 is
    // dropped. True.
    bool ReadFromMessage(const ByteReader& rkMessage);
    // Null for an empty slot and for index 36 and above.
    ItemObject* GetItem(uint32_t uiIndex) const;
    // Nothing above 35; the slot's previous item is released.
    void SetItem(ItemObject* pkItem, uint32_t uiIndex);
    void RemoveItem(uint32_t uiIndex);
    uint64_t GetMoney() const { return (static_cast<uint64_t>(m_uiMoneyHigh) << 32) | m_uiMoneyLow; }
    void SetMoney(uint32_t uiLow, uint32_t uiHigh)
    {
        m_uiMoneyLow = uiLow;
        m_uiMoneyHigh = uiHigh;
    }
    uint32_t GetCount() const { return m_uiCount; }
    // Every slot released; money and count 0.
    void Clear();

private:
    std::array<ItemObjectPtr, kSlotCount> m_aspSlots;
    uint32_t m_uiMoneyLow = 0;
    uint32_t m_uiMoneyHigh = 0;
    uint32_t m_uiCount = 0;
};
