#pragma once
// "MapViewInfo.qzt": how maps look and sound, by map id. Rows hold three music names of 32
// characters at bytes 14, 46 and 78, a u16 replay delay in milliseconds at byte 110 and a u32
// music volume in per cent at byte 164.
#include "client/data/IndexedTableFile.h"
#include "client/data/TableSingleton.h"

class MapViewInfoTable final : public IndexedTableFile, public TableSingleton<MapViewInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 2650;
    // The least row data length the readers of this table need.
    static constexpr uint32_t kMinRowLength = 168;
    static const TableRowRule& GetRowRule();

    // The row's first u16.
    uint16_t GetRowKey(const uint8_t* pucRow) const override;
};

// The map view row of a map id (MapViewInfoTable::GetById); null when the table is not loaded or
// no row has the id.
const uint8_t* GetMapViewInfoRow(uint16_t usMapId);
