#include "client/windows/guild/tournament/GuildTournamentItemWindows.h"

#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/guild/tournament/GTTSkillWin.h"
#include "client/windows/guild/tournament/GuildTournamentStorageWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterGuildTournamentItemWindows()
{
    // Both skill windows are made without an owner; the storage window's owner is the guild
    // controller, which prints its texts.
    RegisterGameWindow(GuildWindowClass::kTournamentSkill,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGTTSkillWin(pkOwner); });
    RegisterGameWindow(GuildWindowClass::kTournamentMiniSkill,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGTTMiniSkillWin(pkOwner); });
    RegisterGameWindow(GuildWindowClass::kTournamentStorage, [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGuildTournamentStorageWin(pkOwner);
    });
}
