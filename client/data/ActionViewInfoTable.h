#pragma once
// "ActionViewInfo.qzt": the character actions (emotes and the like). Rows hold the action id byte
// at byte 0, which is the row's key, and the action's terminated name from byte 1.
#include "client/data/IndexedTableFile.h"
#include "client/data/TableSingleton.h"

class ActionViewInfoTable final : public IndexedTableFile, public TableSingleton<ActionViewInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 571;
    static constexpr uint32_t kMinRowLength = 2;
    static const TableRowRule& GetRowRule();

    // The row's first byte.
    uint16_t GetRowKey(const uint8_t* pucRow) const override;

    // The first row, in row order, whose name equals the text byte for byte; null for a null or
    // empty text, when none matches, or when no table is loaded.
    static const uint8_t* FindByName(const char* pcName);
};
