#pragma once
// "SetItemView.qzt": how item sets are shown.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class SetItemViewTable final : public TableFile, public TableSingleton<SetItemViewTable>
{
public:
    static constexpr uint32_t kLayoutId = 44;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
