// The portrait mask shaders on the OpenGL device (offscreen): a base texture whose outer texels
// are red and whose centre 2 x 2 texels are green, cut by a mask whose left half is opaque, drawn
// over blue. Without a texture rectangle the whole base is shown; with (0.25, 0.25, 0.5, 0.5) its
// centre quarter fills the window. The blended shader leaves the background where the mask is
// clear; the unblended one writes the colour there as it is. Also the texture window's size from
// its geometry and the same texture set twice.
#include "client/ui/window/UiWindowManager.h"
#include "client/world/mask/MaskShader.h"
#include "client/world/mask/TextureWin.h"
#include "engine/core/extradata/NiBinaryExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "client/world/tests/QuadGLFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace maskgl
{
constexpr uint32_t kSize = 64;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

bool Near(uint32_t uiPixel, uint32_t uiRgb)
{
    for (int iShift = 0; iShift < 24; iShift += 8)
        if (std::abs(int((uiPixel >> iShift) & 0xFF) - int((uiRgb >> iShift) & 0xFF)) > 8)
            return false;
    return true;
}

NiRefPtr<NiTexture> MakeTexture(uint32_t uiSize, uint32_t (*pfnTexel)(uint32_t, uint32_t))
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiSize, uiSize, PixelFormatDesc::RGBA32));
    uint8_t* pucOut = spPixels->GetPixels();
    for (uint32_t y = 0; y < uiSize; ++y)
        for (uint32_t x = 0; x < uiSize; ++x)
        {
            const uint32_t uiArgb = pfnTexel(x, y);
            uint8_t* pucTexel = pucOut + 4 * (y * uiSize + x);
            pucTexel[0] = uint8_t(uiArgb >> 16);
            pucTexel[1] = uint8_t(uiArgb >> 8);
            pucTexel[2] = uint8_t(uiArgb);
            pucTexel[3] = uint8_t(uiArgb >> 24);
        }
    return NiRefPtr<NiTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get()).get());
}

// A quad filling the orthographic view (-2..2), texture sets 0 and 1 both (0,0) top left to
// (1,1) bottom right.
NiRefPtr<NiTriShape> MakeQuad()
{
    auto* pkTexture = new NiFloatPair[8]{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    return NiRefPtr<NiTriShape>(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(-2, 2, 0), NiPoint3(2, 2, 0), NiPoint3(-2, -2, 0), NiPoint3(2, -2, 0)}, nullptr,
        nullptr, pkTexture, 2, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
}
} // namespace maskgl

class MaskShaderGLTest : public QuadGLFixture
{
protected:
    void SetUp() override
    {
        using namespace maskgl;
        StartRenderer(kSize);
        if (HasFatalFailure())
            return;
        // Outer texels red, the centre 2 x 2 green.
        m_spBase = MakeTexture(4, [](uint32_t x, uint32_t y) -> uint32_t {
            return (x == 1 || x == 2) && (y == 1 || y == 2) ? 0xFF00FF00u : 0xFFFF0000u;
        });
        // White; opaque on the left half, clear on the right.
        m_spMask = MakeTexture(2, [](uint32_t x, uint32_t) -> uint32_t { return x == 0 ? 0xFFFFFFFFu : 0x00FFFFFFu; });
        m_spQuad = MakeQuad();
        NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
        spTexturing->SetBaseTexture(m_spBase.get());
        // Nearest texels, so that each texel's middle shows its own colour.
        spTexturing->SetBaseMapParamB(0);
        spTexturing->SetMap(NiTexturingProperty::DARK_INDEX, std::make_unique<NiTexturingMap>(m_spMask.get(), 1));
        m_spProperties = new NiInheritedProperties();
        m_spProperties->Store(spTexturing.get());
        m_spEffects = new NiInheritedEffects();
    }
    void TearDown() override
    {
        m_spQuad = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        m_spBase = nullptr;
        m_spMask = nullptr;
        ReleaseMaskShaders();
        StopRenderer();
    }

    NiRefPtr<NiTexture> m_spBase;
    NiRefPtr<NiTexture> m_spMask;
};

TEST_F(MaskShaderGLTest, TheBlendedShaderShowsTheWholeBaseWhereTheMaskIsOpaque)
{
    using namespace maskgl;
    ASSERT_TRUE(ShaderFactory::ApplyShader(m_spQuad.get(), GetMaskShader()));
    EXPECT_STREQ(m_spQuad->GetShader()->GetName(), "QZPortrait");
    const std::vector<uint32_t> kPixels = Frame();
    ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
    // Left half: texel (0, y) red, texel (1, 1) green.
    EXPECT_TRUE(Near(At(kPixels, 8, 8), kRed)) << std::hex << At(kPixels, 8, 8);
    EXPECT_TRUE(Near(At(kPixels, 24, 24), kGreen)) << std::hex << At(kPixels, 24, 24);
    EXPECT_TRUE(Near(At(kPixels, 8, 56), kRed)) << std::hex << At(kPixels, 8, 56);
    // Right half: the clear mask leaves the background.
    for (uint32_t y : {8u, 24u, 40u, 56u})
        EXPECT_TRUE(Near(At(kPixels, 40, y), kBlue) && Near(At(kPixels, 56, y), kBlue)) << y;
}

TEST_F(MaskShaderGLTest, ATextureRectangleShowsTheCentreQuarter)
{
    using namespace maskgl;
    ASSERT_TRUE(ShaderFactory::ApplyShader(m_spQuad.get(), GetMaskShaderNoAlphaBlend()));
    EXPECT_STREQ(m_spQuad->GetShader()->GetName(), "QZPortrait22");
    std::vector<uint32_t> kPixels = Frame();
    ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
    // Unblended: the masked colour on both halves; the whole base: red corners, green middle.
    EXPECT_TRUE(Near(At(kPixels, 8, 8), kRed)) << std::hex << At(kPixels, 8, 8);
    EXPECT_TRUE(Near(At(kPixels, 56, 56), kRed)) << std::hex << At(kPixels, 56, 56);
    EXPECT_TRUE(Near(At(kPixels, 40, 40), kGreen)) << std::hex << At(kPixels, 40, 40);
    // The rectangle as the texture window keeps it: four floats named "*texmat".
    const float afRect[4] = {0.25f, 0.25f, 0.5f, 0.5f};
    std::unique_ptr<unsigned char[]> spBytes(new unsigned char[16]);
    std::memcpy(spBytes.get(), afRect, 16);
    NiRefPtr<NiBinaryExtraData> spRect(new NiBinaryExtraData());
    spRect->SetValue(16, std::move(spBytes));
    ASSERT_TRUE(m_spQuad->AddExtraDataWithName("*texmat", spRect.get()));
    kPixels = Frame();
    // Between the texel middles of the shown quarter (the base stage filters linearly): green
    // alone, where the whole base showed red and green.
    for (uint32_t y : {17u, 24u, 40u, 47u})
        for (uint32_t x : {17u, 24u, 40u, 47u})
            EXPECT_TRUE(Near(At(kPixels, x, y), kGreen)) << x << "," << y << " " << std::hex << At(kPixels, x, y);
}

TEST_F(MaskShaderGLTest, TheTextureWindowTakesItsSizeAndItsTextureOnce)
{
    NiRefPtr<NiTriShape> spGeometry(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(-0.4f, 64, 0), NiPoint3(63.6f, 64, 0), NiPoint3(-0.4f, 0, 0), NiPoint3(63.6f, 0, 0)},
        nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    NiRefPtr<TextureWin> spWin(CreateTextureWin(10, 20, spGeometry.get(), nullptr));
    ASSERT_NE(spWin, nullptr);
    EXPECT_EQ(spWin->GetWidth(), 64);
    EXPECT_EQ(spWin->GetHeight(), 64);
    EXPECT_EQ(spGeometry->GetShader(), GetMaskShader());
    EXPECT_EQ(spGeometry->GetParent(), spWin.get());
    spWin->SetTexture(m_spBase.get());
    auto* pkTexturing = static_cast<NiTexturingProperty*>(spGeometry->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkTexturing, nullptr);
    EXPECT_EQ(pkTexturing->GetBaseMap()->GetTexture(), m_spBase.get());
    // The same texture again is not set again (the map keeps what was put there since).
    pkTexturing->SetBaseTexture(m_spMask.get());
    spWin->SetTexture(m_spBase.get());
    EXPECT_EQ(pkTexturing->GetBaseMap()->GetTexture(), m_spMask.get());
    // The rectangle is kept as four floats and overwritten in place.
    spWin->SetTextureRect(0.25f, 0.5f, 0.75f, 1.0f);
    auto* pkRect = dynamic_cast<NiBinaryExtraData*>(spGeometry->GetExtraData("*texmat"));
    ASSERT_NE(pkRect, nullptr);
    spWin->SetTextureRect(0.5f, 0.25f, 2.0f, 3.0f);
    EXPECT_EQ(spGeometry->GetExtraData("*texmat"), pkRect);
    float afRect[4];
    ASSERT_EQ(pkRect->GetSize(), 16u);
    std::memcpy(afRect, pkRect->GetData(), 16);
    EXPECT_EQ(afRect[0], 0.5f);
    EXPECT_EQ(afRect[1], 0.25f);
    EXPECT_EQ(afRect[2], 2.0f);
    EXPECT_EQ(afRect[3], 3.0f);
    UiWindowManager::Get().CloseWindow(spWin.get());
    // The opaque window draws its geometry with the unblended shader.
    NiRefPtr<NiTriShape> spOpaqueGeometry(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(0, 32, 0), NiPoint3(32, 32, 0), NiPoint3(0, 0, 0), NiPoint3(32, 0, 0)},
        nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    NiRefPtr<TextureWin> spOpaque(CreateTextureWinOpaque(0, 0, spOpaqueGeometry.get(), nullptr));
    ASSERT_NE(spOpaque, nullptr);
    EXPECT_EQ(spOpaqueGeometry->GetShader(), GetMaskShaderNoAlphaBlend());
    EXPECT_EQ(spOpaque->GetWidth(), 32);
    UiWindowManager::Get().CloseWindow(spOpaque.get());
    // A window needs a geometry with vertices.
    EXPECT_EQ(CreateTextureWinOpaque(0, 0, nullptr, nullptr), nullptr);
}
