#include "engine/core/object/NiRefObject.h"

#include "engine/core/system/NiAssert.h"

std::atomic<uint32_t> NiLiveObjectCount{0};

namespace
{
// The object whose DeleteThis is running on this thread (the innermost one while destroying an
// object releases others); a destructor that finds another object here was not called by its count.
thread_local const NiRefObject* t_pkDeleting = nullptr;
} // namespace

NiRefObject::NiRefObject()
{
    NiLiveObjectCount.fetch_add(1, std::memory_order_relaxed);
}

NiRefObject::NiRefObject(const NiRefObject&)
{
    NiLiveObjectCount.fetch_add(1, std::memory_order_relaxed);
}

NiRefObject::~NiRefObject()
{
    NI_ASSERT_MSG(t_pkDeleting == this, "an engine object was destroyed without its reference count "
                                        "(hold it in an NiRefPtr, never as a local or a member by value)");
    NiLiveObjectCount.fetch_sub(1, std::memory_order_relaxed);
}

void NiRefObject::DeleteThis(uint32_t uiFlags)
{
    const NiRefObject* pkOuter = nullptr;
    if constexpr (kNiAssertsActive)
    {
        pkOuter = t_pkDeleting;
        t_pkDeleting = this;
    }
    if (uiFlags & 1)
        delete this;
    else
        this->~NiRefObject();
    if constexpr (kNiAssertsActive)
        t_pkDeleting = pkOuter;
}
