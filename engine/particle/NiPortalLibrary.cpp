/*
 * Hooks the portal classes into the object stream's loader table. Constructing the static
 * reference object registers the init and shutdown functions, which add and remove the name and
 * factory pairs of one shared table. A single flag makes a repeated init or shutdown do nothing
 * and lets an init after a shutdown register the pairs again.
 */
#include "engine/particle/NiPortalLibrary.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiSystem.h"
#include "engine/particle/NiPortal.h"
#include "engine/particle/NiRoom.h"
#include "engine/particle/NiRoomGroup.h"

namespace
{
bool g_bPortalLibraryRegistered = false;
uint32_t g_uiPortalLibraryConstructions = 0;

struct PortalLoader
{
    const char* pcClassName;
    NiObject* (*pfnCreate)();
};

const PortalLoader g_akPortalLoaders[] = {
    {"NiPortal", &NiPortal::CreateObject},
    {"NiRoom", &NiRoom::CreateObject},
    {"NiRoomGroup", &NiRoomGroup::CreateObject},
    {"NiWall", &NiOldWall::CreateObject},
};

PortalLibraryRef g_kPortalLibraryRef;
} // namespace

void InitPortalLibrary()
{
    if (g_bPortalLibraryRegistered)
        return;
    g_bPortalLibraryRegistered = true;
    for (const PortalLoader& kLoader : g_akPortalLoaders)
        NiObjectStream::RegisterLoader(kLoader.pcClassName, kLoader.pfnCreate);
}

void ShutdownPortalLibrary()
{
    if (!g_bPortalLibraryRegistered)
        return;
    g_bPortalLibraryRegistered = false;
    for (const PortalLoader& kLoader : g_akPortalLoaders)
        NiObjectStream::UnregisterLoader(kLoader.pcClassName);
}

bool IsPortalLibraryRegistered()
{
    return g_bPortalLibraryRegistered;
}

void NiPortalLibraryLink() {}

PortalLibraryRef::PortalLibraryRef()
{
    // The post-increment lets only the construction that still finds 0 register; a second
    // PortalLibraryRef finds 1 and skips it.
    if (g_uiPortalLibraryConstructions++ == 0)
        RegisterLibraryInitShutdown(&InitPortalLibrary, &ShutdownPortalLibrary);
}
