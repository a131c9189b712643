#pragma once
// Reports when a duration of frame time (seconds) has passed, then rearms itself to idle.
// A plain record embedded and advanced by its owner; main thread only.
class OneShotTimer
{
public:
    static constexpr int kIdle = 0;
    static constexpr int kRunning = -1;
    static constexpr int kPassed = 1;

    // Cleared: all zero, so it starts idle.
    OneShotTimer() = default;

    // Starts running from time fTime towards the target state; answers the previous state.
    int Start(float fTime, int iTargetState);
    // Idle: answers 0 and changes nothing. Otherwise the state becomes 1 once the elapsed time is
    // strictly above the duration; when the state equals the target the timer rearms to idle.
    // Answers the state before rearming (with target 1: -1 while waiting, 1 once, then 0).
    int Update(float fTime);

    float m_fStart = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fDelta = 0.0f;
    // Set directly by the owner before Start.
    float m_fDuration = 0.0f;
    int m_iState = kIdle;
    int m_iTarget = 0;
};
