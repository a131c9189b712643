// A line of Korean and Latin text drawn by a text control on the OpenGL device, offscreen: the
// glyph pixels land inside the measured box of the text and nowhere else.
#include "client/ui/window/PgWinImage.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "engine/core/math/NiColor.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace d3d9;

namespace
{
constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 64;

// The front buffer as 0xAARRGGBB words, row by row.
std::vector<uint32_t> ReadFrontBuffer(NiDX9Renderer& kRenderer)
{
    return ReadFrontBufferPixels(&kRenderer, kWidth, kHeight, FrontBufferAlpha::Keep);
}

// One frame of the interface on a black background, read back.
std::vector<uint32_t> DrawFrame(NiDX9Renderer& kRenderer)
{
    kRenderer.SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    if (!kRenderer.BeginFrame() || !kRenderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL))
        return {};
    UiWindowManager::Get().Render(&kRenderer);
    kRenderer.EndUsingRenderTargetGroup();
    kRenderer.EndFrame();
    kRenderer.DisplayFrame();
    return ReadFrontBuffer(kRenderer);
}
} // namespace

TEST(TextOnOpenGLTest, GlyphPixelsLandInsideTheMeasuredBoxOnly)
{
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    // The application's image converter turns pictures into device textures.
    ImageConverterScope kConverter;
    ASSERT_TRUE(UiWindowManager::Get().Init());
    // Textured screen quads must draw for glyphs to show: a white image window shows white.
    {
        NiRefPtr<NiSourceTexture> spWhite =
            MakeTexture(8, 8, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{255, 255, 255, 255}; });
        PgWinImage* pkProbe =
            CreateImageControlFromTextureRect(0, 40, spWhite.get(), false, 0, 0, 8, 8, nullptr, nullptr, 0);
        ASSERT_NE(pkProbe, nullptr);
        ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkProbe));
        pkProbe->UpdateNode(0.0f, false);
        const std::vector<uint32_t> kProbe = DrawFrame(*spRenderer);
        ASSERT_EQ(kProbe.size(), kWidth * kHeight);
        EXPECT_EQ(kProbe[44 * kWidth + 4] & 0x00FFFFFFu, 0x00FFFFFFu);
        UiWindowManager::Get().DestroyWindow(pkProbe);
    }
    {
        // The font's atlas textures are device textures: made after the renderer.
        NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont(20);
        ASSERT_NE(spFont, nullptr);
        const std::string kText = "Ab " + kHanText + kGeulText + "xy";
        PgWinText* pkText = CreateTextControl(12, 10, 170, 40, spFont.get(), nullptr, nullptr, 0);
        ASSERT_NE(pkText, nullptr);
        pkText->SetAlign(0);
        pkText->SetText(kText.c_str());
        ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkText));
        pkText->UpdateNode(0.0f, false);
        ASSERT_EQ(pkText->GetTextNode()->CountQuads(), 6u);
        TextSize kSize;
        spFont->MeasureString(kText.c_str(), kSize);
        ASSERT_GT(kSize.cx, 40);

        const std::vector<uint32_t> kPixels = DrawFrame(*spRenderer);
        ASSERT_EQ(kPixels.size(), kWidth * kHeight);
        const int32_t iLeft = 12;
        const int32_t iTop = 10;
        const int32_t iHanLeft = iLeft + spFont->GetGlyph("A")->m_ucWidth + spFont->GetGlyph("b")->m_ucWidth +
                                 spFont->GetSpaceWidth();
        const int32_t iHanRight = iHanLeft + spFont->GetGlyph(kHanText.c_str())->m_ucWidth;
        int iInside = 0;
        int iKorean = 0;
        for (int32_t y = 0; y < static_cast<int32_t>(kHeight); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(kWidth); ++x)
            {
                const uint32_t uiPixel = kPixels[y * kWidth + x] & 0x00FFFFFFu;
                const bool bBox = x >= iLeft && x < iLeft + kSize.cx && y >= iTop && y < iTop + kSize.cy;
                if (!bBox)
                {
                    EXPECT_EQ(uiPixel, 0u) << "ink outside the box at " << x << "," << y;
                    continue;
                }
                if (uiPixel != 0)
                {
                    ++iInside;
                    // White glyphs: grey levels only.
                    EXPECT_EQ(uiPixel & 0xFF, (uiPixel >> 8) & 0xFF);
                    if (x >= iHanLeft && x < iHanRight)
                        ++iKorean;
                }
            }
        EXPECT_GT(iInside, 60);
        EXPECT_GT(iKorean, 15);
    }
    UiWindowManager::Get().Release();
    UiWindowManager::DestroyInstance();
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}
