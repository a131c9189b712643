#pragma once
// What the in-game state asks of the exit window before opening it: the kind of exit it counts
// down to (0 the server list, 1 character selection, 2 the login) and the owner of the key
// bindings it suspends while it is shown. The exit window's class implements it; the state finds
// it on its exit-window member by a cross-cast. Main thread only.
#include <cstdint>

class KeyMapOwner;

class ExitCountdownTarget
{
public:
    virtual ~ExitCountdownTarget() = default;
    virtual void SetExitCommand(uint32_t uiKind) = 0;
    virtual void SetKeyBindingOwner(KeyMapOwner* pkOwner) = 0;
};
