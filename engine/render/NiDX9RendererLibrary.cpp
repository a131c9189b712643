/*
 * Hooks the creation and destruction of the vertex pack table into the engine's library start-up
 * and shut-down. A file-scope object registers both functions, and a started flag makes a repeated
 * start, or a stop without a start, do nothing.
 */
#include "engine/render/NiDX9RendererLibrary.h"

#include "engine/core/system/NiSystem.h"
#include "engine/render/VertexPackTable.h"

int MarovaDX9RendererLibraryKeep = 0;  // C linkage from the header

namespace
{
bool g_bRendererLibraryStarted = false;
uint32_t g_uiRendererLibraryRegistrations = 0;

// Registers the library's start-up and shut-down once, before main runs.
class DX9RendererLibraryRegistrar
{
public:
    DX9RendererLibraryRegistrar()
    {
        // The counter is constant-initialised, so it is already zero when this constructor runs;
        // later objects would raise the count without registering again.
        if (g_uiRendererLibraryRegistrations++ == 0)
            RegisterLibraryInitShutdown(&NiDX9RendererLibrary::Startup, &NiDX9RendererLibrary::Shutdown);
    }
};

DX9RendererLibraryRegistrar g_kDX9RendererLibraryRegistrar;
}  // namespace

void NiDX9RendererLibrary::Startup()
{
    if (g_bRendererLibraryStarted)
        return;
    g_bRendererLibraryStarted = true;
    VertexPackTable::Create();
}

void NiDX9RendererLibrary::Shutdown()
{
    if (!g_bRendererLibraryStarted)
        return;
    g_bRendererLibraryStarted = false;
    VertexPackTable::Destroy();
}

bool NiDX9RendererLibrary::IsStarted() { return g_bRendererLibraryStarted; }

uint32_t NiDX9RendererLibrary::GetRegistrationCount() { return g_uiRendererLibraryRegistrations; }
