/*
 * Drives the age-death, colour and bomb modifiers directly through their Update and checks what
 * they write into the particle data: which particles stay live, their colours and their
 * velocities. A test builds a system, attaches the modifier, overwrites chosen particle fields and
 * passes an absolute time, so the step of a particle runs from its own last update time to that
 * time. Because the system itself is not stepped, spawned particles stay pending until
 * ResolveAddedParticles is called. Links between modifiers are checked separately, after saving,
 * loading and cloning.
 */
#include "ParticleTestSupport.h"

#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysBasicModifiers.h"
#include "engine/particle/NiPSysSpawnModifier.h"

#include <cmath>

namespace
{
class NiPSysBasicModifiersTest : public ParticleTest
{
};

// The step of 0.2 takes the age from 0.9 to 1.1, which is 0.1 past the life span of 1.0. Death
// therefore falls at 0.2 - 0.1 = 0.1, and the child gets that moment as its birth, not the end of
// the step.
TEST_F(NiPSysBasicModifiersTest, AgeDeathRemovesExpiredParticlesAndSpawnsAtTheMomentOfDeath)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(8);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysAgeDeathModifier> spAge = new NiPSysAgeDeathModifier("age", 1);
    NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 2);
    spSpawn->m_fLifeSpan = 5.0f;
    spSystem->AddModifier(spAge.get());
    spSystem->AddModifier(spSpawn.get());
    AddLiveParticles(pkData, 1, NiPoint3(0, 0, 1));
    pkData->GetParticleInfo()[0].m_fAge = 0.9f;
    pkData->GetParticleInfo()[0].m_fLifeSpan = 1.0f;

    // Without spawning the particle just goes.
    spAge->Update(0.2f, pkData);
    EXPECT_EQ(pkData->GetActiveVertexCount(), 0u);
    EXPECT_EQ(pkData->GetNumAddedParticles(), 0u);

    // The first death emptied the live range, so the new particle takes slot 0 again and needs its
    // age and life span set once more.
    AddLiveParticles(pkData, 1, NiPoint3(0, 0, 1));
    pkData->GetParticleInfo()[0].m_fAge = 0.9f;
    pkData->GetParticleInfo()[0].m_fLifeSpan = 1.0f;
    spAge->m_bSpawnOnDeath = true;
    spAge->m_pkSpawnModifier = spSpawn.get();
    spAge->Update(0.2f, pkData);
    // Until this call the child sits among the added particles and the live count is 0, because
    // the parent has already been removed.
    pkData->ResolveAddedParticles();
    ASSERT_EQ(pkData->GetActiveVertexCount(), 1u);
    const NiParticleInfo& kChild = pkData->GetParticleInfo()[0];
    EXPECT_EQ(kChild.m_usGeneration, 1u);
    EXPECT_NEAR(kChild.m_fAge, 0.1f, 1e-6);         // born at 0.1, the moment of death
    // The last update time starts at the birth too, so a later motion step still has the time
    // since 0.1 to cover.
    EXPECT_NEAR(kChild.m_fLastUpdate, 0.1f, 1e-6);
    EXPECT_POINT_NEAR(kChild.m_kVelocity, 0, 0, 1, 1e-6);
}

// Two deaths in one pass test the scan while slots are being vacated. If a hole is filled with a
// later particle, that slot has to be looked at again before the scan goes on, or an expired
// particle moved into it would survive.
TEST_F(NiPSysBasicModifiersTest, AgeDeathKeepsTheMiddleOfThreeWhenTheOuterOnesDie)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiPSysAgeDeathModifier> spAge = new NiPSysAgeDeathModifier("age", 1);
    spSystem->AddModifier(spAge.get());
    AddLiveParticles(pkData, 3);
    pkData->GetParticleInfo()[0].m_fLifeSpan = 0.5f;
    pkData->GetParticleInfo()[2].m_fLifeSpan = 0.5f;
    spAge->Update(1.0f, pkData);
    ASSERT_EQ(pkData->GetActiveVertexCount(), 1u);
    EXPECT_EQ(pkData->GetParticleInfo()[0].m_usCode, 1u);
    EXPECT_EQ(pkData->GetParticleInfo()[0].m_fAge, 1.0f);
    // Ageing reads the last update time but leaves it alone. The step of 1.0 - 0.0 went into the
    // age, and modifiers that run afterwards still need the old time to work out their own step.
    EXPECT_EQ(pkData->GetParticleInfo()[0].m_fLastUpdate, 0.0f);
}

// Ages are divided by the life span before the keys are sampled. With the helper's life span of
// 10, ages 0 and 10 give 0 and 1, outside the keys at 0.2 and 0.8, and take the nearest key's
// colour. Age 5 gives 0.5, and (0.5 - 0.2) / 0.6 = 0.5 lies halfway between red and blue.
TEST_F(NiPSysBasicModifiersTest, ColourFollowsTheNormalisedAgeClampedToTheKeys)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(3);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiColorData> spColors = new NiColorData;
    spColors->ReplaceKeys(MakeKeys<ColorKey>(KEYCONTENT_COLOR, LINKEY,
                                             {{0.2f, NiColorRGBA(1, 0, 0, 1)}, {0.8f, NiColorRGBA(0, 0, 1, 1)}}),
                          2, LINKEY);
    NiRefPtr<NiPSysColorModifier> spColor = new NiPSysColorModifier("color", 1);
    spColor->SetColorData(spColors.get());
    EXPECT_EQ(spColor->GetFirstKeyTime(), 0.2f);
    EXPECT_EQ(spColor->GetLastKeyTime(), 0.8f);
    spSystem->AddModifier(spColor.get());
    AddLiveParticles(pkData, 3);
    pkData->GetParticleInfo()[0].m_fAge = 0.0f;
    pkData->GetParticleInfo()[1].m_fAge = 10.0f;
    pkData->GetParticleInfo()[2].m_fAge = 5.0f;
    // The colour comes from the stored age as it stands. Were the step of 1 added first, age 5
    // would count as 6 and the blend would no longer be even.
    spColor->Update(1.0f, pkData);
    EXPECT_FALSE(Float4Differs(pkData->GetColors()[0], NiColorRGBA(1, 0, 0, 1)));
    EXPECT_FALSE(Float4Differs(pkData->GetColors()[1], NiColorRGBA(0, 0, 1, 1)));
    EXPECT_NEAR(pkData->GetColors()[2].r, 0.5f, 1e-5);
    EXPECT_NEAR(pkData->GetColors()[2].b, 0.5f, 1e-5);

    // Without a colour array nothing happens (and nothing crashes).
    NiRefPtr<NiParticleSystem> spPlain = MakeSystem(2, false);
    AddLiveParticles(spPlain->GetPSysData(), 2);
    spColor->Update(1.0f, spPlain->GetPSysData());

    // A copy shares the keys; a round trip keeps them.
    NiRefPtr<NiObject> spCopy = spColor->Clone();
    // Comparing the pointers rather than the key values is what proves the sharing; a deep copy of
    // the keys would fail here.
    EXPECT_EQ(static_cast<NiPSysColorModifier*>(spCopy.get())->GetColorData(), spColors.get());
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spColor.get()}, kStream));
    EXPECT_TRUE(kStream.GetObjectAt(0)->IsEqual(spColor.get()));
}

// One bomb setting, with a particle position and the velocity expected when the particle starts at
// rest. The position doubles as the offset from the bomb, which stays at the origin in this table.
struct BombCase
{
    const char* pcName;
    uint32_t eDecay;
    uint32_t eSymm;
    NiPoint3 kPosition;
    NiPoint3 kExpectedVelocity; // after dt 1
};

// The push is the strength 5 times the step 1 times a falloff over the decay distance 10. Linear
// at 4 gives 5 * (1 - 4 / 10) = 3, and nothing at 12. Exponential at 10 gives 5 * exp(-1), about
// 1.84, and no decay gives the full 5 even at 30. Spherical pushes away from the centre.
// Cylindrical pushes away from the x axis, so the 7 along x drops out. Planar pushes along x,
// towards the particle's side.
TEST_F(NiPSysBasicModifiersTest, BombPushesByDecayAndSymmetry)
{
    const BombCase akCases[] = {
        {"linear, inside", NiPSysBombModifier::LINEAR, NiPSysBombModifier::SPHERICAL, {4, 0, 0}, {3, 0, 0}},
        {"linear, outside", NiPSysBombModifier::LINEAR, NiPSysBombModifier::SPHERICAL, {12, 0, 0}, {0, 0, 0}},
        {"none, spherical", NiPSysBombModifier::NONE, NiPSysBombModifier::SPHERICAL, {0, 0, -30}, {0, 0, -5}},
        {"exponential", NiPSysBombModifier::EXPONENTIAL, NiPSysBombModifier::SPHERICAL, {0, 10, 0},
         {0, 5 * std::exp(-1.0f), 0}},
        {"cylindrical", NiPSysBombModifier::NONE, NiPSysBombModifier::CYLINDRICAL, {7, 0, 2}, {0, 0, 5}},
        {"planar, ahead", NiPSysBombModifier::NONE, NiPSysBombModifier::PLANAR, {3, 8, 0}, {5, 0, 0}},
        {"planar, behind", NiPSysBombModifier::NONE, NiPSysBombModifier::PLANAR, {-3, 8, 0}, {-5, 0, 0}},
    };
    for (const BombCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiParticleSystem> spSystem = MakeSystem(2);
        NiPSysData* pkData = spSystem->GetPSysData();
        NiRefPtr<NiPSysBombModifier> spBomb = new NiPSysBombModifier("bomb", 1);
        spBomb->m_fDecay = 10.0f;
        spBomb->m_fDeltaV = 5.0f;
        spBomb->m_eDecayType = kCase.eDecay;
        spBomb->m_eSymmType = kCase.eSymm;
        spSystem->AddModifier(spBomb.get());
        AddLiveParticles(pkData, 2);
        pkData->GetVertices()[0] = kCase.kPosition;
        // Both particles share the position, so the last update time set below is what decides
        // whether a particle is pushed.
        pkData->GetVertices()[1] = kCase.kPosition;
        pkData->GetParticleInfo()[1].m_fLastUpdate = 1.0f; // already current: not pushed
        spBomb->Update(1.0f, pkData);
        const NiPoint3& v = pkData->GetParticleInfo()[0].m_kVelocity;
        EXPECT_POINT_NEAR(v, kCase.kExpectedVelocity.x, kCase.kExpectedVelocity.y, kCase.kExpectedVelocity.z, 1e-5);
        // The tolerance is zero on purpose: a step of 1 - 1 = 0 must leave the velocity exactly as
        // it was.
        EXPECT_POINT_NEAR(pkData->GetParticleInfo()[1].m_kVelocity, 0, 0, 0, 0);
    }
}

// The particle's offset from the node is (0, 5, 0), parallel to the default x axis after a quarter
// turn about z. The strength 2 over a step of 0.5 gives a speed of 1.
TEST_F(NiPSysBasicModifiersTest, BombObjectPlacesAndTurnsTheBomb)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(1);
    NiPSysData* pkData = spSystem->GetPSysData();
    NiRefPtr<NiNode> spBombObject = new NiNode;
    spBombObject->SetName("bomb node");
    spBombObject->SetTranslate(0, 0, 10);
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(1.5707963f);
    spBombObject->SetRotate(kRotate);
    // The node's translation and rotation reach its world transform in this update, so it has to
    // run before the bomb is placed by the node.
    spBombObject->Update(0.0f);
    spSystem->Update(0.0f);
    NiRefPtr<NiPSysBombModifier> spBomb = new NiPSysBombModifier("bomb", 1);
    spBomb->m_pkBombObj = spBombObject.get();
    spBomb->m_fDeltaV = 2.0f;
    spBomb->m_eSymmType = NiPSysBombModifier::PLANAR;
    spSystem->AddModifier(spBomb.get());
    AddLiveParticles(pkData, 1);
    pkData->GetVertices()[0] = NiPoint3(0, 5, 10);
    spBomb->Update(0.5f, pkData);
    // The expected axis is taken from the matrix, so the test does not depend on which way a
    // positive angle turns. The sign then picks the particle's side, which gives a push towards +y
    // in both cases.
    const NiPoint3 kAxis = kRotate.TimesPoint(NiPoint3(1, 0, 0));
    const float fSign = kAxis.Dot(NiPoint3(0, 5, 0)) < 0 ? -1.0f : 1.0f;
    EXPECT_POINT_NEAR(pkData->GetParticleInfo()[0].m_kVelocity, fSign * kAxis.x, fSign * kAxis.y, 0, 1e-5);

    const std::vector<std::string> kLines = SceneFileDebugLines(*spBomb);
    EXPECT_NE(std::find(kLines.begin(), kLines.end(), "Bomb Object = bomb node"), kLines.end());
    EXPECT_NE(std::find(kLines.begin(), kLines.end(), "Symmetry Type = PLANAR"), kLines.end());
}

// The age modifier refers to another modifier of the same system. After loading and after cloning,
// that reference has to lead to the new system's own spawn modifier, not back to the original's.
TEST_F(NiPSysBasicModifiersTest, AgeDeathAndBombRoundTripWithTheirLinks)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(2);
    NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 2);
    NiRefPtr<NiPSysAgeDeathModifier> spAge = new NiPSysAgeDeathModifier("age", 1);
    spAge->m_bSpawnOnDeath = true;
    spAge->m_pkSpawnModifier = spSpawn.get();
    NiRefPtr<NiPSysBombModifier> spBomb = new NiPSysBombModifier("bomb", 3);
    spBomb->m_kBombAxis = NiPoint3(0, 1, 0);
    spBomb->m_eDecayType = NiPSysBombModifier::EXPONENTIAL;
    spSystem->AddModifier(spSpawn.get());
    spSystem->AddModifier(spAge.get());
    spSystem->AddModifier(spBomb.get());

    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spSystem.get()}, kStream));
    NiParticleSystem* pkLoaded = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    EXPECT_TRUE(pkLoaded->IsEqual(spSystem.get()));
    auto* pkAge = static_cast<NiPSysAgeDeathModifier*>(pkLoaded->GetModifierByName("age"));
    ASSERT_NE(pkAge, nullptr);
    EXPECT_EQ(pkAge->m_pkSpawnModifier, pkLoaded->GetModifierByName("spawn"));

    NiRefPtr<NiObject> spClone = spSystem->Clone();
    auto* pkClone = static_cast<NiParticleSystem*>(spClone.get());
    auto* pkCloneAge = static_cast<NiPSysAgeDeathModifier*>(pkClone->GetModifierByName("age"));
    EXPECT_EQ(pkCloneAge->m_pkSpawnModifier, pkClone->GetModifierByName("spawn"));
}
} // namespace
