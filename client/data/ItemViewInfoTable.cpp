/*
 * Supplies the row rule and the u16 key; the last sound name ends at 600 + 32 = 632, which is
 * exactly the minimum row length.
 */
#include "client/data/ItemViewInfoTable.h"

#include "client/data/DataTableBytes.h"

namespace
{
// The three sound names, 32 characters each.
constexpr TableTextField kItemViewInfoTableTexts[] = {{536, 32}, {568, 32}, {600, 32}};
}

const TableRowRule& ItemViewInfoTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, kItemViewInfoTableTexts};
    return s_kRule;
}

uint16_t ItemViewInfoTable::GetRowKey(const uint8_t* pucRow) const
{
    return ReadTableU16(pucRow);
}
