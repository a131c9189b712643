/*
 * Requests move from the deque to the send callback in order and are zeroed afterwards, whatever
 * the callback answers, so a failed send is not retried.
 */
#include "client/states/game/minihouse/HouseRequestQueue.h"

#include <algorithm>

namespace
{
void Wipe(GameRequest& rkRequest)
{
    std::fill(rkRequest.kBody.begin(), rkRequest.kBody.end(), uint8_t{0});
}
}  // namespace

bool HouseRequestQueue::Push(OptRequest kRequest, float fNow, const SendFn& kSend)
{
    if (!kRequest)
        return false;
    m_kWaiting.push_back(std::move(*kRequest));
    Pump(fNow, kSend);
    return true;
}

size_t HouseRequestQueue::Pump(float fNow, const SendFn& kSend)
{
    size_t uiSent = 0;
    // A clock that went back (a new state's time) restarts the pause.
    if (m_bSentOnce && fNow < m_fLastSent)
        m_fLastSent = fNow;
    // A send makes the difference 0, below kPause, so one call sends at most one request: three
    // pushed in one frame need two later frames.
    while (!m_kWaiting.empty() && (!m_bSentOnce || fNow - m_fLastSent >= kPause))
    {
        OptRequest kOut(std::move(m_kWaiting.front()));
        m_kWaiting.pop_front();
        // Without a callback the request is still wiped and counted.
        if (kSend)
            kSend(kOut);
        Wipe(*kOut);
        m_fLastSent = fNow;
        m_bSentOnce = true;
        ++uiSent;
    }
    return uiSent;
}

void HouseRequestQueue::Clear()
{
    for (GameRequest& rkRequest : m_kWaiting)
        Wipe(rkRequest);
    m_kWaiting.clear();
    // The next Push then sends at once.
    m_bSentOnce = false;
    m_fLastSent = 0.0f;
}

HouseRequestQueue& GetHouseSettingsQueue()
{
    static HouseRequestQueue s_kQueue;
    return s_kQueue;
}
