#pragma once
// "SetItemEffect.qzt": the effects of item sets.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class SetItemEffectTable final : public TableFile, public TableSingleton<SetItemEffectTable>
{
public:
    static constexpr uint32_t kLayoutId = 529;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
