#pragma once
// A thread that calls a function every 10 milliseconds under a timed lock, until stopped.
// Stopping may happen while the caller holds that lock: the thread only ever tries the lock
// for a short while and checks the stop mark between tries.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace miles
{
class ServiceThread
{
public:
    // Starts the thread; pfnServe runs with rkLock held.
    ServiceThread(std::recursive_timed_mutex& rkLock, std::function<void()> kServe);
    // Stops and joins the thread.
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

private:
    void Run();

    std::recursive_timed_mutex& m_rkLock;
    std::function<void()> m_kServe;
    std::atomic<bool> m_bStop{false};
    std::mutex m_kWaitMutex;
    std::condition_variable m_kWake;
    std::thread m_kThread;
};
}  // namespace miles
