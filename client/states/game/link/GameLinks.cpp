// The in-game state's moves to another map (4/79, 6/9) and to another zone server (4/80, 6/10):
// the link record handed to the link state, which runs above this one, and the old map's or
// server's windows reset.
#include "client/states/game/link/GameLinks.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/GameMessages.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/party/PartyWindowSet.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/world/map/WorldMap.h"
#include "platform/os/ByteReader.h"

#include <cstring>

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
// the guild tournament's windows, the guild's quit panel and the kingdom-quest rankings.
void LeaveOldMapWindows(GameFrameWork& rkState)
{
    if (DiceGameMgr* pkMgr = GetDiceGameMgr(); pkMgr != nullptr && pkMgr->IsJoined())
        pkMgr->OnLeaveAnswer();
    ClearMiniMapQueue(&rkState);
    ApplyPendingClassOfMainChar();
    CloseIfShown(rkState.GetWindows().m_pkMHInfoWin);
    CloseGuildTournamentWindows();
    HideGuildQuitPanel(&rkState);
    // The rankings belong to the map left: the score board is emptied and hidden, the final
    // table emptied and closed.
    GameWindows& w = rkState.GetWindows();
    if (auto* pkBoard = dynamic_cast<PkRealTiemRankWin*>(w.m_pkPkRealTiemRankWin))
        pkBoard->Clear();
    if (auto* pkTable = dynamic_cast<PkKqRankingWin*>(w.m_pkPkKqRankingWin))
    {
        pkTable->Clear();
        CloseIfShown(pkTable);
    }
}
}  // namespace

// A move to another map on this server: what both moves leave behind, and the house's panel.
void GameLinks::ResetWindowsOnZoneLink()
{
    LeaveOldMapWindows(m_rkGame);
    GameWindows& w = m_rkGame.GetWindows();
    // Leaving a house (any map kind but the ordinary one): the house panel's shown page and the
    // furniture mouse control go with it.
    if (WorldMap::Get().mapKind != 0)
    {
        m_rkGame.MiniHouse().CloseMHInfoPanel(true);
        CloseIfShown(w.m_pkMHMouseControlWin);
    }
}

// A move to another server: what both moves leave behind, the item mall's menu, the party member
// windows refilled from the party record as it stands, the quest-finish window, auto-run and
// following.
void GameLinks::ResetWindowsOnServerLink()
{
    LeaveOldMapWindows(m_rkGame);
    GameWindows& w = m_rkGame.GetWindows();
    CloseIfShown(w.m_pkItemMallMenuWin);
    RefreshPartyWindows(w.m_kPartyWindows.apkFull, w.m_kPartyWindows.apkSmall);
    if (w.m_pkQuestFinishWin != nullptr)
        w.m_pkQuestFinishWin->SetVisible(false);
    m_rkGame.Action().SetAutoRun(false);
    m_rkGame.Action().FollowCharacter(nullptr, false);
}

int GameLinks::On_NC_ZONE_LINKTO_CMD(ByteReader& rkPayload)
{
    uint8_t aucRecord[kZoneLinkSize];
    if (!ReadZoneLink(rkPayload, aucRecord))
        return static_cast<int>(rkPayload.Size());
    static_assert(sizeof(aucRecord) == sizeof(m_aucLinkRecord), "the kept record holds the whole zone link");
    std::memcpy(m_aucLinkRecord, aucRecord, sizeof(m_aucLinkRecord));
    m_bLinkRecordValid = true;
    // From here until the link state has the new map ready, nobody is looked up.
    CharMgr::Get().SetChangingZone(true);
    // The link state copies the record when it starts; this state waits beneath it.
    FrameWorkMessage kArgs;
    kArgs.auiArgs[1] = 1;
    kArgs.auiArgs[2] = reinterpret_cast<uintptr_t>(m_aucLinkRecord);
    m_rkGame.PushFrameWork(GetFrameWorkId(kLinkFrameWork), &kArgs);

    m_rkGame.Trade().ClosePrivateStore();
    // The store window of the old map does not stay on screen over the new one.
    CloseIfShown(m_rkGame.GetWindows().m_pkPrivateStoreWin);
    m_rkGame.Battle().CancelCastingBar();
    m_rkGame.Action().SetActionMode(0);
    m_rkGame.Action().SetAutoRun(false);
    m_rkGame.Action().FollowCharacter(nullptr, false);
    ResetWindowsOnZoneLink();
    SaveCharacterOptionRecord();
    // The new map starts without refusal, and the refusal key waits its period from now.
    m_rkGame.Action().RestartRefusalTimer();
    GameAction::RefusalFlag() = 0;
    return static_cast<int>(rkPayload.Size());
}

int GameLinks::On_NC_ZONE_SERVERLINK_CMD(ByteReader& rkPayload)
{
    // The link record is handed to the link state as it came (it checks the map and address).
    uint8_t aucRecord[kLinkRecordSize];
    if (!rkPayload.Bytes(aucRecord, sizeof(aucRecord)))
        return static_cast<int>(rkPayload.Size());
    static_assert(sizeof(aucRecord) == sizeof(m_aucServerLinkRecord), "the kept record holds the whole link record");
    std::memcpy(m_aucServerLinkRecord, aucRecord, sizeof(m_aucServerLinkRecord));
    m_bLinkRecordValid = false;
    m_rkGame.Trade().ClosePrivateStore();
    if (PgNetSession* pkZone = m_rkGame.GetZoneSession())
        pkZone->Disconnect();
    m_rkGame.Battle().CancelCastingBar();
    m_rkGame.Action().SetActionMode(0);
    // The old server's windows (mini-map queue, dice game, mini-house panel, mall menu, pending
    // class, party and quest windows, auto-run, follow, guild-tournament windows).
    ResetWindowsOnServerLink();
    SaveCharacterOptionRecord();
    FrameWorkMessage kArgs;
    kArgs.auiArgs[1] = 0;
    kArgs.auiArgs[2] = reinterpret_cast<uintptr_t>(m_aucServerLinkRecord);
    m_rkGame.PushFrameWork(GetFrameWorkId(kLinkFrameWork), &kArgs);
    CharMgr::Get().SetChangingZone(false);
    return static_cast<int>(rkPayload.Size());
}
