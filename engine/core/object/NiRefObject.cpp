#include "engine/core/object/NiRefObject.h"

std::atomic<uint32_t> NiLiveObjectCount{0};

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
    NiLiveObjectCount.fetch_sub(1, std::memory_order_relaxed);
}

void NiRefObject::DeleteThis(uint32_t uiFlags)
{
    if (uiFlags & 1)
        delete this;
    else
        this->~NiRefObject();
}
