#pragma once
// The engine core library's start-up and shut-down.
//
// Start-up (RegisterMainLoaders) prepares the library's process-wide data: the twelve default
// properties, the default image converter, the scene-file loader registry with the create
// functions of the library's 73 streamable class names, the screen-geometry element pool, the
// placeholder pixel format, the fast square-root table and the point-transform routines.
// Shut-down (UnregisterMainLoaders) releases them again. Each does nothing when the library is
// already in the state it would set.
//
// The two routines are handed to the engine's start-up sequence (SetEngineStartupHooks) by the
// library's static object below, so the core library starts before every other engine library
// and shuts down after all of them (EngineStartup / EngineShutdown). With static libraries an
// object file that only holds a static object is left out of a program unless something refers
// to it; EngineStartup therefore calls NiCoreLibraryLink, which keeps this file, and with it the
// static object, in every program and test that starts the engine.
//
// Main thread only; between start-up and shut-down the registry is only read.
#include <cstdint>

class NiObject;

// One row of the core library's class table: the class name as it stands in scene files and the
// create function registered for it. The create function is null for a class the library has no
// loader for; such a row is not registered.
struct MainLoaderEntry
{
    const char* pcClassName;
    NiObject* (*pfnCreate)();
};

// Rows of the class table.
constexpr uint32_t kMainLoaderCount = 73;
// The row at an index, in registration order; null at kMainLoaderCount and beyond.
const MainLoaderEntry* GetMainLoader(uint32_t uiIndex);

// The engine's pre-start hook: returns at once when already started. Otherwise sets the started
// flag; creates the twelve default properties (alpha, dither, fog, material, renderer-specific,
// shade, specular, stencil, texturing, vertex colour, wireframe, z-buffer); creates the default
// image converter and makes it current; StreamStaticInit; RegisterLoader for each row of the
// class table in order; creates the screen-geometry element pool; resets the placeholder pixel
// format to 32-bit 8-8-8-8; builds the fast square-root table; selects the unrolled
// point-transform routines.
void RegisterMainLoaders();

// The engine's post-shut-down hook: returns at once when not started. Otherwise clears the
// started flag; UnregisterLoader for every registered row; releases the twelve default properties
// in start-up order and the current image converter; StreamStaticShutdown; clears the current
// renderer (the renderer itself lives on); frees the screen-geometry element pool, the
// placeholder images and the fast square-root table; frees the blocks of the shared list and
// map node pool (once its last node is back).
void UnregisterMainLoaders();

// The started flag: true between RegisterMainLoaders and UnregisterMainLoaders.
bool AreMainLoadersRegistered();

// The core library's static object. Its constructor counts constructions and, at the first,
// installs RegisterMainLoaders as the engine's pre-start hook and UnregisterMainLoaders as its
// post-shut-down hook. It has no other state.
class NiCoreLibrary
{
public:
    NiCoreLibrary();
    NiCoreLibrary(const NiCoreLibrary&) = delete;
    NiCoreLibrary& operator=(const NiCoreLibrary&) = delete;

    // Constructions of the static object so far.
    static uint32_t GetConstructionCount();
};

// Does nothing; EngineStartup calls it so that static linking keeps the core library's static
// object in the program.
void NiCoreLibraryLink();
