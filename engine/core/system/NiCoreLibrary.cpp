/*
 * Brings the core library's process-wide data up and down around a run of the engine, driven by
 * one constant table that pairs scene-file class names with create functions. A static object
 * installs RegisterMainLoaders and UnregisterMainLoaders as engine hooks during static
 * initialisation; EngineStartup and EngineShutdown later call them. Both walk the same table and
 * share one started flag, which makes a repeated call harmless and lets the pair run again after a
 * shut-down. The order of steps inside each routine matters, and shut-down is not simply start-up
 * reversed.
 */
#include "engine/core/system/NiCoreLibrary.h"

#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/containers/ListNodePool.h"
#include "engine/core/geometry/NiAdditionalGeometryData.h"
#include "engine/core/scene/culling/NiAlphaAccumulator.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiBillboardNode.h"
#include "engine/core/extradata/NiBinaryExtraData.h"
#include "engine/core/extradata/NiBooleanExtraData.h"
#include "engine/core/scene/nodes/NiBSPNode.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/scene/nodes/NiDefaultAVObjectPalette.h"
#include "engine/core/property/NiDefaultProperties.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/property/NiDitherProperty.h"
#include "engine/core/extradata/NiExtraData.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/extradata/NiIntegerExtraData.h"
#include "engine/core/extradata/NiIntegersExtraData.h"
#include "engine/core/geometry/NiLines.h"
#include "engine/core/geometry/NiLinesData.h"
#include "engine/core/scene/nodes/NiLODNode.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/geometry/NiParticleMeshes.h"
#include "engine/core/geometry/NiParticleMeshesData.h"
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/nodes/NiRangeLODData.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/property/NiRendererSpecificProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/screen/NiScreenGeometry.h"
#include "engine/core/screen/NiScreenGeometryData.h"
#include "engine/core/scene/nodes/NiScreenLODData.h"
#include "engine/core/screen/NiScreenPolygon.h"
#include "engine/core/screen/NiScreenSpaceCamera.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/property/NiShadeProperty.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/property/NiSpecularProperty.h"
#include "engine/core/scene/lights/NiSpotLight.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/extradata/NiStringsExtraData.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"
#include "engine/core/extradata/NiSwitchStringExtraData.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/extradata/NiVectorExtraData.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/extradata/NiVertWeightsExtraData.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/texture/PlaceholderPixelData.h"
#include "engine/core/screen/ScreenGeometryElementPool.h"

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

// Set and cleared only by the two routines below, each of which tests it first. It is a plain bool
// without locking, which fits the main-thread-only rule.
constinit bool g_bMainLoadersRegistered = false;
// Constant-initialised, so the count is 0 whatever runs first during static initialisation.
constinit uint32_t g_uiCoreLibraryConstructions = 0;

// The library's static object; see NiCoreLibrary.
const NiCoreLibrary g_kCoreLibrary;
} // namespace

// Gives read access to the table without exposing the array. The pointer refers to constant static
// storage, so it stays valid for the whole program and the caller frees nothing.
const MainLoaderEntry* GetMainLoader(uint32_t uiIndex)
{
    // The last valid index is 72, the NiScreenPolygon row; 73 already answers null, so a caller
    // can loop until it gets null.
    return uiIndex < kMainLoaderCount ? &kMainLoaders[uiIndex] : nullptr;
}

// Runs as the pre-start hook, ahead of the start-up functions of the registered libraries, so
// those can already rely on everything prepared here.
void RegisterMainLoaders()
{
    if (g_bMainLoadersRegistered)
        return;
    // Raised before the work, not after it, so a nested call made by one of the steps returns at
    // once. It also means AreMainLoadersRegistered already answers true while start-up is still
    // under way.
    g_bMainLoadersRegistered = true;

    NiDefaultProperties::CreateDefaults();
    // The local pointer holds the new converter only until this function returns. After that the
    // converter is reached through the current-converter setting, which UnregisterMainLoaders sets
    // back to null.
    NiRefPtr<ImageConverterBase> spConverter = new ImageConverterBase;
    ImageConverterBase::SetCurrent(spConverter.get());

    // Opens the bracket that StreamStaticShutdown closes. Every loader is registered and
    // unregistered inside it, so new registrations belong after this call.
    NiObjectStream::StreamStaticInit();
    for (const MainLoaderEntry& kEntry : kMainLoaders)
    {
        // The array's size is fixed by kMainLoaderCount, not by its rows. Extra rows fail to
        // compile, but too few leave zeroed entries at the end, with a null name and a null create
        // function; this test skips them. When adding a class, raise the constant together with
        // the table.
        if (kEntry.pfnCreate)
            NiObjectStream::RegisterLoader(kEntry.pcClassName, kEntry.pfnCreate);
    }

    ScreenGeometryElementPool::Create();
    ResetPlaceholderPixelFormat();
    // The table is freed again at shut-down, so each new start has to rebuild it.
    BuildFastSqrtTable();
    // This choice has no counterpart in UnregisterMainLoaders: it stays in force after shut-down
    // and is simply made again at the next start.
    SelectPointArrayRoutines(true);
}

// Runs as the post-shut-down hook, after the shut-down functions of the registered libraries, so
// those can still use the loaders, default properties and pools while they clean up.
void UnregisterMainLoaders()
{
    if (!g_bMainLoadersRegistered)
        return;
    // Cleared before the work, so a nested or second call does nothing, and a later
    // RegisterMainLoaders starts afresh.
    g_bMainLoadersRegistered = false;

    for (const MainLoaderEntry& kEntry : kMainLoaders)
    {
        // The same test as at start-up, so only names that were registered are removed. Removal
        // goes by name alone, which matters because several names share a create function:
        // NiRotatingParticles and NiAutoNormalParticles both use that of NiParticles, yet each has
        // its own entry to remove. Class names in the table must therefore be unique.
        if (kEntry.pfnCreate)
            NiObjectStream::UnregisterLoader(kEntry.pcClassName);
    }

    NiDefaultProperties::ReleaseDefaults();
    ImageConverterBase::SetCurrent(nullptr);
    // Comes after the unregistering loop, which still needs the registry.
    NiObjectStream::StreamStaticShutdown();
    // Start-up sets no renderer; this clears whichever one was made current while the engine ran.
    NiRenderer::ClearCurrent();

    ScreenGeometryElementPool::Free();
    ReleasePlaceholders();
    FreeFastSqrtTable();
    // Kept last so that list and map nodes given back by the steps above have returned before the
    // pool is asked to free its blocks. A new release step belongs before this line.
    ListNodePool::Shutdown();
}

bool AreMainLoadersRegistered()
{
    return g_bMainLoadersRegistered;
}

// Runs during static initialisation, possibly before other files' static objects. That works
// because the counter here and the hook list in the system layer are both constant-initialised, so
// no later initialiser overwrites what is stored.
NiCoreLibrary::NiCoreLibrary()
{
    // The old count is compared: the first construction sees 0 and installs the hooks, the second
    // sees 1 and only counts. Once ResetEngineLibrariesForTests has forgotten the hooks,
    // constructing another object therefore does not bring them back; call SetEngineStartupHooks
    // directly.
    if (g_uiCoreLibraryConstructions++ == 0)
        SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
}

// Normally 1 once static initialisation is done, from g_kCoreLibrary alone; further objects raise
// it and nothing lowers it.
uint32_t NiCoreLibrary::GetConstructionCount()
{
    return g_uiCoreLibraryConstructions;
}

// Has to stay an ordinary function defined in the same source file as g_kCoreLibrary. The linker
// pulls in this object file to resolve the call; made inline in the header, the call would no
// longer refer to it, and the hooks might never be installed.
void NiCoreLibraryLink() {}
