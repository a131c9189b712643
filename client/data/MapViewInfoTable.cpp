/*
 * Supplies the row rule and key for map views, plus a lookup that folds a missing table and an
 * unknown id into one null. The 168-byte minimum reaches through the u32 at byte 164.
 */
#include "client/data/MapViewInfoTable.h"

#include "client/data/DataTableBytes.h"

namespace
{
// Three music names.
constexpr TableTextField kMapViewInfoTableTexts[] = {{14, 32}, {46, 32}, {78, 32}};
}

const TableRowRule& MapViewInfoTable::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, kMapViewInfoTableTexts};
    return s_kRule;
}

uint16_t MapViewInfoTable::GetRowKey(const uint8_t* pucRow) const
{
    return ReadTableU16(pucRow);
}

const uint8_t* GetMapViewInfoRow(uint16_t usMapId)
{
    const MapViewInfoTable* pkTable = MapViewInfoTable::GetInstance();
    return pkTable != nullptr ? pkTable->GetById(usMapId) : nullptr;
}
