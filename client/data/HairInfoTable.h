#pragma once
// "HairInfo.qzt": hair styles.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class HairInfoTable final : public TableFile, public TableSingleton<HairInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 13583;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
