/*
 * Counter, tick count and sleep in the game's units over the POSIX monotonic clock, which setting
 * the wall clock does not move; counter ticks are nanoseconds, so the frequency is constant.
 */
#include "platform/os/OsServices.h"

#include <cerrno>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace os
{
namespace
{
constexpr int64_t kClockNanosecondsPerSecond = 1000000000;

int64_t MonotonicNanoseconds()
{
    timespec kNow{};
    clock_gettime(CLOCK_MONOTONIC, &kNow);
    return static_cast<int64_t>(kNow.tv_sec) * kClockNanosecondsPerSecond + kNow.tv_nsec;
}
}

bool QueryPerformanceCounter(int64_t* pTicks)
{
    if (pTicks == nullptr)
        return false;
    *pTicks = MonotonicNanoseconds();
    return true;
}

bool QueryPerformanceFrequency(int64_t* pTicksPerSecond)
{
    if (pTicksPerSecond == nullptr)
        return false;
    *pTicksPerSecond = kClockNanosecondsPerSecond;
    return true;
}

uint32_t GetTickCount()
{
    // Truncation to 32 bits gives the wrap at 2^32 milliseconds that callers expect.
    return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000);
}

void Sleep(uint32_t uiMilliseconds)
{
    // 1500 ms become 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a full second or
    // more.
    timespec kLeft{static_cast<time_t>(uiMilliseconds / 1000),
                   static_cast<long>(uiMilliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early with the remaining time stored in kLeft, so the next round
    // sleeps just the rest.
    while (nanosleep(&kLeft, &kLeft) != 0 && errno == EINTR)
    {
    }
}

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(syscall(SYS_gettid));
}
}
