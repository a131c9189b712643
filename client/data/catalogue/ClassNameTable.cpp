/*
 * Looks up a class id by a linear scan of the leading rows. The loop stops at the search limit or
 * at the end of the table, whichever comes first, so a shorter table is fine.
 */
#include "client/data/catalogue/ClassNameTable.h"

#include "client/data/format/TableRows.h"

#include <string_view>

uint8_t ClassNameTable::FindClassIdByName(const char* pcName)
{
    const ClassNameTable* pkTable = GetInstance();
    if (pkTable == nullptr || pcName == nullptr)
        return 0;
    const std::string_view kName(pcName);
    const uint32_t uiRowCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < kSearchedRowCount && i < uiRowCount; ++i)
    {
        ClassNameRow kRow;
        if (pkTable->ReadRow(i, kRow) && kRow.m_kName == kName)
            return kRow.m_ucClassId;
    }
    return 0;
}
