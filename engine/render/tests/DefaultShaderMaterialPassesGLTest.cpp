// The default shader keeps its passes per material and reuses them for the next shape of an equal
// material. Each case draws a quad on the left, changes one thing the passes are built from, and
// draws a quad on the right in the same frame; the right quad must look exactly as it does when
// drawn alone in a fresh frame (where nothing kept can be reused), and the change must show (the
// right quad alone differs from the left one), so a reuse that missed the change is caught.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTextureTransform.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/tests/RenderedTexels.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

using namespace d3d9;

namespace materialpasses_gl
{
constexpr uint32_t kFrameSize = 64;

// A quad over [x0, x1] x [-0.9, 0.9] at depth 0 facing the camera, one colour at every corner,
// texture coordinates (0, 0) at the top left when asked for.
NiRefPtr<NiTriShape> Quad(float fX0, float fX1, const NiColorRGBA& kColor, bool bTextureCoordinates)
{
    const float fY0 = -0.9f, fY1 = 0.9f;
    auto* pkPoints = new NiPoint3[4]{NiPoint3(fX0, fY1, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY0, 0),
                                     NiPoint3(fX1, fY0, 0)};
    auto* pkNormals = new NiPoint3[4]{NiPoint3(0, 0, -1), NiPoint3(0, 0, -1), NiPoint3(0, 0, -1), NiPoint3(0, 0, -1)};
    auto* pkColors = new NiColorRGBA[4]{kColor, kColor, kColor, kColor};
    NiFloatPair* pkUV = bTextureCoordinates
                            ? new NiFloatPair[4]{NiFloatPair(0, 0), NiFloatPair(1, 0), NiFloatPair(0, 1), NiFloatPair(1, 1)}
                            : nullptr;
    return NiRefPtr<NiTriShape>(new NiTriShape(4, pkPoints, pkNormals, pkColors, pkUV, bTextureCoordinates ? 1 : 0, 0,
                                               2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
}

// What one case starts from: one property state for both quads (its texturing property by
// itself for changing), texture coordinates on the right quad, the right quad's effects.
struct Material
{
    NiRefPtr<NiInheritedProperties> spProperties;
    NiRefPtr<NiTexturingProperty> spTexturing;
    NiRefPtr<NiInheritedEffects> spRightEffects;
    // Effects listed in spRightEffects (the list does not hold them).
    std::vector<NiRefPtr<NiTextureEffect>> kEffects;
    bool bRightCoordinates = true;
};

struct PassCase
{
    PassCase(const char* pcCaseName, std::function<void(Material&)> kCaseChange,
             std::function<void(Material&)> kCaseStart = {})
        : pcName(pcCaseName), kChange(std::move(kCaseChange)), kStart(std::move(kCaseStart))
    {
    }
    const char* pcName;
    // Changes one thing between the left and the right quad.
    std::function<void(Material&)> kChange;
    // Adds to the starting material of every case (when given).
    std::function<void(Material&)> kStart;
};

void PrintTo(const PassCase& kCase, std::ostream* pkOut) { *pkOut << kCase.pcName; }

void MoveBaseTexture(Material& kMaterial, float fOffset)
{
    kMaterial.spTexturing->GetBaseMap()->SetTextureTransform(std::make_unique<NiTextureTransform>(
        NiFloatPair(fOffset, 0.0f), 0.0f, NiFloatPair(1.0f, 1.0f), NiFloatPair(0.5f, 0.5f), 0));
}

void BlendAlpha(Material& kMaterial)
{
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty();
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    kMaterial.spProperties->Store(spAlpha.get());
}

void Fog(Material& kMaterial, const NiColorRGB& kColor)
{
    NiRefPtr<NiFogProperty> spFog = new NiFogProperty();
    spFog->SetFog(true);
    spFog->SetFogFunction(NiFogProperty::FOG_Z_LINEAR);
    spFog->SetDepth(1.0f);
    spFog->SetFogColor(kColor);
    kMaterial.spProperties->Store(spFog.get());
}

void AddHalfTransparentDecal(Material& kMaterial)
{
    const uint32_t auiDecal[4] = {0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu};
    kMaterial.spTexturing->SetDecalMap(0, std::make_unique<NiTexturingMap>(MakeTexture2x2(auiDecal).get(), 0,
                                                                          NiTexturingMap::CLAMP_S_CLAMP_T,
                                                                          NiTexturingMap::FILTER_NEAREST));
}

class DefaultShaderMaterialPassesGLTest : public ::testing::TestWithParam<PassCase>
{
protected:
    void SetUp() override
    {
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_spRenderer =
            NiDX9Renderer::Create(kFrameSize, kFrameSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        const uint32_t auiFirst[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
        const uint32_t auiSecond[4] = {0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u, 0xFFFFFFFFu};
        const uint32_t auiBright[4] = {0xFFC0C0C0u, 0xFFC0C0C0u, 0xFFC0C0C0u, 0xFFC0C0C0u};
        m_spFirst = MakeTexture2x2(auiFirst);
        m_spSecond = MakeTexture2x2(auiSecond);
        m_spBright = MakeTexture2x2(auiBright);
    }
    void TearDown() override
    {
        m_kMaterial = Material{};
        m_spFirst = m_spSecond = m_spBright = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
    }

    // Base map of the first texture, nearest filtering, clamped, replace; vertex colours unlit.
    void StartMaterial()
    {
        m_kMaterial.spProperties = new NiInheritedProperties();
        m_kMaterial.spTexturing = new NiTexturingProperty();
        m_kMaterial.spTexturing->SetBaseTexture(m_spFirst.get());
        m_kMaterial.spTexturing->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
        m_kMaterial.spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_NEAREST);
        m_kMaterial.spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
        m_kMaterial.spProperties->Store(m_kMaterial.spTexturing.get());
        NiRefPtr<NiVertexColorProperty> spVertexColors = new NiVertexColorProperty();
        spVertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        spVertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        m_kMaterial.spProperties->Store(spVertexColors.get());
        m_kMaterial.spRightEffects = new NiInheritedEffects();
        m_kMaterial.bRightCoordinates = true;
    }

    // One frame: the left quad (when asked), the change (when given), the right quad.
    std::vector<uint32_t> Frame(bool bLeft, const std::function<void(Material&)>& kChange)
    {
        NiRefPtr<NiInheritedEffects> spNoEffects = new NiInheritedEffects();
        const NiColorRGBA kVertexColor(0.5f, 0.5f, 0.5f, 0.5f);
        NiRefPtr<NiTriShape> spLeft = Quad(-0.9f, -0.1f, kVertexColor, true);
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        const NiDX9Frustum kFrustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true};
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    kFrustum, NiDX9Viewport());
        if (bLeft)
            EXPECT_TRUE(m_spRenderer->RenderShape(spLeft.get(), m_kMaterial.spProperties.get(), spNoEffects.get()));
        if (kChange)
            kChange(m_kMaterial);
        NiRefPtr<NiTriShape> spRight = Quad(0.1f, 0.9f, kVertexColor, m_kMaterial.bRightCoordinates);
        EXPECT_TRUE(
            m_spRenderer->RenderShape(spRight.get(), m_kMaterial.spProperties.get(), m_kMaterial.spRightEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), kFrameSize, kFrameSize, FrontBufferAlpha::Keep);
    }

    // Pixels of the quad area of one side: columns from the quad's left edge, rows inside it.
    static std::vector<uint32_t> Side(const std::vector<uint32_t>& kPixels, uint32_t uiFirstColumn)
    {
        std::vector<uint32_t> kSide;
        for (uint32_t y = 5; y < 59; ++y)
            for (uint32_t x = uiFirstColumn; x < uiFirstColumn + 24; ++x)
                kSide.push_back(kPixels[y * kFrameSize + x] & 0x00FFFFFFu);
        return kSide;
    }

    static size_t CountDifferent(const std::vector<uint32_t>& kA, const std::vector<uint32_t>& kB)
    {
        size_t uiDifferent = 0;
        for (size_t i = 0; i < kA.size() && i < kB.size(); ++i)
        {
            const auto Channel = [](uint32_t uiPixel, int iShift) { return static_cast<int>((uiPixel >> iShift) & 0xFF); };
            for (const int iShift : {0, 8, 16})
                if (std::abs(Channel(kA[i], iShift) - Channel(kB[i], iShift)) > 1)
                {
                    ++uiDifferent;
                    break;
                }
        }
        return uiDifferent;
    }

    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiSourceTexture> m_spFirst, m_spSecond, m_spBright;
    Material m_kMaterial;
};

// Columns where each quad's inside starts (quads span 3.2 .. 28.8 and 35.2 .. 60.8).
constexpr uint32_t kLeftColumn = 4;
constexpr uint32_t kRightColumn = 36;

TEST_P(DefaultShaderMaterialPassesGLTest, TheShapeAfterAChangeLooksAsItDoesDrawnAlone)
{
    const PassCase& kCase = GetParam();
    StartMaterial();
    if (kCase.kStart)
        kCase.kStart(m_kMaterial);
    const std::vector<uint32_t> kTogether = Frame(true, kCase.kChange);
    // The changed material as it stands now, drawn alone in a new frame.
    const std::vector<uint32_t> kAlone = Frame(false, nullptr);
    ASSERT_EQ(kTogether.size(), size_t{kFrameSize} * kFrameSize);
    ASSERT_EQ(kAlone.size(), kTogether.size());
    // The change shows: the right quad alone differs from the left quad before the change.
    EXPECT_GT(CountDifferent(Side(kAlone, kRightColumn), Side(kTogether, kLeftColumn)), 100u) << kCase.pcName;
    // And the right quad drawn after the left one looks as it does alone.
    EXPECT_EQ(CountDifferent(Side(kTogether, kRightColumn), Side(kAlone, kRightColumn)), 0u) << kCase.pcName;
}

INSTANTIATE_TEST_SUITE_P(
    OneChange, DefaultShaderMaterialPassesGLTest,
    ::testing::Values(
        PassCase{"base texture replaced",
                 [](Material& kMaterial) {
                     const uint32_t auiTexels[4] = {0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u, 0xFFFFFFFFu};
                     kMaterial.spTexturing->SetBaseTexture(MakeTexture2x2(auiTexels).get());
                 }},
        PassCase{"apply mode replace to modulate",
                 [](Material& kMaterial) {
                     kMaterial.spTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
                 }},
        PassCase{"filter nearest to bilinear",
                 [](Material& kMaterial) {
                     kMaterial.spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_BILERP);
                 }},
        PassCase{"texture transform added",
                 [](Material& kMaterial) {
                     kMaterial.spTexturing->SetBaseMapParamA(NiTexturingMap::WRAP_S_WRAP_T);
                     MoveBaseTexture(kMaterial, 0.5f);
                 }},
        PassCase{"texture transform moved", [](Material& kMaterial) { MoveBaseTexture(kMaterial, 0.5f); },
                 [](Material& kMaterial) {
                     kMaterial.spTexturing->SetBaseMapParamA(NiTexturingMap::WRAP_S_WRAP_T);
                     MoveBaseTexture(kMaterial, 0.0f);
                 }},
        PassCase{"wrapping to clamping",
                 [](Material& kMaterial) {
                     kMaterial.spTexturing->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
                 },
                 [](Material& kMaterial) {
                     kMaterial.spTexturing->SetBaseMapParamA(NiTexturingMap::WRAP_S_WRAP_T);
                     MoveBaseTexture(kMaterial, 0.5f);
                 }},
        PassCase{"texture coordinates gone from the shape",
                 [](Material& kMaterial) { kMaterial.bRightCoordinates = false; }},
        PassCase{"alpha blending turned on under a decal", BlendAlpha, AddHalfTransparentDecal},
        // Fog over several passes takes the fog colour into the passes.
        PassCase{"fog colour changed over two passes",
                 [](Material& kMaterial) { Fog(kMaterial, NiColorRGB(0, 1, 0)); },
                 [](Material& kMaterial) {
                     AddHalfTransparentDecal(kMaterial);
                     BlendAlpha(kMaterial);
                     Fog(kMaterial, NiColorRGB(0, 0, 1));
                 }},
        PassCase{"a decal added", AddHalfTransparentDecal},
        PassCase{"an environment map reaches the shape",
                 [](Material& kMaterial) {
                     const uint32_t auiTexels[4] = {0xFF40C040u, 0xFF40C040u, 0xFF40C040u, 0xFF40C040u};
                     NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect();
                     spEffect->SetEffectTexture(MakeTexture2x2(auiTexels).get());
                     spEffect->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
                     spEffect->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
                     kMaterial.spRightEffects->Add(spEffect.get());
                     kMaterial.kEffects.push_back(spEffect);
                 }}),
    [](const ::testing::TestParamInfo<PassCase>& kInfo) { return "Case" + std::to_string(kInfo.index); });

// Shapes of one material share its passes: a frame of equal shapes builds them once, the next
// frame builds them again (kept passes do not outlive the frame), another material builds its own.
TEST_F(DefaultShaderMaterialPassesGLTest, EqualShapesOfAFrameShareThePassesBuiltForTheFirst)
{
    StartMaterial();
    NiD3DDefaultShader* pkShader = m_spRenderer->GetDefaultShader();
    ASSERT_NE(pkShader, nullptr);
    const auto DrawFrame = [&](NiInheritedProperties* pkSecondMaterial) {
        NiRefPtr<NiInheritedEffects> spNoEffects = new NiInheritedEffects();
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        const NiDX9Frustum kFrustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true};
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    kFrustum, NiDX9Viewport());
        for (int i = 0; i < 6; ++i)
        {
            const float fX = -0.9f + 0.3f * static_cast<float>(i);
            NiRefPtr<NiTriShape> spQuad = Quad(fX, fX + 0.2f, NiColorRGBA(1, 1, 1, 1), true);
            NiInheritedProperties* pkMaterial =
                (i % 2 == 1 && pkSecondMaterial) ? pkSecondMaterial : m_kMaterial.spProperties.get();
            EXPECT_TRUE(m_spRenderer->RenderShape(spQuad.get(), pkMaterial,
                                                  spNoEffects.get()));
        }
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
    };
    const uint64_t uiBuilt = pkShader->GetBuiltPassCount();
    const uint64_t uiReused = pkShader->GetReusedPassCount();
    DrawFrame(nullptr);
    EXPECT_EQ(pkShader->GetBuiltPassCount() - uiBuilt, 1u);
    EXPECT_EQ(pkShader->GetReusedPassCount() - uiReused, 5u);
    DrawFrame(nullptr);
    EXPECT_EQ(pkShader->GetBuiltPassCount() - uiBuilt, 2u);
    EXPECT_EQ(pkShader->GetReusedPassCount() - uiReused, 10u);

    // Every other shape of another material (another texture): each material built once.
    NiRefPtr<NiInheritedProperties> spOther = new NiInheritedProperties();
    NiRefPtr<NiTexturingProperty> spOtherTexturing = new NiTexturingProperty();
    spOtherTexturing->SetBaseTexture(m_spSecond.get());
    spOtherTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    spOther->Store(spOtherTexturing.get());
    DrawFrame(spOther.get());
    EXPECT_EQ(pkShader->GetBuiltPassCount() - uiBuilt, 4u);
    EXPECT_EQ(pkShader->GetReusedPassCount() - uiReused, 14u);
}
} // namespace materialpasses_gl
