// The ground items' icon-atlas shader on the OpenGL device (offscreen): an 8 x 8 atlas, one texel a
// cell, red but for cell 9 (column 1, row 1), which is green, on a quad filling the window. A
// geometry naming cell 9 in "*icon" shows that cell alone; without "*icon" the whole atlas shows.
// Also the one pass the shader builds for every draw.
#include "client/world/ground/DynaminUV.h"
#include "engine/core/extradata/NiIntegerExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "client/world/tests/QuadGLFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace iconatlasgl
{
constexpr uint32_t kSize = 64;

bool IsRed(uint32_t uiPixel)
{
    return ((uiPixel >> 16) & 0xFF) > 200 && ((uiPixel >> 8) & 0xFF) < 40;
}

bool IsGreen(uint32_t uiPixel)
{
    return ((uiPixel >> 8) & 0xFF) > 200 && ((uiPixel >> 16) & 0xFF) < 40;
}

class IconAtlasShaderGLTest : public QuadGLFixture
{
protected:
    void SetUp() override
    {
        StartRenderer(kSize);
        if (HasFatalFailure())
            return;

        NiRefPtr<NiPixelData> spPixels(new NiPixelData(8, 8, PixelFormatDesc::RGBA32));
        uint8_t* pucOut = spPixels->GetPixels();
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
            {
                uint8_t* pucTexel = pucOut + 4 * (y * 8 + x);
                const bool bCell9 = x == 1 && y == 1;
                pucTexel[0] = bCell9 ? 0 : 255;
                pucTexel[1] = bCell9 ? 255 : 0;
                pucTexel[2] = 0;
                pucTexel[3] = 255;
            }
        m_spAtlas = NiSourceTexture::CreateFromPixelData(spPixels.get()).get();
        // A quad filling the orthographic view (-2..2), texture (0,0) top left to (1,1) bottom right.
        m_spQuad = new NiTriShape(
            4, new NiPoint3[4]{NiPoint3(-2, 2, 0), NiPoint3(2, 2, 0), NiPoint3(-2, -2, 0), NiPoint3(2, -2, 0)}, nullptr,
            nullptr, new NiFloatPair[4]{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 1, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1});
        NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
        spTexturing->SetBaseTexture(m_spAtlas.get());
        // The pass lights the geometry: a white emissive material lets the texel colours through.
        NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
        spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
        m_spProperties = new NiInheritedProperties();
        m_spProperties->Store(spTexturing.get());
        m_spProperties->Store(spMaterial.get());
        // The pass fogs too: fog that starts just before the far plane leaves the quad clear.
        NiRefPtr<NiFogProperty> spFog(new NiFogProperty());
        spFog->SetFog(true);
        spFog->SetDepth(0.01f);
        m_spProperties->Store(spFog.get());
        m_spEffects = new NiInheritedEffects();
        m_spShader = new DynaminUV();
        ASSERT_TRUE(ShaderFactory::ApplyShader(m_spQuad.get(), m_spShader.get()));
    }
    void TearDown() override
    {
        m_spQuad = nullptr;
        m_spShader = nullptr;
        m_spAtlas = nullptr;
        StopRenderer();
    }

    NiRefPtr<NiTexture> m_spAtlas;
    NiRefPtr<DynaminUV> m_spShader;
};

TEST_F(IconAtlasShaderGLTest, ACellNamedOnTheGeometryFillsItAndWithoutOneTheWholeAtlasShows)
{
    // No "*icon": the whole atlas, red with the green cell at (1, 1) of eight.
    std::vector<uint32_t> kPixels = Frame();
    ASSERT_EQ(kPixels.size(), size_t{kSize} * kSize);
    EXPECT_TRUE(IsGreen(At(kPixels, 12, 12))) << std::hex << At(kPixels, 12, 12);
    for (uint32_t uiAt : {2u, 32u, 60u})
        EXPECT_TRUE(IsRed(At(kPixels, uiAt, uiAt))) << uiAt << " " << std::hex << At(kPixels, uiAt, uiAt);

    // Cell 9: the quad shows that cell alone (its middle green).
    NiRefPtr<NiIntegerExtraData> spCell(new NiIntegerExtraData());
    spCell->SetValue(9);
    ASSERT_TRUE(m_spQuad->AddExtraDataWithName("*icon", spCell.get()));
    kPixels = Frame();
    EXPECT_TRUE(IsGreen(At(kPixels, 32, 32))) << std::hex << At(kPixels, 32, 32);
    EXPECT_TRUE(IsGreen(At(kPixels, 28, 36))) << std::hex << At(kPixels, 28, 36);

    // Cell 0: the top-left cell, red.
    spCell->SetValue(0);
    kPixels = Frame();
    EXPECT_TRUE(IsRed(At(kPixels, 32, 32))) << std::hex << At(kPixels, 32, 32);
}

TEST_F(IconAtlasShaderGLTest, EveryDrawUsesTheOnePassWithTheGeometrysAtlasAndCell)
{
    ASSERT_TRUE(m_spShader->Initialize(m_spRenderer.get()));
    NiD3DRenderPass* pkPass = m_spShader->GetPass();
    ASSERT_NE(pkPass, nullptr);
    const struct
    {
        d3d9::D3DRENDERSTATETYPE eState;
        d3d9::DWORD uiValue;
    } akStates[] = {{d3d9::D3DRS_CULLMODE, 2},         {d3d9::D3DRS_ZENABLE, 1},         {d3d9::D3DRS_ZWRITEENABLE, 1},
                    {d3d9::D3DRS_ALPHABLENDENABLE, 1}, {d3d9::D3DRS_SRCBLEND, 5},        {d3d9::D3DRS_DESTBLEND, 6},
                    {d3d9::D3DRS_FOGENABLE, 1},        {d3d9::D3DRS_LIGHTING, 1},        {d3d9::D3DRS_ALPHATESTENABLE, 1},
                    {d3d9::D3DRS_ALPHAFUNC, 7},        {d3d9::D3DRS_ALPHAREF, 16}};
    for (const auto& kState : akStates)
    {
        d3d9::DWORD uiValue = 0;
        bool bSaved = true;
        ASSERT_TRUE(pkPass->GetRenderState(kState.eState, uiValue, bSaved)) << kState.eState;
        EXPECT_EQ(uiValue, kState.uiValue) << kState.eState;
        EXPECT_FALSE(bSaved) << kState.eState;
    }

    NiD3DDrawCall kCall;
    kCall.pkGeometry = m_spQuad.get();
    kCall.pkProperties = m_spProperties.get();
    // Without "*icon": 0, the one pass with the atlas and the identity matrix.
    EXPECT_EQ(m_spShader->PreparePasses(kCall), 0u);
    EXPECT_EQ(m_spShader->GetPassCount(), 1u);
    EXPECT_EQ(static_cast<NiD3DShader*>(m_spShader.get())->GetPass(0), pkPass);
    NiD3DTextureStage* pkStage = pkPass->GetStage(0);
    ASSERT_NE(pkStage, nullptr);
    EXPECT_EQ(pkStage->GetTexture(), m_spAtlas.get());
    EXPECT_TRUE(pkStage->GetUseTransform());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(pkStage->GetTextureMatrix().m[i][j], i == j ? 1.0f : 0.0f) << i << "," << j;

    // Cell 13 (column 5, row 1): an eighth of the atlas, moved there; then back to none.
    NiRefPtr<NiIntegerExtraData> spCell(new NiIntegerExtraData());
    spCell->SetValue(13);
    ASSERT_TRUE(m_spQuad->AddExtraDataWithName("*icon", spCell.get()));
    EXPECT_EQ(m_spShader->PreparePasses(kCall), 1u);
    const d3d9::D3DMATRIX& kMatrix = pkStage->GetTextureMatrix();
    EXPECT_EQ(kMatrix.m[0][0], 0.125f);
    EXPECT_EQ(kMatrix.m[1][1], 0.125f);
    EXPECT_EQ(kMatrix.m[2][0], 0.625f);
    EXPECT_EQ(kMatrix.m[2][1], 0.125f);
    EXPECT_EQ(kMatrix.m[2][2], 1.0f);
    // The next geometry without "*icon" gets the whole atlas again, not the last cell.
    NiRefPtr<NiTriShape> spPlain(new NiTriShape(3, new NiPoint3[3], nullptr, nullptr, nullptr, 0, 0, 1,
                                                 new uint16_t[3]{0, 1, 2}));
    kCall.pkGeometry = spPlain.get();
    EXPECT_EQ(m_spShader->PreparePasses(kCall), 0u);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(kMatrix.m[i][j], i == j ? 1.0f : 0.0f) << i << "," << j;
    kCall.pkGeometry = m_spQuad.get();

    // A geometry without a texturing property: the stage is left without a texture.
    NiRefPtr<NiInheritedProperties> spBare(new NiInheritedProperties());
    kCall.pkProperties = spBare.get();
    EXPECT_EQ(m_spShader->PreparePasses(kCall), 1u);
    EXPECT_EQ(pkStage->GetTexture(), nullptr);
}
} // namespace iconatlasgl
