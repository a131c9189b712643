// A geometry whose material names the two-pass sample shader, loaded from its binary file through
// the binary shader library and the shader factory, drawn on the OpenGL device (offscreen): the
// base pass tints the base map by the shader's colour attribute, the glow pass adds the map times
// its constant. Every pixel of the frame is checked. The same shader written only as a text file
// is turned into its binary file by the library's parse run and draws the same pixels.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/shaderlib/NSBSampleShaders.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "engine/shaderlib/NiBinaryShader.h"
#include "platform/os/File.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace d3d9;

namespace nsb_gl
{
// Width and height of the frame in pixels. Draw uses it for the copy surface as well, so a full
// readback holds 16 * 16 = 256 pixels.
constexpr uint32_t kSize = 16;

bool LoadLibrary(const char* pcLibFile, NiRenderer* pkRenderer, int iCount, char* apcDirectories[], bool bRecurse,
                 ShaderLibrary** ppkLibrary)
{
    (void)pcLibFile;
    // The library is linked into the test, so the file name has no use here. The cast is unchecked
    // and relies on the current renderer being the NiDX9Renderer that SetUp created.
    return CreateNsbShaderLibrary(static_cast<NiDX9Renderer*>(pkRenderer), iCount, apcDirectories, bRecurse,
                                  ppkLibrary);
}
} // namespace nsb_gl

class NiBinaryShaderGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace nsb_gl;
        // Drops any create function an earlier test may have installed and closes Direct3D, so
        // that the renderer created below opens the regular device anew.
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        // Has to be read before Startup, because afterwards nothing tells whether this fixture or
        // somebody else started the library.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
        // TearDown therefore has to cope with members that were never filled.
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_kFolder = os::CreateTempDirectory("nsbgl");
        ASSERT_FALSE(m_kFolder.empty());
        ASSERT_TRUE(NSBSampleShaders::Write(os::ResolvePath(m_kFolder.c_str())));
        ShaderFactory::GetInstance()->AddProgramDirectory(m_kFolder.c_str());

        // A white base map over the whole frame.
        NiRefPtr<NiPixelData> spPixels = new NiPixelData(2, 2, PixelFormatDesc::BGRA32, 1, 1);
        // 2 x 2 pixels of 4 bytes are 16 bytes. All of them 0xFF gives opaque white, so a product
        // with the map leaves the shader's own colours unchanged.
        std::memset(spPixels->GetPixels(), 0xFF, 16);
        NiTextureFormatPrefs kPrefs;
        kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
        m_spTexturing = new NiTexturingProperty;
        NiRefPtr<NiSourceTexture> spWhite = NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
        m_spTexturing->SetBaseTexture(spWhite.get());
        m_spProperties = new NiInheritedProperties();
        m_spProperties->Store(m_spTexturing.get());
        m_spEffects = new NiInheritedEffects();
        // Listed in the order of the corners below: top left, top right, bottom left, bottom
        // right.
        auto* pkUV = new NiFloatPair[4]{NiFloatPair(0, 0), NiFloatPair(1, 0), NiFloatPair(0, 1), NiFloatPair(1, 1)};
        // The corners at -1 and 1 match the frustum that Draw sets, so the square covers the frame
        // exactly. The triangles 0,2,1 and 2,3,1 share the edge between corners 1 and 2 and have
        // the same winding.
        m_spQuad = new NiTriShape(
            4, new NiPoint3[4]{NiPoint3(-1, 1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0)},
            nullptr, nullptr, pkUV, 1, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1});
        m_spQuad->AttachProperty(m_spTexturing.get());
    }
    // Registers the binary library of the folder with the factory.
    bool RegisterLibrary()
    {
        // The callback must be in place before the load, which goes through it to reach the binary
        // library. Tests call this themselves instead of SetUp, because the text-only test has to
        // change the folder first.
        ShaderFactory::SetClassCreateCallback(&nsb_gl::LoadLibrary);
        char* apcFolders[1] = {m_kFolder.data()};
        return ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, false);
    }
    void TearDown() override
    {
        // The scene objects go first, while renderer and device still exist, then the factory's
        // shaders, libraries and folders, then the renderer, and Direct3D last.
        m_spQuad = nullptr;
        m_spTexturing = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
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
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
        // The folder name is still empty if SetUp stopped before creating it, and then there is
        // nothing to remove.
        if (!m_kFolder.empty())
            os::RemoveDirectoryTree(m_kFolder.c_str());
    }
    std::vector<uint32_t> Draw()
    {
        using namespace nsb_gl;
        std::vector<uint32_t> kPixels;
        // Black, so a pixel the square misses reads as 0 and cannot pass for the expected colour.
        m_spRenderer->SetBackgroundColor(NiColorRGB(0, 0, 0));
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        // The camera stands 5 units in front of the square, between the near distance 1 and the
        // far distance 10. The projection is parallel, so the square keeps its size at that
        // distance and fills the view from -1 to 1.
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        m_spQuad->Update(0.0f);
        EXPECT_TRUE(m_spRenderer->RenderShape(m_spQuad.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        // The readback takes the front buffer, so the frame must have been displayed before it.
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        D3DRef<IDirect3DSurface9> kCopy;
        D3DLOCKED_RECT kLocked;
        // Each step runs only if the one before succeeded. A failure returns an empty vector,
        // which the tests catch by asserting the pixel count before they look at colours.
        if (pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                  nullptr) != D3D_OK ||
            pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK ||
            kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        kPixels.resize(kSize * kSize);
        // Rows are copied one at a time because the surface's pitch may be larger than the 16 * 4
        // = 64 bytes of a row.
        for (uint32_t y = 0; y < kSize; ++y)
            std::memcpy(&kPixels[y * kSize], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, kSize * 4);
        kCopy->UnlockRect();
        return kPixels;
    }
    // Pixels whose colour differs from the expected one by more than two steps in a channel.
    static uint32_t CountOther(const std::vector<uint32_t>& kPixels, uint32_t uiRgb)
    {
        uint32_t uiOther = 0;
        // Only the three low bytes are compared, so alpha plays no part. With 0xD9 expected, 0xDB
        // still passes and 0xDC counts. The break makes a pixel count once even if several
        // channels are off.
        for (uint32_t uiPixel : kPixels)
            for (uint32_t uiShift = 0; uiShift < 24; uiShift += 8)
                if (std::abs(int((uiPixel >> uiShift) & 0xFF) - int((uiRgb >> uiShift) & 0xFF)) > 2)
                {
                    ++uiOther;
                    break;
                }
        return uiOther;
    }

    bool m_bStartedLibrary = false;
    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::string m_kFolder;
    NiRefPtr<NiTexturingProperty> m_spTexturing;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiRefPtr<NiTriShape> m_spQuad;
};

TEST_F(NiBinaryShaderGLTest, TheTwoPassSampleShaderFromItsFileDrawsBothPasses)
{
    ASSERT_TRUE(RegisterLibrary());
    ASSERT_TRUE(ShaderFactory::ApplyShaderByName(m_spQuad.get(), "SampleTwoPass", NSBShader::kAnyImplementation));
    NiShader* pkShader = m_spQuad->GetShader();
    ASSERT_NE(pkShader, nullptr);
    // The engine's own type record is checked before the static_cast below, which would not notice
    // a shader of another class.
    ASSERT_TRUE(IsKindOf(&NiBinaryShader::ms_kTypeRecord, pkShader));
    auto* pkBinary = static_cast<NiBinaryShader*>(pkShader);
    EXPECT_EQ(pkBinary->GetPassCount(), 2u);
    EXPECT_TRUE(pkBinary->AllPassesHaveVertexProgram()) << "programs loaded from the shader folder";
    EXPECT_TRUE(pkBinary->AllPassesHavePixelProgram());
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t{nsb_gl::kSize} * nsb_gl::kSize);
    // Base (0.6, 0.4, 0.2) plus glow 0.25 in every channel.
    EXPECT_EQ(CountOther(kPixels, 0xD9A673), 0u) << std::hex << "centre " << kPixels[8 * nsb_gl::kSize + 8];
}

TEST_F(NiBinaryShaderGLTest, AShaderWrittenOnlyAsTextDrawsTheSame)
{
    // Only the text file of the two-pass shader is left beside the programs.
    for (const auto& kText : NSBSampleShaders::Texts())
    {
        // Every binary file goes, and every text but one. The name is appended directly, so this
        // counts on the folder string ending in a separator.
        os::DeleteFileA((m_kFolder + kText.first + ".NSB").c_str());
        if (kText.first != "SampleTwoPass")
            os::DeleteFileA((m_kFolder + kText.first + ".NSF").c_str());
    }
    // Makes sure the drawing below cannot come from a binary file that SetUp wrote.
    ASSERT_FALSE(os::FileExists((m_kFolder + "SampleTwoPass.NSB").c_str()));
    // Must run before the registration: it writes the binary file that the registered library then
    // loads.
    EXPECT_EQ(LoadNsbShaderLibrary(m_kFolder.c_str(), true), 1);
    ASSERT_TRUE(RegisterLibrary());
    ASSERT_TRUE(ShaderFactory::ApplyShaderByName(m_spQuad.get(), "SampleTwoPass", NSBShader::kAnyImplementation));
    ASSERT_TRUE(IsKindOf(&NiBinaryShader::ms_kTypeRecord, m_spQuad->GetShader()));
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t{nsb_gl::kSize} * nsb_gl::kSize);
    EXPECT_EQ(CountOther(kPixels, 0xD9A673), 0u) << std::hex << "centre " << kPixels[8 * nsb_gl::kSize + 8];
}
