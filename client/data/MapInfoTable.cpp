#include "client/data/MapInfoTable.h"

#include "client/data/DataTableBytes.h"

#include <cstring>

const TableRowRule& MapInfoTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, {}};
    return s_kRule;
}

uint16_t MapInfoTable::GetRowKey(const uint8_t* pucRow) const
{
    return ReadTableU16(pucRow);
}

const uint8_t* MapInfoTable::FindByName(const char* pcName)
{
    const MapInfoTable* pkTable = GetInstance();
    if (pkTable == nullptr || pcName == nullptr)
        return nullptr;
    const uint32_t uiRowCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        const uint8_t* pucRow = pkTable->GetRow(i);
        if (std::memcmp(pucRow + 2, pcName, kMapNameSize) == 0)
            return pucRow;
    }
    return nullptr;
}
