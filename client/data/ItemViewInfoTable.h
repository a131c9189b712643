#pragma once
// "ItemViewInfo.qzt": how items look and sound, by item id. Rows hold three sound names of 32
// characters at bytes 536, 568 and 600.
#include "client/data/IndexedTableFile.h"
#include "client/data/TableSingleton.h"

class ItemViewInfoTable final : public IndexedTableFile, public TableSingleton<ItemViewInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 90467;
    // The least row data length the readers of this table need.
    static constexpr uint32_t kMinRowLength = 632;
    static const TableRowRule& GetRowRule();

    // The row's first u16.
    uint16_t GetRowKey(const uint8_t* pucRow) const override;
};
