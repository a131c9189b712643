#pragma once
// "GuildTournamentSkillDesc.qzt": guild tournament skill descriptions.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class GuildTournamentSkillDescTable final : public TableFile, public TableSingleton<GuildTournamentSkillDescTable>
{
public:
    static constexpr uint32_t kLayoutId = 691;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = 0;
    static const TableRowRule& GetRowRule()
    {
        static const TableRowRule s_kRule = {kMinRowLength, {}};
        return s_kRule;
    }
};
