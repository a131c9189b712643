#pragma once
// The particle library's start-up and shut-down: registers the scene-file class names of the
// particle classes with the stream's loader registry and removes them again, in the same order.
//
// ParticleLibraryRef is the static registration object: the first one constructed hands the
// pair to the engine's library lists (RegisterLibraryInitShutdown), so the library starts and
// stops with the engine. A program that uses the library calls ParticleLibraryLink (or any of
// its routines) so that static linking keeps the registration object. Main thread only.
#include "engine/core/stream/NiObjectStream.h"

#include <cstdint>

struct ParticleLoaderEntry
{
    const char* pcName;
    NiObjectStream::CreateFunction pfnCreate;
};

// Registers the names once; later calls do nothing until UnregisterParticleLoaders has run.
void RegisterParticleLoaders();
// Removes the names when registered.
void UnregisterParticleLoaders();
bool AreParticleLoadersRegistered();
// The registered names, in registration order.
uint32_t GetParticleLoaderCount();
const ParticleLoaderEntry* GetParticleLoader(uint32_t uiIndex);

// Called by static initialisation; the first call hands the pair above to the engine.
void RegisterParticleLibrary();

class ParticleLibraryRef
{
public:
    ParticleLibraryRef();
    ParticleLibraryRef(const ParticleLibraryRef&) = delete;
    ParticleLibraryRef& operator=(const ParticleLibraryRef&) = delete;
};

// Does nothing; referring to it keeps the registration object in a statically linked program.
void ParticleLibraryLink();
