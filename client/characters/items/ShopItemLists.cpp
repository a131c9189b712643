/*
 * Turns shop messages into lists that are read by index. The item and skill-book readers share one
 * pattern: ReadEntries decodes the message, an entry at position 0 chooses the target list, and
 * Place puts it and the entries after it there until another position 0 chooses again. Both of
 * them and the stone reader empty the bounded lists first, while the title list is refilled only
 * by its own reader and outlives the other messages. Entry hands out pointers into the vectors, so
 * they must not be kept across the next message.
 */
#include "client/characters/items/ShopItemLists.h"

#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"

#include <cstring>

namespace
{
constexpr size_t kShopEntrySize = 3;

// The usable-class set of an item row (32-bit at byte 199), tested bit by bit.
uint32_t UsableClasses(uint16_t usItemId)
{
    // A missing table or a row too short for the field gives the empty set, which matches no base
    // class.
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (!pkTable)
        return 0;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    kRow.Seek(199);
    const uint32_t uiSet = kRow.U32();
    return kRow.Ok() ? uiSet : 0;
}

// A PassiveSkillView row whose name (text at byte 2) is the text.
bool IsPassiveSkillName(const char* pcName)
{
    const PassiveSkillViewTable* pkTable = PassiveSkillViewTable::GetInstance();
    if (!pkTable)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        kRow.Seek(2);
        char acName[33] = {};
        kRow.FieldText(acName, sizeof(acName), 32);
        if (std::strcmp(acName, pcName) == 0)
            return true;
    }
    return false;
}
}  // namespace

ShopItemLists& ShopItemLists::Get()
{
    static ShopItemLists s_kLists;
    return s_kLists;
}

void ShopItemLists::Reset()
{
    ShopItemLists& rkLists = Get();
    rkLists.ClearBounded();
    rkLists.m_kListD.clear();
    rkLists.m_aauiStones = {};
}

uint32_t ShopItemLists::BookList(uint32_t uiBaseClass, bool bPassive)
{
    // The index in kBaseClasses is the offset in the enum: class 15 has index 2, so its active
    // books are list 3 + 2 = 5 and its passive ones 7 + 2 = 9.
    for (uint32_t i = 0; i < 4; ++i)
        if (kBaseClasses[i] == uiBaseClass)
            return (bPassive ? kListPassive0 : kListActive0) + i;
    return kNoList;
}

const ShopEntry* ShopItemLists::Entry(uint32_t uiList, uint32_t uiIndex) const
{
    // kNoList equals kBoundedLists, so the answer for an unknown base class fails this check and
    // gives null.
    if (uiList >= kBoundedLists || uiIndex >= m_akLists[uiList].size())
        return nullptr;
    return &m_akLists[uiList][uiIndex];
}

void ShopItemLists::ClearBounded()
{
    for (std::vector<ShopEntry>& rkList : m_akLists)
        rkList.clear();
}

void ShopItemLists::Place(uint32_t uiList, const ShopEntry& kEntry)
{
    std::vector<ShopEntry>& rkList = m_akLists[uiList];
    // With 3 entries held, position 5 pads indexes 3 and 4 and the entry lands at 5, while
    // position 1 lands at 3. From position 200 on, the padding fills the list and the entry itself
    // is dropped.
    while (rkList.size() < kEntry.ucPosition && rkList.size() < kListCapacity)
        rkList.push_back(ShopEntry{});
    if (rkList.size() < kListCapacity)
        rkList.push_back(kEntry);
}

std::vector<ShopEntry> ShopItemLists::ReadEntries(ByteReader& rkReader)
{
    const uint16_t usCount = rkReader.U16();
    rkReader.Skip(2);
    // With 10 bytes left and a count of 5, 10 / 3 gives 3 entries, so the vector is never sized
    // beyond what the message holds.
    const size_t uiCount = rkReader.ClampCount(usCount, kShopEntrySize, SIZE_MAX);
    std::vector<ShopEntry> kEntries(uiCount);
    for (ShopEntry& rkEntry : kEntries)
    {
        rkEntry.ucPosition = rkReader.U8();
        rkEntry.usItemId = rkReader.U16();
    }
    return kEntries;
}

void ShopItemLists::ReadItemShop(ByteReader kReader)
{
    ClearBounded();
    uint32_t uiTarget = kNoList;
    for (const ShopEntry& kEntry : ReadEntries(kReader))
    {
        if (kEntry.ucPosition == 0)
        {
            // An id without row sorts with the rest of the goods.
            ItemInfoColumns kRow;
            const uint32_t uiClass = ItemInfoColumns::Find(kEntry.usItemId, kRow) ? kRow.uiItemClass : UINT32_MAX;
            // The class of the opening entry decides for its whole run; the entries after it are
            // placed without looking at their own class.
            uiTarget = uiClass == 5 ? kListA : (uiClass >= 6 && uiClass <= 8) ? kListB : kListC;
        }
        if (uiTarget != kNoList)  // a list that does not start at position 0 has no tab
            Place(uiTarget, kEntry);
    }
}

void ShopItemLists::ReadSkillBookShop(ByteReader kReader)
{
    ClearBounded();
    uint32_t uiTarget = kNoList;
    for (const ShopEntry& kEntry : ReadEntries(kReader))
    {
        ItemInfoColumns kRow;
        // This test comes before the position test, so an entry of another class at position 0
        // does not open a list and the running one goes on.
        if (!ItemInfoColumns::Find(kEntry.usItemId, kRow) || kRow.uiItemClass != 11)
            continue;
        if (kEntry.ucPosition == 0)
        {
            // An entry whose list cannot be chosen is skipped and leaves the last choice.
            uint32_t uiChosen = kNoList;
            if (kEntry.usItemId > 19999)
                uiChosen = kListProduction;
            else
            {
                const bool bActive = LookupNamedRecord(kRow.acInternalName) != nullptr;
                if (!bActive && !IsPassiveSkillName(kRow.acInternalName))
                    continue;
                const uint32_t uiClasses = UsableClasses(kEntry.usItemId);
                // The first match in this order wins, not the lowest bit: a set of 0x8100 has bits
                // 8 and 15 and goes to the list of class 15.
                for (uint32_t uiBase : {1u, 15u, 8u, 22u})
                    if (uiClasses & (1u << uiBase))
                    {
                        uiChosen = BookList(uiBase, !bActive);
                        break;
                    }
            }
            if (uiChosen == kNoList)
                continue;
            uiTarget = uiChosen;
        }
        if (uiTarget != kNoList)
            Place(uiTarget, kEntry);
    }
}

void ShopItemLists::ReadTitleItemShop(ByteReader kReader)
{
    m_kListD.clear();
    const std::vector<ShopEntry> kEntries = ReadEntries(kReader);
    // The list is dense: its index is the position. Positions that do not rise past the list's
    // end could never be reached and are skipped.
    for (const ShopEntry& kEntry : kEntries)
    {
        if (kEntry.ucPosition < m_kListD.size())
            continue;
        // Positions 0, 1, 1, 4 give five entries: the second 1 is skipped and 2 and 3 are filled
        // with empties. A position is one byte, so the list ends at 256 entries at most.
        while (m_kListD.size() < kEntry.ucPosition)
            m_kListD.push_back(ShopEntry{});
        m_kListD.push_back(kEntry);
    }
}

void ShopItemLists::ReadStoneShop(ByteReader kReader)
{
    ClearBounded();
    m_aauiStones = {};
    // Read into a local first, so a message that ends early cannot leave one record new and the
    // other zero.
    std::array<std::array<uint32_t, 3>, 2> aauiRead{};
    for (auto& rkRecord : aauiRead)
        for (uint32_t& ruiValue : rkRecord)
            ruiValue = kReader.U32();
    if (kReader.Ok())
        m_aauiStones = aauiRead;
}
