/*
 * Counts frame time down and calls a stored callable at each expiry. Update turns absolute times
 * into elapsed seconds and hands them to Advance, which does the countdown, the repeat count and
 * the call to Fire.
 */
#include "client/app/helpers/CallbackTimer.h"

#include <utility>

CallbackTimer::CallbackTimer() = default;

CallbackTimer::~CallbackTimer() = default;

void CallbackTimer::SetName(const char* pcName)
{
    m_kName = pcName != nullptr ? pcName : "";
}

void CallbackTimer::SetCallback(Callback kCallback)
{
    m_kCallback = std::move(kCallback);
}

void CallbackTimer::SetInterval(float fSeconds)
{
    m_fInterval = fSeconds;
    m_fRemaining = fSeconds;
    m_iRepeatsLeft = 0;
}

bool CallbackTimer::Start(bool bOn)
{
    m_fLastTime = 0.0f;
    m_bActive = bOn;
    if (bOn)
    {
        if (m_iRepeatCount == 0)
            m_bActive = false;
        else
            m_iRepeatsLeft = m_iRepeatCount;
    }
    return m_bActive;
}

bool CallbackTimer::Update(float fTime)
{
    if (!m_bActive)
        return false;
    // Zero marks "no update since Start", so the first update measures no elapsed time instead of
    // the whole clock value.
    if (m_fLastTime == 0.0f)
        m_fLastTime = fTime;
    const bool bFired = Advance(fTime - m_fLastTime);
    m_fLastTime = fTime;
    return bFired;
}

bool CallbackTimer::Advance(float fElapsedSeconds)
{
    if (!m_bActive)
        return false;
    m_fRemaining -= fElapsedSeconds;
    if (m_fRemaining > 0.0f)
        return false;
    // Adding keeps the overshoot: interval 1.0 with 0.25 left and 0.5 elapsed gives -0.25, then
    // 0.75.
    m_fRemaining += m_fInterval;
    // The floor of -1 keeps an endless timer from ever reaching 0, while a count of 1 drops to 0
    // and stops.
    m_iRepeatsLeft = m_iRepeatsLeft - 1 > -1 ? m_iRepeatsLeft - 1 : -1;
    if (m_iRepeatsLeft == 0)
    {
        m_fLastTime = 0.0f;
        m_bActive = false;
    }
    // Fires last, so the callback sees the updated state and may call Start again.
    Fire();
    return true;
}

void CallbackTimer::Fire()
{
    if (m_kCallback)
        m_kCallback(m_kName.c_str());
}
