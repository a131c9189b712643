#pragma once
// A data table whose rows are found by key and level, read as LeveledRow (TableRows.h): a u16
// key, a level (0 to 9) and the count the level needs. Slot key * 10 + level of a second index
// holds the row (a later row with the same key and level wins).
//
// Contract: its only instance is WeaponTitleData, a static object that lives for the whole run;
// loaded on the main thread at start-up. Every lookup takes the key as unsigned 16-bit and costs
// at most ten steps.
#include "client/data/format/DataTable.h"

#include <cstdint>
#include <memory>

class LeveledDataTable
{
public:
    static constexpr uint32_t kLevelsPerKey = 10;
    // The least row data length the level lookups need (a whole LeveledRow, through the
    // threshold).
    static constexpr uint32_t kMinRowLength = 39;

    LeveledDataTable();
    ~LeveledDataTable();
    LeveledDataTable(const LeveledDataTable&) = delete;
    LeveledDataTable& operator=(const LeveledDataTable&) = delete;

    // Releases the level index, then DataTable::LoadChecked; fails (file loaded, no index) when
    // that fails, when a row is shorter than kMinRowLength, or when a row's level is 10 or more.
    // A table without rows loads with no index.
    bool Load(const char* pcPath, uint32_t uiLayoutId, uint32_t uiRowLength);

    // Levels present one after another from level 0, minus 1: -1 when level 0 is absent or the key
    // has no slot, 9 at most.
    int GetLastLevel(uint16_t usKey) const;
    // The first level whose threshold the count has not reached, or the last present level when
    // it has reached them all; -1 when the key has no slot.
    int GetLevelForCount(uint16_t usKey, uint32_t uiCount) const;
    // The row of GetLevelForCount's level (stored in *piLevel when given); null when there is none.
    const uint8_t* FindByCount(uint16_t usKey, uint32_t uiCount, int* piLevel) const;
    // Level counted from 1: null for level 0 or above 10 or beyond the index.
    const uint8_t* GetByLevel(uint16_t usKey, int iLevel) const;
    // Level counted from 0: null beyond the index (or for a negative level); the entry may be null.
    const uint8_t* GetByIndex(uint16_t usKey, int iLevel) const;

    const DataTable& GetTable() const { return m_kTable; }
    uint32_t GetIndexLength() const { return m_uiIndexLength; }
    // Frees the index and the file (tests).
    void Release();

private:
    DataTable m_kTable;
    std::unique_ptr<const uint8_t*[]> m_ppucLevelIndex;
    uint32_t m_uiIndexLength = 0;
};

// The weapon title table ("WeaponTitleData.qzt", layout id 1728, 64-byte rows).
extern LeveledDataTable WeaponTitleData;
