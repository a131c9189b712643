#pragma once
// Root of every reference-counted engine object.
//
// Lifetime: an object is made with new and born with count 0; the first holder (usually an
// NiRefPtr) raises it to 1, and the object destroys itself inside the DecRefCount call that brings
// the count back to 0. Objects die only through their count, so an engine object is never a
// local, a member by value or held by another owner: the root's destructor is protected, and in
// the test build a destruction that does not come from DeleteThis is an assertion failure.
// Threading: the count and the process-wide live-object count change only with atomic
// operations, so references may be taken and released on any thread; GetRefCount is a plain read
// (a count of 1 seen by the sole holder stays 1 until it shares it; any other is a snapshot).
#include <atomic>
#include <cstdint>

// Number of NiRefObject instances (of any class) alive right now. Every construction adds one and
// every destruction removes one; the difference between its value at program start and at exit
// is the number of leaked engine objects.
extern std::atomic<uint32_t> NiLiveObjectCount;

class NiRefObject
{
public:
    // Count 0; the live-object count goes up by one.
    NiRefObject();
    // A copy is a new object: count 0, the live-object count goes up by one.
    NiRefObject(const NiRefObject&);
    // Assignment never copies the count.
    NiRefObject& operator=(const NiRefObject&) { return *this; }

    // Atomic increment of the count.
    void IncRefCount() { m_uiRefCount.fetch_add(1, std::memory_order_relaxed); }
    // Atomic decrement; at 0 the object destroys itself through DeleteThis(1) and must not be
    // touched afterwards. Answers the new count.
    uint32_t DecRefCount()
    {
        const uint32_t uiCount = m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (uiCount == 0)
            DeleteThis(1);
        return uiCount;
    }
    uint32_t GetRefCount() const { return m_uiRefCount.load(std::memory_order_relaxed); }

    // Runs the destructor chain; bit 0 of uiFlags also frees the object's memory (set for every
    // object made with new, which is every reference-counted engine object).
    void DeleteThis(uint32_t uiFlags);

    // The current value of NiLiveObjectCount.
    static uint32_t GetLiveObjectCount() { return NiLiveObjectCount.load(std::memory_order_relaxed); }

protected:
    // The last step of every destructor chain: the live-object count goes down by one.
    virtual ~NiRefObject();

private:
    std::atomic<uint32_t> m_uiRefCount{0};
};
