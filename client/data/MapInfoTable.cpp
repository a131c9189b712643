/*
 * Finds a map row by comparing fixed-size names, answering the table's own row rather than the
 * decoded copy.
 */
#include "client/data/MapInfoTable.h"

#include "client/data/TableRows.h"

#include <cstring>

static_assert(MapInfoTable::kMapNameSize == MapInfoRow::kNameSize);

const uint8_t* MapInfoTable::FindByName(const char* pcName)
{
    const MapInfoTable* pkTable = GetInstance();
    if (pkTable == nullptr || pcName == nullptr)
        return nullptr;
    const uint32_t uiRowCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        MapInfoRow kRow;
        // The caller must supply 12 readable bytes, with a shorter name padded just as in the
        // table.
        if (pkTable->ReadRow(i, kRow) && std::memcmp(kRow.m_kNameField.data(), pcName, kMapNameSize) == 0)
            return pkTable->GetRow(i);
    }
    return nullptr;
}
