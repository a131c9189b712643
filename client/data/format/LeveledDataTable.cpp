/*
 * Finds rows by key and level through a flat array with ten slots per key, laid over the rows of a
 * DataTable. Load checks all rows before it builds the array, so the lookups can rely on readable
 * rows and levels 0 to 9. The array holds pointers into the table's image, so it is dropped before
 * the image is reloaded or freed. While there is no index its length is 0 and every lookup answers
 * -1 or null.
 */
#include "client/data/format/LeveledDataTable.h"

#include "client/data/format/TableRows.h"

// The header repeats the row length as a number instead of including TableRows.h; this stops the
// build when the two drift apart.
static_assert(LeveledDataTable::kMinRowLength == LeveledRow::kLength);

namespace
{
// The row of an index slot, read; false for an empty slot.
bool ReadLeveledRow(const uint8_t* pucRow, LeveledRow& kRow)
{
    if (pucRow == nullptr)
        return false;
    // The length comes from the row's own prefix, so a bare index pointer is enough to bound the
    // read.
    ByteReader kReader(pucRow, DataTable::GetServedRowLength(pucRow));
    return LeveledRow::Read(kReader, kRow);
}
}

LeveledDataTable WeaponTitleData;

LeveledDataTable::LeveledDataTable() = default;

LeveledDataTable::~LeveledDataTable() = default;

bool LeveledDataTable::Load(const char* pcPath, uint32_t uiLayoutId, uint32_t uiRowLength)
{
    // Dropped before the load, which may overwrite or release the image these pointers refer to.
    m_ppucLevelIndex.reset();
    m_uiIndexLength = 0;
    if (!m_kTable.LoadChecked(pcPath, uiLayoutId, uiRowLength))
        return false;

    const uint32_t uiRowCount = m_kTable.GetRowCount();
    uint32_t uiLength = 0;
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        // Level 10 of key 3 would land in slot 40, which belongs to key 4 level 0, so the level
        // test below keeps keys apart.
        if (m_kTable.GetRowLength(i) < kMinRowLength)
            return false;
        LeveledRow kRow;
        if (!ReadLeveledRow(m_kTable.GetRow(i), kRow) || kRow.m_ucLevel >= kLevelsPerKey)
            return false;
        // Key 3 level 2 is slot 32 and needs a length of 33. The highest slot, 65535 * 10 + 9 =
        // 655359, fits easily.
        const uint32_t uiSlot = kRow.m_usKey * kLevelsPerKey + kRow.m_ucLevel;
        uiLength = uiSlot + 1 > uiLength ? uiSlot + 1 : uiLength;
    }
    if (uiLength == 0)
        return true;

    m_ppucLevelIndex.reset(new const uint8_t*[uiLength]());
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        const uint8_t* pucRow = m_kTable.GetRow(i);
        LeveledRow kRow;
        ReadLeveledRow(pucRow, kRow);  // read once above, cannot fail now
        m_ppucLevelIndex[kRow.m_usKey * kLevelsPerKey + kRow.m_ucLevel] = pucRow;
    }
    // Set only once the array is filled, since the lookups take this length as their sign that the
    // array exists.
    m_uiIndexLength = uiLength;
    return true;
}

int LeveledDataTable::GetLastLevel(uint16_t usKey) const
{
    const uint32_t uiBase = usKey * kLevelsPerKey;
    if (uiBase >= m_uiIndexLength)
        return -1;
    // Counting stops at the first gap: with levels 0, 1 and 3 present the answer is 1. The index
    // ends at the highest used slot, so the last key may have fewer than ten slots and needs the
    // bounds test too.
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
    // With thresholds 10, 30 and 60 at levels 0 to 2, count 9 gives level 0, count 10 gives level
    // 1, and count 60 runs on to the empty slot 3 and gives level 2. An empty level 0 gives -1.
    for (uint32_t i = 0; i < kLevelsPerKey; ++i)
    {
        LeveledRow kRow;
        if (uiBase + i >= m_uiIndexLength || !ReadLeveledRow(m_ppucLevelIndex[uiBase + i], kRow))
            return static_cast<int>(i) - 1;
        if (uiCount < kRow.m_uiThreshold)
            return static_cast<int>(i);
    }
    return static_cast<int>(kLevelsPerKey) - 1;
}

const uint8_t* LeveledDataTable::FindByCount(uint16_t usKey, uint32_t uiCount, int* piLevel) const
{
    const int iLevel = GetLevelForCount(usKey, uiCount);
    // Written before the failure test, so the caller also gets the -1.
    if (piLevel != nullptr)
        *piLevel = iLevel;
    if (iLevel < 0)
        return nullptr;
    const uint32_t uiSlot = usKey * kLevelsPerKey + static_cast<uint32_t>(iLevel);
    return uiSlot < m_uiIndexLength ? m_ppucLevelIndex[uiSlot] : nullptr;
}

const uint8_t* LeveledDataTable::GetByLevel(uint16_t usKey, int iLevel) const
{
    if (iLevel <= 0 || iLevel > static_cast<int>(kLevelsPerKey))
        return nullptr;
    // Level 1 is the row stored with level 0.
    return GetByIndex(usKey, iLevel - 1);
}

const uint8_t* LeveledDataTable::GetByIndex(uint16_t usKey, int iLevel) const
{
    if (iLevel < 0)
        return nullptr;
    const uint64_t ulSlot = static_cast<uint64_t>(usKey) * kLevelsPerKey + static_cast<uint64_t>(iLevel);
    return ulSlot < m_uiIndexLength ? m_ppucLevelIndex[ulSlot] : nullptr;
}

void LeveledDataTable::Release()
{
    // The index goes first, as it points into the image FreeAll releases.
    m_ppucLevelIndex.reset();
    m_uiIndexLength = 0;
    m_kTable.FreeAll();
}
