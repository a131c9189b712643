#pragma once
// What the own character keeps with the bank: up to 144 items (slots 0-143) and a 64-bit amount
// of money. Filled by the storage message, changed by single item and money messages. The usable
// size is 72 + 36 x (charged effects of kind 3), never above 144. Every slot holds one
// reference. One program-wide instance (Get); Reset serves tests. Main thread only.
#include "client/characters/items/ItemObject.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>

class StorageSlots
{
public:
    static constexpr uint32_t kSlotCount = 144;

    static StorageSlots& Get();
    static void Reset() { Get().Clear(); }

    uint64_t GetMoney() const { return (uint64_t(m_uiMoneyHigh) << 32) | m_uiMoneyLow; }
    void SetMoney(uint32_t uiLow, uint32_t uiHigh)
    {
        m_uiMoneyLow = uiLow;
        m_uiMoneyHigh = uiHigh;
    }
    // Releases every slot and sets the money to 0.
    void Clear();
    ItemObject* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_aspSlots[uiSlot].get() : nullptr; }
    // Replaces a slot's item (null empties it); a slot above 143 is ignored.
    void SetSlot(ItemObject* pkItem, uint32_t uiSlot);
    static uint32_t GetUsableSize();
    // Within the usable size: the lowest partial stack of the item's id, else the lowest empty
    // slot; -1 when none.
    int32_t FindSlotForItem(const ItemObject& kItem) const;
    // Storage message: money low and high halves, count byte, entries. Clears the table, stores the
    // money, places entries whose location is storage (type 6) with a slot below 144 and drops the
    // others. Stops at an entry the message does not hold. Answers true.
    bool ReadStorageMessage(ByteReader kReader);

private:
    StorageSlots() = default;

    uint32_t m_uiMoneyLow = 0;
    uint32_t m_uiMoneyHigh = 0;
    std::array<ItemObjectPtr, kSlotCount> m_aspSlots;
};
