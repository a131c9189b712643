#pragma once
// Counts how many whole periods of the frame time (seconds) have passed since the previous update.
// A plain record embedded and advanced by its owner; main thread only.
class IntervalTimer
{
public:
    // Cleared: all zero, not fired.
    IntervalTimer() = default;

    // Starts counting again from time fTime: elapsed, delta and remainder 0, fired cleared.
    // Answers whether a period had completed since the previous restart.
    bool Restart(float fTime);
    // Answers the number of whole periods completed since the previous update; the rest carries
    // into the next. Sets fired at the first update that completes a period. The owner keeps
    // m_fPeriod above 0.
    int Update(float fTime);

    float m_fStart = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fDelta = 0.0f;
    // Kept for owners; not used by the timer.
    float m_fSpare = 0.0f;
    float m_fRemainder = 0.0f;
    // Set directly by the owner.
    float m_fPeriod = 0.0f;
    bool m_bFired = false;
};
