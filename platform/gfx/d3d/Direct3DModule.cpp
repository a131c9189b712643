/*
 * Imitates loading a system library, with no real file involved. A load by name yields the address
 * of a marker as handle, that handle with the function name yields a function pointer, and calling
 * the pointer makes the Direct3D object. The load counter, the availability switch and the
 * replaceable creation function are plain globals shared by these steps.
 */
#include "platform/gfx/d3d/Direct3DModule.h"

#include "platform/gfx/gl/GLDirect3D.h"

#include <cstring>
#include <strings.h>

namespace d3d9
{
namespace
{
// The one library this layer offers; its handle is the address of this marker.
char g_cDirect3DLibraryMarker = 0;
uint32_t g_uiDirect3DLoadCount = 0;
bool g_bDirect3DLibraryAvailable = true;
Direct3DCreate9Function g_pfnDirect3DCreate = nullptr;

// Looks up the replacement at each call, so a pointer handed out earlier follows a later
// SetDirect3DCreateFunction too.
IDirect3D9* CreateInstalledDirect3D(UINT uiSdkVersion)
{
    if (g_pfnDirect3DCreate)
        return g_pfnDirect3DCreate(uiSdkVersion);
    return CreateGLDirect3D(uiSdkVersion);
}
} // namespace

void* LoadDirect3DLibrary(const char* pcFileName)
{
    if (!g_bDirect3DLibraryAvailable || pcFileName == nullptr || strcasecmp(pcFileName, "D3D9.DLL") != 0)
        return nullptr;
    ++g_uiDirect3DLoadCount;
    return &g_cDirect3DLibraryMarker;
}

Direct3DCreate9Function GetDirect3DFunction(void* pvLibrary, const char* pcFunctionName)
{
    // Unlike the library name, the function name must match in letter case.
    if (pvLibrary != &g_cDirect3DLibraryMarker || pcFunctionName == nullptr ||
        std::strcmp(pcFunctionName, "Direct3DCreate9") != 0)
        return nullptr;
    return &CreateInstalledDirect3D;
}

void FreeDirect3DLibrary(void* pvLibrary)
{
    // The count test keeps a surplus free from wrapping the unsigned count from 0 to 4294967295.
    if (pvLibrary == &g_cDirect3DLibraryMarker && g_uiDirect3DLoadCount > 0)
        --g_uiDirect3DLoadCount;
}

uint32_t GetDirect3DLibraryLoadCount() { return g_uiDirect3DLoadCount; }

Direct3DCreate9Function SetDirect3DCreateFunction(Direct3DCreate9Function pfnCreate)
{
    Direct3DCreate9Function pfnOld = g_pfnDirect3DCreate;
    g_pfnDirect3DCreate = pfnCreate;
    return pfnOld;
}

void SetDirect3DLibraryAvailable(bool bAvailable) { g_bDirect3DLibraryAvailable = bAvailable; }
} // namespace d3d9
