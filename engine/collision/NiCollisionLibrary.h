#pragma once
// The collision library's start-up and shut-down.
//
// Start-up registers the scene-file class "NiCollisionData" (so the legacy collision fields of
// old files load into it), fills the bounding-volume readers by kind, creates the pair-routine
// tables and installs the volume factory hooks; shut-down undoes each. Both do nothing when the
// library is already in the state they would set.
//
// CollisionLibraryRef is the static registration object: the first one constructed adds the
// pair to the engine's library lists, so the library starts and stops with the engine. A
// program that uses the library calls CollisionLibraryLink (or any routine of this library) so
// that static linking keeps the registration object. Main thread only.
#include <cstdint>

void InitCollisionLibrary();
void ShutdownCollisionLibrary();
bool IsCollisionLibraryInitialized();

class CollisionLibraryRef
{
public:
    CollisionLibraryRef();
    CollisionLibraryRef(const CollisionLibraryRef&) = delete;
    CollisionLibraryRef& operator=(const CollisionLibraryRef&) = delete;

    static uint32_t GetInstanceCount();
};

// Does nothing; referring to it keeps the registration object in a statically linked program.
void CollisionLibraryLink();
