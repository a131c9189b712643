#pragma once
// The animation library's start-up and shut-down, registered with the engine's library list by
// the first construction of the library's static object. The key tables' start-up calls
// NiAnimationLibraryLink, so every program that uses animation keys links that object.
//
// RegisterAnimationLoaders (once until UnregisterAnimationLoaders) makes sure the key operation
// tables are complete and registers the create functions of the library's streamable class
// names with the scene-file loader registry ("NiKeyframeController" creates an
// NiTransformController, "NiKeyframeData" an NiTransformData and "NiVisData" an NiBoolData), and
// the post-load conversion of old look-at, roll and path controllers, and the reader of
// legacy sequences for controller sequences of old files. The table holds the
// controller manager, controller sequence and string palette classes too.
// UnregisterAnimationLoaders (only after a start-up) removes both. Both are idempotent. Main
// thread only.
#include <cstdint>

class NiObject;

struct AnimationLoaderEntry
{
    const char* pcClassName;
    NiObject* (*pfnCreate)();
};

// Rows of the class table, in registration order; null beyond them.
uint32_t GetAnimationLoaderCount();
const AnimationLoaderEntry* GetAnimationLoader(uint32_t uiIndex);

// Answers whether the loaders are registered afterwards (true).
bool RegisterAnimationLoaders();
void UnregisterAnimationLoaders();
bool AreAnimationLoadersRegistered();

// Does nothing; referenced so that static linking keeps the library's static object.
void NiAnimationLibraryLink();

class NiAnimationLibrary
{
public:
    // Counts constructions; the first hands the two functions to the engine.
    NiAnimationLibrary();
    NiAnimationLibrary(const NiAnimationLibrary&) = delete;
    NiAnimationLibrary& operator=(const NiAnimationLibrary&) = delete;

    static uint32_t GetConstructionCount();
};
