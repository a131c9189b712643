#pragma once
// "MapInfo.qzt": maps by id. Rows hold the 12-byte map name at bytes 2 to 13 and the map's start
// position as two u32 at bytes 46 and 50.
#include "client/data/IndexedTableFile.h"
#include "client/data/TableSingleton.h"

class MapInfoTable final : public IndexedTableFile, public TableSingleton<MapInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 403;
    static constexpr uint32_t kMapNameSize = 12;
    // The least row data length the readers of this table need (through the start position).
    static constexpr uint32_t kMinRowLength = 54;
    static const TableRowRule& GetRowRule();

    // The row's first u16.
    uint16_t GetRowKey(const uint8_t* pucRow) const override;

    // The first row, in row order, whose 12 name bytes equal the 12 given bytes (all compared,
    // also those after a terminator); null when none does or no table is loaded.
    static const uint8_t* FindByName(const char* pcName);
};
