/*
 * Runs one body on a std::thread and lets other threads pause it through a counter. kLock guards
 * the count, the flag and the thread handle. The body itself checks the flag in WaitWhileSuspended
 * and sleeps on kResumed until Resume or Join clears it.
 */
#include "engine/core/system/EngineThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct EngineThread::ThreadState
{
    mutable std::mutex kLock;
    std::condition_variable kResumed;
    std::thread kThread;
    uint32_t uiSuspendCount = 0;
    bool bSuspended = false;
};

EngineThread::EngineThread() : m_pkState(std::make_unique<ThreadState>())
{
}

EngineThread::~EngineThread()
{
    Join();
}

bool EngineThread::Start(ThreadBody kBody)
{
    if (!kBody)
        return false;
    std::lock_guard<std::mutex> kGuard(m_pkState->kLock);
    // A thread whose body has returned stays joinable, so Join has to come before another Start.
    if (m_pkState->kThread.joinable())
        return false;
    m_pkState->uiSuspendCount = 0;
    m_pkState->bSuspended = false;
    // The lock is still held here, so a body that calls back into this object waits until kThread
    // is set.
    m_pkState->kThread = std::thread([this, kBody = std::move(kBody)] { kBody(*this); });
    return true;
}

bool EngineThread::Join()
{
    std::thread kThread;
    {
        std::lock_guard<std::mutex> kGuard(m_pkState->kLock);
        if (!m_pkState->kThread.joinable())
            return false;
        // With the handle taken out under the lock, a following Suspend answers -1 instead of
        // pausing the body again.
        kThread = std::move(m_pkState->kThread);
        // A suspended body would never return.
        m_pkState->uiSuspendCount = 0;
        m_pkState->bSuspended = false;
    }
    m_pkState->kResumed.notify_all();
    // Joined without the lock, which the body may need in order to finish. The body must not call
    // Join itself.
    kThread.join();
    return true;
}

int32_t EngineThread::Suspend()
{
    std::lock_guard<std::mutex> kGuard(m_pkState->kLock);
    if (!m_pkState->kThread.joinable())
        return -1;
    const uint32_t uiPrevious = m_pkState->uiSuspendCount;
    ++m_pkState->uiSuspendCount;
    m_pkState->bSuspended = true;
    return static_cast<int32_t>(uiPrevious);
}

int32_t EngineThread::Resume()
{
    uint32_t uiPrevious = 0;
    {
        std::lock_guard<std::mutex> kGuard(m_pkState->kLock);
        if (!m_pkState->kThread.joinable())
            return -1;
        uiPrevious = m_pkState->uiSuspendCount;
        // After two Suspend calls, Resume answers 2 and then 1, and only the second clears the
        // flag.
        if (m_pkState->uiSuspendCount != 0)
            --m_pkState->uiSuspendCount;
        if (m_pkState->uiSuspendCount == 0)
            m_pkState->bSuspended = false;
    }
    m_pkState->kResumed.notify_all();
    return static_cast<int32_t>(uiPrevious);
}

bool EngineThread::IsSuspended() const
{
    std::lock_guard<std::mutex> kGuard(m_pkState->kLock);
    return m_pkState->bSuspended;
}

uint32_t EngineThread::GetSuspendCount() const
{
    std::lock_guard<std::mutex> kGuard(m_pkState->kLock);
    return m_pkState->uiSuspendCount;
}

void EngineThread::WaitWhileSuspended()
{
    std::unique_lock<std::mutex> kGuard(m_pkState->kLock);
    m_pkState->kResumed.wait(kGuard, [this] { return !m_pkState->bSuspended; });
}
