#pragma once
// TimedBarWin: what the casting, production and gathering bars share: the start time, the running
// duration and the fade value, the bar gauge with its two caps, and the fade-out that hides the
// window. Cancel stops either bar the same way. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cfloat>
#include <functional>

class GameWindowBuild;
class GaugeBar;

// Whether the main character cannot go on with a timed action: it plays an animation of the
// interrupting sequence group, or (bBusyCounts, the casting bars) its busy flag is set. Installed
// by the in-game state; without it nothing interrupts.
void SetTimedBarInterruptProbe(std::function<bool(bool bBusyCounts)> kProbe);
bool IsTimedBarInterrupted(bool bBusyCounts);

class TimedBarWin : public PgWinFrame
{
public:
    // Duration 0 and fade 1: the bar fades out with its current fill.
    void Cancel();
    // The bars open and close without a sound: their own sounds are switched off where they are
    // made, and a close silences their gauges too (the window manager asks each of them).
    void PlayCloseSound() override { SilenceChildWindows(); }

    float GetStartTime() const { return m_fStartTime; }
    float GetDurationSeconds() const { return m_fDurationSeconds; }
    float GetFade() const { return m_fFade; }
    GaugeBar* GetBar() const { return m_pkBar; }
    GaugeBar* GetStartCap() const { return m_pkStartCap; }
    GaugeBar* GetEndCap() const { return m_pkEndCap; }

protected:
    // The three gauges "Fill_HP", "Fill_HP_Start" and "Fill_HP_End" (kept-left fill, input off);
    // false when one is missing.
    bool BuildGauges(GameWindowBuild& kBuild);
    // Bar maximum 1 and value 0, shown at alpha 1 with both caps hidden.
    void ShowEmpty();
    // A running fraction: maximum 0.95 so the bar is full at 95 % of the time; the start cap from
    // 0, the end cap from 0.95. Above 1: full with both caps.
    void ShowFraction(float fValue);
    // The full bar with both caps.
    void ShowFull();
    void ShowCaps(bool bStart, bool bEnd);
    // One frame of fade-out: fade drops by twice the frame step, alpha sin(pi/2 x fade); a window
    // already at fade 0 is hidden. True when the window is hidden.
    bool StepFade(float fStepSeconds);

    float m_fStartTime = FLT_MAX;
    float m_fDurationSeconds = 0.0f;
    float m_fFade = 0.0f;
    GaugeBar* m_pkBar = nullptr;
    GaugeBar* m_pkStartCap = nullptr;
    GaugeBar* m_pkEndCap = nullptr;
};
