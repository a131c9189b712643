#pragma once
// The guild academy's shared storage as the zone last described it (38/110): a 64-bit amount of
// money and 72 item slots (academy locations are the slot number alone, type 0). One program-wide
// record (Get); every slot holds one reference. Main thread only.
#include "client/characters/items/ItemObject.h"

#include <array>
#include <cstdint>
#include <span>

class AcademyStorageSlots
{
public:
    static constexpr uint32_t kSlotCount = 72;

    static AcademyStorageSlots& Get();

    uint64_t GetMoney() const { return (uint64_t(m_uiMoneyHigh) << 32) | m_uiMoneyLow; }
    void SetMoney(uint32_t uiLow, uint32_t uiHigh)
    {
        m_uiMoneyLow = uiLow;
        m_uiMoneyHigh = uiHigh;
    }
    // The item of a slot; null for an empty slot or a slot above 71.
    ItemObject* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_aspSlots[uiSlot].get() : nullptr; }
    // Replaces a slot's item (null empties it); a slot above 71 is ignored.
    void SetSlot(ItemObject* pkItem, uint32_t uiSlot);
    // Releases every slot and sets the money to 0.
    void Clear();
    // The first slot holding the same item id below its largest stack, else the first empty slot;
    // -1 when full.
    int32_t FindSlotForItem(const ItemObject& kItem) const;

    // The storage message (38/110 body): cleared; money at body byte 2 (low half first); the entry
    // count at byte 10; the entries from byte 11. Only the entries the message holds are read (the
    // count is never trusted past the body's end); an entry with type bits set (another owner's
    // location) or a slot above 71 is dropped, the others are stored. Answers true.
    bool ReadMessage(std::span<const uint8_t> kBody);

private:
    AcademyStorageSlots() = default;

    uint32_t m_uiMoneyLow = 0;
    uint32_t m_uiMoneyHigh = 0;
    std::array<ItemObjectPtr, kSlotCount> m_aspSlots;
};
