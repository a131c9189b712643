#pragma once
// "DamageSoundInfo.qzt": damage sounds.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class DamageSoundInfoTable final : public TableFile, public TableSingleton<DamageSoundInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 3829;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
