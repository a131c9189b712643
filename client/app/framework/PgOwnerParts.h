#pragma once
// The owner parts of an event sink. A window takes its owner as an event sink (the in-game state)
// and asks it for the owner interface it needs (TipOwner, StatusWindowsOwner, ...). A sink whose
// concerns are held by separate objects lists those objects as its parts; FindOwnerInterface
// answers the sink itself when it implements the interface, else the first of its parts that does,
// else null. Parts live as long as their sink. Main thread only.
#include "client/app/framework/PgEventSink.h"

#include <span>

// The common base of the objects that implement owner interfaces for a sink.
class PgOwnerPart
{
public:
    virtual ~PgOwnerPart() = default;
};

// A sink that lists its owner parts.
class PgOwnerParts
{
public:
    virtual ~PgOwnerParts() = default;
    // The parts in the order they are asked (valid until the sink changes them).
    virtual std::span<PgOwnerPart* const> GetOwnerParts() = 0;
};

template <class I>
I* FindOwnerInterface(PgEventSink* pkSink)
{
    if (auto* pkOwner = dynamic_cast<I*>(pkSink))
        return pkOwner;
    if (auto* pkParts = dynamic_cast<PgOwnerParts*>(pkSink))
        for (PgOwnerPart* pkPart : pkParts->GetOwnerParts())
            if (auto* pkOwner = dynamic_cast<I*>(pkPart))
                return pkOwner;
    return nullptr;
}
