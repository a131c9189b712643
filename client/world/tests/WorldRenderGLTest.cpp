// The world drawn by the renderer over the OpenGL device, headless: a sample map's terrain seen
// from above, and a fading object at half alpha, read back from the presented image.
#include "client/data/DataTableWriter.h"
#include "engine/render/FrontBufferPixels.h"
#include "client/data/MapInfoTable.h"
#include "client/data/TableRowBuilder.h"
#include "client/world/NsFadeNode.h"
#include "client/world/SampleMaps.h"
#include "client/world/WorldMap.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/CullAndDrawScene.h"
#include "engine/core/scene/NiAmbientLight.h"
#include "engine/core/scene/NiCamera.h"
#include "engine/core/scene/NiNode.h"
#include "engine/core/scene/NiSceneCuller.h"
#include "engine/core/scene/NiVisibleSet.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/ImageConverter.h"
#include "engine/render/NiDX9Renderer.h"
#include "platform/gfx/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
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

TEST_F(WorldRenderGLTest, SampleTerrainShowsItsPlateauWhereTheDataPutIt)
{
    worldtest::TempFolder kFolder;
    const std::string kProgram = os::WithTrailingSeparator(kFolder.Path(""));
    ASSERT_TRUE(WriteSampleMaps(kProgram.c_str()));
    DataTableWriter kWriter(MapInfoTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU16(2).PutText("Ashgate", 12).PutZeros(40).PutU8(0).PutText("Ashgate", 12));
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path("MapInfo.qzt").c_str()));
    ASSERT_TRUE(MapInfoTable::Load(kFolder.Path("MapInfo.qzt").c_str()));

    {
        WorldMap kWorld;
        ASSERT_TRUE(kWorld.Initialize(float(kSize), float(kSize)));
        kWorld.SetProgramFolder(kProgram.c_str());
        kWorld.SetMapFolder((kProgram + "ResMap\\").c_str());
        kWorld.SetMapName("Ashgate");
        ASSERT_TRUE(kWorld.Load(false));

        // Straight down over the map's centre, an orthographic view of the whole 400 x 400 map.
        NiCamera& rkCamera = *kWorld.GetCamera();
        rkCamera.SetTranslate(200.0f, 200.0f, 1000.0f);
        rkCamera.Update(0.0f);
        ASSERT_TRUE(rkCamera.LookAtPoint(NiPoint3(200.0f, 200.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
        const NiViewFrustum kView{-200.0f, 200.0f, 200.0f, -200.0f, 1.0f, 5000.0f, true};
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
        // The plateau (vertices 2..3, 100..150 units, brown) against the grass (green).
        // The view maps world x 0..400 to columns 0..127 and world y 400..0 to rows 0..127.
        auto PixelAt = [&](float fX, float fY) {
            const uint32_t uiColumn = uint32_t(fX / 400.0f * kSize);
            const uint32_t uiRow = uint32_t((400.0f - fY) / 400.0f * kSize);
            return kPixels[uiRow * kSize + uiColumn];
        };
        const uint32_t uiPlateau = PixelAt(125.0f, 125.0f);
        const uint32_t uiGrass = PixelAt(300.0f, 80.0f);
        // The stone placed at (100, 240) stands on the grass: grey, not green.
        const uint32_t uiStone = PixelAt(100.0f, 240.0f);
        EXPECT_GT(Red(uiPlateau), Green(uiPlateau) + 20) << std::hex << uiPlateau;
        EXPECT_GT(Green(uiGrass), Red(uiGrass) + 40) << std::hex << uiGrass;
        EXPECT_LT(Green(uiStone), Red(uiStone) + 20) << std::hex << uiStone;
        EXPECT_GT(Blue(uiStone), Blue(uiGrass) + 40) << std::hex << uiStone;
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
}
