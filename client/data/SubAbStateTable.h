#pragma once
// "SubAbState.qzt": abnormal state levels, by id.
#include "client/data/TableSingleton.h"
#include "client/data/U16KeyedTableFile.h"

class SubAbStateTable final : public U16KeyedTableFile, public TableSingleton<SubAbStateTable>
{
public:
    static constexpr uint32_t kLayoutId = 1162;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 2;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
