#pragma once
// "Riding.qzt": mounts, by id.
#include "client/data/TableSingleton.h"
#include "client/data/U16KeyedTableFile.h"

class RidingTable final : public U16KeyedTableFile, public TableSingleton<RidingTable>
{
public:
    static constexpr uint32_t kLayoutId = 5585;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 2;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
