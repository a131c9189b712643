#pragma once
// "NPCViewInfo.qzt": how non-player characters look.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class NPCViewInfoTable final : public TableFile, public TableSingleton<NPCViewInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 15482;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
