#pragma once
// A table file that also finds a row by its 16-bit key: an array of max key + 1 row pointers,
// built after every successful load (TableFile::OnLoaded). Lookup by id is one bounds test and
// one array read; the array is sized by the highest key, not by the row count.
#include "client/data/format/TableFile.h"

#include <cstdint>
#include <memory>

class IndexedTableFile : public TableFile
{
public:
    IndexedTableFile();
    ~IndexedTableFile() override;

    // Builds the index (BuildIndex).
    bool OnLoaded() override;
    // The key of one row (the row's first u16 for most tables).
    virtual uint16_t GetRowKey(const uint8_t* pucRow) const = 0;
    // True unless the key is 0xFFFF.
    virtual bool IsValidKey(uint16_t usKey) const;

    // Takes every row's key; fails for a table without rows; otherwise replaces the index by a
    // zeroed array of max key + 1 entries filled in row order (a later row with the same key
    // wins) and stores the max key.
    bool BuildIndex();

    // The row whose key is usId; null for an invalid key, an id above the max key, or an id no
    // row has.
    const uint8_t* GetById(uint16_t usId) const;
    uint16_t GetMaxKey() const { return m_usMaxKey; }
    // A bounded reader over the data of the row GetById serves; an empty reader (every read
    // fails) when it serves none.
    ByteReader GetReaderById(uint16_t usId) const;
    // Reads the row whose key is usId with TRow::Read (TableRows.h); false when there is none or
    // it is too short for TRow.
    template <class TRow>
    bool ReadById(uint16_t usId, TRow& kRow) const
    {
        ByteReader kReader = GetReaderById(usId);
        return TRow::Read(kReader, kRow);
    }

protected:
    // The index points into the file that a new load frees: drop it first.
    void ReleaseRowViews() override;

private:
    std::unique_ptr<const uint8_t*[]> m_ppucIndex;
    uint16_t m_usMaxKey = 0;
};
