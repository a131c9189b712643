/*
 * Makes the animation classes loadable by name: a fixed table pairs stream class names with
 * creation functions, and registration feeds it to NiObjectStream. A global library object hands
 * the register and unregister functions to the engine's library init and shutdown hook while
 * static objects are being constructed. One flag, shared by both functions, keeps a repeated call
 * from doing the work twice, and one counter makes only the first library object hand them over.
 */
#include "engine/animation/NiAnimationLibrary.h"

#include "engine/animation/AnimationKeys.h"
#include "engine/animation/NiBlendInterpolators.h"
#include "engine/animation/LegacyControllerConversion.h"
#include "engine/animation/NiAlphaController.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiKeyframeManager.h"
#include "engine/animation/NiSequence.h"
#include "engine/animation/NiSequenceStreamHelper.h"
#include "engine/animation/NiStringPalette.h"
#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/animation/NiUVController.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/animation/NiRollController.h"
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/animation/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiFlipController.h"
#include "engine/animation/NiFloatExtraDataController.h"
#include "engine/animation/NiFloatsExtraDataControllers.h"
#include "engine/animation/NiLightColorController.h"
#include "engine/animation/NiLightDimmerController.h"
#include "engine/animation/NiMaterialColorController.h"
#include "engine/animation/NiTextureTransformController.h"
#include "engine/animation/NiVisController.h"
#include "engine/animation/NiBSplineInterpolators.h"
#include "engine/animation/NiBoolData.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiColorData.h"
#include "engine/animation/NiColorExtraDataController.h"
#include "engine/animation/NiColorInterpolator.h"
#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiPosData.h"
#include "engine/animation/NiQuaternionInterpolator.h"
#include "engine/animation/NiRotData.h"
#include "engine/animation/NiTransformData.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiSystem.h"

namespace
{
// True from the start of registration until the next unregistration begins. It is a plain bool
// without a lock, so registering and unregistering must not overlap on different threads.
bool g_bAnimationLoadersRegistered = false;
// Initialised to a constant, so it is already 0 before any library object's constructor runs,
// whatever the order of static construction.
uint32_t g_uiAnimationLibraryConstructions = 0;

// Registering and unregistering both walk this table, so a new row is enough to cover a class in
// both directions. The name is the key written in the stream and need not match the class created:
// NiKeyframeController makes an NiTransformController, NiKeyframeData an NiTransformData and
// NiVisData an NiBoolData. Those three classes are also listed under their own names, so old and
// new names lead to the same type.
const AnimationLoaderEntry g_akAnimationLoaders[] = {
    {"NiAlphaController", &NiAlphaController::CreateObject},
    {"NiBlendAccumTransformInterpolator", &NiBlendAccumTransformInterpolator::CreateObject},
    {"NiBlendBoolInterpolator", &NiBlendBoolInterpolator::CreateObject},
    {"NiBlendColorInterpolator", &NiBlendColorInterpolator::CreateObject},
    {"NiBlendFloatInterpolator", &NiBlendFloatInterpolator::CreateObject},
    {"NiBlendPoint3Interpolator", &NiBlendPoint3Interpolator::CreateObject},
    {"NiBlendQuaternionInterpolator", &NiBlendQuaternionInterpolator::CreateObject},
    {"NiBlendTransformInterpolator", &NiBlendTransformInterpolator::CreateObject},
    {"NiBoneLODController", &NiBoneLODController::CreateObject},
    {"NiBoolData", &NiBoolData::CreateObject},
    {"NiBoolInterpolator", &NiBoolInterpolator::CreateObject},
    {"NiBoolTimelineInterpolator", &NiBoolTimelineInterpolator::CreateObject},
    {"NiBSplineBasisData", &NiBSplineBasisData::CreateObject},
    {"NiBSplineData", &NiBSplineData::CreateObject},
    {"NiBSplineColorInterpolator", &NiBSplineColorInterpolator::CreateObject},
    {"NiBSplineCompColorInterpolator", &NiBSplineCompColorInterpolator::CreateObject},
    {"NiBSplineCompFloatInterpolator", &NiBSplineCompFloatInterpolator::CreateObject},
    {"NiBSplineCompPoint3Interpolator", &NiBSplineCompPoint3Interpolator::CreateObject},
    {"NiBSplineCompTransformInterpolator", &NiBSplineCompTransformInterpolator::CreateObject},
    {"NiBSplineFloatInterpolator", &NiBSplineFloatInterpolator::CreateObject},
    {"NiBSplinePoint3Interpolator", &NiBSplinePoint3Interpolator::CreateObject},
    {"NiBSplineTransformInterpolator", &NiBSplineTransformInterpolator::CreateObject},
    {"NiColorData", &NiColorData::CreateObject},
    {"NiColorExtraDataController", &NiColorExtraDataController::CreateObject},
    {"NiColorInterpolator", &NiColorInterpolator::CreateObject},
    {"NiControllerManager", &NiControllerManager::CreateObject},
    {"NiControllerSequence", &NiControllerSequence::CreateObject},
    {"NiFlipController", &NiFlipController::CreateObject},
    {"NiFloatData", &NiFloatData::CreateObject},
    {"NiFloatExtraDataController", &NiFloatExtraDataController::CreateObject},
    {"NiFloatInterpolator", &NiFloatInterpolator::CreateObject},
    {"NiFloatsExtraDataController", &NiFloatsExtraDataController::CreateObject},
    {"NiFloatsExtraDataPoint3Controller", &NiFloatsExtraDataPoint3Controller::CreateObject},
    {"NiGeomMorpherController", &NiGeomMorpherController::CreateObject},
    {"NiKeyframeController", &NiTransformController::CreateObject},
    {"NiKeyframeData", &NiTransformData::CreateObject},
    {"NiKeyframeManager", &NiKeyframeManager::CreateObject},
    {"NiLightColorController", &NiLightColorController::CreateObject},
    {"NiLightDimmerController", &NiLightDimmerController::CreateObject},
    {"NiLookAtController", &NiLookAtController::CreateObject},
    {"NiLookAtInterpolator", &NiLookAtInterpolator::CreateObject},
    {"NiMaterialColorController", &NiMaterialColorController::CreateObject},
    {"NiMorphData", &NiMorphData::CreateObject},
    {"NiMultiTargetTransformController", &NiMultiTargetTransformController::CreateObject},
    {"NiPathController", &NiPathController::CreateObject},
    {"NiPathInterpolator", &NiPathInterpolator::CreateObject},
    {"NiPoint3Interpolator", &NiPoint3Interpolator::CreateObject},
    {"NiPosData", &NiPosData::CreateObject},
    {"NiQuaternionInterpolator", &NiQuaternionInterpolator::CreateObject},
    {"NiRollController", &NiRollController::CreateObject},
    {"NiRotData", &NiRotData::CreateObject},
    {"NiSequence", &NiSequence::CreateObject},
    {"NiSequenceStreamHelper", &NiSequenceStreamHelper::CreateObject},
    {"NiStringPalette", &NiStringPalette::CreateObject},
    {"NiTextKeyExtraData", &NiTextKeyExtraData::CreateObject},
    {"NiTextureTransformController", &NiTextureTransformController::CreateObject},
    {"NiTransformController", &NiTransformController::CreateObject},
    {"NiTransformData", &NiTransformData::CreateObject},
    {"NiTransformInterpolator", &NiTransformInterpolator::CreateObject},
    {"NiUVController", &NiUVController::CreateObject},
    {"NiUVData", &NiUVData::CreateObject},
    {"NiVisController", &NiVisController::CreateObject},
    {"NiVisData", &NiBoolData::CreateObject},
};

// Exists for its constructor's side effect; nothing here refers to it by name afterwards.
NiAnimationLibrary g_kAnimationLibrary;
} // namespace

// Taken from the array's size at compile time, so the count follows the table when rows are added
// or removed.
uint32_t GetAnimationLoaderCount()
{
    return uint32_t(sizeof(g_akAnimationLoaders) / sizeof(g_akAnimationLoaders[0]));
}

// Valid indices run from 0 to the count minus one; anything higher gives null, which lets a caller
// walk the table until null. The entry belongs to the static table and must not be freed.
const AnimationLoaderEntry* GetAnimationLoader(uint32_t uiIndex)
{
    return uiIndex < GetAnimationLoaderCount() ? &g_akAnimationLoaders[uiIndex] : nullptr;
}

// Returns true both when it does the work and when the loaders were already registered, so the
// result does not tell the two cases apart.
bool RegisterAnimationLoaders()
{
    if (g_bAnimationLoadersRegistered)
        return true;
    // Set before the work starts, so a nested call made during registration returns at once
    // instead of adding everything again.
    g_bAnimationLoadersRegistered = true;
    KeyOps::RegisterAllCells();
    for (const AnimationLoaderEntry& kEntry : g_akAnimationLoaders)
        NiObjectStream::RegisterLoader(kEntry.pcClassName, kEntry.pfnCreate);
    // Hooks the conversion of old-style controllers into stream loading. The same function pointer
    // is passed again on unregistering to identify the callback.
    NiObjectStream::AddPostProcessCallback(&ConvertLegacyControllers);
    InstallLegacySequenceReader();
    return true;
}

// Does nothing unless registration has happened, so it may be called repeatedly or without a prior
// registration. Clearing the flag lets a later RegisterAnimationLoaders run its whole setup again.
void UnregisterAnimationLoaders()
{
    if (!g_bAnimationLoadersRegistered)
        return;
    g_bAnimationLoadersRegistered = false;
    // Loaders are removed by name alone, so each alias row needs its own call even where two rows
    // share a creation function.
    for (const AnimationLoaderEntry& kEntry : g_akAnimationLoaders)
        NiObjectStream::UnregisterLoader(kEntry.pcClassName);
    NiObjectStream::RemovePostLoadCallback(&ConvertLegacyControllers);
}

bool AreAnimationLoadersRegistered()
{
    return g_bAnimationLoadersRegistered;
}

// The post-increment lets only the first object see 0 and hand over the two functions; a second
// one sees 1 and merely raises the count. The lambda drops the bool result of registration, while
// the unregister function returns nothing and is passed directly.
NiAnimationLibrary::NiAnimationLibrary()
{
    if (g_uiAnimationLibraryConstructions++ == 0)
        RegisterLibraryInitShutdown([] { RegisterAnimationLoaders(); }, &UnregisterAnimationLoaders);
}

// Counts constructions and never goes down when an object is destroyed. The global object above is
// included.
uint32_t NiAnimationLibrary::GetConstructionCount()
{
    return g_uiAnimationLibraryConstructions;
}

// Empty on purpose: a call from elsewhere gives the linker a reference to this object file.
// Without one, a linker may leave it out of a program built from static libraries, and the global
// object's constructor would then never run.
void NiAnimationLibraryLink() {}
