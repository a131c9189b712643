#pragma once
// "WorldMapAvatarInfo.qzt": avatars on the world map.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class WorldMapAvatarInfoTable final : public TableFile, public TableSingleton<WorldMapAvatarInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 37;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
