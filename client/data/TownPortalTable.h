#pragma once
// "TownPortal.qzt": town portals.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class TownPortalTable final : public TableFile, public TableSingleton<TownPortalTable>
{
public:
    static constexpr uint32_t kLayoutId = 148;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
