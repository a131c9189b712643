/*
 * Fills three tables of callbacks so that the academy's member list, requests and windows can ask
 * about the guild without knowing who answers. Each callback looks its source up again at every
 * call, because the tournament mode, its info and the selection window come and go during the
 * program. While a source is absent the answer is false, zero or null. The guild window's hook
 * runs the other way and passes a deleted member's name to the academy controller.
 */
#include "client/guild/academy/GuildAcademyInstall.h"

#include "client/app/options/SystemOptions.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"

#include <cstring>

namespace
{
// Being visible is not enough: the window manager must also hold the window as open.
bool SelectWinShown()
{
    const PgWin* pkWin = GetGuildAcademySelectWin();
    return pkWin != nullptr && pkWin->IsVisible() && UiWindowManager::Get().IsOpen(pkWin);
}

bool InGuild()
{
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    return pkInfo != nullptr && pkInfo->IsRunning();
}

// Read from the main character, not the guild profile; 0 stands for no character.
int32_t OwnGuildId()
{
    return g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetGuildId() : 0;
}
}  // namespace

void InstallGuildAcademy()
{
    GuildAcademyMemberList::GetHooks().kSelectWinShown = SelectWinShown;
    // A member's login is printed while the guild member menu's login notice option is on.
    GuildAcademyMemberList::GetHooks().kLoginNoticeOn = [] { return GuildLoginNoticeOn(); };

    AcademyRequestHooks& rkRequests = GetAcademyRequestHooks();
    rkRequests.kSelectWinShown = SelectWinShown;
    rkRequests.kOwnGuildId = OwnGuildId;
    // The first question for an unknown id sends a request and answers null; the name comes with a
    // later call.
    rkRequests.kGuildName = [](int32_t iGuildId) { return GetGuildNameById(iGuildId); };

    AcademyWindowHooks& rkWindows = GetAcademyWindowHooks();
    rkWindows.kInGuild = InGuild;
    rkWindows.kGuildMaster = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->IsGuildMaster();
    };
    // Lower grades rank higher, so a limit of 2 accepts grades 0, 1 and 2.
    rkWindows.kGradeAtMost = [](uint8_t ucLimit) {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->HasGradeAtMost(ucLimit);
    };
    rkWindows.kOwnGuildName = [] { return GetGuildNameById(OwnGuildId()); };

    // A member the guild window removed because the character was deleted: the academy mark it
    // carried stops.
    GetGuildWinHooks().kDeletedMember = [](const CharNameKey& kName) {
        if (GuildAcademyController* pkController = GetGuildAcademyController())
            pkController->StopMarkOfDeleted(kName);
    };
}
