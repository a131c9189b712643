// The receivers of the command operations whose other side the state, its windows, the world or
// the characters now carry out (the assist command and the academy selection's refresh), the
// windows reset when the game moves to another zone server. The operations that still wait for their parts stay seams (reported once by name
// when used).
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/party/PartyWindowSet.h"

namespace
{
void CloseIfShown(PgWin* pkWin)
{
    if (pkWin != nullptr && pkWin->IsVisible())
        UiWindowManager::Get().CloseWindow(pkWin);
}

// The guild controller's windows that a move to another server closes: the tournament NPC menu,
// schedule, base and storage windows and the guild menu.
void CloseGuildTournamentWindows()
{
    const GuildTournamentMode* pkMode = GetGuildTournamentMode();
    if (pkMode == nullptr)
        return;
    for (GuildModeWindow eSlot : {GuildModeWindow::kNpcMenu, GuildModeWindow::kTournamentSchedule,
                                  GuildModeWindow::kTournamentBase, GuildModeWindow::kTournamentStorage,
                                  GuildModeWindow::kMenu})
        CloseIfShown(pkMode->GetWindow(eSlot));
}

void HideGuildQuitPanel(GameFrameWork* pkState)
{
    if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(pkState->GetWindows().m_pkMiniMapWin))
        pkMiniMap->ShowGuildQuitPanel(false);
}

// The mini map's entries of the old map: its NPC icons name characters of the map being left (a
// handle of the new map may be the same number), so they go; the new map's spawn list adds its own.
void ClearMiniMapQueue(GameFrameWork* pkState)
{
    if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(pkState->GetWindows().m_pkMiniMapWin))
        pkMiniMap->ClearQueue();
}

// A metamorphosed main character takes its own class's body back before the next map: the new
// server sends the shape again when it still holds.
void ApplyPendingClassOfMainChar()
{
    if (g_PKMAINCHAR == nullptr || !g_PKMAINCHAR->IsMetamorphOn())
        return;
    g_PKMAINCHAR->EndMetamorphosis();
    g_PKMAINCHAR->SetMetamorphOn(false);
}

// What both moves leave behind: the dice table (a game at it ends locally, as its leave answer
// would), the mini map's queued marks, the main character's pending class, the house information,
// the guild tournament's windows and the guild's quit panel.
void LeaveOldMapWindows(GameFrameWork& rkState)
{
    if (DiceGameMgr* pkMgr = GetDiceGameMgr(); pkMgr != nullptr && pkMgr->IsJoined())
        pkMgr->OnLeaveAnswer();
    ClearMiniMapQueue(&rkState);
    ApplyPendingClassOfMainChar();
    CloseIfShown(rkState.GetWindows().m_pkMHInfoWin);
    CloseGuildTournamentWindows();
    HideGuildQuitPanel(&rkState);
}
}  // namespace

// A move to another map: what both moves leave behind, and the rankings of the old map (the score
// board emptied and hidden, the final table emptied and hidden).
void GameFrameWork::ResetWindowsOnZoneLink()
{
    LeaveOldMapWindows(*this);
    GameWindows& w = GetWindows();
    if (auto* pkBoard = dynamic_cast<PkRealTiemRankWin*>(w.m_pkPkRealTiemRankWin))
        pkBoard->Clear();
    if (auto* pkTable = dynamic_cast<PkKqRankingWin*>(w.m_pkPkKqRankingWin))
    {
        pkTable->Clear();
        CloseIfShown(pkTable);
    }
}

// A move to another server: what both moves leave behind, the item mall's menu, the party member
// windows refilled from the party record as it stands, the quest-finish window, auto-run and
// following.
void GameFrameWork::ResetWindowsOnServerLink()
{
    LeaveOldMapWindows(*this);
    GameWindows& w = GetWindows();
    CloseIfShown(w.m_pkItemMallMenuWin);
    RefreshPartyWindows(w.m_kPartyWindows.apkFull, w.m_kPartyWindows.apkSmall);
    if (w.m_pkQuestFinishWin != nullptr)
        w.m_pkQuestFinishWin->SetVisible(false);
    Action().SetAutoRun(false);
    Action().FollowCharacter(nullptr, false);
}

namespace
{
void InstallCommandSeams()
{
    GameCommandSeams& rkSeams = GetGameCommandSeams();
    if (!rkSeams.kAssistTarget)
        rkSeams.kAssistTarget = [](GameFrameWork* pkState) {
            // The target of the main character's target, when it has one.
            MainChar* pkMain = g_PKMAINCHAR;
            if (pkState == nullptr || pkMain == nullptr)
                return;
            CharMgr& rkChars = CharMgr::Get();
            Char* pkTarget = rkChars.FindByHandle(pkMain->GetTargetHandle());
            if (pkTarget == nullptr)
                return;
            Char* pkAssisted = rkChars.FindByHandle(pkTarget->GetTargetHandle());
            if (pkAssisted != nullptr)
                pkState->Action().InteractWithCharacter(pkAssisted);
        };
    // (4, 150) asks for the academy's selection list again (38/11) while its window is shown.
    if (!rkSeams.kIsAcademySelectShown)
        rkSeams.kIsAcademySelectShown = [](GameFrameWork*) {
            const PgWin* pkWin = GetGuildAcademySelectWin();
            return pkWin != nullptr && pkWin->IsVisible() && UiWindowManager::Get().IsOpen(pkWin);
        };
}

}  // namespace

void InstallGameCommandReceivers()
{
    InstallCommandSeams();
}
