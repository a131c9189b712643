#pragma once
// An engine worker thread that can be suspended. Suspension is cooperative: Suspend raises the
// suspend count at once and marks the thread suspended, and the thread's body stops at its next
// WaitWhileSuspended call until Resume brings the count back to 0 (a thread is never stopped in
// the middle of its work, so it never holds a lock while stopped). Suspend and Resume may be
// called from any thread.
#include <cstdint>
#include <functional>
#include <memory>

class EngineThread
{
public:
    using ThreadBody = std::function<void(EngineThread& kThread)>;

    EngineThread();
    // Resumes a suspended thread and waits for its body to return.
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // Starts a thread that runs the body once; false when this object already has a thread or
    // the body is empty.
    bool Start(ThreadBody kBody);
    // Waits for the body to return and forgets the thread (resuming it first); false without one.
    bool Join();

    // -1 without a thread; otherwise raises the suspend count, marks the thread suspended and
    // answers the previous count.
    int32_t Suspend();
    // -1 without a thread; otherwise lowers the suspend count (not below 0), wakes the thread when
    // it reaches 0 and answers the previous count.
    int32_t Resume();
    bool IsSuspended() const;
    uint32_t GetSuspendCount() const;

    // Called by the body at points where it may stop: blocks while the thread is suspended.
    void WaitWhileSuspended();

private:
    struct ThreadState;
    std::unique_ptr<ThreadState> m_pkState;
};
