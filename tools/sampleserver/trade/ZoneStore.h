#pragma once
// The sample zone's private stores, played as a zone server plays them: the view's other players,
// Brenna and Corwin (kViewPlayerA, kViewPlayerB), each keep a sell store of two items (slot 0: a
// stack of three Red Tonics at 150 copper each, slot 1: a Party Hat at 2500 copper), and the
// sample character can open a store of its own:
//   26/7 {16-bit handle} and 26/10 {16-bit handle}: the store browsed and refreshed: 26/8 and
//        26/11 {result 2625, owner, count, entries}; any other handle: result 2651 (closed);
//   (26/3 {handle, kind, 12 zero bytes, the 30-byte store sign}: the zone tells that a player in
//        view has opened a store, Announce, played by the scenario's "stores" cue;)
//   26/13 {owner, slot, count}: a purchase from a browsed store; the slot must hold that many,
//        the price x count must be carried: 4/51 {money left, 8 bytes}, the item into the first
//        free bag cell (12/1), the store slot lessened, then 26/14 {2625}. Too little money is
//        refused with 26/14 {2630}, a full bag with 26/14 {2634}; nothing changes;
//   26/1 {30-byte title, count << 1 | kind, entries of 12 bytes}: the own store opens: 26/2
//        {2625}; each entry's bag cell must hold an item, its store slot be below 20 and used once;
//   (8/18, the store's position the client sends after 26/1, is checked as a stop, OnMove);
//   26/16 and 26/4 (no body): the own store closes: 26/5 {2625}.
// Each request's bytes are checked; one that does not fit is a mismatch and unanswered. Not
// thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class ByteReader;
class ZoneInventory;
class ZoneStorage;

constexpr uint16_t kStoreSampleOk = 2625;
constexpr uint16_t kStoreSampleClosed = 2651;
constexpr uint16_t kStoreSampleTooPoor = 2630;
constexpr uint16_t kStoreSampleBagFull = 2634;
constexpr uint32_t kStoreSampleSlots = 20;

struct SampleStoreSlot
{
    uint16_t usItemId = 0xFFFF;
    uint16_t usCount = 0;
    uint64_t ullPrice = 0;
    bool Empty() const { return usItemId == 0xFFFF || usCount == 0; }
};

class ZoneStore
{
public:
    ZoneStore();

    // The store requests while in the game; bKnown false for other messages. The storage gives
    // the carried money and the bag's free cells, the inventory the bag's items.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneStorage& rkStorage,
                               ZoneInventory& rkInventory);

    // 26/3 for each sample player's store (Brenna's, then Corwin's): the handle, the kind (1: a
    // sell store), the 12 bytes the game skips, then the sign: the store title in 29 bytes
    // (zero-padded) and the sign flag 0.
    std::vector<ZoneViewMessage> Announce() const;

    bool IsOwnStoreOpen() const { return m_bOwnOpen; }
    uint32_t GetOwnEntryCount() const { return m_uiOwnEntries; }
    // A sample player's store slot; null for other handles or slots.
    const SampleStoreSlot* Find(uint16_t usOwner, uint32_t uiSlot) const;

private:
    using Slots = std::array<SampleStoreSlot, kStoreSampleSlots>;
    Slots* StoreOf(uint16_t usOwner);
    ZoneViewMessage StoreList(int iCommand, uint16_t usOwner);
    ZoneGatherAnswer Purchase(ByteReader& rkPayload, ZoneStorage& rkStorage, ZoneInventory& rkInventory);
    ZoneGatherAnswer OpenOwn(ByteReader& rkPayload, ZoneInventory& rkInventory);

    Slots m_kBrenna{};
    Slots m_kCorwin{};
    bool m_bOwnOpen = false;
    uint32_t m_uiOwnEntries = 0;
};
