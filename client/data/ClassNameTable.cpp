/*
 * Turns a class name into its id byte by a linear search that stops at the row cap or the table's
 * end, whichever comes first.
 */
#include "client/data/ClassNameTable.h"

#include <cstring>

namespace
{
constexpr TableTextField kClassNameTexts[] = {{5, 0}};
}

const TableRowRule& ClassNameTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, kClassNameTexts};
    return s_kRule;
}

uint8_t ClassNameTable::FindClassIdByName(const char* pcName)
{
    const ClassNameTable* pkTable = GetInstance();
    if (pkTable == nullptr || pcName == nullptr)
        return 0;
    const uint32_t uiRowCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < kSearchedRowCount && i < uiRowCount; ++i)
    {
        const uint8_t* pucRow = pkTable->GetRow(i);
        if (std::strcmp(reinterpret_cast<const char*>(pucRow + 5), pcName) == 0)
            return pucRow[0];
    }
    // 0 also stands for a miss, so a row with id 0 looks the same.
    return 0;
}
