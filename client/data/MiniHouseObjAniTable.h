#pragma once
// "MiniHouseObjAni.qzt": mini-house object animations.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class MiniHouseObjAniTable final : public TableFile, public TableSingleton<MiniHouseObjAniTable>
{
public:
    static constexpr uint32_t kLayoutId = 625;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
