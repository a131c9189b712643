/*
 * Searches the map table by name with one linear scan, which both public lookups share.
 */
#include "client/data/catalogue/MapInfoTable.h"

#include "client/data/format/TableRows.h"

#include <cstring>

// The comparison below reads kMapNameSize bytes from the row's name field, so the two sizes must
// agree.
static_assert(MapInfoTable::kMapNameSize == MapInfoRow::kNameSize);

namespace
{
// Index of the first row whose 12 name bytes equal the given ones (the row read into rkRow), or -1.
int64_t FindRowIndex(const char* pcName, MapInfoRow& rkRow)
{
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    if (pkTable == nullptr || pcName == nullptr)
        return -1;
    const uint32_t uiRowCount = pkTable->GetRowCount();
    // memcmp reads 12 bytes from pcName, so a shorter buffer will not do. After a failed search
    // rkRow may hold the last row tried.
    for (uint32_t i = 0; i < uiRowCount; ++i)
        if (pkTable->ReadRow(i, rkRow) &&
            std::memcmp(rkRow.m_kNameField.data(), pcName, MapInfoTable::kMapNameSize) == 0)
            return i;
    return -1;
}
}  // namespace

const uint8_t* MapInfoTable::FindByName(const char* pcName)
{
    MapInfoRow kRow;
    const int64_t iIndex = FindRowIndex(pcName, kRow);
    return iIndex < 0 ? nullptr : GetInstance()->GetRow(static_cast<uint32_t>(iIndex));
}

bool MapInfoTable::FindRowByName(const char* pcName, MapInfoRow& rkRow)
{
    return FindRowIndex(pcName, rkRow) >= 0;
}
