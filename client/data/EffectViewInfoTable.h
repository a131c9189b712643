#pragma once
// "EffectViewInfo.qzt": effect settings such as camera shakes. Rows begin with a u16 key; bytes 2,
// 6 and 10 hold u32 amplitude, period and decay in hundredths, byte 14 a u32 kind.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class EffectViewInfoTable final : public TableFile, public TableSingleton<EffectViewInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 117;
    static constexpr uint32_t kMinRowLength = 18;
    static const TableRowRule& GetRowRule();
};
