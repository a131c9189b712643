#pragma once
// "ItemInfo.qzt": items, by item id; the item's terminated name from byte 2.
#include "client/data/TableSingleton.h"
#include "client/data/U16KeyedTableFile.h"

class ItemInfoTable final : public U16KeyedTableFile, public TableSingleton<ItemInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 50629;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 3;
    static const TableRowRule& GetRowRule()
    {
        static constexpr TableTextField s_akTexts[] = {{2, 0}};
        static const TableRowRule s_kRule = {kMinRowLength, s_akTexts};
        return s_kRule;
    }
};
