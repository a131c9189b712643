/*
 * Brings the renderer's shared services up and down in a fixed order, with one flag that turns a
 * repeated start-up or shut-down into a no-op. A static object hands both steps to the engine's
 * library lists during static initialisation. Start-up registers the program creators by raw
 * pointer while the unique pointers here keep ownership. Shut-down therefore unregisters each
 * creator before destroying it, then tears the rest down in the reverse order of creation, with
 * Direct3D last.
 */
#include "engine/render/renderer/NiDX9RendererLibrary.h"

#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/ShaderProgramFactory.h"
#include "engine/render/geometry/VertexPackTable.h"

#include <memory>

int MarovaDX9RendererLibraryKeep = 0;  // C linkage from the header

namespace
{
bool g_bRendererLibraryStarted = false;
uint32_t g_uiRendererLibraryRegistrations = 0;
// The three program creators, from start-up to shut-down.
std::unique_ptr<NiD3DAsmProgramCreator> g_spAsmCreator;
std::unique_ptr<NiD3DObjProgramCreator> g_spObjCreator;
std::unique_ptr<NiD3DHLSLProgramCreator> g_spHlslCreator;

// Registers the library's start-up and shut-down once, before main runs.
class DX9RendererLibraryRegistrar
{
public:
    DX9RendererLibraryRegistrar()
    {
        // The counter is constant-initialised, so it is already zero when this constructor runs.
        // It counts each construction, but only the first registers: a second object would raise
        // it to 2 and leave the lists alone.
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
    // The adapter formats the renderer may run on (filled once; a second fill adds nothing).
    if (Direct3DSystemDesc::GetAdapterFormats().empty())
        Direct3DSystemDesc::FillAdapterFormats();
    VertexPackTable::Create();
    NiD3DShaderFactory::CreateShaderFactory();
    // The program creators by file extension.
    g_spAsmCreator = std::make_unique<NiD3DAsmProgramCreator>();
    // One creator serves both extensions, which is why Shutdown unregisters by creator and not by
    // extension.
    RegisterProgramCreator("vsh", g_spAsmCreator.get());
    RegisterProgramCreator("psh", g_spAsmCreator.get());
    g_spObjCreator = std::make_unique<NiD3DObjProgramCreator>();
    RegisterProgramCreator("vso", g_spObjCreator.get());
    RegisterProgramCreator("pso", g_spObjCreator.get());
    g_spHlslCreator = std::make_unique<NiD3DHLSLProgramCreator>();
    RegisterProgramCreator("hlsl", g_spHlslCreator.get());
}

void NiDX9RendererLibrary::Shutdown()
{
    if (!g_bRendererLibraryStarted)
        return;
    g_bRendererLibraryStarted = false;
    UnregisterProgramCreator(g_spHlslCreator.get());
    g_spHlslCreator.reset();
    UnregisterProgramCreator(g_spObjCreator.get());
    g_spObjCreator.reset();
    UnregisterProgramCreator(g_spAsmCreator.get());
    g_spAsmCreator.reset();
    DestroyProgramCreatorRegistry();
    NiD3DShaderFactory::DestroyShaderFactory();
    VertexPackTable::Destroy();
    NiDX9Renderer::ShutdownDirect3D();
}

bool NiDX9RendererLibrary::IsStarted() { return g_bRendererLibraryStarted; }

uint32_t NiDX9RendererLibrary::GetRegistrationCount() { return g_uiRendererLibraryRegistrations; }

// The caller gets a borrowed pointer, which dangles once Shutdown has reset the creator.
NiD3DProgramCreator* NiDX9RendererLibrary::GetAsmCreator() { return g_spAsmCreator.get(); }
NiD3DProgramCreator* NiDX9RendererLibrary::GetObjCreator() { return g_spObjCreator.get(); }
NiD3DProgramCreator* NiDX9RendererLibrary::GetHlslCreator() { return g_spHlslCreator.get(); }
