#pragma once
// An indexed table whose row key is the row's first byte (the action table). Its rows hold one
// byte at least.
#include "client/data/format/IndexedTableFile.h"

class U8KeyedTableFile : public IndexedTableFile
{
public:
    static constexpr uint32_t kKeyLength = 1;

    // The row's first byte.
    uint16_t GetRowKey(const uint8_t* pucRow) const override { return pucRow[0]; }
};
