#include "client/windows/guild/GuildWindows.h"

#include "client/characters/guild/GuildListController.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/app/framework/PgOwnerParts.h"

namespace
{
// The guild NPC's list of all guilds, made and fed by the guild-list controller.
class GuildListWinMaker final : public GuildListWinOwner
{
public:
    PgWin* CreateListWin(PgEventSink* pkOwner) override { return CreateGuildListWin(pkOwner); }
    void Clear(PgWin* pkWin) override
    {
        if (auto* pkList = dynamic_cast<GuildListWin*>(pkWin))
            pkList->Clear();
    }
    void AddGuild(PgWin* pkWin, std::span<const uint8_t> kEntry, uint16_t usTotal) override
    {
        if (auto* pkList = dynamic_cast<GuildListWin*>(pkWin))
            pkList->AddGuild(kEntry, usTotal);
    }
    void FillList(PgWin* pkWin) override
    {
        if (auto* pkList = dynamic_cast<GuildListWin*>(pkWin))
            pkList->FillList(false);
    }
    void ShowAll(PgWin* pkWin) override
    {
        if (auto* pkList = dynamic_cast<GuildListWin*>(pkWin))
            pkList->ShowAll();
    }
};
}  // namespace

void RegisterGuildWindows()
{
    static GuildListWinMaker s_kListMaker;
    SetGuildListWinOwner(&s_kListMaker);
    // The guild page needs the community tabs' operations of its owner (the in-game state).
    RegisterGameWindow(GuildWindowClass::kGuildWin, [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<PromiseWinOwner>(pkOwner);
        return pkGame != nullptr ? CreateGuildWin(pkOwner, pkGame) : nullptr;
    });
    // The guild NPC's menu, owned by the guild controller (with its guild creation window).
    RegisterGameWindow(GuildWindowClass::kNpcMenu,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildNpcMenuWin(pkOwner); });
    // The tournament menu, owned by the guild controller (with its list of entered guilds).
    RegisterGameWindow(GuildWindowClass::kTournamentBase,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildTournamentBaseWin(pkOwner); });
}
