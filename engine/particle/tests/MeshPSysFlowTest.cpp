/*
 * Drives a mesh particle system through updates, removals, resets, rendering passes, cloning and
 * file loading, mostly from one small fixture. The data object keeps a container node whose child
 * slots run parallel to the particle records, and per-generation pools that hold spare meshes.
 * Particles are first reserved, then given a mesh, and become active only when the added ones are
 * resolved, so tests that build particles by hand follow that order. The system copies its world
 * transform into the container and takes its bound back from it, which ties the two update passes
 * together. The later tests build file bodies by hand to check how pool fields are read in two
 * versions.
 */
#include "ParticleTestSupport.h"

#include <algorithm>

#include "engine/core/object/NiTimeController.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiMeshParticleSystem.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/particle/NiPSysBasicModifiers.h"
#include "engine/particle/NiPSysControllers.h"
#include "engine/particle/NiPSysMeshUpdateModifier.h"
#include "engine/particle/NiPSysMotionModifiers.h"
#include "engine/particle/NiPSysVolumeEmitters.h"

namespace
{
// Moves its target by one unit along x at every update and logs the call.
class MeshSysMoveCtlr : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(MeshSysMoveCtlr, NiTimeController)

public:
    // The log is borrowed, so the vector must exist for as long as updates can reach this
    // controller.
    explicit MeshSysMoveCtlr(std::vector<std::string>* pkLog) : m_pkLog(pkLog) {}
    void Update(float) override
    {
        auto* pkObject = static_cast<NiAVObject*>(m_pTarget);
        // Changes the local transform only; the world transform follows later in the same system
        // update, which is the order the first test checks.
        pkObject->SetTranslate(pkObject->GetTranslate().Add(NiPoint3(1, 0, 0)));
        m_pkLog->push_back("move");
    }
    // Accepts every target, so the cast in Update rests entirely on the test attaching it to a
    // scene object.
    bool IsTargetKindValid() const override { return true; }
    NiObject* NewCopy(NiCloningContext&) override { return nullptr; }

private:
    std::vector<std::string>* m_pkLog;
};

// Logs the container's world translation whenever the system updates its particles.
class MeshSysProbe : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(MeshSysProbe, NiPSysModifier)

public:
    MeshSysProbe(std::vector<std::string>* pkLog) : NiPSysModifier("probe", 1), m_pkLog(pkLog) {}
    void Update(float, NiPSysData* pkData) override
    {
        // The cast is unchecked: this probe may only be added to a system whose data is a
        // NiMeshPSysData.
        const NiNode* pkContainer = static_cast<NiMeshPSysData*>(pkData)->GetContainerNode();
        // Reads the world translation, which is current only if the container was updated before
        // the modifiers ran. The cast to int keeps the text exact, so 5.0 is logged as "particles
        // at 5".
        m_pkLog->push_back("particles at " + std::to_string(int(pkContainer->GetWorldTranslate().x)));
    }
    NiObject* NewCopy(NiCloningContext&) override { return nullptr; }

private:
    std::vector<std::string>* m_pkLog;
};

// Holds a system with room for four particles and no modifiers or controllers; a test adds just
// those it needs, so nothing else moves or removes particles.
class MeshPSysFlowTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        m_spData = new NiMeshPSysData(4, false, false);
        m_spSystem = new NiMeshParticleSystem(m_spData.get());
        // Out of world space the container takes the system's full world transform, which most
        // position checks here rely on; in world space it would keep only the scale.
        m_spSystem->SetWorldSpace(false);
    }
    // Reserves a particle of the generation with a fresh, hidden mesh in its slot.
    NiNode* AddMeshParticle(uint16_t usGeneration)
    {
        // The index is reserved but not yet active; callers must run ResolveAddedParticles before
        // the particle counts as live.
        const uint16_t usIndex = m_spData->AddParticle();
        m_spData->GetParticleInfo()[usIndex] = NiParticleInfo();
        // The generation picks the pool that receives the mesh when the particle is removed.
        m_spData->GetParticleInfo()[usIndex].m_usGeneration = usGeneration;
        NiNode* pkMesh = new NiNode;
        // Starts hidden so that a test can see that resolving the added particles is what shows
        // the mesh.
        pkMesh->SetAppCulled(true);
        m_spData->GetContainerNode()->SetChildAt(usIndex, pkMesh);
        // The container slot holds the reference, so the raw pointer is good only while the mesh
        // sits in a slot, a pool or another counted pointer.
        return pkMesh;
    }

    NiRefPtr<NiMeshPSysData> m_spData;
    NiRefPtr<NiMeshParticleSystem> m_spSystem;
};

TEST_F(MeshPSysFlowTest, ControllersRunBeforeTheTransformAndTheParticleUpdateAfterIt)
{
    std::vector<std::string> kLog;
    m_spSystem->AddModifier(new MeshSysProbe(&kLog));
    NiRefPtr<NiPSysUpdateCtlr> spUpdate = new NiPSysUpdateCtlr;
    spUpdate->SetTarget(m_spSystem.get());
    NiRefPtr<MeshSysMoveCtlr> spMove = new MeshSysMoveCtlr(&kLog);
    spMove->SetTarget(m_spSystem.get());
    // The start of 4 plus the mover's step of 1 gives the expected 5; another number in the log
    // would mean the container was placed before the mover ran, or not at all.
    m_spSystem->SetTranslate(4, 0, 0);

    m_spSystem->Update(1.0f);
    // The particles (and the meshes) saw the transform the mover had just set.
    EXPECT_EQ(kLog, (std::vector<std::string>{"move", "particles at 5"}));
    EXPECT_POINT_NEAR(m_spData->GetContainerNode()->GetWorldTranslate(), 5, 0, 0, 0);

    // Without controllers only the transform follows.
    kLog.clear();
    m_spSystem->SetTranslate(7, 0, 0);
    // Passing false skips the controllers: the mover would have made this 8 and logged, but the
    // container must still follow to 7.
    m_spSystem->Update(2.0f, false);
    EXPECT_TRUE(kLog.empty());
    EXPECT_POINT_NEAR(m_spData->GetContainerNode()->GetWorldTranslate(), 7, 0, 0, 0);
}

TEST_F(MeshPSysFlowTest, TheContainerTakesTheWorldTransformWithAPositiveScaleAndGivesTheBound)
{
    NiRefPtr<NiNode> spParent = new NiNode;
    // A negative parent scale gives the system a world scale of -2 * 1 = -2, while the container
    // must receive the absolute value 2.
    spParent->SetScale(-2.0f);
    spParent->SetTranslate(1, 2, 3);
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(0.5f);
    m_spSystem->SetRotate(kRotate);
    spParent->AttachChild(m_spSystem.get());
    NiNode* pkMesh = AddMeshParticle(0);
    pkMesh->SetTranslate(1, 0, 0);
    m_spData->ResolveAddedParticles();

    spParent->Update(0.0f);
    NiNode* pkContainer = m_spData->GetContainerNode();
    EXPECT_EQ(pkContainer->GetScale(), 2.0f);
    EXPECT_EQ(m_spSystem->GetWorldScale(), -2.0f);
    EXPECT_POINT_NEAR(pkContainer->GetTranslate(), 1, 2, 3, 0);
    EXPECT_TRUE(pkContainer->GetRotate().Equals(m_spSystem->GetWorldRotate()));
    // The container is not linked into the scene graph. Its local transform therefore has to carry
    // the system's whole world transform, and its own world translation equals its local one.
    EXPECT_EQ(pkContainer->GetParent(), nullptr);
    EXPECT_POINT_NEAR(pkContainer->GetWorldTranslate(), 1, 2, 3, 0);

    // The system's bound is the container's, whatever the bound-update modifier put there.
    NiSphereBound kBound;
    // An arbitrary sphere that no mesh here would produce, so finding it on the system proves it
    // was copied from the container.
    kBound.m_kCenter = NiPoint3(9, 9, 9);
    kBound.m_fRadius = 4.0f;
    pkContainer->SetWorldBound(kBound);
    // Runs the bound step alone, so the result can only come from the sphere just planted.
    m_spSystem->UpdateWorldBound();
    EXPECT_POINT_NEAR(m_spSystem->GetWorldBound().m_kCenter, 9, 9, 9, 0);
    EXPECT_EQ(m_spSystem->GetWorldBound().m_fRadius, 4.0f);

    // World space: the container keeps only the scale.
    m_spSystem->SetWorldSpace(true);
    // The parent still sits at (1, 2, 3) with scale -2, so the zero translation comes from the
    // world-space switch and not from a changed scene.
    spParent->Update(0.0f);
    EXPECT_POINT_NEAR(pkContainer->GetTranslate(), 0, 0, 0, 0);
    EXPECT_EQ(pkContainer->GetScale(), 2.0f);
}

TEST_F(MeshPSysFlowTest, RemovalsMoveMeshesLikeRecordsAndPoolThemByGeneration)
{
    // The default size must be set before the pool count, because new pools take it as their
    // capacity.
    m_spData->SetDefaultPoolSize(1);
    m_spData->SetPoolCount(1);
    // Braced initialisers are evaluated left to right, so array index and slot agree: slots 0 and
    // 1 are generation 0, slot 2 is generation 1.
    NiNode* apkMeshes[3] = {AddMeshParticle(0), AddMeshParticle(0), AddMeshParticle(1)};
    m_spData->ResolveAddedParticles();
    NiNode* pkContainer = m_spData->GetContainerNode();
    for (NiNode* pkMesh : apkMeshes)
        EXPECT_FALSE(pkMesh->GetAppCulled());

    // Particle 0 of 3: the last mesh moves to slot 0, mesh 0 goes to generation 0's pool.
    m_spData->RemoveParticle(0);
    EXPECT_EQ(pkContainer->GetAt(0), apkMeshes[2]);
    EXPECT_EQ(pkContainer->GetAt(1), apkMeshes[1]);
    EXPECT_EQ(pkContainer->GetAt(2), nullptr);
    EXPECT_EQ(m_spData->GetPoolSize(0), 1u);
    // Taking the mesh also empties the pool, which leaves its single place free for the next step.
    EXPECT_EQ(m_spData->TakeMeshFromPool(0).get(), apkMeshes[0]);

    // The last particle: only the last child goes; its generation 0 pool is empty again.
    NiRefPtr<NiNode> spSpare = new NiNode;
    // Fills the one place in pool 0, so that the next generation 0 removal finds no room.
    m_spData->ReturnMeshToPool(0, spSpare.get());
    // Two particles are left, so index 1 is the last and nothing has to move into its slot.
    m_spData->RemoveParticle(1);
    EXPECT_EQ(pkContainer->GetAt(0), apkMeshes[2]);
    EXPECT_EQ(pkContainer->GetAt(1), nullptr);
    // The pool was full: the mesh was released, the pool holds the other one.
    EXPECT_EQ(m_spData->GetPoolSize(0), 1u);
    EXPECT_EQ(m_spData->TakeMeshFromPool(0).get(), spSpare.get());

    // Generation 1 has no pool: released. A slot without a mesh is tolerated.
    m_spData->RemoveParticle(0);
    EXPECT_EQ(m_spData->GetActiveVertexCount(), 0u);
    // Asking for a pool past the end answers 0 rather than failing.
    EXPECT_EQ(m_spData->GetPoolSize(1), 0u);
    // Adds a particle without giving it a mesh, so the removal meets an empty slot and must put
    // nothing in the pool.
    m_spData->AddParticle();
    m_spData->ResolveAddedParticles();
    m_spData->RemoveParticle(0);
    EXPECT_EQ(m_spData->GetActiveVertexCount(), 0u);
    EXPECT_EQ(m_spData->GetPoolSize(0), 0u);
}

TEST_F(MeshPSysFlowTest, AResetDropsEveryMeshAndKeepsThePools)
{
    m_spData->SetDefaultPoolSize(2);
    m_spData->SetPoolCount(3);
    AddMeshParticle(0);
    AddMeshParticle(2);
    m_spData->ResolveAddedParticles();
    // Pool 0 has room for two, yet a reset does not return the generation 0 mesh to it: the pool
    // size stays 0 while pool count and capacities survive.
    m_spSystem->ResetSystem();
    EXPECT_EQ(m_spData->GetActiveVertexCount(), 0u);
    EXPECT_EQ(m_spData->GetContainerNode()->GetChildCount(), 0u);
    EXPECT_EQ(m_spData->GetPoolCount(), 3u);
    EXPECT_EQ(m_spData->GetPoolSize(0), 0u);
    EXPECT_EQ(m_spData->GetPoolCapacity(2), 2u);

    // Shrinking the pools deletes them from the end.
    m_spData->SetPoolCount(1);
    EXPECT_EQ(m_spData->GetPoolCount(), 1u);
    // Index 1 no longer exists, and its capacity reads as 0.
    EXPECT_EQ(m_spData->GetPoolCapacity(1), 0u);
}

TEST_F(MeshPSysFlowTest, TheMeshesAreDrawnInsteadOfThePointsAndTakeTheSystemsPropertiesAndLights)
{
    // A scene root with an alpha property, the system under it and two particle meshes.
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spRoot->AttachProperty(spAlpha.get());
    spRoot->AttachChild(m_spSystem.get());
    // Real triangles are used instead of plain nodes, because the culler collects geometry and the
    // property and effect states are read from it.
    NiRefPtr<NiTriShape> aspMesh[2] = {GeomMakeTriangle(NiPoint3(0, 0, 0), 0.5f), GeomMakeTriangle(NiPoint3(0, 1, 0), 0.5f)};
    for (uint16_t i = 0; i < 2; ++i)
    {
        const uint16_t usIndex = m_spData->AddParticle();
        m_spData->GetParticleInfo()[usIndex] = NiParticleInfo();
        m_spData->GetContainerNode()->SetChildAt(usIndex, aspMesh[i].get());
    }
    m_spData->ResolveAddedParticles();
    // The meshes are placed as the mesh update modifier would place them; the second update hands
    // the container's bound to the system and the root.
    spRoot->Update(0.0f);
    // The container has no parent, so it is updated directly here to give the meshes their world
    // data and itself a bound.
    m_spData->GetContainerNode()->Update(0.0f);
    spRoot->Update(0.0f);
    NiRefPtr<NiAmbientLight> spLight = new NiAmbientLight;
    spLight->AttachAffectedNode(spRoot.get());
    // Property and effect passes start at the root and must cross from the system into the
    // detached container to reach the meshes.
    spRoot->UpdateProperties();
    spRoot->UpdateEffects();

    // Both meshes got the property state and the lights that reached the system.
    for (const NiRefPtr<NiTriShape>& spMesh : aspMesh)
    {
        ASSERT_NE(spMesh->GetPropertyState(), nullptr);
        // Compares pointers: the mesh must see the very property attached to the root, not an
        // equal copy.
        EXPECT_EQ(spMesh->GetPropertyState()->GetAt(NiProperty::ALPHA), spAlpha.get());
        ASSERT_NE(spMesh->GetEffectState(), nullptr);
        EXPECT_EQ(spMesh->GetEffectState()->GetLights(), (NiInheritedEffects::EffectList{spLight.get()}));
    }

    // The culler finds the two meshes and never the particle geometry itself.
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 10000, false));
    // The frustum opens one unit sideways per unit of depth, so ten units away it spans about ten
    // to each side and both small triangles lie well inside.
    spCamera->SetTranslate(-10, 0, 0);
    spCamera->Update(0.0f);
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), spRoot.get(), nullptr);
    // A count of exactly two also shows that the system's own geometry was not appended. The loop
    // below accepts either order.
    ASSERT_EQ(kSet.GetCount(), 2u);
    for (uint32_t i = 0; i < kSet.GetCount(); ++i)
        EXPECT_TRUE(kSet.GetAt(i) == aspMesh[0].get() || kSet.GetAt(i) == aspMesh[1].get());
}

TEST_F(MeshPSysFlowTest, SelectiveFlagsComeFromTheContainerAndNothingIsRigid)
{
    // Sets the flag to the opposite of the expected result, as bRigid is below, so the checks fail
    // if the call leaves either untouched.
    m_spData->GetContainerNode()->SetSelectiveUpdateRigid(true);
    bool bSelective = false;
    bool bRigid = true;
    m_spSystem->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    EXPECT_FALSE(bRigid);
    EXPECT_FALSE(m_spData->GetContainerNode()->GetSelectiveUpdateRigid());
    EXPECT_TRUE(m_spSystem->GetSelectiveUpdate());
    EXPECT_FALSE(m_spSystem->GetSelectiveUpdateRigid());
}

TEST_F(MeshPSysFlowTest, StreamRoundTripAndCopyKeepTheClassContainerAndPools)
{
    m_spData->SetDefaultPoolSize(3);
    // Two pools are made with the default size of 3 as their capacity, which the loaded data must
    // show again.
    m_spData->SetPoolCount(2);
    m_spData->SetFillPoolsOnLoad(true);
    NiNode* pkMesh = AddMeshParticle(0);
    pkMesh->SetName("mesh");
    m_spData->ResolveAddedParticles();
    m_spSystem->SetName("meshes");

    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get()}, kStream)) << kStream.GetLastErrorText();
    auto* pkLoaded = static_cast<NiMeshParticleSystem*>(kStream.GetObjectAt(0));
    // Checks the exact class first, since the static cast above it would not notice a plain
    // particle system.
    ASSERT_TRUE(IsExactKindOf(&NiMeshParticleSystem::ms_kTypeRecord, pkLoaded));
    EXPECT_TRUE(pkLoaded->IsEqual(m_spSystem.get()));
    NiMeshPSysData* pkData = pkLoaded->GetMeshData();
    ASSERT_NE(pkData, nullptr);
    EXPECT_TRUE(pkData->GetFillPoolsOnLoad());
    EXPECT_EQ(pkData->GetDefaultPoolSize(), 3u);
    EXPECT_EQ(pkData->GetPoolCount(), 2u);
    EXPECT_EQ(pkData->GetPoolCapacity(1), 3u);
    ASSERT_NE(pkLoaded->GetContainerNode(), nullptr);
    // The loaded mesh is a new object, so it is recognised by name and not by pointer.
    EXPECT_STREQ(pkLoaded->GetContainerNode()->GetAt(0)->GetName(), "mesh");

    // A copy is a mesh system over a copy of the container, with no pools.
    NiRefPtr<NiObject> spClone(m_spSystem->Clone());
    auto* pkClone = static_cast<NiMeshParticleSystem*>(spClone.get());
    ASSERT_TRUE(IsExactKindOf(&NiMeshParticleSystem::ms_kTypeRecord, pkClone));
    ASSERT_NE(pkClone->GetContainerNode(), nullptr);
    EXPECT_NE(pkClone->GetContainerNode(), m_spData->GetContainerNode());
    ASSERT_NE(pkClone->GetContainerNode()->GetAt(0), nullptr);
    // A different child pointer shows that the copy goes down to the meshes; sharing one would let
    // two systems move the same node.
    EXPECT_NE(pkClone->GetContainerNode()->GetAt(0), pkMesh);
    EXPECT_TRUE(pkClone->GetMeshData()->GetFillPoolsOnLoad());
    // The fill flag is copied but the pools are not, so the original's count of 2 becomes 0.
    EXPECT_EQ(pkClone->GetMeshData()->GetPoolCount(), 0u);
}

TEST_F(MeshPSysFlowTest, EmittedParticlesCarryTheirMeshesThroughFramesAndDeaths)
{
    NiTimeController::ResetScaledTimeMemo();
    // The offset of 10 separates local from world positions in the frame checks.
    m_spSystem->SetTranslate(10, 0, 0);
    NiRefPtr<NiPSysBoxEmitter> spEmitter = new NiPSysBoxEmitter("emitter", 2);
    spEmitter->m_fLifeSpan = 1.0f;
    spEmitter->m_fSpeed = 1.0f;
    spEmitter->m_fWidth = 4.0f;
    spEmitter->m_fHeight = 4.0f;
    spEmitter->m_fDepth = 4.0f;
    m_spSystem->AddModifier(spEmitter.get());
    // The numbers rank the modifiers, whatever order they are added in: deaths 1, births 2, motion
    // 3, meshes 4. Meshes are then placed from positions already moved in this frame.
    m_spSystem->AddModifier(new NiPSysAgeDeathModifier("death", 1));
    m_spSystem->AddModifier(new NiPSysPositionModifier("position", 3));
    NiRefPtr<NiNode> spShape = new NiNode;
    NiRefPtr<NiPSysMeshUpdateModifier> spMeshes = new NiPSysMeshUpdateModifier("meshes", 4);
    spMeshes->SetMeshAt(0, spShape.get());
    m_spSystem->AddModifier(spMeshes.get());
    m_spData->SetDefaultPoolSize(2);
    m_spData->SetPoolCount(1);

    NiRefPtr<NiPSysEmitterCtlr> spEmit = new NiPSysEmitterCtlr("emitter");
    spEmit->SetInterpolator(new NiFloatInterpolator(3.0f), 0);
    // Slot 0 drives the birth rate at 3 per second; slot 1 is the on/off switch, held on for the
    // whole run.
    spEmit->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
    spEmit->SetBeginKeyTime(0.0f);
    // The key range must cover the run, which ends at 4 seconds.
    spEmit->SetEndKeyTime(100.0f);
    spEmit->SetTarget(m_spSystem.get());
    NiRefPtr<NiPSysUpdateCtlr> spUpdate = new NiPSysUpdateCtlr;
    spUpdate->SetTarget(m_spSystem.get());

    // Three particles a second living one second: particles die and are replaced every frame.
    NiNode* pkContainer = m_spData->GetContainerNode();
    uint32_t uiMaxLive = 0;
    // Frames of 0.1 s up to t = 4 give about 3 * 4 = 12 births. With a life of 1 s about three are
    // alive at once, which fits the capacity of 4.
    for (int iFrame = 0; iFrame <= 40; ++iFrame)
    {
        const float fTime = float(iFrame) * 0.1f;
        SCOPED_TRACE(fTime);
        m_spSystem->Update(fTime);
        const uint16_t usActive = m_spData->GetActiveVertexCount();
        uiMaxLive = std::max<uint32_t>(uiMaxLive, usActive);
        // Particles reserved but not yet resolved already own a slot, so they count towards the
        // children; the loop below stops at the active ones.
        EXPECT_EQ(pkContainer->GetChildCount(), uint32_t(usActive) + m_spData->GetNumAddedParticles());
        for (uint16_t i = 0; i < usActive; ++i)
        {
            NiAVObject* pkMesh = pkContainer->GetAt(i);
            ASSERT_NE(pkMesh, nullptr);
            EXPECT_FALSE(pkMesh->GetAppCulled());
            const NiPoint3& kPosition = m_spData->GetVertices()[i];
            EXPECT_POINT_NEAR(pkMesh->GetTranslate(), kPosition.x, kPosition.y, kPosition.z, 1e-5f);
            // Locally a mesh sits at its particle's position; the container adds the system's 10
            // along x. The tolerance is wider because float steps near 10 are coarser.
            EXPECT_POINT_NEAR(pkMesh->GetWorldTranslate(), kPosition.x + 10, kPosition.y, kPosition.z, 1e-4f);
        }
    }
    // Guards against an empty run, in which the loop above would check nothing.
    EXPECT_GE(uiMaxLive, 2u);
    EXPECT_LE(m_spData->GetPoolSize(0), 2u);
}

// An NiMeshPSysData body of a 10.1 file: two slots, one live; then the mesh fields of the
// version and a null container link.
SceneFileBytes MeshDataBody(uint32_t uiVersion, const std::vector<uint32_t>* pkPools, uint32_t uiDefault = 0,
                            uint32_t uiCount = 0)
{
    // Two vertices set the capacity to 2, the number that the pool sizes are later cut to.
    GeomDataSpec kSpec;
    kSpec.usVertices = 2;
    kSpec.kPositions = {0, 0, 0, 1, 0, 0};
    SceneFileBytes kBody = GeomDataBody(uiVersion, kSpec);
    kBody.U8(0);  // no radius array
    kBody.U16(1); // live count
    kBody.U8(0);  // no sizes
    kBody.U8(0);  // no rotations
    for (int i = 0; i < 2; ++i)
    {
        kBody.Floats({0, 0, 0}).Floats({0, 0, 0}); // velocity and the old unused vector
        kBody.Floats({0, 1, 0}).U16(0).U16(0);
    }
    kBody.U16(0).U16(1);
    // A null pointer leaves the pool fields out entirely, as in the older layout; an empty vector
    // would still write a default size, a flag and a count.
    if (pkPools != nullptr)
    {
        // A nonzero uiCount replaces the true number of sizes, so a file can claim more entries
        // than it holds.
        kBody.U32(uiDefault).U8(0).U32(uiCount != 0 ? uiCount : uint32_t(pkPools->size()));
        for (uint32_t uiSize : *pkPools)
            kBody.U32(uiSize);
    }
    kBody.U32(NiObjectStream::kNullLinkId);
    return kBody;
}

TEST_F(MeshPSysFlowTest, OldFilesGetOnePoolOfTheCapacityAndFilePoolSizesAreBounded)
{
    const uint32_t uiOld = NiObjectStream::PackVersion(10, 1, 0, 0);
    SceneFileBuilder kOldFile(uiOld);
    kOldFile.Top(kOldFile.Add("NiMeshPSysData", MeshDataBody(uiOld, nullptr)));
    NiObjectStream kOld;
    ASSERT_TRUE(SceneFileLoad(kOld, kOldFile.Build())) << kOld.GetLastErrorText();
    auto* pkOld = static_cast<NiMeshPSysData*>(kOld.GetObjectAt(0));
    EXPECT_EQ(pkOld->GetPoolCount(), 1u);
    // Without pool fields in the file, the single pool and the default size both take the particle
    // capacity, here 2.
    EXPECT_EQ(pkOld->GetPoolCapacity(0), 2u);
    EXPECT_EQ(pkOld->GetDefaultPoolSize(), 2u);
    EXPECT_EQ(pkOld->GetActiveVertexCount(), 1u);

    // Newer: a size of 0 leaves that generation without a pool; sizes beyond the capacity are
    // cut to it (a pool never needs more spares than there are particles).
    const uint32_t uiNew = NiObjectStream::PackVersion(10, 1, 0, 1);
    // Against a capacity of 2 these become 0, 1 and 2, and the default of 70000 also becomes 2.
    const std::vector<uint32_t> kPools = {0, 1, 0xFFFFFFFFu};
    SceneFileBuilder kNewFile(uiNew);
    kNewFile.Top(kNewFile.Add("NiMeshPSysData", MeshDataBody(uiNew, &kPools, 70000)));
    NiObjectStream kNew;
    ASSERT_TRUE(SceneFileLoad(kNew, kNewFile.Build())) << kNew.GetLastErrorText();
    auto* pkNew = static_cast<NiMeshPSysData*>(kNew.GetObjectAt(0));
    ASSERT_EQ(pkNew->GetPoolCount(), 3u);
    EXPECT_EQ(pkNew->GetPoolCapacity(0), 0u);
    EXPECT_EQ(pkNew->GetPoolCapacity(1), 1u);
    EXPECT_EQ(pkNew->GetPoolCapacity(2), 2u);
    EXPECT_EQ(pkNew->GetDefaultPoolSize(), 2u);
    NiRefPtr<NiNode> spSpare = new NiNode;
    // A pool of capacity 0 keeps nothing; spSpare still holds the mesh afterwards.
    pkNew->ReturnMeshToPool(0, spSpare.get());
    EXPECT_EQ(pkNew->GetPoolSize(0), 0u);

    // A pool count beyond the bytes left refuses the file.
    const std::vector<uint32_t> kOne = {1};
    SceneFileBuilder kBadFile(uiNew);
    // The claimed 0x40000000 sizes of 4 bytes make 2^32 bytes, which wraps to 0 in 32-bit
    // arithmetic. The count must therefore be refused without relying on such a product.
    kBadFile.Top(kBadFile.Add("NiMeshPSysData", MeshDataBody(uiNew, &kOne, 1, 0x40000000u)));
    NiObjectStream kBad;
    EXPECT_FALSE(SceneFileLoad(kBad, kBadFile.Build()));
}
} // namespace
