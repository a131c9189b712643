#pragma once
// "ItemShopView.qzt": how item-shop goods are shown.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class ItemShopViewTable final : public TableFile, public TableSingleton<ItemShopViewTable>
{
public:
    static constexpr uint32_t kLayoutId = 4146;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
