/*
 * Checks the velocity change each field modifier gives to two particles at known distances from a
 * field object. The fixture places the object and the particles, Field builds a modifier linked to
 * that object, and the tests then call its Update directly instead of updating the system. The
 * step is the time passed in less the particle's m_fLastUpdate. The modifiers do not advance that
 * stamp, so repeated calls with the same time apply the same step again and velocities add up from
 * call to call. The last tests cover streaming and what happens to the link to the field object.
 */
#include "ParticleTestSupport.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysFieldModifiers.h"

#include <cmath>

namespace
{
class NiPSysFieldModifiersTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        m_spSystem = MakeSystem(4);
        m_spSystem->Update(0.0f);
        m_spField = new NiNode;
        m_spField->SetName("field");
        m_spField->SetTranslate(0, 0, 5);
        // The node has no parent here, so its world transform has to be updated by hand before a
        // modifier measures distances from it.
        m_spField->Update(0.0f);
        AddLiveParticles(Data(), 2);
        Data()->GetVertices()[0] = NiPoint3(1, 0, 5); // 1 unit from the field centre along x
        // Twice the distance of particle 0, so that any dependence on distance shows as a factor
        // of 2 or 4 between the two.
        Data()->GetVertices()[1] = NiPoint3(2, 0, 5);
    }
    // The modifier is also added to the system, but it acts only when a test calls its Update.
    template <class T>
    NiRefPtr<T> Field(float fMagnitude)
    {
        NiRefPtr<T> spField = new T("field modifier", 1);
        spField->m_pkFieldObj = m_spField.get();
        spField->m_fMagnitude = fMagnitude;
        m_spSystem->AddModifier(spField.get());
        return spField;
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }
    NiPoint3& Velocity(uint16_t i) const { return Data()->GetParticleInfo()[i].m_kVelocity; }

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiNode> m_spField;
};

TEST_F(NiPSysFieldModifiersTest, VortexSpinsAboutItsAxis)
{
    NiRefPtr<NiPSysVortexFieldModifier> spVortex = Field<NiPSysVortexFieldModifier>(1.0f);
    spVortex->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, 0, 0); // zero direction: off
    spVortex->m_kDirection = NiPoint3(0, 0, 1);
    // The push is the axis crossed with the offset from the centre, z x x = +y, with size
    // magnitude * step = 1 * 0.5. Without attenuation particle 1 gets the same 0.5 although it is
    // twice as far out.
    spVortex->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0.5f, 0, 1e-6);
    // Attenuation 1: divided by the distance.
    spVortex->m_fAttenuation = 1.0f;
    // Particle 1 is 2 away and gains 0.5 / 2 = 0.25 on top of the 0.5 from the call before.
    spVortex->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(1), 0, 0.5f + 0.25f, 0, 1e-6);
}

TEST_F(NiPSysFieldModifiersTest, TurbulenceKicksAtMostOncePerPeriod)
{
    NiRefPtr<NiPSysTurbulenceFieldModifier> spTurbulence = Field<NiPSysTurbulenceFieldModifier>(2.0f);
    spTurbulence->SetFrequency(10.0f);
    EXPECT_FLOAT_EQ(spTurbulence->GetPeriod(), 0.1f);
    SetParticleRandomOverride(kParticleRandMax); // r = (1, 1, 1)
    // A kick adds magnitude * r and does not scale with the step: the one at 1.1 is again exactly
    // 2 per component. The call at 1.05 falls inside the 0.1 s period after the first kick and
    // adds nothing.
    spTurbulence->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 2, 2, 2, 1e-6);
    spTurbulence->Update(1.05f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 2, 2, 2, 1e-6);
    spTurbulence->Update(1.1f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 4, 4, 4, 1e-6);

    // Frequency 0: one kick, then none for 10000 s.
    NiRefPtr<NiPSysTurbulenceFieldModifier> spSlow = Field<NiPSysTurbulenceFieldModifier>(2.0f);
    // The period is normally 1 / frequency, so zero needs a case of its own; it gets a fixed long
    // period instead of a division by zero.
    spSlow->SetFrequency(0.0f);
    EXPECT_EQ(spSlow->GetPeriod(), 10000.0f);
    // The first call kicks at once, from 4 to 6; at 500 the period has not run out.
    spSlow->Update(2.0f, Data());
    spSlow->Update(500.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 6, 6, 6, 1e-5);
}

TEST_F(NiPSysFieldModifiersTest, RadialPushesInProportionToTheDistance)
{
    NiRefPtr<NiPSysRadialFieldModifier> spRadial = Field<NiPSysRadialFieldModifier>(1.0f);
    // The push is offset * magnitude * step and the offset is not normalised, so particle 1 gets
    // twice as much as particle 0.
    spRadial->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 1, 0, 0, 1e-6);
    EXPECT_POINT_NEAR(Velocity(1), 2, 0, 0, 1e-6);
    // Maximum distance 1.5: only the near one.
    spRadial->m_bUseMaxDistance = true;
    // The limit is held as a square: particle 0 has 1 against 2.25 and is pushed, particle 1 has 4
    // and is left out. The limit counts only while m_bUseMaxDistance is set.
    spRadial->SetMaxDistance(1.5f);
    spRadial->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 2, 0, 0, 1e-6);
    EXPECT_POINT_NEAR(Velocity(1), 2, 0, 0, 1e-6);
}

TEST_F(NiPSysFieldModifiersTest, GravityFieldAlongItsDirection)
{
    NiRefPtr<NiPSysGravityFieldModifier> spGravity = Field<NiPSysGravityFieldModifier>(3.0f);
    // The length of the direction does not count: the push is 3 * 0.5 = 1.5, not four times that.
    spGravity->SetDirection(NiPoint3(0, 0, -4));
    spGravity->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, -1.5f, 1e-6);
    // Attenuation 2 divides by the squared distance (at least 1).
    spGravity->m_fAttenuation = 2.0f;
    // Particle 1 at distance 2 gains 1.5 / 4 = 0.375, while particle 0 at distance 1 gains the
    // full 1.5 again.
    spGravity->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(1), 0, 0, -1.5f - 1.5f / 4.0f, 1e-6);
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, -3.0f, 1e-6);
}

TEST_F(NiPSysFieldModifiersTest, DragFieldSlowsAndStops)
{
    NiRefPtr<NiPSysDragFieldModifier> spDrag = Field<NiPSysDragFieldModifier>(30.0f);
    Velocity(0) = NiPoint3(3, 0, 0);
    Velocity(1) = NiPoint3(0, 6, 0);
    // The fraction removed is c = magnitude * step = 30 / 60 = 0.5, so 3 becomes 1.5.
    spDrag->Update(1.0f / 60.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 1.5f, 0, 0, 1e-5);
    // The step counts from this stamp, so it is 1/30 s here and c = 30 / 30 = 1.
    Data()->GetParticleInfo()[0].m_fLastUpdate = 0.0f;
    spDrag->Update(1.0f / 30.0f, Data()); // c = 1: stopped dead
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, 0, 0);

    // With a direction only the part of the motion along it counts.
    spDrag->m_fMagnitude = 1.0f;
    spDrag->m_bUseDirection = true;
    spDrag->m_kDirection = NiPoint3(1, 0, 0);
    // The two calls before have already slowed this particle, so its velocity is set afresh. It
    // moves at right angles to the direction, which makes the share along it 0.
    Velocity(1) = NiPoint3(0, 6, 0);
    spDrag->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(1), 0, 6, 0, 1e-6);
    // A zero direction counts as a factor of 1.
    spDrag->m_kDirection = NiPoint3(0, 0, 0);
    // With the factor at 1, c = 1 * 0.5 takes half of the 6.
    spDrag->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(1), 0, 3, 0, 1e-6);
}

TEST_F(NiPSysFieldModifiersTest, ZeroMagnitudeOrNoObjectDoNothing)
{
    NiRefPtr<NiPSysRadialFieldModifier> spRadial = Field<NiPSysRadialFieldModifier>(0.0f);
    spRadial->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, 0, 0);
    // Restoring the magnitude first leaves the null object as the only reason for the velocity to
    // stay zero.
    spRadial->m_fMagnitude = 1.0f;
    spRadial->m_pkFieldObj = nullptr;
    spRadial->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, 0, 0);
}

TEST_F(NiPSysFieldModifiersTest, FieldsRoundTrip)
{
    // These modifiers are built without a field object, because the field node is not part of the
    // system's scene and a link to it would not survive loading.
    NiRefPtr<NiPSysTurbulenceFieldModifier> spTurbulence = new NiPSysTurbulenceFieldModifier("t", 1);
    spTurbulence->SetFrequency(4.0f);
    spTurbulence->m_bUseMaxDistance = true;
    spTurbulence->SetMaxDistance(3.0f);
    NiRefPtr<NiPSysDragFieldModifier> spDrag = new NiPSysDragFieldModifier("d", 2);
    spDrag->m_bUseDirection = true;
    spDrag->m_kDirection = NiPoint3(0, 1, 0);
    NiRefPtr<NiPSysGravityFieldModifier> spGravity = new NiPSysGravityFieldModifier("g", 3);
    spGravity->SetDirection(NiPoint3(2, 0, 0));
    NiRefPtr<NiPSysVortexFieldModifier> spVortex = new NiPSysVortexFieldModifier("v", 4);
    spVortex->m_kDirection = NiPoint3(0, 0, 1);
    NiRefPtr<NiPSysRadialFieldModifier> spRadial = new NiPSysRadialFieldModifier("r", 5);
    spRadial->m_fRadialType = 2.0f;
    for (NiPSysModifier* pkModifier :
         std::vector<NiPSysModifier*>{spTurbulence.get(), spDrag.get(), spGravity.get(), spVortex.get(), spRadial.get()})
        m_spSystem->AddModifier(pkModifier);
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get()}, kStream));
    auto* pkSystem = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    EXPECT_TRUE(pkSystem->IsEqual(m_spSystem.get()));
    auto* pkTurbulence = static_cast<NiPSysTurbulenceFieldModifier*>(pkSystem->GetModifierByName("t"));
    // Frequency 4 comes back as the period 1 / 4, and the maximum distance 3 as its square.
    EXPECT_FLOAT_EQ(pkTurbulence->GetPeriod(), 0.25f);
    EXPECT_EQ(pkTurbulence->m_fMaxDistanceSqr, 9.0f);
}
} // namespace

namespace
{
TEST_F(NiPSysFieldModifiersTest, BackLinksOutsideTheSystemsSceneAreDroppedOnLoad)
{
    NiRefPtr<NiPSysRadialFieldModifier> spRadial = Field<NiPSysRadialFieldModifier>(1.0f);
    // The field object and the system saved as separate top-level objects: not one scene.
    NiObjectStream kApart;
    // Both objects are in the same stream, yet the link is cleared: being loaded together is not
    // enough, they must share a scene.
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get(), m_spField.get()}, kApart));
    auto* pkApart = static_cast<NiParticleSystem*>(kApart.GetObjectAt(0));
    EXPECT_EQ(static_cast<NiPSysFieldModifier*>(pkApart->GetModifierByName("field modifier"))->m_pkFieldObj, nullptr);

    // Under one root the link stays.
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->AttachChild(m_spField.get());
    spRoot->AttachChild(m_spSystem.get());
    NiObjectStream kTogether;
    ASSERT_TRUE(ParticleRoundTrip({spRoot.get()}, kTogether));
    auto* pkRoot = static_cast<NiNode*>(kTogether.GetObjectAt(0));
    auto* pkSystem = static_cast<NiParticleSystem*>(pkRoot->GetAt(1));
    // The link must lead to the loaded field node, which was attached first and so is child 0.
    EXPECT_EQ(static_cast<NiPSysFieldModifier*>(pkSystem->GetModifierByName("field modifier"))->m_pkFieldObj,
              pkRoot->GetAt(0));
}
} // namespace
