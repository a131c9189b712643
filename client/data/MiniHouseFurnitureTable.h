#pragma once
// "MiniHouseFurniture.qzt": mini-house furniture.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class MiniHouseFurnitureTable final : public TableFile, public TableSingleton<MiniHouseFurnitureTable>
{
public:
    static constexpr uint32_t kLayoutId = 1038;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
