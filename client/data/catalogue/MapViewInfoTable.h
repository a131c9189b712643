#pragma once
// Map view rows by map id: MapViewInfoTable is catalogue entry TableId::MapViewInfo
// (CatalogueTables.h); rows read as MapViewInfoRow.
#include "client/data/catalogue/CatalogueTables.h"

#include <cstdint>

// The map view row of a map id (MapViewInfoTable::GetById); null when the table is not loaded or
// no row has the id.
const uint8_t* GetMapViewInfoRow(uint16_t usMapId);
