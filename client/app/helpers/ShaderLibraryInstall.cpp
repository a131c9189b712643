/*
 * Fills three slots of the structure GetShaderLibraryLoaders returns with functions that forward
 * to the engine's library loaders. Nothing is loaded here: the work happens when a slot is called.
 * The functions capture nothing, so they stay valid after this function returns.
 */
#include "client/app/helpers/ShaderLibraryInstall.h"

#include "client/app/helpers/ClientHelpers.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "engine/shaderlib/NiD3DXEffectShaderLib.h"

void InstallShaderLibraries()
{
    GetShaderLibraryLoaders().kLoadNsbShaderLibrary = [](const char* pcDirectory, bool bRecurse) {
        return LoadNsbShaderLibrary(pcDirectory, bRecurse);
    };
    GetShaderLibraryLoaders().kLoadNsbBinaryLibrary = [](NiRenderer* pkRenderer, int iDirectoryCount,
                                                         char* apcDirectories[], bool bRecurse,
                                                         ShaderLibrary** ppkLibrary) {
        // The two renderer-based slots take the general renderer type, while the engine function
        // wants the DX9 one. The cast is made only after the type record confirms the class; any
        // other renderer is handed on as null.
        NiDX9Renderer* pkD3DRenderer = IsKindOf(&NiDX9Renderer::ms_kTypeRecord, pkRenderer)
                                           ? static_cast<NiDX9Renderer*>(pkRenderer)
                                           : nullptr;
        return CreateNsbShaderLibrary(pkD3DRenderer, iDirectoryCount, apcDirectories, bRecurse, ppkLibrary);
    };
    GetShaderLibraryLoaders().kLoadD3DXEffectLibrary = [](NiRenderer* pkRenderer, int iDirectoryCount,
                                                          char* apcDirectories[], bool bRecurse,
                                                          ShaderLibrary** ppkLibrary) {
        NiDX9Renderer* pkD3DRenderer = IsKindOf(&NiDX9Renderer::ms_kTypeRecord, pkRenderer)
                                           ? static_cast<NiDX9Renderer*>(pkRenderer)
                                           : nullptr;
        return LoadD3DXEffectLibrary(pkD3DRenderer, iDirectoryCount, apcDirectories, bRecurse, ppkLibrary);
    };
}
