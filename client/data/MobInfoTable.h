#pragma once
// "MobInfo.qzt": monsters by id. Rows hold the monster's terminated name from byte 2.
#include "client/data/IndexedTableFile.h"
#include "client/data/TableSingleton.h"

class MobInfoTable final : public IndexedTableFile, public TableSingleton<MobInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 1234;
    // The least row data length the readers of this table need.
    static constexpr uint32_t kMinRowLength = 3;
    static const TableRowRule& GetRowRule();

    // The row's first u16.
    uint16_t GetRowKey(const uint8_t* pucRow) const override;
};
