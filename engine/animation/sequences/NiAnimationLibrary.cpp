/*
 * Connects the animation classes to scene-file loading through one table that pairs class names
 * with create functions. Constructing the static library object only hands a start-up and a
 * shut-down function to the engine; the loaders are entered when that start-up function, or a
 * direct caller, runs RegisterAnimationLoaders. A single flag records whether registration is in
 * force, and both directions walk the same table, so a row added there is registered and
 * unregistered without further edits. The flag and the construction counter are plain variables
 * without locking.
 */
#include "engine/animation/sequences/NiAnimationLibrary.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/legacy/LegacyControllerConversion.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/legacy/NiKeyframeManager.h"
#include "engine/animation/legacy/NiSequence.h"
#include "engine/animation/legacy/NiSequenceStreamHelper.h"
#include "engine/animation/keys/NiStringPalette.h"
#include "engine/animation/legacy/NiPathController.h"
#include "engine/animation/interpolators/NiPathInterpolator.h"
#include "engine/animation/legacy/NiLookAtController.h"
#include "engine/animation/interpolators/NiLookAtInterpolator.h"
#include "engine/animation/controllers/NiGeomMorpherController.h"
#include "engine/animation/legacy/NiUVController.h"
#include "engine/animation/controllers/NiMultiTargetTransformController.h"
#include "engine/animation/legacy/NiRollController.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/interpolators/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/controllers/NiFlipController.h"
#include "engine/animation/controllers/NiFloatExtraDataController.h"
#include "engine/animation/controllers/NiFloatsExtraDataControllers.h"
#include "engine/animation/controllers/NiLightColorController.h"
#include "engine/animation/controllers/NiLightDimmerController.h"
#include "engine/animation/controllers/NiMaterialColorController.h"
#include "engine/animation/controllers/NiTextureTransformController.h"
#include "engine/animation/controllers/NiVisController.h"
#include "engine/animation/interpolators/NiBSplineInterpolators.h"
#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/keys/NiColorData.h"
#include "engine/animation/controllers/NiColorExtraDataController.h"
#include "engine/animation/interpolators/NiColorInterpolator.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/keys/NiPosData.h"
#include "engine/animation/interpolators/NiQuaternionInterpolator.h"
#include "engine/animation/keys/NiRotData.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiSystem.h"

namespace
{
// Constant-initialised, like the counter below, so it already holds false before any static
// constructor of the program runs, whatever order the source files are initialised in.
bool g_bAnimationLoadersRegistered = false;
// Goes up with each construction and is not lowered again, because the class has no destructor
// that touches it.
uint32_t g_uiAnimationLibraryConstructions = 0;

// Each row maps the class name used as the registry key to the function that makes an empty object
// for it. The name need not match the created class: "NiKeyframeController" and
// "NiTransformController" share one create function, so both names give the same class in memory.
// The strings are literals and live as long as the program, so handing out their pointers is fine.
// Access here is by index or by a full walk, so the row order carries no lookup rule.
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

// Its constructor runs during static initialisation, when objects of other source files may not be
// constructed yet. That is why it only passes on two functions and leaves the registration itself
// to the engine's start-up.
NiAnimationLibrary g_kAnimationLibrary;
} // namespace

// Derived from the array itself, so it follows the table when rows are added or removed. With two
// 8-byte pointers to a row, the present 63 rows take 1008 bytes, and 1008 / 16 gives 63.
uint32_t GetAnimationLoaderCount()
{
    return uint32_t(sizeof(g_akAnimationLoaders) / sizeof(g_akAnimationLoaders[0]));
}

// Valid indices run from 0 to the count minus one: with 63 rows, 62 answers the last row and 63
// answers null. The pointer leads into the static table, so the caller must not free it.
const AnimationLoaderEntry* GetAnimationLoader(uint32_t uiIndex)
{
    return uiIndex < GetAnimationLoaderCount() ? &g_akAnimationLoaders[uiIndex] : nullptr;
}

bool RegisterAnimationLoaders()
{
    // A repeated call still answers true, because the result tells the state afterwards and not
    // whether this call did the work.
    if (g_bAnimationLoadersRegistered)
        return true;
    // Set before the work starts, so a call that comes back in from one of the steps below returns
    // at once instead of registering everything twice.
    g_bAnimationLoadersRegistered = true;
    // Runs before the loaders are entered, so the key operation tables are complete by the time a
    // create function can be reached through the registry.
    KeyOps::RegisterAllCells();
    // The registry receives the name and function of each row in table order, including the older
    // names that lead to newer classes.
    for (const AnimationLoaderEntry& kEntry : g_akAnimationLoaders)
        NiObjectStream::RegisterLoader(kEntry.pcClassName, kEntry.pfnCreate);
    NiObjectStream::AddPostProcessCallback(&ConvertLegacyControllers);
    InstallLegacySequenceReader();
    return true;
}

void UnregisterAnimationLoaders()
{
    // Shut-down without a preceding start-up ends here, so names this library did not register are
    // left alone.
    if (!g_bAnimationLoadersRegistered)
        return;
    // Clearing the flag is what lets a later RegisterAnimationLoaders go through all its steps
    // again.
    g_bAnimationLoadersRegistered = false;
    // Removal goes by class name alone, so the names must be the same ones that were registered;
    // walking the same table ensures that.
    for (const AnimationLoaderEntry& kEntry : g_akAnimationLoaders)
        NiObjectStream::UnregisterLoader(kEntry.pcClassName);
    NiObjectStream::RemovePostLoadCallback(&ConvertLegacyControllers);
}

bool AreAnimationLoadersRegistered()
{
    // Reports the flag only; the loader registry itself is not asked.
    return g_bAnimationLoadersRegistered;
}

NiAnimationLibrary::NiAnimationLibrary()
{
    // The post-increment compares the old value: the first construction sees 0 and registers the
    // pair, the second sees 1 and only counts. The lambda drops the bool that
    // RegisterAnimationLoaders returns, while UnregisterAnimationLoaders already returns nothing
    // and is passed as it is.
    if (g_uiAnimationLibraryConstructions++ == 0)
        RegisterLibraryInitShutdown([] { RegisterAnimationLoaders(); }, &UnregisterAnimationLoaders);
}

uint32_t NiAnimationLibrary::GetConstructionCount()
{
    return g_uiAnimationLibraryConstructions;
}

// The reference is what counts, not the call's effect: a linker takes an object file from a static
// library only when something needs a symbol in it, and g_kAnimationLibrary has internal linkage,
// so no other file can name it.
void NiAnimationLibraryLink() {}
