/*
 * Checks how the bound modifier encloses the live particles in a sphere, either in one pass or
 * spread over several updates. In the spread case each update measures one slot, a regular sample
 * of the particles, and moves a cursor on; the slots together make up the bound. The cursor and
 * the slot spheres live in the modifier between updates, so the tests depend on the number of
 * Update calls and not on the time passed. Data that draws meshes takes another path and puts the
 * result on its container node.
 */
#include "ParticleTestSupport.h"

#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiPSysBoundUpdateModifier.h"

namespace
{
class NiPSysBoundUpdateModifierTest : public ParticleTest
{
};

// Tells whether a whole particle, its centre and its extent, lies in the sphere. The slack of 1e-4
// absorbs rounding for particles that touch the surface.
bool Contains(const NiSphereBound& kBound, const NiPoint3& kPoint, float fExtent)
{
    return kPoint.Subtract(kBound.m_kCenter).Length() + fExtent <= kBound.m_fRadius + 1e-4f;
}

// Ten particles stay in the single-pass case even with a skip of 4, so the cursor does not leave
// slot 0. The helper places them at x = 0 to 9 with radius 1; the larger radius at the end makes
// the box run from -1 to 11, hence the centre at 5.
TEST_F(NiPSysBoundUpdateModifierTest, SmallSystemsAreMeasuredWholeEveryUpdate)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(20);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysBoundUpdateModifier> spBound = new NiPSysBoundUpdateModifier("bound", 1);
    spBound->SetUpdateSkip(4);
    AddLiveParticles(pkData, 10);
    pkData->GetRadii()[9] = 2.0f;
    spBound->Update(0.0f, pkData);
    const NiSphereBound& kBound = pkData->GetBound();
    for (uint16_t i = 0; i < 10; ++i)
        EXPECT_TRUE(Contains(kBound, pkData->GetVertices()[i], pkData->GetRadii()[i])) << i;
    EXPECT_POINT_NEAR(kBound.m_kCenter, 5.0f, 0, 0, 1e-5); // x from 0 - 1 to 9 + 2
    EXPECT_EQ(spBound->GetCurrentSlot(), 0u);
}

TEST_F(NiPSysBoundUpdateModifierTest, LargeSystemsSpreadTheWorkOverSlots)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(500);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysBoundUpdateModifier> spBound = new NiPSysBoundUpdateModifier("bound", 1);
    // A skip of -1 leaves the number to the modifier, which replaces it during the first update;
    // here it becomes 11.
    spBound->SetUpdateSkip(-1);
    AddLiveParticles(pkData, 200);
    spBound->Update(0.0f, pkData);
    EXPECT_EQ(spBound->GetUpdateSkip(), 11);
    EXPECT_EQ(spBound->GetCurrentSlot(), 1u);
    // The first slot saw particles 0, 5, ..., 195 (and particle 0 for the box start).
    EXPECT_FLOAT_EQ(spBound->GetSlot(0).m_kCenter.x, 97.5f);
    // The 200 live particles use five of the eleven slots, so four more updates finish the round
    // and bring the cursor back to 0. Only then has each particle been measured once.
    for (int i = 1; i < 5; ++i)
        spBound->Update(0.0f, pkData);
    EXPECT_EQ(spBound->GetCurrentSlot(), 0u);
    for (uint16_t i = 0; i < 200; ++i)
        EXPECT_TRUE(Contains(pkData->GetBound(), pkData->GetVertices()[i], 1.0f)) << i;
    // The slots not in use keep a zero radius and must not pull the combined bound towards
    // themselves.
    for (uint32_t i = 5; i < 11; ++i)
        EXPECT_EQ(spBound->GetSlot(i).m_fRadius, 0.0f);
}

// Particles of no size at one point make a box without extent, and the result must be exactly that
// point with radius 0. With no live particles the bound is cleared to zero; the old centre (4, 5,
// 6) must not linger.
TEST_F(NiPSysBoundUpdateModifierTest, PointParticlesAndEmptySystems)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysBoundUpdateModifier> spBound = new NiPSysBoundUpdateModifier("bound", 1);
    AddLiveParticles(pkData, 3);
    for (uint16_t i = 0; i < 3; ++i)
    {
        pkData->GetVertices()[i] = NiPoint3(4, 5, 6);
        pkData->GetRadii()[i] = 0.0f;
    }
    spBound->Update(0.0f, pkData);
    EXPECT_POINT_NEAR(pkData->GetBound().m_kCenter, 4, 5, 6, 0);
    EXPECT_EQ(pkData->GetBound().m_fRadius, 0.0f);

    pkData->SetActiveVertexCount(0);
    spBound->Update(0.0f, pkData);
    EXPECT_POINT_NEAR(pkData->GetBound().m_kCenter, 0, 0, 0, 0);
    EXPECT_EQ(pkData->GetBound().m_fRadius, 0.0f);
}

TEST_F(NiPSysBoundUpdateModifierTest, LoweringTheSkipKeepsTheSlotInRange)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(1000);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysBoundUpdateModifier> spBound = new NiPSysBoundUpdateModifier("bound", 1);
    spBound->SetUpdateSkip(8);
    AddLiveParticles(pkData, 400);
    for (int i = 0; i < 6; ++i)
        spBound->Update(0.0f, pkData);
    EXPECT_EQ(spBound->GetCurrentSlot(), 6u);
    // The cursor stands at 6 while only slots 0 and 1 remain, so the next update has to bring it
    // back into range before it uses a slot.
    spBound->SetUpdateSkip(2);
    spBound->Update(0.0f, pkData);
    EXPECT_LT(spBound->GetCurrentSlot(), 2u);
    EXPECT_GT(pkData->GetBound().m_fRadius, 0.0f);
}

// The mesh spheres span x from -1 to 11, so the result has centre 5 and radius 6. The particles'
// own positions, x = 0 and 1, would give a much smaller sphere, which shows that the children are
// measured.
TEST_F(NiPSysBoundUpdateModifierTest, MeshDataBoundsTheMeshesInTheContainer)
{
    NiRefPtr<NiMeshPSysData> spData = new NiMeshPSysData(4, false, false);
    NiRefPtr<NiParticleSystem> spSystem = new NiParticleSystem(spData.get());
    AddLiveParticles(spData.get(), 2);
    for (uint32_t i = 0; i < 2; ++i)
    {
        NiRefPtr<NiNode> spMesh = new NiNode;
        NiSphereBound kBound;
        kBound.m_kCenter = NiPoint3(float(10 * i), 0, 0);
        kBound.m_fRadius = 1.0f;
        spMesh->SetWorldBound(kBound);
        spData->GetContainerNode()->SetChildAt(i, spMesh.get());
    }
    NiRefPtr<NiPSysBoundUpdateModifier> spBound = new NiPSysBoundUpdateModifier("bound", 1);
    spBound->Update(0.0f, spData.get());
    const NiSphereBound& kResult = spData->GetContainerNode()->GetWorldBound();
    EXPECT_NEAR(kResult.m_kCenter.x, 5.0f, 1e-4);
    EXPECT_NEAR(kResult.m_fRadius, 6.0f, 1e-4);
}

TEST_F(NiPSysBoundUpdateModifierTest, StreamRoundTripKeepsTheSkip)
{
    NiRefPtr<NiPSysBoundUpdateModifier> spBound = new NiPSysBoundUpdateModifier("bound", 9);
    // No update runs before saving, so the -1 has not yet been turned into a number and must be
    // stored as it is.
    spBound->SetUpdateSkip(-1);
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spBound.get()}, kStream));
    auto* pkLoaded = static_cast<NiPSysBoundUpdateModifier*>(kStream.GetObjectAt(0));
    EXPECT_TRUE(pkLoaded->IsEqual(spBound.get()));
    EXPECT_EQ(pkLoaded->GetUpdateSkip(), -1);
}
} // namespace
