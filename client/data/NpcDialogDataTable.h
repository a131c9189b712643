#pragma once
// "NpcDialogData.qzt": non-player character dialogues, by id.
#include "client/data/TableSingleton.h"
#include "client/data/U16KeyedTableFile.h"

class NpcDialogDataTable final : public U16KeyedTableFile, public TableSingleton<NpcDialogDataTable>
{
public:
    static constexpr uint32_t kLayoutId = 68;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 2;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
