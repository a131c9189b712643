/*
 * Runs a worker that waits up to 10 ms, takes the shared lock if it can and calls the function,
 * until the destructor sets m_bStop and joins it.
 */
#include "platform/audio/ServiceThread.h"

#include <chrono>

namespace miles
{
ServiceThread::ServiceThread(std::recursive_timed_mutex& rkLock, std::function<void()> kServe)
    : m_rkLock(rkLock), m_kServe(std::move(kServe)), m_kThread(&ServiceThread::Run, this)
{
}

ServiceThread::~ServiceThread()
{
    {
        // Setting the mark under the wait mutex keeps the wake-up from falling between the
        // worker's check and its wait.
        std::lock_guard<std::mutex> kGuard(m_kWaitMutex);
        m_bStop = true;
    }
    m_kWake.notify_all();
    m_kThread.join();
}

void ServiceThread::Run()
{
    using namespace std::chrono_literals;
    while (!m_bStop)
    {
        {
            std::unique_lock<std::mutex> kWait(m_kWaitMutex);
            m_kWake.wait_for(kWait, 10ms, [this] { return m_bStop.load(); });
        }
        if (m_bStop)
            break;
        if (m_rkLock.try_lock_for(5ms))
        {
            if (!m_bStop)
                m_kServe();
            m_rkLock.unlock();
        }
    }
}
}  // namespace miles
