#pragma once
// "MiniHouseEndure.qzt": mini-house durability.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class MiniHouseEndureTable final : public TableFile, public TableSingleton<MiniHouseEndureTable>
{
public:
    static constexpr uint32_t kLayoutId = 251;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
