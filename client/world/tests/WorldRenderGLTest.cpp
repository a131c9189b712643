// The world drawn by the renderer over the OpenGL device, headless: a sample map's terrain seen
// from above, its sky seen level, and a fading object at half alpha, read back from the
// presented image.
#include "client/data/format/DataTableWriter.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/world/scene/NsFadeNode.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/HitResultEffect.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "client/world/effect/SampleEffects.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

using namespace d3d9;

namespace worldrendergl
{
constexpr uint32_t kSize = 128;

// The presented image as 0xRRGGBB values, rows top first (empty when it cannot be read).
std::vector<uint32_t> ReadImage(NiDX9Renderer* pkRenderer)
{
    return ReadFrontBufferPixels(pkRenderer, kSize, kSize);
}

// Saves the image as a binary PPM in the test's working folder (the build folder), for a look.
void SaveImage(const std::vector<uint32_t>& kPixels, const char* pcName)
{
    std::string kBytes = "P6\n" + std::to_string(kSize) + " " + std::to_string(kSize) + "\n255\n";
    for (uint32_t uiPixel : kPixels)
    {
        kBytes.push_back(char((uiPixel >> 16) & 0xFF));
        kBytes.push_back(char((uiPixel >> 8) & 0xFF));
        kBytes.push_back(char(uiPixel & 0xFF));
    }
    os::WriteWholeFile(pcName, kBytes.data(), kBytes.size());
}

uint32_t Red(uint32_t uiPixel) { return (uiPixel >> 16) & 0xFF; }
uint32_t Green(uint32_t uiPixel) { return (uiPixel >> 8) & 0xFF; }
uint32_t Blue(uint32_t uiPixel) { return uiPixel & 0xFF; }

// Engine start-up, the engine's image converter and an offscreen renderer for one test.
class WorldRenderGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }

    void TearDown() override
    {
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }

    template <class Draw>
    std::vector<uint32_t> DrawFrame(Draw&& kDraw)
    {
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        kDraw();
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadImage(m_spRenderer.get());
    }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

// Loads the sample map "Ashgate" (written into the folder) into the world.
void LoadAshgate(WorldMap& rkWorld, worldtest::TempFolder& rkFolder, const std::string& kProgram)
{
    ASSERT_TRUE(worldtest::CopySampleMaps(kProgram));
    DataTableWriter kWriter(MapInfoTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU16(2).PutText("Ashgate", 12).PutZeros(40).PutU8(0).PutText("Ashgate", 12));
    ASSERT_TRUE(kWriter.WriteFile(rkFolder.Path("MapInfo.qzt").c_str()));
    ASSERT_TRUE(MapInfoTable::Load(rkFolder.Path("MapInfo.qzt").c_str()));
    ASSERT_TRUE(rkWorld.Initialize(float(kSize), float(kSize)));
    rkWorld.SetProgramFolder(kProgram.c_str());
    rkWorld.SetMapFolder((kProgram + "ResMap\\").c_str());
    rkWorld.SetMapName("Ashgate");
    ASSERT_TRUE(rkWorld.Load(false));
}

uint32_t Brightness(uint32_t uiPixel) { return Red(uiPixel) + Green(uiPixel) + Blue(uiPixel); }

TEST_F(WorldRenderGLTest, SampleTerrainShowsItsTexturedLayersAndHillsWhereTheDataPutThem)
{
    worldtest::TempFolder kFolder;
    const std::string kProgram = os::WithTrailingSeparator(kFolder.Path(""));
    {
        WorldMap kWorld;
        LoadAshgate(kWorld, kFolder, kProgram);
        if (HasFatalFailure())
            return;

        // Straight down over the map's centre, an orthographic view of the whole 600 x 600 map.
        NiCamera& rkCamera = *kWorld.GetCamera();
        rkCamera.SetTranslate(300.0f, 300.0f, 1000.0f);
        rkCamera.Update(0.0f);
        ASSERT_TRUE(rkCamera.LookAtPoint(NiPoint3(300.0f, 300.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
        const NiViewFrustum kView{-300.0f, 300.0f, 300.0f, -300.0f, 1.0f, 5000.0f, true};
        kWorld.SetMainFrustum(kView);
        kWorld.SetSkyFrustum(kView);
        kWorld.Update(0.0f);
        const std::vector<uint32_t> kPixels = DrawFrame([&] { kWorld.Render(); });
        ASSERT_EQ(kPixels.size(), size_t(kSize) * kSize);
        SaveImage(kPixels, "world_sample_terrain.ppm");

        // Not an empty frame: the terrain covers the view.
        size_t uiBackground = 0;
        for (uint32_t uiPixel : kPixels)
            uiBackground += uiPixel == 0;
        EXPECT_LT(uiBackground, kPixels.size() / 10);
        // The view maps world x 0..600 to columns 0..127 and world y 600..0 to rows 0..127.
        auto PixelAt = [&](float fX, float fY) {
            const uint32_t uiColumn = uint32_t(fX / 600.0f * kSize);
            const uint32_t uiRow = uint32_t((600.0f - fY) / 600.0f * kSize);
            return kPixels[uiRow * kSize + uiColumn];
        };
        // Grass (the first layer's texture) on the open ground: green, and textured: a patch of
        // it holds many shades, where a plain colour would give one.
        const uint32_t uiGrass = PixelAt(380.0f, 200.0f);
        EXPECT_GT(Green(uiGrass), Red(uiGrass) + 40) << std::hex << uiGrass;
        std::vector<uint32_t> kShades;
        for (float fY = 150.0f; fY < 240.0f; fY += 4.7f)
            for (float fX = 340.0f; fX < 430.0f; fX += 4.7f)
                kShades.push_back(PixelAt(fX, fY));
        std::sort(kShades.begin(), kShades.end());
        EXPECT_GE(std::unique(kShades.begin(), kShades.end()) - kShades.begin(), 20);
        // The earth path (the second layer, blended in along x = 230 + 30 sin(y / 100)): brown,
        // not green.
        const uint32_t uiPath = PixelAt(230.0f + 30.0f * std::sin(2.0f), 200.0f);
        EXPECT_GT(Red(uiPath), Green(uiPath) + 15) << std::hex << uiPath;
        EXPECT_GT(Green(uiPath), Blue(uiPath) + 15) << std::hex << uiPath;
        // Rock (the third layer) on the steep flank of the hill at (110, 110): grey, red and
        // green close.
        const uint32_t uiRock = PixelAt(142.0f, 110.0f);
        EXPECT_LT(std::abs(int(Green(uiRock)) - int(Red(uiRock))), 24) << std::hex << uiRock;
        EXPECT_LT(Green(uiRock), Green(uiGrass)) << std::hex << uiRock;
        // The hill is lit from one side: its flanks (the same rock all round) differ in
        // brightness, taken as the mean over a patch so that the texture's grain evens out.
        auto PatchBrightness = [&](float fX, float fY) {
            uint32_t uiSum = 0;
            for (int iDy = -8; iDy <= 8; iDy += 4)
                for (int iDx = -8; iDx <= 8; iDx += 4)
                    uiSum += Brightness(PixelAt(fX + float(iDx), fY + float(iDy)));
            return uiSum / 25;
        };
        const uint32_t auiFlanks[4] = {PatchBrightness(78.0f, 110.0f), PatchBrightness(142.0f, 110.0f),
                                       PatchBrightness(110.0f, 78.0f), PatchBrightness(110.0f, 142.0f)};
        EXPECT_GT(*std::max_element(auiFlanks, auiFlanks + 4), *std::min_element(auiFlanks, auiFlanks + 4) + 30);
        // The stone placed at (150, 360) stands on the grass: stone grey (its three channels
        // close), not green.
        const uint32_t uiStone = PixelAt(150.0f, 360.0f);
        EXPECT_LT(Green(uiStone), Red(uiStone) + 20) << std::hex << uiStone;
        EXPECT_LT(std::abs(int(Green(uiStone)) - int(Blue(uiStone))), 20) << std::hex << uiStone;
        EXPECT_GT(Blue(uiStone), Blue(uiGrass) + 25) << std::hex << uiStone;
        // A tree's crown over (370, 40): leaves, darker than the grass.
        const uint32_t uiCrown = PixelAt(370.0f, 40.0f);
        EXPECT_LT(Green(uiCrown) + 30, Green(uiGrass)) << std::hex << uiCrown;
        kWorld.Shutdown();
    }
    MapInfoTable::Release();
}

TEST_F(WorldRenderGLTest, SampleSkyDomeFillsTheViewAboveTheHorizon)
{
    worldtest::TempFolder kFolder;
    const std::string kProgram = os::WithTrailingSeparator(kFolder.Path(""));
    {
        WorldMap kWorld;
        LoadAshgate(kWorld, kFolder, kProgram);
        if (HasFatalFailure())
            return;
        ASSERT_GT(kWorld.GetSkyNode()->GetArrayCount(), 0u);
        // From the middle of the map, 40 units up, looking a little upward across it toward its
        // low-y edge: the view's upper part lies above the horizon, its bottom on the ground.
        NiCamera& rkCamera = *kWorld.GetCamera();
        rkCamera.SetTranslate(300.0f, 390.0f, 40.0f);
        rkCamera.Update(0.0f);
        ASSERT_TRUE(rkCamera.LookAtPoint(NiPoint3(300.0f, 0.0f, 100.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
        const NiViewFrustum kView{-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 5000.0f, false};
        kWorld.SetMainFrustum(kView);
        kWorld.SetSkyFrustum(NiViewFrustum{-0.5f, 0.5f, 0.5f, -0.5f, 10.0f, 1000000.0f, false});
        kWorld.Update(0.0f);
        const std::vector<uint32_t> kPixels = DrawFrame([&] { kWorld.Render(); });
        ASSERT_EQ(kPixels.size(), size_t(kSize) * kSize);
        SaveImage(kPixels, "world_sample_sky.ppm");
        // The top rows: sky blue everywhere (not the black clear colour), paler toward the
        // horizon; the bottom rows: the ground.
        for (uint32_t x = 0; x < kSize; x += 8)
        {
            const uint32_t uiTop = kPixels[2 * kSize + x];
            EXPECT_GT(Blue(uiTop), 150u) << x << " " << std::hex << uiTop;
            EXPECT_GT(Blue(uiTop), Red(uiTop) + 60) << x << " " << std::hex << uiTop;
            const uint32_t uiLower = kPixels[30 * kSize + x];
            EXPECT_GT(Brightness(uiLower), Brightness(uiTop) + 10) << x << " " << std::hex << uiLower;
            const uint32_t uiGround = kPixels[(kSize - 3) * kSize + x];
            EXPECT_GT(Green(uiGround), Blue(uiGround)) << x << " " << std::hex << uiGround;
        }
        kWorld.Shutdown();
    }
    MapInfoTable::Release();
}

TEST_F(WorldRenderGLTest, FadingObjectAtHalfAlphaBlendsOverTheBackground)
{
    // A white square (both windings) under a fade node, lit by a white ambient light.
    auto* pkPoints = new NiPoint3[4]{NiPoint3(-0.5f, 0.5f, 0), NiPoint3(0.5f, 0.5f, 0), NiPoint3(-0.5f, -0.5f, 0),
                                     NiPoint3(0.5f, -0.5f, 0)};
    const NiColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    auto* pkColors = new NiColorRGBA[4]{kWhite, kWhite, kWhite, kWhite};
    NiRefPtr<NiTriShape> spSquare(new NiTriShape(4, pkPoints, nullptr, pkColors, nullptr, 0, 0, 4,
                                                 new uint16_t[12]{0, 2, 1, 2, 3, 1, 0, 1, 2, 2, 1, 3}));
    NiRefPtr<NsFadeNode> spFade(new NsFadeNode(false));
    spFade->AttachChild(spSquare.get());
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->AttachChild(spFade.get());
    NiRefPtr<NiAmbientLight> spLight(new NiAmbientLight());
    spLight->SetAmbientColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    spLight->AttachAffectedNode(spRoot.get());
    spRoot->UpdateEffects();
    spRoot->UpdateProperties();
    spRoot->Update(0.0f);

    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetTranslate(0.0f, 0.0f, 5.0f);
    spCamera->Update(0.0f);
    ASSERT_TRUE(spCamera->LookAtPoint(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
    spCamera->SetFrustum(NiViewFrustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true});
    spCamera->Update(0.0f);

    auto Draw = [&] {
        NiVisibleSet kSet(16, 16);
        NiSceneCuller kCuller(&kSet);
        CullAndDrawScene(spCamera.get(), spRoot.get(), kCuller, &kSet);
    };
    // The square's own look before any fade.
    const std::vector<uint32_t> kBefore = DrawFrame(Draw);
    ASSERT_EQ(kBefore.size(), size_t(kSize) * kSize);
    const uint32_t uiOwn = kBefore[(kSize / 2) * kSize + kSize / 2];
    EXPECT_NE(uiOwn, 0u);

    spFade->BeginFade(0.0f, false);
    spRoot->Update(0.0f);
    spRoot->Update(1.0f);
    ASSERT_NEAR(spFade->GetFadeAlpha(), 0.5f, 1e-4f);
    // Half way: the fade material (white, alpha 0.5) blended over the black background.
    const std::vector<uint32_t> kHalf = DrawFrame(Draw);
    ASSERT_EQ(kHalf.size(), size_t(kSize) * kSize);
    const uint32_t uiCentre = kHalf[(kSize / 2) * kSize + kSize / 2];
    for (uint32_t uiChannel : {Red(uiCentre), Green(uiCentre), Blue(uiCentre)})
        EXPECT_NEAR(double(uiChannel), 127.5, 3.0) << std::hex << uiCentre;
    EXPECT_EQ(kHalf[2 * kSize + 2], 0u); // outside the square: the background

    // After the fade the square has its own look again.
    spRoot->Update(2.5f);
    spRoot->Update(2.6f);
    EXPECT_EQ(spFade->GetFadeState(), NsFadeNode::NO_FADE);
    const std::vector<uint32_t> kAfter = DrawFrame(Draw);
    ASSERT_EQ(kAfter.size(), size_t(kSize) * kSize);
    EXPECT_EQ(kAfter[(kSize / 2) * kSize + kSize / 2], uiOwn);
}

// An orthographic camera at y = -100 looking along +y with z up: world x -64..64 maps to
// columns 0..127 and z 64..-64 to rows 0..127.
NiRefPtr<NiCamera> SideCamera()
{
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetTranslate(0.0f, -100.0f, 0.0f);
    spCamera->Update(0.0f);
    EXPECT_TRUE(spCamera->LookAtPoint(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
    spCamera->SetFrustum(NiViewFrustum{-64.0f, 64.0f, 64.0f, -64.0f, 1.0f, 1000.0f, true});
    spCamera->Update(0.0f);
    return spCamera;
}

uint32_t PixelAtXZ(const std::vector<uint32_t>& kPixels, float fX, float fZ)
{
    const uint32_t uiColumn = uint32_t((fX + 64.0f) / 128.0f * kSize);
    const uint32_t uiRow = uint32_t((64.0f - fZ) / 128.0f * kSize);
    return kPixels[uiRow * kSize + uiColumn];
}

class EffectRenderGLTest : public WorldRenderGLTest
{
protected:
    void SetUp() override
    {
        WorldRenderGLTest::SetUp();
        EffectManager::Get().ResetForTest();
        ASSERT_TRUE(WriteSampleEffects((m_kFolder.Root().string() + "/").c_str()));
        EffectManager::Get().SetEffectFolder(m_kFolder.Path("ResEffect/").c_str());
        EffectManager::Get().GetHooks().kFrameTime = [] { return 0.0f; };
    }
    void TearDown() override
    {
        EffectManager::Get().ResetForTest();
        WorldRenderGLTest::TearDown();
    }
    std::vector<uint32_t> DrawScene(NiCamera* pkCamera, NiAVObject* pkScene)
    {
        return DrawFrame([&] {
            NiVisibleSet kSet(64, 64);
            NiSceneCuller kCuller(&kSet);
            CullAndDrawScene(pkCamera, pkScene, kCuller, &kSet);
        });
    }

    worldtest::TempFolder m_kFolder;
};

TEST_F(EffectRenderGLTest, AttachedEffectFollowsItsBone)
{
    // A skeleton whose hand bone carries the burst; the effect's root is drawn beside it.
    NiRefPtr<NiNode> spSkeleton(new NiNode());
    NiRefPtr<NiNode> spHand(new NiNode());
    spHand->SetName("Bip01 R Hand");
    spSkeleton->AttachChild(spHand.get());
    spHand->SetTranslate(-30.0f, 0.0f, 20.0f);
    spSkeleton->Update(0.0f);
    EffectId uiId = 0;
    ASSERT_TRUE(EffectManager::Get().AttachEffectToNode(&uiId, "Eff_Burst", spHand.get(), nullptr, kNoCharHandle, 0.0f,
                                                        true, false, false, true));
    Effect* pkEffect = EffectManager::Get().Find(uiId);
    ASSERT_NE(pkEffect, nullptr);
    NiRefPtr<NiNode> spScene(new NiNode());
    spScene->AttachChild(spSkeleton.get());
    spScene->AttachChild(pkEffect->GetSceneRoot());
    spScene->UpdateProperties();
    spScene->UpdateEffects();
    NiRefPtr<NiCamera> spCamera = SideCamera();

    EffectManager::Get().Update(0.1f);
    spScene->Update(0.1f);
    const std::vector<uint32_t> kFirst = DrawScene(spCamera.get(), spScene.get());
    ASSERT_EQ(kFirst.size(), size_t(kSize) * kSize);
    SaveImage(kFirst, "effect_attached_first.ppm");
    // The burst (a 20-unit square, yellow) sits on the hand.
    const uint32_t uiOnHand = PixelAtXZ(kFirst, -30.0f, 20.0f);
    EXPECT_GT(Red(uiOnHand), 200u) << std::hex << uiOnHand;
    EXPECT_GT(Green(uiOnHand), 180u) << std::hex << uiOnHand;
    EXPECT_LT(Blue(uiOnHand), 100u) << std::hex << uiOnHand;
    EXPECT_EQ(PixelAtXZ(kFirst, 30.0f, -20.0f), 0u);
    EXPECT_EQ(PixelAtXZ(kFirst, -30.0f, 40.0f), 0u); // above the square

    // The hand swings down and across: the burst goes with it and leaves nothing behind.
    spHand->SetTranslate(30.0f, 0.0f, -20.0f);
    spSkeleton->Update(0.2f);
    EffectManager::Get().Update(0.2f);
    spScene->Update(0.2f);
    const std::vector<uint32_t> kSecond = DrawScene(spCamera.get(), spScene.get());
    ASSERT_EQ(kSecond.size(), size_t(kSize) * kSize);
    SaveImage(kSecond, "effect_attached_second.ppm");
    EXPECT_EQ(kSecond[0], 0u);
    EXPECT_EQ(PixelAtXZ(kSecond, -30.0f, 20.0f), 0u);
    EXPECT_EQ(PixelAtXZ(kSecond, 30.0f, -20.0f), uiOnHand);
    // Same image, moved: every lit pixel of the first frame is lit 60 columns right and 40 rows
    // down in the second (60 x 128 / 128 = 60 columns, 40 rows).
    size_t uiLit = 0;
    for (uint32_t uiRow = 0; uiRow + 40 < kSize; ++uiRow)
        for (uint32_t uiColumn = 0; uiColumn + 60 < kSize; ++uiColumn)
            if (kFirst[uiRow * kSize + uiColumn] != 0)
            {
                ++uiLit;
                EXPECT_EQ(kSecond[(uiRow + 40) * kSize + uiColumn + 60], kFirst[uiRow * kSize + uiColumn]);
            }
    EXPECT_GT(uiLit, 300u);
}

TEST_F(EffectRenderGLTest, WeaponTrailLeavesAStripBehindTheMovingWeapon)
{
    NiRefPtr<NiNode> spScene(new NiNode());
    NiRefPtr<Effect> spWeapon(new Effect(MakeSampleEffectScene("Eff_TrailWeapon").get(), true, kNoCharHandle));
    ASSERT_EQ(spWeapon->GetChildEffects().size(), 2u);
    spScene->AttachChild(spWeapon->GetSceneRoot());
    for (const NiRefPtr<Effect>& spTrail : spWeapon->GetChildEffects())
        spScene->AttachChild(spTrail->GetSceneRoot());
    spScene->UpdateProperties();
    spScene->UpdateEffects();
    NiRefPtr<NiCamera> spCamera = SideCamera();

    // The weapon sweeps from x = -40 to x = +40 in 5-unit steps, one per 2 ms.
    spWeapon->SetTranslate(NiPoint3(-40.0f, 0.0f, 0.0f));
    spScene->Update(0.0f);
    spWeapon->Start(0.0f);
    float fTime = 0.0f;
    for (float fX = -35.0f; fX <= 40.0f; fX += 5.0f)
    {
        fTime += 0.002f;
        spWeapon->SetTranslate(NiPoint3(fX, 0.0f, 0.0f));
        spScene->Update(fTime);
        spWeapon->Update(fTime);
        spScene->Update(fTime);
    }
    const std::vector<uint32_t> kPixels = DrawScene(spCamera.get(), spScene.get());
    ASSERT_EQ(kPixels.size(), size_t(kSize) * kSize);
    SaveImage(kPixels, "effect_weapon_trail.ppm");
    // Behind the blade, between hilt (z 2) and tip (z 12), the red swoosh; not above the tip nor
    // below the hilt; the blade itself (blue) where the weapon is now.
    for (float fX : {-30.0f, -10.0f, 10.0f, 25.0f})
    {
        const uint32_t uiStrip = PixelAtXZ(kPixels, fX, 7.0f);
        EXPECT_GT(Red(uiStrip), 200u) << fX << " " << std::hex << uiStrip;
        EXPECT_LT(Green(uiStrip) + Blue(uiStrip), 60u) << fX << " " << std::hex << uiStrip;
        EXPECT_EQ(PixelAtXZ(kPixels, fX, 20.0f), 0u) << fX;
        EXPECT_EQ(PixelAtXZ(kPixels, fX, -10.0f), 0u) << fX;
    }
    const uint32_t uiBlade = PixelAtXZ(kPixels, 40.0f, -3.0f);
    EXPECT_GT(Blue(uiBlade), 200u) << std::hex << uiBlade;
    // Ahead of the weapon nothing has been drawn.
    EXPECT_EQ(PixelAtXZ(kPixels, 55.0f, 7.0f), 0u);
    spWeapon = nullptr;
}

// The hit display over the sample files, a world camera at y = -100 looking along +y (the side
// camera), and characters by handle.
class HitDisplayGLTest : public EffectRenderGLTest
{
protected:
    void SetUp() override
    {
        EffectRenderGLTest::SetUp();
        HitResultEffect& rkHits = HitResultEffect::Get();
        rkHits.SetFolders(m_kFolder.Path("ResEffect/").c_str(), m_kFolder.Path("ResCtrl/").c_str());
        ASSERT_TRUE(rkHits.Init());
        SetEffectOwner(&m_kOwner);
        m_kTargets[kPlayer] = HitTarget{NiPoint3(0, 0, 0), NiPoint3(0, 0, 0), false};
        m_kTargets[kMonster] = HitTarget{NiPoint3(20, 0, 0), NiPoint3(20, 0, 0), true};
        m_spCamera = SideCamera();
        rkHits.Update(0.0f, m_spCamera.get());
    }
    void TearDown() override
    {
        HitResultEffect::Get().Shutdown();
        SetEffectOwner(nullptr);
        m_spCamera = nullptr;
        EffectRenderGLTest::TearDown();
    }

    // The emissive colour of a shown number's first glyph (its digit set's colour).
    static NiColorRGB FirstGlyphColour(const HitNumber& kNumber)
    {
        NiGeometry* pkGlyph = nullptr;
        if (!FindFirstGeometry(kNumber.spRoot.get(), pkGlyph) || pkGlyph == nullptr)
            return NiColorRGB(-1, -1, -1);
        auto* pkMaterial = static_cast<NiMaterialProperty*>(pkGlyph->GetProperty(NiProperty::MATERIAL));
        return pkMaterial ? pkMaterial->GetEmittance() : NiColorRGB(-1, -1, -1);
    }

    static constexpr uint16_t kPlayer = 3;
    static constexpr uint16_t kMonster = 4;
    // The characters by handle; the critical body effects they were asked for.
    class TargetOwner final : public EffectOwner
    {
    public:
        explicit TargetOwner(HitDisplayGLTest& rkTest) : m_rkTest(rkTest) {}
        bool FindHitTarget(uint16_t usHandle, HitTarget& rkTarget) override
        {
            auto kFound = m_rkTest.m_kTargets.find(usHandle);
            if (kFound == m_rkTest.m_kTargets.end())
                return false;
            rkTarget = kFound->second;
            return true;
        }
        bool AttachCriticalEffect(uint16_t usHandle) override
        {
            m_rkTest.m_kCriticalBodies.push_back(usHandle);
            return true;
        }

    private:
        HitDisplayGLTest& m_rkTest;
    };

    std::map<uint16_t, HitTarget> m_kTargets;
    std::vector<uint16_t> m_kCriticalBodies;
    TargetOwner m_kOwner{*this};
    NiRefPtr<NiCamera> m_spCamera;
};

TEST_F(HitDisplayGLTest, HitFlagsChooseWordsDigitSetsAndCriticalStyle)
{
    const NiColorRGB kWhite(1, 1, 1), kRed(1, 0, 0), kYellow(1, 1, 0), kGreen(0, 1, 0), kOrange(1, 0.5f, 0),
        kCyan(0, 1, 1);
    struct Shown
    {
        int32_t iWidth; // words are 36 wide, digits 10 (20 in critical style)
        NiColorRGB kColour;
    };
    struct Case
    {
        const char* pcName;
        uint16_t usTarget;
        uint32_t uiFlags;
        std::vector<Shown> kShown;
    };
    const std::vector<Case> kCases = {
        {"block only", kPlayer, 0x02000000 | 123, {{36, kWhite}}},
        {"resist and the number", kPlayer, 0x01000000 | 250, {{36, kWhite}, {30, kYellow}}},
        {"resist then miss", kPlayer, 0x20000000 | 0x01000000 | 9, {{36, kWhite}, {36, kWhite}}},
        {"nothing more", kPlayer, 0x04000000 | 5, {}},
        {"value 0: one digit", kPlayer, 0, {{10, kYellow}}},
        {"monster", kMonster, 7, {{10, kRed}}},
        {"set five", kMonster, 0x10000000 | 7, {{10, kCyan}}},
        {"set three on a monster", kMonster, 0x00800000 | 7, {{10, kGreen}}},
        {"set four on a player", kPlayer, 0x00800000 | 7, {{10, kOrange}}},
        {"critical on a player", kPlayer, 0x40000000 | 12, {{40, kYellow}}},
        {"no such character", 99, 12, {}},
        {"critical on a monster", kMonster, 0x40000000 | 12, {{40, kWhite}}},
    };
    HitResultEffect& rkHits = HitResultEffect::Get();
    for (const Case& kCase : kCases)
    {
        rkHits.Update(100.0f, m_spCamera.get()); // everything shown before has run out
        ASSERT_TRUE(rkHits.GetNumbers().empty()) << kCase.pcName;
        rkHits.Show(kCase.usTarget, kCase.uiFlags);
        ASSERT_EQ(rkHits.GetNumbers().size(), kCase.kShown.size()) << kCase.pcName;
        for (size_t i = 0; i < kCase.kShown.size(); ++i)
        {
            const HitNumber& kNumber = *rkHits.GetNumbers()[i];
            EXPECT_EQ(kNumber.iTotalWidth, kCase.kShown[i].iWidth) << kCase.pcName << " " << i;
            EXPECT_EQ(kNumber.usOwner, kCase.usTarget);
            const NiColorRGB kColour = FirstGlyphColour(kNumber);
            EXPECT_TRUE(kColour.r == kCase.kShown[i].kColour.r && kColour.g == kCase.kShown[i].kColour.g &&
                        kColour.b == kCase.kShown[i].kColour.b)
                << kCase.pcName << " " << i;
        }
    }
    // Only the critical hit on the monster flashed the screen and put the effect on its body.
    EXPECT_TRUE(rkHits.IsOverlayShowing());
    EXPECT_EQ(rkHits.GetOverlayOwner(), kMonster);
    EXPECT_EQ(m_kCriticalBodies, std::vector<uint16_t>{kMonster});
    // The flash (started at the frame time, 0) runs its 0.5 s and goes.
    rkHits.Update(0.4f, m_spCamera.get());
    EXPECT_TRUE(rkHits.IsOverlayShowing());
    rkHits.Update(0.6f, m_spCamera.get());
    EXPECT_FALSE(rkHits.IsOverlayShowing());
}

// A second critical hit on a monster while the flash shows: the flash starts again from that
// hit's frame time and follows the new monster.
TEST_F(HitDisplayGLTest, ACriticalHitDuringTheFlashRestartsItOnTheNewMonster)
{
    HitResultEffect& rkHits = HitResultEffect::Get();
    constexpr uint16_t kSecondMonster = 5;
    m_kTargets[kSecondMonster] = HitTarget{NiPoint3(-20, 0, 0), NiPoint3(-20, 0, 0), true};
    static float fNow;
    fNow = 0.0f;
    EffectManager::Get().GetHooks().kFrameTime = [] { return fNow; };
    rkHits.Show(kMonster, 0x40000000 | 12);
    ASSERT_TRUE(rkHits.IsOverlayShowing());
    EXPECT_EQ(rkHits.GetOverlayOwner(), kMonster);
    rkHits.Update(0.4f, m_spCamera.get());
    fNow = 0.4f;
    rkHits.Show(kSecondMonster, 0x40000000 | 7);
    EXPECT_EQ(rkHits.GetOverlayOwner(), kSecondMonster);
    // The first flash would have gone at 0.5; the new one runs to 0.9.
    rkHits.Update(0.6f, m_spCamera.get());
    EXPECT_TRUE(rkHits.IsOverlayShowing());
    rkHits.Update(0.85f, m_spCamera.get());
    EXPECT_TRUE(rkHits.IsOverlayShowing());
    rkHits.Update(0.95f, m_spCamera.get());
    EXPECT_FALSE(rkHits.IsOverlayShowing());
    EXPECT_EQ(m_kCriticalBodies, (std::vector<uint16_t>{kMonster, kSecondMonster}));
    EffectManager::Get().GetHooks().kFrameTime = [] { return 0.0f; };
}

TEST_F(HitDisplayGLTest, FarOrDepartedCharactersShowNothing)
{
    HitResultEffect& rkHits = HitResultEffect::Get();
    m_kTargets[kPlayer].kLookAt = NiPoint3(0, 3200, 0); // 3300 from the camera
    rkHits.Show(kPlayer, 25);
    rkHits.ShowMiss(kPlayer);
    EXPECT_TRUE(rkHits.GetNumbers().empty());
    m_kTargets[kPlayer].kLookAt = NiPoint3(0, 2900, 0);
    rkHits.Show(kPlayer, 25);
    ASSERT_EQ(rkHits.GetNumbers().size(), 1u);
    // A shown number hangs at the name plate raised by 10: that point, not the feet, decides.
    m_kTargets[kPlayer].kNamePlate = NiPoint3(0, 2900, 800); // 3194 away once raised
    rkHits.Update(0.05f, m_spCamera.get());
    EXPECT_FALSE(rkHits.GetNumbers()[0]->bAlive);
    rkHits.Update(0.06f, m_spCamera.get());
    EXPECT_TRUE(rkHits.GetNumbers().empty());
    m_kTargets[kPlayer].kNamePlate = NiPoint3(0, 2900, 40);
    rkHits.Show(kPlayer, 25);
    ASSERT_EQ(rkHits.GetNumbers().size(), 1u);
    rkHits.Update(0.07f, m_spCamera.get());
    EXPECT_TRUE(rkHits.GetNumbers()[0]->bAlive);
    // Walking beyond 3100: gone at the next update but one (marked, then removed).
    m_kTargets[kPlayer].kLookAt = NiPoint3(0, 3100, 0);
    m_kTargets[kPlayer].kNamePlate = NiPoint3(0, 3100, 40);
    rkHits.Update(0.1f, m_spCamera.get());
    EXPECT_FALSE(rkHits.GetNumbers()[0]->bAlive);
    rkHits.Update(0.2f, m_spCamera.get());
    EXPECT_TRUE(rkHits.GetNumbers().empty());
}

TEST_F(HitDisplayGLTest, HitNumberRisesAndFades)
{
    HitResultEffect& rkHits = HitResultEffect::Get();
    rkHits.Show(kPlayer, 47); // two yellow digits over the player
    ASSERT_EQ(rkHits.GetNumbers().size(), 1u);
    // The player's name-plate point raised by 10 projects to column 64 and row 128 x (1 - 74 /
    // 128) = 54; the number's bottom sits there, centred: columns 54..73, rows 40..53.
    auto Frame = [&](float fTime) {
        rkHits.Update(fTime, m_spCamera.get());
        std::vector<uint32_t> kPixels = DrawFrame([&] { rkHits.Draw(); });
        EXPECT_EQ(kPixels.size(), size_t(kSize) * kSize);
        return kPixels;
    };
    // Lit rows (any column) and the brightest red of a frame.
    auto LitRows = [](const std::vector<uint32_t>& kPixels, uint32_t& ruiFirst, uint32_t& ruiLast,
                      uint32_t& ruiBrightest) {
        ruiFirst = kSize;
        ruiLast = 0;
        ruiBrightest = 0;
        for (uint32_t uiRow = 0; uiRow < kSize; ++uiRow)
            for (uint32_t uiColumn = 0; uiColumn < kSize; ++uiColumn)
                if (const uint32_t uiPixel = kPixels[uiRow * kSize + uiColumn]; uiPixel != 0)
                {
                    ruiFirst = std::min(ruiFirst, uiRow);
                    ruiLast = std::max(ruiLast, uiRow);
                    ruiBrightest = std::max(ruiBrightest, Red(uiPixel));
                    EXPECT_EQ(Blue(uiPixel), 0u); // yellow: no blue
                }
    };
    const std::vector<uint32_t> kEarly = Frame(0.05f);
    ASSERT_EQ(kEarly.size(), size_t(kSize) * kSize);
    SaveImage(kEarly, "hit_number_early.ppm");
    uint32_t uiFirst = 0, uiLast = 0, uiEarlyBright = 0;
    LitRows(kEarly, uiFirst, uiLast, uiEarlyBright);
    ASSERT_LT(uiFirst, kSize) << "nothing drawn";
    EXPECT_GT(uiEarlyBright, 230u);
    // Both digits side by side, centred on column 64.
    EXPECT_NE(kEarly[(uiFirst + 2) * kSize + 56], 0u);
    EXPECT_NE(kEarly[(uiFirst + 2) * kSize + 71], 0u);
    EXPECT_EQ(kEarly[(uiFirst + 2) * kSize + 50], 0u);
    EXPECT_EQ(kEarly[(uiFirst + 2) * kSize + 77], 0u);
    // The controllers run from the frame that revealed the digits (0.05 s): not risen yet.
    EXPECT_NEAR(double(uiLast), 53.0, 1.0);

    const std::vector<uint32_t> kLate = Frame(0.75f);
    ASSERT_EQ(kLate.size(), size_t(kSize) * kSize);
    SaveImage(kLate, "hit_number_late.ppm");
    uint32_t uiLateFirst = 0, uiLateLast = 0, uiLateBright = 0;
    LitRows(kLate, uiLateFirst, uiLateLast, uiLateBright);
    ASSERT_LT(uiLateFirst, kSize) << "nothing drawn";
    // 0.7 s later: risen by 40 x 0.7 = 28 rows, and faded to alpha 0.3.
    EXPECT_NEAR(double(uiLateLast), double(uiLast) - 28.0, 1.0);
    EXPECT_NEAR(double(uiLateBright), 255.0 * 0.3, 3.0);

    // After its second the number is gone.
    const std::vector<uint32_t> kGone = Frame(1.1f);
    EXPECT_TRUE(rkHits.GetNumbers().empty());
    for (uint32_t uiPixel : kGone)
        ASSERT_EQ(uiPixel, 0u);
}

TEST_F(HitDisplayGLTest, WordsFadeAtTheFixedPaceWhateverTheNumbersFadeRunsAt)
{
    // The numbers' fade of the sample controls, made to run twice as fast.
    const std::string kControls = m_kFolder.Path("ResCtrl/NormalHitCtrl.nif");
    NiObjectStream kIn;
    ASSERT_TRUE(kIn.LoadFile(kControls.c_str()));
    ASSERT_EQ(kIn.GetObjectCount(), 1u);
    NiRefPtr<NiNode> spControls(static_cast<NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, kIn.GetObjectAt(0))));
    ASSERT_TRUE(spControls);
    NiAVObject* pkPlane = spControls->FindObjectByName("Plane01");
    ASSERT_NE(pkPlane, nullptr);
    NiTimeController* pkFade =
        pkPlane->GetProperty(NiProperty::MATERIAL)->GetControllerOfType(&NiAlphaController::ms_kTypeRecord);
    ASSERT_NE(pkFade, nullptr);
    pkFade->SetFrequency(2.0f);
    NiObjectStream kOut;
    kOut.InsertTopLevelObject(spControls.get());
    ASSERT_TRUE(kOut.SaveFile(kControls.c_str()));
    HitResultEffect& rkHits = HitResultEffect::Get();
    rkHits.Shutdown();
    ASSERT_TRUE(rkHits.Init());
    // The fade on the material of a shown number's first glyph.
    const auto FadeFrequency = [](const HitNumber& kNumber) {
        NiGeometry* pkGlyph = nullptr;
        if (!FindFirstGeometry(kNumber.spRoot.get(), pkGlyph) || pkGlyph == nullptr)
            return -1.0f;
        NiProperty* pkMaterial = pkGlyph->GetProperty(NiProperty::MATERIAL);
        NiTimeController* pkController =
            pkMaterial ? pkMaterial->GetControllerOfType(&NiAlphaController::ms_kTypeRecord) : nullptr;
        return pkController ? pkController->GetFrequency() : -1.0f;
    };
    rkHits.ShowMiss(kPlayer);
    rkHits.ShowBlock(kPlayer);
    rkHits.ShowNumber(kPlayer, 47, 2, false);
    ASSERT_EQ(rkHits.GetNumbers().size(), 3u);
    EXPECT_FLOAT_EQ(FadeFrequency(*rkHits.GetNumbers()[0]), 1.0f) << "Miss";
    EXPECT_FLOAT_EQ(FadeFrequency(*rkHits.GetNumbers()[1]), 1.0f) << "Block";
    EXPECT_FLOAT_EQ(FadeFrequency(*rkHits.GetNumbers()[2]), 2.0f) << "a number keeps the file's pace";
}

TEST_F(HitDisplayGLTest, GlyphFileMissingASetsGlyphKeepsTheEarlierSets)
{
    // "Number.nif" without "S04": sets 0 to 3 work, set 4, set 5 and the words stay empty.
    NiRefPtr<NiNode> spNumbers;
    ASSERT_TRUE(LoadNifRoot(m_kFolder.Path("ResEffect/Number.nif").c_str(), spNumbers));
    NiAVObject* pkGap = spNumbers->FindObjectByName("S04");
    ASSERT_NE(pkGap, nullptr);
    spNumbers->DetachChild(pkGap);
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spNumbers.get());
    ASSERT_TRUE(kStream.SaveFile((m_kFolder.Root() / "ResEffect" / "Number.nif").c_str()));
    HitResultEffect& rkHits = HitResultEffect::Get();
    EXPECT_FALSE(rkHits.Init());
    rkHits.Update(0.0f, m_spCamera.get());
    for (uint32_t uiSet = 0; uiSet < HitResultEffect::kDigitSets; ++uiSet)
        EXPECT_EQ(rkHits.IsSetLoaded(uiSet), uiSet < 4) << uiSet;
    rkHits.ShowNumber(kPlayer, 5, 4, false);
    rkHits.ShowMiss(kPlayer);
    EXPECT_TRUE(rkHits.GetNumbers().empty());
    rkHits.ShowNumber(kPlayer, 5, 3, false);
    EXPECT_EQ(rkHits.GetNumbers().size(), 1u);
}

// A number hangs centred over its character's name plate raised by 10, its bottom there, at the
// depth the world camera's distance gives on the screen camera's range; the flash of a critical
// hit follows its monster's name plate raised by 20 and hides when that point does not project.
TEST_F(HitDisplayGLTest, ANumberAndTheFlashArePlacedAtTheirCharactersProjectedPoints)
{
    HitResultEffect& rkHits = HitResultEffect::Get();
    rkHits.Show(kPlayer, 47); // two digits of set 2
    ASSERT_EQ(rkHits.GetNumbers().size(), 1u);
    rkHits.Update(0.05f, m_spCamera.get());
    const HitNumber& kNumber = *rkHits.GetNumbers()[0];
    ASSERT_GT(kNumber.iHeight, 0);
    // (0, 0, 10) seen from (0, -100, 0) on the 128-unit side view: column 64, row 128 - 74.
    const NiPoint3& kAt = kNumber.spRoot->GetTranslate();
    EXPECT_NEAR(kAt.x, 64.0f - float(kNumber.iTotalWidth / 2), 0.01f);
    EXPECT_NEAR(kAt.y, 54.0f - float(kNumber.iHeight), 0.01f);
    // Distance d = |(0, 100, 10)|; world near 1, far 1000; screen near 1, far 10000.
    const float fD = std::sqrt(100.0f * 100.0f + 10.0f * 10.0f);
    EXPECT_NEAR(kAt.z, 1.0f + 9999.0f * 1000.0f * (fD - 1.0f) / (fD * 999.0f), 0.05f);
    EXPECT_FALSE(kNumber.spRoot->GetAppCulled());

    rkHits.Show(kMonster, HitResultEffect::kCritical | 12);
    ASSERT_TRUE(rkHits.IsOverlayShowing());
    NiNode* pkFlash = rkHits.GetOverlayScene();
    ASSERT_NE(pkFlash, nullptr);
    rkHits.Update(0.1f, m_spCamera.get());
    // (20, 0, 20): column 84, row 128 - 84.
    EXPECT_FALSE(pkFlash->GetAppCulled());
    EXPECT_NEAR(pkFlash->GetTranslate().x, 84.0f, 0.01f);
    EXPECT_NEAR(pkFlash->GetTranslate().y, 44.0f, 0.01f);
    EXPECT_EQ(pkFlash->GetTranslate().z, 0.0f);
    // The monster's name plate beside the view: the flash hides but keeps running.
    m_kTargets[kMonster].kNamePlate = NiPoint3(200, 0, 0);
    rkHits.Update(0.2f, m_spCamera.get());
    EXPECT_TRUE(pkFlash->GetAppCulled());
    EXPECT_TRUE(rkHits.IsOverlayShowing());
    m_kTargets[kMonster].kNamePlate = NiPoint3(-10, 0, 0);
    rkHits.Update(0.3f, m_spCamera.get());
    EXPECT_FALSE(pkFlash->GetAppCulled());
    EXPECT_NEAR(pkFlash->GetTranslate().x, 54.0f, 0.01f);
}
}
