#pragma once
// The audio library's start-up and shut-down, registered with the engine's library lists by
// the first construction of the library's static object.
//
// RegisterAudioLoaders (runs once until UnregisterAudioLoaders) registers the six audio class
// names with the scene-file loader registry, then creates the audio system singleton (a
// NiMilesAudioSystem). Both listener names load into the singleton's listener, both system
// names into the singleton itself; "NiAudioSource" gives null (abstract); "NiMilesSource" a new
// positioned source. UnregisterAudioLoaders (only after a start-up) removes the names and
// deletes the singleton. Main thread only.
#include <cstdint>

void RegisterAudioLoaders();
void UnregisterAudioLoaders();

class NiAudioLibrary
{
public:
    // Counts constructions; the first registers the two functions with the engine.
    NiAudioLibrary();

    static uint32_t GetConstructionCount();
};
