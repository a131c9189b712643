#include "client/windows/guild/GuildWindows.h"

#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterGuildWindows()
{
    // The guild page needs the community tabs' operations of its owner (the in-game state).
    RegisterGameWindow(GuildWindowClass::kGuildWin, [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = dynamic_cast<PromiseWinOwner*>(pkOwner);
        return pkGame != nullptr ? CreateGuildWin(pkOwner, pkGame) : nullptr;
    });
}
