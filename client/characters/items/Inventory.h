#pragma once
// The own character's items, sorted into inventories by type: bag (9, 96 slots), equipment (8,
// 29), charged-item slots (12, 107: slots 0-10 and 11-106 in two arrays), furniture inventories
// (3, 13, 14, 16; 98 each), list 2 (96) and list 15 (42). Every slot holds one reference.
// Locations on the wire are type << 10 | slot; a slot at or beyond its inventory's capacity is
// refused wherever it comes from. One program-wide instance (Get); Reset serves tests. Main
// thread only.
#include "client/characters/items/ItemObject.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>

enum InventoryType : uint32_t
{
    kInvList2 = 2,
    kInvFurnitureA = 3,
    kInvStorage = 6,
    kInvDiscard = 7,
    kInvEquipment = 8,
    kInvBag = 9,
    kInvCharged = 12,
    kInvFurnitureB = 13,
    kInvFurnitureC = 14,
    kInvList15 = 15,
    kInvFurnitureD = 16,
};

constexpr uint32_t kBagSlots = 96;
constexpr uint32_t kEquipSlots = 29;
constexpr uint32_t kChargedLowSlots = 11;
constexpr uint32_t kChargedHighSlots = 96;
constexpr uint32_t kChargedSlots = kChargedLowSlots + kChargedHighSlots;  // 107
constexpr uint32_t kFurnitureSlots = 98;
constexpr uint32_t kList2Slots = 96;
constexpr uint32_t kList15Slots = 42;

inline uint32_t LocationType(uint16_t usLocation) { return usLocation >> 10; }
inline uint32_t LocationSlot(uint16_t usLocation) { return usLocation & 0x3FF; }
inline uint16_t MakeLocation(uint32_t uiType, uint32_t uiSlot) { return static_cast<uint16_t>((uiType << 10) | (uiSlot & 0x3FF)); }

class Inventory
{
public:
    static Inventory& Get();
    // Empties every inventory and clears the flag and counts (tests, shutdown).
    static void Reset();

    bool IsRequestPending() const { return m_bRequestPending; }
    void SetRequestPending(bool bPending) { m_bRequestPending = bPending; }
    // The activity kind of the item held for the current activity (sitting, a private store); 0
    // while none is held.
    uint8_t GetActivityKind() const { return m_ucActivityKind; }
    void SetActivityKind(uint8_t ucKind) { m_ucActivityKind = ucKind; }

    void ClearBag();
    void ClearEquipment();
    void ClearCharged();
    // Types 3, 13, 14, 16; other types do nothing.
    void ClearFurniture(uint32_t uiType);
    void ClearType2Slots();
    void ClearList15();
    // Types 14, 3, 13 and 16.
    void ClearExtraInventories();
    // Bag, equipment, list 2, charged, types 3, 13, 14 and list 15 (not type 16).
    void ClearAll();

    // Inventory message: count byte, type byte, entries. Replaces the named inventory and places
    // each entry by its own location; answers the bytes used (2 + entry lengths). Stops at the
    // first entry the message does not hold.
    uint32_t ReadInventoryMessage(ByteReader kReader);
    // A single item change: types 2, 8, 9, 12, 15 (the list counts rise by one); a slot beyond the
    // type's capacity or another type stores nothing. Answers whether it was stored.
    bool PlaceItem(uint32_t uiType, ItemObject* pkItem, uint32_t uiSlot);
    // Types 3, 13, 14, 16 with slot at most 97: replaces the slot; true when an item was placed.
    bool PlaceFurniture(uint32_t uiType, uint32_t uiSlot, ItemObject* pkItem);

    // The item at a slot of a type; null for an empty slot, an unknown type or a slot out of range.
    ItemObject* GetItem(uint32_t uiType, uint32_t uiSlot) const;
    uint32_t GetList2Count() const { return m_uiList2Count; }
    uint32_t GetList15Count() const { return m_uiList15Count; }

    // First item of the id in equipment then bag; null for 0xFFFF or none.
    ItemObject* FindItem(uint16_t usItemId) const;
    // Bag count of the id (an item with maximum stack 1 counts 1).
    uint32_t CountItem(uint16_t usItemId) const;
    // Equipment and bag: counts of the id's items whose maximum stack is above 1.
    uint32_t CountStackableItem(uint16_t usItemId) const;
    uint32_t CountUsedBagSlots() const;
    bool HasRoomFor(uint16_t usItemId) const;
    // Usable bag size 48 + 24 x (charged effects of kind 2), at most 96.
    static uint32_t GetUsableBagSize();
    // A partial stack of the item's id within the usable size, else an empty slot; -1 when none.
    int32_t FindBagSlotForItem(const ItemObject& kItem) const;
    // The first empty bag slot of all 96, whatever pages are usable; -1 for a full bag.
    int32_t FindFirstEmptyBagSlot() const;
    ItemObject* GetEquippedWeapon() const;
    ItemObject* GetEquippedClass26Item() const;
    bool QueryWeaponKind(uint32_t uiQuestion) const;
    ItemObject* FindFurnitureByPlacement(uint16_t usPlacement) const;
    uint32_t CountFreeStatResetItems() const;
    uint32_t CountSkillReloadBundles() const;
    // Bag location (0x2400 | slot) of the first item so named; -1 when none.
    int32_t FindWeaponTitleClearItem() const;
    int32_t FindVaultItem() const;
    // Whether a row could be equipped beside the hand items worn now.
    bool IsCompatibleWithEquipped(const ItemInfoColumns& kRow) const;
    // Takes one from the equipped class-26 item's value, not below 0.
    void UseEquippedClass26Charge();
    // The house code (the MiniHouse row's first byte) of the item in charged-item slot 0, found
    // by its look's name; 0 without such an item, look or row.
    uint8_t GetHouseCode() const;
    // The sound of that MiniHouse row, kept once found; "SFX_LearnSkill" until one was found.
    const char* GetLearnSkillSound() const;
    // A monster of the id was killed: every weapon-title slot of the equipped weapon that counts
    // this monster gains one kill while its count is below the threshold of its title level
    // (the low 28 bits count, the top 4 bits are kept).
    void CountWeaponTitleKill(uint16_t usMonsterId);

private:
    Inventory() = default;
    // The slot a type and slot address; null when the type holds no array here or the slot is
    // beyond its capacity.
    ItemObjectPtr* SlotOf(uint32_t uiType, uint32_t uiSlot);
    const ItemObjectPtr* SlotOf(uint32_t uiType, uint32_t uiSlot) const;
    uint32_t SumBagCountsNamed(const char* pcName) const;
    int32_t FindBagLocation(const char* pcName, size_t uiCompare) const;

    bool m_bRequestPending = false;
    uint8_t m_ucActivityKind = 0;
    std::array<ItemObjectPtr, kBagSlots> m_aspBag;
    std::array<ItemObjectPtr, kEquipSlots> m_aspEquipment;
    std::array<ItemObjectPtr, kChargedHighSlots> m_aspChargedHigh;
    std::array<ItemObjectPtr, kChargedLowSlots> m_aspChargedLow;
    std::array<std::array<ItemObjectPtr, kFurnitureSlots>, 4> m_aaspFurniture;  // 3, 13, 14, 16
    std::array<ItemObjectPtr, kList2Slots> m_aspList2;
    uint32_t m_uiList2Count = 0;
    std::array<ItemObjectPtr, kList15Slots> m_aspList15;
    uint32_t m_uiList15Count = 0;
};
