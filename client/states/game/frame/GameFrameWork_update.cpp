// The in-game frame: messages of both sessions, the frame's steps, the flush and a lost
// connection; and the frame's drawing.
#include "client/app/framework/PgEventNode.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/DelayedCall.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/minihouse/HouseRequestQueue.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/controls/BlindOverlay.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/SpeechBubbleWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/WorldMap.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "engine/core/renderer/NiRenderer.h"

#include <algorithm>

namespace
{
// Texts of the lost-connection box.
constexpr uint32_t kTextDisconnectNotice = 0x16526A50;
constexpr uint32_t kTextZoneLost = 0xCBCED23A;
constexpr uint32_t kTextWorldLost = 0xCFCE1341;
}  // namespace

void GameFrameWork::Update(float fFrameTime)
{
    m_fFrameTime = fFrameTime;
    RunGameStep(this, GameStep::kMiniHouseRepairTimer, fFrameTime);
    PumpHouseSettingsQueue(*this, fFrameTime);
    if (Events().GetOxTimer().m_fPeriod > 0.0f && Events().GetOxTimer().Update(fFrameTime) > 0 && m_abDrawSwitches[0] != 0)
    {
        RunGameStep(this, GameStep::kOxQuizMark, fFrameTime);
        m_abDrawSwitches[0] = 0;
    }
    RunGameStep(this, GameStep::kDisplayRelayout, fFrameTime);
    UpdateEventTree(fFrameTime);
    // Each message goes to the session's own handling first, then to OnPacket. What a map load's
    // pump held from the zone arrived before anything still in the connection: it goes first.
    if (m_spZoneSession)
    {
        NetworkManager::Instance().DeliverPumpedMessages(m_spZoneSession.get(), this);
        m_spZoneSession->PollAndDispatch(this, NetSession::kPollCount);
    }
    if (m_spWorldSession)
        m_spWorldSession->PollAndDispatch(this, NetSession::kPollCount);
    RunGameStep(this, GameStep::kDropDeferredCharEvents, fFrameTime);
    // Cool-downs that have run out end before the windows and the action look at them.
    UpdateCooldowns(fFrameTime);
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.UpdateInput(true);
    kUi.ProcessEvents();
    kUi.Update(fFrameTime);
    RunGameStep(this, GameStep::kPartyWindows, fFrameTime);
    RunGameStep(this, GameStep::kNpcServiceWindows, fFrameTime);
    Battle().DropOldAttackers(fFrameTime);
    RunGameStep(this, GameStep::kGatherProduceTimers, fFrameTime);
    RunGameStep(this, GameStep::kGameLogic, fFrameTime);
    ProcessMessages();
    // The Escape a window took this frame is the window's until the key is up again: its release
    // (message 27, delivered above) did not act a second time.
    if (!m_bEscapeEnabled && !GameExits::IsEscapeKeyHeld())
        m_bEscapeEnabled = true;
    Action().UpdateAction(fFrameTime);
    CharMgr::Get().ProcessSpawnQueue(fFrameTime);
    RunGameStep(this, GameStep::kGroundItems, fFrameTime);
    RunGameStep(this, GameStep::kAutoPickUp, fFrameTime);
    RunGameStep(this, GameStep::kAreaTriggers, fFrameTime);
    RunGameStep(this, GameStep::kFurnitureHighlight, fFrameTime);
    RunGameStep(this, GameStep::kTipWindow, fFrameTime);
    RunGameStep(this, GameStep::kWorldAndEffects, fFrameTime);
    if (m_spZoneSession)
        m_spZoneSession->Flush();
    if (m_spWorldSession)
        m_spWorldSession->Flush();

    // A lost connection: every session is closed, so the box is shown once per loss.
    const bool bZoneLost = m_spZoneSession && m_spZoneSession->IsErrorDisconnect() && !m_bKeepWorldSession;
    const bool bWorldLost = !bZoneLost && m_spWorldSession && m_spWorldSession->IsErrorDisconnect();
    if (bZoneLost || bWorldLost)
        ShowLostConnectionBox(bZoneLost);

    if (auto* pkBubble = dynamic_cast<SpeechBubbleWin*>(m_kWindows.m_pkSpeechBubbleWin))
        pkBubble->Refresh(WorldMap::Get().IsInitialized() ? WorldMap::Get().GetCamera() : nullptr);
    RunGameStep(this, GameStep::kCountdownWindows, fFrameTime);
    if (m_kUpdateTimerB.m_fPeriod > 0.0f && m_kUpdateTimerB.Update(fFrameTime) > 0)
        RunGameStep(this, GameStep::kChangedSettings, fFrameTime);
    RunGameStep(this, GameStep::kInterfaceVisibility, fFrameTime);
    Action().FollowCharacter(Action().GetFollowTarget(), false);
    if (m_spScreenOverlay)
        m_spScreenOverlay->Update(fFrameTime);
    DelayedCallList::Get().Update(fFrameTime);
    // Records stay in insertion order; only those older than one second go.
    m_kRequestThrottle.erase(std::remove_if(m_kRequestThrottle.begin(), m_kRequestThrottle.end(),
                                            [fFrameTime](const ThrottleEntry& rkEntry) {
                                                return rkEntry.fTime + kThrottleSeconds < fFrameTime;
                                            }),
                             m_kRequestThrottle.end());
}

namespace
{
// On an ordinary field map a shown item mall closes its browser with the connection (the mall
// window's own close).
void CloseMallBrowserOnFieldMap(GameFrameWork* pkState)
{
    const PgWin* pkMall = pkState->GetWindows().m_pkShopWin;
    if (g_iMapMode != 0 || pkMall == nullptr || !pkMall->IsVisible())
        return;
    pkState->CharacterWindows().CloseMallBrowser();
}
}  // namespace

void GameFrameWork::ShowLostConnectionBox(bool bZone)
{
    NetworkManager::Instance().CloseAllSessions();
    CloseMallBrowserOnFieldMap(this);
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    uint32_t uiText = bZone ? kTextZoneLost : kTextWorldLost;
    if (kLogin.IsDisconnectNotice())
    {
        uiText = kTextDisconnectNotice;
        kLogin.SetDisconnectNotice(false);
    }
    ++m_iDisconnectBoxes;
    MessageWin* pkBox = ShowMessageWin(1, "%s", GetTextByHash(uiText));
    if (pkBox == nullptr)
        return;
    FrameWorkMessage kCommand;
    kCommand.auiArgs[0] = kMsgLostConnection;
    pkBox->SetButtonCommands(this, &kCommand, &kCommand, &kCommand);
}

void GameFrameWork::Draw()
{
    // The scene's drawing is bracketed by the screen effects (the scene goes into the first enabled
    // effect's target; at the end each effect draws on, the last into the back buffer).
    BeginScreenEffectFrame();
    if (m_abDrawSwitches[5] != 0)
        RunGameStep(this, GameStep::kDrawWorld, 0.0f);
    if (m_abDrawSwitches[3] != 0)
        RunGameStep(this, GameStep::kDrawCharacters, 0.0f);
    if (m_abDrawSwitches[4] != 0)
        RunGameStep(this, GameStep::kDrawEffects, 0.0f);
    EndScreenEffectFrame();
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (m_spScreenOverlay && pkRenderer != nullptr)
        m_spScreenOverlay->Draw(pkRenderer);
    if (m_abDrawSwitches[2] != 0 && pkRenderer != nullptr)
        UiWindowManager::Get().Render(pkRenderer);
}
