#include "client/guild/mode/GuildModeInstall.h"

#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/guild/mode/GuildWarMenuInstall.h"

void InstallGuildMode()
{
    GuildMgrHooks& rkMembers = GuildMgr::GetHooks();
    rkMembers.kTournamentRunningWord = []() -> uint32_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->IsRunning() ? 1u : 0u;
    };
    rkMembers.kClearTournamentRunning = [] {
        if (GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
            pkInfo->SetInGuild(false);
    };
    rkMembers.kTournamentName = []() -> CharNameKey {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? pkInfo->GetGuildName() : CharNameKey();
    };

    OverheadTextHooks& rkPlates = OverheadText::GetHooks();
    rkPlates.kGuildName = [](int32_t iGuildId) { return GetGuildNameById(iGuildId); };
    // The plates take -1 for a monster no guild owns; the map answers 0.
    rkPlates.kGuildOfMonster = [](uint16_t usHandle) -> int32_t {
        const int32_t iGuildId = FindGuildOfHandle(usHandle);
        return iGuildId != 0 ? iGuildId : -1;
    };

    // The plates' colours: the guild's entry in the war list (2 at war, 0 listed in another
    // state, -1 not listed) and the match state (2 while a match runs).
    rkPlates.kTournamentStatus = [](int32_t iGuildId) -> int32_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        if (pkInfo == nullptr || !pkInfo->IsInWarList(iGuildId))
            return -1;
        return pkInfo->IsAtWarWith(iGuildId) ? 2 : 0;
    };
    rkPlates.kTournamentState = []() -> int32_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? pkInfo->GetMatchState() : 0;
    };

    InstallGuildWarMenuHooks();
}
