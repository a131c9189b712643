// A shape drawn on the OpenGL device (offscreen) through a shader whose declaration lays its
// vertices out differently from the fixed-function order (colour before position): the pixels
// show the vertex colours only when the geometry is packed by the declaration and drawn with it.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/geometry/VertexPackTable.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace d3d9;

namespace
{
// Renders one quad through a custom shader into a small square target and judges the result from
// the pixels read back. SetUp builds the renderer and the shared property and effect state,
// MakeShader wraps a declaration in a one-pass shader, Draw runs a complete frame over m_kShapes,
// and CountOther scores a rectangle of the returned pixels. A test has to make the shader, attach
// it to a shape and add the shape to m_kShapes before it draws. This size is both the target's
// side and the row length used to index pixels.
constexpr uint32_t kSize = 32;

// A quad over [x0, x1] x [y0, y1] at depth 0 of one colour.
NiRefPtr<NiTriShape> Quad(float fX0, float fY0, float fX1, float fY1, const NiColorRGBA& kColor)
{
    // Corners run top left, top right, bottom left, bottom right, so triangles 0,2,1 and 2,3,1
    // share the diagonal 1-2 and wind the same way.
    return NiRefPtr<NiTriShape>(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(fX0, fY1, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY0, 0), NiPoint3(fX1, fY0, 0)},
        nullptr, new NiColorRGBA[4]{kColor, kColor, kColor, kColor}, nullptr, 0, 0, 2,
        new uint16_t[6]{0, 2, 1, 2, 3, 1}));
}
} // namespace

class ShaderDeclarationGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The creation function is reset before the shutdown, so the renderer made below starts
        // from neither a function nor a Direct3D object left by an earlier test.
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        VertexPackTable::Create();
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
    }
    void TearDown() override
    {
        // Shapes refer to the shader and the shader to the renderer, so references are dropped in
        // that order, and the pack table goes last because it was created before the renderer.
        m_kShapes.clear();
        m_spShader = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        VertexPackTable::Destroy();
    }

    // One pass, unlit, no culling, with the declaration.
    void MakeShader(NiD3DShaderDeclaration* pkDeclaration)
    {
        m_spShader = new NiD3DShader();
        ASSERT_TRUE(m_spShader->Initialize(m_spRenderer.get()));
        NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
        // With lighting off the vertex colour reaches the pixel unshaded, which lets the test
        // compare exact RGB values.
        spPass->SetRenderState(D3DRS_LIGHTING, 0, true);
        spPass->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE, true);
        m_spShader->SetPass(0, spPass.get());
        m_spShader->SetPassCount(1);
        m_spShader->SetShaderDeclaration(pkDeclaration);
    }

    std::vector<uint32_t> Draw()
    {
        // The black clear gives uncovered pixels a known value, 0x000000, that the test can check
        // as well.
        m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        // An orthographic view spanning -1 to 1 on both axes maps x to pixel (x + 1) * 16, so a
        // quad from x = 0 to 1 covers columns 16 to 31. The camera sits at z = -5, which puts
        // depth 0 at distance 5, between the planes at 1 and 10.
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        for (const auto& spShape : m_kShapes)
            EXPECT_TRUE(m_spRenderer->RenderShape(spShape.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), kSize, kSize, FrontBufferAlpha::Keep);
    }

    // Pixels of the rectangle (end excluded) whose RGB differs from the colour.
    static uint32_t CountOther(const std::vector<uint32_t>& kPixels, uint32_t uiX0, uint32_t uiY0, uint32_t uiX1,
                               uint32_t uiY1, uint32_t uiRgb)
    {
        // Pixels are stored row by row, and the mask drops the alpha that the read-back keeps:
        // 0xFF00FF00 compares as 0x00FF00.
        uint32_t uiOther = 0;
        for (uint32_t y = uiY0; y < uiY1; ++y)
            for (uint32_t x = uiX0; x < uiX1; ++x)
                uiOther += (kPixels[y * kSize + x] & 0xFFFFFF) != uiRgb ? 1 : 0;
        return uiOther;
    }

    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiRefPtr<NiD3DShader> m_spShader;
    std::vector<NiRefPtr<NiTriShape>> m_kShapes;
};

TEST_F(ShaderDeclarationGLTest, AQuadPackedColourFirstDrawsItsColourWhereItsPositionsSay)
{
    NiRefPtr<NiD3DShaderDeclaration> spDeclaration = NiD3DShaderDeclaration::Create(m_spRenderer.get(), 2, 1);
    ASSERT_NE(spDeclaration, nullptr);
    // Entry order sets the layout inside the vertex: colour comes first and position follows it,
    // both in stream 0.
    ASSERT_TRUE(spDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_COLOR, 4, 0));
    ASSERT_TRUE(spDeclaration->SetEntry(1, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, 2, 0));
    MakeShader(spDeclaration.get());
    // The right half green, the left half left clear.
    NiRefPtr<NiTriShape> spQuad = Quad(0, -1, 1, 1, NiColorRGBA(0, 1, 0, 1));
    spQuad->SetShader(m_spShader.get());
    m_kShapes.push_back(spQuad);

    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
    // On failure the message shows one pixel from inside the quad, column 24 of row 16, and one
    // from the clear half, column 4.
    EXPECT_EQ(CountOther(kPixels, kSize / 2, 0, kSize, kSize, 0x00FF00), 0u) << std::hex << kPixels[16 * kSize + 24] << " " << kPixels[16*kSize+4];
    EXPECT_EQ(CountOther(kPixels, 0, 0, kSize / 2, kSize, 0x000000), 0u);
    auto* pkRecord = static_cast<GeometryBufferData*>(spQuad->GetModelData()->GetRendererData());
    ASSERT_NE(pkRecord, nullptr);
    // A 4-byte packed colour and three 4-byte position floats make 16; a colour kept as four
    // floats would give 28.
    EXPECT_EQ(pkRecord->GetStride(0), 16u) << "packed in the declaration's layout";

    // A second frame with changed colours repacks through the declaration.
    for (uint32_t i = 0; i < 4; ++i)
        spQuad->GetModelData()->GetColors()[i] = NiColorRGBA(1, 0, 0, 1);
    // The colours were edited in place, so the model data must be told. If the old packed vertices
    // were drawn again, all 512 pixels of the right half would count as wrong. Red also exposes
    // swapped red and blue channels, which green cannot.
    spQuad->GetModelData()->MarkAsChanged(0x4);
    const std::vector<uint32_t> kRed = Draw();
    ASSERT_EQ(kRed.size(), size_t{kSize} * kSize);
    EXPECT_EQ(CountOther(kRed, kSize / 2, 0, kSize, kSize, 0xFF0000), 0u);
}
