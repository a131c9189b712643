/*
 * Measures elapsed time as the difference from the time given to Start, so Start and Update must
 * be fed from the same clock.
 */
#include "client/app/helpers/OneShotTimer.h"

int OneShotTimer::Start(float fTime, int iTargetState)
{
    const int iPrevious = m_iState;
    m_fStart = fTime;
    m_fElapsed = 0.0f;
    m_fDelta = 0.0f;
    m_iState = kRunning;
    m_iTarget = iTargetState;
    return iPrevious;
}

int OneShotTimer::Update(float fTime)
{
    if (m_iState == kIdle)
        return kIdle;
    const float fPrevious = m_fElapsed;
    m_fElapsed = fTime - m_fStart;
    m_fDelta = m_fElapsed - fPrevious;
    if (m_fElapsed > m_fDuration)
        m_iState = kPassed;
    // Kept before the reset below, which would otherwise turn the answer into idle.
    const int iResult = m_iState;
    if (iResult == m_iTarget)
    {
        m_fStart = 0.0f;
        m_fElapsed = 0.0f;
        m_fDelta = 0.0f;
        m_iState = kIdle;
    }
    return iResult;
}
