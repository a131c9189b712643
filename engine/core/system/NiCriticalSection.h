#pragma once
// NiCriticalSection: the engine's re-entrant lock that records its owning thread and recursion
// depth beside the lock itself; the owner is cleared when the depth returns to 0.
//
// The owner and depth are written only by the thread holding the lock; other threads may read
// them for diagnostics (IsOwnedByCurrentThread is exact for the calling thread).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class NiCriticalSection
{
public:
    NiCriticalSection() = default;
    NiCriticalSection(const NiCriticalSection&) = delete;
    NiCriticalSection& operator=(const NiCriticalSection&) = delete;

    // Waits for the lock (immediately when the calling thread already owns it), then records the
    // calling thread as owner and raises the depth by one.
    void Lock()
    {
        m_kMutex.lock();
        m_kOwnerThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        m_uiDepth.fetch_add(1, std::memory_order_relaxed);
    }

    // Lowers the depth by one, clearing the owner when it reaches 0, and releases one level of
    // the lock. Only the owner may call it.
    void Unlock()
    {
        if (m_uiDepth.fetch_sub(1, std::memory_order_relaxed) == 1)
            m_kOwnerThread.store(std::thread::id(), std::memory_order_relaxed);
        m_kMutex.unlock();
    }

    // The owning thread (a default id when free) and the recursion depth (0 when free).
    std::thread::id GetOwnerThread() const { return m_kOwnerThread.load(std::memory_order_relaxed); }
    uint32_t GetDepth() const { return m_uiDepth.load(std::memory_order_relaxed); }
    bool IsOwnedByCurrentThread() const { return GetOwnerThread() == std::this_thread::get_id(); }

    // Holds the lock for the lifetime of the scope.
    class Scope
    {
    public:
        explicit Scope(NiCriticalSection& kLock) : m_kLock(kLock) { m_kLock.Lock(); }
        ~Scope() { m_kLock.Unlock(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        NiCriticalSection& m_kLock;
    };

private:
    std::recursive_mutex m_kMutex;
    std::atomic<std::thread::id> m_kOwnerThread{};
    std::atomic<uint32_t> m_uiDepth{0};
};
