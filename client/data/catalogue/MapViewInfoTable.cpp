/*
 * Wraps the table's lookup by id with a check for no table.
 */
#include "client/data/catalogue/MapViewInfoTable.h"

const uint8_t* GetMapViewInfoRow(uint16_t usMapId)
{
    const MapViewInfoTable* pkTable = MapViewInfoTable::GetInstance();
    return pkTable != nullptr ? pkTable->GetById(usMapId) : nullptr;
}
