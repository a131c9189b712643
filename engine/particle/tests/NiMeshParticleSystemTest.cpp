/*
 * Checks when a mesh particle system runs its update controller, how pool sizes are settled on
 * loading, and how the particle classes are registered by name. The first test links a controller
 * chain by hand and lets a probe report whether the particle update has already happened. The
 * loading tests either write a file body by hand or save and reload a system, then compare pools
 * with the particle capacity. The last test saves a scene whose references form a ring and expects
 * loading to fail without leaving objects behind.
 */
#include "ParticleTestSupport.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiMeshParticleSystem.h"
#include "engine/particle/NiPSysControllers.h"

#include <cstring>

namespace
{
class NiMeshParticleSystemTest : public ParticleTest
{
};

// Records the system's last update time whenever it runs.
class ProbeCtlr : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(ProbeCtlr, NiTimeController)

public:
    void Update(float) override
    {
        auto* pkSystem = static_cast<NiParticleSystem*>(m_pTarget);
        // The last update time is written by the particle update, so the value seen here tells
        // whether that update has run yet.
        m_kSeen.push_back(pkSystem->GetLastTime());
    }
    // Accepts every target, so the cast in Update depends on the test using a particle system.
    bool IsTargetKindValid() const override { return true; }
    std::vector<float> m_kSeen;
};

TEST_F(NiMeshParticleSystemTest, TheUpdateControllerRunsLastAfterTheWorldTransform)
{
    NiRefPtr<NiMeshPSysData> spData = new NiMeshPSysData(4, false, false);
    NiRefPtr<NiMeshParticleSystem> spSystem = new NiMeshParticleSystem(spData.get());
    NiRefPtr<NiPSysUpdateCtlr> spUpdate = new NiPSysUpdateCtlr;
    NiRefPtr<ProbeCtlr> spProbe = new ProbeCtlr;
    // Chain: update controller first, then the probe.
    spSystem->SetControllerHead(spUpdate.get());
    spUpdate->SetNext(spProbe.get());
    // The qualified call bypasses virtual dispatch, so no SetTarget override in the controller's
    // class takes part.
    spUpdate->NiTimeController::SetTarget(spSystem.get());
    spProbe->NiTimeController::SetTarget(spSystem.get());
    spSystem->SetWorldSpace(false);
    spSystem->SetTranslate(1, 2, 3);
    spSystem->SetScale(-2.0f);
    spSystem->Update(4.0f);
    ASSERT_EQ(spProbe->m_kSeen.size(), 1u);
    // Still seeing the never-updated mark means the system held its update controller back,
    // although it heads the chain.
    EXPECT_EQ(spProbe->m_kSeen[0], NiParticleSystem::kNeverUpdated); // the probe ran first
    EXPECT_EQ(spSystem->GetLastTime(), 4.0f);
    NiNode* pkContainer = spSystem->GetContainerNode();
    EXPECT_POINT_NEAR(pkContainer->GetWorldTranslate(), 1, 2, 3, 0);
    // The scale of -2 reaches the container as its absolute value.
    EXPECT_EQ(pkContainer->GetScale(), 2.0f);
}

TEST_F(NiMeshParticleSystemTest, OldDataGetsOnePoolOfTheCapacity)
{
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 1, 0, 0);
    GeomDataSpec kSpec;
    // Three vertices give the capacity of 3 that the single pool and the default size must take.
    kSpec.usVertices = 3;
    kSpec.kPositions = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    SceneFileBytes kBody = GeomDataBody(uiVersion, kSpec);
    kBody.U8(0).U16(1).U8(0).U8(0); // no radii, 1 live, no sizes, no rotations
    for (int i = 0; i < 3; ++i)
        kBody.Floats({0, 0, 0, 0, 0, 0, 0, 1, 0}).U16(0).U16(0);
    kBody.U16(0).U16(1);
    // The container link follows the particle fields directly, because this version has no pool
    // fields in between.
    kBody.U32(NiObjectStream::kNullLinkId);
    SceneFileBuilder kFile(uiVersion);
    kFile.Top(kFile.Add("NiMeshPSysData", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    auto* pkData = static_cast<NiMeshPSysData*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsKindOf(&NiMeshPSysData::ms_kTypeRecord, pkData));
    EXPECT_EQ(pkData->GetPoolCount(), 1u);
    EXPECT_EQ(pkData->GetPoolCapacity(0), 3u);
    EXPECT_EQ(pkData->GetDefaultPoolSize(), 3u);
}

TEST_F(NiMeshParticleSystemTest, PoolSizesFromFilesAreClampedToTheCapacity)
{
    NiRefPtr<NiMeshPSysData> spData = new NiMeshPSysData(5, false, false);
    // Fits in 32 bits, whose maximum is 4294967295, but is far above the five particles; after
    // loading both the default and the pool capacity must read 5.
    spData->SetDefaultPoolSize(4000000000u);
    spData->SetPoolCount(2);
    spData->SetFillPoolsOnLoad(true);
    NiRefPtr<NiMeshParticleSystem> spSystem = new NiMeshParticleSystem(spData.get());
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spSystem.get()}, kStream));
    auto* pkLoaded = static_cast<NiMeshParticleSystem*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkLoaded->GetMeshData(), nullptr);
    EXPECT_EQ(pkLoaded->GetMeshData()->GetPoolCount(), 2u);
    EXPECT_EQ(pkLoaded->GetMeshData()->GetPoolCapacity(1), 5u);
    EXPECT_EQ(pkLoaded->GetMeshData()->GetDefaultPoolSize(), 5u);
    EXPECT_NE(pkLoaded->GetContainerNode(), nullptr);
    EXPECT_TRUE(pkLoaded->IsEqual(spSystem.get()));
}

TEST_F(NiMeshParticleSystemTest, TheLibraryRegistersAndRemovesItsFiftyOneNames)
{
    // Pins the table size; adding or removing a loader means changing this number and the
    // past-the-end index below.
    ASSERT_EQ(GetParticleLoaderCount(), 51u);
    for (uint32_t i = 0; i < GetParticleLoaderCount(); ++i)
    {
        const ParticleLoaderEntry* pkEntry = GetParticleLoader(i);
        SCOPED_TRACE(pkEntry->pcName);
        NiRefPtr<NiObject> spObject = NiObjectStream::CreateObjectByClassName(pkEntry->pcName);
        ASSERT_NE(spObject, nullptr);
        // Compares the created object's own type name with the entry, which catches an entry that
        // builds another class.
        EXPECT_STREQ(spObject->GetTypeRecord()->GetName(), pkEntry->pcName);
    }
    // The valid indexes are 0 to 50, so 51 is the first one past the end and answers null.
    EXPECT_EQ(GetParticleLoader(51), nullptr);
    UnregisterParticleLoaders();
    EXPECT_FALSE(AreParticleLoadersRegistered());
    EXPECT_EQ(NiObjectStream::GetLoader("NiParticleSystem"), nullptr);
    RegisterParticleLoaders();
    // The second call shows that registering twice is tolerated. Registering again also restores
    // the loaders for tests that run later in the same process.
    RegisterParticleLoaders();
    EXPECT_NE(NiObjectStream::GetLoader("NiPSysVortexFieldModifier"), nullptr);
}
} // namespace

#include "engine/particle/NiPSysMeshUpdateModifier.h"

namespace
{
TEST_F(NiMeshParticleSystemTest, AMeshHoldingItsOwnSystemRefusesTheFileAndLeavesNothingAlive)
{
    std::vector<unsigned char> kBytes;
    {
        NiRefPtr<NiNode> spRoot = new NiNode;
        NiRefPtr<NiParticleSystem> spSystem = MakeSystem(2);
        spRoot->AttachChild(spSystem.get());
        NiRefPtr<NiPSysMeshUpdateModifier> spMeshes = new NiPSysMeshUpdateModifier("meshes", 1);
        spSystem->AddModifier(spMeshes.get());
        spMeshes->SetMeshAt(0, spRoot.get()); // root -> system -> modifier -> root
        kBytes = SceneFileSave({spRoot.get()});
        // The ring of counted references would never reach zero by itself; cutting this link frees
        // the objects when the block ends.
        spMeshes->SetMeshAt(0, nullptr);       // let the graph in memory go
    }
    // An empty buffer would also fail to load, and the test would then pass without reaching the
    // ring.
    ASSERT_FALSE(kBytes.empty());
    // Counted after the first graph is gone, so any later surplus can only come from the failed
    // load.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        // The inner block destroys the stream before the final count, so objects it still holds
        // are not mistaken for leaks.
        NiObjectStream kStream;
        EXPECT_FALSE(SceneFileLoad(kStream, kBytes));
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
}
} // namespace
