/*
 * Gives windows one source of time: GetFrameTime normally, or a pair set by tests, which stays
 * fixed until it is set again or cleared.
 */
#include "client/windows/pattern/WindowClock.h"

#include "client/app/application/PgApplication.h"

namespace
{
bool g_bTestClock = false;
WindowClockTime g_kTestClock;
}  // namespace

WindowClockTime GetWindowClock()
{
    if (g_bTestClock)
        return g_kTestClock;
    const FrameTime& kFrame = GetFrameTime();
    return WindowClockTime{kFrame.fTime, kFrame.fDelta};
}

void SetTestWindowClock(float fNow, float fStep)
{
    g_bTestClock = true;
    g_kTestClock = WindowClockTime{fNow, fStep};
}

void ClearTestWindowClock()
{
    g_bTestClock = false;
    g_kTestClock = WindowClockTime{};
}
