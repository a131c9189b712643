/*
 * The 18-byte minimum reaches through the u32 at byte 14.
 */
#include "client/data/EffectViewInfoTable.h"

const TableRowRule& EffectViewInfoTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, {}};
    return s_kRule;
}
