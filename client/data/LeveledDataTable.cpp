/*
 * Indexes table rows by a u16 key and a level byte in one flat array, at slot key * kLevelsPerKey
 * + level. Load checks the rows and builds the index; the lookups then only read it. The index
 * points into rows owned by m_kTable, so both are replaced and released together.
 */
#include "client/data/LeveledDataTable.h"

#include "client/data/DataTableBytes.h"

LeveledDataTable WeaponTitleData;

LeveledDataTable::LeveledDataTable() = default;

LeveledDataTable::~LeveledDataTable() = default;

bool LeveledDataTable::Load(const char* pcPath, uint32_t uiLayoutId, uint32_t uiRowLength)
{
    // The old index goes first, since loading replaces the rows it points to; a failed load
    // therefore leaves lookups empty.
    m_ppucLevelIndex.reset();
    m_uiIndexLength = 0;
    if (!m_kTable.LoadChecked(pcPath, uiLayoutId, uiRowLength))
        return false;

    const uint32_t uiRowCount = m_kTable.GetRowCount();
    uint32_t uiLength = 0;
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        if (m_kTable.GetRowLength(i) < kMinRowLength)
            return false;
        const uint8_t* pucRow = m_kTable.GetRow(i);
        const uint32_t uiLevel = pucRow[kLevelOffset];
        // A level this high would land in the next key's slots.
        if (uiLevel >= kLevelsPerKey)
            return false;
        const uint32_t uiSlot = ReadTableU16(pucRow) * kLevelsPerKey + uiLevel;
        uiLength = uiSlot + 1 > uiLength ? uiSlot + 1 : uiLength;
    }
    if (uiLength == 0)
        return true;

    // The parentheses zero the array, so slots without a row read as null.
    m_ppucLevelIndex.reset(new const uint8_t*[uiLength]());
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        const uint8_t* pucRow = m_kTable.GetRow(i);
        // With a repeated key and level, the later row wins.
        m_ppucLevelIndex[ReadTableU16(pucRow) * kLevelsPerKey + pucRow[kLevelOffset]] = pucRow;
    }
    m_uiIndexLength = uiLength;
    return true;
}

int LeveledDataTable::GetLastLevel(uint16_t usKey) const
{
    const uint32_t uiBase = usKey * kLevelsPerKey;
    if (uiBase >= m_uiIndexLength)
        return -1;
    // Counts levels from 0 up to the first gap: levels 0, 1 and 3 give 1, and a missing level 0
    // gives -1.
    int iPresent = 0;
    while (iPresent < static_cast<int>(kLevelsPerKey) && uiBase + iPresent < m_uiIndexLength &&
           m_ppucLevelIndex[uiBase + iPresent] != nullptr)
        ++iPresent;
    return iPresent - 1;
}

int LeveledDataTable::GetLevelForCount(uint16_t usKey, uint32_t uiCount) const
{
    const uint32_t uiBase = usKey * kLevelsPerKey;
    if (uiBase >= m_uiIndexLength)
        return -1;
    for (uint32_t i = 0; i < kLevelsPerKey; ++i)
    {
        if (uiBase + i >= m_uiIndexLength || m_ppucLevelIndex[uiBase + i] == nullptr)
            return static_cast<int>(i) - 1;
        // The first threshold above the count decides. With thresholds 10, 50 and 200, a count of
        // 9 gives level 0, 10 gives 1, and 200 or more stays at the last level, 2.
        if (uiCount < ReadTableU32(m_ppucLevelIndex[uiBase + i] + kThresholdOffset))
            return static_cast<int>(i);
    }
    return static_cast<int>(kLevelsPerKey) - 1;
}

const uint8_t* LeveledDataTable::FindByCount(uint16_t usKey, uint32_t uiCount, int* piLevel) const
{
    const int iLevel = GetLevelForCount(usKey, uiCount);
    if (piLevel != nullptr)
        *piLevel = iLevel;
    if (iLevel < 0)
        return nullptr;
    const uint32_t uiSlot = usKey * kLevelsPerKey + static_cast<uint32_t>(iLevel);
    return uiSlot < m_uiIndexLength ? m_ppucLevelIndex[uiSlot] : nullptr;
}

const uint8_t* LeveledDataTable::GetByLevel(uint16_t usKey, int iLevel) const
{
    // Levels count from 1 here but from 0 in GetByIndex.
    if (iLevel <= 0 || iLevel > static_cast<int>(kLevelsPerKey))
        return nullptr;
    return GetByIndex(usKey, iLevel - 1);
}

const uint8_t* LeveledDataTable::GetByIndex(uint16_t usKey, int iLevel) const
{
    if (iLevel < 0)
        return nullptr;
    // 64-bit arithmetic keeps a large level from wrapping back into the index.
    const uint64_t ulSlot = static_cast<uint64_t>(usKey) * kLevelsPerKey + static_cast<uint64_t>(iLevel);
    return ulSlot < m_uiIndexLength ? m_ppucLevelIndex[ulSlot] : nullptr;
}

void LeveledDataTable::Release()
{
    m_ppucLevelIndex.reset();
    m_uiIndexLength = 0;
    m_kTable.FreeAll();
}
