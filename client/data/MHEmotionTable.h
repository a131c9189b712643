#pragma once
// "MHEmotion.qzt": mini-house emotions.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class MHEmotionTable final : public TableFile, public TableSingleton<MHEmotionTable>
{
public:
    static constexpr uint32_t kLayoutId = 483;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
