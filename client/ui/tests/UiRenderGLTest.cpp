// The interface drawn by the renderer over the OpenGL device, headless: a frame window with a
// button, each look of the button read back from the presented image, pixel by pixel.
#include "client/ui/controls/BlindOverlay.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/WinStateImage.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/input/NiInputMouse.h"
#include "client/ui/tests/UiTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace d3d9;

// Named (not anonymous): the test sources of a folder build as one unit.
namespace uirendergl
{
constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 96;

// A texture of solid square cells of uiCell pixels, left to right in the given colours (opaque).
NiRefPtr<NiSourceTexture> CellTexture(const std::vector<std::array<uint8_t, 3>>& kCells, uint32_t uiCell)
{
    const uint32_t uiW = static_cast<uint32_t>(kCells.size()) * uiCell;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiW, uiCell, PixelFormatDesc::RGBA32));
    uint8_t* pucPixels = spPixels->GetPixels();
    for (uint32_t y = 0; y < uiCell; ++y)
        for (uint32_t x = 0; x < uiW; ++x)
        {
            uint8_t* pucPixel = pucPixels + (y * uiW + x) * 4;
            std::memcpy(pucPixel, kCells[x / uiCell].data(), 3);
            pucPixel[3] = 255;
        }
    return NiSourceTexture::CreateFromPixelData(spPixels.get());
}

// The presented image as 0xRRGGBB values, rows top first (empty when it cannot be read).
std::vector<uint32_t> ReadImage(NiDX9Renderer* pkRenderer)
{
    return ReadFrontBufferPixels(pkRenderer, kWidth, kHeight);
}

// Compares the image with the scene: black clear colour, the grey frame over (20..83, 20..83) and
// the button's look colour over (24..39, 24..39). Reports the number of wrong pixels and the first.
void ExpectScene(const std::vector<uint32_t>& kPixels, uint32_t uiButtonColour)
{
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    auto Inside = [](uint32_t v, uint32_t uiLow, uint32_t uiHigh) { return v >= uiLow && v <= uiHigh; };
    uint32_t uiWrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            uint32_t uiExpected = 0x000000;
            if (Inside(x, 24, 39) && Inside(y, 24, 39))
                uiExpected = uiButtonColour;
            else if (Inside(x, 20, 83) && Inside(y, 20, 83))
                uiExpected = 0x808080;
            const uint32_t uiHave = kPixels[y * kWidth + x];
            if (uiHave != uiExpected && uiWrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): 0x" << std::hex << uiHave
                              << " instead of 0x" << uiExpected;
        }
    EXPECT_EQ(uiWrong, 0u) << "wrong pixels";
}

TEST(UiRenderGLTest, FrameAndButtonLooksReachThePixels)
{
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    // The application's image converter turns the textures' pixels into the device's formats.
    ImageConverterScope kConverter;
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    UiWindowManager& kUi = UiWindowManager::Get();
    ASSERT_TRUE(kUi.Init());
    NiRefPtr<NiInputMouse> spMouse(new NiInputMouse(nullptr));
    kUi.SetMouse(spMouse.get());
    {
        // Frame: the texture rectangle (0, 0, 64, 64) of a grey texture, so a 64 x 64 frame at
        // (20, 20).
        NiRefPtr<NiSourceTexture> spFrameTexture = CellTexture({{128, 128, 128}}, 64);
        PgWinFrame* pkFrame = CreateWindowOf<PgWinFrame>([&](PgWinFrame& k) {
            return k.CreateFromTexture(20, 20, spFrameTexture.get(), false, 0, 0, 64, 64, nullptr, nullptr, "f", 0);
        });
        ASSERT_NE(pkFrame, nullptr);
        EXPECT_EQ(pkFrame->GetWidth(), 64);
        EXPECT_EQ(pkFrame->GetHeight(), 64);
        // Button looks from 16 x 16 cells (rectangles x, width, y, height): normal red, pressed
        // green, hover blue; at (4, 4) in the frame, so on screen over (24..39, 24..39).
        NiRefPtr<NiSourceTexture> spButtonTexture = CellTexture({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, 16);
        const WinStateRect akRects[] = {{0, 16, 0, 16}, {16, 16, 0, 16}, {32, 16, 0, 16}};
        NiRefPtr<WinStateImage> spLooks = CreateWinStateImageFromRects(spButtonTexture.get(), false, akRects, 3);
        PgWinBut* pkButton = CreateButtonControl(4, 4, spLooks.get(), pkFrame, 1, "b", 0);
        ASSERT_NE(pkButton, nullptr);
        pkFrame->SetMovable(false);
        kUi.OpenWindow(pkFrame);

        spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        // One frame of input and drawing with the pointer at (x, y) and the left button state.
        auto DrawFrame = [&](int32_t iX, int32_t iY, bool bLeft) {
            spMouse->SaveState();
            if (bLeft && spMouse->GetButton(0).m_ucDown == 0)
                spMouse->PressButton(0);
            else if (!bLeft && spMouse->GetButton(0).m_ucDown != 0)
                spMouse->ClearButton(0);
            kUi.SetPointer(iX, iY);
            kUi.UpdateInput(true);
            kUi.ProcessEvents();
            kUi.Update(0.0f);
            ASSERT_TRUE(spRenderer->BeginFrame());
            ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
            kUi.Render(spRenderer.get());
            ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
            ASSERT_TRUE(spRenderer->EndFrame());
            ASSERT_TRUE(spRenderer->DisplayFrame());
        };
        DrawFrame(100, 90, false);
        EXPECT_EQ(pkButton->GetLook(), PgWinBut::LOOK_NORMAL);
        {
            SCOPED_TRACE("normal look");
            ExpectScene(ReadImage(spRenderer.get()), 0xFF0000);
        }

        DrawFrame(31, 31, false);
        EXPECT_EQ(pkButton->GetLook(), PgWinBut::LOOK_HOVER);
        {
            SCOPED_TRACE("hover look");
            ExpectScene(ReadImage(spRenderer.get()), 0x0000FF);
        }

        DrawFrame(31, 31, true);
        EXPECT_EQ(pkButton->GetLook(), PgWinBut::LOOK_PRESSED);
        {
            SCOPED_TRACE("pressed look");
            ExpectScene(ReadImage(spRenderer.get()), 0x00FF00);
        }

        // Released over the button: back to the hover look.
        DrawFrame(31, 31, false);
        EXPECT_EQ(pkButton->GetLook(), PgWinBut::LOOK_HOVER);
        {
            SCOPED_TRACE("hover look after the click");
            ExpectScene(ReadImage(spRenderer.get()), 0x0000FF);
        }
    }
    kUi.Release();
    UiWindowManager::DestroyInstance();
    spMouse = nullptr;
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

// The blinding overlay over a white scene: black with its picture's alpha letting the scene
// through (the quad blends by the inverse of its alpha). Its picture (opaque in the middle, clear
// at the rim; one copy over the middle fifth of the width and 42 % of the height, the rim
// clamped) first lets a tenth of the scene through its middle only, and at the end of the fade
// all of it there, the rest of the screen staying dark.
TEST(UiRenderGLTest, BlindOverlayDarkensAllButTheMiddleOfTheScreen)
{
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    ImageConverterScope kConverter;
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    {
        constexpr uint32_t kSide = 16;
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(kSide, kSide, PixelFormatDesc::RGBA32));
        uint8_t* pucPixels = spPixels->GetPixels();
        std::memset(pucPixels, 0, size_t(kSide) * kSide * 4);
        for (uint32_t y = 4; y < 12; ++y)
            for (uint32_t x = 4; x < 12; ++x)
                pucPixels[(y * kSide + x) * 4 + 3] = 255;
        NiRefPtr<NiSourceTexture> spPicture = NiSourceTexture::CreateFromPixelData(spPixels.get());

        NiRefPtr<BlindOverlay> spOverlay(new BlindOverlay());
        ASSERT_TRUE(spOverlay->Start(10.0f, 7.5f));
        auto* pkTexturing =
            static_cast<NiTexturingProperty*>(spOverlay->GetQuad()->GetProperty(NiProperty::TEXTURING));
        ASSERT_NE(pkTexturing, nullptr);
        pkTexturing->SetBaseTexture(spPicture.get());
        spOverlay->GetQuad()->UpdateProperties();
        spRenderer->SetBackgroundColor(NiColorRGB(1.0f, 1.0f, 1.0f));
        auto Draw = [&]() {
            ASSERT_TRUE(spRenderer->BeginFrame());
            ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
            spOverlay->Draw(spRenderer.get());
            ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
            ASSERT_TRUE(spRenderer->EndFrame());
            ASSERT_TRUE(spRenderer->DisplayFrame());
        };
        // Grey level of a pixel (its green byte).
        auto Level = [](const std::vector<uint32_t>& kImage, uint32_t x, uint32_t y) {
            return int((kImage[size_t(y) * kWidth + x] >> 8) & 0xFF);
        };
        const uint32_t uiMidX = kWidth / 2;
        const uint32_t uiMidY = kHeight / 2;
        Draw();
        std::vector<uint32_t> kImage = ReadImage(spRenderer.get());
        ASSERT_EQ(kImage.size(), size_t(kWidth) * kHeight);
        EXPECT_NEAR(Level(kImage, uiMidX, uiMidY), 26, 3);
        for (const auto& k : {std::array<uint32_t, 2>{0, 0}, {kWidth - 1, kHeight - 1}, {4, uiMidY}, {uiMidX, 2}})
            EXPECT_EQ(kImage[size_t(k[1]) * kWidth + k[0]], 0u) << k[0] << ", " << k[1];

        // The fade has run out: the scene shows whole in the middle, still dark at the corners.
        spOverlay->Update(100.0f);
        spOverlay->Update(109.99f);
        Draw();
        kImage = ReadImage(spRenderer.get());
        ASSERT_EQ(kImage.size(), size_t(kWidth) * kHeight);
        EXPECT_GE(Level(kImage, uiMidX, uiMidY), 250);
        EXPECT_EQ(kImage[0], 0u);
        EXPECT_EQ(kImage.back(), 0u);
    }
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

// A 32-bit TGA of 64 x 16, top row first: columns 0-15 red, 16-31 green (opaque), 32-63 clear.
std::vector<uint8_t> SheetTga()
{
    std::vector<uint8_t> kBytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 16, 0, 32, 0x28};
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            if (x < 16)
                kBytes.insert(kBytes.end(), {0, 0, 255, 255});
            else if (x < 32)
                kBytes.insert(kBytes.end(), {0, 255, 0, 255});
            else
                kBytes.insert(kBytes.end(), {0, 0, 0, 0});
        }
    return kBytes;
}

// The interface sheets leave their only copy with the renderer: a sheet read from its file keeps
// no pixels once uploaded, its rectangle still draws its pixels, and a hit mask cut from it still
// answers by the sheet's alpha (the file read again for the mask alone).
TEST(UiRenderGLTest, AnInterfaceSheetKeepsNoPixelCopyAndStillDrawsAndMasks)
{
    const std::string kFolder = os::CreateTempDirectory("uisheet");
    ASSERT_FALSE(kFolder.empty());
    os::CreateDirectories((kFolder + "bin\\ResMenu\\Game").c_str());
    const std::vector<uint8_t> kSheet = SheetTga();
    ASSERT_TRUE(os::WriteWholeFile((kFolder + "bin\\ResMenu\\Game\\MainInterface.tga").c_str(), kSheet.data(),
                                   kSheet.size()));
    os::SetModuleFileNameOverride(kFolder + "bin\\Marova");
    ResetResourcePathsForTest();
    ResetFontManagerForTest();
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    {
        ImageConverterScope kConverter;
        NiRefPtr<NiDX9Renderer> spRenderer =
            NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        UiWindowManager& kUi = UiWindowManager::Get();
        ASSERT_TRUE(kUi.Init());

        NiSourceTexture* pkSheet = GetUiTexture(4);
        ASSERT_NE(pkSheet, nullptr);
        EXPECT_EQ(pkSheet->GetSourcePixelData(), nullptr) << "the sheet kept its pixels";
        EXPECT_EQ(pkSheet->GetWidth(), 64u);
        EXPECT_EQ(pkSheet->GetHeight(), 16u);

        // A mask over columns 24-39: opaque on its left half, clear on its right.
        NiRefPtr<WinStateImage> spMasked = CreateWinStateImageFromTexture(pkSheet, true, 24, 0, 16, 16);
        ASSERT_TRUE(spMasked);
        const WinStateRegion* pkRegion = spMasked->GetRegion(0);
        ASSERT_NE(pkRegion, nullptr);
        EXPECT_TRUE(pkRegion->HitTest(2, 8));
        EXPECT_FALSE(pkRegion->HitTest(12, 8));
        EXPECT_EQ(pkSheet->GetSourcePixelData(), nullptr) << "the mask's copy stayed";

        // The sheet's (0, 0, 32, 16) as a frame at (20, 20): red over x 20-35, green over 36-51.
        PgWinFrame* pkFrame = CreateWindowOf<PgWinFrame>([&](PgWinFrame& k) {
            return k.CreateFromTexture(20, 20, pkSheet, false, 0, 0, 32, 16, nullptr, nullptr, "sheet", 0);
        });
        ASSERT_NE(pkFrame, nullptr);
        kUi.OpenWindow(pkFrame);
        spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        kUi.Update(0.0f);
        ASSERT_TRUE(spRenderer->BeginFrame());
        ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        kUi.Render(spRenderer.get());
        ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
        ASSERT_TRUE(spRenderer->EndFrame());
        ASSERT_TRUE(spRenderer->DisplayFrame());
        const std::vector<uint32_t> kPixels = ReadImage(spRenderer.get());
        ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
        EXPECT_EQ(kPixels[25 * kWidth + 21], 0xFF0000u);
        EXPECT_EQ(kPixels[30 * kWidth + 35], 0xFF0000u);
        EXPECT_EQ(kPixels[25 * kWidth + 36], 0x00FF00u);
        EXPECT_EQ(kPixels[34 * kWidth + 51], 0x00FF00u);
        EXPECT_EQ(kPixels[25 * kWidth + 52], 0x000000u);
        EXPECT_EQ(kPixels[10 * kWidth + 10], 0x000000u);

        kUi.Release();
        UiWindowManager::DestroyInstance();
        ResetFontManagerForTest();
        spRenderer = nullptr;
    }
    NiDX9Renderer::ShutdownDirect3D();
    os::SetModuleFileNameOverride("");
    ResetResourcePathsForTest();
    os::RemoveDirectoryTree(kFolder.c_str());
}
} // namespace uirendergl
