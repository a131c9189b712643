#pragma once
// "Gather.qzt": gathering points.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class GatherTable final : public TableFile, public TableSingleton<GatherTable>
{
public:
    static constexpr uint32_t kLayoutId = 972;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
