/*
 * Runs a timed bar as a small state machine on the duration and fade inherited from TimedBarWin. A
 * duration above 0 means the bar is running and Update draws the elapsed fraction; at 0, Update
 * hands over to StepFade. Start sets the running state, while Finish, an interruption and an
 * expired auto-fade bar all go to the fading one.
 */
#include "client/windows/hud/CastingBarWin.h"

#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"

CastingBarWin* CreateCastingBarWin(PgEventSink* pkOwner, uint32_t uiKind)
{
    return CreateGameWindow<CastingBarWin>(pkOwner, uiKind);
}

bool CastingBarWin::LoadFromScene(PgEventSink* pkOwner, uint32_t uiKind)
{
    GameWindowBuild kBuild;
    const char* pcFile = uiKind != 0 ? "Game\\ProductBar.nif" : "Game\\CastingBar.nif";
    if (!kBuild.Begin(*this, pcFile, "", pkOwner, "Panel01"))
        return false;
    PgWinImage* pkPanel = kBuild.Image("Panel02", kGameWinTexture);
    if (pkPanel == nullptr)
        return false;
    pkPanel->SetEnabled(false);
    if (!BuildGauges(kBuild))
        return false;
    SetEnabled(false);
    SetVisible(false);
    SetPlaySounds(false);
    kBuild.Place(0.5f, 0.8f);
    return true;
}

void CastingBarWin::Start(int32_t iMilliseconds, bool bAutoFade)
{
    m_fStartTime = GetWindowClock().fNow;
    // 1500 ms become 1.5 s; a negative argument wraps to a very large duration.
    m_fDurationSeconds = static_cast<float>(static_cast<uint32_t>(iMilliseconds)) * 0.001f;
    m_fFade = 1.0f;
    ShowEmpty();
    m_ucAutoFade = bAutoFade ? 1 : 0;
    m_ucInterrupted = 0;
}

void CastingBarWin::Finish()
{
    m_fDurationSeconds = 0.0f;
    m_fFade = 1.0f;
    ShowFull();
}

void CastingBarWin::Update(float fTime)
{
    // The flag lets this run once per Start; otherwise the fade would be raised to 1 again each
    // frame and never end.
    if (m_ucInterrupted == 0 && IsTimedBarInterrupted(true))
    {
        m_fDurationSeconds = 0.0f;
        m_fFade = 1.0f;
        m_ucInterrupted = 1;
    }
    if (m_fDurationSeconds > 0.0f)
    {
        const float fFraction = (fTime - m_fStartTime) / m_fDurationSeconds;
        // Without auto-fade the duration stays above 0, so the full bar is redrawn until something
        // else zeroes it.
        if (fFraction <= 1.0f)
            ShowFraction(fFraction);
        else if (m_ucAutoFade != 0)
        {
            m_fDurationSeconds = 0.0f;
            m_fFade = 1.0f;
        }
        else
            ShowFull();
        return;
    }
    StepFade(GetWindowClock().fStep);
}
