// Small scenes drawn through the renderer and its default shader on the OpenGL device
// (offscreen), read back and compared with colours computed here: textures, lights, vertex
// colours, fog, blending, alpha test, depth test and a two-stage modulate.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/lights/NiSpotLight.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/tests/RenderedTexels.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace d3d9;

namespace
{
// Renders small scenes into a 64 x 64 target and compares the pixels read back with colours worked
// out from the same inputs. A test picks a projection, stores properties and lights in the
// fixture's shared sets, adds quads to the shape list and calls Draw, which returns the pixels for
// ExpectArea to check. The sets apply to the whole list, so all shapes of one Draw share the same
// state. The projection must be chosen before Draw, because SetUp does not set one.
constexpr uint32_t kSize = 64;

// Channels are signed so that ExpectArea can subtract them and take the absolute difference.
struct Rgb
{
    int r, g, b;
};

// Reads red from bits 16-23, green from 8-15 and blue from 0-7, and drops the top byte: 0xFFC86432
// gives 200, 100, 50.
Rgb Channels(uint32_t uiPixel)
{
    return Rgb{static_cast<int>((uiPixel >> 16) & 0xFF), static_cast<int>((uiPixel >> 8) & 0xFF),
               static_cast<int>(uiPixel & 0xFF)};
}

int To255(float fValue) { return static_cast<int>(std::lround(std::clamp(fValue, 0.0f, 1.0f) * 255.0f)); }

// A quad over [x0, x1] x [y0, y1] at depth z facing the camera (normal -z), corner colours
// top-left, top-right, bottom-left, bottom-right, texture coordinates (0, 0) at the top left.
NiRefPtr<NiTriShape> MakeQuad(float fX0, float fY0, float fX1, float fY1, float fZ, const NiColorRGBA (&akColors)[4],
                              bool bColors = true)
{
    // World y points up, so the top corners take fY1. The order top-left, top-right, bottom-left,
    // bottom-right must match the colours, the texture coordinates and the indices below.
    auto* pkPoints = new NiPoint3[4]{NiPoint3(fX0, fY1, fZ), NiPoint3(fX1, fY1, fZ), NiPoint3(fX0, fY0, fZ),
                                     NiPoint3(fX1, fY0, fZ)};
    auto* pkNormals = new NiPoint3[4]{NiPoint3(0, 0, -1), NiPoint3(0, 0, -1), NiPoint3(0, 0, -1), NiPoint3(0, 0, -1)};
    // Without colours the array is null and akColors is not read, which is why the lit tests can
    // pass an empty list.
    NiColorRGBA* pkColors = bColors ? new NiColorRGBA[4]{akColors[0], akColors[1], akColors[2], akColors[3]} : nullptr;
    auto* pkUV = new NiFloatPair[4]{NiFloatPair(0, 0), NiFloatPair(1, 0), NiFloatPair(0, 1), NiFloatPair(1, 1)};
    // The triangles 0-2-1 and 2-3-1 share the diagonal from top right to bottom left and wind the
    // same way, so culling treats both alike. The arrays are handed to the shape and are not
    // released here.
    return NiRefPtr<NiTriShape>(
        new NiTriShape(4, pkPoints, pkNormals, pkColors, pkUV, 1, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
}

NiRefPtr<NiTriShape> SolidQuad(float fX0, float fY0, float fX1, float fY1, float fZ, const NiColorRGBA& kColor)
{
    // Equal corners make interpolation give the same colour at every pixel.
    const NiColorRGBA akColors[4] = {kColor, kColor, kColor, kColor};
    return MakeQuad(fX0, fY0, fX1, fY1, fZ, akColors);
}

// Vertex colours drawn unlit.
NiRefPtr<NiVertexColorProperty> UnlitVertexColors()
{
    NiRefPtr<NiVertexColorProperty> spProperty = new NiVertexColorProperty();
    // The vertex colour serves as emission with no light terms added, so a test can expect it
    // unchanged without setting up any light.
    spProperty->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spProperty->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    return spProperty;
}
} // namespace

class RendererShadingGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The create function is cleared and Direct3D shut down before Create, so that nothing
        // from an earlier test is carried into this renderer.
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // The current converter is global state. It is saved before the assert below, so TearDown
        // can restore it even when the renderer could not be created.
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
    }
    void TearDown() override
    {
        // Scene objects are released first, then the renderer, and Direct3D is shut down last, so
        // that nothing outlives what it was drawn with.
        m_kShapes.clear();
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        m_kKeep.clear();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
    }

    void Orthographic()
    {
        // World x and y from -1 to 1 fill the target, so one pixel is 1/32 unit wide and x = 0
        // falls on the edge between columns 31 and 32. Depths from 1 to 10 are visible.
        m_kFrustum = NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true};
    }
    void Perspective()
    {
        // The half-width is 0.5 at depth 1 and grows with depth: at depth 5 the view reaches from
        // -2.5 to 2.5.
        m_kFrustum = NiDX9Frustum{-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 10.0f, false};
    }

    // Draws the shapes in one frame over the background colour, camera at z = -5 looking at +z.
    std::vector<uint32_t> Draw(const NiColorRGB& kBackground)
    {
        m_spRenderer->SetBackgroundColor(kBackground);
        // EXPECT is used throughout because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        // With the camera at z = -5 looking along +z, a point's depth is z + 5, so a quad at z = 0
        // lies at depth 5.
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    m_kFrustum, NiDX9Viewport());
        // Shapes are drawn in list order, on which the depth test scene relies.
        for (const auto& spShape : m_kShapes)
            EXPECT_TRUE(m_spRenderer->RenderShape(spShape.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());

        // The pixels come from the front buffer, so they can be read only after DisplayFrame has
        // presented the frame.
        return ReadFrontBufferPixels(m_spRenderer.get(), kSize, kSize, FrontBufferAlpha::Keep);
    }

    // Every pixel of the rectangle (x, y from the top left, end excluded) within the tolerance.
    void ExpectArea(const std::vector<uint32_t>& kPixels, uint32_t uiX0, uint32_t uiY0, uint32_t uiX1, uint32_t uiY1,
                    const Rgb& kWant, int iTolerance, const char* pcWhat)
    {
        // The size is checked before any indexing; a wrong size ends this function but not the
        // calling test.
        ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
        // Wrong pixels are counted and only the first is kept, so a bad area gives one message
        // instead of one per pixel.
        size_t uiWrong = 0;
        Rgb kFirstWrong{};
        for (uint32_t y = uiY0; y < uiY1; ++y)
            for (uint32_t x = uiX0; x < uiX1; ++x)
            {
                const Rgb kHave = Channels(kPixels[y * kSize + x]);
                if (std::abs(kHave.r - kWant.r) > iTolerance || std::abs(kHave.g - kWant.g) > iTolerance ||
                    std::abs(kHave.b - kWant.b) > iTolerance)
                {
                    if (uiWrong++ == 0)
                        kFirstWrong = kHave;
                }
            }
        EXPECT_EQ(uiWrong, 0u) << pcWhat << ": want " << kWant.r << "," << kWant.g << "," << kWant.b << " first wrong "
                               << kFirstWrong.r << "," << kFirstWrong.g << "," << kFirstWrong.b;
    }

    template <class T>
    T* Keep(T* pkObject)
    {
        // The reference is held until TearDown, so an object passed on as a raw pointer stays
        // alive through every Draw of the test.
        m_kKeep.emplace_back(pkObject);
        return pkObject;
    }

    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    std::vector<NiRefPtr<NiTriShape>> m_kShapes;
    std::vector<NiRefPtr<NiObject>> m_kKeep;
    NiDX9Frustum m_kFrustum;
};

TEST_F(RendererShadingGLTest, AnUnlitTexturedQuadShowsItsTexelsInItsFourQuarters)
{
    Orthographic();
    const uint32_t auiTexels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    NiRefPtr<NiSourceTexture> spTexture = MakeTexture2x2(auiTexels);
    NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty();
    spTexturing->SetBaseTexture(spTexture.get());
    spTexturing->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
    // Nearest filtering keeps each quarter a flat colour; a linear filter would blend neighbouring
    // texels across it.
    spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_NEAREST);
    // The quad's vertex colour is a 0.2 grey, so modulating would darken the texels to a fifth.
    // Matching texels therefore show that the texture replaces it.
    spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    m_spProperties->Store(spTexturing.get());
    // White vertex colours: replace mode shows the texture alone.
    m_kShapes.push_back(SolidQuad(-1, -1, 1, 1, 0, NiColorRGBA(0.2f, 0.2f, 0.2f, 1.0f)));
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 0));
    const auto Want = [](uint32_t uiTexel) { return Channels(uiTexel); };
    // The areas leave out the outer pixels and the two rows and columns around the middle, where
    // rounding could pick the neighbouring texel.
    ExpectArea(kPixels, 1, 1, 31, 31, Want(auiTexels[0]), 1, "top left");
    ExpectArea(kPixels, 33, 1, 63, 31, Want(auiTexels[1]), 1, "top right");
    ExpectArea(kPixels, 1, 33, 31, 63, Want(auiTexels[2]), 1, "bottom left");
    ExpectArea(kPixels, 33, 33, 63, 63, Want(auiTexels[3]), 1, "bottom right");
}

TEST_F(RendererShadingGLTest, AQuadLitByAnAmbientAndADirectionalLightHasTheSumOfBoth)
{
    Orthographic();
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty();
    const NiColorRGB kMatAmbient(0.5f, 0.25f, 1.0f), kMatDiffuse(0.8f, 0.6f, 0.2f);
    spMaterial->SetAmbientColor(kMatAmbient);
    spMaterial->SetDiffuseColor(kMatDiffuse);
    spMaterial->SetSpecularColor(NiColorRGB(0, 0, 0));
    spMaterial->SetEmittance(NiColorRGB(0, 0, 0));
    spMaterial->SetAlpha(1.0f);
    m_spProperties->Store(spMaterial.get());
    m_spProperties->Store(Keep(new NiVertexColorProperty()));

    const NiColorRGB kAmbient(0.2f, 0.4f, 0.1f), kDiffuse(0.9f, 0.5f, 1.0f);
    NiRefPtr<NiAmbientLight> spAmbient = new NiAmbientLight();
    spAmbient->SetAmbientColor(kAmbient);
    spAmbient->SetDimmer(1.0f);
    NiRefPtr<NiDirectionalLight> spSun = new NiDirectionalLight();
    // The sun's own ambient and specular are black, so it adds only its diffuse term to the sum.
    spSun->SetAmbientColor(NiColorRGB(0, 0, 0));
    spSun->SetDiffuseColor(kDiffuse);
    spSun->SetSpecularColor(NiColorRGB(0, 0, 0));
    // The light shines along (0.6, 0, 0.8): its first rotation column.
    NiMatrix3x3 kRotation;
    // The three columns are unit length and at right angles, so this is a pure rotation and the
    // light direction needs no rescaling.
    kRotation.m_afEntry[0][0] = 0.6f, kRotation.m_afEntry[1][0] = 0.0f, kRotation.m_afEntry[2][0] = 0.8f;
    kRotation.m_afEntry[0][1] = 0.0f, kRotation.m_afEntry[1][1] = 1.0f, kRotation.m_afEntry[2][1] = 0.0f;
    kRotation.m_afEntry[0][2] = -0.8f, kRotation.m_afEntry[1][2] = 0.0f, kRotation.m_afEntry[2][2] = 0.6f;
    spSun->SetRotate(kRotation);
    spSun->Update(0.0f);
    m_spEffects->Add(spAmbient.get());
    m_spEffects->Add(spSun.get());

    // No vertex colours are given, so the colour comes from the material and the lights.
    m_kShapes.push_back(MakeQuad(-1, -1, 1, 1, 0, {}, false));
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 0));
    // N . L with N = (0, 0, -1) and L = -(0.6, 0, 0.8).
    const float fLambert = 0.8f;
    // Red is 0.2 x 0.5 + 0.9 x 0.8 x 0.8 = 0.676, or 172; green is 0.34, or 87; blue is 0.26, or
    // 66. No channel reaches 1, so clamping cannot hide a wrong term.
    const Rgb kWant{To255(kAmbient.r * kMatAmbient.r + kDiffuse.r * kMatDiffuse.r * fLambert),
                    To255(kAmbient.g * kMatAmbient.g + kDiffuse.g * kMatDiffuse.g * fLambert),
                    To255(kAmbient.b * kMatAmbient.b + kDiffuse.b * kMatDiffuse.b * fLambert)};
    ExpectArea(kPixels, 0, 0, kSize, kSize, kWant, 2, "lit quad");
    EXPECT_EQ(m_spRenderer->GetRenderState()->GetRenderState(D3DRS_LIGHTING), 1u);
}

TEST_F(RendererShadingGLTest, VertexColoursAreInterpolatedFromTopToBottom)
{
    Orthographic();
    m_spProperties->Store(UnlitVertexColors().get());
    const NiColorRGBA kTop(1, 0, 0, 1), kBottom(0, 0, 1, 1);
    const NiColorRGBA akColors[4] = {kTop, kTop, kBottom, kBottom};
    m_kShapes.push_back(MakeQuad(-1, -1, 1, 1, 0, akColors));
    // The background is green and the gradient has no green at all, so any uncovered pixel fails
    // the check.
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 1, 0));
    for (uint32_t y : {0u, 16u, 31u, 47u, 63u})
    {
        // Colours are sampled at pixel centres, hence the half. Row 16 gives 16.5 / 64 = 0.258, so
        // red is 189 and blue is 66.
        const float fDown = (static_cast<float>(y) + 0.5f) / kSize;
        ExpectArea(kPixels, 0, y, kSize, y + 1, Rgb{To255(1.0f - fDown), 0, To255(fDown)}, 3, "gradient row");
    }
}

TEST_F(RendererShadingGLTest, LinearFogBlendsTowardsTheFogColourByDepth)
{
    Perspective();
    m_spProperties->Store(UnlitVertexColors().get());
    NiRefPtr<NiFogProperty> spFog = new NiFogProperty();
    spFog->SetFog(true);
    spFog->SetFogFunction(NiFogProperty::FOG_Z_LINEAR);
    spFog->SetDepth(1.0f);
    spFog->SetFogColor(NiColorRGB(0, 0, 1));
    m_spProperties->Store(spFog.get());
    // At z = 0 the quad lies 5 units from the camera and fills the view.
    m_kShapes.push_back(SolidQuad(-5, -5, 5, 5, 0, NiColorRGBA(1, 0, 0, 1)));
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 0));

    // Fog starts at far - range and ends at far (range = camera depth range x fog depth).
    const DX9RenderState* pkState = m_spRenderer->GetRenderState();
    // The render state holds the float's bits in an integer, so they are reinterpreted rather than
    // converted.
    const float fStart = DwordToFloat(pkState->GetRenderState(D3DRS_FOGSTART));
    const float fEnd = DwordToFloat(pkState->GetRenderState(D3DRS_FOGEND));
    EXPECT_NEAR(fEnd, 10.0f, 1e-4f);
    EXPECT_NEAR(fStart, 10.0f - pkState->GetCameraDepthRange(), 1e-4f);
    // This is the share of the quad's colour left at depth 5. With a depth range of 10 - 1 = 9,
    // fog starts at 1 and the share is 5/9: red 142, blue 113.
    const float fKeep = (fEnd - 5.0f) / (fEnd - fStart);
    // Near 0 or 1 the pixel would be almost pure fog or pure quad colour, and the check below
    // would say little about the blend.
    ASSERT_GT(fKeep, 0.1f);
    ASSERT_LT(fKeep, 0.9f);
    // Only the centre is compared, because there the distance from the camera practically equals
    // the depth; towards the edges the two differ.
    ExpectArea(kPixels, 30, 30, 34, 34, Rgb{To255(fKeep), 0, To255(1.0f - fKeep)}, 3, "fogged centre");
}

TEST_F(RendererShadingGLTest, AlphaBlendingMixesTheQuadWithTheClearColour)
{
    Orthographic();
    m_spProperties->Store(UnlitVertexColors().get());
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty();
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    m_spProperties->Store(spAlpha.get());
    const float fAlpha = 0.25f;
    m_kShapes.push_back(SolidQuad(-1, -1, 1, 1, 0, NiColorRGBA(1, 0, 0, fAlpha)));
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 1));
    // A quarter of red over three quarters of blue gives 64, 0, 191.
    ExpectArea(kPixels, 0, 0, kSize, kSize, Rgb{To255(fAlpha), 0, To255(1.0f - fAlpha)}, 2, "blended");
}

TEST_F(RendererShadingGLTest, AlphaTestKeepsOnlyTheFragmentsAboveTheReference)
{
    Orthographic();
    m_spProperties->Store(UnlitVertexColors().get());
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty();
    // With blending off, a fragment that passes the test appears at full strength, so the kept
    // half is pure green despite its alpha of 0.75.
    spAlpha->SetAlphaBlending(false);
    spAlpha->SetAlphaTesting(true);
    spAlpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
    spAlpha->SetTestRef(128);
    m_spProperties->Store(spAlpha.get());
    // Alpha 0.25 is about 64 and fails against 128; 0.75 is about 191 and passes. The quads meet
    // at x = 0, so columns 31 and 32 are left out of the checks.
    m_kShapes.push_back(SolidQuad(-1, -1, 0, 1, 0, NiColorRGBA(1, 0, 0, 0.25f)));
    m_kShapes.push_back(SolidQuad(0, -1, 1, 1, 0, NiColorRGBA(0, 1, 0, 0.75f)));
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 1));
    ExpectArea(kPixels, 0, 0, 31, kSize, Rgb{0, 0, 255}, 1, "rejected half");
    ExpectArea(kPixels, 33, 0, kSize, kSize, Rgb{0, 255, 0}, 1, "kept half");
}

TEST_F(RendererShadingGLTest, ADepthTestedFarQuadStaysBehindTheNearOneDrawnFirst)
{
    Orthographic();
    m_spProperties->Store(UnlitVertexColors().get());
    NiRefPtr<NiZBufferProperty> spDepth = new NiZBufferProperty();
    spDepth->SetZBufferTest(true);
    // The near quad must write its depth, or the far quad drawn later would have nothing to be
    // tested against.
    spDepth->SetZBufferWrite(true);
    spDepth->SetTestFunction(NiAlphaProperty::TEST_LESSEQUAL);
    m_spProperties->Store(spDepth.get());
    // Near red over the left half, then far green over everything.
    m_kShapes.push_back(SolidQuad(-1, -1, 0, 1, -1, NiColorRGBA(1, 0, 0, 1)));
    // The depths are 4 for red and 6 for green. Draw order alone would leave green on top
    // everywhere, so red on the left shows that the depth test worked.
    m_kShapes.push_back(SolidQuad(-1, -1, 1, 1, 1, NiColorRGBA(0, 1, 0, 1)));
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 1));
    ExpectArea(kPixels, 0, 0, 31, kSize, Rgb{255, 0, 0}, 1, "near quad");
    ExpectArea(kPixels, 33, 0, kSize, kSize, Rgb{0, 255, 0}, 1, "far quad where nothing is nearer");
}

TEST_F(RendererShadingGLTest, ADarkMapAndABaseMapModulateInTwoStages)
{
    Orthographic();
    const uint32_t uiBase = 0xFFC86432u;  // 200, 100, 50
    const uint32_t uiDark = 0xFF80FF40u;  // 128, 255, 64
    // All four texels are equal, so the result does not depend on texture coordinates or wrapping.
    const uint32_t auiBase[4] = {uiBase, uiBase, uiBase, uiBase};
    const uint32_t auiDark[4] = {uiDark, uiDark, uiDark, uiDark};
    NiRefPtr<NiSourceTexture> spBase = MakeTexture2x2(auiBase);
    NiRefPtr<NiSourceTexture> spDark = MakeTexture2x2(auiDark);
    NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty();
    spTexturing->SetBaseTexture(spBase.get());
    spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_NEAREST);
    auto spDarkMap = std::make_unique<NiTexturingMap>();
    spDarkMap->SetTexture(spDark.get());
    spDarkMap->SetFilterMode(NiTexturingMap::FILTER_NEAREST);
    // SetMap receives the map by move and spDarkMap is empty afterwards, so the texture and filter
    // must be set before this call.
    ASSERT_TRUE(spTexturing->SetMap(NiTexturingProperty::DARK_INDEX, std::move(spDarkMap)));
    spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    m_spProperties->Store(spTexturing.get());
    m_kShapes.push_back(SolidQuad(-1, -1, 1, 1, 0, NiColorRGBA(1, 1, 1, 1)));
    const std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 0));
    const Rgb kB = Channels(uiBase), kD = Channels(uiDark);
    // The product per channel is 200 x 128 / 255 = 100, 100 x 255 / 255 = 100 and 50 x 64 / 255 =
    // 13.
    const Rgb kWant{To255(kB.r / 255.0f * kD.r / 255.0f), To255(kB.g / 255.0f * kD.g / 255.0f),
                    To255(kB.b / 255.0f * kD.b / 255.0f)};
    ExpectArea(kPixels, 0, 0, kSize, kSize, kWant, 2, "dark x base");
}

TEST_F(RendererShadingGLTest, PointAndSpotLightsAttenuateAndStopAtTheCone)
{
    Orthographic();
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty();
    const NiColorRGB kMatDiffuse(1.0f, 0.5f, 0.25f);
    spMaterial->SetAmbientColor(NiColorRGB(0, 0, 0));
    spMaterial->SetDiffuseColor(kMatDiffuse);
    spMaterial->SetSpecularColor(NiColorRGB(0, 0, 0));
    spMaterial->SetEmittance(NiColorRGB(0, 0, 0));
    m_spProperties->Store(spMaterial.get());
    m_spProperties->Store(Keep(new NiVertexColorProperty()));
    // The same quad and material serve all three draws below; only the lights change.
    m_kShapes.push_back(MakeQuad(-1, -1, 1, 1, 0, {}, false));

    // A point light two units in front of the quad's centre: attenuation 1 / (1 + 0.5 x 2).
    NiRefPtr<NiPointLight> spPoint = new NiPointLight();
    spPoint->SetDiffuseColor(NiColorRGB(1, 1, 1));
    spPoint->SetAmbientColor(NiColorRGB(0, 0, 0));
    spPoint->SetSpecularColor(NiColorRGB(0, 0, 0));
    spPoint->SetConstantAttenuation(1.0f);
    spPoint->SetLinearAttenuation(0.5f);
    spPoint->SetQuadraticAttenuation(0.0f);
    // The light stands at z = -2 on the camera's side of the quad. A corner at (1, 1, 0) is then
    // sqrt(1 + 1 + 4) = sqrt(6) away.
    spPoint->SetTranslate(0.0f, 0.0f, -2.0f);
    spPoint->Update(0.0f);
    m_spEffects->Add(spPoint.get());
    std::vector<uint32_t> kPixels = Draw(NiColorRGB(0, 0, 0));
    // Lighting is computed at the vertices: every corner lies sqrt(6) from the light, at
    // N . L = 2 / sqrt(6); the four corners agree, so the whole quad has that colour.
    const float fDistance = std::sqrt(6.0f);
    // This is 0.816 / 2.225 = 0.367, which gives 94, 47 and 23 for the three channels.
    const float fFactor = (2.0f / fDistance) / (1.0f + 0.5f * fDistance);
    ExpectArea(kPixels, 0, 0, kSize, kSize,
               Rgb{To255(kMatDiffuse.r * fFactor), To255(kMatDiffuse.g * fFactor), To255(kMatDiffuse.b * fFactor)}, 2,
               "point-lit quad");

    // A spot light along +z: with a 60 degree half-angle the corners (35.3 degrees off its axis)
    // are inside its cone, with 20 degrees outside it.
    m_spEffects = new NiInheritedEffects();
    // The new effect set no longer holds the point light, so the spot light alone lights the quad.
    NiRefPtr<NiSpotLight> spSpot = new NiSpotLight();
    spSpot->SetDiffuseColor(NiColorRGB(1, 1, 1));
    spSpot->SetAmbientColor(NiColorRGB(0, 0, 0));
    spSpot->SetSpecularColor(NiColorRGB(0, 0, 0));
    spSpot->SetConstantAttenuation(1.0f);
    spSpot->SetLinearAttenuation(0.0f);
    spSpot->SetSpotAngle(60.0f);
    // With exponent 0 the light does not fade between the axis and the edge of the cone, so the
    // expected colour needs no cone term.
    spSpot->SetSpotExponent(0.0f);
    NiMatrix3x3 kAlongZ;
    // The first column becomes (0, 0, 1), the direction the light shines in, as with the
    // directional light above.
    kAlongZ.m_afEntry[2][0] = 1.0f;
    kAlongZ.m_afEntry[1][1] = 1.0f;
    kAlongZ.m_afEntry[0][2] = -1.0f;
    spSpot->SetRotate(kAlongZ);
    spSpot->SetTranslate(0.0f, 0.0f, -2.0f);
    spSpot->Update(0.0f);
    m_spEffects->Add(spSpot.get());
    kPixels = Draw(NiColorRGB(0, 0, 0));
    // Only N . L = 0.816 remains, since the linear attenuation is zero: 208, 104 and 52.
    const float fLambert = 2.0f / fDistance;
    ExpectArea(kPixels, 0, 0, kSize, kSize,
               Rgb{To255(kMatDiffuse.r * fLambert), To255(kMatDiffuse.g * fLambert), To255(kMatDiffuse.b * fLambert)},
               2, "spot-lit quad");
    // The light is already in the effect set, so narrowing its cone is enough for the next Draw.
    spSpot->SetSpotAngle(20.0f);
    spSpot->Update(0.0f);
    kPixels = Draw(NiColorRGB(0, 0, 0));
    // The centre lies on the light's axis, yet the whole quad is black: lighting is computed only
    // at the corners, and all four get nothing.
    ExpectArea(kPixels, 0, 0, kSize, kSize, Rgb{0, 0, 0}, 1, "corners outside the cone");
}
