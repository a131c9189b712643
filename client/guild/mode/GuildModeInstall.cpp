#include "client/guild/mode/GuildModeInstall.h"

#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/guild/mode/GuildWarMenuInstall.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"

namespace
{
// The member manager's questions, answered by the guild controller of the moment (none outside
// the world: no guild) and, for the dice game and system messages, by its owner, the in-game state.
class GuildControllerMemberOwner final : public GuildMemberOwner
{
public:
    bool IsInGuild() const override
    {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->IsRunning();
    }
    void LeaveGuild() override
    {
        if (GuildTournamentInfo* pkInfo = GetGuildTournamentInfo())
            pkInfo->SetInGuild(false);
    }
    CharNameKey GetGuildName() const override
    {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? pkInfo->GetGuildName() : CharNameKey();
    }
    bool AcademySelectWinShown() const override
    {
        const PgWin* pkWin = GetGuildAcademySelectWin();
        return pkWin != nullptr && pkWin->IsVisible() && UiWindowManager::Get().IsOpen(pkWin);
    }
    // A guild member's log-in is printed only while the member menu's switch is on.
    bool LoginNoticeOn() const override { return GuildLoginNoticeOn(); }
    bool DiceGameJoined() const override
    {
        const GuildModeOwner* pkState = GetGuildModeOwner();
        return pkState != nullptr && pkState->DiceGameJoined();
    }
    void PrintSystemMessage(const char* pcText) override
    {
        if (GuildModeOwner* pkState = GetGuildModeOwner())
            pkState->PrintSystemMessage(pcText);
    }
};

bool Shown(const PgWin* pkWin)
{
    return pkWin != nullptr && pkWin->IsVisible() && UiWindowManager::Get().IsOpen(pkWin);
}

// The guild NPC menu's buttons: the controller's tournament menu and the academy's windows.
class GuildControllerNpcMenuOwner final : public GuildNpcMenuOwner
{
public:
    void OpenTournamentMenu() override
    {
        GuildTournamentMode* pkMode = GetGuildTournamentMode();
        if (PgWin* pkMenu = pkMode != nullptr ? pkMode->GetWindow(GuildModeWindow::kTournamentBase) : nullptr)
            UiWindowManager::Get().OpenWindow(pkMenu);
    }
    bool AcademyStorageShown() const override { return Shown(GetGuildAcademyStorageWin()); }
    bool AcademyMenuShown() const override { return Shown(GetGuildAcademyMenuWin()); }
    bool OpenAcademyMenu(int32_t iX, int32_t iY) override
    {
        PgWin* pkMenu = GetGuildAcademyMenuWin();
        if (pkMenu == nullptr)
            return false;
        pkMenu->SetPosition(iX, iY);
        UiWindowManager::Get().OpenWindow(pkMenu);
        return true;
    }
};
}  // namespace

void InstallGuildMode()
{
    static GuildControllerMemberOwner s_kMembers;
    SetGuildMemberOwner(&s_kMembers);
    static GuildControllerNpcMenuOwner s_kNpcMenu;
    SetGuildNpcMenuOwner(&s_kNpcMenu);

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
