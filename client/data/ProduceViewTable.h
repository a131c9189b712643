#pragma once
// "ProduceView.qzt": how production recipes are shown.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class ProduceViewTable final : public TableFile, public TableSingleton<ProduceViewTable>
{
public:
    static constexpr uint32_t kLayoutId = 1030;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
