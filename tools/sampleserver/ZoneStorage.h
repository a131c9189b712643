#pragma once
// The sample zone's NPC storage, as a zone server keeps it: the Old Sage of the view (kViewNpc)
// is the map's storage keeper. Talking to him (8/10 with his handle) opens his menu (answered by
// the quest code: his menu 8/28 or a quest page that shows it); its storage choice (8/29 {1})
// opens the storage: the zone answers with the storage list (15/8: money, count, entries); 8/11
// before that ends the talk. While the storage is open the zone answers
//   12/11 {source, destination}: a move between the bag (type 9) and the storage (type 6) or
//         within the storage; the two cells come back as 12/1 each (destination first), a
//         stack of the same item joins up to 50;
//   12/13 {source, destination, count}: a split of count items onto an empty cell (or a stack of
//         the same item with room); 12/1 for both cells;
//   12/28 {amount, 8 bytes}: money paid in, at most what the character carries: 12/29 {storage
//         money low, high, 3968}, or the money unchanged and 3971 when refused;
//   12/30 {amount, 8 bytes}: money drawn out, at most the stored money: 12/31 likewise;
//   8/11 (no body): the end of the NPC service; the storage closes.
// Every request's bytes are checked (size, locations in range, a source that holds an item); a
// request that does not fit is a mismatch and left unanswered. The carried money starts at 0
// until the zone sets the login's purse (SetCarriedMoney); what the character draws out it
// carries. The bag is the zone's one bag (ZoneInventory), read and changed here. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <array>
#include <cstdint>
#include <optional>

class ByteReader;
class ZoneInventory;

constexpr uint16_t kStorageResultDone = 3968;
constexpr uint16_t kStorageResultRefused = 3971;
constexpr uint32_t kStorageSampleSlots = 72;  // two pages: no extra storage pages are active
constexpr uint32_t kStorageBagSlots = 48;
constexpr uint32_t kStorageMaxStack = 50;
// The storage's first contents: money 1 gold 234 silver 567 copper, Red Tonic x5 in slot 0, an
// Oak Staff in slot 1 and Moonleaf x3 in slot 37 (the second page).
constexpr uint64_t kStorageSampleMoney = 1234567;
// The storage keeper's menu choice (8/29) that opens the storage (his NPC script's button).
constexpr uint8_t kStorageKeeperChoice = 1;

class ZoneStorage
{
public:
    explicit ZoneStorage(ZoneInventory& rkBag);

    // The storage requests while in the game; bKnown false for other messages.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);

    bool IsOpen() const { return m_bOpen; }
    uint64_t GetStoredMoney() const { return m_ulStored; }
    uint64_t GetCarriedMoney() const { return m_ulCarried; }
    // The money the character carries after a payment elsewhere (the merchant's).
    void SetCarriedMoney(uint64_t ulMoney) { m_ulCarried = ulMoney; }

    struct Cell
    {
        uint16_t usItemId = 0xFFFF;
        uint32_t uiCount = 0;
        bool Empty() const { return usItemId == 0xFFFF || uiCount == 0; }
    };
    // The cell of a location (bag or storage); none outside both.
    std::optional<Cell> Find(uint16_t usLocation) const;

private:
    // Sets a cell Find found.
    void Store(uint16_t usLocation, const Cell& kCell);
    ZoneViewMessage CellMessage(uint16_t usFrom, uint16_t usTo) const;
    std::vector<uint8_t> StorageList() const;

    bool m_bOpen = false;
    // The keeper was spoken to and his menu not left yet.
    bool m_bKeeperTalk = false;
    uint64_t m_ulStored = kStorageSampleMoney;
    uint64_t m_ulCarried = 0;
    std::array<Cell, kStorageSampleSlots> m_akStorage{};
    ZoneInventory& m_rkBag;
};
