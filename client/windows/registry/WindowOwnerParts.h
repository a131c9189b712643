#pragma once
// WindowOwnerParts: an event sink that owns windows may keep the interfaces its windows need in
// parts of its own (the in-game state holds one part per concern: the party and friend windows'
// interfaces are its social part's). A window's factory asks the sink itself for the interface
// first, then each of its parts in their order; a sink that offers it nowhere gets no window.
// Main thread only.
#include "client/app/framework/PgEventSink.h"

#include <vector>

// A part of a window owner that implements some of its windows' interfaces.
class WindowOwnerPart
{
public:
    virtual ~WindowOwnerPart() = default;
};

class WindowOwnerParts
{
public:
    virtual ~WindowOwnerParts() = default;
    // The parts asked for a window interface, in their order (none is null).
    virtual std::vector<WindowOwnerPart*> GetWindowOwnerParts() = 0;
};

// The window interface I of the owner: the owner itself when it implements I, else its first
// part that does; null for none (or a null owner).
template <class I>
I* FindWindowOwner(PgEventSink* pkOwner)
{
    if (auto* pkSelf = dynamic_cast<I*>(pkOwner))
        return pkSelf;
    if (auto* pkParts = dynamic_cast<WindowOwnerParts*>(pkOwner))
        for (WindowOwnerPart* pkPart : pkParts->GetWindowOwnerParts())
            if (auto* pkFound = dynamic_cast<I*>(pkPart))
                return pkFound;
    return nullptr;
}
