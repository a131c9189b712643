#pragma once
// The goods of the NPC shop the player opened, sorted into fixed lists so the shop windows can
// page through them: the item shop's three tabs (A weapons, B classes 6-8, C the rest), the
// skill-book lists per base class (1, 8, 15, 22) and skill kind plus the production books, the
// weapon-title list of any length (D) and two soul-stone price records. Every shop message
// rebuilds them. Bounded lists hold at most 200 entries; an entry lands at max(count, position)
// with empty entries before it. Entries that cannot be placed (no list chosen yet, a position
// behind the title list's end) are skipped. One program-wide instance (Get); Reset serves
// tests. Main thread only.
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>
#include <vector>

struct ShopEntry
{
    uint8_t ucPosition = 0;
    uint16_t usItemId = 0xFFFF;
};

class ShopItemLists
{
public:
    static constexpr uint32_t kListCapacity = 200;
    static constexpr uint32_t kBaseClasses[4] = {1, 8, 15, 22};

    static ShopItemLists& Get();
    static void Reset();

    uint32_t GetCountA() const { return Count(kListA); }
    uint32_t GetCountB() const { return Count(kListB); }
    uint32_t GetCountC() const { return Count(kListC); }
    const ShopEntry* GetEntryA(uint32_t uiIndex) const { return Entry(kListA, uiIndex); }
    const ShopEntry* GetEntryB(uint32_t uiIndex) const { return Entry(kListB, uiIndex); }
    const ShopEntry* GetEntryC(uint32_t uiIndex) const { return Entry(kListC, uiIndex); }
    // Base class 1, 8, 15 or 22; other classes have no list (0, null).
    uint32_t GetActiveBookCount(uint32_t uiBaseClass) const { return Count(BookList(uiBaseClass, false)); }
    const ShopEntry* GetActiveBookEntry(uint32_t uiBaseClass, uint32_t uiIndex) const { return Entry(BookList(uiBaseClass, false), uiIndex); }
    uint32_t GetPassiveBookCount(uint32_t uiBaseClass) const { return Count(BookList(uiBaseClass, true)); }
    const ShopEntry* GetPassiveBookEntry(uint32_t uiBaseClass, uint32_t uiIndex) const { return Entry(BookList(uiBaseClass, true), uiIndex); }
    uint32_t GetProductionBookCount() const { return Count(kListProduction); }
    const ShopEntry* GetProductionBookEntry(uint32_t uiIndex) const { return Entry(kListProduction, uiIndex); }
    const std::vector<ShopEntry>& GetListD() const { return m_kListD; }
    const std::array<uint32_t, 3>& GetStoneRecord1() const { return m_aauiStones[0]; }
    const std::array<uint32_t, 3>& GetStoneRecord2() const { return m_aauiStones[1]; }

    // Shop messages: 16-bit count, 2 unread bytes, 3-byte entries (the count is clamped to the
    // entries the message holds).
    void ReadItemShop(ByteReader kReader);
    void ReadSkillBookShop(ByteReader kReader);
    void ReadTitleItemShop(ByteReader kReader);
    // The soul-stone prices: 24 bytes, two records of three 32-bit values; the bounded lists are
    // emptied. A short message leaves the records zero.
    void ReadStoneShop(ByteReader kReader);

private:
    enum : uint32_t
    {
        kListA,
        kListB,
        kListC,
        kListActive0,   // four active-book lists in base-class order 1, 8, 15, 22
        kListPassive0 = kListActive0 + 4,
        kListProduction = kListPassive0 + 4,
        kBoundedLists,
        kNoList = kBoundedLists,
    };

    ShopItemLists() = default;
    static uint32_t BookList(uint32_t uiBaseClass, bool bPassive);
    uint32_t Count(uint32_t uiList) const { return uiList < kBoundedLists ? static_cast<uint32_t>(m_akLists[uiList].size()) : 0; }
    const ShopEntry* Entry(uint32_t uiList, uint32_t uiIndex) const;
    void ClearBounded();
    // Appends empty entries up to the position, then the entry, within the capacity.
    void Place(uint32_t uiList, const ShopEntry& kEntry);
    static std::vector<ShopEntry> ReadEntries(ByteReader& rkReader);

    std::array<std::vector<ShopEntry>, kBoundedLists> m_akLists;
    std::vector<ShopEntry> m_kListD;
    std::array<std::array<uint32_t, 3>, 2> m_aauiStones{};
};
