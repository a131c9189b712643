// The service thread serves repeatedly under the lock and stops while its owner holds it.
#include "platform/audio/ServiceThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
TEST(ServiceThreadTest, ServesUnderTheLockAndStopsWhileTheLockIsHeld)
{
    std::recursive_timed_mutex kLock;
    std::atomic<int> iServed{0};
    std::atomic<bool> bLockWasHeld{true};
    {
        miles::ServiceThread kThread(kLock, [&] {
            // The serve function runs with the lock held: another thread cannot take it.
            std::thread kOther([&] {
                if (kLock.try_lock())
                {
                    bLockWasHeld = false;
                    kLock.unlock();
                }
            });
            kOther.join();
            ++iServed;
        });
        const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (iServed < 3 && std::chrono::steady_clock::now() < kDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(iServed.load(), 3);
        kLock.lock(); // the destructor runs while the lock is held
    }
    kLock.unlock();
    EXPECT_TRUE(bLockWasHeld.load());
    const int iAfter = iServed.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(iServed.load(), iAfter);
}
}  // namespace
