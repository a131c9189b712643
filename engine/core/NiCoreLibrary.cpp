/*
 * Ties the scene-file class table to engine start-up and shut-down. Constructing the static
 * NiCoreLibrary object only hands RegisterMainLoaders and UnregisterMainLoaders to
 * SetEngineStartupHooks; no loader is entered at that point. When called, the first function sets
 * up the shared state (default properties, image converter, stream statics, pools and tables) and
 * enters each row's class name with its create function. The second removes the same names and
 * then takes the shared state down. One flag pairs the two, so repeating either call does nothing
 * until the other has run.
 */
#include "engine/core/NiCoreLibrary.h"

#include "engine/core/ImageConverterBase.h"
#include "engine/core/ListNodePool.h"
#include "engine/core/NiAdditionalGeometryData.h"
#include "engine/core/NiAlphaAccumulator.h"
#include "engine/core/NiAlphaProperty.h"
#include "engine/core/NiAmbientLight.h"
#include "engine/core/NiBillboardNode.h"
#include "engine/core/NiBinaryExtraData.h"
#include "engine/core/NiBooleanExtraData.h"
#include "engine/core/NiBSPNode.h"
#include "engine/core/NiCamera.h"
#include "engine/core/NiColorExtraData.h"
#include "engine/core/NiDefaultAVObjectPalette.h"
#include "engine/core/NiDefaultProperties.h"
#include "engine/core/NiDirectionalLight.h"
#include "engine/core/NiDitherProperty.h"
#include "engine/core/NiExtraData.h"
#include "engine/core/NiFloatExtraData.h"
#include "engine/core/NiFloatsExtraData.h"
#include "engine/core/NiFogProperty.h"
#include "engine/core/NiIntegerExtraData.h"
#include "engine/core/NiIntegersExtraData.h"
#include "engine/core/NiLines.h"
#include "engine/core/NiLinesData.h"
#include "engine/core/NiLODNode.h"
#include "engine/core/NiMaterialProperty.h"
#include "engine/core/NiMath.h"
#include "engine/core/NiNode.h"
#include "engine/core/NiObjectStream.h"
#include "engine/core/NiPalette.h"
#include "engine/core/NiParticleMeshes.h"
#include "engine/core/NiParticleMeshesData.h"
#include "engine/core/NiParticles.h"
#include "engine/core/NiParticlesData.h"
#include "engine/core/NiPixelData.h"
#include "engine/core/NiPointLight.h"
#include "engine/core/NiRangeLODData.h"
#include "engine/core/NiRenderer.h"
#include "engine/core/NiRendererSpecificProperty.h"
#include "engine/core/NiScreenElements.h"
#include "engine/core/NiScreenElementsData.h"
#include "engine/core/NiScreenGeometry.h"
#include "engine/core/NiScreenGeometryData.h"
#include "engine/core/NiScreenLODData.h"
#include "engine/core/NiScreenPolygon.h"
#include "engine/core/NiScreenSpaceCamera.h"
#include "engine/core/NiScreenTexture.h"
#include "engine/core/NiShadeProperty.h"
#include "engine/core/NiSkinData.h"
#include "engine/core/NiSkinInstance.h"
#include "engine/core/NiSkinPartition.h"
#include "engine/core/NiSortAdjustNode.h"
#include "engine/core/NiSourceCubeMap.h"
#include "engine/core/NiSourceTexture.h"
#include "engine/core/NiSpecularProperty.h"
#include "engine/core/NiSpotLight.h"
#include "engine/core/NiStencilProperty.h"
#include "engine/core/NiStringExtraData.h"
#include "engine/core/NiStringsExtraData.h"
#include "engine/core/NiSwitchNode.h"
#include "engine/core/NiSwitchStringExtraData.h"
#include "engine/core/NiSystem.h"
#include "engine/core/NiTextureEffect.h"
#include "engine/core/NiTexturingProperty.h"
#include "engine/core/NiTriShape.h"
#include "engine/core/NiTriShapeData.h"
#include "engine/core/NiTriShapeDynamicData.h"
#include "engine/core/NiTriStrips.h"
#include "engine/core/NiTriStripsData.h"
#include "engine/core/NiVectorExtraData.h"
#include "engine/core/NiVertexColorProperty.h"
#include "engine/core/NiVertWeightsExtraData.h"
#include "engine/core/NiWireframeProperty.h"
#include "engine/core/NiZBufferProperty.h"
#include "engine/core/PlaceholderPixelData.h"
#include "engine/core/ScreenGeometryElementPool.h"

namespace
{
// The class table in registration order. Old class names create the newer classes they were
// replaced by (the particle variants, the collision switch, the cluster accumulator).
constexpr MainLoaderEntry kMainLoaders[kMainLoaderCount] = {
    {"NiAdditionalGeometryData", &NiAdditionalGeometryData::CreateObject},
    {"NiAlphaAccumulator", &NiAlphaAccumulator::CreateObject},
    {"NiAlphaProperty", &NiAlphaProperty::CreateObject},
    {"NiAmbientLight", &NiAmbientLight::CreateObject},
    {"NiAutoNormalParticles", &NiParticles::CreateObject},
    {"NiAutoNormalParticlesData", &NiParticlesData::CreateObject},
    {"NiBillboardNode", &NiBillboardNode::CreateObject},
    {"NiBinaryExtraData", &NiBinaryExtraData::CreateObject},
    {"NiBooleanExtraData", &NiBooleanExtraData::CreateObject},
    {"NiBSPNode", &NiBSPNode::CreateObject},
    {"NiCamera", &NiCamera::CreateObject},
    {"NiClusterAccumulator", &NiAlphaAccumulator::CreateObject},
    {"NiCollisionSwitch", &NiNode::CreateObject},
    {"NiColorExtraData", &NiColorExtraData::CreateObject},
    {"NiDefaultAVObjectPalette", &NiDefaultAVObjectPalette::CreateObject},
    {"NiDirectionalLight", &NiDirectionalLight::CreateObject},
    {"NiDitherProperty", &NiDitherProperty::CreateObject},
    {"NiExtraData", &NiExtraData::CreateObject},
    {"NiFloatExtraData", &NiFloatExtraData::CreateObject},
    {"NiFloatsExtraData", &NiFloatsExtraData::CreateObject},
    {"NiFogProperty", &NiFogProperty::CreateObject},
    {"NiIntegerExtraData", &NiIntegerExtraData::CreateObject},
    {"NiIntegersExtraData", &NiIntegersExtraData::CreateObject},
    {"NiLODNode", &NiLODNode::CreateObject},
    {"NiLines", &NiLines::CreateObject},
    {"NiLinesData", &NiLinesData::CreateObject},
    {"NiMaterialProperty", &NiMaterialProperty::CreateObject},
    {"NiNode", &NiNode::CreateObject},
    {"NiPalette", &NiPalette::CreateObject},
    {"NiParticleMeshes", &NiParticleMeshes::CreateObject},
    {"NiParticleMeshesData", &NiParticleMeshesData::CreateObject},
    {"NiParticles", &NiParticles::CreateObject},
    {"NiParticlesData", &NiParticlesData::CreateObject},
    {"NiPixelData", &NiPixelData::CreateObject},
    {"NiPointLight", &NiPointLight::CreateObject},
    {"NiRangeLODData", &NiRangeLODData::CreateObject},
    {"NiRendererSpecificProperty", &NiRendererSpecificProperty::CreateObject},
    {"NiRotatingParticles", &NiParticles::CreateObject},
    {"NiRotatingParticlesData", &NiParticlesData::CreateRotatingObject},
    {"NiScreenLODData", &NiScreenLODData::CreateObject},
    {"NiScreenElements", &NiScreenElements::CreateObject},
    {"NiScreenElementsData", &NiScreenElementsData::CreateObject},
    {"NiScreenTexture", &NiScreenTexture::CreateObject},
    {"NiShadeProperty", &NiShadeProperty::CreateObject},
    {"NiSkinData", &NiSkinData::CreateObject},
    {"NiSkinInstance", &NiSkinInstance::CreateObject},
    {"NiSkinPartition", &NiSkinPartition::CreateObject},
    {"NiSortAdjustNode", &NiSortAdjustNode::CreateObject},
    {"NiSourceTexture", &NiSourceTexture::CreateObject},
    {"NiSourceCubeMap", &NiSourceCubeMap::CreateObject},
    {"NiSpecularProperty", &NiSpecularProperty::CreateObject},
    {"NiSpotLight", &NiSpotLight::CreateObject},
    {"NiStencilProperty", &NiStencilProperty::CreateObject},
    {"NiStringExtraData", &NiStringExtraData::CreateObject},
    {"NiStringsExtraData", &NiStringsExtraData::CreateObject},
    {"NiSwitchNode", &NiSwitchNode::CreateObject},
    {"NiSwitchStringExtraData", &NiSwitchStringExtraData::CreateObject},
    {"NiTextureEffect", &NiTextureEffect::CreateObject},
    {"NiTexturingProperty", &NiTexturingProperty::CreateObject},
    {"NiTriShape", &NiTriShape::CreateObject},
    {"NiTriShapeData", &NiTriShapeData::CreateObject},
    {"NiTriShapeDynamicData", &NiTriShapeDynamicData::CreateObject},
    {"NiTriStrips", &NiTriStrips::CreateObject},
    {"NiTriStripsData", &NiTriStripsData::CreateObject},
    {"NiVectorExtraData", &NiVectorExtraData::CreateObject},
    {"NiVertexColorProperty", &NiVertexColorProperty::CreateObject},
    {"NiVertWeightsExtraData", &NiVertWeightsExtraData::CreateObject},
    {"NiWireframeProperty", &NiWireframeProperty::CreateObject},
    {"NiZBufferProperty", &NiZBufferProperty::CreateObject},
    {"NiScreenSpaceCamera", &NiScreenSpaceCamera::CreateObject},
    {"NiScreenGeometry", &NiScreenGeometry::CreateObject},
    {"NiScreenGeometryData", &NiScreenGeometryData::CreateObject},
    {"NiScreenPolygon", &NiScreenPolygon::CreateObject},
};

// True from the start of RegisterMainLoaders until the start of UnregisterMainLoaders. It is
// constant-initialised, so no dynamic initialiser can set it back to false after an early
// registration. It is a plain bool without a lock, so the two functions must not run at the same
// time on different threads.
constinit bool g_bMainLoadersRegistered = false;
// Constant-initialised, so the count is 0 whatever runs first during static initialisation.
constinit uint32_t g_uiCoreLibraryConstructions = 0;

// The library's static object; see NiCoreLibrary.
const NiCoreLibrary g_kCoreLibrary;
} // namespace

// Lets a caller walk the table from index 0 until null comes back; the last valid index is
// kMainLoaderCount - 1. The entry is constant static data, so the pointer stays valid and must not
// be freed.
const MainLoaderEntry* GetMainLoader(uint32_t uiIndex)
{
    return uiIndex < kMainLoaderCount ? &kMainLoaders[uiIndex] : nullptr;
}

// Start-up half of the pair handed to SetEngineStartupHooks. The work is done once per cycle: it
// runs again only after UnregisterMainLoaders has cleared the flag.
void RegisterMainLoaders()
{
    // A second call would create the defaults and enter each class name again, so it ends here.
    if (g_bMainLoadersRegistered)
        return;
    // Set before the work rather than after it, so a nested call from one of the steps below
    // returns at once. AreMainLoadersRegistered therefore answers true while registration is still
    // going on.
    g_bMainLoadersRegistered = true;

    NiDefaultProperties::CreateDefaults();
    // The local smart pointer holds a reference while the raw pointer is passed on and gives it up
    // when this function returns, so it does not keep the converter alive beyond that.
    NiRefPtr<ImageConverterBase> spConverter = new ImageConverterBase;
    ImageConverterBase::SetCurrent(spConverter.get());

    // Comes before the loop, just as StreamStaticShutdown comes after the loop in
    // UnregisterMainLoaders, so the loader calls of both functions fall between the two.
    NiObjectStream::StreamStaticInit();
    for (const MainLoaderEntry& kEntry : kMainLoaders)
    {
        // Rows the initialiser does not fill would be zeroed, with a null create function, and
        // this test passes over them. The name and the class built may differ: NiRotatingParticles
        // and NiAutoNormalParticles both enter NiParticles::CreateObject.
        if (kEntry.pfnCreate)
            NiObjectStream::RegisterLoader(kEntry.pcClassName, kEntry.pfnCreate);
    }

    // The element pool and the square-root table made in these steps have their own release calls
    // in UnregisterMainLoaders. The choice of point-array routines has no counterpart there and
    // stays as selected.
    ScreenGeometryElementPool::Create();
    ResetPlaceholderPixelFormat();
    BuildFastSqrtTable();
    SelectPointArrayRoutines(true);
}

// Shut-down half of the pair: takes out the loaders first, then drops the shared objects, and
// frees the pools and tables at the end.
void UnregisterMainLoaders()
{
    // Without a registration before it, the call leaves everything alone, including the current
    // renderer and the list node pool.
    if (!g_bMainLoadersRegistered)
        return;
    // Cleared first, so a nested call returns at once and a later RegisterMainLoaders can run the
    // whole start-up again.
    g_bMainLoadersRegistered = false;

    // Removal goes by class name, because several names share one create function and the function
    // alone would not tell the rows apart. The null test matches the one used on registration, so
    // both loops cover the same names.
    for (const MainLoaderEntry& kEntry : kMainLoaders)
    {
        if (kEntry.pfnCreate)
            NiObjectStream::UnregisterLoader(kEntry.pcClassName);
    }

    NiDefaultProperties::ReleaseDefaults();
    ImageConverterBase::SetCurrent(nullptr);
    NiObjectStream::StreamStaticShutdown();
    // RegisterMainLoaders makes no renderer current, so this drops one that was set in the
    // meantime.
    NiRenderer::ClearCurrent();

    ScreenGeometryElementPool::Free();
    ReleasePlaceholders();
    FreeFastSqrtTable();
    // Comes last, so nodes given back during the earlier steps are already in the pool. If some
    // are still out, the pool puts off freeing its blocks until the last one returns.
    ListNodePool::Shutdown();
}

bool AreMainLoadersRegistered()
{
    return g_bMainLoadersRegistered;
}

// Runs for each NiCoreLibrary object, but only the one that finds the counter at 0 installs the
// hooks. With three objects the counter goes from 0 to 3 and SetEngineStartupHooks is called once.
NiCoreLibrary::NiCoreLibrary()
{
    if (g_uiCoreLibraryConstructions++ == 0)
        SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
}

// Counts constructions, not live objects: nothing lowers the counter, so it is at least 1 once
// g_kCoreLibrary has been constructed.
uint32_t NiCoreLibrary::GetConstructionCount()
{
    return g_uiCoreLibraryConstructions;
}

// The body is empty; what counts is the reference. Calling it from another translation unit makes
// a linker take this object file out of a static library, and with it g_kCoreLibrary, whose
// constructor installs the hooks.
void NiCoreLibraryLink() {}
