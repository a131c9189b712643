#pragma once
// An indexed table whose row key is the row's first u16 (every indexed table but the action
// table). Its rows hold two bytes at least.
#include "client/data/format/DataTableBytes.h"
#include "client/data/format/IndexedTableFile.h"

class U16KeyedTableFile : public IndexedTableFile
{
public:
    static constexpr uint32_t kKeyLength = 2;

    // The row's first u16.
    uint16_t GetRowKey(const uint8_t* pucRow) const override { return ReadTableU16(pucRow); }
};
