#include "client/windows/guild/GuildWindows.h"

#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterGuildWindows()
{
    // The guild page needs the community tabs' operations of its owner (the in-game state).
    RegisterGameWindow(GuildWindowClass::kGuildWin, [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = dynamic_cast<PromiseWinOwner*>(pkOwner);
        return pkGame != nullptr ? CreateGuildWin(pkOwner, pkGame) : nullptr;
    });
    // The guild NPC's menu, owned by the guild controller (with its guild creation window).
    RegisterGameWindow(GuildWindowClass::kNpcMenu,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildNpcMenuWin(pkOwner); });
    // The tournament menu, owned by the guild controller (with its list of entered guilds).
    RegisterGameWindow(GuildWindowClass::kTournamentBase,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildTournamentBaseWin(pkOwner); });
}
