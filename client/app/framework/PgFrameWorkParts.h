#pragma once
// The parts of a state that answer interfaces in its name (the in-game state's owners of its
// concerns, such as the owner of its chat windows): a state made of parts implements
// PgFrameWorkParts, and FindSinkInterface looks through them for an interface the state does not
// implement itself. The parts are owned by the state; main thread only.
#include <cstddef>

#include "client/app/framework/PgEventSink.h"

class PgFrameWorkPart
{
public:
    virtual ~PgFrameWorkPart() = default;
};

class PgFrameWorkParts
{
public:
    virtual ~PgFrameWorkParts() = default;
    // The state's parts in order, null past the last.
    virtual PgFrameWorkPart* GetPart(size_t uiIndex) = 0;
};

// The interface I of an event sink: the sink itself when it implements I, else the first part of
// a state made of parts that does; null when none does. Window create functions find their owner
// this way.
template <class I>
I* FindSinkInterface(PgEventSink* pkSink)
{
    if (auto* pkFound = dynamic_cast<I*>(pkSink))
        return pkFound;
    auto* pkState = dynamic_cast<PgFrameWorkParts*>(pkSink);
    if (pkState == nullptr)
        return nullptr;
    for (size_t uiIndex = 0;; ++uiIndex)
    {
        PgFrameWorkPart* pkPart = pkState->GetPart(uiIndex);
        if (pkPart == nullptr)
            return nullptr;
        if (auto* pkFound = dynamic_cast<I*>(pkPart))
            return pkFound;
    }
}
