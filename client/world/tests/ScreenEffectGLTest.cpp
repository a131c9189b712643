// The glow drawn through the screen effect manager on the OpenGL device (offscreen), with the
// sample screen shaders loaded through the binary shader library: a white square's frame goes
// into the glow's texture, is shrunk, blurred and blended back over the scene, so pixels just
// outside the square light up while the far corners stay black; without the glow the same
// frame has no light outside the square.
#include "client/app/application/AppWorldOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/world/map/WorldMap.h"
#include "client/world/screen/GlowScreenEffect.h"
#include "client/world/screen/SampleScreenShaders.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace d3d9;

namespace screeneffectgl
{
constexpr uint32_t kSize = 64;

bool LoadLibrary(const char*, NiRenderer* pkRenderer, int iCount, char* apcDirectories[], bool bRecurse,
                 ShaderLibrary** ppkLibrary)
{
    return CreateNsbShaderLibrary(static_cast<NiDX9Renderer*>(pkRenderer), iCount, apcDirectories, bRecurse,
                                  ppkLibrary);
}

uint32_t Red(uint32_t uiPixel) { return (uiPixel >> 16) & 0xFF; }

class ScreenEffectGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        m_kFolder = os::CreateTempDirectory("screenfxgl");
        ASSERT_FALSE(m_kFolder.empty());
        ASSERT_TRUE(WriteSampleScreenShaders(os::ResolvePath(m_kFolder.c_str())));
        m_kSaved = CGlowScreenEffect::Shared();
    }
    void TearDown() override
    {
        ScreenEffectManager::Destroy();
        CGlowScreenEffect::Shared() = m_kSaved;
        m_spSquare = nullptr;
        if (ShaderFactory::GetInstance())
        {
            ShaderFactory::GetInstance()->RemoveAllShaders();
            ShaderFactory::GetInstance()->RemoveAllLibraries();
            ShaderFactory::GetInstance()->RemoveAllProgramDirectories();
        }
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        if (!m_kFolder.empty())
            os::RemoveDirectoryTree(m_kFolder.c_str());
        m_spEngine.reset();
    }
    // The text shaders parsed into binary ones and the library registered with the factory.
    bool RegisterShaders()
    {
        if (LoadNsbShaderLibrary(m_kFolder.c_str(), false) != 4)
            return false;
        ShaderFactory::GetInstance()->AddProgramDirectory(m_kFolder.c_str());
        ShaderFactory::SetClassCreateCallback(&LoadLibrary);
        char* apcFolders[1] = {m_kFolder.data()};
        return ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, false);
    }
    // A white square over pixels 26-37 of the 64 x 64 screen (normalised units), drawn at once.
    void DrawSquare()
    {
        if (!m_spSquare)
        {
            NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, true, 0, 1, 1, 4, 1, 2, 1));
            const int iHandle = spData->InsertPolygon(4);
            spData->SetRectangle(iHandle, 0.40625f, 0.40625f, 0.1875f, 0.1875f);
            spData->SetColors(iHandle, NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
            spData->UpdateBound();
            m_spSquare = new NiScreenElements(spData.get());
            // Its vertex colours are its emissive colour, unlit.
            NiRefPtr<NiVertexColorProperty> spColors(new NiVertexColorProperty());
            spColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
            spColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
            m_spSquare->AttachProperty(spColors.get());
            m_spSquare->Update(0.0f);
            m_spSquare->UpdateProperties();
            m_spSquare->UpdateEffects();
        }
        m_spRenderer->SetScreenSpaceCameraData(nullptr);
        m_spSquare->RenderImmediate(m_spRenderer.get());
    }
    // One frame of the game's drawing: the manager's frame around the scene.
    std::vector<uint32_t> Frame()
    {
        ScreenEffectManager& rkManager = ScreenEffectManager::GetInstance();
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        rkManager.BeginFrame();
        DrawSquare();
        rkManager.EndFrame();
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), kSize, kSize);
    }
    static uint32_t At(const std::vector<uint32_t>& kPixels, uint32_t x, uint32_t y) { return kPixels[y * kSize + x]; }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiScreenElements> m_spSquare;
    bool m_bStartedLibrary = false;
    std::string m_kFolder;
    CGlowScreenEffect::Settings m_kSaved;
};
}  // namespace screeneffectgl
using screeneffectgl::ScreenEffectGLTest;

TEST_F(ScreenEffectGLTest, TheGlowBrightensAroundABrightSquareAndNowhereElse)
{
    ASSERT_TRUE(RegisterShaders());
    ScreenEffectManager& rkManager = ScreenEffectManager::GetInstance();
    auto* pkGlow = dynamic_cast<CGlowScreenEffect*>(rkManager.GetEffects().at(0).get());
    ASSERT_NE(pkGlow, nullptr);
    ASSERT_TRUE(pkGlow->IsSupported()) << "the sample glow shader and a device with pixel programs 2.0";

    // Without the glow: the square alone, nothing around it.
    std::vector<uint32_t> kPlain = Frame();
    ASSERT_EQ(kPlain.size(), size_t(screeneffectgl::kSize) * screeneffectgl::kSize);
    EXPECT_GE(screeneffectgl::Red(At(kPlain, 32, 32)), 250u);
    EXPECT_EQ(At(kPlain, 2, 2), 0u);

    // On, then an 8 x 8 blur target (2 ^ 3): the glow spreads over several pixels.
    ASSERT_TRUE(rkManager.LoadSettingsText("[GlowScreenEffect]\nEnable=TRUE\nGlowness=1.0\nBlendFactor=1.0\n"));
    ASSERT_TRUE(pkGlow->IsCreated());
    ASSERT_TRUE(pkGlow->IsEnabled());
    ASSERT_TRUE(rkManager.LoadSettingsText("[GlowScreenEffect]\nDownScaling=3\n"));
    EXPECT_EQ(pkGlow->GetBlurSizeX(), 8u);
    // The small textures are made anew at 8 x 8 and the blur filters draw into them; the
    // down-scale offsets keep the size they were made for at creation (256).
    CScreenEffect* pkDown = pkGlow->GetFilter(CGlowScreenEffect::kDownScale);
    CScreenEffect* pkGlowness = pkGlow->GetFilter(CGlowScreenEffect::kGlowness);
    ASSERT_NE(pkDown->GetTexture(), nullptr);
    EXPECT_EQ(pkDown->GetTexture()->GetWidth(), 8u);
    EXPECT_EQ(pkGlowness->GetTexture()->GetHeight(), 8u);
    EXPECT_EQ(pkGlow->GetFilter(CGlowScreenEffect::kBlurA)->GetTexture(), pkDown->GetTexture());
    EXPECT_EQ(pkGlow->GetFilter(CGlowScreenEffect::kBlurB)->GetTexture(), pkGlowness->GetTexture());
    EXPECT_FLOAT_EQ(pkGlow->GetDownScaleOffsets()[0], -1.5f / 256.0f);
    const std::vector<uint32_t> kGlow = Frame();
    ASSERT_EQ(kGlow.size(), kPlain.size());
    EXPECT_GE(screeneffectgl::Red(At(kGlow, 32, 32)), 250u) << "the square stays white";
    // Just left of the square (it starts at x 26, the blur map's texel at 24): lit by the glow,
    // the scene's own colour plus the blurred map's.
    EXPECT_EQ(At(kPlain, 25, 32), 0u);
    EXPECT_GT(screeneffectgl::Red(At(kGlow, 25, 32)), 20u) << std::hex << At(kGlow, 25, 32);
    EXPECT_GT(screeneffectgl::Red(At(kGlow, 32, 25)), 20u) << std::hex << At(kGlow, 32, 25);
    // The far corners: black.
    for (auto [x, y] : {std::pair{1u, 1u}, {62u, 1u}, {1u, 62u}, {62u, 62u}})
        EXPECT_EQ(At(kGlow, x, y), 0u) << x << "," << y;

    // Switched off again: the plain frame.
    ASSERT_EQ(SetScreenEffectBool("GlowScreenEffect", "Enable", false), 1);
    const std::vector<uint32_t> kOff = Frame();
    EXPECT_EQ(At(kOff, 25, 32), 0u);
    EXPECT_GE(screeneffectgl::Red(At(kOff, 32, 32)), 250u);
}

// The front-end scenes draw straight to the back buffer (no manager frame around them) while the
// glow's targets exist: a depth-tested quad in front of another must still show, as without them.
TEST_F(ScreenEffectGLTest, AnUnbracketedFrameDrawsDepthTestedGeometryWhileTheGlowIsOn)
{
    ASSERT_TRUE(RegisterShaders());
    ScreenEffectManager& rkManager = ScreenEffectManager::GetInstance();
    auto* pkGlow = dynamic_cast<CGlowScreenEffect*>(rkManager.GetEffects().at(0).get());
    ASSERT_NE(pkGlow, nullptr);
    // A near yellow quad over the middle, a far blue one over everything.
    auto Quad = [](float fHalf, float fZ, const NiColorRGBA& kColor) {
        auto* pkColors = new NiColorRGBA[4]{kColor, kColor, kColor, kColor};
        NiRefPtr<NiTriShape> spQuad(new NiTriShape(
            4, new NiPoint3[4]{NiPoint3(-fHalf, fHalf, fZ), NiPoint3(fHalf, fHalf, fZ), NiPoint3(-fHalf, -fHalf, fZ),
                               NiPoint3(fHalf, -fHalf, fZ)},
            nullptr, pkColors, nullptr, 0, 0, 4, new uint16_t[12]{0, 2, 1, 2, 3, 1, 0, 1, 2, 2, 1, 3}));
        NiRefPtr<NiVertexColorProperty> spColors(new NiVertexColorProperty());
        spColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        spColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        spQuad->AttachProperty(spColors.get());
        spQuad->Update(0.0f);
        spQuad->UpdateProperties();
        spQuad->UpdateEffects();
        return spQuad;
    };
    NiRefPtr<NiTriShape> spNear = Quad(0.5f, 0.0f, NiColorRGBA(1, 1, 0, 1));
    NiRefPtr<NiTriShape> spFar = Quad(2.0f, 2.0f, NiColorRGBA(0, 0, 1, 1));
    auto Unbracketed = [&] {
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        // The near quad first: the far one must fail the depth test where they overlap.
        spNear->RenderImmediate(m_spRenderer.get());
        spFar->RenderImmediate(m_spRenderer.get());
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), screeneffectgl::kSize, screeneffectgl::kSize);
    };
    const std::vector<uint32_t> kOff = Unbracketed();
    ASSERT_EQ(kOff.size(), size_t(screeneffectgl::kSize) * screeneffectgl::kSize);
    EXPECT_EQ(At(kOff, 32, 32) & 0xFFFFFF, 0xFFFF00u) << std::hex << At(kOff, 32, 32);
    EXPECT_EQ(At(kOff, 4, 4) & 0xFFFFFF, 0x0000FFu) << std::hex << At(kOff, 4, 4);
    ASSERT_TRUE(rkManager.LoadSettingsText("[GlowScreenEffect]\nEnable=TRUE\n"));
    ASSERT_TRUE(pkGlow->IsEnabled());
    // A game frame through the glow, then the front end's frame again.
    Frame();
    const std::vector<uint32_t> kOn = Unbracketed();
    EXPECT_EQ(At(kOn, 32, 32) & 0xFFFFFF, 0xFFFF00u) << std::hex << At(kOn, 32, 32);
    EXPECT_EQ(At(kOn, 4, 4) & 0xFFFFFF, 0x0000FFu) << std::hex << At(kOn, 4, 4);
}

// A display-mode change: the glow made at the old size gets targets of the new size, and the glow
// option is applied again (on stays on, off switches it off); a size of 0 changes nothing.
TEST_F(ScreenEffectGLTest, ADisplayModeChangeResizesTheGlowsTargetsAndAppliesTheGlowOption)
{
    ASSERT_TRUE(RegisterShaders());
    ScreenEffectManager& rkManager = ScreenEffectManager::GetInstance();
    auto* pkGlow = dynamic_cast<CGlowScreenEffect*>(rkManager.GetEffects().at(0).get());
    ASSERT_NE(pkGlow, nullptr);
    ASSERT_TRUE(pkGlow->IsSupported());
    const uint8_t ucSavedGlow = GetGameOptions().ucGlow;
    GetGameOptions().ucGlow = 1;
    ASSERT_TRUE(rkManager.LoadSettingsText("[GlowScreenEffect]\nEnable=TRUE\n"));
    ASSERT_TRUE(pkGlow->IsCreated());
    ASSERT_EQ(pkGlow->GetWidth(), screeneffectgl::kSize);

    const WorldMapHooks kSavedWorldHooks = WorldMap::GetHooks();
    const OptionServices kSavedOptions = GetOptionServices();
    InstallWorldHooks();
    AppWorldOwner& rkWorld = GetAppWorldOwner();
    // Half the size (the back buffer stays: the targets are never larger than it here).
    rkWorld.ApplyDisplayMode(0.5f * screeneffectgl::kSize, 0.5f * screeneffectgl::kSize);
    EXPECT_EQ(pkGlow->GetWidth(), screeneffectgl::kSize / 2);
    EXPECT_TRUE(pkGlow->IsEnabled());
    // The frame still draws through the resized glow: the square stays white.
    const std::vector<uint32_t> kFrame = Frame();
    EXPECT_GE(screeneffectgl::Red(At(kFrame, 32, 32)), 250u);

    GetGameOptions().ucGlow = 0;
    rkWorld.ApplyDisplayMode(0.0f, 0.0f);
    EXPECT_TRUE(pkGlow->IsEnabled()) << "a size of 0 is refused before anything changes";
    EXPECT_EQ(pkGlow->GetWidth(), screeneffectgl::kSize / 2);
    rkWorld.ApplyDisplayMode(float(screeneffectgl::kSize), float(screeneffectgl::kSize));
    EXPECT_FALSE(pkGlow->IsEnabled());
    EXPECT_EQ(pkGlow->GetWidth(), screeneffectgl::kSize);
    GetGameOptions().ucGlow = ucSavedGlow;
    SetAppWorldOwner(nullptr);
    WorldMap::GetHooks() = kSavedWorldHooks;
    GetOptionServices() = kSavedOptions;
}
