/*
 * Checks how the collider manager finds and answers hits between particles and a chain of spheres
 * and planes. For a particle, the chain is searched for the earliest hit up to the update time,
 * and the collider that was hit moves the particle to the contact point, changes its velocity and
 * stamps the hit time, or removes it and spawns others. The rest of the step is left to whatever
 * moves particles. The tests also cover the chain itself: its manager links, loops, length limit,
 * saving and cloning.
 */
#include "ParticleTestSupport.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysColliders.h"
#include "engine/particle/NiPSysSpawnModifier.h"

namespace
{
class NiPSysCollidersTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        m_spSystem = MakeSystem(8);
        m_spSystem->Update(0.0f);
        m_spManager = new NiPSysColliderManager("colliders", 10);
        m_spSystem->AddModifier(m_spManager.get());
        // This comes after the manager is attached and before any particle exists, so the tests
        // start from a known system time that the manager can compare with.
        m_spSystem->UpdateSystem(0.0f); // the system's last update time becomes 0
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }
    // Adds one live particle at the end of the live range and returns its index. The helper
    // chooses a position of its own, so the wanted one is written afterwards. The index holds
    // until a particle is removed.
    uint16_t Particle(const NiPoint3& kPosition, const NiPoint3& kVelocity)
    {
        AddLiveParticles(Data(), 1, kVelocity);
        const uint16_t usIndex = uint16_t(Data()->GetActiveVertexCount() - 1);
        Data()->GetVertices()[usIndex] = kPosition;
        return usIndex;
    }

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiPSysColliderManager> m_spManager;
};

// From z = 2 at speed 1 the particle reaches the unit sphere at z = 1 after one second. The bounce
// of 0.5 turns -1 into +0.5, and the last update time of 1 leaves four seconds of the step for the
// motion.
TEST_F(NiPSysCollidersTest, SphereBouncesAParticleComingFromOutside)
{
    NiRefPtr<NiPSysSphericalCollider> spSphere = new NiPSysSphericalCollider;
    spSphere->m_fBounce = 0.5f;
    m_spManager->SetColliders(spSphere.get());
    Particle(NiPoint3(0, 0, 2), NiPoint3(0, 0, -1));
    Particle(NiPoint3(5, 0, 2), NiPoint3(0, 0, -1)); // misses
    m_spManager->Update(5.0f, Data());
    EXPECT_POINT_NEAR(Data()->GetVertices()[0], 0, 0, 1, 1e-5);
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[0].m_kVelocity, 0, 0, 0.5f, 1e-5);
    EXPECT_NEAR(Data()->GetParticleInfo()[0].m_fLastUpdate, 1.0f, 1e-5);
    // A particle that hits nothing keeps its time, so its full step of 5 is still to be moved.
    EXPECT_EQ(Data()->GetParticleInfo()[1].m_fLastUpdate, 0.0f);
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[1].m_kVelocity, 0, 0, -1, 0);
}

// The node's scale of 2 doubles the default radius of 1, and its translation puts the centre at x
// = 1. Starting there at speed 1, the particle meets the inside at x = 3 after two seconds.
// Reflected, it would reach the far side at x = -1 only at time 6, so the update to 5 holds a
// single hit.
TEST_F(NiPSysCollidersTest, SphereCatchesAParticleLeavingFromInside)
{
    NiRefPtr<NiPSysSphericalCollider> spSphere = new NiPSysSphericalCollider;
    NiRefPtr<NiNode> spObject = new NiNode;
    spObject->SetScale(2.0f);
    spObject->SetTranslate(1, 0, 0);
    spObject->Update(0.0f);
    spSphere->m_pkColliderObj = spObject.get();
    m_spManager->SetColliders(spSphere.get());
    Particle(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0));
    m_spManager->Update(5.0f, Data());
    EXPECT_EQ(spSphere->GetScaledRadius(), 2.0f);
    EXPECT_POINT_NEAR(Data()->GetVertices()[0], 3, 0, 0, 1e-5);
    EXPECT_NEAR(Data()->GetParticleInfo()[0].m_fLastUpdate, 2.0f, 1e-5);
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[0].m_kVelocity, -1, 0, 0, 1e-5);
}

TEST_F(NiPSysCollidersTest, PlaneRestingParticleSlidesAndCrossingsOutsideTheRectanglePass)
{
    NiRefPtr<NiPSysPlanarCollider> spPlane = new NiPSysPlanarCollider; // z = 0, 1 x 1
    spPlane->m_fWidth = 2.0f;
    spPlane->m_fHeight = 2.0f;
    m_spManager->SetColliders(spPlane.get());
    // FindCollision is called here without the manager's Update, so the world plane has to be
    // computed by hand first.
    spPlane->Prepare();
    EXPECT_POINT_NEAR(spPlane->GetPlane().m_kNormal, 0, 0, 1, 0);

    const uint16_t usResting = Particle(NiPoint3(0.5f, 0, 0.0005f), NiPoint3(1, 0, -2));
    float fLimit = 3.0f;
    // At a height of 0.0005 the particle counts as lying on the plane. The hit is reported at the
    // start time 2.0 exactly, not at the 2.00025 that falling at speed 2 would give.
    ASSERT_EQ(spPlane->FindCollision(2.0f, fLimit, Data(), usResting), spPlane.get());
    EXPECT_EQ(fLimit, 2.0f);
    spPlane->Respond(2.0f, Data(), usResting);
    // A resting contact removes the velocity into the plane and keeps the part along it, so (1, 0,
    // -2) becomes (1, 0, 0). A bounce here would throw the particle up again.
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[usResting].m_kVelocity, 1, 0, 0, 1e-6);

    const uint16_t usOutside = Particle(NiPoint3(1.5f, 0, 1), NiPoint3(0, 0, -1));
    fLimit = 5.0f;
    // x = 1.5 lies beyond half the width of 2. The search then returns null and leaves the limit
    // alone, so that the next collider in a chain can still use it.
    EXPECT_EQ(spPlane->FindCollision(0.0f, fLimit, Data(), usOutside), nullptr);
    EXPECT_EQ(fLimit, 5.0f);

    const uint16_t usInside = Particle(NiPoint3(0.5f, 0.5f, 1), NiPoint3(0, 0, -1));
    fLimit = 5.0f;
    ASSERT_EQ(spPlane->FindCollision(0.0f, fLimit, Data(), usInside), spPlane.get());
    EXPECT_NEAR(fLimit, 1.0f, 1e-5);
    spPlane->m_fBounce = 0.25f;
    // Respond is given the end time 5, not the hit time 1, yet the particle ends at z = 0. It
    // builds on the hit found by the FindCollision just before, so the two calls belong together
    // for the same particle.
    spPlane->Respond(5.0f, Data(), usInside);
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[usInside].m_kVelocity, 0, 0, 0.25f, 1e-6);
    EXPECT_NEAR(Data()->GetVertices()[usInside].z, 0.0f, 1e-5);
}

// Equal minimum and maximum fix the number of children at two. The hit at time 1 in an update to 2
// makes them one second old, and they start at the contact point, z = 0.
TEST_F(NiPSysCollidersTest, DieOnCollideRemovesAndSpawnOnCollideSpawns)
{
    NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 1);
    spSpawn->m_usMinNumToSpawn = 2;
    spSpawn->m_usMaxNumToSpawn = 2;
    m_spSystem->AddModifier(spSpawn.get());
    NiRefPtr<NiPSysPlanarCollider> spPlane = new NiPSysPlanarCollider;
    spPlane->m_fWidth = 100.0f;
    spPlane->m_fHeight = 100.0f;
    spPlane->m_bDieOnCollide = true;
    spPlane->m_bSpawnOnCollide = true;
    spPlane->m_pkSpawnModifier = spSpawn.get();
    m_spManager->SetColliders(spPlane.get());
    Particle(NiPoint3(0, 0, 1), NiPoint3(0, 0, -1));  // hits at t = 1
    Particle(NiPoint3(3, 0, 10), NiPoint3(0, 0, -1)); // stays above
    m_spManager->Update(2.0f, Data());
    // The hit particle is gone; the other moved into its slot (and was not tested again).
    ASSERT_EQ(Data()->GetActiveVertexCount(), 1u);
    EXPECT_EQ(Data()->GetParticleInfo()[0].m_usCode, 1u);
    ASSERT_EQ(Data()->GetNumAddedParticles(), 2u);
    // The children are still pending, so they are read from the base of the added particles and
    // not from the live range.
    const NiParticleInfo& kChild = Data()->GetParticleInfo()[Data()->GetAddedParticlesBase()];
    EXPECT_EQ(kChild.m_usGeneration, 1u);
    EXPECT_NEAR(kChild.m_fAge, 1.0f, 1e-5);
    EXPECT_NEAR(Data()->GetVertices()[Data()->GetAddedParticlesBase()].z, 0.0f, 1e-5);
}

// The chain starts with the plane, which would be hit at time 5; the sphere behind it has its top
// at z = 4 and is hit at time 1. Taking the first collider that reports a hit would give the wrong
// answer.
TEST_F(NiPSysCollidersTest, TheEarliestHitOfTheChainWins)
{
    NiRefPtr<NiPSysPlanarCollider> spFar = new NiPSysPlanarCollider;
    spFar->m_fWidth = spFar->m_fHeight = 100.0f;
    NiRefPtr<NiPSysSphericalCollider> spNear = new NiPSysSphericalCollider;
    spNear->m_fRadius = 1.0f;
    NiRefPtr<NiNode> spObject = new NiNode;
    spObject->SetTranslate(0, 0, 3);
    spObject->Update(0.0f);
    spNear->m_pkColliderObj = spObject.get();
    spFar->SetNext(spNear.get());
    m_spManager->SetColliders(spFar.get());
    // Setting the head also passes the manager on to the colliders linked behind it.
    EXPECT_EQ(spNear->GetManager(), m_spManager.get());
    Particle(NiPoint3(0, 0, 5), NiPoint3(0, 0, -1));
    m_spManager->Update(10.0f, Data());
    EXPECT_NEAR(Data()->GetVertices()[0].z, 4.0f, 1e-5); // the sphere top, before the plane
    // A chain may not loop back on itself.
    EXPECT_FALSE(spNear->SetNext(spFar.get()));
    EXPECT_EQ(spNear->GetNext(), nullptr);
}

TEST_F(NiPSysCollidersTest, AManagerWithoutCollidersOnlyStampsTheLastUpdate)
{
    Particle(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0));
    Data()->GetParticleInfo()[0].m_fLastUpdate = -4.0f;
    m_spManager->Update(3.0f, Data());
    // The stamp is the system's last update time, 0, and not the time 3 passed to Update. The
    // particle is brought up to the start of this step, and the step itself is still to be moved.
    EXPECT_EQ(Data()->GetParticleInfo()[0].m_fLastUpdate, 0.0f);
}

// Three kinds of link have to lead into the new system: collider to manager, collider to spawn
// modifier and collider to next collider. A clone must also get colliders of its own, since a
// collider refers back to a single manager.
TEST_F(NiPSysCollidersTest, ChainsRoundTripAndClone)
{
    NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 1);
    m_spSystem->AddModifier(spSpawn.get());
    NiRefPtr<NiPSysPlanarCollider> spPlane = new NiPSysPlanarCollider;
    spPlane->m_fWidth = 3.0f;
    spPlane->m_kYAxis = NiPoint3(0, 0, 1);
    spPlane->m_bSpawnOnCollide = true;
    spPlane->m_pkSpawnModifier = spSpawn.get();
    NiRefPtr<NiPSysSphericalCollider> spSphere = new NiPSysSphericalCollider;
    spSphere->m_fRadius = 4.0f;
    spSphere->m_bDieOnCollide = true;
    spPlane->SetNext(spSphere.get());
    m_spManager->SetColliders(spPlane.get());

    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get()}, kStream));
    auto* pkSystem = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    EXPECT_TRUE(pkSystem->IsEqual(m_spSystem.get()));
    auto* pkManager = static_cast<NiPSysColliderManager*>(pkSystem->GetModifierByName("colliders"));
    ASSERT_NE(pkManager->GetColliders(), nullptr);
    EXPECT_EQ(pkManager->GetColliders()->m_pkSpawnModifier, pkSystem->GetModifierByName("spawn"));
    EXPECT_EQ(pkManager->GetColliders()->GetManager(), pkManager);
    ASSERT_NE(pkManager->GetColliders()->GetNext(), nullptr);
    EXPECT_EQ(static_cast<NiPSysSphericalCollider*>(pkManager->GetColliders()->GetNext())->m_fRadius, 4.0f);

    NiRefPtr<NiObject> spClone = m_spSystem->Clone();
    auto* pkClone = static_cast<NiParticleSystem*>(spClone.get());
    auto* pkCloneManager = static_cast<NiPSysColliderManager*>(pkClone->GetModifierByName("colliders"));
    EXPECT_NE(pkCloneManager->GetColliders(), spPlane.get());
    EXPECT_EQ(pkCloneManager->GetColliders()->GetManager(), pkCloneManager);
    EXPECT_EQ(pkCloneManager->GetColliders()->m_pkSpawnModifier, pkClone->GetModifierByName("spawn"));
    EXPECT_TRUE(pkClone->IsEqual(m_spSystem.get()));
}
TEST_F(NiPSysCollidersTest, ChainsLongerThanTheLimitAreRefused)
{
    // A chain of the given length built head first (each link sees a short rest, as when a file
    // resolves its links in order), saved with the system and loaded again.
    auto LoadsWithChainOf = [this](uint32_t uiLength) {
        std::vector<NiRefPtr<NiPSysSphericalCollider>> kChain;
        for (uint32_t i = 0; i < uiLength; ++i)
        {
            kChain.push_back(new NiPSysSphericalCollider);
            if (i > 0)
                EXPECT_TRUE(kChain[i - 1]->SetNext(kChain[i].get()));
        }
        m_spManager->SetColliders(kChain.front().get());
        NiObjectStream kStream;
        const bool bLoaded = ParticleRoundTrip({m_spSystem.get()}, kStream);
        // Detaches the chain before the next length is tried on the same system.
        m_spManager->SetColliders(nullptr);
        return bLoaded;
    };
    EXPECT_TRUE(LoadsWithChainOf(3));
    EXPECT_TRUE(LoadsWithChainOf(NiPSysCollider::kMaxChainLength));
    EXPECT_FALSE(LoadsWithChainOf(NiPSysCollider::kMaxChainLength + 1));

    // Linking in front of a chain already at the limit is refused and changes nothing.
    std::vector<NiRefPtr<NiPSysSphericalCollider>> kFull;
    for (uint32_t i = 0; i < NiPSysCollider::kMaxChainLength; ++i)
    {
        kFull.push_back(new NiPSysSphericalCollider);
        if (i > 0)
            kFull[i - 1]->SetNext(kFull[i].get());
    }
    NiRefPtr<NiPSysSphericalCollider> spHead = new NiPSysSphericalCollider;
    EXPECT_FALSE(spHead->SetNext(kFull.front().get()));
    EXPECT_EQ(spHead->GetNext(), nullptr);
    // From the second link on, the chain is one below the limit, so the new head brings it exactly
    // to the limit and is accepted.
    EXPECT_TRUE(spHead->SetNext(kFull[1].get()));
}
} // namespace
