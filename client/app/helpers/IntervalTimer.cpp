/*
 * Turns absolute times into a count of completed periods, carrying the unfinished part from one
 * update to the next.
 */
#include "client/app/helpers/IntervalTimer.h"

bool IntervalTimer::Restart(float fTime)
{
    const bool bWasFired = m_bFired;
    m_fStart = fTime;
    m_fElapsed = 0.0f;
    m_fDelta = 0.0f;
    m_fRemainder = 0.0f;
    m_bFired = false;
    return bWasFired;
}

int IntervalTimer::Update(float fTime)
{
    const float fPrevious = m_fElapsed;
    m_fElapsed = fTime - m_fStart;
    m_fDelta = m_fElapsed - fPrevious;
    // With period 0.5, remainder 0.2 and delta 1.0, the sum 1.2 yields two periods and carries
    // about 0.2 on.
    const float fAccumulated = m_fDelta + m_fRemainder;
    int iPeriods = 0;
    bool bCompleted = false;
    if (fAccumulated >= m_fPeriod)
    {
        iPeriods = static_cast<int>(fAccumulated / m_fPeriod);
        m_fRemainder = fAccumulated - m_fPeriod * static_cast<float>(iPeriods);
        bCompleted = true;
    }
    else
    {
        m_fRemainder = fAccumulated;
    }
    // Once set, the flag stays set until Restart.
    if (!m_bFired)
        m_bFired = bCompleted;
    return iPeriods;
}
