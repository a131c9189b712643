/*
 * Checks the counted suspension of EngineThread with real threads. Suspend and Resume change a
 * count and return its value before the call, or -1 without a thread, while the running body parks
 * only where it calls WaitWhileSuspended. The bodies report progress through atomics, which the
 * test thread polls with EventuallyTrue. Both looping bodies run until their stop flag is set, so
 * the flag has to be set before the join.
 */
#include "engine/core/system/EngineThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Waits up to five seconds for the condition.
template <typename Condition>
bool EventuallyTrue(Condition kCondition)
{
    // The steady clock does not follow changes to the system time, so the limit holds even if the
    // wall clock is moved.
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!kCondition())
    {
        if (std::chrono::steady_clock::now() > kDeadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}

TEST(EngineThreadTest, WithoutAThreadSuspendAnswersMinusOne)
{
    EngineThread kThread;
    EXPECT_EQ(kThread.Suspend(), -1);
    EXPECT_EQ(kThread.Resume(), -1);
    EXPECT_FALSE(kThread.IsSuspended());
    EXPECT_FALSE(kThread.Join());
    EXPECT_FALSE(kThread.Start(EngineThread::ThreadBody()));
}

TEST(EngineThreadTest, SuspendStopsTheBodyAtItsNextWaitPoint)
{
    std::atomic<bool> bStop{false};
    std::atomic<uint64_t> ulArrivals{0};
    std::atomic<uint64_t> ulSteps{0};
    EngineThread kThread;
    // The body keeps references to the atomics. They are declared before the thread object and so
    // are destroyed after it.
    ASSERT_TRUE(kThread.Start([&](EngineThread& kSelf) {
        while (!bStop)
        {
            ++ulArrivals;
            kSelf.WaitWhileSuspended();
            ++ulSteps;
        }
    }));
    EXPECT_FALSE(kThread.Start([](EngineThread&) {}));
    ASSERT_TRUE(EventuallyTrue([&] { return ulSteps > 0; }));

    EXPECT_EQ(kThread.Suspend(), 0);
    EXPECT_EQ(kThread.Suspend(), 1);
    EXPECT_TRUE(kThread.IsSuspended());
    EXPECT_EQ(kThread.GetSuspendCount(), 2u);

    // Any arrival at the wait point counted after the suspension parks there: the body reaches
    // it at most once more and takes no step past it.
    const uint64_t ulArrivalsAtSuspend = ulArrivals;
    // Arrivals are counted before the wait and steps after it, so a difference of one means the
    // body stands between the two counters.
    ASSERT_TRUE(EventuallyTrue([&] { return ulSteps + 1 == ulArrivals; }));
    EXPECT_LE(ulArrivals, ulArrivalsAtSuspend + 1);
    const uint64_t ulParked = ulSteps;
    EXPECT_LE(ulParked, ulArrivalsAtSuspend);

    EXPECT_EQ(kThread.Resume(), 2);
    EXPECT_TRUE(kThread.IsSuspended());
    EXPECT_EQ(kThread.Resume(), 1);
    EXPECT_FALSE(kThread.IsSuspended());
    EXPECT_TRUE(EventuallyTrue([&] { return ulSteps > ulParked; }));
    EXPECT_EQ(kThread.Resume(), 0);

    bStop = true;
    EXPECT_TRUE(kThread.Join());
    EXPECT_EQ(kThread.Suspend(), -1);
}

TEST(EngineThreadTest, DestroyingASuspendedThreadResumesAndJoinsIt)
{
    std::atomic<bool> bStop{false};
    std::atomic<bool> bFinished{false};
    {
        EngineThread kThread;
        ASSERT_TRUE(kThread.Start([&](EngineThread& kSelf) {
            while (!bStop)
                kSelf.WaitWhileSuspended();
            bFinished = true;
        }));
        // The body may be parked when the flag is set, so the destructor has to resume it before
        // joining, or the join would not end.
        kThread.Suspend();
        bStop = true;
    }
    EXPECT_TRUE(bFinished);
}
