/*
 * Describes the action rows and finds one by a linear search over the names, while the key is a
 * single byte and so lies between 0 and 255.
 */
#include "client/data/ActionViewInfoTable.h"

#include <cstring>

namespace
{
constexpr TableTextField kActionViewInfoTexts[] = {{1, 0}};
}

const TableRowRule& ActionViewInfoTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, kActionViewInfoTexts};
    return s_kRule;
}

uint16_t ActionViewInfoTable::GetRowKey(const uint8_t* pucRow) const
{
    return pucRow[0];
}

const uint8_t* ActionViewInfoTable::FindByName(const char* pcName)
{
    const ActionViewInfoTable* pkTable = GetInstance();
    // Empty text is refused here, as it would otherwise match a row with an empty name.
    if (pkTable == nullptr || pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    const uint32_t uiRowCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        const uint8_t* pucRow = pkTable->GetRow(i);
        if (std::strcmp(reinterpret_cast<const char*>(pucRow + 1), pcName) == 0)
            return pucRow;
    }
    return nullptr;
}
