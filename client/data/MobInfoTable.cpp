/*
 * Supplies the row rule and key for monsters; the 3-byte minimum covers the u16 key and an empty
 * name's terminator.
 */
#include "client/data/MobInfoTable.h"

#include "client/data/DataTableBytes.h"

namespace
{
// The monster's name.
constexpr TableTextField kMobInfoTableTexts[] = {{2, 0}};
}

const TableRowRule& MobInfoTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, kMobInfoTableTexts};
    return s_kRule;
}

uint16_t MobInfoTable::GetRowKey(const uint8_t* pucRow) const
{
    return ReadTableU16(pucRow);
}
