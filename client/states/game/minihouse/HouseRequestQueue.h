#pragma once
// The house settings go out one request at a time with a short pause after each (the server takes
// them one by one). The pause runs on the frame clock: the first request of an empty queue goes
// out at once, each further one at the first frame at least kPause seconds after the one before.
// Nothing waits on the main thread. A body leaves no copy behind: it is wiped once sent or
// dropped (a password travels in one of them). Main thread only.
#include "client/protocol/GameRequests.h"

#include <cstddef>
#include <deque>
#include <functional>

class GameFrameWork;

class HouseRequestQueue
{
public:
    static constexpr float kPause = 0.002f;
    using SendFn = std::function<bool(const OptRequest& kRequest)>;

    HouseRequestQueue() = default;
    HouseRequestQueue(const HouseRequestQueue&) = delete;
    HouseRequestQueue& operator=(const HouseRequestQueue&) = delete;
    ~HouseRequestQueue() { Clear(); }

    // Queues the request (an empty optional is ignored, false) and sends what is due at fNow.
    bool Push(OptRequest kRequest, float fNow, const SendFn& kSend);
    // Sends the requests due at fNow (the frame's time, seconds); answers how many went out.
    size_t Pump(float fNow, const SendFn& kSend);
    size_t Size() const { return m_kWaiting.size(); }
    // Drops the waiting requests (leaving the game) and forgets the last send.
    void Clear();

private:
    std::deque<GameRequest> m_kWaiting;
    float m_fLastSent = 0.0f;
    bool m_bSentOnce = false;
};

// The queue of the house settings requests (the in-game state pumps it every frame).
HouseRequestQueue& GetHouseSettingsQueue();
// Sends the queued settings requests that are due at fNow on the state's sessions (every frame).
void PumpHouseSettingsQueue(GameFrameWork& rkState, float fNow);
