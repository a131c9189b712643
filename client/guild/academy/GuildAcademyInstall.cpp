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
    rkRequests.kGuildName = [](int32_t iGuildId) { return GetGuildNameById(iGuildId); };

    AcademyWindowHooks& rkWindows = GetAcademyWindowHooks();
    rkWindows.kInGuild = InGuild;
    rkWindows.kGuildMaster = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->IsGuildMaster();
    };
    rkWindows.kGradeAtMost = [](uint8_t ucLimit) {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->HasGradeAtMost(ucLimit);
    };
    rkWindows.kOwnGuildName = [] { return GetGuildNameById(OwnGuildId()); };

    // The guild member manager's academy questions.
    GuildMgrHooks& rkMembers = GuildMgr::GetHooks();
    rkMembers.kAcademyNameIs = [](const CharNameKey& kName) {
        const academy::GuildAcademyData* pkData = GetGuildAcademyData();
        return pkData != nullptr && pkData->IsMaster(kName);
    };
    rkMembers.kClearAcademyName = [] {
        if (academy::GuildAcademyData* pkData = GetGuildAcademyData())
            pkData->GetInfo().kMaster.Clear();
    };
    // 38/46: the member named after the first 16 bytes moved into the guild.
    rkMembers.kAcademyListRemove = [](std::span<const uint8_t> kBody) {
        GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable();
        if (pkTable == nullptr || kBody.size() < 2 * CharNameKey::kSize)
            return false;
        return pkTable->RemoveMember(CharNameKey::FromBytes(kBody.data() + CharNameKey::kSize));
    };
    rkMembers.kClearAcademyFlagWord = [] {
        if (academy::GuildAcademyData* pkData = GetGuildAcademyData())
            pkData->SetAcademyMember(false);
    };
    rkMembers.kAcademySelectWinVisible = SelectWinShown;

    // A member the guild window removed because the character was deleted: the academy mark it
    // carried stops.
    GetGuildWinHooks().kDeletedMember = [](const CharNameKey& kName) {
        if (GuildAcademyController* pkController = GetGuildAcademyController())
            pkController->StopMarkOfDeleted(kName);
    };

    // The guild controller's academy questions.
    GuildModeHooks& rkMode = GuildTournamentMode::GetHooks();
    rkMode.kInitAcademy = [](const CharNameKey& kMaster) {
        academy::GuildAcademyData* pkData = GetGuildAcademyData();
        if (pkData == nullptr)
            return;
        academy::GuildAcademyInfo kInfo;
        kInfo.kMaster = kMaster;
        kInfo.usMemberLimit = 50;
        pkData->GetInfo() = kInfo;
        pkData->SetAcademy(true);
    };
    rkMode.kAcademyMasterName = []() -> CharNameKey {
        const academy::GuildAcademyData* pkData = GetGuildAcademyData();
        return pkData != nullptr ? pkData->GetInfo().kMaster : CharNameKey();
    };
    rkMode.kCloseAcademyMenu = [] {
        if (PgWin* pkMenu = GetGuildAcademyMenuWin(); pkMenu != nullptr && pkMenu->IsVisible())
            UiWindowManager::Get().CloseWindow(pkMenu);
    };
    rkMode.kClearAcademy = [] {
        academy::GuildAcademyData* pkData = GetGuildAcademyData();
        if (pkData == nullptr)
            return;
        academy::GuildAcademyInfo& rkInfo = pkData->GetInfo();
        rkInfo.usMemberCount = 0;
        rkInfo.uiValueA = 0;
        rkInfo.uiValueB = 0;
        rkInfo.uiTime = 0;
    };
}
