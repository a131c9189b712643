#pragma once
// "GTIView.qzt": how guild tournament items are shown.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class GTIViewTable final : public TableFile, public TableSingleton<GTIViewTable>
{
public:
    static constexpr uint32_t kLayoutId = 140;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
