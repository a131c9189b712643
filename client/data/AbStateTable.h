#pragma once
// "AbState.qzt": abnormal states, by id.
#include "client/data/TableSingleton.h"
#include "client/data/U16KeyedTableFile.h"

class AbStateTable final : public U16KeyedTableFile, public TableSingleton<AbStateTable>
{
public:
    static constexpr uint32_t kLayoutId = 3906;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 2;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
