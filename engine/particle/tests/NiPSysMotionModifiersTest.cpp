/*
 * Runs the modifiers that spawn, rotate, move, resize and attach meshes to particles, mostly by
 * calling them directly on a small data block and reading its arrays back. New particles are
 * stored behind the live ones and become live when they are resolved, so many checks depend on
 * whether that step has run. Forced raw draws make the random choices repeatable. The mesh tests
 * add a fixture whose container node holds one child per particle slot, and follow those children
 * through creation, removal, pooling and reset.
 */
#include "ParticleTestSupport.h"

#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiPSysMeshUpdateModifier.h"
#include "engine/particle/NiPSysMotionModifiers.h"
#include "engine/particle/NiPSysSpawnModifier.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

class NiPSysMotionModifiersTest : public ParticleTest
{
};

// One row: the allowed range of children, the forced draw, and the number of children that must
// result.
struct SpawnCountCase
{
    uint16_t usMin, usMax;
    int32_t iDraw; // every raw draw
    uint32_t uiChildren;
};

TEST_F(NiPSysMotionModifiersTest, SpawnCountsFollowMinMaxAndTheDraw)
{
    // Equal limits ignore the draw, and a range of 0 to 0 still gives one child. For 1 to 3, draws
    // 0 and 8000 give 1, 24575 still gives 2, and 25000 and the maximum give 3. The count is
    // therefore rounded, since truncation would reach 3 only at the very top.
    const SpawnCountCase akCases[] = {
        {2, 2, 100, 2}, {0, 0, 100, 1}, {1, 3, 0, 1}, {1, 3, kParticleRandMax, 3}, {1, 3, 25000, 3}, {1, 3, 24575, 2}, {1, 3, 8000, 1},
    };
    for (const SpawnCountCase& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << kCase.usMin << ".." << kCase.usMax << " draw " << kCase.iDraw);
        // A fresh system for each row keeps the count of added particles starting at 0. Ten slots
        // leave room for the parent and up to three children.
        NiRefPtr<NiParticleSystem> spSystem = MakeSystem(10);
        NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 1);
        spSpawn->m_usMinNumToSpawn = kCase.usMin;
        spSpawn->m_usMaxNumToSpawn = kCase.usMax;
        spSystem->AddModifier(spSpawn.get());
        AddLiveParticles(spSystem->GetPSysData(), 1, NiPoint3(0, 0, 1));
        SetParticleRandomOverride(kCase.iDraw);
        spSpawn->SpawnParticles(1.0f, 1.0f, 0, spSystem.get());
        // The children have not been resolved yet, so they are counted as added and not as live.
        EXPECT_EQ(spSystem->GetPSysData()->GetNumAddedParticles(), kCase.uiChildren);
    }
}

TEST_F(NiPSysMotionModifiersTest, SpawnPercentageAndGenerationLimit)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(10);
    NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 1);
    // At 0 percent a draw of 1 must spawn nothing, while a draw of 0 still spawns. The draw is
    // thus compared inclusively, and the two calls below stand on either side of that limit.
    spSpawn->m_fPercentageSpawned = 0.0f;
    spSystem->AddModifier(spSpawn.get());
    NiPSysData* pkData = spSystem->GetPSysData();
    AddLiveParticles(pkData, 1, NiPoint3(0, 0, 1));
    SetParticleRandomOverride(1);
    spSpawn->SpawnParticles(1.0f, 1.0f, 0, spSystem.get());
    EXPECT_EQ(pkData->GetNumAddedParticles(), 0u);
    SetParticleRandomOverride(0);
    spSpawn->SpawnParticles(1.0f, 1.0f, 0, spSystem.get());
    EXPECT_EQ(pkData->GetNumAddedParticles(), 1u);
    // The child is generation 1: with one spawn generation it spawns nothing itself.
    pkData->ResolveAddedParticles();
    EXPECT_EQ(pkData->GetParticleInfo()[1].m_usGeneration, 1u);
    // The draw is still 0, which passes the percentage test, so only the generation limit can stop
    // this spawn.
    spSpawn->SpawnParticles(1.0f, 1.0f, 1, spSystem.get());
    EXPECT_EQ(pkData->GetNumAddedParticles(), 0u);
}

// The parent's velocity is also the expected velocity of the child.
struct SpawnDirectionCase
{
    const char* pcName;
    NiPoint3 kParent;
    float fDirChaos;
};

TEST_F(NiPSysMotionModifiersTest, ChildrenLeaveAlongTheParentWithoutChaos)
{
    // Straight up and straight down are the delicate rows: with x and y both 0 the direction has
    // no heading around the z axis, yet it must come back unchanged, sign included. The other rows
    // check that the heading is recovered in different quadrants.
    const SpawnDirectionCase akCases[] = {
        {"straight down", {0, 0, -5}, 0.0f},
        {"straight up", {0, 0, 2}, 0.0f},
        {"sideways", {3, 4, 0}, 0.0f},
        {"oblique", {1, -2, 2}, 0.0f},
    };
    for (const SpawnDirectionCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4);
        NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 1);
        spSpawn->m_fLifeSpan = 3.0f;
        spSystem->AddModifier(spSpawn.get());
        NiPSysData* pkData = spSystem->GetPSysData();
        AddLiveParticles(pkData, 1, kCase.kParent);
        pkData->GetVertices()[0] = NiPoint3(7, 8, 9);
        // The current time is 2.0 and the birth time 1.5, so the child must start with age 2.0 -
        // 1.5 = 0.5 and a last update of 1.5. The next move then covers the half second it has
        // already lived.
        spSpawn->SpawnParticle(2.0f, 1.5f, 0, spSystem.get());
        // The live count and the child's slot 1 are read below, and the count includes the child
        // only after this step.
        pkData->ResolveAddedParticles();
        ASSERT_EQ(pkData->GetActiveVertexCount(), 2u);
        const NiParticleInfo& kChild = pkData->GetParticleInfo()[1];
        EXPECT_POINT_NEAR(kChild.m_kVelocity, kCase.kParent.x, kCase.kParent.y, kCase.kParent.z, 1e-4);
        EXPECT_POINT_NEAR(pkData->GetVertices()[1], 7, 8, 9, 0);
        EXPECT_EQ(kChild.m_fAge, 0.5f);
        EXPECT_EQ(kChild.m_fLastUpdate, 1.5f);
    }
}

TEST_F(NiPSysMotionModifiersTest, SpeedChaosScalesAndDirectionChaosTurnsTheChild)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4);
    NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 1);
    spSpawn->m_fSpawnSpeedChaos = 1.0f;
    spSpawn->m_fSpawnDirChaos = 0.5f;
    spSystem->AddModifier(spSpawn.get());
    NiPSysData* pkData = spSystem->GetPSysData();
    // Speed 2 doubled by the chaos gives length 4. A quarter turn away from +Z leaves no z
    // component, whichever way around the axis the child is turned.
    AddLiveParticles(pkData, 1, NiPoint3(0, 0, 2));
    SetParticleRandomOverride(kParticleRandMax); // speed x 2, direction turned by pi/2
    spSpawn->SpawnParticle(1.0f, 1.0f, 0, spSystem.get());
    // Read without resolving: the child already occupies slot 1, right behind the single live
    // parent.
    const NiPoint3& v = pkData->GetParticleInfo()[1].m_kVelocity;
    EXPECT_NEAR(v.Length(), 4.0f, 1e-4);
    EXPECT_NEAR(v.z, 0.0f, 1e-4);
}

TEST_F(NiPSysMotionModifiersTest, RotationWrapsAnglesAndInitialisesAxesAndSpeeds)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4, false, true);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysRotationModifier> spRotation = new NiPSysRotationModifier("rot", 1);
    spSystem->AddModifier(spRotation.get());
    AddLiveParticles(pkData, 3);
    // Three ranges of angle: 5 pi loses two full turns and becomes pi, and -3 is within range and
    // stays. 11 pi would also reduce to pi, but exactly 0 is expected, so an angle that far out is
    // reset and not reduced turn by turn.
    pkData->GetRotationAngles()[0] = 11 * kPi;
    pkData->GetRotationAngles()[1] = 5 * kPi;
    pkData->GetRotationAngles()[2] = -3.0f;
    // At time 0 no time has passed for these particles, so the speeds add nothing and the wrapping
    // is seen alone.
    spRotation->Update(0.0f, pkData);
    EXPECT_EQ(pkData->GetRotationAngles()[0], 0.0f);
    EXPECT_NEAR(pkData->GetRotationAngles()[1], kPi, 1e-5);
    EXPECT_EQ(pkData->GetRotationAngles()[2], -3.0f);
    // One second at speed 2 takes the angle from -3 to -1.
    pkData->GetRotationSpeeds()[2] = 2.0f;
    spRotation->Update(1.0f, pkData);
    EXPECT_NEAR(pkData->GetRotationAngles()[2], -1.0f, 1e-6);

    spRotation->m_bRandomInitialAxis = false;
    spRotation->m_kInitialAxis = NiPoint3(0, 1, 0);
    spRotation->m_fInitialRotSpeed = 3.0f;
    spRotation->m_bRandomRotSpeedSign = true;
    SetParticleRandomOverride(0); // V = -1 (variations 0), U = 0: the sign flips
    spRotation->InitializeParticle(pkData, 0);
    EXPECT_POINT_NEAR(pkData->GetRotationAxes()[0], 0, 1, 0, 0);
    EXPECT_EQ(pkData->GetRotationSpeeds()[0], -3.0f);
    spRotation->m_bRandomInitialAxis = true;
    SetParticleRandomOverride(-1);
    spRotation->InitializeParticle(pkData, 1);
    // The axis is random, so its direction can't be predicted, but it must be of unit length to
    // serve as a rotation axis.
    EXPECT_NEAR(pkData->GetRotationAxes()[1].Length(), 1.0f, 1e-5);
}

TEST_F(NiPSysMotionModifiersTest, PositionMovesAlongTheVelocityAndMakesNewParticlesLive)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysPositionModifier> spPosition = new NiPSysPositionModifier("pos", 1);
    AddLiveParticles(pkData, 1, NiPoint3(1, 2, 3));
    // Reserves slot 1 behind the live particle. Its position, velocity and last update are filled
    // in by hand, because no emitter or spawner does it here.
    const uint16_t usNew = pkData->AddParticle();
    pkData->GetVertices()[usNew] = NiPoint3(0, 0, 0);
    pkData->GetParticleInfo()[usNew] = NiParticleInfo();
    pkData->GetParticleInfo()[usNew].m_kVelocity = NiPoint3(0, 0, -1);
    pkData->GetParticleInfo()[usNew].m_fLastUpdate = 1.0f;
    // Each particle moves by the time since its own last update. The live one covers 2 seconds at
    // (1, 2, 3) and ends at (2, 4, 6); the new one covers 2 - 1 = 1 second and ends at (0, 0, -1).
    spPosition->Update(2.0f, pkData);
    // The test never resolves the new particle itself, so a count of 2 shows that the position
    // update did it.
    EXPECT_EQ(pkData->GetActiveVertexCount(), 2u);
    EXPECT_POINT_NEAR(pkData->GetVertices()[0], 2, 4, 6, 1e-6);
    EXPECT_POINT_NEAR(pkData->GetVertices()[1], 0, 0, -1, 1e-6);
    EXPECT_EQ(pkData->GetParticleInfo()[1].m_fLastUpdate, 2.0f);
}

// Ages and life spans are set by hand, and fSize is the size the modifier must write for them.
struct GrowFadeCase
{
    const char* pcName;
    float fGrowTime, fFadeTime;
    uint16_t usGeneration;
    float fAge, fLife;
    float fSize;
};

TEST_F(NiPSysMotionModifiersTest, GrowFadeSizes)
{
    // Growing gives age / grow time, 0.5 / 2 = 0.25. Fading gives the remaining life / fade time,
    // (10 - 9) / 4 = 0.25. With both, growth gives 1.5 / 2 = 0.75 and fade (2 - 1.5) / 4 = 0.125,
    // and the smaller is kept. A time of 0 turns that side off without a division, and at the end
    // of life the size stops at 0.0001 instead of 0.
    const GrowFadeCase akCases[] = {
        {"growing", 2.0f, 0.0f, 0, 0.5f, 10.0f, 0.25f},
        {"grown", 2.0f, 0.0f, 0, 3.0f, 10.0f, 1.0f},
        {"grow time 0", 0.0f, 0.0f, 0, 0.0f, 10.0f, 1.0f},
        {"fading", 0.0f, 4.0f, 0, 9.0f, 10.0f, 0.25f},
        {"no life left", 0.0f, 4.0f, 0, 10.0f, 10.0f, 0.0001f},
        {"other generation", 2.0f, 4.0f, 1, 0.5f, 10.0f, 1.0f},
        {"both, smaller wins", 2.0f, 4.0f, 0, 1.5f, 2.0f, 0.125f},
    };
    for (const GrowFadeCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiParticleSystem> spSystem = MakeSystem(1);
        NiPSysData* pkData = spSystem->GetPSysData();
        NiRefPtr<NiPSysGrowFadeModifier> spGrowFade = new NiPSysGrowFadeModifier("gf", 1);
        spGrowFade->m_fGrowTime = kCase.fGrowTime;
        spGrowFade->m_fFadeTime = kCase.fFadeTime;
        AddLiveParticles(pkData, 1);
        // The modifier is left at its default generation, so a particle of generation 1 must keep
        // full size although both times are set.
        pkData->GetParticleInfo()[0].m_usGeneration = kCase.usGeneration;
        pkData->GetParticleInfo()[0].m_fAge = kCase.fAge;
        pkData->GetParticleInfo()[0].m_fLifeSpan = kCase.fLife;
        spGrowFade->Update(0.0f, pkData);
        EXPECT_FLOAT_EQ(pkData->GetSizes()[0], kCase.fSize);
    }
}

TEST_F(NiPSysMotionModifiersTest, OldRotationFilesGiveLoadedParticlesTheInitialSpeedAndRoundTrip)
{
    NiRefPtr<NiPSysRotationModifier> spRotation = new NiPSysRotationModifier("rot", 2);
    // Changed from the defaults so that a field lost in streaming would show up in the comparison.
    spRotation->m_fInitialRotSpeedVar = 0.5f;
    spRotation->m_bRandomRotSpeedSign = true;
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spRotation.get()}, kStream));
    EXPECT_TRUE(kStream.GetObjectAt(0)->IsEqual(spRotation.get()));

    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 2, 0, 0);
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    // The format stores no field names, so the values must follow the exact order in which the
    // loader reads them.
    kBody.Text("rot").U32(2).U32(NiObjectStream::kNullLinkId).U8(1);
    // After the common part, the old layout holds the initial speed, the random-axis flag and the
    // axis. It has no speed variation, so that member must end up as 0.
    kBody.F32(4.0f).U8(0).Floats({0, 0, 1});
    kFile.Top(kFile.Add("NiPSysRotationModifier", kBody));
    NiObjectStream kOld;
    ASSERT_TRUE(SceneFileLoad(kOld, kFile.Build())) << kOld.GetLastErrorText();
    auto* pkOld = static_cast<NiPSysRotationModifier*>(kOld.GetObjectAt(0));
    EXPECT_EQ(pkOld->m_fInitialRotSpeed, 4.0f);
    EXPECT_FALSE(pkOld->m_bRandomInitialAxis);
    EXPECT_POINT_NEAR(pkOld->m_kInitialAxis, 0, 0, 1, 0);
    EXPECT_EQ(pkOld->m_fInitialRotSpeedVar, 0.0f);
}

// Builds a system on mesh particle data with one source mesh. The container child at an index
// belongs to the particle at the same index.
class MeshUpdateTest : public NiPSysMotionModifiersTest
{
protected:
    void SetUp() override
    {
        m_spData = new NiMeshPSysData(4, true, false);
        m_spSystem = new NiParticleSystem(m_spData.get());
        m_spMesh = new NiNode;
        m_spMesh->SetName("mesh");
        NiRefPtr<NiNode> spLeaf = new NiNode;
        // The material sits on a child and not on the mesh root, so colouring an instance has to
        // search below its top node.
        spLeaf->AttachProperty(new NiMaterialProperty);
        m_spMesh->AttachChild(spLeaf.get());
        m_spModifier = new NiPSysMeshUpdateModifier("meshes", 3);
        m_spModifier->SetMeshAt(0, m_spMesh.get());
        m_spSystem->AddModifier(m_spModifier.get());
    }
    // Reserves a particle and lets the modifiers initialise it.
    uint16_t NewParticle(uint16_t usGeneration)
    {
        // AddParticle only reserves the slot. The info must be reset and given its generation
        // before the modifiers run, because the generation decides which mesh the particle gets.
        const uint16_t usIndex = m_spData->AddParticle();
        m_spData->GetParticleInfo()[usIndex] = NiParticleInfo();
        m_spData->GetParticleInfo()[usIndex].m_usGeneration = usGeneration;
        m_spData->GetParticleInfo()[usIndex].m_usCode = usIndex;
        m_spSystem->InitializeNewParticle(usIndex);
        return usIndex;
    }

    NiRefPtr<NiMeshPSysData> m_spData;
    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiNode> m_spMesh;
    NiRefPtr<NiPSysMeshUpdateModifier> m_spModifier;
};

TEST_F(MeshUpdateTest, NewParticlesGetHiddenMeshesShownAtResolve)
{
    NewParticle(0);
    NewParticle(5); // later generations use the last mesh
    NiNode* pkContainer = m_spData->GetContainerNode();
    ASSERT_NE(pkContainer->GetAt(0), nullptr);
    ASSERT_NE(pkContainer->GetAt(1), nullptr);
    // The particle holds an instance of its own. Handing out the source mesh itself would make all
    // particles share one transform.
    EXPECT_NE(pkContainer->GetAt(0), m_spMesh.get());
    // An unresolved particle has not been placed yet, so its mesh stays hidden until it goes live.
    EXPECT_TRUE(pkContainer->GetAt(0)->GetAppCulled());
    m_spData->ResolveAddedParticles();
    EXPECT_FALSE(pkContainer->GetAt(0)->GetAppCulled());
    EXPECT_FALSE(pkContainer->GetAt(1)->GetAppCulled());
}

TEST_F(MeshUpdateTest, MeshesFollowSwapsAndGoBackToTheirPools)
{
    // Room for a single spare mesh lets three particles reach both outcomes of a removal: the
    // first mesh is pooled, the second no longer fits.
    m_spData->SetDefaultPoolSize(1);
    m_spData->SetPoolCount(1);
    for (int i = 0; i < 3; ++i)
        NewParticle(0);
    m_spData->ResolveAddedParticles();
    NiNode* pkContainer = m_spData->GetContainerNode();
    // Kept only to compare identity. These pointers hold no reference, so they must not be
    // followed once a mesh has been released.
    NiAVObject* apkMeshes[3] = {pkContainer->GetAt(0), pkContainer->GetAt(1), pkContainer->GetAt(2)};

    // The last live particle fills the gap: mesh 2 moves to slot 0, slot 2 becomes empty, and mesh
    // 0 goes to the pool. A mesh that did not move along would show the wrong particle.
    m_spData->RemoveParticle(0);
    EXPECT_EQ(pkContainer->GetAt(0), apkMeshes[2]);
    EXPECT_EQ(pkContainer->GetAt(1), apkMeshes[1]);
    EXPECT_EQ(pkContainer->GetAt(2), nullptr);
    EXPECT_EQ(m_spData->GetPoolSize(0), 1u);
    // The pool is full now: the next removed mesh is released.
    m_spData->RemoveParticle(1);
    EXPECT_EQ(pkContainer->GetAt(1), nullptr);
    EXPECT_EQ(m_spData->GetPoolSize(0), 1u);
    // A new particle reuses the pooled mesh.
    NewParticle(0);
    // One particle is left in slot 0, so the new one takes slot 1 and receives mesh 0 from the
    // pool, which is then empty.
    EXPECT_EQ(pkContainer->GetAt(1), apkMeshes[0]);
    EXPECT_EQ(m_spData->GetPoolSize(0), 0u);
    // A reset drops every mesh but keeps the pools.
    m_spData->ResolveAddedParticles();
    m_spSystem->ResetSystem();
    EXPECT_EQ(pkContainer->GetChildCount(), 0u);
    EXPECT_EQ(m_spData->GetPoolCount(), 1u);
}

TEST_F(MeshUpdateTest, UpdatePlacesScalesAndColoursEachMesh)
{
    NewParticle(0);
    m_spData->ResolveAddedParticles();
    m_spData->GetVertices()[0] = NiPoint3(1, 2, 3);
    // A negative size must not mirror the mesh: the scale is the absolute size times the radius, 2
    // * 1.5 = 3.
    m_spData->GetSizes()[0] = -2.0f;
    m_spData->GetRadii()[0] = 1.5f;
    m_spData->GetColors()[0] = NiColorRGBA(0.25f, 0.5f, 0.75f, 0.5f);
    m_spModifier->Update(1.0f, m_spData.get());
    NiNode* pkInstance = static_cast<NiNode*>(m_spData->GetContainerNode()->GetAt(0));
    EXPECT_POINT_NEAR(pkInstance->GetTranslate(), 1, 2, 3, 0);
    EXPECT_EQ(pkInstance->GetScale(), 3.0f);
    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkInstance->GetAt(0)->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    EXPECT_EQ(pkMaterial->GetEmittance().b, 0.75f);
    EXPECT_EQ(pkMaterial->GetAlpha(), 0.5f);
    // The source mesh is untouched.
    auto* pkSourceMaterial = static_cast<NiMaterialProperty*>(m_spMesh->GetAt(0)->GetProperty(NiProperty::MATERIAL));
    // The instance needs its own material, or colouring one particle would recolour the source and
    // every other instance sharing it.
    EXPECT_NE(pkSourceMaterial, pkMaterial);
}

TEST_F(MeshUpdateTest, AModifierWithoutMeshesLeavesParticlesAlone)
{
    // Deliberately not added to the system. The fixture's own modifier doesn't run either, because
    // the slot is only reserved here, so an empty container slot can be blamed on this modifier
    // alone.
    NiRefPtr<NiPSysMeshUpdateModifier> spEmpty = new NiPSysMeshUpdateModifier("empty", 4);
    const uint16_t usIndex = m_spData->AddParticle();
    m_spData->GetParticleInfo()[usIndex] = NiParticleInfo();
    spEmpty->InitializeParticle(m_spData.get(), usIndex);
    EXPECT_EQ(m_spData->GetContainerNode()->GetAt(usIndex), nullptr);
}

TEST_F(MeshUpdateTest, LoadedModifiersRunAt6500AndKeepTheirMeshes)
{
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get()}, kStream));
    auto* pkSystem = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    auto* pkModifier = static_cast<NiPSysMeshUpdateModifier*>(pkSystem->GetModifierByName("meshes"));
    ASSERT_NE(pkModifier, nullptr);
    // The modifier was created with order 3, so loading replaces the stored order instead of
    // keeping it.
    EXPECT_EQ(pkModifier->GetOrder(), NiPSysMeshUpdateModifier::kLoadedOrder);
    ASSERT_EQ(pkModifier->GetMeshCount(), 1u);
    EXPECT_TRUE(pkModifier->GetMeshAt(0)->IsEqual(m_spMesh.get()));
}
} // namespace

namespace
{
TEST_F(NiPSysMotionModifiersTest, ANameEndingAtItsFirstByteLoadsAsNoName)
{
    const uint32_t uiVersion = NiObjectStream::PackVersion(20, 0, 0, 4);
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    // Both bytes must be consumed although the text ends at the first one; otherwise every field
    // after the name would be read one byte off.
    kBody.U32(2).U8(0).U8('a'); // a two-byte name whose first byte ends it
    kBody.U32(1).U32(NiObjectStream::kNullLinkId).U8(1);
    kBody.U16(1).F32(1.0f).U16(1).U16(1).Floats({0, 0, 0, 0});
    kFile.Top(kFile.Add("NiPSysSpawnModifier", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    auto* pkSpawn = static_cast<NiPSysSpawnModifier*>(kStream.GetObjectAt(0));
    // The name has to be null and not an empty string, so code that tests for a missing name
    // treats it as unnamed.
    EXPECT_EQ(pkSpawn->GetName(), nullptr);
}
} // namespace
