#include "client/states/game/tournament/GameGuildListeners.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/guild/GuildListController.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"

#include <functional>
#include <set>
#include <utility>

namespace
{
// The guild controller's windows that close on Escape, in the order the state lists them.
constexpr GuildModeWindow kGglEscapeWindows[] = {
    GuildModeWindow::kNpcMenu,        GuildModeWindow::kMenu,
    GuildModeWindow::kTournamentSkill, GuildModeWindow::kTournamentBase,
    GuildModeWindow::kTournamentSchedule, GuildModeWindow::kTournamentStorage,
};

void GglInsertGuildEscapeWindows(GameWindows& rkWindows)
{
    std::set<PgWin*>& rkSet = rkWindows.m_kCloseOnEscapeWins;
    const GuildTournamentMode* pkMode = GetGuildTournamentMode();
    for (GuildModeWindow eSlot : kGglEscapeWindows)
        rkSet.insert(pkMode != nullptr ? pkMode->GetWindow(eSlot) : nullptr);
    // The tournament menu's list of entered guilds closes on Escape as well.
    auto* pkBase = pkMode != nullptr ? dynamic_cast<GuildTournamentBaseWin*>(pkMode->GetWindow(GuildModeWindow::kTournamentBase))
                                     : nullptr;
    rkSet.insert(pkBase != nullptr ? static_cast<PgWin*>(pkBase->GetGuildList()) : nullptr);
    // So does the guild NPC's list of all guilds, made by the guild-list controller.
    rkSet.insert(GetGuildListWin());
}

bool GglIsListenerStep(GameStep eStep)
{
    return eStep == GameStep::kListenerManagers || eStep == GameStep::kReleaseListenerManagers ||
           eStep == GameStep::kListenerEscapeWindows;
}
}  // namespace

void InstallGameGuildListenerSteps()
{
    GameSeams& rkSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNextStep = std::move(rkSeams.kStep);
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (GglIsListenerStep(eStep))
        {
            // The managers themselves are made and released by their own receivers, which ran
            // before this one.
            if (eStep == GameStep::kListenerEscapeWindows && pkState != nullptr)
                GglInsertGuildEscapeWindows(pkState->GetWindows());
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
