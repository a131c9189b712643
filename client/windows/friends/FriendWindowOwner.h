#pragma once
// FriendWindowOwner: what the friend windows need of the in-game state, which owns them: the own
// character's name, the zone session for requests, closing the add window, and the Escape key of
// the frame. The in-game state implements it; tests give a recording one. Main thread only.
#include <cstdint>

struct WindowRequest;

class FriendWindowOwner
{
public:
    virtual ~FriendWindowOwner() = default;
    virtual const char* GetOwnCharacterName() const = 0;
    // Sends a request on the zone session.
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    // Closes the add-friend window through the window manager.
    virtual void CloseFriendAddWin() = 0;
    // Marks the Escape key of this frame as handled by a window.
    virtual void ClearEscapeUnhandled() = 0;
};
