// The receivers of the command and view operations whose other side the state, its windows, the
// world or the characters now carry out: the assist command, the windows reset when the game moves
// to another map or zone server, the casting bar, the block rule's list, the recent whisper names,
// auto-run and following, the doors' blocks and the characters' timed motions. The operations that
// still wait for their parts stay seams (reported once by name when used).
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/world/map/WorldMap.h"

#include <cstring>

namespace
{
// The in-game state the view operations act on (they carry no state of their own).
GameFrameWork* CurrentGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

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

// The windows of the old map that the game's own window set holds; the ones of parts not built
// yet (mini-map queue, rankings, pending class, guild tournament) are reported; the dice table
// is left by its own receiver (GameDice).
void ResetWindowsOnZoneLink(GameFrameWork* pkState)
{
    if (pkState == nullptr)
        return;
    ReportSeam("Mini-map queue and pending class on a zone link");
    // The rankings of the old map: the score board emptied and hidden, the final table emptied
    // and hidden.
    GameWindows& w = pkState->GetWindows();
    if (auto* pkBoard = dynamic_cast<PkRealTiemRankWin*>(w.m_pkPkRealTiemRankWin))
        pkBoard->Clear();
    if (auto* pkTable = dynamic_cast<PkKqRankingWin*>(w.m_pkPkKqRankingWin))
    {
        pkTable->Clear();
        CloseIfShown(pkTable);
    }
    CloseIfShown(pkState->GetWindows().m_pkMHInfoWin);
    CloseGuildTournamentWindows();
    HideGuildQuitPanel(pkState);
}

void ResetWindowsOnServerLink(GameFrameWork* pkState)
{
    if (pkState == nullptr)
        return;
    GameWindows& w = pkState->GetWindows();
    ReportSeam("Mini-map queue, pending class and party windows on a server link");
    CloseIfShown(w.m_pkMHInfoWin);
    CloseIfShown(w.m_pkItemMallMenuWin);
    if (w.m_pkQuestFinishWin != nullptr)
        w.m_pkQuestFinishWin->SetVisible(false);
    pkState->SetAutoRun(false);
    pkState->FollowCharacter(nullptr, false);
    CloseGuildTournamentWindows();
    HideGuildQuitPanel(pkState);
}

CastingBarWin* CastingBarOf(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<CastingBarWin*>(pkState->GetWindows().m_pkCastingBarWin) : nullptr;
}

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
                pkState->InteractWithCharacter(pkAssisted);
        };
    if (!rkSeams.kResetWindowsOnZoneLink)
        rkSeams.kResetWindowsOnZoneLink = &ResetWindowsOnZoneLink;
    if (!rkSeams.kResetWindowsOnServerLink)
        rkSeams.kResetWindowsOnServerLink = &ResetWindowsOnServerLink;

    GameSeams& rkGame = GetGameSeams();
    if (!rkGame.kCancelCastingBar)
        rkGame.kCancelCastingBar = [] {
            if (CastingBarWin* pkBar = CastingBarOf(CurrentGame()))
                pkBar->Cancel();
        };
}

void InstallViewSeams()
{
    GameViewSeams& rkSeams = GetGameViewSeams();
    if (!rkSeams.kCastingBar)
        rkSeams.kCastingBar = [](int32_t iOperation, int32_t iMilliseconds) {
            CastingBarWin* pkBar = CastingBarOf(CurrentGame());
            if (pkBar == nullptr)
                return;
            if (iOperation == 0)
                pkBar->Start(iMilliseconds, true);
            else if (iOperation == 1)
                pkBar->Finish();
            else
                pkBar->Cancel();
        };
    if (!rkSeams.kBlockListKind)
        rkSeams.kBlockListKind = [](const char (&acName)[16]) -> int32_t {
            GameFrameWork* pkState = CurrentGame();
            auto* pkWin = pkState != nullptr ? dynamic_cast<BlockListWin*>(pkState->GetWindows().m_pkBlockListWin) : nullptr;
            if (pkWin == nullptr)
                return -1;
            uint8_t aucName[16];
            std::memcpy(aucName, acName, sizeof(aucName));
            const ChatBlockEntry* pkEntry = pkWin->GetList().FindByName(aucName);
            return pkEntry != nullptr ? static_cast<int32_t>(pkEntry->uiValue & 0xFF) : -1;
        };
    if (!rkSeams.kAddRecentWhisperName)
        rkSeams.kAddRecentWhisperName = [](const char* pcName) {
            GameFrameWork* pkState = CurrentGame();
            if (pkState == nullptr || pcName == nullptr)
                return;
            pkState->GetRecentWhisperNames().Add(std::string_view(pcName, ::strnlen(pcName, 16)));
        };
    if (!rkSeams.kNotifyWhisper)
        rkSeams.kNotifyWhisper = [](const char (&acName)[16]) {
            // The sender becomes the partner in the whisper-name box, unless the player is typing.
            GameFrameWork* pkState = CurrentGame();
            ChatDisplayWin2* pkChat = pkState != nullptr ? pkState->GetChatDisplayWin() : nullptr;
            if (pkChat == nullptr || pkChat->IsInputPanelShown())
                return;
            char acText[17] = {};
            std::memcpy(acText, acName, sizeof(acName));
            pkChat->SetWhisperNameText(acText);
        };
    if (!rkSeams.kStopAutoRunAndFollow)
        rkSeams.kStopAutoRunAndFollow = [] {
            if (GameFrameWork* pkState = CurrentGame())
            {
                pkState->SetAutoRun(false);
                pkState->FollowCharacter(nullptr, false);
            }
        };
    if (!rkSeams.kApplyDoorBlock)
        rkSeams.kApplyDoorBlock = [](const char* pcDoorName, uint8_t ucFlag) {
            WorldMap& rkWorld = WorldMap::Get();
            if (pcDoorName != nullptr && rkWorld.IsInitialized())
                rkWorld.SetDoorBlock(pcDoorName, ucFlag == 1);
        };
}
}  // namespace

void InstallGameCommandReceivers()
{
    InstallCommandSeams();
    InstallViewSeams();
}
