#include "engine/particle/NiParticleLibrary.h"

#include "engine/core/system/NiSystem.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiMeshParticleSystem.h"
#include "engine/particle/NiPSysAirFieldModifier.h"
#include "engine/particle/NiPSysBasicModifiers.h"
#include "engine/particle/NiPSysBoundUpdateModifier.h"
#include "engine/particle/NiPSysCollider.h"
#include "engine/particle/NiPSysColliders.h"
#include "engine/particle/NiPSysControllers.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysFieldModifiers.h"
#include "engine/particle/NiPSysForceModifiers.h"
#include "engine/particle/NiPSysMeshEmitter.h"
#include "engine/particle/NiPSysMeshUpdateModifier.h"
#include "engine/particle/NiPSysMotionModifiers.h"
#include "engine/particle/NiPSysParameterCtlrs.h"
#include "engine/particle/NiPSysSpawnModifier.h"
#include "engine/particle/NiPSysVolumeEmitters.h"
#include "engine/particle/NiParticleSystem.h"

#include <iterator>

namespace
{
const ParticleLoaderEntry g_akLoaders[] = {
    {"NiMeshParticleSystem", &NiMeshParticleSystem::CreateObject},
    {"NiMeshPSysData", &NiMeshPSysData::CreateObject},
    {"NiParticleSystem", &NiParticleSystem::CreateObject},
    {"NiPSysAirFieldAirFrictionCtlr", &NiPSysAirFieldAirFrictionCtlr::CreateObject},
    {"NiPSysAirFieldInheritVelocityCtlr", &NiPSysAirFieldInheritVelocityCtlr::CreateObject},
    {"NiPSysAirFieldModifier", &NiPSysAirFieldModifier::CreateObject},
    {"NiPSysAirFieldSpreadCtlr", &NiPSysAirFieldSpreadCtlr::CreateObject},
    {"NiPSysAgeDeathModifier", &NiPSysAgeDeathModifier::CreateObject},
    {"NiPSysBombModifier", &NiPSysBombModifier::CreateObject},
    {"NiPSysBoundUpdateModifier", &NiPSysBoundUpdateModifier::CreateObject},
    {"NiPSysBoxEmitter", &NiPSysBoxEmitter::CreateObject},
    {"NiPSysColliderManager", &NiPSysColliderManager::CreateObject},
    {"NiPSysColorModifier", &NiPSysColorModifier::CreateObject},
    {"NiPSysCylinderEmitter", &NiPSysCylinderEmitter::CreateObject},
    {"NiPSysData", &NiPSysData::CreateObject},
    {"NiPSysDragFieldModifier", &NiPSysDragFieldModifier::CreateObject},
    {"NiPSysDragModifier", &NiPSysDragModifier::CreateObject},
    {"NiPSysEmitterCtlr", &NiPSysEmitterCtlr::CreateObject},
    {"NiPSysEmitterCtlrData", &NiPSysEmitterCtlrData::CreateObject},
    {"NiPSysEmitterDeclinationCtlr", &NiPSysEmitterDeclinationCtlr::CreateObject},
    {"NiPSysEmitterDeclinationVarCtlr", &NiPSysEmitterDeclinationVarCtlr::CreateObject},
    {"NiPSysEmitterInitialRadiusCtlr", &NiPSysEmitterInitialRadiusCtlr::CreateObject},
    {"NiPSysEmitterLifeSpanCtlr", &NiPSysEmitterLifeSpanCtlr::CreateObject},
    {"NiPSysEmitterPlanarAngleCtlr", &NiPSysEmitterPlanarAngleCtlr::CreateObject},
    {"NiPSysEmitterPlanarAngleVarCtlr", &NiPSysEmitterPlanarAngleVarCtlr::CreateObject},
    {"NiPSysEmitterSpeedCtlr", &NiPSysEmitterSpeedCtlr::CreateObject},
    {"NiPSysFieldAttenuationCtlr", &NiPSysFieldAttenuationCtlr::CreateObject},
    {"NiPSysFieldMagnitudeCtlr", &NiPSysFieldMagnitudeCtlr::CreateObject},
    {"NiPSysFieldMaxDistanceCtlr", &NiPSysFieldMaxDistanceCtlr::CreateObject},
    {"NiPSysGravityModifier", &NiPSysGravityModifier::CreateObject},
    {"NiPSysGravityFieldModifier", &NiPSysGravityFieldModifier::CreateObject},
    {"NiPSysGravityStrengthCtlr", &NiPSysGravityStrengthCtlr::CreateObject},
    {"NiPSysGrowFadeModifier", &NiPSysGrowFadeModifier::CreateObject},
    {"NiPSysInitialRotAngleCtlr", &NiPSysInitialRotAngleCtlr::CreateObject},
    {"NiPSysInitialRotAngleVarCtlr", &NiPSysInitialRotAngleVarCtlr::CreateObject},
    {"NiPSysInitialRotSpeedCtlr", &NiPSysInitialRotSpeedCtlr::CreateObject},
    {"NiPSysInitialRotSpeedVarCtlr", &NiPSysInitialRotSpeedVarCtlr::CreateObject},
    {"NiPSysMeshEmitter", &NiPSysMeshEmitter::CreateObject},
    {"NiPSysMeshUpdateModifier", &NiPSysMeshUpdateModifier::CreateObject},
    {"NiPSysModifierActiveCtlr", &NiPSysModifierActiveCtlr::CreateObject},
    {"NiPSysPlanarCollider", &NiPSysPlanarCollider::CreateObject},
    {"NiPSysPositionModifier", &NiPSysPositionModifier::CreateObject},
    {"NiPSysRadialFieldModifier", &NiPSysRadialFieldModifier::CreateObject},
    {"NiPSysResetOnLoopCtlr", &NiPSysResetOnLoopCtlr::CreateObject},
    {"NiPSysRotationModifier", &NiPSysRotationModifier::CreateObject},
    {"NiPSysSpawnModifier", &NiPSysSpawnModifier::CreateObject},
    {"NiPSysSphereEmitter", &NiPSysSphereEmitter::CreateObject},
    {"NiPSysSphericalCollider", &NiPSysSphericalCollider::CreateObject},
    {"NiPSysTurbulenceFieldModifier", &NiPSysTurbulenceFieldModifier::CreateObject},
    {"NiPSysUpdateCtlr", &NiPSysUpdateCtlr::CreateObject},
    {"NiPSysVortexFieldModifier", &NiPSysVortexFieldModifier::CreateObject},
};

bool g_bRegistered = false;
uint32_t g_uiLibraryUses = 0;

ParticleLibraryRef g_kParticleLibraryRef;
} // namespace

void RegisterParticleLoaders()
{
    if (g_bRegistered)
        return;
    g_bRegistered = true;
    for (const ParticleLoaderEntry& kEntry : g_akLoaders)
        NiObjectStream::RegisterLoader(kEntry.pcName, kEntry.pfnCreate);
}

void UnregisterParticleLoaders()
{
    if (!g_bRegistered)
        return;
    g_bRegistered = false;
    for (const ParticleLoaderEntry& kEntry : g_akLoaders)
        NiObjectStream::UnregisterLoader(kEntry.pcName);
}

bool AreParticleLoadersRegistered()
{
    return g_bRegistered;
}

uint32_t GetParticleLoaderCount()
{
    return uint32_t(std::size(g_akLoaders));
}

const ParticleLoaderEntry* GetParticleLoader(uint32_t uiIndex)
{
    return uiIndex < std::size(g_akLoaders) ? &g_akLoaders[uiIndex] : nullptr;
}

void RegisterParticleLibrary()
{
    if (g_uiLibraryUses++ == 0)
        RegisterLibraryInitShutdown(&RegisterParticleLoaders, &UnregisterParticleLoaders);
}

ParticleLibraryRef::ParticleLibraryRef()
{
    RegisterParticleLibrary();
}

void ParticleLibraryLink() {}
