#pragma once
// The portal library's start-up and shut-down: the loader names "NiPortal", "NiRoom",
// "NiRoomGroup" and "NiWall" (which makes an NiOldWall). The first construction of the
// library's static object hands both to the engine's library lists. Both are idempotent. Main
// thread only.
#include <cstdint>

void InitPortalLibrary();
void ShutdownPortalLibrary();
bool IsPortalLibraryRegistered();

// Does nothing; referenced so that static linking keeps the library's static object.
void NiPortalLibraryLink();

class PortalLibraryRef
{
public:
    PortalLibraryRef();
    PortalLibraryRef(const PortalLibraryRef&) = delete;
    PortalLibraryRef& operator=(const PortalLibraryRef&) = delete;
};
