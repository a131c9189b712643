/*
 * Ties the audio classes to the engine's start-up lists and to the scene-file loader. Constructing
 * one static object hands the engine two functions: the start-up one fills the loader registry and
 * then creates the audio system, and the shut-down one undoes both. The listener and system
 * creators look the singleton up at the moment an object is loaded, so they give null while there
 * is none.
 */
#include "engine/audio/NiAudioLibrary.h"

#include "engine/audio/NiAudioListener.h"
#include "engine/audio/NiMilesAudioSystem.h"
#include "engine/audio/NiMilesSource.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiSystem.h"

// Defined beside the library's static object, so that every program that reaches the audio
// system also links the object that registers the library.
NiAudioSystem* NiAudioSystem::ms_pkAudioSystem = nullptr;

namespace
{
bool g_bAudioLoadersRegistered = false;
uint32_t g_uiAudioLibraryConstructions = 0;

// RegisterAudioLoaders pairs these names with creators by index, so a change of order here needs
// the same change there.
const char* const kAudioClassNames[] = {"NiAudioListener", "NiAudioSource", "NiAudioSystem", "NiMilesListener",
    "NiMilesSource", "NiMilesAudioSystem"};

// Scene files load into the singleton's listener and into the singleton itself.
NiObject* CreateAudioListenerObject()
{
    NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
    return pkSystem ? pkSystem->GetListener() : nullptr;
}

NiObject* CreateAbstractAudioSource()
{
    return nullptr;
}

NiObject* CreateAudioSystemObject()
{
    return NiAudioSystem::GetAudioSystem();
}

NiAudioLibrary g_kAudioLibrary;
}  // namespace

void RegisterAudioLoaders()
{
    if (g_bAudioLoadersRegistered)
        return;
    g_bAudioLoadersRegistered = true;
    NiObjectStream::RegisterLoader(kAudioClassNames[0], &CreateAudioListenerObject);
    NiObjectStream::RegisterLoader(kAudioClassNames[1], &CreateAbstractAudioSource);
    NiObjectStream::RegisterLoader(kAudioClassNames[2], &CreateAudioSystemObject);
    NiObjectStream::RegisterLoader(kAudioClassNames[3], &CreateAudioListenerObject);
    NiObjectStream::RegisterLoader(kAudioClassNames[4], &NiMilesSource::CreateObject);
    NiObjectStream::RegisterLoader(kAudioClassNames[5], &CreateAudioSystemObject);
    // SetAudioSystem takes the reference that keeps the new system alive until
    // UnregisterAudioLoaders sets null.
    NiAudioSystem::SetAudioSystem(new NiMilesAudioSystem());
}

void UnregisterAudioLoaders()
{
    if (!g_bAudioLoadersRegistered)
        return;
    g_bAudioLoadersRegistered = false;
    for (const char* pcName : kAudioClassNames)
        NiObjectStream::UnregisterLoader(pcName);
    NiAudioSystem::SetAudioSystem(nullptr);
}

NiAudioLibrary::NiAudioLibrary()
{
    // The counter has a constant initial value, so it is ready before any static object is
    // constructed. The first construction sees 0 and registers; a second sees 1 and only counts.
    if (g_uiAudioLibraryConstructions++ == 0)
        RegisterLibraryInitShutdown(&RegisterAudioLoaders, &UnregisterAudioLoaders);
}

uint32_t NiAudioLibrary::GetConstructionCount()
{
    return g_uiAudioLibraryConstructions;
}
