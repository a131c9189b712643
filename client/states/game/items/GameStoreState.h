#pragma once
// The private-store state of the game: the store being browsed (its owner's handle), the store
// mode of the store window, the title shown over the slots, the throttle times of the store-closed
// notice and the twenty store slots with their items, prices and counts. The store messages fill
// it; the store window shows it. The entry readers below read the store lists' entries with the
// bounded reader: an entry the message does not hold whole gives nothing, and a store slot of 20
// or more is refused (the slot is never indexed with it).
//
// One process-wide instance; Reset empties it (tests, leaving the game). Main thread only.
#include "client/characters/items/ItemObject.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct StoreSlotState
{
    ItemObjectPtr spItem;
    uint64_t ullPrice = 0;
    uint16_t usCount = 0;
};

// One entry of a selling store's list: store slot, 64-bit price and the packed item record.
struct StoreSellEntry
{
    uint8_t ucSlot = 0;
    uint64_t ullPrice = 0;
    ByteReader kItemRecord;
};

// One entry of a buying store's list (13 bytes): store slot, item id, 64-bit price, count.
struct StoreBuyEntry
{
    uint8_t ucSlot = 0;
    uint16_t usItemId = 0;
    uint64_t ullPrice = 0;
    uint16_t usCount = 0;
};

class GameStoreState
{
public:
    static constexpr size_t kSlotCount = 20;
    static constexpr size_t kSignBytes = 30;
    static constexpr size_t kBuyEntryBytes = 13;
    // Store modes of the store window.
    static constexpr uint8_t kModeSelling = 0;
    static constexpr uint8_t kModeOwn = 1;
    static constexpr uint8_t kModeBuying = 2;

    static GameStoreState& Get();
    // Everything back to its start: no browsed store, mode 0, empty slots and title, throttles
    // not taken, the own store closed.
    void Reset();

    // Slot operations; false (nothing changed) for a slot of 20 or more.
    bool SetSlot(size_t uiSlot, ItemObjectPtr spItem, uint64_t ullPrice);
    bool SetSlotCount(size_t uiSlot, uint16_t usCount);
    bool ClearSlot(size_t uiSlot);
    void ClearSlots();
    // Null for a slot of 20 or more.
    const StoreSlotState* GetSlot(size_t uiSlot) const;
    size_t CountFilledSlots() const;

    // The 30-byte title shown over the slots (the owner's store sign), kept terminated.
    void SetTitle(const uint8_t* pucSign, size_t uiBytes);
    const char* GetTitle() const { return m_acTitle; }
    // The own store's sign as the store window took it (30 bytes, zero-filled past the text).
    void SetOwnSign(const uint8_t* pucSign, size_t uiBytes);
    const uint8_t* GetOwnSign() const { return m_aucOwnSign; }

    // The store-closed notice of a refresh message (index 0 selling, 1 buying): true when it may
    // be shown at fTime (first call, or at least fInterval after the last shown one).
    bool TakeNoticeThrottle(size_t uiIndex, float fTime, float fInterval);

    uint16_t usBrowsedHandle = 0xFFFF;
    uint8_t ucMode = kModeSelling;
    // The kind of NPC window the store window stands for (0 selling, 3 buying).
    uint8_t ucNpcWindowKind = 0;
    // The player's own store is open.
    bool bOwnStoreOpen = false;
    // The own sign's flag (set when the store's configuration asks for it).
    bool bOwnSignFlag = false;

private:
    std::array<StoreSlotState, kSlotCount> m_akSlots{};
    char m_acTitle[kSignBytes + 1] = {};
    uint8_t m_aucOwnSign[kSignBytes] = {};
    std::array<float, 2> m_afNoticeTime{};
    std::array<bool, 2> m_abNoticeTaken{};
};

// Reads one selling-store entry: the length byte L, then L bytes holding the slot, the price and
// the item record (L - 9 bytes). False for an entry shorter than its fixed fields or than its
// length; the reader then stands failed.
bool ReadStoreSellEntry(ByteReader& rkReader, StoreSellEntry& rkEntry);
// Reads one 13-byte buying-store entry; false when the message does not hold it whole.
bool ReadStoreBuyEntry(ByteReader& rkReader, StoreBuyEntry& rkEntry);
