/*
 * Pins down the arithmetic of three timers by feeding them made-up clock values, so no test waits
 * for real time. The interval timer turns elapsed time into a count of whole periods, the one-shot
 * timer moves between the states 0, -1 and 1, and the reference-counted callback timer runs a
 * function when its countdown ends. That last one takes either an absolute time through Update or
 * a frame length through Advance, and the tests start it before feeding it time.
 */
#include "client/app/helpers/CallbackTimer.h"
#include "client/app/helpers/IntervalTimer.h"
#include "client/app/helpers/OneShotTimer.h"
#include "engine/core/object/NiRefPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(IntervalTimerTest, CountsWholePeriodsAndCarriesTheRest)
{
    IntervalTimer kTimer;
    kTimer.m_fPeriod = 0.5f;
    EXPECT_FALSE(kTimer.Restart(10.0f));
    // The 1.2 s since the restart hold two periods of 0.5 and leave 0.2. The next 0.4 s make that
    // 0.6, which is one period with 0.1 over.
    EXPECT_EQ(kTimer.Update(11.2f), 2);
    EXPECT_NEAR(kTimer.m_fRemainder, 0.2f, 1e-4f);
    EXPECT_TRUE(kTimer.m_bFired);
    EXPECT_EQ(kTimer.Update(11.6f), 1);
    EXPECT_NEAR(kTimer.m_fRemainder, 0.1f, 1e-4f);
    EXPECT_EQ(kTimer.Update(11.7f), 0);
    EXPECT_TRUE(kTimer.m_bFired);  // stays set until a restart
}

TEST(IntervalTimerTest, RestartAnswersWhetherAPeriodHadCompleted)
{
    IntervalTimer kTimer;
    kTimer.m_fPeriod = 1.0f;
    kTimer.Restart(0.0f);
    EXPECT_EQ(kTimer.Update(0.5f), 0);
    EXPECT_FALSE(kTimer.Restart(0.5f));
    EXPECT_EQ(kTimer.Update(1.5f), 1);
    // The answer must be read from this call, because the restart also clears the fired flag and
    // the remainder.
    EXPECT_TRUE(kTimer.Restart(1.5f));
    EXPECT_FALSE(kTimer.m_bFired);
    EXPECT_EQ(kTimer.m_fRemainder, 0.0f);
}

TEST(OneShotTimerTest, ReportsOnceAfterTheDurationThenIdles)
{
    OneShotTimer kTimer;
    EXPECT_EQ(kTimer.Update(5.0f), 0);  // idle
    kTimer.m_fDuration = 1.0f;
    // Start hands back the state it found: 0 from idle here, but -1 when a running timer is
    // started again in the next test.
    EXPECT_EQ(kTimer.Start(0.0f, 1), 0);
    EXPECT_EQ(kTimer.Update(0.5f), -1);
    EXPECT_EQ(kTimer.Update(1.0f), -1);  // not past the duration
    EXPECT_EQ(kTimer.Update(1.01f), 1);
    EXPECT_EQ(kTimer.Update(2.0f), 0);
    EXPECT_EQ(kTimer.m_iState, 0);
}

TEST(OneShotTimerTest, OtherTargetsRearmAtTheirState)
{
    OneShotTimer kTimer;
    kTimer.m_fDuration = 1.0f;
    kTimer.Start(0.0f, -1);  // rearms at the first running update
    EXPECT_EQ(kTimer.Update(0.2f), -1);
    // 3.0 is far past the one-second duration, so 0 instead of 1 shows that the timer had stopped
    // counting after the update at 0.2.
    EXPECT_EQ(kTimer.Update(3.0f), 0);

    kTimer.Start(0.0f, 7);  // a target never reached: stays at 1
    EXPECT_EQ(kTimer.Start(0.0f, 7), -1);
    EXPECT_EQ(kTimer.Update(2.0f), 1);
    EXPECT_EQ(kTimer.Update(3.0f), 1);
}

namespace
{
// The callback holds a reference to kFired, so the vector must outlive the timer; callers declare
// it first. The timer comes back configured but not started.
NiRefPtr<CallbackTimer> MakeRecordingTimer(std::vector<std::string>& kFired, const char* pcName, float fInterval, int iRepeats)
{
    NiRefPtr<CallbackTimer> spTimer = new CallbackTimer();
    spTimer->SetName(pcName);
    spTimer->SetCallback([&kFired](const char* pcFiredName) { kFired.emplace_back(pcFiredName); });
    spTimer->SetInterval(fInterval);
    spTimer->SetRepeatCount(iRepeats);
    return spTimer;
}
}

TEST(CallbackTimerTest, FiresThreeTimesThenStops)
{
    std::vector<std::string> kFired;
    NiRefPtr<CallbackTimer> spTimer = MakeRecordingTimer(kFired, "buff", 1.0f, 3);
    EXPECT_TRUE(spTimer->Start(true));
    std::vector<float> kFiredAt;
    for (int i = 0; i <= 10; ++i)
    {
        // The clock begins at 20 to show that the first Update sets the reference time instead of
        // counting from zero. Steps of 0.5 are exact in a float, so the firing times can be
        // compared for equality.
        const float fTime = 20.0f + 0.5f * static_cast<float>(i);
        if (spTimer->Update(fTime))
            kFiredAt.push_back(fTime - 20.0f);
    }
    EXPECT_EQ(kFiredAt, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(kFired, (std::vector<std::string>{"buff", "buff", "buff"}));
    EXPECT_FALSE(spTimer->IsActive());
}

TEST(CallbackTimerTest, NegativeRepeatCountFiresWithoutEnd)
{
    std::vector<std::string> kFired;
    NiRefPtr<CallbackTimer> spTimer = MakeRecordingTimer(kFired, "tick", 0.25f, -1);
    spTimer->Start(true);
    for (int i = 0; i < 400; ++i)
        spTimer->Advance(0.25f);
    EXPECT_EQ(kFired.size(), 400u);
    EXPECT_TRUE(spTimer->IsActive());
    EXPECT_EQ(spTimer->GetRepeatsLeft(), -1);
}

TEST(CallbackTimerTest, ZeroRepeatCountStaysInactive)
{
    std::vector<std::string> kFired;
    NiRefPtr<CallbackTimer> spTimer = MakeRecordingTimer(kFired, "never", 1.0f, 0);
    EXPECT_FALSE(spTimer->Start(true));
    EXPECT_FALSE(spTimer->Update(0.0f));
    EXPECT_FALSE(spTimer->Advance(5.0f));
    EXPECT_TRUE(kFired.empty());
}

TEST(CallbackTimerTest, LongFrameFiresOnceAndCatchesUpLater)
{
    std::vector<std::string> kFired;
    NiRefPtr<CallbackTimer> spTimer = MakeRecordingTimer(kFired, "t", 1.0f, -1);
    spTimer->Start(true);
    EXPECT_TRUE(spTimer->Advance(3.5f));
    EXPECT_EQ(kFired.size(), 1u);
    // One call fires at most once and adds one interval back: 1.0 - 3.5 + 1.0 = -1.5. Two calls
    // with no time passing then fire at -1.5 and -0.5, and the third finds 0.5 left.
    EXPECT_FLOAT_EQ(spTimer->GetRemaining(), -1.5f);
    EXPECT_TRUE(spTimer->Advance(0.0f));
    EXPECT_TRUE(spTimer->Advance(0.0f));
    EXPECT_FALSE(spTimer->Advance(0.0f));
    EXPECT_EQ(kFired.size(), 3u);
}

TEST(CallbackTimerTest, NoCallbackDoesNothingAndKeepsRunning)
{
    NiRefPtr<CallbackTimer> spTimer = new CallbackTimer();
    spTimer->SetInterval(1.0f);
    spTimer->SetRepeatCount(2);
    spTimer->Start(true);
    // A completed interval returns true and uses up a repeat even with no function to call.
    EXPECT_TRUE(spTimer->Advance(1.0f));
    EXPECT_TRUE(spTimer->IsActive());
    EXPECT_TRUE(spTimer->Advance(1.0f));
    EXPECT_FALSE(spTimer->IsActive());
}

TEST(CallbackTimerTest, StartOffAndReplacedCallback)
{
    std::vector<std::string> kFired;
    NiRefPtr<CallbackTimer> spTimer = MakeRecordingTimer(kFired, "a", 1.0f, 5);
    spTimer->Start(true);
    EXPECT_FALSE(spTimer->Start(false));
    EXPECT_FALSE(spTimer->Advance(2.0f));
    int iOther = 0;
    spTimer->SetCallback([&iOther](const char*) { ++iOther; });
    spTimer->Start(true);
    EXPECT_TRUE(spTimer->Advance(2.0f));
    EXPECT_EQ(iOther, 1);
    EXPECT_TRUE(kFired.empty());
}

TEST(CallbackTimerTest, LifetimeFollowsTheReferenceCount)
{
    // Measured as a difference, since other engine objects may already be alive.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        NiRefPtr<CallbackTimer> spTimer = new CallbackTimer();
        NiRefPtr<CallbackTimer> spOther = spTimer;
        EXPECT_EQ(spTimer->GetRefCount(), 2u);
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore + 1);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
}
