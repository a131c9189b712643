#pragma once
// NiDX9RendererLibrary: the render library's process-wide start-up and shut-down. Start-up fills
// the adapter formats, builds the vertex packer table (VertexPackTable) and creates the three
// program creators, registered by extension ("vsh"/"psh" assembly, "vso"/"pso" object code,
// "hlsl"); shut-down unregisters and destroys them, frees the creator registry and the table and
// shuts Direct3D down. A static object of this
// library registers both with the engine's library lists (EngineStartup / EngineShutdown) before
// main runs; the library's link options keep that object in every program. Main thread only.
#include <cstdint>

class NiDX9RendererLibrary
{
public:
    // Runs once: a process-wide flag makes later calls do nothing until Shutdown.
    static void Startup();
    // Only after Startup; clears the flag.
    static void Shutdown();
    static bool IsStarted();
    // How many times the library's static object registered the two steps (1 in every program).
    static uint32_t GetRegistrationCount();
    // The creators while started (null otherwise).
    static class NiD3DProgramCreator* GetAsmCreator();
    static class NiD3DProgramCreator* GetObjCreator();
    static class NiD3DProgramCreator* GetHlslCreator();
};

// Referenced by the render library's link options only, so that the static linker keeps this file.
extern "C" int MarovaDX9RendererLibraryKeep;
