// The sample effect files, loaded through the effect library and the shader factory, draw a quad
// on the OpenGL device (offscreen): the tint shader with its colour attribute (the file's default,
// then a colour given on the geometry) and the wave shader whose colour follows the time the
// time-sync controller keeps on the geometry. Every pixel of each frame is checked.
#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/shaderlib/EffectSampleFiles.h"
#include "engine/shaderlib/NiD3DXEffectShader.h"
#include "engine/shaderlib/NiD3DXEffectShaderLib.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace d3d9;

namespace fx_gl
{
// The edge of the square frame in pixels. The renderer and the copy read back both use it, and the
// tests expect kSize * kSize pixels.
constexpr uint32_t kSize = 16;

// Adapts the effect library's loader to the callback type of the shader factory. The first
// argument is not used. The cast requires the renderer to be an NiDX9Renderer, which is the type
// the fixture creates.
bool LoadLibrary(const char*, NiRenderer* pkRenderer, int iCount, char* apcDirectories[], bool bRecurse,
                 ShaderLibrary** ppkLibrary)
{
    return LoadD3DXEffectLibrary(static_cast<NiDX9Renderer*>(pkRenderer), iCount, apcDirectories, bRecurse,
                                 ppkLibrary);
}
} // namespace fx_gl

// SetUp writes the sample effects and registers them through the factory, a test applies one by
// name to the quad, and Draw renders a frame and returns its pixels for CountOther to compare.
class NiD3DXEffectShaderGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace fx_gl;
        // A create function set earlier is removed and Direct3D shut down, so that the renderer
        // below opens it anew.
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // The renderer's own image converter (textures are converted to the device's formats).
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_kFolder = os::CreateTempDirectory("fxgl");
        ASSERT_FALSE(m_kFolder.empty());
        // The files have to exist before the library is registered, because loading reads this
        // folder.
        ASSERT_TRUE(EffectSampleFiles::Write(os::ResolvePath(m_kFolder.c_str())));
        // Registration reaches the effect loader through this callback, so it is set first.
        ShaderFactory::SetClassCreateCallback(&fx_gl::LoadLibrary);
        char* apcFolders[1] = {m_kFolder.data()};
        ASSERT_TRUE(ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, false));
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
        // Four corners from -1 to 1 and the triangles 0, 2, 1 and 2, 3, 1 form a square that fills
        // the view set in Draw. The arrays are handed to the shape and not deleted here.
        m_spQuad = new NiTriShape(
            4, new NiPoint3[4]{NiPoint3(-1, 1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0)},
            nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1});
    }
    void TearDown() override
    {
        // The geometry is dropped first, since it refers to a shader. The factory's shaders and
        // libraries follow, then the effect system and finally the renderer they were made on.
        m_spQuad = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        if (ShaderFactory::GetInstance())
        {
            ShaderFactory::GetInstance()->RemoveAllShaders();
            ShaderFactory::GetInstance()->RemoveAllLibraries();
        }
        ShutdownD3DXEffectSystem();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
        if (!m_kFolder.empty())
            os::RemoveDirectoryTree(m_kFolder.c_str());
    }
    // Renders the quad once at the given time and returns the displayed frame row by row. The
    // result is empty if the frame could not be read back, so callers check the size before they
    // index it.
    std::vector<uint32_t> Draw(float fTime)
    {
        using namespace fx_gl;
        std::vector<uint32_t> kPixels;
        // The background is black, so in a frame expected in another colour, a pixel the quad
        // missed shows up as different.
        m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        // The camera stands at z = -5 and looks along +z. The quad at z = 0 is 5 units away,
        // between the limits 1 and 10, and the view from -1 to 1 matches its edges, so it covers
        // every pixel.
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        // The update runs before the shape is rendered, so that the time controller has stored
        // fTime when the shader reads it.
        m_spQuad->Update(fTime);
        EXPECT_TRUE(m_spRenderer->RenderShape(m_spQuad.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        D3DRef<IDirect3DSurface9> kCopy;
        D3DLOCKED_RECT kLocked;
        // The front buffer is copied into a system memory surface that can be locked. The chain
        // stops at the first call that fails.
        if (pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                  nullptr) != D3D_OK ||
            pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK ||
            kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        kPixels.resize(kSize * kSize);
        // Rows are copied one at a time because the pitch of the locked surface may be larger than
        // the 16 * 4 = 64 bytes of a row.
        for (uint32_t y = 0; y < kSize; ++y)
            std::memcpy(&kPixels[y * kSize], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, kSize * 4);
        kCopy->UnlockRect();
        return kPixels;
    }
    // Pixels whose colour differs from the expected one by more than two steps in a channel.
    static uint32_t CountOther(const std::vector<uint32_t>& kPixels, uint32_t uiRgb)
    {
        uint32_t uiOther = 0;
        // The shifts 0, 8 and 16 cover blue, green and red; alpha is ignored. The tolerance allows
        // for rounding: half intensity may arrive as 0x7F or 0x80, and both pass.
        for (uint32_t uiPixel : kPixels)
            for (uint32_t uiShift = 0; uiShift < 24; uiShift += 8)
                if (std::abs(int((uiPixel >> uiShift) & 0xFF) - int((uiRgb >> uiShift) & 0xFF)) > 2)
                {
                    ++uiOther;
                    // A pixel is counted once, however many of its channels differ.
                    break;
                }
        return uiOther;
    }

    bool m_bStartedLibrary = false;
    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::string m_kFolder;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiRefPtr<NiTriShape> m_spQuad;
};

TEST_F(NiD3DXEffectShaderGLTest, TheTintEffectDrawsItsColourAttributeAndTheGeometrysOwnColour)
{
    // 0xFFFFFFFF asks for the default implementation and not for a numbered one.
    ASSERT_TRUE(ShaderFactory::ApplyShaderByName(m_spQuad.get(), "SampleTint", 0xFFFFFFFFu));
    // Makes sure the shader came from the effect library before its output is judged.
    ASSERT_TRUE(IsKindOf(&NiD3DXEffectShader::ms_kTypeRecord, m_spQuad->GetShader()));
    std::vector<uint32_t> kPixels = Draw(0.0f);
    ASSERT_EQ(kPixels.size(), size_t{fx_gl::kSize} * fx_gl::kSize);
    // The file's default tint (1.0, 0.5, 0.25).
    EXPECT_EQ(CountOther(kPixels, 0xFF8040), 0u) << std::hex << "centre " << kPixels[8 * fx_gl::kSize + 8];
    // A colour of that name on the geometry is the attribute's value.
    NiRefPtr<NiColorExtraData> spTint(new NiColorExtraData);
    // Red 0, green 1 and blue 0.5 become 0x00FF80 in the frame.
    spTint->SetValue(NiColorRGBA(0.0f, 1.0f, 0.5f, 1.0f));
    // The name ties the value to the effect's attribute, so it has to match the one in the effect
    // file.
    ASSERT_TRUE(m_spQuad->AddExtraDataWithName("TintColor", spTint.get()));
    // The shader is not applied again; the colour on the geometry is picked up at the next draw.
    kPixels = Draw(0.0f);
    EXPECT_EQ(CountOther(kPixels, 0x00FF80), 0u) << std::hex << "centre " << kPixels[8 * fx_gl::kSize + 8];
}

TEST_F(NiD3DXEffectShaderGLTest, TheWaveEffectFollowsTheTimeTheControllerKeeps)
{
    ASSERT_TRUE(ShaderFactory::ApplyShaderByName(m_spQuad.get(), "SampleWave", 0xFFFFFFFFu));
    ASSERT_TRUE(IsKindOf(&NiD3DXEffectShader::ms_kTypeRecord, m_spQuad->GetShader()));
    // The shader's set-up gave the geometry its time and the controller that drives it.
    auto* pkTime = static_cast<NiFloatExtraData*>(m_spQuad->GetExtraData(NiD3DTimeSyncController::kTimeName));
    ASSERT_NE(pkTime, nullptr);
    // No update has run yet, so the time still has its starting value.
    EXPECT_EQ(pkTime->GetValue(), 0.0f);
    // Blue times (0.5 + 0.5 sin t): t = 0 gives half, t = pi/2 full, t = 3 pi/2 nothing.
    std::vector<uint32_t> kPixels = Draw(0.0f);
    ASSERT_EQ(kPixels.size(), size_t{fx_gl::kSize} * fx_gl::kSize);
    EXPECT_EQ(CountOther(kPixels, 0x000080), 0u) << std::hex << "centre " << kPixels[8 * fx_gl::kSize + 8];
    // At pi/2 the sine is 1 and the factor is 0.5 + 0.5 = 1, which gives full blue.
    kPixels = Draw(1.5707964f);
    // The update inside Draw moved the controller, which wrote the new time to the geometry's
    // extra data.
    EXPECT_NEAR(pkTime->GetValue(), 1.5707964f, 1e-6f);
    EXPECT_EQ(CountOther(kPixels, 0x0000FF), 0u) << std::hex << "centre " << kPixels[8 * fx_gl::kSize + 8];
    kPixels = Draw(4.712389f);
    EXPECT_EQ(CountOther(kPixels, 0x000000), 0u) << std::hex << "centre " << kPixels[8 * fx_gl::kSize + 8];
}

TEST_F(NiD3DXEffectShaderGLTest, AModelWhoseGeometryNamesTheTintEffectDrawsWithIt)
{
    // The sample model, written by the data set's writer and read back by the normal scene-file
    // loader: binding the declaration by name gives the geometry the effect shader.
    EngineStartupScope kEngine;
    ASSERT_TRUE(EffectSampleFiles::WriteTintModel(os::ResolvePath(m_kFolder.c_str())));
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.LoadFile((m_kFolder + EffectSampleFiles::kTintModelFile).c_str()));
    ASSERT_EQ(kStream.GetObjectCount(), 1u);
    auto* pkRoot = dynamic_cast<NiNode*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkRoot, nullptr);
    NiRefPtr<NiNode> spRoot(pkRoot);
    auto* pkQuad = dynamic_cast<NiTriShape*>(spRoot->GetAt(0));
    ASSERT_NE(pkQuad, nullptr);
    ASSERT_TRUE(IsKindOf(&NiD3DXEffectShader::ms_kTypeRecord, pkQuad->GetShader()));
    // The shader was bound while the file was loaded; the test itself never applies one.
    EXPECT_STREQ(pkQuad->GetShader()->GetName(), "SampleTint");
    // Draw renders m_spQuad, so the loaded geometry takes the place of the fixture's own quad.
    m_spQuad = pkQuad;
    const std::vector<uint32_t> kPixels = Draw(0.0f);
    // Released here because kEngine ends with the test body, before TearDown would drop the
    // reference.
    m_spQuad = nullptr;
    ASSERT_EQ(kPixels.size(), size_t{fx_gl::kSize} * fx_gl::kSize);
    // The file's default tint (1.0, 0.5, 0.25) over the whole frame, as from the factory.
    EXPECT_EQ(CountOther(kPixels, 0xFF8040), 0u) << std::hex << "centre " << kPixels[8 * fx_gl::kSize + 8];
}

TEST_F(NiD3DXEffectShaderGLTest, ATexturedEffectSamplesTheGeometrysBaseMapThroughItsSamplerState)
{
    // An effect whose pixel shader reads the base map through a sampler of sampler_state.
    const char* pcText = R"(texture BaseMap < string NTM = "base"; >;
sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Point; MagFilter = Point; };
float4x4 WorldViewProj : WorldViewProjection;
struct TexturedVertex
{
    float4 Position : POSITION;
    float2 Uv : TEXCOORD0;
};
TexturedVertex TexturedVS(float4 kPosition : POSITION, float2 kUv : TEXCOORD0)
{
    TexturedVertex kOut;
    kOut.Position = mul(kPosition, WorldViewProj);
    kOut.Uv = kUv;
    return kOut;
}
float4 TexturedPS(float2 kUv : TEXCOORD0) : COLOR { return tex2D(BaseSampler, kUv); }
technique Textured < string shadername = "SampleTextured"; >
{
    pass P0 { VertexShader = compile vs_2_0 TexturedVS(); PixelShader = compile ps_2_0 TexturedPS(); }
}
)";
    const std::string kPath = os::ResolvePath(m_kFolder.c_str()) + "/textured.fx";
    ASSERT_TRUE(os::WriteWholeFile(kPath.c_str(), pcText, std::strlen(pcText)));
    char* apcFolders[1] = {m_kFolder.data()};
    // The library registered in SetUp was loaded before textured.fx existed, so the folder has to
    // be loaded again for the new effect to be found.
    ASSERT_TRUE(ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, false));

    // A quad with texture coordinates and a base map of one colour (red 0x40, green 0xC0, blue 0x20).
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(2, 2, PixelFormatDesc::BGRA32, 1, 1);
    // Each pixel has four bytes in the order blue, green, red, alpha, so 20, C0, 40 in memory is
    // the colour 0x40C020 expected at the end.
    for (uint32_t i = 0; i < 4; ++i)
    {
        uint8_t* pucPixel = spPixels->GetPixels() + i * 4;
        pucPixel[0] = 0x20;
        pucPixel[1] = 0xC0;
        pucPixel[2] = 0x40;
        pucPixel[3] = 0xFF;
    }
    NiTextureFormatPrefs kPrefs;
    // The image has a single level, so no mipmaps are requested.
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty;
    NiRefPtr<NiSourceTexture> spBase = NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
    spTexturing->SetBaseTexture(spBase.get());
    // Draw passes these properties to RenderShape, so the texture is stored here as well as
    // attached to the shape below.
    m_spProperties->Store(spTexturing.get());
    auto* pkUV = new NiFloatPair[4]{NiFloatPair(0, 0), NiFloatPair(1, 0), NiFloatPair(0, 1), NiFloatPair(1, 1)};
    // The quad from SetUp has no texture coordinates, so it is replaced by one with a single set.
    // The coordinates follow the vertex order, from (0, 0) at the top left to (1, 1) at the bottom
    // right.
    m_spQuad = new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(-1, 1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0)}, nullptr,
        nullptr, pkUV, 1, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1});
    m_spQuad->AttachProperty(spTexturing.get());

    ASSERT_TRUE(ShaderFactory::ApplyShaderByName(m_spQuad.get(), "SampleTextured", 0xFFFFFFFFu));
    ASSERT_TRUE(IsKindOf(&NiD3DXEffectShader::ms_kTypeRecord, m_spQuad->GetShader()));
    const std::vector<uint32_t> kPixels = Draw(0.0f);
    ASSERT_EQ(kPixels.size(), size_t{fx_gl::kSize} * fx_gl::kSize);
    EXPECT_EQ(CountOther(kPixels, 0x40C020), 0u) << std::hex << "centre " << kPixels[8 * fx_gl::kSize + 8];
}
