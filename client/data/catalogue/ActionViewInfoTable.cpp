/*
 * Finds an action by name with a scan that decodes one row after another. A row that ReadRow
 * refuses is skipped, and a hit is returned as the raw row, not the decoded copy.
 */
#include "client/data/catalogue/ActionViewInfoTable.h"

#include "client/data/format/TableRows.h"

#include <string_view>

const uint8_t* ActionViewInfoTable::FindByName(const char* pcName)
{
    const ActionViewInfoTable* pkTable = GetInstance();
    if (pkTable == nullptr || pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    const std::string_view kName(pcName);
    const uint32_t uiRowCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        ActionViewInfoRow kRow;
        if (pkTable->ReadRow(i, kRow) && kRow.m_kName == kName)
            return pkTable->GetRow(i);
    }
    return nullptr;
}
