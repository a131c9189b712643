/*
 * Checks the row count after loading: one row more or fewer answers false.
 */
#include "client/data/catalogue/ColorInfoTable.h"

bool ColorInfoTable::OnLoaded()
{
    return GetRowCount() == kColorCount;
}
