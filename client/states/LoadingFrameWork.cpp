/*
 * Shows the loading screen and hands over to the in-game state by way of its own message queue.
 * OnEnter builds the screen and posts the ready message; Update delivers it, which sets ms_bReady,
 * and goes on in the same call to ask for the switch. The flag is static, so a later entry finds
 * it already set.
 */
#include "client/states/LoadingFrameWork.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/KeyBindingList.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/FrontEndHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/renderer/NiRenderer.h"
#include "platform/os/OsServices.h"

#include <cstring>

bool LoadingFrameWork::ms_bReady = false;

LoadingFrameWork::LoadingFrameWork() = default;

LoadingFrameWork::~LoadingFrameWork()
{
    m_spKeyBindings = nullptr;
}

bool LoadingFrameWork::OnEnter(const FrameWorkMessage*)
{
    m_iSwitchRequests = 0;
    const char* pcMap = PlayerCharData::Get().GetMapName();
    // The compare stops at the terminating zero, so only the exact name goes without a tip; a
    // missing name gets one.
    const bool bTip = pcMap == nullptr || std::strncmp(pcMap, kNoTipMap, 12) != 0;
    // The picture is no reason to stop the way into the game: without one the screen stays
    // empty for the frame or two before the game takes over.
    if (!m_kScreen.Build(FindMapViewRowByName(pcMap), false, bTip))
        os::OutputDebugStringA("LoadingFrameWork: no loading image for the map\n");
    if (!m_spKeyBindings)
        m_spKeyBindings = new KeyBindingList();
    m_spKeyBindings->SetTarget(this);
    FrameWorkMessage kReady;
    kReady.auiArgs[0] = kMsgReady;
    PostMessageToSelf(&kReady);
    return PgFrameWork::OnEnter(nullptr);
}

void LoadingFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t)
{
    if (uiId == kMsgReady)
        ms_bReady = true;
}

void LoadingFrameWork::Update(float fFrameTime)
{
    ProcessMessages();
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.UpdateInput(true);
    kUi.ProcessEvents();
    kUi.Update(fFrameTime);
    if (m_spKeyBindings)
        m_spKeyBindings->Evaluate(kUi.GetKeyboard(), kUi.GetMouse());
    ResetTimerWindowTimes();
    if (!ms_bReady)
        return;
    const FrameWorkId uiGame = GetFrameWorkId(kGameFrameWork);
    // Returns before the counter is raised, so the switch is still asked for as soon as the state
    // has an id.
    if (uiGame == 0)
    {
        ReportSeam("In-game state");
        return;
    }
    // Only the first pass asks for the switch; further frames before leaving just raise the
    // counter.
    if (m_iSwitchRequests == 0)
        SwitchTo(uiGame, nullptr);
    ++m_iSwitchRequests;
}

void LoadingFrameWork::Draw()
{
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        UiWindowManager::Get().Render(pkRenderer);
}

void LoadingFrameWork::OnLeave()
{
    m_spKeyBindings = nullptr;
    m_kScreen.Release();
    PgFrameWork::OnLeave();
}
