// The weapon trail: the ring of samples and its trim, the strip built from it, the parameter
// line, how far the dummies moved deciding the samples, and the on/off keys.
#include "client/world/effect/AfterImgEff.h"
#include "client/world/effect/AfterImgShape.h"
#include "client/world/effect/SampleEffects.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace weapontrailtest
{
NiTriShapeDynamicData* Data(const AfterImgShape& kShape)
{
    return static_cast<NiTriShapeDynamicData*>(kShape.GetGeometry()->GetModelData());
}

// A trail node with the parameter line and keys, a geometry and the dummies.
NiRefPtr<NiNode> TrailNode(const std::vector<TextKey>& kKeys, int iDummies)
{
    NiRefPtr<NiNode> spNode(new NiNode());
    spNode->SetName("AfterImg000");
    if (!kKeys.empty())
    {
        NiRefPtr<NiTextKeyExtraData> spKeys(new NiTextKeyExtraData());
        spKeys->SetKeys(kKeys.data(), static_cast<uint32_t>(kKeys.size()));
        spNode->AddExtraData(spKeys.get());
    }
    auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
    NiRefPtr<NiTriShape> spLook(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(0.25f, 0.5f, 0.75f));
    spLook->AttachProperty(spMaterial.get());
    spNode->AttachChild(spLook.get());
    for (int i = 0; i < iDummies; ++i)
    {
        NiRefPtr<NiNode> spDummy(new NiNode());
        spDummy->SetName(i == 0 ? "AftImgDummy0" : "AftImgDummy1");
        spDummy->SetTranslate(0.0f, 0.0f, 10.0f * float(i));
        spNode->AttachChild(spDummy.get());
    }
    spNode->Update(0.0f);
    return spNode;
}

TEST(TrailShapeTest, RingKeepsTheNewestAndTrimKeepsAtLeastOne)
{
    EngineStartupScope kEngine;
    AfterImgShape0 kShape;
    kShape.SetCapacity(50);
    kShape.Reset();
    EXPECT_EQ(kShape.GetSampleCount(), 0u);
    for (int i = 1; i <= 60; ++i)
        kShape.AddSample(NiPoint3(float(i), 0, 0), NiPoint3(float(i), 0, 1));
    ASSERT_EQ(kShape.GetSampleCount(), 50u);
    ASSERT_TRUE(kShape.Update(0.0f, nullptr));
    // Samples 11 to 60 remain, oldest first; the strip spans both points of each.
    const NiPoint3* pkVertices = Data(kShape)->GetVertices();
    EXPECT_FLOAT_EQ(pkVertices[0].x, 11.0f);
    EXPECT_FLOAT_EQ(pkVertices[1].z, 1.0f);
    EXPECT_FLOAT_EQ(pkVertices[98].x, 60.0f);
    EXPECT_EQ(Data(kShape)->GetActiveVertexCount(), 100);
    EXPECT_EQ(Data(kShape)->GetActiveTriangleCount(), 98);
    // The texture runs from the newest (u 0) to the oldest (u 1).
    EXPECT_FLOAT_EQ(Data(kShape)->GetTextures()[0].x, 1.0f);
    EXPECT_FLOAT_EQ(Data(kShape)->GetTextures()[99].x, 0.0f);
    EXPECT_FLOAT_EQ(Data(kShape)->GetTextures()[0].y, 1.0f);
    EXPECT_FLOAT_EQ(Data(kShape)->GetTextures()[1].y, 0.0f);

    kShape.Trim(5);
    EXPECT_EQ(kShape.GetSampleCount(), 45u);
    ASSERT_TRUE(kShape.Update(0.0f, nullptr));
    EXPECT_FLOAT_EQ(Data(kShape)->GetVertices()[0].x, 16.0f);
    kShape.Trim(1000);
    EXPECT_EQ(kShape.GetSampleCount(), 1u);
    ASSERT_TRUE(kShape.Update(0.0f, nullptr));
    EXPECT_FLOAT_EQ(Data(kShape)->GetVertices()[0].x, 60.0f);
}

TEST(TrailShapeTest, SingleSampleIsADegenerateStripAndEmptyOrInactiveDoesNothing)
{
    EngineStartupScope kEngine;
    AfterImgShape0 kShape;
    kShape.SetCapacity(50);
    EXPECT_FALSE(kShape.Update(0.0f, nullptr)); // never reset: inactive
    kShape.Reset();
    EXPECT_FALSE(kShape.Update(0.0f, nullptr)); // empty
    kShape.AddSample(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6));
    ASSERT_TRUE(kShape.Update(0.0f, nullptr));
    const NiTriShapeDynamicData* pkData = Data(kShape);
    EXPECT_EQ(pkData->GetActiveVertexCount(), 4);
    EXPECT_EQ(pkData->GetActiveTriangleCount(), 2);
    EXPECT_TRUE(pkData->GetVertices()[2].Equals(NiPoint3(1, 2, 3)));
    EXPECT_TRUE(pkData->GetVertices()[3].Equals(NiPoint3(4, 5, 6)));
    EXPECT_STREQ(kShape.GetGeometry()->GetName(), "The Swoosh");
}

TEST(TrailShapeTest, RibbonFacesTheCameraAndNeedsOne)
{
    EngineStartupScope kEngine;
    AfterImgShape1 kShape;
    kShape.SetCapacity(50);
    kShape.SetWidth(4.0f);
    kShape.Reset();
    for (float x : {0.0f, 3.0f, 6.0f})
        kShape.AddSample(NiPoint3(x, 0, 0), NiPoint3(0, 0, 0));
    EXPECT_FALSE(kShape.Update(0.0f, nullptr));
    EXPECT_EQ(Data(kShape)->GetActiveVertexCount(), 0); // left as it was

    // A camera looking down -z (its viewing axis, world x, along -z): the ribbon lies flat,
    // its side along y, 2 units each way.
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetTranslate(3.0f, 0.0f, 100.0f);
    spCamera->Update(0.0f);
    ASSERT_TRUE(spCamera->LookAtPoint(NiPoint3(3.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
    spCamera->Update(0.0f);
    ASSERT_TRUE(kShape.Update(0.0f, spCamera.get()));
    const NiPoint3* pkVertices = Data(kShape)->GetVertices();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(pkVertices[2 * i].x, 3.0f * float(i), 1e-4f);
        EXPECT_NEAR(std::fabs(pkVertices[2 * i].y), 2.0f, 1e-4f) << i;
        EXPECT_NEAR(pkVertices[2 * i].y, -pkVertices[2 * i + 1].y, 1e-4f) << i;
        EXPECT_NEAR(pkVertices[2 * i].z, 0.0f, 1e-4f);
    }
}

// The strip's own look: blended by its alpha, drawn where its alpha is above 0, depth-tested but
// not written, seen from both sides; the bound is the model's until the first rebuild.
TEST(TrailShapeTest, TheStripBlendsByAlphaKeepsNoDepthAndShowsBothSides)
{
    EngineStartupScope kEngine;
    struct Case
    {
        bool bTwoPoint;
        float fRadius;
    } const akCases[] = {{true, 10000.0f}, {false, 50.0f}};
    for (const Case& kCase : akCases)
    {
        std::unique_ptr<AfterImgShape> spShape;
        if (kCase.bTwoPoint)
            spShape = std::make_unique<AfterImgShape0>();
        else
            spShape = std::make_unique<AfterImgShape1>();
        spShape->SetCapacity(50);
        NiTriShape* pkStrip = spShape->GetGeometry();
        ASSERT_NE(pkStrip, nullptr);
        EXPECT_FLOAT_EQ(pkStrip->GetModelData()->GetBound().m_fRadius, kCase.fRadius);
        EXPECT_EQ(pkStrip->GetModelData()->GetVertexCount(), 100u);
        auto* pkAlpha = static_cast<NiAlphaProperty*>(pkStrip->GetProperty(NiProperty::ALPHA));
        ASSERT_NE(pkAlpha, nullptr);
        EXPECT_TRUE(pkAlpha->GetAlphaBlending());
        EXPECT_EQ(pkAlpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
        EXPECT_EQ(pkAlpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
        EXPECT_TRUE(pkAlpha->GetAlphaTesting());
        EXPECT_EQ(pkAlpha->GetTestMode(), NiAlphaProperty::TEST_GREATER);
        EXPECT_EQ(pkAlpha->GetTestRef(), 0);
        auto* pkDepth = static_cast<NiZBufferProperty*>(pkStrip->GetProperty(NiProperty::ZBUFFER));
        ASSERT_NE(pkDepth, nullptr);
        EXPECT_TRUE(pkDepth->GetZBufferTest());
        EXPECT_FALSE(pkDepth->GetZBufferWrite());
        EXPECT_EQ(pkDepth->GetTestFunction(), uint32_t(NiAlphaProperty::TEST_LESSEQUAL));
        auto* pkStencil = static_cast<NiStencilProperty*>(pkStrip->GetProperty(NiProperty::STENCIL));
        ASSERT_NE(pkStencil, nullptr);
        EXPECT_FALSE(pkStencil->GetStencilOn());
        EXPECT_EQ(pkStencil->GetDrawMode(), uint32_t(NiStencilProperty::DRAW_BOTH));
    }
}

// A bend: the middle sample's side is the stored side of the first sample plus its own cross
// product, normalised (the ribbon turns smoothly); the ends take their own cross products.
TEST(TrailShapeTest, TheRibbonSmoothsItsSideAtABend)
{
    EngineStartupScope kEngine;
    AfterImgShape1 kShape;
    kShape.SetCapacity(50);
    kShape.SetWidth(4.0f);
    kShape.Reset();
    for (const NiPoint3& kPoint : {NiPoint3(0, 0, 0), NiPoint3(3, 0, 0), NiPoint3(3, 3, 0)})
        kShape.AddSample(kPoint, kPoint);
    // Looking down -z: the view axis is (0, 0, -1).
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetTranslate(0.0f, 0.0f, 100.0f);
    spCamera->Update(0.0f);
    ASSERT_TRUE(spCamera->LookAtPoint(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
    spCamera->Update(0.0f);
    ASSERT_TRUE(kShape.Update(0.0f, spCamera.get()));
    const NiPoint3* pkVertices = Data(kShape)->GetVertices();
    // Oldest: e = (-3, 0, 0), side = unit(e x view) = (0, -1, 0).
    EXPECT_NEAR(pkVertices[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(pkVertices[0].y, -2.0f, 1e-4f);
    // Middle: e = (0, -3, 0), e x view = (3, 0, 0); side = unit((0, -1, 0) + (3, 0, 0)).
    const float fRoot10 = std::sqrt(10.0f);
    EXPECT_NEAR(pkVertices[2].x, 3.0f + 6.0f / fRoot10, 1e-4f);
    EXPECT_NEAR(pkVertices[2].y, -2.0f / fRoot10, 1e-4f);
    EXPECT_NEAR(pkVertices[3].x, 3.0f - 6.0f / fRoot10, 1e-4f);
    EXPECT_NEAR(pkVertices[3].y, 2.0f / fRoot10, 1e-4f);
    // Newest: the previous step's vector, side (1, 0, 0).
    EXPECT_NEAR(pkVertices[4].x, 5.0f, 1e-4f);
    EXPECT_NEAR(pkVertices[4].y, 3.0f, 1e-4f);
}

TEST(TrailShapeTest, ABrokenRingIsRefusedAndReportedWithoutAddresses)
{
    EngineStartupScope kEngine;
    std::vector<std::string> kReports;
    GetTrailShapeHooks().kSendClientErrorReport = [&](const char* pcText) { kReports.emplace_back(pcText); };
    AfterImgShape0 kShape;
    kShape.SetCapacity(50);
    kShape.Reset();
    kShape.AddSample(NiPoint3(1, 0, 0), NiPoint3(1, 0, 1));
    // Strip data smaller than the ring (a rebuild gone wrong) must not be written through: the
    // fill is refused and the report carries zeros where addresses were.
    kShape.GetGeometry()->SetModelData(new NiTriShapeDynamicData(2, new NiPoint3[2], nullptr, new NiColorRGBA[2],
                                                                  new NiFloatPair[2], 1, 0, 1,
                                                                  new uint16_t[3]{0, 1, 1}, 2, 1));
    EXPECT_FALSE(kShape.Update(0.0f, nullptr));
    ASSERT_EQ(kReports.size(), 1u);
    EXPECT_EQ(kReports[0], " A0 : 00000000,00000000,0,3,0,0,00000000,00000000,1\n");
    // Data of another kind (no strip arrays at all) is refused the same way.
    auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
    NiRefPtr<NiTriShape> spOther(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
    kShape.GetGeometry()->SetModelData(spOther->GetModelData());
    EXPECT_FALSE(kShape.Update(0.0f, nullptr));
    ASSERT_EQ(kReports.size(), 2u);
    EXPECT_EQ(kReports[1], "AfterImgShape0::Update() pkVerts:0, pkTextures:0, pkColors:0\n");
    GetTrailShapeHooks() = TrailShapeHooks();
}

TEST(WeaponTrailTest, ParameterLines)
{
    struct Case
    {
        const char* pcLine;
        bool bParses;
        int32_t iType;
        float fWidth;
    };
    const Case kCases[] = {
        {"Width 12 Type 0", true, 0, 12.0f},
        {"Type\t1\r\nWidth 3 Width 5", true, 1, 5.0f}, // the last value wins
        {"Type 1 Width", false, 1, 8.0f},            // a keyword without a value
        {"", false, 1, 8.0f},
        {"Colour 3", false, 1, 8.0f},
        {"ExpandTime 0.5", true, 1, 8.0f},
    };
    for (const Case& kCase : kCases)
    {
        int32_t iType = 1;
        float fExpand = 0.3f;
        float fWidth = 8.0f;
        EXPECT_EQ(AfterImgEff::ParseParameters(kCase.pcLine, iType, fExpand, fWidth), kCase.bParses) << kCase.pcLine;
        if (!kCase.bParses)
            continue;
        EXPECT_EQ(iType, kCase.iType) << kCase.pcLine;
        EXPECT_FLOAT_EQ(fWidth, kCase.fWidth) << kCase.pcLine;
    }
    // A line longer than 255 characters is read up to there.
    std::string kLong = "Type 0" + std::string(300, ' ') + "Bogus 1";
    int32_t iType = 1;
    float fExpand = 0.3f;
    float fWidth = 8.0f;
    EXPECT_TRUE(AfterImgEff::ParseParameters(kLong.c_str(), iType, fExpand, fWidth));
    EXPECT_EQ(iType, 0);
}

TEST(WeaponTrailTest, CreationNeedsKeysGeometryAndDummies)
{
    EngineStartupScope kEngine;
    EXPECT_EQ(CreateSceneTrail(TrailNode({}, 1).get()), nullptr);
    EXPECT_EQ(CreateSceneTrail(TrailNode({TextKey(0.0f, "Type 1 Width")}, 1).get()), nullptr);
    // Type 0 without its second dummy: a trail without shape, kept alive by its keys.
    NiRefPtr<AfterImgEff> spEmpty = CreateSceneTrail(TrailNode({TextKey(0.0f, "Type 0")}, 1).get());
    ASSERT_NE(spEmpty, nullptr);
    EXPECT_EQ(spEmpty->GetShape(), nullptr);
    EXPECT_FALSE(spEmpty->IsFinished(1.0e6f));
    // The authored look is copied onto the strip.
    NiRefPtr<AfterImgEff> spTrail = CreateSceneTrail(TrailNode({TextKey(0.0f, "Width 12 Type 0")}, 2).get());
    ASSERT_NE(spTrail, nullptr);
    ASSERT_NE(spTrail->GetShape(), nullptr);
    EXPECT_EQ(spTrail->GetType(), 0);
    auto* pkMaterial = static_cast<NiMaterialProperty*>(
        spTrail->GetShape()->GetGeometry()->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    EXPECT_FLOAT_EQ(pkMaterial->GetEmittance().g, 0.5f);
    EXPECT_EQ(spTrail->GetShape()->GetCapacity(), AfterImgEff::kSampleCapacity);
    // A projectile trail keeps no keys: it ends with its duration.
    NiRefPtr<AfterImgEff> spProjectile = CreateProjectileTrail(TrailNode({TextKey(0.0f, "Type 1")}, 1).get());
    ASSERT_NE(spProjectile, nullptr);
    spProjectile->SetDuration(1.0f);
    spProjectile->Start(2.0f);
    EXPECT_FALSE(spProjectile->IsFinished(3.0f));
    EXPECT_TRUE(spProjectile->IsFinished(3.01f));
}

TEST(WeaponTrailTest, SamplesFollowTheDistanceMovedAndTrimByTime)
{
    EngineStartupScope kEngine;
    // One dummy moved 10 units: samples at 0, 3, 6 and 9; the next update starts from 9.
    NiRefPtr<NiNode> spOne = TrailNode({TextKey(0.0f, "Type 1")}, 1);
    NiRefPtr<AfterImgEff> spRibbon = CreateProjectileTrail(spOne.get());
    ASSERT_NE(spRibbon, nullptr);
    spRibbon->Start(0.0f);
    spOne->SetTranslate(10.0f, 0.0f, 0.0f);
    spOne->Update(0.0f);
    spRibbon->Update(0.001f);
    EXPECT_EQ(spRibbon->GetShape()->GetSampleCount(), 4u);
    EXPECT_NEAR(spRibbon->GetPreviousPosition0().x, 9.0f, 1e-4f);

    // Two dummies moved 7 units: the same pair three times.
    NiRefPtr<NiNode> spTwo = TrailNode({TextKey(0.0f, "Type 0")}, 2);
    NiRefPtr<AfterImgEff> spSwoosh = CreateProjectileTrail(spTwo.get());
    ASSERT_NE(spSwoosh, nullptr);
    spSwoosh->Start(0.0f);
    spTwo->SetTranslate(0.0f, 7.0f, 0.0f);
    spTwo->Update(0.0f);
    spSwoosh->Update(0.001f);
    EXPECT_EQ(spSwoosh->GetShape()->GetSampleCount(), 3u);
    // Still for 0.05 s: one new sample, five whole trim periods remove five old ones (never the
    // newest).
    for (int i = 0; i < 10; ++i)
        spSwoosh->Update(0.001f);
    EXPECT_EQ(spSwoosh->GetShape()->GetSampleCount(), 13u);
    spSwoosh->Update(0.0515f);
    EXPECT_EQ(spSwoosh->GetShape()->GetSampleCount(), 9u);
    spSwoosh->Update(10.0f);
    EXPECT_EQ(spSwoosh->GetShape()->GetSampleCount(), 1u);
    // A time far beyond the last (found by fuzzing: the period count overflowed) keeps the newest
    // sample, and the trail goes on trimming from there.
    spSwoosh->Update(3.4e38f);
    EXPECT_EQ(spSwoosh->GetShape()->GetSampleCount(), 1u);

    // A dummy thrown across the map lays at most one ring.
    spOne->SetTranslate(1.0e9f, 0.0f, 0.0f);
    spOne->Update(0.0f);
    spRibbon->Update(0.002f);
    EXPECT_EQ(spRibbon->GetShape()->GetSampleCount(), AfterImgEff::kSampleCapacity);
}

TEST(WeaponTrailTest, OnOffKeysHideAndShowAndARestartSeesThemAgain)
{
    EngineStartupScope kEngine;
    NiRefPtr<AfterImgEff> spTrail = CreateSceneTrail(
        TrailNode({TextKey(0.0f, "Type 1"), TextKey(0.2f, "off"), TextKey(0.6f, "on")}, 1).get());
    ASSERT_NE(spTrail, nullptr);
    for (int iRun = 0; iRun < 2; ++iRun)
    {
        const float fStart = iRun * 10.0f;
        spTrail->Start(fStart);
        spTrail->Update(fStart + 0.1f);
        EXPECT_FALSE(spTrail->GetSceneRoot()->GetAppCulled()) << iRun;
        spTrail->Update(fStart + 0.3f);
        EXPECT_TRUE(spTrail->GetSceneRoot()->GetAppCulled()) << iRun;
        spTrail->Update(fStart + 0.5f);
        EXPECT_TRUE(spTrail->GetSceneRoot()->GetAppCulled()) << iRun;
        spTrail->Update(fStart + 0.7f);
        EXPECT_FALSE(spTrail->GetSceneRoot()->GetAppCulled()) << iRun;
    }
}

TEST(WeaponTrailTest, SampleWeaponCarriesTwoTrailChildren)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spScene = MakeSampleEffectScene("Eff_TrailWeapon");
    NiRefPtr<Effect> spWeapon(new Effect(spScene.get(), true, kNoCharHandle));
    ASSERT_EQ(spWeapon->GetChildEffects().size(), 2u);
    auto* pkSwoosh = static_cast<AfterImgEff*>(
        CastIfKindOf(&AfterImgEff::ms_kTypeRecord, spWeapon->GetChildEffects()[0].get()));
    ASSERT_NE(pkSwoosh, nullptr);
    EXPECT_EQ(pkSwoosh->GetType(), 0);
    ASSERT_NE(pkSwoosh->GetShape(), nullptr);
}
}
