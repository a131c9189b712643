/*
 * One colour too few or too many makes the check fail.
 */
#include "client/data/ColorInfoTable.h"

bool ColorInfoTable::OnLoaded()
{
    return GetRowCount() == kColorCount;
}
