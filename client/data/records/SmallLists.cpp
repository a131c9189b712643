/*
 * Linear searches over fixed arrays in which just the first m_iCount slots are live. The chat list
 * looks a name up before writing, so a name takes one slot; the item list appends without looking,
 * so equal keys can coexist and lookup and removal take the first. Lookups return pointers into
 * the array, and a removal can put a different entry behind such a pointer.
 */
#include "client/data/records/SmallLists.h"

#include <algorithm>
#include <cstring>

int ChatBlockList::FindIndex(const uint8_t (&aucName)[16]) const
{
    for (int i = 0; i < m_iCount; ++i)
        if (std::memcmp(m_akEntries[i].aucName, aucName, sizeof(aucName)) == 0)
            return i;
    return -1;
}

int ChatBlockList::AddOrUpdate(const ChatBlockEntry& kEntry)
{
    if (m_iCount > kCapacity)
        return 0;
    // The search comes before the capacity check, so a list of 100 still accepts a new value for a
    // name it holds.
    const int iFound = FindIndex(kEntry.aucName);
    if (iFound >= 0)
    {
        m_akEntries[iFound] = kEntry;
        return 2;
    }
    if (m_iCount >= kCapacity)
        return 0;
    m_akEntries[m_iCount++] = kEntry;
    return 1;
}

bool ChatBlockList::Remove(const uint8_t (&aucName)[16])
{
    const int iFound = FindIndex(aucName);
    if (iFound < 0)
        return false;
    // Removing index 1 of 4 moves entries 2 and 3 down to 1 and 2. Slot 3 keeps its old bytes, but
    // the lowered count hides them.
    std::move(m_akEntries.begin() + iFound + 1, m_akEntries.begin() + m_iCount, m_akEntries.begin() + iFound);
    --m_iCount;
    return true;
}

const ChatBlockEntry* ChatBlockList::FindByName(const uint8_t (&aucName)[16]) const
{
    const int iFound = FindIndex(aucName);
    return iFound >= 0 ? &m_akEntries[iFound] : nullptr;
}

const ChatBlockEntry* ChatBlockList::GetAt(int iIndex) const
{
    return (iIndex >= 0 && iIndex < m_iCount) ? &m_akEntries[iIndex] : nullptr;
}

ItemEntryList& ItemEntryList::Get()
{
    static ItemEntryList s_kList;
    return s_kList;
}

uint32_t ItemEntryList::KeyOf(const uint8_t* pucRecord)
{
    // Built byte by byte, so neither alignment nor host byte order matters: 0B 00 00 00 gives 11.
    return static_cast<uint32_t>(pucRecord[0]) | (static_cast<uint32_t>(pucRecord[1]) << 8) |
           (static_cast<uint32_t>(pucRecord[2]) << 16) | (static_cast<uint32_t>(pucRecord[3]) << 24);
}

bool ItemEntryList::Add(const uint8_t (&aucRecord)[kEntrySize])
{
    if (m_iCount >= kCapacity)
        return false;
    std::memcpy(m_aaucEntries[m_iCount].data(), aucRecord, kEntrySize);
    ++m_iCount;
    return true;
}

bool ItemEntryList::Remove(uint32_t uiKey)
{
    for (int i = 0; i < m_iCount; ++i)
    {
        if (KeyOf(m_aaucEntries[i].data()) == uiKey)
        {
            std::move(m_aaucEntries.begin() + i + 1, m_aaucEntries.begin() + m_iCount, m_aaucEntries.begin() + i);
            --m_iCount;
            return true;
        }
    }
    return false;
}

const uint8_t* ItemEntryList::FindByKey(uint32_t uiKey) const
{
    for (int i = 0; i < m_iCount; ++i)
        if (KeyOf(m_aaucEntries[i].data()) == uiKey)
            return m_aaucEntries[i].data();
    return nullptr;
}

const uint8_t* ItemEntryList::GetAt(int iIndex) const
{
    return (iIndex >= 0 && iIndex < m_iCount) ? m_aaucEntries[iIndex].data() : nullptr;
}
