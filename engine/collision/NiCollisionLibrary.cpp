/*
 * Connects the collision library's scene loader, volume readers, pair tables and hooks to the
 * engine. The file-level CollisionLibraryRef registers the start and stop routines during static
 * initialization, and g_bInitialized then makes a repeated call to either one return at once. What
 * one routine sets the other clears, so a new step needs a counterpart in both.
 */
#include "engine/collision/NiCollisionLibrary.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiCollisionPairs.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiSystem.h"

namespace
{
bool g_bInitialized = false;
uint32_t g_uiInstances = 0;

// Indexed by volume kind, so the order must follow the kind numbering in NiBoundVolume.
const BoundVolumeReader g_apfnKindReaders[NiBoundVolume::KIND_COUNT] = {
    &ReadSphereVolume, &ReadBoxVolume,   &ReadCapsuleVolume,
    &ReadLegacyVolume, &ReadUnionVolume, &ReadHalfSpaceVolume,
};

CollisionLibraryRef g_kCollisionLibraryRef;
} // namespace

void InitCollisionLibrary()
{
    if (g_bInitialized)
        return;
    g_bInitialized = true;
    NiObjectStream::RegisterLoader("NiCollisionData", &NiCollisionData::CreateObject);
    for (int32_t k = 0; k < NiBoundVolume::KIND_COUNT; ++k)
        SetBoundVolumeReader(k, g_apfnKindReaders[k]);
    CreateCollisionPairTables();
    BoundVolumeHooks kHooks;
    kHooks.pfnTempSphere = &MakeTempSphereVolume;
    kHooks.pfnNewSphere = &MakeNewSphereVolume;
    kHooks.pfnNewBox = &MakeBoxVolumeFromPoints;
    SetBoundVolumeHooks(kHooks);
}

void ShutdownCollisionLibrary()
{
    if (!g_bInitialized)
        return;
    g_bInitialized = false;
    NiObjectStream::UnregisterLoader("NiCollisionData");
    for (int32_t k = 0; k < NiBoundVolume::KIND_COUNT; ++k)
        SetBoundVolumeReader(k, nullptr);
    DestroyCollisionPairTables();
    SetBoundVolumeHooks(BoundVolumeHooks{});
}

bool IsCollisionLibraryInitialized() { return g_bInitialized; }

CollisionLibraryRef::CollisionLibraryRef()
{
    // The post-increment lets only the first object register; later ones just raise the count.
    if (g_uiInstances++ == 0)
        RegisterLibraryInitShutdown(&InitCollisionLibrary, &ShutdownCollisionLibrary);
}

uint32_t CollisionLibraryRef::GetInstanceCount() { return g_uiInstances; }

void CollisionLibraryLink() {}
