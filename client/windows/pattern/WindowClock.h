#pragma once
// The frame time the game windows read: the application's time of the current frame and the
// step since the previous one (seconds). Tests set their own clock for a scope. Main thread only.

struct WindowClockTime
{
    float fNow = 0.0f;
    float fStep = 0.0f;
};

// The application's frame time, or the test clock while one is set.
WindowClockTime GetWindowClock();

// Tests: the clock the windows read until ClearTestWindowClock.
void SetTestWindowClock(float fNow, float fStep);
void ClearTestWindowClock();
