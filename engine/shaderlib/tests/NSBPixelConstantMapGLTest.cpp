// A binary shader's pixel constant map drawing on the OpenGL device (offscreen): the pixel program
// writes its register c0, which the map fills per draw from the material, the time, a global and
// an operator; the packing definition lays out the positions. The pixels show each value.
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace d3d9;

namespace nsb_pixel_gl
{
// A small frame is enough, because DrawCentre looks at a single pixel, row 8 and column 8.
constexpr uint32_t kSize = 16;
const char kVertexAsm[] = "vs_2_0\ndcl_position v0\nmov oPos, v0\n";
// The colour comes from c0 alone, so the pixel shows what the constant map uploaded with nothing
// else mixed in.
const char kPixelAsm[] = "ps_2_0\nmov oC0, c0\n";

// One pass whose pixel program takes the map's values for every draw.
class PixelMapShader final : public NiD3DShader
{
public:
    // The base class runs first and its result is returned unchanged. A map that fails to set its
    // constants therefore does not fail the draw; it shows only in m_bAllSet.
    uint32_t SetupShaderPrograms(const NiD3DDrawCall& kCall) override
    {
        const uint32_t uiResult = NiD3DShader::SetupShaderPrograms(kCall);
        m_bAllSet = m_spMap && m_spMap->SetShaderConstants(m_spProgram.get(), kCall, GetCurrentPassIndex());
        return uiResult;
    }
    // Replaced by DrawCentre before each draw. While it is null, m_bAllSet becomes false.
    NiRefPtr<NiD3DShaderConstantMap> m_spMap;
    // The program whose registers the map fills. It must be the one bound in pass 0, otherwise the
    // constants would be meant for a program that does not draw.
    NiRefPtr<NiD3DPixelShader> m_spProgram;
    // Result of the latest draw only.
    bool m_bAllSet = false;
};
} // namespace nsb_pixel_gl

class NSBPixelConstantMapGLTest : public ::testing::Test
{
protected:
    // Builds what the draws share: renderer, one-pass shader, full-frame quad and an empty pixel
    // constant map. A test then has only to fill or replace the map.
    void SetUp() override
    {
        using namespace nsb_pixel_gl;
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // Read before Startup, so that TearDown leaves alone a library that was already running.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        NiRefPtr<NiD3DVertexShader> spVertex = NiDX9RendererLibrary::GetAsmCreator()->CreateVertexShaderFromBuffer(
            kVertexAsm, sizeof(kVertexAsm) - 1, "NsbGlVertex", nullptr, nullptr, nullptr, 0, false);
        NiRefPtr<NiD3DPixelShader> spPixel = NiDX9RendererLibrary::GetAsmCreator()->CreatePixelShaderFromBuffer(
            kPixelAsm, sizeof(kPixelAsm) - 1, "NsbGlPixel", nullptr, nullptr);
        ASSERT_TRUE(spVertex && spPixel);
        m_spShader = new PixelMapShader;
        ASSERT_TRUE(m_spShader->Initialize(m_spRenderer.get()));
        NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
        spPass->SetRenderState(D3DRS_LIGHTING, 0, true);
        spPass->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE, true);
        spPass->SetVertexShader(spVertex->GetVertexShader());
        spPass->SetPixelShader(spPixel->GetPixelShader());
        m_spShader->SetPass(0, spPass.get());
        m_spShader->SetPassCount(1);
        // The pass is given only the device shader from GetPixelShader, while the map needs the
        // engine's program object, so the shader keeps that separately.
        m_spShader->m_spProgram = spPixel;
        NSBPackingDef kPacking;
        // One Float3 position on stream 0, matching the single input v0 of the vertex program.
        ASSERT_TRUE(kPacking.AddPackingEntry(0, 0, 0, 2, 0, 0, 0));
        NiRefPtr<NiD3DShaderDeclaration> spDeclaration = kPacking.GetShaderDeclaration(m_spRenderer.get());
        ASSERT_NE(spDeclaration, nullptr);
        m_spShader->SetShaderDeclaration(spDeclaration.get());
        // The whole frame in clip space.
        m_spQuad = new NiTriShape(
            4, new NiPoint3[4]{NiPoint3(-1, 1, 0.5f), NiPoint3(1, 1, 0.5f), NiPoint3(-1, -1, 0.5f), NiPoint3(1, -1, 0.5f)},
            nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1});
        m_spQuad->SetShader(m_spShader.get());
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
        m_spNsbMap = new NSBConstantMap;
        // Must agree with DrawCentre, which asks for the pixel form of the map. The tests set the
        // same type on each map they put in its place.
        m_spNsbMap->SetProgramType(NSBConstantMap::NSB_PIXEL_SHADER);
    }
    // Drops the shape, shader and maps before the renderer they were used with, then Direct3D,
    // then the library. The renderer reference must go before ShutdownDirect3D.
    void TearDown() override
    {
        m_spQuad = nullptr;
        m_spShader = nullptr;
        m_spNsbMap = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }
    // Converts the binary shader's map into the renderer's, draws and answers the centre pixel.
    uint32_t DrawCentre()
    {
        using namespace nsb_pixel_gl;
        // Converting on each call is what lets a test swap m_spNsbMap, or change a global, and
        // simply draw again.
        m_spShader->m_spMap = m_spNsbMap->GetD3DSCM_Pixel(m_spRenderer.get(), nullptr);
        m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spQuad->Update(0.0f);
        EXPECT_TRUE(m_spRenderer->RenderShape(m_spQuad.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        D3DRef<IDirect3DSurface9> kCopy;
        D3DLOCKED_RECT kLocked;
        // The conditions stop at the first failure, so a surface that was not created is never
        // read or locked. 0xDEADBEEF has a non-zero top byte, which the masked result below cannot
        // have, so a failed read-back cannot be mistaken for a colour.
        if (pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                  nullptr) != D3D_OK ||
            pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK ||
            kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return 0xDEADBEEF;
        // Steps down 8 rows in bytes by the pitch, then 8 pixels to the right.
        const uint32_t uiPixel =
            reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(kLocked.pBits) + (kSize / 2) * kLocked.Pitch)[kSize / 2];
        kCopy->UnlockRect();
        return uiPixel & 0xFFFFFF;
    }

    bool m_bStartedLibrary = false;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<nsb_pixel_gl::PixelMapShader> m_spShader;
    NiRefPtr<NiTriShape> m_spQuad;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    // The map used by the next DrawCentre call; assigning another one here is how a test changes
    // the source of c0.
    NiRefPtr<NSBConstantMap> m_spNsbMap;
};

// Draws the same quad several times and changes only where c0 comes from. Each source gives a
// different colour from the draw before it, so a value left over from that draw would be noticed.
TEST_F(NSBPixelConstantMapGLTest, MaterialTimeGlobalAndOperatorValuesReachThePixels)
{
    constexpr uint32_t kDefined = ShaderConstantEntry::SCM_MAP_DEFINED;
    // The material's emissive colour.
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty);
    spMaterial->SetEmittance(NiColorRGB(0, 1, 0));
    spMaterial->SetAlpha(1.0f);
    // The material reaches the map through the properties that DrawCentre hands to RenderShape.
    m_spProperties->Store(spMaterial.get());
    // The entry targets register 0 and takes one register, which is the c0 the pixel program
    // writes out.
    ASSERT_TRUE(m_spNsbMap->AddEntry("Emissive", kDefined, 0, 0, 1, nullptr, 0, 0, nullptr, false));
    EXPECT_EQ(DrawCentre(), 0x00FF00u);
    EXPECT_TRUE(m_spShader->m_bAllSet);

    // The time: cos 0 is 1 in every channel.
    NiRefPtr<NSBConstantMap> spTimeMap(new NSBConstantMap);
    spTimeMap->SetProgramType(NSBConstantMap::NSB_PIXEL_SHADER);
    ASSERT_TRUE(spTimeMap->AddEntry("cos_time", kDefined, 0, 0, 1, nullptr, 0, 0, nullptr, false));
    m_spNsbMap = spTimeMap;
    NiRefPtr<NiFloatExtraData> spTime(new NiFloatExtraData);
    // The time travels with the shape as extra data found by this name.
    ASSERT_TRUE(m_spQuad->AddExtraDataWithName("ZVB_UpdateTime", spTime.get()));
    EXPECT_EQ(DrawCentre(), 0xFFFFFFu);

    // A global, changed between frames, and a float global times a vector constant.
    NiRefPtr<NSBConstantMap> spGlobalMap(new NSBConstantMap);
    spGlobalMap->SetProgramType(NSBConstantMap::NSB_PIXEL_SHADER);
    const float afRed[4] = {1, 0, 0, 1};
    // The 16 bytes are the four floats of afRed, the value the global starts with.
    ASSERT_TRUE(spGlobalMap->AddEntry("NsbGlTint", uint32_t{ShaderConstantEntry::SCM_MAP_GLOBAL} | ShaderConstantEntry::VT_POINT4,
                                      0, 0, 1, nullptr, 16, 4, afRed, true));
    m_spNsbMap = spGlobalMap;
    EXPECT_EQ(DrawCentre(), 0xFF0000u);
    const float afBlue[4] = {0, 0, 1, 1};
    // The map is not touched, only the value held under the global's name. The blue pixel shows
    // that the next conversion and draw pick up the new value and not the red given to AddEntry.
    ASSERT_TRUE(NiD3DShaderFactory::SetGlobalShaderConstant("NsbGlTint", 16, afBlue));
    EXPECT_EQ(DrawCentre(), 0x0000FFu);

    NiRefPtr<NSBConstantMap> spOperatorMap(new NSBConstantMap);
    spOperatorMap->SetProgramType(NSBConstantMap::NSB_PIXEL_SHADER);
    const float afWhite[4] = {1, 1, 1, 1};
    const float fQuarter = 0.25f;
    // With kNoRegister the two constants are operands only and take no register, which leaves c0
    // to the operator's result.
    ASSERT_TRUE(spOperatorMap->AddEntry("White", uint32_t{ShaderConstantEntry::SCM_MAP_CONSTANT} | ShaderConstantEntry::VT_POINT4,
                                        0, ShaderConstantEntry::kNoRegister, 1, nullptr, 16, 4, afWhite, true));
    ASSERT_TRUE(spOperatorMap->AddEntry("Quarter", uint32_t{ShaderConstantEntry::SCM_MAP_CONSTANT} | ShaderConstantEntry::VT_FLOAT,
                                        0, ShaderConstantEntry::kNoRegister, 1, nullptr, 4, 4, &fQuarter, true));
    // Entries 0 and 1 of this map, "White" and "Quarter", are the operands, so they are added
    // first. The entry carries no data of its own; its result goes to register 0.
    ASSERT_TRUE(spOperatorMap->AddEntry("Dim", uint32_t{ShaderConstantEntry::SCM_MAP_OPERATOR} | ShaderConstantEntry::VT_POINT4,
                                        0 | 1u << 12 | 1u << 28, 0, 1, nullptr, 0, 0, nullptr, false));
    m_spNsbMap = spOperatorMap;
    const uint32_t uiDim = DrawCentre();
    // 1 * 0.25 * 255 is 63.75, which a device may round to 64 (0x40) or cut to 63 (0x3F). Both are
    // accepted.
    EXPECT_TRUE(uiDim == 0x404040u || uiDim == 0x3F3F3Fu) << std::hex << uiDim;
}
