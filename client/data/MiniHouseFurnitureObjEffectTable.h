#pragma once
// "MiniHouseFurnitureObjEffect.qzt": effects of mini-house furniture.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class MiniHouseFurnitureObjEffectTable final : public TableFile, public TableSingleton<MiniHouseFurnitureObjEffectTable>
{
public:
    static constexpr uint32_t kLayoutId = 4631;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
