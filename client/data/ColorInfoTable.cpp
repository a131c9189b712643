#include "client/data/ColorInfoTable.h"

const TableRowRule& ColorInfoTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, {}};
    return s_kRule;
}

bool ColorInfoTable::OnLoaded()
{
    return GetRowCount() == kColorCount;
}
