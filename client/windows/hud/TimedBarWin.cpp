/*
 * Runs the display of a timed action's bar. BuildGauges has to succeed first, because the Show
 * methods use its three gauges without a null test. ShowFraction moves the fill while the action
 * runs and hands over to ShowFull past 1, and StepFade then works off the fade value that Cancel
 * sets to 1. The interrupt probe is one callback shared by the whole process.
 */
#include "client/windows/hud/TimedBarWin.h"

#include "client/ui/controls/GaugeBar.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
std::function<bool(bool)>& InterruptProbe()
{
    static std::function<bool(bool)> s_kProbe;
    return s_kProbe;
}
}  // namespace

void SetTimedBarInterruptProbe(std::function<bool(bool bBusyCounts)> kProbe)
{
    InterruptProbe() = std::move(kProbe);
}

bool IsTimedBarInterrupted(bool bBusyCounts)
{
    // Calling an empty std::function would throw, so the probe is tested first and an unset one
    // answers false.
    return InterruptProbe() && InterruptProbe()(bBusyCounts);
}

void TimedBarWin::Cancel()
{
    m_fDurationSeconds = 0.0f;
    m_fFade = 1.0f;
}

bool TimedBarWin::BuildGauges(GameWindowBuild& kBuild)
{
    GaugeBar* apkGauges[3] = {};
    const char* const apcNodes[3] = {"Fill_HP", "Fill_HP_Start", "Fill_HP_End"};
    for (int i = 0; i < 3; ++i)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        NiRefPtr<WinStateImage> spImage =
            CreateWinStateImage(kBuild.GetScene(), apcNodes[i], iX, iY, FindUiTexture(kGameWinTexture));
        if (!spImage)
            return false;
        apkGauges[i] = CreateGaugeBar(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), spImage.get(), this,
                                      GaugeBar::FILL_KEEP_LEFT);
        if (apkGauges[i] == nullptr)
            return false;
        apkGauges[i]->SetEnabled(false);
    }
    // The members are set after all three gauges exist, so a failed build leaves them as they
    // were.
    m_pkBar = apkGauges[0];
    m_pkStartCap = apkGauges[1];
    m_pkEndCap = apkGauges[2];
    return true;
}

void TimedBarWin::ShowCaps(bool bStart, bool bEnd)
{
    m_pkStartCap->SetVisible(bStart);
    m_pkEndCap->SetVisible(bEnd);
}

void TimedBarWin::ShowEmpty()
{
    m_pkBar->SetValues(1.0f, 0.0f);
    SetVisible(true);
    SetAlpha(1.0f);
    ShowCaps(false, false);
}

void TimedBarWin::ShowFraction(float fValue)
{
    if (fValue > 1.0f)
    {
        ShowFull();
        return;
    }
    // With 0.95 as the maximum, a fraction of 0.475 fills half the bar.
    m_pkBar->SetValues(0.95f, fValue);
    ShowCaps(fValue >= 0.0f, fValue >= 0.95f);
}

void TimedBarWin::ShowFull()
{
    m_pkBar->SetValues(1.0f, 1.0f);
    ShowCaps(true, true);
}

bool TimedBarWin::StepFade(float fStepSeconds)
{
    if (m_fFade > 0.0f)
    {
        // A fade of 1 lasts half a second. The step that reaches 0 still returns false, and the
        // next call hides the window.
        m_fFade -= 2.0f * fStepSeconds;
        if (m_fFade < 0.0f)
            m_fFade = 0.0f;
        SetAlpha(m_fFade > 0.0f ? std::sin(std::numbers::pi_v<float> * 0.5f * m_fFade) : 0.0f);
        return false;
    }
    SetVisible(false);
    return true;
}
