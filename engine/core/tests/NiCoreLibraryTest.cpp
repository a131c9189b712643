/*
 * Checks what engine start-up and shut-down do to process-wide state: class loaders, default
 * properties, the image converter, lookup tables and the start-up hooks. A global test environment
 * makes one start-up before the fixture touches the hooks and records the outcome for a test to
 * read later. The fixture puts the hook pair back around each test and shuts down an engine left
 * started. Many tests open an EngineStartupScope, inspect the state inside the block and again
 * after it. Shut-down order is observed from within, by a converter whose destructor takes a
 * snapshot and by a library stop function that writes to a global log.
 */
#include "EngineStartupScope.h"
#include "NiObjectNETTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/containers/ListNodePool.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/scene/nodes/NiDefaultAVObjectPalette.h"
#include "engine/core/property/NiDefaultProperties.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/screen/ScreenGeometryElementPool.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/core/texture/PlaceholderPixelData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Whether the first engine start-up of the program, before any test could touch the library
// list, started the core library: proof that its static object installed the hooks.
bool g_bCoreStartedFromStaticHooks = false;

// Has to be a global environment rather than a test: GoogleTest runs it ahead of the first
// fixture, and NiCoreLibraryTest::SetUp installs the hooks itself, which would hide whether the
// static object had done so.
class CoreLibraryStaticHookProbe : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // With an engine already running nothing can be learned about the hooks, so the flag stays
        // false and the test that reads it fails.
        if (IsEngineStarted() || AreMainLoadersRegistered())
            return;
        EngineStartup();
        // Both halves are needed: the library reports itself started, and a real class loader can
        // be found in the stream registry.
        g_bCoreStartedFromStaticHooks = AreMainLoadersRegistered() && NiObjectStream::GetLoader("NiNode") != nullptr;
        EngineShutdown();
        // The tests that follow start from the program-start routines.
        SelectPointArrayRoutines(false);
    }
};

// Registration happens in this variable's initializer, before the tests run. The variable has no
// other use, hence maybe_unused, and GoogleTest owns the environment object, so it must not be
// deleted here.
[[maybe_unused]] ::testing::Environment* const g_pkCoreLibraryStaticHookProbe =
    ::testing::AddGlobalTestEnvironment(new CoreLibraryStaticHookProbe);

// The core library's class names in registration order, with the class each one creates.
struct CoreClassRow
{
    // The name a file or caller asks for, which is the key in the loader registry.
    const char* pcName;
    // The type name the created object reports. It differs from pcName for old names, for example
    // NiClusterAccumulator yields an NiAlphaAccumulator.
    const char* pcCreates;
};
const CoreClassRow kCoreClassRows[] = {
    {"NiAdditionalGeometryData", "NiAdditionalGeometryData"},
    {"NiAlphaAccumulator", "NiAlphaAccumulator"},
    {"NiAlphaProperty", "NiAlphaProperty"},
    {"NiAmbientLight", "NiAmbientLight"},
    {"NiAutoNormalParticles", "NiParticles"},
    {"NiAutoNormalParticlesData", "NiParticlesData"},
    {"NiBillboardNode", "NiBillboardNode"},
    {"NiBinaryExtraData", "NiBinaryExtraData"},
    {"NiBooleanExtraData", "NiBooleanExtraData"},
    {"NiBSPNode", "NiBSPNode"},
    {"NiCamera", "NiCamera"},
    {"NiClusterAccumulator", "NiAlphaAccumulator"},
    {"NiCollisionSwitch", "NiNode"},
    {"NiColorExtraData", "NiColorExtraData"},
    {"NiDefaultAVObjectPalette", "NiDefaultAVObjectPalette"},
    {"NiDirectionalLight", "NiDirectionalLight"},
    {"NiDitherProperty", "NiDitherProperty"},
    {"NiExtraData", "NiExtraData"},
    {"NiFloatExtraData", "NiFloatExtraData"},
    {"NiFloatsExtraData", "NiFloatsExtraData"},
    {"NiFogProperty", "NiFogProperty"},
    {"NiIntegerExtraData", "NiIntegerExtraData"},
    {"NiIntegersExtraData", "NiIntegersExtraData"},
    {"NiLODNode", "NiLODNode"},
    {"NiLines", "NiLines"},
    {"NiLinesData", "NiLinesData"},
    {"NiMaterialProperty", "NiMaterialProperty"},
    {"NiNode", "NiNode"},
    {"NiPalette", "NiPalette"},
    {"NiParticleMeshes", "NiParticleMeshes"},
    {"NiParticleMeshesData", "NiParticleMeshesData"},
    {"NiParticles", "NiParticles"},
    {"NiParticlesData", "NiParticlesData"},
    {"NiPixelData", "NiPixelData"},
    {"NiPointLight", "NiPointLight"},
    {"NiRangeLODData", "NiRangeLODData"},
    {"NiRendererSpecificProperty", "NiRendererSpecificProperty"},
    {"NiRotatingParticles", "NiParticles"},
    {"NiRotatingParticlesData", "NiParticlesData"},
    {"NiScreenLODData", "NiScreenLODData"},
    {"NiScreenElements", "NiScreenElements"},
    {"NiScreenElementsData", "NiScreenElementsData"},
    {"NiScreenTexture", "NiScreenTexture"},
    {"NiShadeProperty", "NiShadeProperty"},
    {"NiSkinData", "NiSkinData"},
    {"NiSkinInstance", "NiSkinInstance"},
    {"NiSkinPartition", "NiSkinPartition"},
    {"NiSortAdjustNode", "NiSortAdjustNode"},
    {"NiSourceTexture", "NiSourceTexture"},
    {"NiSourceCubeMap", "NiSourceCubeMap"},
    {"NiSpecularProperty", "NiSpecularProperty"},
    {"NiSpotLight", "NiSpotLight"},
    {"NiStencilProperty", "NiStencilProperty"},
    {"NiStringExtraData", "NiStringExtraData"},
    {"NiStringsExtraData", "NiStringsExtraData"},
    {"NiSwitchNode", "NiSwitchNode"},
    {"NiSwitchStringExtraData", "NiSwitchStringExtraData"},
    {"NiTextureEffect", "NiTextureEffect"},
    {"NiTexturingProperty", "NiTexturingProperty"},
    {"NiTriShape", "NiTriShape"},
    {"NiTriShapeData", "NiTriShapeData"},
    {"NiTriShapeDynamicData", "NiTriShapeDynamicData"},
    {"NiTriStrips", "NiTriStrips"},
    {"NiTriStripsData", "NiTriStripsData"},
    {"NiVectorExtraData", "NiVectorExtraData"},
    {"NiVertexColorProperty", "NiVertexColorProperty"},
    {"NiVertWeightsExtraData", "NiVertWeightsExtraData"},
    {"NiWireframeProperty", "NiWireframeProperty"},
    {"NiZBufferProperty", "NiZBufferProperty"},
    {"NiScreenSpaceCamera", "NiScreenSpaceCamera"},
    {"NiScreenGeometry", "NiScreenGeometry"},
    {"NiScreenGeometryData", "NiScreenGeometryData"},
    {"NiScreenPolygon", "NiScreenPolygon"},
};
// The tests index this table and the library's with the same i, so a class added to only one of
// them must stop the build.
static_assert(std::size(kCoreClassRows) == kMainLoaderCount);

// The create function of a row of the library's table, or null when the row has none.
NiObject* (*CoreCreateFunctionOf(const char* pcName))()
{
    // Searches the library's own table instead of the stream registry, so a test can compare the
    // two sources against each other.
    for (uint32_t i = 0; i < kMainLoaderCount; ++i)
    {
        if (std::strcmp(GetMainLoader(i)->pcClassName, pcName) == 0)
            return GetMainLoader(i)->pfnCreate;
    }
    return nullptr;
}

// Makes the same kind of object as the real NiNode loader but has its own address.
// StartingTwiceRegistersNothingTwice uses it as a marker: if the registry still returns this
// function, nothing has registered over it.
NiObject* CreateCoreTestDummy()
{
    return new NiNode;
}

// A converter that notes, when it is destroyed, how far the shut-down has come.
struct CoreShutdownSnapshot
{
    // Each default in this struct is the opposite of what ShutdownRunsInTheLibraryOrder expects,
    // so a destructor that never ran cannot pass for a correct shut-down.
    bool bTaken = false;
    bool bNodeLoaderPresent = true;
    bool bDefaultsCreated = true;
    bool bRegistryExists = false;
    bool bRendererCurrent = false;
    bool bSqrtTableBuilt = false;
    bool bElementPoolExists = false;
    size_t uiPurgedMaterials = 0;
};

class CoreShutdownProbeConverter : public ImageConverterBase
{
public:
    CoreShutdownProbeConverter(CoreShutdownSnapshot& kSnapshot, TestRenderer& kRenderer)
        : m_kSnapshot(kSnapshot), m_kRenderer(kRenderer)
    {
    }
    // Runs in the middle of shut-down, at the moment the last reference to the converter is
    // dropped. Each line samples one piece of global state, which tells whether that piece was
    // released before or after the converter.
    ~CoreShutdownProbeConverter() override
    {
        m_kSnapshot.bTaken = true;
        m_kSnapshot.bNodeLoaderPresent = NiObjectStream::GetLoader("NiNode") != nullptr;
        m_kSnapshot.bDefaultsCreated = NiDefaultProperties::AreCreated();
        m_kSnapshot.bRegistryExists = NiObjectStream::IsStreamStaticInitialized();
        m_kSnapshot.bRendererCurrent = NiRenderer::GetCurrent() == &m_kRenderer;
        m_kSnapshot.bSqrtTableBuilt = GetFastSqrtTable() != nullptr;
        m_kSnapshot.bElementPoolExists = ScreenGeometryElementPool::Exists();
        m_kSnapshot.uiPurgedMaterials = m_kRenderer.CountCalls("PurgeMaterial");
    }

private:
    // Both members are plain references, so the snapshot and the renderer must outlive the
    // converter. The test declares them outside the block whose end shuts the engine down.
    CoreShutdownSnapshot& m_kSnapshot;
    TestRenderer& m_kRenderer;
};

// What a library registered after the core saw of it when it started and stopped.
struct CoreOrderLog
{
    // All fields start false and the test expects all of them true, so a start or stop function
    // that was not called shows up as a failure.
    bool bCoreStartedAtLibraryStart = false;
    bool bNodeCreatableAtLibraryStart = false;
    bool bCoreStartedAtLibraryStop = false;
    bool bRegistryAtLibraryStop = false;
};
// Global because the library callbacks take no arguments and have no other way to hand back
// results. The test that uses it resets it first.
CoreOrderLog g_kCoreOrderLog;

void CoreOrderLibraryStart()
{
    g_kCoreOrderLog.bCoreStartedAtLibraryStart = AreMainLoadersRegistered();
    // Creating a node proves the loaders are usable at this point, beyond the started flag being
    // set. The smart pointer releases the node when the function returns.
    NiRefPtr<NiObject> spNode = NiObjectStream::CreateObjectByClassName("NiNode");
    g_kCoreOrderLog.bNodeCreatableAtLibraryStart = spNode != nullptr;
}

void CoreOrderLibraryStop()
{
    // Sampled while the library stops; true here means the core has not yet begun to take its
    // loaders away.
    g_kCoreOrderLog.bCoreStartedAtLibraryStop = AreMainLoadersRegistered();
    g_kCoreOrderLog.bRegistryAtLibraryStop = NiObjectStream::IsStreamStaticInitialized();
}

// Puts the library list back as the program started with it: no libraries, the core's hooks.
void RestoreCoreHooks()
{
    // The list is emptied before the hooks are set, so libraries registered by one test do not
    // start in the next.
    ResetEngineLibrariesForTests();
    SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
}
} // namespace

class NiCoreLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs, shuts the engine down
        // and restores the hooks, so the next test gets a proper start.
        ASSERT_FALSE(AreMainLoadersRegistered()) << "another test left the engine started";
        RestoreCoreHooks();
    }
    void TearDown() override
    {
        // Covers a body that left early on a failed ASSERT between EngineStartup and
        // EngineShutdown.
        if (AreMainLoadersRegistered())
            EngineShutdown();
        // Comes after the shut-down, because the libraries and hooks that were started must still
        // be in place when they are stopped.
        RestoreCoreHooks();
    }
};

TEST_F(NiCoreLibraryTest, StaticObjectInstalledTheHooksBeforeTheFirstTest)
{
    // Reads what the global environment recorded; by now SetUp has installed the hooks by hand, so
    // starting the engine here would prove nothing.
    EXPECT_TRUE(g_bCoreStartedFromStaticHooks);
    EXPECT_GE(NiCoreLibrary::GetConstructionCount(), 1u);
}

TEST_F(NiCoreLibraryTest, ClassTableListsTheLibraryNamesInRegistrationOrder)
{
    for (uint32_t i = 0; i < kMainLoaderCount; ++i)
    {
        // Fatal, since the next line dereferences the row.
        ASSERT_NE(GetMainLoader(i), nullptr) << i;
        EXPECT_STREQ(GetMainLoader(i)->pcClassName, kCoreClassRows[i].pcName) << i;
    }
    // The first index past the end must give null.
    EXPECT_EQ(GetMainLoader(kMainLoaderCount), nullptr);
}

TEST_F(NiCoreLibraryTest, EveryClassIsCreatableByNameOnlyBetweenStartupAndShutdown)
{
    // Nothing is registered yet, so creation by name has to return null instead of an object.
    for (const CoreClassRow& kRow : kCoreClassRows)
        EXPECT_EQ(NiObjectStream::CreateObjectByClassName(kRow.pcName), nullptr) << kRow.pcName;

    // Declared outside the block because it is checked after the scope has shut the engine down. A
    // failed ASSERT inside the loop leaves the whole test.
    uint32_t uiRegistered = 0;
    {
        EngineStartupScope kEngine;
        // Ownership means this scope performed the start-up, so the end of the block performs the
        // shut-down that the second half relies on.
        ASSERT_TRUE(kEngine.IsOwner());
        for (const CoreClassRow& kRow : kCoreClassRows)
        {
            SCOPED_TRACE(kRow.pcName);
            NiObject* (*pfnCreate)() = CoreCreateFunctionOf(kRow.pcName);
            ASSERT_NE(pfnCreate, nullptr);
            // Compares addresses: the registry must hold the very function in the library's table,
            // even for names whose created type is different.
            EXPECT_EQ(NiObjectStream::GetLoader(kRow.pcName), pfnCreate);
            ++uiRegistered;
            NiRefPtr<NiObject> spObject = NiObjectStream::CreateObjectByClassName(kRow.pcName);
            ASSERT_NE(spObject, nullptr);
            EXPECT_STREQ(spObject->GetTypeRecord()->GetName(), kRow.pcCreates);
            // A count of 1 means spObject is the sole holder; a create function that kept a
            // reference of its own would leak the object.
            EXPECT_EQ(spObject->GetRefCount(), 1u);
        }
    }
    EXPECT_EQ(uiRegistered, kMainLoaderCount);

    for (const CoreClassRow& kRow : kCoreClassRows)
    {
        EXPECT_EQ(NiObjectStream::GetLoader(kRow.pcName), nullptr) << kRow.pcName;
        EXPECT_EQ(NiObjectStream::CreateObjectByClassName(kRow.pcName), nullptr) << kRow.pcName;
    }
}

TEST_F(NiCoreLibraryTest, OldClassNamesCreateTheNewerClasses)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiObject> spSwitch = NiObjectStream::CreateObjectByClassName("NiCollisionSwitch");
    ASSERT_NE(spSwitch, nullptr);
    // The exact kind is compared, so a class derived from NiNode would not do.
    EXPECT_TRUE(IsExactKindOf(&NiNode::ms_kTypeRecord, spSwitch.get()));
    for (const char* pcAlias : {"NiClusterAccumulator", "NiAutoNormalParticles", "NiAutoNormalParticlesData",
                                "NiRotatingParticles", "NiRotatingParticlesData"})
    {
        NiRefPtr<NiObject> spObject = NiObjectStream::CreateObjectByClassName(pcAlias);
        ASSERT_NE(spObject, nullptr) << pcAlias;
        // The object reports its newer type name, so the old name is good for creation but is not
        // carried by the object.
        EXPECT_STRNE(spObject->GetTypeRecord()->GetName(), pcAlias);
    }
    // Only the rotating particles' data reads rotations in the old layout.
    NiRefPtr<NiObject> spRotating = NiObjectStream::CreateObjectByClassName("NiRotatingParticlesData");
    NiRefPtr<NiObject> spAutoNormal = NiObjectStream::CreateObjectByClassName("NiAutoNormalParticlesData");
    // The cast relies on the table above, where both old data names create an NiParticlesData. The
    // class is the same for the two, and the flag is what tells them apart.
    EXPECT_TRUE(static_cast<NiParticlesData*>(spRotating.get())->GetOldRotationLayout());
    EXPECT_FALSE(static_cast<NiParticlesData*>(spAutoNormal.get())->GetOldRotationLayout());
}

TEST_F(NiCoreLibraryTest, StartupPreparesAndShutdownReleasesTheProcessWideData)
{
    // Puts the state into values that start-up must change, so the checks inside the block cannot
    // pass on leftovers. The pixel format, for example, goes in as BGR565 and has to come out as
    // RGBA32.
    SetPlaceholderPixelFormat(PixelFormatDesc::BGR565);
    SelectPointArrayRoutines(false);
    FreeFastSqrtTable();
    ASSERT_EQ(ImageConverterBase::GetCurrent(), nullptr);
    ASSERT_FALSE(NiDefaultProperties::AreCreated());

    {
        EngineStartupScope kEngine;
        EXPECT_TRUE(AreMainLoadersRegistered());
        EXPECT_TRUE(NiObjectStream::IsStreamStaticInitialized());
        // Twelve property types, indices 0 to 11, each need a default object; the same range is
        // checked for null after shut-down.
        for (uint32_t uiType = 0; uiType < 12; ++uiType)
            EXPECT_NE(NiDefaultProperties::GetDefault(uiType), nullptr) << uiType;
        EXPECT_NE(ImageConverterBase::GetCurrent(), nullptr);
        EXPECT_EQ(GetPlaceholderPixelFormat(), PixelFormatDesc::RGBA32);
        EXPECT_NE(GetFastSqrtTable(), nullptr);
        EXPECT_TRUE(ScreenGeometryElementPool::Exists());
        EXPECT_EQ(g_pfnTransformPointArray, &TransformPointArrayUnrolled);
        EXPECT_EQ(g_pfnRotateVectorArray, &RotateVectorArrayUnrolled);
    }

    EXPECT_FALSE(AreMainLoadersRegistered());
    EXPECT_FALSE(NiObjectStream::IsStreamStaticInitialized());
    for (uint32_t uiType = 0; uiType < 12; ++uiType)
        EXPECT_EQ(NiDefaultProperties::GetDefault(uiType), nullptr) << uiType;
    EXPECT_EQ(ImageConverterBase::GetCurrent(), nullptr);
    EXPECT_EQ(GetFastSqrtTable(), nullptr);
    EXPECT_FALSE(ScreenGeometryElementPool::Exists());
    // The node pool is shared by the whole process. Its blocks can be expected to be gone only if
    // no list elsewhere still has nodes in it, so the check is conditional.
    if (ListNodePool::GetNodesInUse() == 0)
    {
        EXPECT_EQ(ListNodePool::GetBlockCount(), 0u);
    }
    // Shut-down is not expected to reset the routine selection, so the test puts it back itself
    // for the tests that follow.
    SelectPointArrayRoutines(false);
}

TEST_F(NiCoreLibraryTest, StartingTwiceRegistersNothingTwice)
{
    EngineStartupScope kEngine;
    // Pointers and the live count are taken after the first start-up; comparing them later shows
    // whether a second one replaced or added objects.
    NiAlphaProperty* pkAlpha = NiDefaultProperties::GetDefaultAlpha();
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    // Overwrites the real loader with the marker function. A repeated registration would put
    // NiNode's own function back and be caught below.
    NiObjectStream::RegisterLoader("NiNode", &CreateCoreTestDummy);
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();

    // Two ways to start again: calling the registration directly, and opening a nested scope. The
    // nested scope must not become the owner, or its end would shut the engine down beneath the
    // outer one.
    RegisterMainLoaders();
    EngineStartupScope kInner;
    EXPECT_FALSE(kInner.IsOwner());

    EXPECT_EQ(NiObjectStream::GetLoader("NiNode"), &CreateCoreTestDummy);
    EXPECT_EQ(NiDefaultProperties::GetDefaultAlpha(), pkAlpha);
    EXPECT_EQ(ImageConverterBase::GetCurrent(), pkConverter);
    // Catches objects that a second start-up might create and leak even though the visible
    // pointers stay the same.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST_F(NiCoreLibraryTest, ShutdownWithoutStartupDoesNothing)
{
    // Builds by hand part of what start-up normally prepares, without marking the loaders as
    // registered. Shut-down must go by that mark and not by what happens to exist.
    NiObjectStream::StreamStaticInit();
    NiObjectStream::RegisterLoader("NiNode", &NiNode::CreateObject);
    NiDefaultProperties::CreateDefaults();
    NiRefPtr<ImageConverterBase> spConverter = new ImageConverterBase;
    ImageConverterBase::SetCurrent(spConverter.get());
    BuildFastSqrtTable();

    // Both routes are tried, the core's own function and the engine-wide one; neither may touch
    // the state set up above.
    UnregisterMainLoaders();
    EngineShutdown();

    EXPECT_TRUE(NiObjectStream::IsStreamStaticInitialized());
    EXPECT_EQ(NiObjectStream::GetLoader("NiNode"), &NiNode::CreateObject);
    EXPECT_TRUE(NiDefaultProperties::AreCreated());
    EXPECT_EQ(ImageConverterBase::GetCurrent(), spConverter.get());
    EXPECT_NE(GetFastSqrtTable(), nullptr);

    // Cleanup by hand is needed because the fixture's TearDown calls EngineShutdown only when the
    // loaders are registered, and here they are not.
    NiObjectStream::UnregisterLoader("NiNode");
    NiObjectStream::StreamStaticShutdown();
    NiDefaultProperties::ReleaseDefaults();
    // Clears the global slot while spConverter still holds its reference, so no current converter
    // is left for the next test.
    ImageConverterBase::SetCurrent(nullptr);
    FreeFastSqrtTable();
}

TEST_F(NiCoreLibraryTest, ShutdownRunsInTheLibraryOrder)
{
    // Created before the scope and held by the test, so the renderer is current during start-up
    // and still valid when the snapshot is read after shut-down.
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    CoreShutdownSnapshot kSnapshot;
    {
        EngineStartupScope kEngine;
        ASSERT_EQ(NiRenderer::GetCurrent(), &kRenderer);
        // No local pointer keeps the converter, so it is destroyed when shut-down lets go of the
        // current one. That moment is what the snapshot captures.
        ImageConverterBase::SetCurrent(new CoreShutdownProbeConverter(kSnapshot, kRenderer));
        // Drops the calls recorded during start-up, so the PurgeMaterial count in the snapshot
        // covers shut-down alone.
        kRenderer.ClearCalls();
    }
    // The converter went after the loaders and the defaults (whose material reached the still
    // current renderer), before the registry and before the renderer was let go.
    ASSERT_TRUE(kSnapshot.bTaken);
    EXPECT_FALSE(kSnapshot.bNodeLoaderPresent);
    EXPECT_FALSE(kSnapshot.bDefaultsCreated);
    EXPECT_EQ(kSnapshot.uiPurgedMaterials, 1u);
    EXPECT_TRUE(kSnapshot.bRegistryExists);
    EXPECT_TRUE(kSnapshot.bRendererCurrent);
    EXPECT_TRUE(kSnapshot.bSqrtTableBuilt);
    EXPECT_TRUE(kSnapshot.bElementPoolExists);

    // The renderer itself lives on, no longer current.
    EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
    // The table was still built in the snapshot and is gone now, which places its release after
    // the converter's.
    EXPECT_EQ(GetFastSqrtTable(), nullptr);
}

TEST_F(NiCoreLibraryTest, LiveObjectCountReturnsToItsStartValue)
{
    // Taken as a baseline rather than assumed to be zero, since objects from elsewhere in the
    // program may be alive.
    const uint32_t uiBefore = NiRefObject::GetLiveObjectCount();
    {
        EngineStartupScope kEngine;
        // Twelve default properties and the image converter at least.
        EXPECT_GE(NiRefObject::GetLiveObjectCount(), uiBefore + 13);
        // Declared after kEngine and so destroyed before it: the node is released while the engine
        // is still up. Locals that hold engine objects should keep this order.
        NiRefPtr<NiObject> spNode = NiObjectStream::CreateObjectByClassName("NiNode");
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiBefore);

    // And again: a second start-up after a shut-down prepares everything anew.
    {
        EngineStartupScope kEngine;
        EXPECT_TRUE(NiDefaultProperties::AreCreated());
        EXPECT_NE(NiObjectStream::GetLoader("NiNode"), nullptr);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiBefore);
}

TEST_F(NiCoreLibraryTest, CoreStartsBeforeAndStopsAfterTheOtherLibraries)
{
    g_kCoreOrderLog = CoreOrderLog{};
    // The fixture has already set the core's hooks, so this library is added to a list whose core
    // part is in place.
    ASSERT_TRUE(RegisterLibraryInitShutdown(&CoreOrderLibraryStart, &CoreOrderLibraryStop));
    // Start and stop are called directly, without a scope, so the log can be checked between the
    // two.
    EngineStartup();
    EXPECT_TRUE(g_kCoreOrderLog.bCoreStartedAtLibraryStart);
    EXPECT_TRUE(g_kCoreOrderLog.bNodeCreatableAtLibraryStart);
    EngineShutdown();
    EXPECT_TRUE(g_kCoreOrderLog.bCoreStartedAtLibraryStop);
    EXPECT_TRUE(g_kCoreOrderLog.bRegistryAtLibraryStop);
    EXPECT_FALSE(AreMainLoadersRegistered());
}

TEST_F(NiCoreLibraryTest, OnlyTheFirstStaticObjectInstallsTheHooks)
{
    // Takes the core out of start-up, so that a later installation of the hooks would be
    // noticeable.
    SetEngineStartupHooks(nullptr, nullptr);
    const uint32_t uiConstructions = NiCoreLibrary::GetConstructionCount();
    {
        // The inner block makes the destructor run too before the checks. The construction is
        // counted, yet the hooks must stay empty.
        NiCoreLibrary kSecond;
    }
    EXPECT_EQ(NiCoreLibrary::GetConstructionCount(), uiConstructions + 1);
    EngineStartup();
    // The engine starts with no hooks, so the core's loaders stay unregistered.
    EXPECT_FALSE(AreMainLoadersRegistered());
    EngineShutdown();
}

TEST_F(NiCoreLibraryTest, SceneFilesLoadOnlyWhileStarted)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->SetName("root");
    NiRefPtr<NiNode> spChild = new NiNode;
    spChild->SetName("child");
    // The tree has one child, which the loaded palette is compared with through GetAt(0) further
    // down.
    spRoot->AttachChild(spChild.get());
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(spRoot.get());
    spPalette->SetAVObject("child", spChild.get());
    // Saving works without start-up, because the objects already exist; only loading has to create
    // them by class name.
    const std::vector<unsigned char> kBytes = NetSave({spRoot.get(), spPalette.get()});
    ASSERT_FALSE(kBytes.empty());

    {
        NiObjectStream kStream;
        // The bytes are the same in all three loads, so the started engine is the only difference
        // between failure and success.
        EXPECT_FALSE(NetLoad(kStream, kBytes));
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kNoCreateFunction);
    }
    {
        EngineStartupScope kEngine;
        // Declared after the scope, so the stream and the objects it loaded are released before
        // the engine shuts down.
        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kBytes));
        ASSERT_EQ(kStream.GetObjectCount(), 2u);
        NiObject* pkRoot = kStream.GetObjectAt(0);
        NiObject* pkPalette = kStream.GetObjectAt(1);
        ASSERT_TRUE(IsExactKindOf(&NiNode::ms_kTypeRecord, pkRoot));
        ASSERT_TRUE(IsExactKindOf(&NiDefaultAVObjectPalette::ms_kTypeRecord, pkPalette));
        NiNode* pkLoadedRoot = static_cast<NiNode*>(pkRoot);
        NiDefaultAVObjectPalette* pkLoadedPalette = static_cast<NiDefaultAVObjectPalette*>(pkPalette);
        EXPECT_EQ(pkLoadedPalette->GetScene(), pkLoadedRoot);
        EXPECT_EQ(pkLoadedPalette->GetNameMap().GetCount(), 1u);
        // Compares pointers within the loaded set: the palette's entry must refer to the newly
        // loaded child, not to a copy or to the original.
        EXPECT_EQ(pkLoadedPalette->GetAVObject("child"), pkLoadedRoot->GetAt(0));
    }
    {
        NiObjectStream kStream;
        // Shut-down must take the loaders away again, so the load that has just worked fails with
        // the same error as before.
        EXPECT_FALSE(NetLoad(kStream, kBytes));
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kNoCreateFunction);
    }
}
