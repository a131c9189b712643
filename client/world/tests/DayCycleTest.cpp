// The world's lights and the day cycle: an environment scene's fog, light and background
// colours run once per game day (whatever the day length), binding stops at a missing part,
// a negative fog depth is stored as 0, and the lights get their start colours and direction.
#include "client/app/net/LoginServerInfo.h"
#include "client/world/map/WorldMap.h"
#include "client/world/light/EnvCycle.h"
#include "client/world/light/SkyAnimation.h"
#include "client/world/tests/WorldTestSupport.h"
#include "client/world/zone/SampleMaps.h"
#include "platform/os/OsServices.h"
#include "engine/animation/controllers/NiMaterialColorController.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{
NiRefPtr<NiTriShape> Triangle()
{
    NiPoint3* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
    return NiRefPtr<NiTriShape>(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
}

// A named node over a triangle whose material's diffuse colour runs linearly from kFrom at time 0
// to kTo at time 10.
NiRefPtr<NiNode> AnimatedPart(const char* pcName, const NiPoint3& kFrom, const NiPoint3& kTo)
{
    NiRefPtr<NiNode> spNode(new NiNode());
    spNode->SetName(pcName);
    NiRefPtr<NiTriShape> spShape = Triangle();
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spShape->AttachProperty(spMaterial.get());
    NiRefPtr<NiPosData> spKeys(new NiPosData());
    spKeys->ReplaceKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0.0f, kFrom}, {10.0f, kTo}}), 2, LINKEY);
    NiRefPtr<NiMaterialColorController> spController(new NiMaterialColorController());
    spController->SetSelector(NiMaterialColorController::DIFFUSE);
    spController->SetInterpolator(new NiPoint3Interpolator(spKeys.get()));
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(10.0f);
    spController->SetTarget(spMaterial.get());
    spNode->AttachChild(spShape.get());
    return spNode;
}

// Fog from black to (1, 0.5, 0), light from black to white, background from white to black.
NiRefPtr<NiNode> EnvScene(std::initializer_list<const char*> kParts)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    for (const char* pcPart : kParts)
    {
        const std::string kName = pcPart;
        if (kName == "Fog")
            spRoot->AttachChild(AnimatedPart("Fog", NiPoint3(0, 0, 0), NiPoint3(1.0f, 0.5f, 0.0f)).get());
        else if (kName == "Light")
            spRoot->AttachChild(AnimatedPart("Light", NiPoint3(0, 0, 0), NiPoint3(1, 1, 1)).get());
        else
            spRoot->AttachChild(AnimatedPart(pcPart, NiPoint3(1, 1, 1), NiPoint3(0, 0, 0)).get());
    }
    return spRoot;
}

void ExpectColor(const NiColorRGB& kColor, float fR, float fG, float fB)
{
    EXPECT_NEAR(kColor.r, fR, 1e-3f);
    EXPECT_NEAR(kColor.g, fG, 1e-3f);
    EXPECT_NEAR(kColor.b, fB, 1e-3f);
}

class DayCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoginServerInfo::Instance().Reset();
        LoginServerInfo::Instance().SetGameTime(0, 0, 0, 0.0f);
        ASSERT_TRUE(m_kWorld.Initialize(128.0f, 96.0f));
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(EnvScene({"Fog", "Light", "BackGround"}).get());
        ASSERT_TRUE(kStream.SaveFile(m_kFolder.Path("EnvSet.nif").c_str()));
    }
    void TearDown() override
    {
        m_kWorld.Shutdown();
        LoginServerInfo::Instance().Reset();
    }

    AnimationLoaderScope m_kLoaders;
    worldtest::TempFolder m_kFolder;
    WorldMap m_kWorld;
};
} // namespace

TEST_F(DayCycleTest, ColoursRunOnceOverAGameDay)
{
    ASSERT_TRUE(m_kWorld.LoadEnvSet(m_kFolder.Path("EnvSet.nif").c_str()));
    // Game time = frame time here; one day of 14400 s is ten animation units.
    struct Case
    {
        float fTime;
        float fPhase; // position within the 0..10 animation, as a fraction
    };
    for (const Case& rkCase : {Case{0.0f, 0.0f}, Case{3600.0f, 0.25f}, Case{7200.0f, 0.5f},
                               Case{14400.0f + 3600.0f, 0.25f}, Case{3.0f * 14400.0f + 10800.0f, 0.75f}})
    {
        SCOPED_TRACE(rkCase.fTime);
        m_kWorld.UpdateDayCycle(rkCase.fTime);
        ExpectColor(m_kWorld.GetFogColor(), rkCase.fPhase, 0.5f * rkCase.fPhase, 0.0f);
        ExpectColor(m_kWorld.GetAmbientLight()->GetAmbientColor(), rkCase.fPhase, rkCase.fPhase, rkCase.fPhase);
        const float fBack = 1.0f - rkCase.fPhase;
        ExpectColor(m_kWorld.GetBackgroundColor(), fBack, fBack, fBack);
    }
}

TEST_F(DayCycleTest, AChangedDayLengthKeepsOneCyclePerDay)
{
    ASSERT_TRUE(m_kWorld.LoadEnvSet(m_kFolder.Path("EnvSet.nif").c_str()));
    const auto Light = [&](float fTime) {
        m_kWorld.UpdateDayCycle(fTime);
        return m_kWorld.GetAmbientLight()->GetAmbientColor().r;
    };
    // 100 s of a 14400 s day: 100 / 1440 of ten units.
    const float fStart = 100.0f / 1440.0f / 10.0f;
    EXPECT_NEAR(Light(100.0f), fStart, 1e-3f);
    // The server shortens the day to 400 s: from here on every 400 s is one whole cycle and
    // 200 s half of one.
    ASSERT_TRUE(LoginServerInfo::Instance().SetDayLength(400.0f));
    EXPECT_NEAR(Light(300.0f), 0.5f + fStart, 1e-3f);
    EXPECT_NEAR(Light(500.0f), fStart, 1e-3f);
    EXPECT_NEAR(Light(700.0f), 0.5f + fStart, 1e-3f);
    // A day length of 0 is refused: the cycle keeps its frequency and never divides by zero.
    EXPECT_FALSE(LoginServerInfo::Instance().SetDayLength(0.0f));
    EXPECT_NEAR(Light(800.0f), 0.75f + fStart, 1e-3f);
}

TEST_F(DayCycleTest, FogFromTwoTimesOfDayAndMissingFileKeepsTheDescription)
{
    m_kWorld.SetFogColor(NiColorRGB(0.1f, 0.2f, 0.3f));
    EXPECT_FALSE(m_kWorld.LoadEnvSet(m_kFolder.Path("Missing.nif").c_str()));
    m_kWorld.UpdateDayCycle(7200.0f);
    ExpectColor(m_kWorld.GetFogColor(), 0.1f, 0.2f, 0.3f);
}

TEST(EnvCycleTest, BindingStopsAtAMissingPartAndKeepsWhatCameBefore)
{
    AnimationLoaderScope kLoaders;
    LoginServerInfo::Instance().Reset();
    EnvCycle kCycle;
    EXPECT_FALSE(kCycle.Bind(nullptr));
    // "Light" missing: the fog is bound, the background is never reached.
    NiRefPtr<NiNode> spScene = EnvScene({"Fog", "BackGround"});
    EXPECT_FALSE(kCycle.Bind(spScene.get()));
    EXPECT_NE(kCycle.GetFogMaterial(), nullptr);
    EXPECT_EQ(kCycle.GetLightMaterial(), nullptr);
    EXPECT_EQ(kCycle.GetBackgroundMaterial(), nullptr);
    EXPECT_EQ(kCycle.GetControllerCount(), 1u);
    // A full scene: three controllers, looping on application time at 1 / (day x 0.1).
    spScene = EnvScene({"Fog", "Light", "BackGround"});
    ASSERT_TRUE(kCycle.Bind(spScene.get()));
    EXPECT_EQ(kCycle.GetControllerCount(), 3u);
    EXPECT_FLOAT_EQ(kCycle.GetFrequency(), 1.0f / 1440.0f);
    NiTimeController* pkController =
        kCycle.GetLightMaterial()->GetControllerOfType(&NiMaterialColorController::ms_kTypeRecord);
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetFlags() & 0x000F, 0x0008);
    kCycle.Release();
    EXPECT_EQ(kCycle.GetControllerCount(), 0u);
    EXPECT_EQ(kCycle.GetFogMaterial(), nullptr);
}

TEST_F(DayCycleTest, ReleasedLightsLeaveTheirNodesAndTheDayCycleStopsWritingThem)
{
    ASSERT_TRUE(m_kWorld.LoadEnvSet(m_kFolder.Path("EnvSet.nif").c_str()));
    NiRefPtr<NiAmbientLight> spAmbient = m_kWorld.GetAmbientLight();
    NiRefPtr<NiDirectionalLight> spDirectional = m_kWorld.GetDirectionalLight();
    ASSERT_TRUE(spAmbient && spDirectional);
    ASSERT_NE(spAmbient->GetParent(), nullptr);
    ASSERT_NE(spDirectional->GetParent(), nullptr);
    m_kWorld.UpdateDayCycle(3600.0f);
    const NiColorRGB kBefore = spAmbient->GetAmbientColor();
    m_kWorld.SetFogColor(NiColorRGB(0.1f, 0.2f, 0.3f));

    m_kWorld.ReleaseLights();
    EXPECT_EQ(m_kWorld.GetAmbientLight(), nullptr);
    EXPECT_EQ(m_kWorld.GetDirectionalLight(), nullptr);
    EXPECT_EQ(spAmbient->GetParent(), nullptr);
    EXPECT_EQ(spDirectional->GetParent(), nullptr);
    // The day cycle is released with them: a later frame changes neither the fog nor the light.
    m_kWorld.UpdateDayCycle(7200.0f);
    ExpectColor(m_kWorld.GetFogColor(), 0.1f, 0.2f, 0.3f);
    ExpectColor(spAmbient->GetAmbientColor(), kBefore.r, kBefore.g, kBefore.b);
    m_kWorld.SetGlobalLightColor(NiColorRGB(1.0f, 0.0f, 0.0f));
    m_kWorld.ReleaseLights();  // twice is harmless
    EXPECT_NE(m_kWorld.GetSecondDirectionalLight(), nullptr) << "the ground light is not one of them";
}

TEST_F(DayCycleTest, LightsStartColoursDirectionAndFogDepth)
{
    m_kWorld.SetFogDepth(-5.0f);
    EXPECT_FLOAT_EQ(m_kWorld.GetFogDepth(), 0.0f);
    m_kWorld.SetFogDepth(0.75f);
    EXPECT_FLOAT_EQ(m_kWorld.GetFogDepth(), 0.75f);

    ExpectColor(m_kWorld.GetAmbientLight()->GetAmbientColor(), 0.2f, 0.2f, 0.2f);
    NiDirectionalLight* pkLight = m_kWorld.GetDirectionalLight();
    ASSERT_NE(pkLight, nullptr);
    // The direction (0.5, 0.7, -0.4), normalised, is the rotation's first column; the other
    // two are unit vectors square to it.
    const NiMatrix3x3& kRotation = pkLight->GetRotate();
    NiPoint3 kD(0.5f, 0.7f, -0.4f);
    kD.Unitize();
    const NiPoint3 kCol0 = kRotation.GetColumn(0);
    EXPECT_NEAR(kCol0.x, kD.x, 1e-5f);
    EXPECT_NEAR(kCol0.y, kD.y, 1e-5f);
    EXPECT_NEAR(kCol0.z, kD.z, 1e-5f);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_NEAR(kRotation.GetColumn(i).Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(kRotation.GetColumn(i).Dot(kD), 0.0f, 1e-5f);
    }
    // min(|x|, |y|) = 0.5 > |z| = 0.4: a = (0, 0, 1), so the second column is unit(d x a).
    const NiPoint3 kV = kD.UnitCross(NiPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(kRotation.GetColumn(1).x, kV.x, 1e-5f);
    EXPECT_NEAR(kRotation.GetColumn(1).y, kV.y, 1e-5f);
    ExpectColor(m_kWorld.GetSecondDirectionalLight()->GetAmbientColor(), 0.75f, 0.75f, 0.75f);
}

TEST(SkyAnimationTest, OneGameDayPlaysTheSkyOnceOrRawSecondsWhenAsked)
{
    AnimationLoaderScope kLoaders;
    LoginServerInfo::Instance().Reset();
    LoginServerInfo::Instance().SetGameTime(0, 0, 0, 0.0f);
    // A colour running from 0 at key time 0 to 1 at key time 10, on a controller whose key range
    // ends at 4: an animation of 4 s whose colour is the key time / 10.
    const auto Sky = [] {
        NiRefPtr<NiNode> spRoot(new NiNode());
        NiRefPtr<NiNode> spPart = AnimatedPart("Sky", NiPoint3(0, 0, 0), NiPoint3(1, 1, 1));
        spRoot->AttachChild(spPart.get());
        return spRoot;
    };
    const auto Diffuse = [](NiNode* pkRoot) {
        NiNode* pkPart = static_cast<NiNode*>(pkRoot->GetAt(0));
        NiAVObject* pkShape = pkPart->GetAt(0);
        return static_cast<NiMaterialProperty*>(pkShape->GetProperty(NiProperty::MATERIAL))->GetDiffuseColor().r;
    };
    struct Case
    {
        bool bRawSeconds;
        float fTime;
        float fExpected;
    };
    // Half a game day is half the 4 s animation; raw seconds run it at the game time itself.
    for (const Case& rkCase : {Case{false, 7200.0f, 0.2f},
                               Case{true, 3.0f, 0.3f}})
    {
        SCOPED_TRACE(rkCase.bRawSeconds);
        SkyAnimation kSky;
        NiRefPtr<NiNode> spRoot = Sky();
        static_cast<NiNode*>(spRoot->GetAt(0))->GetAt(0)->GetProperty(NiProperty::MATERIAL)->GetControllerHead()->SetEndKeyTime(4.0f);
        ASSERT_TRUE(kSky.SetSceneRoot(spRoot.get()));
        EXPECT_EQ(kSky.GetLength(), 4);
        kSky.Update(0.0f, rkCase.bRawSeconds);
        kSky.Update(rkCase.fTime, rkCase.bRawSeconds);
        EXPECT_NEAR(Diffuse(spRoot.get()), rkCase.fExpected, 1e-3f);
    }
    // No controllers: length 0, so the sky stands at time 0 whatever the game time.
    SkyAnimation kEmpty;
    NiRefPtr<NiNode> spBare(new NiNode());
    ASSERT_TRUE(kEmpty.SetSceneRoot(spBare.get()));
    EXPECT_EQ(kEmpty.GetLength(), 0);
    kEmpty.Update(5000.0f, false);
    kEmpty.Release();
    EXPECT_EQ(kEmpty.GetRoot(), nullptr);
    LoginServerInfo::Instance().Reset();
}

TEST_F(DayCycleTest, TheSampleMapsEnvironmentSceneRunsTheirDay)
{
    const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path("program"));
    ASSERT_TRUE(os::CreateDirectories(kProgram.c_str()));
    ASSERT_TRUE(worldtest::CopySampleMaps(kProgram));
    ASSERT_TRUE(m_kWorld.LoadEnvSet((kProgram + "ResMap\\field\\Hollowmere\\EnvSet.nif").c_str()));
    // Midnight: a cool, still bright light; noon: white light under the map's own fog colour;
    // evening: a warm light.
    m_kWorld.UpdateDayCycle(0.0f);
    ExpectColor(m_kWorld.GetAmbientLight()->GetAmbientColor(), 0.86f, 0.90f, 1.0f);
    m_kWorld.UpdateDayCycle(7200.0f);
    ExpectColor(m_kWorld.GetAmbientLight()->GetAmbientColor(), 1.0f, 1.0f, 1.0f);
    ExpectColor(m_kWorld.GetFogColor(), 0.6f, 0.7f, 0.8f);
    m_kWorld.UpdateDayCycle(10800.0f);
    ExpectColor(m_kWorld.GetAmbientLight()->GetAmbientColor(), 1.0f, 0.92f, 0.84f);
}
