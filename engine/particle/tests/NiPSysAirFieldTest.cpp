/*
 * Tests the air field modifier by calling its Update directly on two hand-placed particles, then
 * tests the controllers that write modifier parameters. The fixture puts the field at the origin
 * blowing along x with magnitude 2 and full friction, so expected velocities can be worked out by
 * hand. A particle's step is the update time minus its own last update time, which is why some
 * tests set that time first. The controllers find their modifier by name in the target system, so
 * the names given here must match.
 */
#include "ParticleTestSupport.h"

#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysAirFieldModifier.h"
#include "engine/particle/NiPSysForceModifiers.h"
#include "engine/particle/NiPSysParameterCtlrs.h"
#include "engine/particle/NiPSysVolumeEmitters.h"

#include <cmath>

namespace
{
class NiPSysAirFieldTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        m_spSystem = MakeSystem(4);
        // Runs before the modifier is added, so the first air update is the one that each test
        // makes itself.
        m_spSystem->Update(0.0f);
        m_spField = new NiNode;
        m_spField->Update(0.0f);
        m_spAir = new NiPSysAirFieldModifier("air", 1);
        m_spAir->m_pkFieldObj = m_spField.get();
        m_spAir->m_fMagnitude = 2.0f;
        m_spAir->SetDirection(NiPoint3(1, 0, 0));
        // With friction 1 a resting particle gains 2 * 1 * 0.5 = 1 along x in half a second, the
        // base result for the tests below.
        m_spAir->m_fAirFriction = 1.0f;
        m_spSystem->AddModifier(m_spAir.get());
        AddLiveParticles(Data(), 2);
        // The particles lie 2 and 5 units from the field, one on the air's axis and one square to
        // it; the distance and spread tests depend on this.
        Data()->GetVertices()[0] = NiPoint3(2, 0, 0);
        Data()->GetVertices()[1] = NiPoint3(0, 5, 0);
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }
    // Returns a reference, so tests can set a starting velocity as well as read the result.
    NiPoint3& Velocity(uint16_t i) const { return Data()->GetParticleInfo()[i].m_kVelocity; }

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiNode> m_spField;
    NiRefPtr<NiPSysAirFieldModifier> m_spAir;
};

TEST_F(NiPSysAirFieldTest, ParticlesApproachTheAirVelocityButNeverPassIt)
{
    // Already faster than the air's 2, so it must be left exactly as it is and not slowed down.
    Velocity(1) = NiPoint3(3, 0, 0);
    m_spAir->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 1, 0, 0, 1e-6);
    EXPECT_POINT_NEAR(Velocity(1), 3, 0, 0, 0);
}

TEST_F(NiPSysAirFieldTest, ZeroDirectionGivesTheUnitX)
{
    // A zero vector has no direction to normalise, so the setter falls back to the x axis.
    m_spAir->SetDirection(NiPoint3(0, 0, 0));
    EXPECT_POINT_NEAR(m_spAir->GetUnitDirection(), 1, 0, 0, 0);
}

TEST_F(NiPSysAirFieldTest, InheritedVelocityStartsWithTheSecondUpdate)
{
    // Turns the air's own push off, leaving the inherited velocity as the only source of change.
    m_spAir->m_fMagnitude = 0.0f;
    m_spAir->m_fInheritVelocity = 1.0f;
    // The first update has no earlier field position to compare with, so it can only record one.
    m_spAir->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, 0, 0);
    m_spField->SetTranslate(0, 0, 1); // the field moves 1 unit in 1 s along z
    m_spField->Update(0.0f);
    // The field's velocity is 1 unit over 2 - 1 = 1 s. This particle's step is 2 - 1.5 = 0.5 s, so
    // it gains 0.5 along z.
    Data()->GetParticleInfo()[0].m_fLastUpdate = 1.5f;
    m_spAir->Update(2.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, 0.5f, 1e-6);
}

TEST_F(NiPSysAirFieldTest, MaxDistanceWithAttenuationFadesTheAir)
{
    m_spAir->m_bUseMaxDistance = true;
    m_spAir->SetMaxDistance(4.0f);
    m_spAir->m_fAttenuation = 2.0f;
    m_spAir->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0.25f, 0, 0, 1e-6); // (1 - 2/4)^2 of the full change
    EXPECT_POINT_NEAR(Velocity(1), 0, 0, 0, 0);        // 5 units away: none
}

TEST_F(NiPSysAirFieldTest, SpreadBlowsOutwardWithinTheCone)
{
    m_spAir->m_bEnableSpread = true;
    // A spread of 0 narrows the cone to the axis: particle 0 straight ahead is still pushed, while
    // the one at 45 degrees is not.
    m_spAir->m_fSpread = 0.0f;
    Data()->GetVertices()[1] = NiPoint3(1, 1, 0); // 45 degrees off the air direction
    m_spAir->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 1, 0, 0, 1e-6);
    EXPECT_POINT_NEAR(Velocity(1), 0, 0, 0, 0);
    m_spAir->m_fSpread = 1.0f; // the half-space ahead
    // Fixes the particle's step at 1 - 0 = 1 s for the second update.
    Data()->GetParticleInfo()[1].m_fLastUpdate = 0.0f;
    m_spAir->Update(1.0f, Data());
    // The push now points from the field to the particle, so the speed of 2 splits evenly: 2 *
    // 0.7071 = 1.414 on both x and y.
    const float c = std::sqrt(0.5f) * 2.0f;
    EXPECT_POINT_NEAR(Velocity(1), c, c, 0, 1e-5);
}

TEST_F(NiPSysAirFieldTest, EqualityIgnoresFrictionAndStreamsKeepAll)
{
    NiRefPtr<NiPSysAirFieldModifier> spOther = new NiPSysAirFieldModifier("air", 1);
    spOther->m_pkFieldObj = m_spField.get();
    spOther->m_fMagnitude = 2.0f;
    spOther->SetDirection(NiPoint3(1, 0, 0));
    // The only value that differs, 0.25 against 1, and the two must still compare equal.
    spOther->m_fAirFriction = 0.25f;
    EXPECT_TRUE(spOther->IsEqual(m_spAir.get()));

    m_spAir->m_fSpread = 0.5f;
    m_spAir->m_bInheritRotation = true;
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spAir.get()}, kStream));
    auto* pkLoaded = static_cast<NiPSysAirFieldModifier*>(kStream.GetObjectAt(0));
    EXPECT_EQ(pkLoaded->m_fSpread, 0.5f);
    EXPECT_TRUE(pkLoaded->m_bInheritRotation);
    // Equality ignores friction, so it has to be checked directly to show that it survives the
    // stream.
    EXPECT_EQ(pkLoaded->m_fAirFriction, 1.0f);
}

TEST_F(NiPSysAirFieldTest, AirControllersClampToTheUnitRange)
{
    struct Case
    {
        float fSet, fStored;
    };
    // One value above the range, one below and one inside: 1.5 is stored as 1, -0.2 as 0, and 0.3
    // unchanged.
    for (const Case& kCase : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}})
    {
        NiRefPtr<NiPSysAirFieldAirFrictionCtlr> spFriction = new NiPSysAirFieldAirFrictionCtlr("air");
        spFriction->SetTarget(m_spSystem.get());
        spFriction->SetTargetValue(kCase.fSet);
        EXPECT_FLOAT_EQ(m_spAir->m_fAirFriction, kCase.fStored);
        NiRefPtr<NiPSysAirFieldSpreadCtlr> spSpread = new NiPSysAirFieldSpreadCtlr("air");
        spSpread->SetTarget(m_spSystem.get());
        spSpread->SetTargetValue(kCase.fSet);
        EXPECT_FLOAT_EQ(m_spAir->m_fSpread, kCase.fStored);
    }
    NiRefPtr<NiPSysAirFieldInheritVelocityCtlr> spInherit = new NiPSysAirFieldInheritVelocityCtlr("air");
    EXPECT_TRUE(spInherit->TargetHasModifier(m_spSystem.get()));
}

TEST_F(NiPSysAirFieldTest, ParameterControllersDriveTheirMembers)
{
    NiRefPtr<NiPSysBoxEmitter> spEmitter = new NiPSysBoxEmitter("emitter", 2);
    NiRefPtr<NiPSysGravityModifier> spGravity = new NiPSysGravityModifier("gravity", 3);
    m_spSystem->AddModifier(spEmitter.get());
    m_spSystem->AddModifier(spGravity.get());

    NiRefPtr<NiPSysFieldMaxDistanceCtlr> spMax = new NiPSysFieldMaxDistanceCtlr("air");
    spMax->SetTarget(m_spSystem.get());
    spMax->SetTargetValue(3.0f);
    EXPECT_EQ(m_spAir->m_fMaxDistance, 3.0f);
    // The distance is also kept squared, so the controller must refresh both: 3 and 9.
    EXPECT_EQ(m_spAir->m_fMaxDistanceSqr, 9.0f);

    NiRefPtr<NiPSysEmitterSpeedCtlr> spSpeed = new NiPSysEmitterSpeedCtlr("emitter");
    EXPECT_TRUE(spSpeed->TargetHasModifier(m_spSystem.get()));
    spSpeed->SetBeginKeyTime(0.0f);
    spSpeed->SetEndKeyTime(10.0f);
    spSpeed->SetTarget(m_spSystem.get());
    spSpeed->SetInterpolator(new NiFloatInterpolator(7.5f));
    // Takes the full path, in which the interpolator's constant 7.5 is evaluated at a time inside
    // the key range and written to the emitter.
    spSpeed->Update(1.0f);
    EXPECT_EQ(spEmitter->m_fSpeed, 7.5f);
    float fValue = 0.0f;
    spSpeed->GetTargetValue(fValue);
    EXPECT_EQ(fValue, 7.5f);

    // A speed controller naming the gravity modifier is refused, and writes nothing.
    NiRefPtr<NiPSysEmitterSpeedCtlr> spWrong = new NiPSysEmitterSpeedCtlr("gravity");
    EXPECT_FALSE(spWrong->TargetHasModifier(m_spSystem.get()));
    spWrong->SetTarget(m_spSystem.get());
    const float fStrength = spGravity->m_fStrength;
    spWrong->SetTargetValue(99.0f);
    EXPECT_EQ(spGravity->m_fStrength, fStrength);

    NiRefPtr<NiPSysGravityStrengthCtlr> spStrength = new NiPSysGravityStrengthCtlr("gravity");
    spStrength->SetTarget(m_spSystem.get());
    spStrength->SetTargetValue(4.0f);
    EXPECT_EQ(spGravity->m_fStrength, 4.0f);

    m_spAir->m_pkFieldObj = nullptr; // not part of the saved scene
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get()}, kStream));
    auto* pkSystem = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    uint32_t uiControllers = 0;
    for (NiTimeController* pkCtlr = pkSystem->GetControllerHead(); pkCtlr; pkCtlr = pkCtlr->GetNext())
        ++uiControllers;
    // Maximum distance, speed, the refused speed controller and strength make four; the refused
    // one writes nothing but stays in the chain and is saved too.
    EXPECT_EQ(uiControllers, 4u);
    EXPECT_TRUE(pkSystem->IsEqual(m_spSystem.get()));
}
} // namespace
