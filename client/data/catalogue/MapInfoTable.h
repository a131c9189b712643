#pragma once
// "MapInfo.qzt": maps by id (catalogue entry TableId::MapInfo); rows read as MapInfoRow.
#include "client/data/catalogue/CatalogueTable.h"

struct MapInfoRow;

class MapInfoTable final : public CatalogueTableBase<TableId::MapInfo, MapInfoTable>
{
public:
    static constexpr uint32_t kMapNameSize = 12;

    // The first row, in row order, whose 12 name bytes equal the 12 given bytes (all compared,
    // also those after a terminator); null when none does or no table is loaded.
    static const uint8_t* FindByName(const char* pcName);
    // The same search, giving the row read whole (with the map's start position); false when
    // no row matches.
    static bool FindRowByName(const char* pcName, MapInfoRow& rkRow);
};
