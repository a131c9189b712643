/*
 * Checks the gravity and drag modifiers against hand-computed velocities. The fixture puts a force
 * object at z = 10 and two live particles below it, 10 and 100 away, so distance effects are easy
 * to tell apart. The tests set a modifier's fields and call its Update directly with the system's
 * data; as long as nobody moves a particle's m_fLastUpdate, the time passed in is the whole step.
 * The last test streams both modifiers and loads gravity from an older version.
 */
#include "ParticleTestSupport.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysForceModifiers.h"

#include <cmath>

namespace
{
class NiPSysForceModifiersTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        m_spSystem = MakeSystem(4);
        m_spSystem->Update(0.0f);
        m_spObject = new NiNode;
        m_spObject->SetName("force object");
        m_spObject->SetTranslate(0, 0, 10);
        // The object has no parent, so its world transform has to be updated by hand before the
        // modifiers use its position.
        m_spObject->Update(0.0f);
        AddLiveParticles(Data(), 2);
        Data()->GetVertices()[0] = NiPoint3(0, 0, 0);
        Data()->GetVertices()[1] = NiPoint3(0, 0, -90);
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }
    const NiPoint3& Velocity(uint16_t i) const { return Data()->GetParticleInfo()[i].m_kVelocity; }

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiNode> m_spObject;
};

TEST_F(NiPSysForceModifiersTest, PlanarGravityIsTheSameEverywhere)
{
    NiRefPtr<NiPSysGravityModifier> spGravity = new NiPSysGravityModifier("gravity", 1);
    spGravity->m_pkGravityObj = m_spObject.get();
    spGravity->m_kGravityAxis = NiPoint3(0, 0, -2);
    m_spSystem->AddModifier(spGravity.get());
    // The axis is normalised, so its length of 2 does not count: the change is 1.6 * 0.5 = 0.8
    // along -z at the default strength. Without decay the distance plays no part either.
    spGravity->Update(0.5f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, -0.8f, 1e-6);
    EXPECT_POINT_NEAR(Velocity(1), 0, 0, -0.8f, 1e-6);
}

TEST_F(NiPSysForceModifiersTest, SphericalGravityPullsTowardsTheObject)
{
    NiRefPtr<NiPSysGravityModifier> spGravity = new NiPSysGravityModifier("gravity", 1);
    spGravity->m_pkGravityObj = m_spObject.get();
    spGravity->m_eForceType = NiPSysGravityModifier::FORCE_SPHERICAL;
    m_spSystem->AddModifier(spGravity.get());
    // Both particles lie below the object and are pulled towards +z with the same 1.6, whether 10
    // or 100 away.
    spGravity->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 0, 0, 1.6f, 1e-6);
    EXPECT_POINT_NEAR(Velocity(1), 0, 0, 1.6f, 1e-6);

    // With decay the far particle gets less.
    spGravity->m_fDecay = 0.01f;
    // The step is 2 s, because the first call did not advance m_fLastUpdate. The pull is scaled by
    // exp(-decay * distance): 0.01 * 10 = 0.1 for the near particle and 0.01 * 100 = 1 for the far
    // one.
    spGravity->Update(2.0f, Data());
    EXPECT_NEAR(Velocity(0).z, 1.6f + 2 * 1.6f * std::exp(-0.1f), 1e-5);
    EXPECT_NEAR(Velocity(1).z, 1.6f + 2 * 1.6f * std::exp(-1.0f), 1e-5);
}

TEST_F(NiPSysForceModifiersTest, PlanarDecayAndTurbulence)
{
    NiRefPtr<NiPSysGravityModifier> spGravity = new NiPSysGravityModifier("gravity", 1);
    spGravity->m_pkGravityObj = m_spObject.get();
    spGravity->m_kGravityAxis = NiPoint3(0, 0, 1);
    spGravity->m_fDecay = 0.1f;
    spGravity->m_fTurbulence = 0.001f;
    spGravity->m_fTurbulenceScale = 2.0f; // T = 1
    m_spSystem->AddModifier(spGravity.get());
    SetParticleRandomOverride(kParticleRandMax);  // V = 1
    // Turbulence adds T * V = 1 to every component, while gravity acts on z alone, weakened by
    // exp(-0.1 * 10) for the 10 units to the object.
    spGravity->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 1, 1, 1 + 1.6f * std::exp(-1.0f), 1e-5);
}

TEST_F(NiPSysForceModifiersTest, WithoutAnObjectNothingChanges)
{
    NiRefPtr<NiPSysGravityModifier> spGravity = new NiPSysGravityModifier("gravity", 1);
    NiRefPtr<NiPSysDragModifier> spDrag = new NiPSysDragModifier("drag", 2);
    Data()->GetParticleInfo()[0].m_kVelocity = NiPoint3(1, 0, 0);
    // Neither modifier has an object to take a position or an axis from, so both must leave the
    // velocity exactly as it was.
    spGravity->Update(1.0f, Data());
    spDrag->Update(1.0f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 1, 0, 0, 0);
}

struct DragCase
{
    const char* pcName;
    float fDt;
    // Both are distances from the drag object: full drag up to fRange, then fading to none at
    // fFalloff. fFalloff is the outer distance itself, not a width added to fRange.
    float fRange, fFalloff;
    NiPoint3 kPosition;
    float fExpectedX; // of a velocity (10, 3, 0) along the axis x
};

TEST_F(NiPSysForceModifiersTest, DragRemovesPartOfTheAxisComponent)
{
    const float k = std::bit_cast<float>(0x41F0000Fu) / 30.0f;
    // The object is at z = 10, so z = 5 is 5 away and past the falloff of 4, while z = 13 is 3
    // away, midway between 2 and 4, and gets half the drag, 0.025 instead of 0.05. The step of 0.7
    // s is 21 frames of 1/30 s: 21 * 0.05 is more than 1, so the fraction is capped and the motion
    // stops instead of reversing.
    const DragCase akCases[] = {
        {"one frame", 1.0f / 30.0f, 3.4028235e38f, 3.4028235e38f, {0, 0, 0}, 10.0f - 0.05f * k * 10.0f},
        {"long step removes it all", 0.7f, 3.4028235e38f, 3.4028235e38f, {0, 0, 0}, 0.0f},
        {"beyond the falloff", 1.0f / 30.0f, 2.0f, 4.0f, {0, 0, 5}, 10.0f},
        {"half way to the falloff", 1.0f / 30.0f, 2.0f, 4.0f, {0, 0, 13}, 10.0f - 0.025f * k * 10.0f},
    };
    for (const DragCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // Each pass adds one more modifier to the system, but only the new one is run, so the
        // earlier ones do not affect the result.
        NiRefPtr<NiPSysDragModifier> spDrag = new NiPSysDragModifier("drag", 2);
        spDrag->m_pkDragObj = m_spObject.get();
        spDrag->m_fRange = kCase.fRange;
        spDrag->m_fRangeFalloff = kCase.fFalloff;
        m_spSystem->AddModifier(spDrag.get());
        // Position and velocity are set anew for each case, since the pass before has changed
        // both.
        Data()->GetVertices()[0] = kCase.kPosition;
        Data()->GetParticleInfo()[0].m_kVelocity = NiPoint3(10, 3, 0);
        spDrag->Update(kCase.fDt, Data());
        EXPECT_NEAR(Velocity(0).x, kCase.fExpectedX, 1e-4);
        // Drag takes speed only along its axis, so the y component must stay exactly 3.
        EXPECT_EQ(Velocity(0).y, 3.0f);
    }
}

TEST_F(NiPSysForceModifiersTest, ZeroDragAxisLeavesVelocitiesFinite)
{
    NiRefPtr<NiPSysDragModifier> spDrag = new NiPSysDragModifier("drag", 2);
    spDrag->m_pkDragObj = m_spObject.get();
    // An axis of length zero cannot be normalised; dividing by its length would put NaN into the
    // velocities.
    spDrag->m_kDragAxis = NiPoint3(0, 0, 0);
    m_spSystem->AddModifier(spDrag.get());
    Data()->GetParticleInfo()[0].m_kVelocity = NiPoint3(1, 2, 3);
    spDrag->Update(0.1f, Data());
    EXPECT_POINT_NEAR(Velocity(0), 1, 2, 3, 0);
}

TEST_F(NiPSysForceModifiersTest, StreamsOldAndNew)
{
    NiRefPtr<NiPSysGravityModifier> spGravity = new NiPSysGravityModifier("gravity", 1);
    spGravity->m_fTurbulence = 0.5f;
    spGravity->m_eForceType = NiPSysGravityModifier::FORCE_SPHERICAL;
    NiRefPtr<NiPSysDragModifier> spDrag = new NiPSysDragModifier("drag", 2);
    spDrag->m_fRange = 7.0f;
    m_spSystem->AddModifier(spGravity.get());
    m_spSystem->AddModifier(spDrag.get());
    // Gravity will point at the system's own parent. Both are then in one scene, and the link can
    // be restored on loading.
    m_spObject->AttachChild(m_spSystem.get());
    spGravity->m_pkGravityObj = m_spObject.get();
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spObject.get()}, kStream));
    NiNode* pkNode = static_cast<NiNode*>(kStream.GetObjectAt(0));
    auto* pkSystem = static_cast<NiParticleSystem*>(pkNode->GetAt(0));
    auto* pkGravity = static_cast<NiPSysGravityModifier*>(pkSystem->GetModifierByName("gravity"));
    ASSERT_NE(pkGravity, nullptr);
    EXPECT_EQ(pkGravity->m_pkGravityObj, pkNode);
    EXPECT_TRUE(pkGravity->IsEqual(spGravity.get()));
    EXPECT_TRUE(pkSystem->GetModifierByName("drag")->IsEqual(spDrag.get()));
    EXPECT_TRUE(pkNode->IsEqual(m_spObject.get()));

    // 10.0.1.13: no turbulence fields.
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 0, 1, 13);
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.Text("g").U32(1).U32(NiObjectStream::kNullLinkId).U8(1);
    // Null gravity object, axis, decay 0.5, strength 2, force type 1. The body ends here, so the
    // turbulence fields must keep their defaults of 0 and 1.
    kBody.U32(NiObjectStream::kNullLinkId).Floats({0, 1, 0}).Floats({0.5f, 2.0f}).U32(1);
    kFile.Top(kFile.Add("NiPSysGravityModifier", kBody));
    NiObjectStream kOld;
    ASSERT_TRUE(SceneFileLoad(kOld, kFile.Build())) << kOld.GetLastErrorText();
    auto* pkOld = static_cast<NiPSysGravityModifier*>(kOld.GetObjectAt(0));
    EXPECT_EQ(pkOld->m_fStrength, 2.0f);
    EXPECT_EQ(pkOld->m_eForceType, 1u);
    EXPECT_EQ(pkOld->m_fTurbulence, 0.0f);
    EXPECT_EQ(pkOld->m_fTurbulenceScale, 1.0f);
}
} // namespace
