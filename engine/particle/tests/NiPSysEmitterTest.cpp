/*
 * Checks how volume emitters turn a list of particle ages into particles: which ages get a slot,
 * and where, how fast and how large a particle starts. The fixture wires a box emitter and a
 * recording modifier into a small system; the tests change emitter fields, emit at a chosen time
 * and read the result from the system's data. Emission only adds particles, so
 * ResolveAddedParticles has to follow before the active count includes them. Where random draws
 * matter, a test either fixes every draw or checks bounds only. The remaining tests cover cloned
 * scenes and an older stream version.
 */
#include "ParticleTestSupport.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysAirFieldModifier.h"
#include "engine/particle/NiPSysBasicModifiers.h"
#include "engine/particle/NiPSysVolumeEmitters.h"

#include <cmath>
#include <numbers>

namespace
{
class NiPSysEmitterTest : public ParticleTest
{
protected:
    // A system of the capacity with a box emitter "box" of the given size and a recorder.
    void Build(uint16_t usCapacity, float fSize = 0.0f)
    {
        m_spSystem = MakeSystem(usCapacity);
        m_spEmitter = new NiPSysBoxEmitter("box", 1);
        // At the default size 0 the box shrinks to a single point, so start positions do not
        // depend on the random draws.
        m_spEmitter->m_fWidth = m_spEmitter->m_fHeight = m_spEmitter->m_fDepth = fSize;
        // The expected numbers below build on this life span of 1 and speed of 2, together with
        // the emitter's default radius of 1.
        m_spEmitter->m_fLifeSpan = 1.0f;
        m_spEmitter->m_fSpeed = 2.0f;
        m_spRecorder = new RecordingModifier("rec", 2);
        m_spSystem->AddModifier(m_spEmitter.get());
        m_spSystem->AddModifier(m_spRecorder.get());
        m_spSystem->Update(0.0f);
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }
    // Emits with the ages and makes the particles live.
    void Emit(float fTime, std::vector<float> kAges)
    {
        // One particle is asked for per age; an age says how long before fTime that particle was
        // born.
        m_spEmitter->EmitParticles(fTime, uint32_t(kAges.size()), kAges.data());
        Data()->ResolveAddedParticles();
    }

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiPSysBoxEmitter> m_spEmitter;
    NiRefPtr<RecordingModifier> m_spRecorder;
};

TEST_F(NiPSysEmitterTest, AgesBeyondTheLifeSpanUseNoSlot)
{
    Build(8);
    // The first particle was born at 3 - 0.5 = 2.5, which becomes its m_fLastUpdate. The second
    // would be 1.5 old with a life span of 1, so it is already dead: it takes no slot and the
    // recorder never sees it.
    Emit(3.0f, {0.5f, 1.5f});
    ASSERT_EQ(Data()->GetActiveVertexCount(), 1u);
    const NiParticleInfo& kInfo = Data()->GetParticleInfo()[0];
    EXPECT_EQ(kInfo.m_fAge, 0.5f);
    EXPECT_EQ(kInfo.m_fLifeSpan, 1.0f);
    EXPECT_EQ(kInfo.m_fLastUpdate, 2.5f);
    EXPECT_EQ(kInfo.m_usGeneration, 0u);
    EXPECT_EQ(m_spRecorder->m_kInitialized, std::vector<uint16_t>{0});
    EXPECT_EQ(Data()->GetSizes()[0], 1.0f);
    EXPECT_EQ(Data()->GetRadii()[0], 1.0f);
}

TEST_F(NiPSysEmitterTest, DeclinationAndPlanarAngleGiveTheDirection)
{
    Build(8);
    // Declination tilts the direction away from +z and the planar angle then turns it about z. At
    // speed 2 this gives (0, 0, 2), then (2, 0, 0) after a quarter turn of declination, then (0,
    // 2, 0) after a further quarter turn of planar angle. Earlier particles stay in the system, so
    // each emission is read from the next index.
    Emit(1.0f, {0.0f});
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[0].m_kVelocity, 0, 0, 2, 1e-6);
    m_spEmitter->m_fDeclination = std::numbers::pi_v<float> / 2;
    Emit(1.0f, {0.0f});
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[1].m_kVelocity, 2, 0, 0, 1e-6);
    m_spEmitter->m_fPlanarAngle = std::numbers::pi_v<float> / 2;
    Emit(1.0f, {0.0f});
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[2].m_kVelocity, 0, 2, 0, 1e-6);
}

TEST_F(NiPSysEmitterTest, AFullSystemStopsTheCall)
{
    Build(3);
    AddLiveParticles(Data(), 1);
    // Capacity 3 less the one live particle leaves two slots for five ages. The surplus is
    // dropped, and modifiers are told only of the two that fit.
    Emit(1.0f, {0, 0, 0, 0, 0});
    EXPECT_EQ(Data()->GetActiveVertexCount(), 3u);
    EXPECT_EQ(m_spRecorder->m_kInitialized.size(), 2u);
}

TEST_F(NiPSysEmitterTest, VariationsSpreadAroundTheValues)
{
    Build(2);
    m_spEmitter->m_fSpeedVar = 2.0f;
    m_spEmitter->m_fRadiusVar = 0.5f;
    m_spEmitter->m_fLifeSpanVar = 1.0f;
    SetParticleRandomOverride(kParticleRandMax); // every draw 1: U - 0.5 = 0.5, S = 1
    // Life span and speed spread by variation * (U - 0.5): 1 + 1 * 0.5 = 1.5 and 2 + 2 * 0.5 = 3.
    // The radius spreads by variation * S, the full amount to either side: 1 + 0.5 * 1 = 1.5,
    // where the other formula would give 1.25.
    Emit(1.0f, {0.0f});
    const NiParticleInfo& kInfo = Data()->GetParticleInfo()[0];
    EXPECT_FLOAT_EQ(kInfo.m_fLifeSpan, 1.5f);
    EXPECT_FLOAT_EQ(kInfo.m_kVelocity.Length(), 3.0f);
    EXPECT_FLOAT_EQ(Data()->GetRadii()[0], 1.5f);
}

TEST_F(NiPSysEmitterTest, WithoutAnEmitterObjectTheBoxIsCentredOnTheSystem)
{
    Build(4, 0.0f);
    Emit(1.0f, {0.0f, 0.0f});
    EXPECT_POINT_NEAR(Data()->GetVertices()[0], 0, 0, 0, 0);
    EXPECT_POINT_NEAR(Data()->GetVertices()[1], 0, 0, 0, 0);
}

TEST_F(NiPSysEmitterTest, AClonedSceneEmitsAndBlowsFromItsOwnObjects)
{
    // A scene holding the object that places the emitter, the air field and the bomb, and the system.
    Build(4, 0.0f);
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spSpot = new NiNode;
    spSpot->SetTranslate(5, 0, 0);
    spRoot->AttachChild(spSpot.get());
    spRoot->AttachChild(m_spSystem.get());
    // The emitter, the air field and the bomb all point at a node inside the scene being cloned,
    // so each of these links has to be redirected to the node's copy.
    m_spEmitter->SetEmitterObj(spSpot.get());
    NiRefPtr<NiPSysAirFieldModifier> spAir = new NiPSysAirFieldModifier("air", 3);
    spAir->SetFieldObj(spSpot.get());
    m_spSystem->AddModifier(spAir.get());
    NiRefPtr<NiPSysBombModifier> spBomb = new NiPSysBombModifier("bomb", 4);
    spBomb->m_pkBombObj = spSpot.get();
    m_spSystem->AddModifier(spBomb.get());
    // Brings the world transforms up to date, so that the spot's translation of 5 is in place when
    // the original emits at the end.
    spRoot->Update(0.0f);

    NiRefPtr<NiObject> spCopy = spRoot->Clone();
    NiNode* pkRootCopy = static_cast<NiNode*>(spCopy.get());
    // Children keep their order in the copy: the spot was attached first, the system second.
    NiAVObject* pkSpotCopy = pkRootCopy->GetAt(0);
    auto* pkSystemCopy = static_cast<NiParticleSystem*>(pkRootCopy->GetAt(1));
    ASSERT_NE(pkSpotCopy, spSpot.get());
    auto* pkEmitterCopy = static_cast<NiPSysBoxEmitter*>(pkSystemCopy->GetModifierByName("box"));
    EXPECT_EQ(pkEmitterCopy->GetEmitterObj(), pkSpotCopy);
    EXPECT_EQ(static_cast<NiPSysAirFieldModifier*>(pkSystemCopy->GetModifierByName("air"))->GetFieldObj(), pkSpotCopy);
    EXPECT_EQ(static_cast<NiPSysBombModifier*>(pkSystemCopy->GetModifierByName("bomb"))->m_pkBombObj, pkSpotCopy);
    // Cloning must not redirect the links of the source.
    EXPECT_EQ(m_spEmitter->GetEmitterObj(), spSpot.get());

    // The copy placed elsewhere emits at its own spot; the original still at its own.
    pkSpotCopy->SetTranslate(-7, 0, 0);
    // The moved spot takes effect only once its world transform has been recomputed.
    pkRootCopy->Update(0.0f);
    const float fAge = 0.0f;
    ASSERT_TRUE(pkEmitterCopy->EmitParticles(1.0f, 1, &fAge));
    pkSystemCopy->GetPSysData()->ResolveAddedParticles();
    ASSERT_EQ(pkSystemCopy->GetPSysData()->GetActiveVertexCount(), 1u);
    EXPECT_POINT_NEAR(pkSystemCopy->GetPSysData()->GetVertices()[0], -7, 0, 0, 1e-6);
    // The original still emits at x = 5, so neither its link nor its node is shared with the copy.
    Emit(1.0f, {0.0f});
    EXPECT_POINT_NEAR(Data()->GetVertices()[0], 5, 0, 0, 1e-6);
}

TEST_F(NiPSysEmitterTest, TheEmitterObjectTurnsAndScalesTheBoxButNotTheSpeed)
{
    Build(4);
    m_spEmitter->m_fWidth = 2.0f;
    m_spEmitter->m_fHeight = 4.0f;
    m_spEmitter->m_fDepth = 6.0f;
    NiRefPtr<NiNode> spObject = new NiNode;
    NiMatrix3x3 kRotate;
    kRotate.FromAngleAxis(std::numbers::pi_v<float> / 2, 1, 0, 0);
    spObject->SetRotate(kRotate);
    spObject->SetScale(2.0f);
    spObject->SetTranslate(10, 0, 0);
    // The object hangs under no parent, so its world transform has to be updated by hand before
    // the emitter uses it.
    spObject->Update(0.0f);
    m_spEmitter->SetEmitterObj(spObject.get());
    SetParticleRandomOverride(kParticleRandMax); // the box corner (+w/2, +h/2, +d/2)
    Emit(1.0f, {0.0f});
    // The corner (1, 2, 3) is scaled by 2, then rotated, then translated. Using the same matrix
    // for the expected value keeps the test independent of the sense of rotation.
    const NiPoint3 kLocal(1.0f * 2, 2.0f * 2, 3.0f * 2);
    const NiPoint3 kExpected = kRotate.TimesPoint(kLocal).Add(NiPoint3(10, 0, 0));
    EXPECT_POINT_NEAR(Data()->GetVertices()[0], kExpected.x, kExpected.y, kExpected.z, 1e-5);
    // The velocity takes only the rotation. If the object's scale leaked in, its length would be 4
    // instead of 2.
    const NiPoint3 kVelocity = kRotate.TimesPoint(NiPoint3(0, 0, 2));
    EXPECT_POINT_NEAR(Data()->GetParticleInfo()[0].m_kVelocity, kVelocity.x, kVelocity.y, kVelocity.z, 1e-5);
    EXPECT_FLOAT_EQ(Data()->GetParticleInfo()[0].m_kVelocity.Length(), 2.0f);
}

TEST_F(NiPSysEmitterTest, CylinderAndSpherePlacement)
{
    Build(8);
    NiRefPtr<NiPSysCylinderEmitter> spCylinder = new NiPSysCylinderEmitter("cyl", 3);
    spCylinder->m_fHeight = 4.0f;
    spCylinder->m_fLifeSpan = 1.0f;
    NiRefPtr<NiPSysSphereEmitter> spSphere = new NiPSysSphereEmitter("sphere", 4);
    spSphere->m_fRadius = 2.0f;
    spSphere->m_fLifeSpan = 1.0f;
    m_spSystem->AddModifier(spCylinder.get());
    m_spSystem->AddModifier(spSphere.get());
    const float afAges[4] = {0, 0, 0, 0};
    // Both emitters write into the same system, so slots 0 to 3 belong to the cylinder and 4 to 7
    // to the sphere. The draws are not fixed here, which is why only bounds are checked: half the
    // height of 4 for the cylinder, the radius of 2 for the sphere.
    spCylinder->EmitParticles(1.0f, 4, afAges);
    spSphere->EmitParticles(1.0f, 4, afAges);
    Data()->ResolveAddedParticles();
    for (uint16_t i = 0; i < 4; ++i)
    {
        const NiPoint3& p = Data()->GetVertices()[i];
        EXPECT_NEAR(p.x, 0.0f, 1e-6); // radius 0: on the axis
        EXPECT_NEAR(p.y, 0.0f, 1e-6);
        EXPECT_LE(std::fabs(p.z), 2.0f);
        EXPECT_LE(Data()->GetVertices()[4 + i].Length(), 2.0f + 1e-5f);
    }
    // Every draw a quarter: radius r/4, both angles a quarter turn: the point (0, 0, r/4 cos) = 0 in x.
    SetParticleRandomOverride(kParticleRandMax / 4);
    NiRefPtr<NiParticleSystem> spOther = MakeSystem(1);
    // Adding the sphere to the second system makes that system the target of its next emission.
    spOther->AddModifier(spSphere.get());
    spSphere->EmitParticles(1.0f, 1, afAges);
    // Repeats the emitter's arithmetic with the same draw: u is about 0.25, r about 0.5 and a
    // about a quarter turn, which puts the point near (0, 0.5, 0).
    const float u = float(kParticleRandMax / 4) / kParticleRandMax;
    const float r = 2.0f * u;
    const float a = 2 * std::numbers::pi_v<float> * u;
    EXPECT_POINT_NEAR(spOther->GetPSysData()->GetVertices()[0], std::sin(a) * std::cos(a) * r,
                      std::sin(a) * std::sin(a) * r, std::cos(a) * r, 1e-5);
}

TEST_F(NiPSysEmitterTest, OldFilesKeepRadiusVariationZeroAndNewFilesRoundTrip)
{
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 2, 0, 0);
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    // The common modifier fields come first: name, order, a null link and the active flag. The
    // order of 4 is checked after loading.
    kBody.Text("box").U32(4).U32(NiObjectStream::kNullLinkId).U8(1);
    kBody.Floats({1, 2, 3, 4, 5, 6});     // speed .. planar angle variation
    kBody.Floats({0.5f, 0.5f, 0.5f, 1});  // colour
    // A loader that expected a radius variation here would swallow the 8 and shift everything
    // behind it. The values are all different so that such a shift shows up in the checks.
    kBody.F32(7);                         // radius (no variation in 10.2)
    kBody.Floats({8, 9});                 // life span, variation
    kBody.U32(NiObjectStream::kNullLinkId);
    kBody.Floats({10, 11, 12});
    kFile.Top(kFile.Add("NiPSysBoxEmitter", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    NiPSysBoxEmitter* pkBox = static_cast<NiPSysBoxEmitter*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsKindOf(&NiPSysBoxEmitter::ms_kTypeRecord, pkBox));
    EXPECT_EQ(pkBox->m_fInitialRadius, 7.0f);
    EXPECT_EQ(pkBox->m_fRadiusVar, 0.0f);
    EXPECT_EQ(pkBox->m_fLifeSpan, 8.0f);
    EXPECT_EQ(pkBox->m_fDepth, 12.0f);
    EXPECT_EQ(pkBox->GetOrder(), 4u);

    // Set to a nonzero value so the round trip shows that the current format does store the
    // variation.
    pkBox->m_fRadiusVar = 0.25f;
    NiObjectStream kSecond;
    ASSERT_TRUE(ParticleRoundTrip({pkBox}, kSecond));
    EXPECT_TRUE(kSecond.GetObjectAt(0)->IsEqual(pkBox));
    EXPECT_EQ(static_cast<NiPSysBoxEmitter*>(kSecond.GetObjectAt(0))->m_fRadiusVar, 0.25f);
}
} // namespace
