// The OpenGL device drawn headless (offscreen EGL context on Mesa's software rasteriser).
#include "platform/gfx/d3d/D3DDeviceStateBase.h"
#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/gl/GLCallTime.h"
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLReferenceShapes.h"
#include "platform/gfx/shaders/D3DX9Shader.h"
#include "platform/gfx/shaders/ShaderAssembler.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature. The Clang test
// sits in an #if of its own because a preprocessor without __has_feature can't parse the call,
// even behind a defined() in the same condition.
#define GL_DEVICE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GL_DEVICE_TEST_ASAN 1
#endif
#endif
#if defined(GL_DEVICE_TEST_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

using namespace d3d9;

namespace
{
// The braces zero all sixteen elements, so setting the diagonal is enough. Callers turn the result
// into a move by writing to the third or fourth row.
D3DMATRIX Identity()
{
    D3DMATRIX kMatrix{};
    for (int i = 0; i < 4; ++i)
        kMatrix.m[i][i] = 1.0f;
    return kMatrix;
}
} // namespace

// Each test gets a freshly loaded library and an IDirect3D9 from SetUp, and makes its own device,
// mostly through CreateDevice. Drawing tests then clear, draw between BeginScene and EndScene, and
// compare what ReadPixels brings back.
class GLDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDirect3DCreateFunction(nullptr);
        m_pvLibrary = LoadDirect3DLibrary("d3d9.dll");
        ASSERT_NE(m_pvLibrary, nullptr);
        Direct3DCreate9Function pfnCreate = GetDirect3DFunction(m_pvLibrary, "Direct3DCreate9");
        ASSERT_NE(pfnCreate, nullptr);
        m_kDirect3D.Reset(pfnCreate(D3D_SDK_VERSION));
        ASSERT_TRUE(m_kDirect3D);
    }
    // The order is the reverse of creation: the device, then the interface that made it, then the
    // library. The members would otherwise release their objects in the fixture's destructor,
    // which runs after the library has been freed here.
    void TearDown() override
    {
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        FreeDirect3DLibrary(m_pvLibrary);
    }

    // Passing D3DFMT_UNKNOWN as the depth format switches the automatic depth-stencil surface off.
    // Immediate presentation keeps Present from waiting for a vertical blank.
    D3DPRESENT_PARAMETERS MakeParameters(UINT uiWidth, UINT uiHeight, D3DFORMAT eDepth = D3DFMT_D24S8) const
    {
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferWidth = uiWidth;
        kParameters.BackBufferHeight = uiHeight;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.BackBufferCount = 1;
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        kParameters.Windowed = 1;
        kParameters.EnableAutoDepthStencil = eDepth != D3DFMT_UNKNOWN;
        kParameters.AutoDepthStencilFormat = eDepth;
        kParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return kParameters;
    }

    // One blend weight: weight 0 for world 0 (the identity), the rest for world 1, moved right by fX.
    void BlendWorldZeroWithWorldOneMovedRight(float fX)
    {
        // Direct3D multiplies row vectors from the left, so a translation stands in the fourth row
        // and m[3][0] moves x.
        D3DMATRIX kMoved = Identity();
        kMoved.m[3][0] = fX;
        const D3DMATRIX kIdentity = Identity();
        m_kDevice->SetTransform(D3DTS_WORLD, &kIdentity);
        // With weight w a position becomes w times its place under world 0 plus (1 - w) times its
        // place under world 1. For x = -1, w = 0 and fX = 1 that is 0 * -1 + 1 * 0 = 0.
        m_kDevice->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_WORLD + 1), &kMoved);
        m_kDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    }
    // Returns void because a gtest ASSERT can't be used in a function that returns a value. A
    // failed ASSERT leaves just this function and not the test, which is why many tests assert
    // m_kDevice again after the call.
    void CreateDevice(UINT uiWidth, UINT uiHeight)
    {
        D3DPRESENT_PARAMETERS kParameters = MakeParameters(uiWidth, uiHeight);
        ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &kParameters, m_kDevice.Out()),
                  D3D_OK);
        // The drawing tests show unlit vertex colours; lighting is on by default, and a lit
        // draw without lights is black.
        m_kDevice->SetRenderState(D3DRS_LIGHTING, 0);
    }

    // The A8R8G8B8 pixels of a surface read back into system memory.
    std::vector<uint32_t> ReadPixels(bool bFront, UINT uiWidth, UINT uiHeight)
    {
        // The copy's format depends on the source: GetFrontBufferData wants an A8R8G8B8 surface,
        // while GetRenderTargetData wants the format of the target, which MakeParameters sets to
        // X8R8G8B8. The size passed in must be that of the device's back buffer.
        D3DRef<IDirect3DSurface9> kCopy;
        EXPECT_EQ(m_kDevice->CreateOffscreenPlainSurface(uiWidth, uiHeight, bFront ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                                         D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
                  D3D_OK);
        if (bFront)
        {
            EXPECT_EQ(m_kDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
        }
        else
        {
            // GetRenderTarget hands out a reference of its own. Held in this block, it is let go
            // before the function returns; a reference left over would make a later device Reset
            // fail.
            D3DRef<IDirect3DSurface9> kBack;
            EXPECT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
            EXPECT_EQ(m_kDevice->GetRenderTargetData(kBack.Get(), kCopy.Get()), D3D_OK);
        }
        D3DLOCKED_RECT kLocked;
        // The vector starts zeroed and is returned like that if the lock fails, so a failed read
        // shows up as wrong colours in the caller and not as a crash.
        std::vector<uint32_t> kPixels(static_cast<size_t>(uiWidth) * uiHeight);
        if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        // Rows are copied one at a time because the pitch of a locked surface may be larger than
        // the width times four bytes. The result is tightly packed, so pixel (x, y) is at y *
        // uiWidth + x.
        for (UINT y = 0; y < uiHeight; ++y)
            std::memcpy(&kPixels[static_cast<size_t>(y) * uiWidth],
                        static_cast<uint8_t*>(kLocked.pBits) + static_cast<size_t>(y) * kLocked.Pitch, uiWidth * 4);
        kCopy->UnlockRect();
        return kPixels;
    }

    // The handle that SetUp loads and TearDown frees; the two interface members below must be
    // empty by the time it is freed.
    void* m_pvLibrary = nullptr;
    D3DRef<IDirect3D9> m_kDirect3D;
    // Empty until a test creates its device. Tests that run many cases reset it and create
    // another, so that no state passes from one case to the next.
    D3DRef<IDirect3DDevice9> m_kDevice;
};


TEST_F(GLDeviceTest, ClearsPresentsAndReadsTheColourBack)
{
    CreateDevice(64, 32);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                               D3DCOLOR_ARGB(255, 0x33, 0x66, 0x99), 1.0f, 0),
              D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);

    // The back buffer is read before Present on purpose: with the discard swap effect its contents
    // are undefined afterwards. What was presented is then read from the front buffer.
    const std::vector<uint32_t> kBack = ReadPixels(false, 64, 32);
    // The first and last pixels stand for the whole clear. The X8R8G8B8 format has no alpha, and
    // its unused top byte is expected to read as 0xFF.
    EXPECT_EQ(kBack.front(), 0xFF336699u);
    EXPECT_EQ(kBack.back(), 0xFF336699u);

    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::vector<uint32_t> kFront = ReadPixels(true, 64, 32);
    EXPECT_EQ(kFront[0], 0xFF336699u);
    EXPECT_EQ(kFront[64 * 32 - 1], 0xFF336699u);
}

TEST_F(GLDeviceTest, ClearsOnlyTheRectanglesWithinTheViewportTopDown)
{
    CreateDevice(8, 8);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    // The top-left 4 x 2 pixels.
    const D3DRECT kRect{0, 0, 4, 2};
    // The right and bottom of a D3DRECT lie outside it, so this fills columns 0 to 3 of rows 0 and
    // 1.
    ASSERT_EQ(m_kDevice->Clear(1, &kRect, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    // A viewport over the bottom row bounds a whole clear.
    const D3DVIEWPORT9 kViewport{0, 7, 8, 1, 0.0f, 1.0f};
    ASSERT_EQ(m_kDevice->SetViewport(&kViewport), D3D_OK);
    // Without rectangles, Clear fills the viewport, which is now row 7 alone. The red and black
    // pixels above it must survive.
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);

    const std::vector<uint32_t> kPixels = ReadPixels(false, 8, 8);
    EXPECT_EQ(kPixels[0], 0xFFFF0000u);
    // Pixel (3, 1) is the last one inside the rectangle, and (4, 1) and (0, 2) below are the first
    // ones outside it, so a rectangle too large or turned upside down shows.
    EXPECT_EQ(kPixels[1 * 8 + 3], 0xFFFF0000u);
    EXPECT_EQ(kPixels[1 * 8 + 4], 0xFF000000u);
    EXPECT_EQ(kPixels[2 * 8 + 0], 0xFF000000u);
    // Row 7 is the bottom row of the read-back. Were the viewport measured from the bottom as GL
    // does, the green would be in row 0.
    EXPECT_EQ(kPixels[7 * 8 + 0], 0xFF00FF00u);
    EXPECT_EQ(kPixels[6 * 8 + 0], 0xFF000000u);
}

TEST_F(GLDeviceTest, ResetIsRefusedWhileTheBackBufferIsHeldAndResizesAfterwards)
{
    CreateDevice(16, 16);
    D3DRef<IDirect3DSurface9> kBack;
    ASSERT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
    D3DPRESENT_PARAMETERS kParameters = MakeParameters(32, 8);
    // kBack still refers to the old back buffer, and Direct3D 9 refuses a Reset while the
    // application holds a surface of the default pool.
    EXPECT_EQ(m_kDevice->Reset(&kParameters), D3DERR_INVALIDCALL);

    kBack.Reset();
    ASSERT_EQ(m_kDevice->Reset(&kParameters), D3D_OK);
    ASSERT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
    D3DSURFACE_DESC kDesc;
    ASSERT_EQ(kBack->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 32u);
    EXPECT_EQ(kDesc.Height, 8u);
    // Reset sets the viewport back to the whole new target, so its width follows the back buffer
    // from 16 to 32 without a SetViewport call.
    D3DVIEWPORT9 kViewport;
    ASSERT_EQ(m_kDevice->GetViewport(&kViewport), D3D_OK);
    EXPECT_EQ(kViewport.Width, 32u);
    kBack.Reset();

    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::vector<uint32_t> kFront = ReadPixels(true, 32, 8);
    // Index 31 is the last pixel of the first row at the new width; at the old width of 16 it
    // would be in the second row.
    EXPECT_EQ(kFront[31], 0xFF0000FFu);
}

TEST_F(GLDeviceTest, MultisampledBackBufferIsResolvedOnPresent)
{
    // CreateDevice has no parameter for multisampling, so this test fills in the parameters and
    // creates the device itself.
    D3DPRESENT_PARAMETERS kParameters = MakeParameters(16, 16);
    kParameters.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &kParameters,
                                        m_kDevice.Out()),
              D3D_OK);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808000u, 1.0f, 0), D3D_OK);
    // A multisampled target cannot be read directly.
    D3DRef<IDirect3DSurface9> kBack;
    D3DRef<IDirect3DSurface9> kCopy;
    ASSERT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
    ASSERT_EQ(m_kDevice->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(m_kDevice->GetRenderTargetData(kBack.Get(), kCopy.Get()), D3DERR_INVALIDCALL);
    // Present resolves the four samples into the front buffer, from where the colour can be read.
    // Index 100 is pixel (4, 6) of the 16 x 16 image, away from the borders.
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(ReadPixels(true, 16, 16)[100], 0xFF808000u);
}

TEST_F(GLDeviceTest, RendersIntoATextureAndADepthSurface)
{
    CreateDevice(16, 16);
    D3DRef<IDirect3DTexture9> kTexture;
    ASSERT_EQ(m_kDevice->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                       kTexture.Out(), nullptr),
              D3D_OK);
    D3DRef<IDirect3DSurface9> kLevel;
    ASSERT_EQ(kTexture->GetSurfaceLevel(0, kLevel.Out()), D3D_OK);
    D3DRef<IDirect3DSurface9> kDepth;
    // The target is 8 x 4 while the device's own depth surface is 16 x 16 with stencil. A D16
    // surface of the target's size takes its place, so the stencil clear below meets a format
    // without stencil.
    ASSERT_EQ(m_kDevice->CreateDepthStencilSurface(8, 4, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, kDepth.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(m_kDevice->SetRenderTarget(0, kLevel.Get()), D3D_OK);
    ASSERT_EQ(m_kDevice->SetDepthStencilSurface(kDepth.Get()), D3D_OK);
    // A depth format without stencil cannot clear stencil.
    EXPECT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // The alpha 0x80 is a value the X8R8G8B8 back buffer couldn't return; here it must come back,
    // since the texture has an alpha channel.
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80112233u, 1.0f, 0), D3D_OK);

    D3DRef<IDirect3DSurface9> kCopy;
    // ReadPixels doesn't fit here, as it copies into X8R8G8B8. The copy must have the format and
    // size of the texture level.
    ASSERT_EQ(m_kDevice->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(m_kDevice->GetRenderTargetData(kLevel.Get(), kCopy.Get()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t uiPixel = 0;
    std::memcpy(&uiPixel, kLocked.pBits, 4);
    EXPECT_EQ(uiPixel, 0x80112233u);
    kCopy->UnlockRect();
}

// These checks need no device, so the test doesn't use the fixture and has to load and free the
// library itself.
TEST(GLDirect3DTest, ReportsOneHardwareAdapterWithoutAReferenceDevice)
{
    SetDirect3DCreateFunction(nullptr);
    void* pvLibrary = LoadDirect3DLibrary("D3D9.DLL");
    D3DRef<IDirect3D9> kDirect3D(GetDirect3DFunction(pvLibrary, "Direct3DCreate9")(D3D_SDK_VERSION));
    ASSERT_TRUE(kDirect3D);
    EXPECT_EQ(kDirect3D->GetAdapterCount(), 1u);
    D3DCAPS9 kCaps;
    EXPECT_EQ(kDirect3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &kCaps), D3D_OK);
    EXPECT_EQ(kCaps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(kDirect3D->GetDeviceCaps(0, D3DDEVTYPE_REF, &kCaps), D3DERR_NOTAVAILABLE);
    EXPECT_GT(kDirect3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
    EXPECT_EQ(kDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                           D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3D_OK);
    // DXT1 is a block-compressed format, which can be sampled but not rendered into, so it's
    // refused as a render-target texture.
    EXPECT_EQ(kDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                           D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE);
    // The interface is released by hand because the local reference would otherwise outlive the
    // library freed on the next line.
    kDirect3D.Reset();
    FreeDirect3DLibrary(pvLibrary);
}

TEST(Direct3DModuleTest, LoadsOnlyTheDirect3DLibraryAndItsCreationFunction)
{
    EXPECT_EQ(LoadDirect3DLibrary("d3d8.dll"), nullptr);
    EXPECT_EQ(LoadDirect3DLibrary(nullptr), nullptr);
    // The load count is compared with its value at this point, not with zero, so the test doesn't
    // depend on what else in the process has the library loaded. The two refused loads above come
    // before the reading.
    const uint32_t uiBefore = GetDirect3DLibraryLoadCount();
    void* pvLibrary = LoadDirect3DLibrary("D3d9.Dll");
    ASSERT_NE(pvLibrary, nullptr);
    EXPECT_EQ(GetDirect3DLibraryLoadCount(), uiBefore + 1);
    // A neighbouring name such as Direct3DCreate9Ex gets null, although the library's own name is
    // matched in any letter case.
    EXPECT_EQ(GetDirect3DFunction(pvLibrary, "Direct3DCreate9Ex"), nullptr);
    EXPECT_NE(GetDirect3DFunction(pvLibrary, "Direct3DCreate9"), nullptr);
    // The creation function checks the SDK version it's called with: 31 is not D3D_SDK_VERSION, so
    // no interface comes back.
    EXPECT_EQ(GetDirect3DFunction(pvLibrary, "Direct3DCreate9")(31), nullptr);
    FreeDirect3DLibrary(pvLibrary);
    EXPECT_EQ(GetDirect3DLibraryLoadCount(), uiBefore);

    SetDirect3DLibraryAvailable(false);
    EXPECT_EQ(LoadDirect3DLibrary("D3D9.DLL"), nullptr);
    // The switch applies to the process and not to one handle. It has to be turned on again, or
    // the SetUp of any later GLDeviceTest would fail to load the library.
    SetDirect3DLibraryAvailable(true);
}

namespace
{
// The memory layout must be what D3DFVF_XYZ | D3DFVF_DIFFUSE describes: three floats and then a
// 32-bit ARGB colour, 16 bytes in all. sizeof(ColourVertex) serves as the stream's stride, so a
// new member changes each draw that uses it.
struct ColourVertex
{
    float x, y, z;
    uint32_t uiColour;
};

// A vertex buffer of the vertices (XYZ | DIFFUSE), filled through a lock.
D3DRef<IDirect3DVertexBuffer9> MakeVertices(IDirect3DDevice9* pkDevice, const std::vector<ColourVertex>& kVertices,
                                            DWORD dwUsage = D3DUSAGE_WRITEONLY)
{
    // Direct3D 9 doesn't allow dynamic buffers in the managed pool, so D3DUSAGE_DYNAMIC moves the
    // buffer to the default pool. Such a buffer must be released before a device Reset.
    D3DRef<IDirect3DVertexBuffer9> kBuffer;
    const UINT uiSize = static_cast<UINT>(kVertices.size() * sizeof(ColourVertex));
    EXPECT_EQ(pkDevice->CreateVertexBuffer(uiSize, dwUsage, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                           (dwUsage & D3DUSAGE_DYNAMIC) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED,
                                           kBuffer.Out(), nullptr),
              D3D_OK);
    // A lock with offset and size 0 covers the whole buffer. If creation or the lock fails, the
    // failure has been recorded or the contents stay unset, and the caller still gets whatever
    // reference there is.
    void* pvData = nullptr;
    if (kBuffer && kBuffer->Lock(0, 0, &pvData, 0) == D3D_OK)
    {
        std::memcpy(pvData, kVertices.data(), uiSize);
        kBuffer->Unlock();
    }
    return kBuffer;
}

using Counts = std::pair<size_t, size_t>;

// Counts the pixels of the colour inside and outside the rectangle [x0, x1) x [y0, y1).
std::pair<size_t, size_t> CountColour(const std::vector<uint32_t>& kPixels, UINT uiWidth, uint32_t uiColour, UINT uiX0,
                                      UINT uiY0, UINT uiX1, UINT uiY1)
{
    // A result of Counts(n, 0), with n the rectangle's area, proves that the colour fills the
    // rectangle and appears nowhere else. A shape shifted by one pixel changes both numbers.
    size_t uiInside = 0, uiOutside = 0;
    for (size_t i = 0; i < kPixels.size(); ++i)
    {
        // The index is split into column and row: at width 64, pixel 70 is x = 6, y = 1.
        const UINT x = static_cast<UINT>(i % uiWidth), y = static_cast<UINT>(i / uiWidth);
        // The top byte is left out of the comparison, so colours may be given with or without
        // alpha, as 0xFF0000 or 0xFFFF0000.
        if ((kPixels[i] & 0xFFFFFF) != (uiColour & 0xFFFFFF))
            continue;
        if (x >= uiX0 && x < uiX1 && y >= uiY0 && y < uiY1)
            ++uiInside;
        else
            ++uiOutside;
    }
    return {uiInside, uiOutside};
}
} // namespace

TEST_F(GLDeviceTest, DrawsIndexedTrianglesStripsAndFansWhereTheyLie)
{
    CreateDevice(64, 64);
    ASSERT_TRUE(m_kDevice);
    // Clockwise quads (the default cull mode drops counter-clockwise ones): the top-left quadrant
    // red as an indexed list, the bottom-right green as a strip, the top-right blue as a fan.
    const std::vector<ColourVertex> kVertices = {
        {-1, 1, 0.5f, 0xFFFF0000}, {0, 1, 0.5f, 0xFFFF0000}, {-1, 0, 0.5f, 0xFFFF0000}, {0, 0, 0.5f, 0xFFFF0000},
        {0, 0, 0.5f, 0xFF00FF00},  {1, 0, 0.5f, 0xFF00FF00}, {0, -1, 0.5f, 0xFF00FF00}, {1, -1, 0.5f, 0xFF00FF00},
        {0, 1, 0.5f, 0xFF0000FF},  {1, 1, 0.5f, 0xFF0000FF}, {1, 0, 0.5f, 0xFF0000FF},  {0, 0, 0.5f, 0xFF0000FF},
    };
    D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeVertices(m_kDevice.Get(), kVertices);
    D3DRef<IDirect3DIndexBuffer9> kIndices;
    // Twelve bytes hold the six 16-bit indices of the two triangles.
    ASSERT_EQ(m_kDevice->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, kIndices.Out(),
                                           nullptr),
              D3D_OK);
    void* pvIndices = nullptr;
    ASSERT_EQ(kIndices->Lock(0, 0, &pvIndices, 0), D3D_OK);
    // With the vertices in the order top left, top right, bottom left, bottom right, both
    // triangles (0, 1, 2) and (2, 1, 3) run clockwise and share the diagonal from 1 to 2. Another
    // order would be culled in part.
    const uint16_t ausIndices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(pvIndices, ausIndices, sizeof(ausIndices));
    kIndices->Unlock();

    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(ColourVertex));
    m_kDevice->SetIndices(kIndices.Get());
    EXPECT_EQ(m_kDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Start vertex 4 with two strip triangles reads vertices 4 to 7. The bound indices play no
    // part in DrawPrimitive.
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    // The fan reads vertices 8 to 11, the last four of the twelve. The list asked for after it
    // would need vertices 10 to 12, and 12 is past the end of the buffer.
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 8, 2), D3D_OK);
    // Refused draws draw nothing.
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 10, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);

    const std::vector<uint32_t> kPixels = ReadPixels(false, 64, 64);
    // Each quadrant of the 64 x 64 target is 32 x 32 = 1024 pixels. The bottom-left one isn't
    // drawn, so it must still hold the black of the clear, and no other quadrant may.
    EXPECT_EQ(CountColour(kPixels, 64, 0xFF0000, 0, 0, 32, 32), Counts(1024, 0));
    EXPECT_EQ(CountColour(kPixels, 64, 0x00FF00, 32, 32, 64, 64), Counts(1024, 0));
    EXPECT_EQ(CountColour(kPixels, 64, 0x0000FF, 32, 0, 64, 32), Counts(1024, 0));
    EXPECT_EQ(CountColour(kPixels, 64, 0x000000, 0, 32, 32, 64), Counts(1024, 0));
}

TEST_F(GLDeviceTest, DrawsLinesAndPointsAndADiscardLockReplacesTheVertices)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    // The depth test is switched off since the vertices lie at z = 0 and depth is no part of this
    // test; the clear below leaves the depth buffer out too.
    m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
    // A horizontal line through row 8 and a point at the centre of pixel (24, 24), where Direct3D
    // puts pixel centres (at whole coordinates).
    const float fRow8 = 1.0f - (8.0f / 16.0f);
    // Row 8 of 32 is y = 1 - 8/16 = 0.5. Column 24 is x = 24/16 - 1 = 0.5, and its negation as y
    // gives (1 + 0.5) * 16 = 24 for the row as well.
    const float fPixel24 = 24.0f / 16.0f - 1.0f;
    const std::vector<ColourVertex> kVertices = {
        {-1.0f, fRow8, 0, 0xFFFFFFFF}, {1.0f, fRow8, 0, 0xFFFFFFFF}, {fPixel24, -fPixel24, 0, 0xFFFFFF00}};
    // The buffer is made dynamic because D3DLOCK_DISCARD is meant for dynamic buffers.
    D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeVertices(m_kDevice.Get(), kVertices, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_POINTLIST, 2, 1), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    std::vector<uint32_t> kPixels = ReadPixels(false, 32, 32);
    // One pixel high over all 32 columns: a line that fell between two rows or lost an end pixel
    // would give another count.
    EXPECT_EQ(CountColour(kPixels, 32, 0xFFFFFF, 0, 8, 32, 9), Counts(32, 0));
    EXPECT_EQ(CountColour(kPixels, 32, 0xFFFF00, 24, 24, 25, 25), Counts(1, 0));

    // Rewrite the point's colour under a discard lock, draw again: the new colour shows.
    void* pvData = nullptr;
    ASSERT_EQ(kBuffer->Lock(0, 0, &pvData, D3DLOCK_DISCARD), D3D_OK);
    // A discard lock gives memory with undefined contents, so all three vertices are written again
    // though just the colour of the last one changes.
    std::vector<ColourVertex> kNew = kVertices;
    kNew[2].uiColour = 0xFF00FFFF;
    std::memcpy(pvData, kNew.data(), kNew.size() * sizeof(ColourVertex));
    ASSERT_EQ(kBuffer->Unlock(), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    // The stream isn't set again, so the binding made before the lock has to lead to the new
    // storage. The target isn't cleared either: the cyan point replaces the yellow one at the same
    // pixel.
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_POINTLIST, 2, 1), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    kPixels = ReadPixels(false, 32, 32);
    EXPECT_EQ(CountColour(kPixels, 32, 0x00FFFF, 24, 24, 25, 25), Counts(1, 0));
}

TEST_F(GLDeviceTest, DrawsThroughAVertexDeclaration)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    // The offsets 0 and 12 describe the same layout as ColourVertex, so the declaration does here
    // what SetFVF does in the other tests. D3DDECL_END closes the list.
    const D3DVERTEXELEMENT9 akElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                            {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                            D3DDECL_END()};
    D3DRef<IDirect3DVertexDeclaration9> kDeclaration;
    ASSERT_EQ(m_kDevice->CreateVertexDeclaration(akElements, kDeclaration.Out()), D3D_OK);
    UINT uiCount = 0;
    // Called without a destination, GetDeclaration gives the number of elements. The end marker
    // counts too: two elements and the marker make 3.
    ASSERT_EQ(kDeclaration->GetDeclaration(nullptr, &uiCount), D3D_OK);
    EXPECT_EQ(uiCount, 3u);
    // Direct3D 9 numbers vertex streams from 0 to 15, so stream 16 is one too many and the
    // declaration is refused.
    const D3DVERTEXELEMENT9 akBad[] = {{16, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    D3DRef<IDirect3DVertexDeclaration9> kBad;
    EXPECT_EQ(m_kDevice->CreateVertexDeclaration(akBad, kBad.Out()), D3DERR_INVALIDCALL);

    // The right half in green, as a strip.
    const std::vector<ColourVertex> kVertices = {
        {0, 1, 0.5f, 0xFF00FF00}, {1, 1, 0.5f, 0xFF00FF00}, {0, -1, 0.5f, 0xFF00FF00}, {1, -1, 0.5f, 0xFF00FF00}};
    D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeVertices(m_kDevice.Get(), kVertices);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetVertexDeclaration(kDeclaration.Get());
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    const std::vector<uint32_t> kPixels = ReadPixels(false, 32, 32);
    // The right half is 16 columns by 32 rows, 512 pixels.
    EXPECT_EQ(CountColour(kPixels, 32, 0x00FF00, 16, 0, 32, 32), Counts(512, 0));
}

namespace
{
// A vertex buffer holding the bytes of any vertex array, filled through a lock.
template <class T>
D3DRef<IDirect3DVertexBuffer9> MakeBuffer(IDirect3DDevice9* pkDevice, const std::vector<T>& kVertices, DWORD dwFVF)
{
    // The type T must match dwFVF byte for byte, because its raw bytes are copied. The format
    // given here describes the buffer; the caller still sets it on the device with SetFVF before
    // drawing.
    D3DRef<IDirect3DVertexBuffer9> kBuffer;
    const UINT uiSize = static_cast<UINT>(kVertices.size() * sizeof(T));
    EXPECT_EQ(pkDevice->CreateVertexBuffer(uiSize, D3DUSAGE_WRITEONLY, dwFVF, D3DPOOL_MANAGED, kBuffer.Out(), nullptr),
              D3D_OK);
    void* pvData = nullptr;
    if (kBuffer && kBuffer->Lock(0, 0, &pvData, 0) == D3D_OK)
    {
        std::memcpy(pvData, kVertices.data(), uiSize);
        kBuffer->Unlock();
    }
    return kBuffer;
}

// A clockwise strip quad over [x0, x1] x [y0, y1].
std::vector<ColourVertex> StripQuad(float fX0, float fY0, float fX1, float fY1, uint32_t uiColour)
{
    // The order is top left, top right, bottom left, bottom right, with fY1 as the upper edge
    // because clip-space y points up. StripQuad(-1, -1, 0, 1, c) covers the left half of a target.
    return {{fX0, fY1, 0.5f, uiColour}, {fX1, fY1, 0.5f, uiColour}, {fX0, fY0, 0.5f, uiColour}, {fX1, fY0, 0.5f, uiColour}};
}

} // namespace

TEST_F(GLDeviceTest, StencilMarksAreMadeWithColourWritesOffAndThenLimitTheDraw)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    const D3DRef<IDirect3DVertexBuffer9> kLeft = MakeVertices(m_kDevice.Get(), StripQuad(-1, -1, 0, 1, 0xFFFF0000));
    const D3DRef<IDirect3DVertexBuffer9> kWhole = MakeVertices(m_kDevice.Get(), StripQuad(-1, -1, 1, 1, 0xFF00FF00));
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0),
              D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // First pass: the comparison passes everywhere and REPLACE writes the reference value 1 over
    // the left half, on a stencil buffer cleared to 0.
    m_kDevice->SetRenderState(D3DRS_STENCILENABLE, 1);
    m_kDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_kDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_kDevice->SetRenderState(D3DRS_STENCILREF, 1);
    // With no channel enabled the red quad changes the stencil buffer alone. The mask must go back
    // to 0xF before the second pass, or the green wouldn't be written either.
    m_kDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    m_kDevice->SetStreamSource(0, kLeft.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Second pass: the reference is still 1, so EQUAL lets through just the marked pixels, and
    // KEEP leaves the marks as they are. The quad covers the whole target, yet green appears on 16
    // x 32 = 512 pixels.
    m_kDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_kDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    m_kDevice->SetStreamSource(0, kWhole.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    const std::vector<uint32_t> kPixels = ReadPixels(false, 32, 32);
    EXPECT_EQ(CountColour(kPixels, 32, 0x00FF00, 0, 0, 16, 32), Counts(512, 0));
    EXPECT_EQ(CountColour(kPixels, 32, 0xFF0000, 0, 0, 32, 32), Counts(0, 0)) << "no colour from the stencil pass";
}

TEST_F(GLDeviceTest, TheBoundBuffersBoundAgainTakeTheirNewOffset)
{
    // One buffer holding two quads: bound again at the second quad's offset (with the same index
    // buffer bound again), the draw takes the second quad.
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    // Vertices 0 to 3 are the red left half, and the insert below adds the green right half as
    // vertices 4 to 7.
    std::vector<ColourVertex> kVertices = StripQuad(-1, -1, 0, 1, 0xFFFF0000);
    const std::vector<ColourVertex> kRight = StripQuad(0, -1, 1, 1, 0xFF00FF00);
    kVertices.insert(kVertices.end(), kRight.begin(), kRight.end());
    const D3DRef<IDirect3DVertexBuffer9> kBoth = MakeVertices(m_kDevice.Get(), kVertices);
    D3DRef<IDirect3DIndexBuffer9> kIndices;
    ASSERT_EQ(m_kDevice->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, kIndices.Out(),
                                           nullptr),
              D3D_OK);
    void* pvIndices = nullptr;
    ASSERT_EQ(kIndices->Lock(0, 0, &pvIndices, 0), D3D_OK);
    const uint16_t ausIndices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(pvIndices, ausIndices, sizeof(ausIndices));
    kIndices->Unlock();
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kBoth.Get(), 0, sizeof(ColourVertex));
    m_kDevice->SetIndices(kIndices.Get());
    EXPECT_EQ(m_kDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // The offset is 4 * 16 = 64 bytes, so index 0 now means the fifth vertex. Buffer, stride and
    // indices are the same objects as before; a check that compared the buffer alone would skip
    // the call and draw red twice.
    EXPECT_EQ(m_kDevice->SetStreamSource(0, kBoth.Get(), 4 * sizeof(ColourVertex), sizeof(ColourVertex)), D3D_OK);
    EXPECT_EQ(m_kDevice->SetIndices(kIndices.Get()), D3D_OK);
    EXPECT_EQ(m_kDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // The offset leaves four vertices: one more is refused.
    EXPECT_EQ(m_kDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    const std::vector<uint32_t> kPixels = ReadPixels(false, 32, 32);
    EXPECT_EQ(CountColour(kPixels, 32, 0xFF0000, 0, 0, 16, 32), Counts(512, 0));
    EXPECT_EQ(CountColour(kPixels, 32, 0x00FF00, 16, 0, 32, 32), Counts(512, 0));
}

TEST_F(GLDeviceTest, FlatShadingTakesTheFirstVertexColour)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // One oversized triangle covers the whole target, as its long edge from (3, 1) to (-1, -3)
    // runs through the corner (1, -1). The three corners differ in colour, so smooth shading or
    // another leading vertex would show.
    const D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeVertices(
        m_kDevice.Get(), {{-1, 1, 0.5f, 0xFFFF0000}, {3, 1, 0.5f, 0xFF00FF00}, {-1, -3, 0.5f, 0xFF0000FF}});
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    EXPECT_EQ(CountColour(ReadPixels(false, 32, 32), 32, 0xFF0000, 0, 0, 32, 32), Counts(1024, 0));
}

TEST_F(GLDeviceTest, VertexBlendingMixesWorldMatricesByTheVertexWeights)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    // The layout of D3DFVF_XYZB1 | D3DFVF_DIFFUSE: the blend weight stands between position and
    // colour. One weight is stored for two matrices, as the second weight is what is left to 1.
    struct BlendVertex
    {
        float x, y, z, fWeight;
        uint32_t uiColour;
    };
    // Weight 0 for world 0: the vertices follow world 1, which moves them one unit right.
    const std::vector<BlendVertex> kVertices = {
        {-1, 1, 0.5f, 0, 0xFF00FF00}, {0, 1, 0.5f, 0, 0xFF00FF00}, {-1, -1, 0.5f, 0, 0xFF00FF00}, {0, -1, 0.5f, 0, 0xFF00FF00}};
    const DWORD uiFVF = D3DFVF_XYZB1 | D3DFVF_DIFFUSE;
    const D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeBuffer(m_kDevice.Get(), kVertices, uiFVF);
    // The quad is given over the left half, x from -1 to 0. World 1 shifts it by one unit, which
    // is half of the two units across the target, onto columns 16 to 31.
    BlendWorldZeroWithWorldOneMovedRight(1.0f);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(uiFVF);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(BlendVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    EXPECT_EQ(CountColour(ReadPixels(false, 32, 32), 32, 0x00FF00, 16, 0, 32, 32), Counts(512, 0));
}

// Two parts in one buffer, as a skinned figure's parts lie: each draw blends the vertices it
// draws and no others, whether it names them by its start vertex or by base and indices.
TEST_F(GLDeviceTest, VertexBlendingBlendsOnlyTheDrawnPartsVertices)
{
    CreateDevice(64, 32);
    ASSERT_TRUE(m_kDevice);
    // The draw statistics belong to the state base class and aren't part of the Direct3D
    // interface, so the test has to cast down to it.
    auto* pkStates = dynamic_cast<D3DDeviceStateBase*>(m_kDevice.Get());
    ASSERT_NE(pkStates, nullptr);
    struct BlendVertex
    {
        float x, y, z, fWeight;
        uint32_t uiColour;
    };
    // Weight 0 for world 0: every vertex follows world 1, half a unit right. Part A (vertices
    // 0-3, green) lands on columns 16-31, part B (vertices 4-7, red) on columns 48-63.
    const std::vector<BlendVertex> kVertices = {
        {-1, 1, 0.5f, 0, 0xFF00FF00},   {-0.5f, 1, 0.5f, 0, 0xFF00FF00}, {-1, -1, 0.5f, 0, 0xFF00FF00},
        {-0.5f, -1, 0.5f, 0, 0xFF00FF00}, {0, 1, 0.5f, 0, 0xFFFF0000},     {0.5f, 1, 0.5f, 0, 0xFFFF0000},
        {0, -1, 0.5f, 0, 0xFFFF0000},   {0.5f, -1, 0.5f, 0, 0xFFFF0000}};
    const DWORD uiFVF = D3DFVF_XYZB1 | D3DFVF_DIFFUSE;
    const D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeBuffer(m_kDevice.Get(), kVertices, uiFVF);
    D3DRef<IDirect3DIndexBuffer9> kIndices;
    ASSERT_EQ(m_kDevice->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, kIndices.Out(),
                                           nullptr),
              D3D_OK);
    void* pvIndices = nullptr;
    ASSERT_EQ(kIndices->Lock(0, 0, &pvIndices, 0), D3D_OK);
    // The indices count from the base vertex of each draw, so the same six serve part A with base
    // 0 and part B with base 4.
    const uint16_t ausQuad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(pvIndices, ausQuad, sizeof(ausQuad));
    kIndices->Unlock();
    // Half a unit is a quarter of the target's width, 16 of 64 columns: part A goes from columns
    // 0-15 to 16-31 and part B from 32-47 to 48-63.
    BlendWorldZeroWithWorldOneMovedRight(0.5f);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetFVF(uiFVF);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(BlendVertex));
    m_kDevice->SetIndices(kIndices.Get());

    // Each case says how the vertices are named and which parts are drawn. Part B is also drawn
    // without part A, since its vertices don't start at 0 and can't rely on an earlier draw having
    // blended the ones before them.
    const struct
    {
        const char* pcCase;
        bool bIndexed;
        bool bPartA, bPartB;
    } akCases[] = {
        {"each part by its start vertex", false, true, true},
        {"each part by base vertex and indices", true, true, true},
        {"part B alone by its start vertex", false, false, true},
        {"part B alone by base vertex and indices", true, false, true},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcCase);
        ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
        for (const uint32_t uiPart : {0u, 1u})
        {
            // Part 0 takes its flag from bPartA and part 1 from bPartB; a part that isn't wanted
            // is passed over.
            if (!(uiPart == 0 ? kCase.bPartA : kCase.bPartB))
                continue;
            // The counter runs on over all draws, so each draw is measured as a difference.
            // Exactly 4 is expected: 8 would mean that the other part had been blended as well.
            const uint64_t uiBlendedBefore = pkStates->GetDrawStatistics().uiBlendedVertices;
            if (kCase.bIndexed)
                EXPECT_EQ(m_kDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(4 * uiPart), 0, 4, 0, 2), D3D_OK);
            else
                EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4 * uiPart, 2), D3D_OK);
            EXPECT_EQ(pkStates->GetDrawStatistics().uiBlendedVertices - uiBlendedBefore, 4u) << "part " << uiPart;
        }
        ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
        const std::vector<uint32_t> kPixels = ReadPixels(false, 64, 32);
        // Each part covers 16 columns by 32 rows, 512 pixels. When part A is left out its colour
        // must not appear at all, hence the expected 0.
        EXPECT_EQ(CountColour(kPixels, 64, 0x00FF00, 16, 0, 32, 32), Counts(kCase.bPartA ? 512 : 0, 0));
        EXPECT_EQ(CountColour(kPixels, 64, 0xFF0000, 48, 0, 64, 32), Counts(512, 0));
    }
}

TEST_F(GLDeviceTest, TextureCoordinatesComeFromTheSetOrCameraSpaceThroughTheTextureMatrix)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    D3DRef<IDirect3DTexture9> kTexture;
    // Two texels side by side: red for u below 0.5 and green above. The drawn colour therefore
    // tells on which side of 0.5 the coordinate ended up.
    ASSERT_EQ(m_kDevice->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kTexture->LockRect(0, &kLocked, nullptr, 0), D3D_OK);
    const uint32_t auiTexels[2] = {0xFFFF0000u, 0xFF00FF00u};
    std::memcpy(kLocked.pBits, auiTexels, sizeof(auiTexels));
    kTexture->UnlockRect(0);

    // Position, colour and one set of two coordinates, in the order that D3DFVF_XYZ |
    // D3DFVF_DIFFUSE | D3DFVF_TEX1 prescribes.
    struct TexturedVertex
    {
        float x, y, z;
        uint32_t uiColour;
        float u, v;
    };
    // Every vertex samples u = 0.25 (the red texel).
    const auto Quad = [](float fX0, float fX1) {
        // All four corners get the same coordinates, so the quad has one colour and any change of
        // it must come from the texture matrix or the coordinate source. The white vertices leave
        // the texel's colour as it is.
        return std::vector<TexturedVertex>{{fX0, 1, 0.5f, 0xFFFFFFFF, 0.25f, 0.5f},
                                           {fX1, 1, 0.5f, 0xFFFFFFFF, 0.25f, 0.5f},
                                           {fX0, -1, 0.5f, 0xFFFFFFFF, 0.25f, 0.5f},
                                           {fX1, -1, 0.5f, 0xFFFFFFFF, 0.25f, 0.5f}};
    };
    const DWORD uiFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    const D3DRef<IDirect3DVertexBuffer9> kLeft = MakeBuffer(m_kDevice.Get(), Quad(-1, 0), uiFVF);
    const D3DRef<IDirect3DVertexBuffer9> kRight = MakeBuffer(m_kDevice.Get(), Quad(0, 1), uiFVF);

    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(uiFVF);
    m_kDevice->SetTexture(0, kTexture.Get());
    // Point sampling without mip levels keeps the two texels apart; linear filtering would mix red
    // and green around the boundary.
    m_kDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_kDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_kDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_kDevice->SetStreamSource(0, kLeft.Get(), 0, sizeof(TexturedVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Right half: u moved by half a texture (the third row translates two-component sets).
    D3DMATRIX kShift = Identity();
    kShift.m[2][0] = 0.5f;
    m_kDevice->SetTransform(D3DTS_TEXTURE0, &kShift);
    // The matrix takes effect through this flag. Both right-half coordinates then become u = 0.25
    // + 0.5 = 0.75, the green texel, while the left half was drawn before the matrix was set.
    m_kDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    m_kDevice->SetStreamSource(0, kRight.Get(), 0, sizeof(TexturedVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    std::vector<uint32_t> kPixels = ReadPixels(false, 32, 32);
    EXPECT_EQ(CountColour(kPixels, 32, 0xFF0000, 0, 0, 16, 32), Counts(512, 0));
    EXPECT_EQ(CountColour(kPixels, 32, 0x00FF00, 16, 0, 32, 32), Counts(512, 0));

    // Camera-space positions as coordinates: u = x / 4 + 0.5 puts the texel boundary at x = 0.
    D3DMATRIX kFromPosition{};
    // At the left edge x = -1 gives u = 0.25 and at the right edge x = 1 gives 0.75, so the colour
    // changes at x = 0, between columns 15 and 16. The row below keeps v at 0.5.
    kFromPosition.m[0][0] = 0.25f;
    kFromPosition.m[3][0] = 0.5f;
    kFromPosition.m[3][1] = 0.5f;
    m_kDevice->SetTransform(D3DTS_TEXTURE0, &kFromPosition);
    // The position replaces the vertices' own set, whose u of 0.25 would make the whole quad red.
    // The two-component transform flag set earlier is still in force.
    m_kDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0x20000);
    const D3DRef<IDirect3DVertexBuffer9> kWhole = MakeBuffer(m_kDevice.Get(), Quad(-1, 1), uiFVF);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetStreamSource(0, kWhole.Get(), 0, sizeof(TexturedVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    kPixels = ReadPixels(false, 32, 32);
    EXPECT_EQ(CountColour(kPixels, 32, 0xFF0000, 0, 0, 16, 32), Counts(512, 0));
    EXPECT_EQ(CountColour(kPixels, 32, 0x00FF00, 16, 0, 32, 32), Counts(512, 0));
}

TEST_F(GLDeviceTest, BlendsPositionsByTheWorldMatricesAndPlacesScreenVerticesOnPixelCentres)
{
    CreateDevice(64, 64);
    ASSERT_TRUE(m_kDevice);
    // A red quad over the top-left quadrant, every vertex with the weight 0.5 for world matrix 0.
    struct BlendVertex
    {
        float x, y, z, fWeight;
        uint32_t uiColour;
    };
    const BlendVertex akQuad[4] = {{-1, 1, 0.5f, 0.5f, 0xFFFF0000},
                                   {0, 1, 0.5f, 0.5f, 0xFFFF0000},
                                   {-1, 0, 0.5f, 0.5f, 0xFFFF0000},
                                   {0, 0, 0.5f, 0.5f, 0xFFFF0000}};
    D3DRef<IDirect3DVertexBuffer9> kQuad;
    ASSERT_EQ(m_kDevice->CreateVertexBuffer(sizeof(akQuad), D3DUSAGE_WRITEONLY, D3DFVF_XYZB1 | D3DFVF_DIFFUSE,
                                            D3DPOOL_MANAGED, kQuad.Out(), nullptr),
              D3D_OK);
    // The pointer is used for both buffers, one lock after the other; it's valid just until the
    // Unlock that follows the copy.
    void* pvData = nullptr;
    ASSERT_EQ(kQuad->Lock(0, 0, &pvData, 0), D3D_OK);
    std::memcpy(pvData, akQuad, sizeof(akQuad));
    kQuad->Unlock();
    // Matrix 0 moves one unit right, matrix 1 one unit down: half of each moves the quad to the
    // centre of the target.
    D3DMATRIX kRight{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}};
    D3DMATRIX kDown{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 1}}};
    // Worked through for the top-left corner (-1, 1): matrix 0 gives (0, 1), matrix 1 gives (-1,
    // 0), and half of each is (-0.5, 0.5). On a 64 x 64 target that is pixel (16, 16), the corner
    // checked at the end.
    m_kDevice->SetTransform(D3DTS_WORLDMATRIX(0), &kRight);
    m_kDevice->SetTransform(D3DTS_WORLDMATRIX(1), &kDown);

    // A green screen rectangle from (3.5, 3.5) to (11.5, 7.5): pixels 4 to 11 of rows 4 to 7.
    struct ScreenVertex
    {
        float x, y, z, fRhw;
        uint32_t uiColour;
    };
    // Screen vertices carry pixel coordinates with y pointing down, and a reciprocal w of 1. The
    // transforms aren't applied to them, so the world matrices set above have no effect on this
    // rectangle.
    const ScreenVertex akScreen[4] = {{3.5f, 3.5f, 0, 1, 0xFF00FF00},
                                      {11.5f, 3.5f, 0, 1, 0xFF00FF00},
                                      {3.5f, 7.5f, 0, 1, 0xFF00FF00},
                                      {11.5f, 7.5f, 0, 1, 0xFF00FF00}};
    D3DRef<IDirect3DVertexBuffer9> kScreen;
    ASSERT_EQ(m_kDevice->CreateVertexBuffer(sizeof(akScreen), D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                                            D3DPOOL_MANAGED, kScreen.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(kScreen->Lock(0, 0, &pvData, 0), D3D_OK);
    std::memcpy(pvData, akScreen, sizeof(akScreen));
    kScreen->Unlock();

    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    m_kDevice->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kQuad.Get(), 0, sizeof(BlendVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Blending is switched off along with the change of layout, since the screen vertices have no
    // weights to blend with.
    m_kDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    m_kDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kScreen.Get(), 0, sizeof(ScreenVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);

    const std::vector<uint32_t> kPixels = ReadPixels(false, 64, 64);
    EXPECT_EQ(CountColour(kPixels, 64, 0xFF0000, 16, 16, 48, 48), Counts(1024, 0));
    // 8 columns by 4 rows make 32 pixels. The rectangle lies clear of the red quad, so neither
    // count depends on the order of the draws.
    EXPECT_EQ(CountColour(kPixels, 64, 0x00FF00, 4, 4, 12, 8), Counts(32, 0));
}

TEST_F(GLDeviceTest, TransformedTrianglesCoverThePixelsWhoseDirect3DCentresTheyContain)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    // A quad from (3.5, 3.5) to (11.5, 7.5) in pixels, given in clip space (identity transforms),
    // as an interface camera shifted by half a pixel places its quads: pixels 4 to 11 of rows 4 to
    // 7, whose centres lie inside, and none of the pixels whose edges the quad's edges cross.
    auto ToX = [](float fX) { return fX / 16.0f - 1.0f; };
    // The inverse of the viewport mapping for a 32-pixel target: 3.5 becomes 3.5/16 - 1 = -0.78125
    // in x and 0.78125 in y, where the sign is turned because rows run downwards.
    auto ToY = [](float fY) { return 1.0f - fY / 16.0f; };
    const std::vector<ColourVertex> kVertices = {{ToX(3.5f), ToY(3.5f), 0.5f, 0xFF00FF00},
                                                 {ToX(11.5f), ToY(3.5f), 0.5f, 0xFF00FF00},
                                                 {ToX(3.5f), ToY(7.5f), 0.5f, 0xFF00FF00},
                                                 {ToX(11.5f), ToY(7.5f), 0.5f, 0xFF00FF00}};
    D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeVertices(m_kDevice.Get(), kVertices);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    // The whole numbers between 3.5 and 11.5 are 4 to 11, and those between 3.5 and 7.5 are 4 to
    // 7. With pixel centres at halves, as GL has them, the edges would pass through centres and
    // leave the result to the fill rule.
    EXPECT_EQ(CountColour(ReadPixels(false, 32, 32), 32, 0x00FF00, 4, 4, 12, 8), Counts(32, 0));
}

TEST_F(GLDeviceTest, ScreenVerticesOnWholePixelsCoverThePixelsDirect3DFills)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    // A screen rectangle from (4, 4) to (12, 8): its edges run through pixel centres, and
    // Direct3D fills the pixels on the top and left edges, not those on the bottom and right
    // ones: pixels 4 to 11 of rows 4 to 7.
    struct ScreenVertex
    {
        float x, y, z, fRhw;
        uint32_t uiColour;
    };
    // Unlike the rectangle with edges at halves, each edge here meets a row or column of centres,
    // so the outcome rests on the fill rule alone.
    const ScreenVertex akScreen[4] = {{4.0f, 4.0f, 0, 1, 0xFF00FF00},
                                      {12.0f, 4.0f, 0, 1, 0xFF00FF00},
                                      {4.0f, 8.0f, 0, 1, 0xFF00FF00},
                                      {12.0f, 8.0f, 0, 1, 0xFF00FF00}};
    D3DRef<IDirect3DVertexBuffer9> kScreen;
    ASSERT_EQ(m_kDevice->CreateVertexBuffer(sizeof(akScreen), D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                                            D3DPOOL_MANAGED, kScreen.Out(), nullptr),
              D3D_OK);
    void* pvData = nullptr;
    ASSERT_EQ(kScreen->Lock(0, 0, &pvData, 0), D3D_OK);
    std::memcpy(pvData, akScreen, sizeof(akScreen));
    kScreen->Unlock();
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kScreen.Get(), 0, sizeof(ScreenVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    // Filling both edges would give 9 columns and 5 rows, filling neither 7 and 3. The expected 8
    // x 4 also has to begin at 4, which tells the top-left rule from its opposite.
    EXPECT_EQ(CountColour(ReadPixels(false, 32, 32), 32, 0x00FF00, 4, 4, 12, 8), Counts(32, 0));
}

TEST_F(GLDeviceTest, ExponentialTableFogUsesTheDensityAndTheEyeDepth)
{
    CreateDevice(32, 32);
    ASSERT_TRUE(m_kDevice);
    const D3DRef<IDirect3DVertexBuffer9> kLeft = MakeVertices(m_kDevice.Get(), StripQuad(-1, -1, 0, 1, 0xFFFF0000));
    const D3DRef<IDirect3DVertexBuffer9> kRight = MakeVertices(m_kDevice.Get(), StripQuad(0, -1, 1, 1, 0xFFFF0000));
    // Render states are DWORDs, and Direct3D takes float states as the bits of the float. A cast
    // would turn 2.0 into the integer 2, which read as a float is almost zero.
    const auto AsDword = [](float fValue) {
        DWORD uiValue = 0;
        std::memcpy(&uiValue, &fValue, 4);
        return uiValue;
    };
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetRenderState(D3DRS_FOGENABLE, 1);
    // Blue fog over red quads: the share of red left in a pixel is the fog factor, and the blue is
    // the rest to 1.
    m_kDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    // Identity transforms: the eye depth is the vertices' z, 0.5.
    m_kDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
    m_kDevice->SetRenderState(D3DRS_FOGDENSITY, AsDword(2.0f));
    m_kDevice->SetStreamSource(0, kLeft.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    m_kDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    // EXP2 squares the product of density and depth, so the right half keeps exp(-(4 * 0.5)^2) =
    // exp(-4). The mode and density change between two draws of one scene, and each half must use
    // its own pair.
    m_kDevice->SetRenderState(D3DRS_FOGDENSITY, AsDword(4.0f));
    m_kDevice->SetStreamSource(0, kRight.Get(), 0, sizeof(ColourVertex));
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    const std::vector<uint32_t> kPixels = ReadPixels(false, 32, 32);
    // Takes one pixel from row 16 and compares both channels with the expected share. The
    // tolerance of 3 steps out of 255 allows for rounding and for the precision of the fog
    // calculation.
    const auto Expect = [&](UINT uiX, float fKeep) {
        const uint32_t uiPixel = kPixels[16 * 32 + uiX];
        EXPECT_NEAR(static_cast<int>((uiPixel >> 16) & 0xFF), 255.0f * fKeep, 3.0f) << uiX;
        EXPECT_NEAR(static_cast<int>(uiPixel & 0xFF), 255.0f * (1.0f - fKeep), 3.0f) << uiX;
    };
    // The left half keeps exp(-1), about 0.368: red near 94 and blue near 161.
    Expect(8, std::exp(-2.0f * 0.5f));
    // The right half keeps about 0.018: red near 5 and blue near 250. Plain EXP with this density
    // would leave exp(-2), red near 35, so the two modes can't be confused.
    Expect(24, std::exp(-(4.0f * 0.5f) * (4.0f * 0.5f)));
}

namespace
{
// One case of the draw-state cache: the steps draw the left half (at least twice, so the second
// draw finds every state unchanged), change one input and draw the right half; the halves must
// then show the colours given.
struct StateChangeCase
{
    // Names the case in the trace of a failure, since all cases run in one test.
    const char* pcName;
    // Called inside a scene with the position and colour format set. The two buffers hold the left
    // and the right half, both in red, so any other colour in the result comes from the state
    // under test.
    std::function<void(IDirect3DDevice9*, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight)> kSteps;
    uint32_t uiLeft;
    uint32_t uiRight;
};

// Binds the buffer as stream 0 and draws its four vertices. The format, the textures and the other
// states are left as the caller set them; the buffer must hold ColourVertex data.
void DrawQuad(IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkBuffer)
{
    pkDevice->SetStreamSource(0, pkBuffer, 0, sizeof(ColourVertex));
    EXPECT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
}

// The second draw repeats the first with nothing changed, which is the point where a cache of sent
// states sends nothing. A change after it is lost if the cache fails to notice it.
void DrawTwice(IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkBuffer)
{
    DrawQuad(pkDevice, pkBuffer);
    DrawQuad(pkDevice, pkBuffer);
}

// One unit is half the clip-space width, so the left quad lands exactly on the right half. With
// the other transforms at identity it works the same as world, view or projection.
D3DMATRIX MoveRight()
{
    D3DMATRIX kMatrix = Identity();
    kMatrix.m[3][0] = 1.0f;
    return kMatrix;
}

// With the ambient light at 0 and black diffuse, a lit quad shows just the emissive colour. The
// diffuse alpha is set to 1 because the alpha of a lit vertex comes from the diffuse material.
D3DMATERIAL9 Emissive(float fR, float fG, float fB)
{
    D3DMATERIAL9 kMaterial{};
    kMaterial.Emissive = D3DCOLORVALUE{fR, fG, fB, 1.0f};
    kMaterial.Diffuse = D3DCOLORVALUE{0, 0, 0, 1.0f};
    return kMaterial;
}

// A 1 x 1 managed texture of the colour.
D3DRef<IDirect3DTexture9> SolidTexture(IDirect3DDevice9* pkDevice, uint32_t uiColour)
{
    // With a single texel the coordinates don't matter unless a border mode is set, so vertices
    // without texture coordinates can use it too.
    D3DRef<IDirect3DTexture9> kTexture;
    EXPECT_EQ(pkDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT kLocked;
    if (kTexture && kTexture->LockRect(0, &kLocked, nullptr, 0) == D3D_OK)
    {
        std::memcpy(kLocked.pBits, &uiColour, 4);
        kTexture->UnlockRect(0);
    }
    return kTexture;
}

// Replaces the colour of stage 0 by the texture's and leaves the alpha operation as it was, so
// vertex colours no longer show.
void TextureColourOnly(IDirect3DDevice9* pkDevice)
{
    pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

// Stage 0 multiplies the texture into the diffuse colour and keeps the diffuse alpha: without a
// texture it hands the diffuse colour on.
void ModulateKeepingDiffuseAlpha(IDirect3DDevice9* pkDevice)
{
    // In stage 0 the current colour is the diffuse colour. A red quad without a texture stays red,
    // and a white quad with a blue texture turns blue.
    pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pkDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

// Stage 0 reads a green texture at the fixed coordinates of vertices without a set (0, 0),
// point-sampled, with a blue border outside the texture in u.
void GreenTextureWithBlueBorder(IDirect3DDevice9* pkDevice, const D3DRef<IDirect3DTexture9>& kGreen)
{
    TextureColourOnly(pkDevice);
    // The border applies to u alone. With u at 0 the quad is green; it turns blue once a texture
    // transform pushes u beyond 1.
    pkDevice->SetTexture(0, kGreen.Get());
    pkDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
    pkDevice->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF0000FF);
}

// A texture transform moving two-component coordinates by fU in u.
D3DMATRIX MoveU(float fU)
{
    // From u = 0, MoveU(0.5) stays inside the texture and MoveU(2.5) leaves it. Wrapping brings
    // 2.5 back to 0.5.
    D3DMATRIX kMatrix = Identity();
    // Two-component coordinates are extended as (u, v, 1, 0): the third row moves them.
    kMatrix.m[2][0] = fU;
    return kMatrix;
}

D3DLIGHT9 AmbientLight(float fR, float fG, float fB)
{
    // The diffuse and specular parts stay 0, so the light adds the same amount whatever the
    // surface direction, and quads without normals can be used. The direction is set all the same,
    // as a directional light has to have one.
    D3DLIGHT9 kLight{};
    kLight.Type = D3DLIGHT_DIRECTIONAL;
    kLight.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    kLight.Ambient = D3DCOLORVALUE{fR, fG, fB, 1.0f};
    return kLight;
}
} // namespace

TEST_F(GLDeviceTest, AStateChangedAfterDrawsThatSentNothingNewStillReachesGL)
{
    const std::vector<StateChangeCase> kCases = {
        {"stage colour taken from the texture factor",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             // The left half uses the default stage setup, which without a texture shows the red
             // of the vertices. The change then touches the factor, the operation and the argument
             // together.
             DrawTwice(pkDevice, pkLeft);
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF);
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             DrawQuad(pkDevice, pkRight);
         },
         0xFF0000, 0x0000FF},
        {"texture factor changed alone",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             // Here the stage already reads the factor before the first draw, so the later change
             // is one of the factor's value alone, with the stage setup untouched.
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF);
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             DrawTwice(pkDevice, pkLeft);
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
             DrawQuad(pkDevice, pkRight);
         },
         0x0000FF, 0x00FF00},
        {"alpha test turned on",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             DrawTwice(pkDevice, pkLeft);
             // The vertices have alpha 0xFF, and 255 < 128 is false, so each pixel of the right
             // quad is dropped and the black of the clear remains.
             pkDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
             pkDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
             pkDevice->SetRenderState(D3DRS_ALPHAREF, 0x80);
             DrawQuad(pkDevice, pkRight);
         },
         0xFF0000, 0x000000},
        {"material changed while lit",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             // With COLORVERTEX off, lighting takes its colours from the material and not from the
             // red vertices. The material is the one thing that changes between the last two
             // draws.
             pkDevice->SetRenderState(D3DRS_LIGHTING, 1);
             pkDevice->SetRenderState(D3DRS_COLORVERTEX, 0);
             pkDevice->SetRenderState(D3DRS_AMBIENT, 0);
             const D3DMATERIAL9 kGreen = Emissive(0, 1, 0), kBlue = Emissive(0, 0, 1);
             pkDevice->SetMaterial(&kGreen);
             DrawTwice(pkDevice, pkLeft);
             pkDevice->SetMaterial(&kBlue);
             DrawQuad(pkDevice, pkRight);
         },
         0x00FF00, 0x0000FF},
        {"world moved",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             // The left buffer is drawn all three times. The right half can turn red just by the
             // new matrix; if it didn't arrive, the third draw would cover the left half again.
             DrawTwice(pkDevice, pkLeft);
             const D3DMATRIX kMove = MoveRight();
             pkDevice->SetTransform(D3DTS_WORLD, &kMove);
             DrawQuad(pkDevice, pkLeft);
         },
         0xFF0000, 0xFF0000},
        {"projection moved",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             DrawTwice(pkDevice, pkLeft);
             // Position w is 1, so a move in the projection's fourth row shifts x by one unit,
             // just as the world matrix does.
             const D3DMATRIX kMove = MoveRight();
             pkDevice->SetTransform(D3DTS_PROJECTION, &kMove);
             DrawQuad(pkDevice, pkLeft);
         },
         0xFF0000, 0xFF0000},
        {"other texture bound",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             const D3DRef<IDirect3DTexture9> kGreen = SolidTexture(pkDevice, 0xFF00FF00);
             const D3DRef<IDirect3DTexture9> kBlue = SolidTexture(pkDevice, 0xFF0000FF);
             TextureColourOnly(pkDevice);
             pkDevice->SetTexture(0, kGreen.Get());
             DrawTwice(pkDevice, pkLeft);
             pkDevice->SetTexture(0, kBlue.Get());
             DrawQuad(pkDevice, pkRight);
             // The stage is emptied before the two local references let go of their textures at
             // the end of the steps; the other textured cases do the same.
             pkDevice->SetTexture(0, nullptr);
         },
         0x00FF00, 0x0000FF},
        {"texture refilled and another made between draws",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             const D3DRef<IDirect3DTexture9> kTexture = SolidTexture(pkDevice, 0xFF00FF00);
             TextureColourOnly(pkDevice);
             pkDevice->SetTexture(0, kTexture.Get());
             DrawTwice(pkDevice, pkLeft);
             // Filling textures binds them on the active unit; the bound one must be drawn.
             const D3DRef<IDirect3DTexture9> kOther = SolidTexture(pkDevice, 0xFFFFFFFF);
             D3DLOCKED_RECT kLocked;
             // The bound texture gets new contents without another SetTexture call. White on the
             // right would mean that the texture made in between had stayed bound, green that the
             // refill hadn't arrived.
             ASSERT_EQ(kTexture->LockRect(0, &kLocked, nullptr, 0), D3D_OK);
             const uint32_t uiBlue = 0xFF0000FF;
             std::memcpy(kLocked.pBits, &uiBlue, 4);
             kTexture->UnlockRect(0);
             DrawQuad(pkDevice, pkRight);
             pkDevice->SetTexture(0, nullptr);
         },
         0x00FF00, 0x0000FF},
        {"other buffer of the same layout",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             // Format and stride agree with those of the first buffer, so a cache that compared
             // the layout alone would go on reading the old one and draw the left half in red
             // again.
             DrawTwice(pkDevice, pkLeft);
             const D3DRef<IDirect3DVertexBuffer9> kGreen =
                 MakeVertices(pkDevice, StripQuad(0, -1, 1, 1, 0xFF00FF00));
             DrawQuad(pkDevice, kGreen.Get());
         },
         0xFF0000, 0x00FF00},
        {"buffer released and a new one made in its place",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9*, IDirect3DVertexBuffer9*) {
             D3DRef<IDirect3DVertexBuffer9> kFirst = MakeVertices(pkDevice, StripQuad(-1, -1, 0, 1, 0xFFFF0000));
             DrawTwice(pkDevice, kFirst.Get());
             // The stream is unbound first, so that the Reset on the next line drops the last
             // reference the test knows of and the buffer can really go before the new one is
             // made.
             pkDevice->SetStreamSource(0, nullptr, 0, 0);
             kFirst.Reset();
             // GL may give the new buffer the released one's name.
             const D3DRef<IDirect3DVertexBuffer9> kSecond =
                 MakeVertices(pkDevice, StripQuad(0, -1, 1, 1, 0xFF00FF00));
             DrawQuad(pkDevice, kSecond.Get());
         },
         0xFF0000, 0x00FF00},
        {"vertex colours dropped from the layout",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             DrawTwice(pkDevice, pkLeft);
             // Positions only: diffuse is opaque white.
             pkDevice->SetFVF(D3DFVF_XYZ);
             // Four positions of three floats each, over the right half. The buffer has no
             // colours, so red here would mean that the colour array of the earlier layout was
             // still being read.
             const std::vector<float> kPositions = {0, 1, 0.5f, 1, 1, 0.5f, 0, -1, 0.5f, 1, -1, 0.5f};
             D3DRef<IDirect3DVertexBuffer9> kPlain = MakeBuffer(pkDevice, kPositions, D3DFVF_XYZ);
             pkDevice->SetStreamSource(0, kPlain.Get(), 0, 12);
             EXPECT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
         },
         0xFF0000, 0xFFFFFF},
        {"lit quad, then screen vertices (lighting off) under the same states",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             // The green comes from the emissive material under lighting, while the vertices are
             // red. That makes lit and unlit results easy to tell apart.
             pkDevice->SetRenderState(D3DRS_LIGHTING, 1);
             pkDevice->SetRenderState(D3DRS_COLORVERTEX, 0);
             pkDevice->SetRenderState(D3DRS_AMBIENT, 0);
             const D3DMATERIAL9 kGreen = Emissive(0, 1, 0);
             pkDevice->SetMaterial(&kGreen);
             DrawTwice(pkDevice, pkLeft);
             // No state moves, only the layout: screen vertices are not lit, so they keep their
             // own colour.
             struct ScreenVertex
             {
                 float x, y, z, fRhw;
                 uint32_t uiColour;
             };
             const std::vector<ScreenVertex> kScreen = {{16.0f, 0.0f, 0.5f, 1, 0xFFFF0000},
                                                        {32.0f, 0.0f, 0.5f, 1, 0xFFFF0000},
                                                        {16.0f, 32.0f, 0.5f, 1, 0xFFFF0000},
                                                        {32.0f, 32.0f, 0.5f, 1, 0xFFFF0000}};
             D3DRef<IDirect3DVertexBuffer9> kRight = MakeBuffer(pkDevice, kScreen, D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
             // The change of format alone has to turn lighting off inside the device: the LIGHTING
             // render state is still 1. Green on the right would mean that the quad had been lit.
             pkDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
             pkDevice->SetStreamSource(0, kRight.Get(), 0, sizeof(ScreenVertex));
             EXPECT_EQ(pkDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
         },
         0x00FF00, 0xFF0000},
        {"a clear between draws",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF);
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             // These draws go to the right half and are wiped by the clear. They serve to have
             // every state already sent when the clear comes.
             DrawTwice(pkDevice, pkRight);
             EXPECT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
             // Nothing is set between the clear and this draw, so whatever GL state the clear
             // altered must be put back by the device for the factor's blue to show.
             DrawQuad(pkDevice, pkLeft);
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
             DrawQuad(pkDevice, pkRight);
         },
         0x0000FF, 0x00FF00},
        {"depth-stencil surface bound again under a stencil test",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             D3DRef<IDirect3DSurface9> kDepth;
             // The test's own reference keeps the surface alive while it's unbound and lets it be
             // bound again afterwards.
             ASSERT_EQ(pkDevice->GetDepthStencilSurface(kDepth.Out()), D3D_OK);
             pkDevice->SetRenderState(D3DRS_STENCILENABLE, 1);
             pkDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NEVER);
             // Without a depth-stencil surface there is no stencil test: the left half is drawn.
             pkDevice->SetDepthStencilSurface(nullptr);
             DrawTwice(pkDevice, pkLeft);
             // No render state changes here, just the surface. With it back, the stencil test
             // applies and NEVER rejects the right quad, so the black remains.
             pkDevice->SetDepthStencilSurface(kDepth.Get());
             DrawQuad(pkDevice, pkRight);
         },
         0xFF0000, 0x000000},
        {"view moved",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             DrawTwice(pkDevice, pkLeft);
             const D3DMATRIX kMove = MoveRight();
             // World and projection are identities, so a move in the view matrix has the same
             // effect as one in either of them, but it reaches the device through another
             // transform slot.
             pkDevice->SetTransform(D3DTS_VIEW, &kMove);
             DrawQuad(pkDevice, pkLeft);
         },
         0xFF0000, 0xFF0000},
        {"viewport narrowed to the right half",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             DrawTwice(pkDevice, pkLeft);
             // The viewport starts at column 16 and is 16 wide. A quad over the whole clip space
             // is squeezed into it, and the red left half must stay as drawn.
             const D3DVIEWPORT9 kRightHalf{16, 0, 16, 32, 0.0f, 1.0f};
             pkDevice->SetViewport(&kRightHalf);
             const D3DRef<IDirect3DVertexBuffer9> kWhole = MakeVertices(pkDevice, StripQuad(-1, -1, 1, 1, 0xFF00FF00));
             DrawQuad(pkDevice, kWhole.Get());
         },
         0xFF0000, 0x00FF00},
        {"emissive from the material after a draw whose emissive came from the vertex colour",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             // Both quads are red at their vertices; only the left one takes its emissive there.
             pkDevice->SetRenderState(D3DRS_LIGHTING, 1);
             pkDevice->SetRenderState(D3DRS_COLORVERTEX, 1);
             pkDevice->SetRenderState(D3DRS_AMBIENT, 0);
             // Diffuse and ambient are taken from the material too, so the red of the vertices can
             // enter through the emissive source alone.
             pkDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
             pkDevice->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
             pkDevice->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
             const D3DMATERIAL9 kBlue = Emissive(0, 0, 1), kGreen = Emissive(0, 1, 0);
             pkDevice->SetMaterial(&kBlue);
             DrawTwice(pkDevice, pkLeft);
             // The source and the material change together. The blue material was set but not
             // visible before; a stale source would leave the right half red, and a stale material
             // would make it blue.
             pkDevice->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
             pkDevice->SetMaterial(&kGreen);
             DrawQuad(pkDevice, pkRight);
         },
         0xFF0000, 0x00FF00},
        {"light switched on while lit",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             // No normals: only the ambient terms light the quads.
             pkDevice->SetRenderState(D3DRS_LIGHTING, 1);
             pkDevice->SetRenderState(D3DRS_COLORVERTEX, 0);
             pkDevice->SetRenderState(D3DRS_AMBIENT, 0);
             D3DMATERIAL9 kMaterial{};
             kMaterial.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
             kMaterial.Diffuse = D3DCOLORVALUE{0, 0, 0, 1};
             pkDevice->SetMaterial(&kMaterial);
             const D3DLIGHT9 kGreen = AmbientLight(0, 1, 0);
             // The light is described but not enabled, so the left half is lit by nothing and
             // comes out black, the same as the clear.
             pkDevice->SetLight(0, &kGreen);
             DrawTwice(pkDevice, pkLeft);
             // Enabling is the whole change. The light's ambient (0, 1, 0) times the material's
             // ambient (1, 1, 1) gives green.
             pkDevice->LightEnable(0, 1);
             DrawQuad(pkDevice, pkRight);
         },
         0x000000, 0x00FF00},
        {"light changed while on",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             pkDevice->SetRenderState(D3DRS_LIGHTING, 1);
             pkDevice->SetRenderState(D3DRS_COLORVERTEX, 0);
             pkDevice->SetRenderState(D3DRS_AMBIENT, 0);
             D3DMATERIAL9 kMaterial{};
             kMaterial.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
             kMaterial.Diffuse = D3DCOLORVALUE{0, 0, 0, 1};
             pkDevice->SetMaterial(&kMaterial);
             const D3DLIGHT9 kGreen = AmbientLight(0, 1, 0), kBlue = AmbientLight(0, 0, 1);
             pkDevice->SetLight(0, &kGreen);
             pkDevice->LightEnable(0, 1);
             DrawTwice(pkDevice, pkLeft);
             // The light stays enabled and just its values are replaced, so a check of the enable
             // flags wouldn't see a difference.
             pkDevice->SetLight(0, &kBlue);
             DrawQuad(pkDevice, pkRight);
         },
         0x00FF00, 0x0000FF},
        {"sampler address changed",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             const D3DRef<IDirect3DTexture9> kGreen = SolidTexture(pkDevice, 0xFF00FF00);
             GreenTextureWithBlueBorder(pkDevice, kGreen);
             pkDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
             // The fixed u of 0 becomes 2.5, outside the texture, so the left half shows the blue
             // border until the address mode changes.
             const D3DMATRIX kOut = MoveU(2.5f);
             pkDevice->SetTransform(D3DTS_TEXTURE0, &kOut);
             DrawTwice(pkDevice, pkLeft);
             // Wrapped, u 2.5 is inside the texture.
             pkDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
             DrawQuad(pkDevice, pkRight);
             pkDevice->SetTexture(0, nullptr);
         },
         0x0000FF, 0x00FF00},
        {"texture transform moved",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             const D3DRef<IDirect3DTexture9> kGreen = SolidTexture(pkDevice, 0xFF00FF00);
             GreenTextureWithBlueBorder(pkDevice, kGreen);
             pkDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
             const D3DMATRIX kIn = MoveU(0.5f), kOut = MoveU(2.5f);
             pkDevice->SetTransform(D3DTS_TEXTURE0, &kIn);
             DrawTwice(pkDevice, pkLeft);
             // Sampler and texture stay as they are. The new matrix takes u from 0.5 to 2.5, from
             // the green texel out to the blue border.
             pkDevice->SetTransform(D3DTS_TEXTURE0, &kOut);
             DrawQuad(pkDevice, pkRight);
             pkDevice->SetTexture(0, nullptr);
         },
         0x00FF00, 0x0000FF},
        {"texture bound to a stage that had none",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9*) {
             ModulateKeepingDiffuseAlpha(pkDevice);
             DrawTwice(pkDevice, pkLeft);
             const D3DRef<IDirect3DTexture9> kBlue = SolidTexture(pkDevice, 0xFF0000FF);
             pkDevice->SetTexture(0, kBlue.Get());
             // The right quad has to be white, because blue multiplied into the red of the shared
             // buffer would give black, the same as a quad not drawn.
             const D3DRef<IDirect3DVertexBuffer9> kWhite = MakeVertices(pkDevice, StripQuad(0, -1, 1, 1, 0xFFFFFFFF));
             DrawQuad(pkDevice, kWhite.Get());
             pkDevice->SetTexture(0, nullptr);
         },
         0xFF0000, 0x0000FF},
        {"texture removed from the stage",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9*, IDirect3DVertexBuffer9* pkRight) {
             ModulateKeepingDiffuseAlpha(pkDevice);
             const D3DRef<IDirect3DTexture9> kBlue = SolidTexture(pkDevice, 0xFF0000FF);
             pkDevice->SetTexture(0, kBlue.Get());
             const D3DRef<IDirect3DVertexBuffer9> kWhite = MakeVertices(pkDevice, StripQuad(-1, -1, 0, 1, 0xFFFFFFFF));
             DrawTwice(pkDevice, kWhite.Get());
             // The reverse of the case before: with the texture gone the stage has to hand on the
             // red of the vertices. Had blue remained bound, the product would be black.
             pkDevice->SetTexture(0, nullptr);
             DrawQuad(pkDevice, pkRight);
         },
         0x0000FF, 0xFF0000},
        {"colour taken from diffuse instead of the texture",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             const D3DRef<IDirect3DTexture9> kGreen = SolidTexture(pkDevice, 0xFF00FF00);
             TextureColourOnly(pkDevice);
             pkDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
             pkDevice->SetTexture(0, kGreen.Get());
             DrawTwice(pkDevice, pkLeft);
             // The texture stays bound through all three draws and just the argument changes, so
             // the device can't tell the difference by looking at the bound texture.
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
             DrawQuad(pkDevice, pkRight);
             pkDevice->SetTexture(0, nullptr);
         },
         0x00FF00, 0xFF0000},
        {"colour taken from the texture instead of diffuse",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             const D3DRef<IDirect3DTexture9> kGreen = SolidTexture(pkDevice, 0xFF00FF00);
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
             pkDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
             pkDevice->SetTexture(0, kGreen.Get());
             DrawTwice(pkDevice, pkLeft);
             // The other direction: a texture that was bound but not read during the first draws
             // must be sampled from here on.
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             DrawQuad(pkDevice, pkRight);
             pkDevice->SetTexture(0, nullptr);
         },
         0xFF0000, 0x00FF00},
        {"GL drawn beside the device between draws",
         [](IDirect3DDevice9* pkDevice, IDirect3DVertexBuffer9* pkLeft, IDirect3DVertexBuffer9* pkRight) {
             pkDevice->SetRenderState(D3DRS_LIGHTING, 1);
             pkDevice->SetRenderState(D3DRS_COLORVERTEX, 0);
             pkDevice->SetRenderState(D3DRS_AMBIENT, 0);
             const D3DMATERIAL9 kGreen = Emissive(0, 1, 0);
             pkDevice->SetMaterial(&kGreen);
             DrawTwice(pkDevice, pkLeft);
             // Plain GL after the device's clear (lighting off among its states); nothing tells
             // the device but the clear.
             std::unique_ptr<GLReferenceShapes> spPlain = GLReferenceShapes::Create(pkDevice);
             // The lambda returns nothing, so a failed ASSERT leaves the steps and not the test,
             // and the pixel checks still run.
             ASSERT_NE(spPlain, nullptr);
             // The clear in this call wipes the left half, which is why black is expected there.
             // The right half must then be lit green, although the plain drawing left lighting off
             // in GL.
             spPlain->Draw({});
             DrawQuad(pkDevice, pkRight);
         },
         0x000000, 0x00FF00},
    };
    for (const StateChangeCase& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // Each case starts on a new device, so no state of an earlier one can hide or cause a
        // failure. The old device is released before CreateDevice fills the member again.
        m_kDevice.Reset();
        CreateDevice(32, 32);
        ASSERT_TRUE(m_kDevice);
        // Culling and the depth test are off for every case, so a missing quad can be put down to
        // the state being tested.
        m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
        const D3DRef<IDirect3DVertexBuffer9> kLeft = MakeVertices(m_kDevice.Get(), StripQuad(-1, -1, 0, 1, 0xFFFF0000));
        const D3DRef<IDirect3DVertexBuffer9> kRight = MakeVertices(m_kDevice.Get(), StripQuad(0, -1, 1, 1, 0xFFFF0000));
        ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
        m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        kCase.kSteps(m_kDevice.Get(), kLeft.Get(), kRight.Get());
        ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
        const std::vector<uint32_t> kPixels = ReadPixels(false, 32, 32);
        // Just the count inside each half is checked: in several cases both halves have the same
        // colour, so the count outside wouldn't be 0.
        EXPECT_EQ(CountColour(kPixels, 32, kCase.uiLeft, 0, 0, 16, 32).first, 512u) << "left half";
        EXPECT_EQ(CountColour(kPixels, 32, kCase.uiRight, 16, 0, 32, 32).first, 512u) << "right half";
    }
}

TEST_F(GLDeviceTest, StagesWithoutATextureGiveWhatTheWhiteStandInGives)
{
    // Stage 0 and stage 1 as set, no texture bound anywhere, one quad of the vertex colour over
    // the whole target: the colour every pixel must have.
    struct StageCase
    {
        const char* pcName;
        // The vertex colour with its alpha; the expected colour below has no alpha, as CountColour
        // doesn't compare it.
        uint32_t uiVertex;
        // Sets up the stages after the scene has begun and just before the single draw of the
        // case.
        std::function<void(IDirect3DDevice9*)> kStages;
        uint32_t uiExpected;
    };
    const std::vector<StageCase> kCases = {
        {"diffuse selected", 0xFFFF0000,
         [](IDirect3DDevice9* pkDevice) {
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
         },
         0xFF0000},
        {"diffuse times the missing texture", 0xFFFF0000, [](IDirect3DDevice9* pkDevice) { ModulateKeepingDiffuseAlpha(pkDevice); },
         0xFF0000},
        {"twice diffuse times the missing texture", 0xFF800000,
         [](IDirect3DDevice9* pkDevice) {
             ModulateKeepingDiffuseAlpha(pkDevice);
             // The red channel is 0x80 = 128, so the product with white doubled is 256, which is
             // limited to 255.
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
         },
         0xFF0000},
        {"diffuse times the missing texture's complement", 0xFFFF0000,
         [](IDirect3DDevice9* pkDevice) {
             ModulateKeepingDiffuseAlpha(pkDevice);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
         },
         0x000000},
        {"the missing texture selected", 0xFFFF0000, [](IDirect3DDevice9* pkDevice) { TextureColourOnly(pkDevice); },
         0xFFFFFF},
        {"diffuse alpha replicated", 0x80FF0000,
         [](IDirect3DDevice9* pkDevice) {
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             // The alpha 0x80 is copied to all three channels, which gives 0x808080. The red of
             // the vertex must not appear.
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE);
         },
         0x808080},
        {"a second stage after a stage that hands diffuse on", 0xFFFF0000,
         [](IDirect3DDevice9* pkDevice) {
             ModulateKeepingDiffuseAlpha(pkDevice);
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF);
             // Stage 0 passes on red and stage 1 adds the blue factor, giving magenta. Leaving out
             // either stage would give plain red or plain blue.
             pkDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
             pkDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
             pkDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
             pkDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
         },
         0xFF00FF},
        {"diffuse selected by a second stage after one that replaced it", 0xFFFF0000,
         [](IDirect3DDevice9* pkDevice) {
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF);
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             pkDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             // In a later stage, D3DTA_DIFFUSE still means the vertex colour and not the previous
             // stage's result, so red comes back after stage 0 had replaced it by blue.
             pkDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
             pkDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
         },
         0xFF0000},
        {"the current colour kept by a second stage after one that replaced it", 0xFFFF0000,
         [](IDirect3DDevice9* pkDevice) {
             pkDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF);
             pkDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             pkDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
             // The second stage has no texture either. White times the current colour leaves the
             // blue of stage 0; falling back to the diffuse colour would give red.
             pkDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             pkDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
             pkDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             pkDevice->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
         },
         0x0000FF},
    };
    for (const StageCase& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        m_kDevice.Reset();
        CreateDevice(16, 16);
        ASSERT_TRUE(m_kDevice);
        m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
        const D3DRef<IDirect3DVertexBuffer9> kWhole = MakeVertices(m_kDevice.Get(), StripQuad(-1, -1, 1, 1, kCase.uiVertex));
        // The grey of the clear is a colour that no case expects. Against a black clear, the case
        // that expects black would pass even if nothing were drawn.
        ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
        m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        kCase.kStages(m_kDevice.Get());
        DrawQuad(m_kDevice.Get(), kWhole.Get());
        ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
        EXPECT_EQ(CountColour(ReadPixels(false, 16, 16), 16, kCase.uiExpected, 0, 0, 16, 16), Counts(256, 0));
    }
}

TEST_F(GLDeviceTest, EachDrawSamplesTheTextureSetLastOnItsUnit)
{
    // One device through every step: stage 0 shows its texture alone over the whole target.
    CreateDevice(8, 8);
    ASSERT_TRUE(m_kDevice);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
    // The grey of the vertices isn't expected by any step, so it gives away a draw that used the
    // vertex colour in place of the texture.
    const D3DRef<IDirect3DVertexBuffer9> kWhole = MakeVertices(m_kDevice.Get(), StripQuad(-1, -1, 1, 1, 0xFF404040));
    // Not const, unlike the red texture, because the last step lets go of it.
    D3DRef<IDirect3DTexture9> kGreen = SolidTexture(m_kDevice.Get(), 0xFF00FF00);
    const D3DRef<IDirect3DTexture9> kRed = SolidTexture(m_kDevice.Get(), 0xFFFF0000);
    // Declared outside the steps so that the texture made in the last one is still held when the
    // draw after it takes place.
    D3DRef<IDirect3DTexture9> kBlue;
    struct Step
    {
        const char* pcName;
        // Runs just before the draw and changes the texture of stage 0; the lambdas capture by
        // reference, so they act on the test's own textures.
        std::function<void()> kSet;
        uint32_t uiExpected;
    };
    const std::vector<Step> kSteps = {
        {"green", [&] { m_kDevice->SetTexture(0, kGreen.Get()); }, 0x00FF00},
        {"none: the white stand-in", [&] { m_kDevice->SetTexture(0, nullptr); }, 0xFFFFFF},
        {"red", [&] { m_kDevice->SetTexture(0, kRed.Get()); }, 0xFF0000},
        {"green again", [&] { m_kDevice->SetTexture(0, kGreen.Get()); }, 0x00FF00},
        // The unit's texture released and a new one made (it may take the released one's
        // address) and set.
        {"a new texture after the unit's was released",
         [&] {
             // The step before bound green to stage 0, so the test's reference is dropped while
             // the texture is the one the unit used last. A cache that compared addresses could
             // then mistake the new blue texture for it.
             kGreen = D3DRef<IDirect3DTexture9>();
             kBlue = SolidTexture(m_kDevice.Get(), 0xFF0000FF);
             m_kDevice->SetTexture(0, kBlue.Get());
         },
         0x0000FF},
    };
    // The format and stage setup are set once for all steps, so the texture is the one input that
    // changes from draw to draw.
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    TextureColourOnly(m_kDevice.Get());
    for (const Step& kStep : kSteps)
    {
        SCOPED_TRACE(kStep.pcName);
        ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
        kStep.kSet();
        DrawQuad(m_kDevice.Get(), kWhole.Get());
        ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
        EXPECT_EQ(CountColour(ReadPixels(false, 8, 8), 8, kStep.uiExpected, 0, 0, 8, 8), Counts(64, 0));
    }
}

TEST_F(GLDeviceTest, KeepsTheGammaRampItWasGiven)
{
    CreateDevice(8, 8);
    // Before any ramp the device leaves colours as they are.
    D3DGAMMARAMP kRead;
    m_kDevice->GetGammaRamp(0, &kRead);
    EXPECT_EQ(kRead.red[0], 0);
    // The neutral ramp maps an 8-bit level to 16 bits by i * 257: 0 stays 0, 128 becomes 32896 and
    // 255 becomes 65535.
    EXPECT_EQ(kRead.green[128], 128 * 257);
    EXPECT_EQ(kRead.blue[255], 65535);

    // Three different channels, so that a mixed-up channel shows.
    D3DGAMMARAMP kRamp;
    for (int i = 0; i < 256; ++i)
    {
        // Red reaches 255 * 100 = 25500, which fits in 16 bits; green falls from 65535 and blue
        // counts up from 0.
        kRamp.red[i] = static_cast<uint16_t>(i * 100);
        kRamp.green[i] = static_cast<uint16_t>(65535 - i);
        kRamp.blue[i] = static_cast<uint16_t>(i);
    }
    m_kDevice->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &kRamp);
    m_kDevice->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, nullptr); // changes nothing
    m_kDevice->GetGammaRamp(0, &kRead);
    // All 256 entries of each channel are compared. This also shows that the call with a null ramp
    // before it left the stored one in place.
    EXPECT_EQ(std::memcmp(kRead.red, kRamp.red, sizeof(kRamp.red)), 0);
    EXPECT_EQ(std::memcmp(kRead.green, kRamp.green, sizeof(kRamp.green)), 0);
    EXPECT_EQ(std::memcmp(kRead.blue, kRamp.blue, sizeof(kRamp.blue)), 0);
    m_kDevice->GetGammaRamp(0, nullptr); // nowhere to write: nothing happens
}

namespace
{
// Matches D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1: four floats, the colour and two texture
// coordinates, 28 bytes. The tests above have local structs of the same name without coordinates.
struct ScreenVertex
{
    float x, y, z, rhw;
    uint32_t uiColour;
    float u, v;
};

// Two clockwise (front-facing) screen triangles over [x0, x1) x [y0, y1).
std::vector<ScreenVertex> ScreenQuad(float fX0, float fY0, float fX1, float fY1, uint32_t uiColour)
{
    // Screen y points down, so fY0 is the upper edge and goes with v = 0, the first row of the
    // texture. An image stored upside down would therefore show as such.
    const ScreenVertex kTopLeft{fX0, fY0, 0.5f, 1.0f, uiColour, 0.0f, 0.0f};
    const ScreenVertex kTopRight{fX1, fY0, 0.5f, 1.0f, uiColour, 1.0f, 0.0f};
    const ScreenVertex kBottomRight{fX1, fY1, 0.5f, 1.0f, uiColour, 1.0f, 1.0f};
    const ScreenVertex kBottomLeft{fX0, fY1, 0.5f, 1.0f, uiColour, 0.0f, 1.0f};
    // Two triangles over the diagonal from top left to bottom right, with the corners written out
    // because the draws use a triangle list and no indices.
    return {kTopLeft, kTopRight, kBottomRight, kTopLeft, kBottomRight, kBottomLeft};
}
// A clip-space vertex with its colour: the transformed fixed-function draw and the shaders'.
struct ClipVertex
{
    float x, y, z;
    uint32_t uiColour;
};

// The clockwise quad over texture columns [c0, c1) and rows [r0, r1) of a 16 x 16 target, in
// clip space.
std::vector<ClipVertex> ClipQuad(float fC0, float fR0, float fC1, float fR1, uint32_t uiColour)
{
    // Sixteen columns span the two units of clip space, so one column is 1/8: column 4 is at x =
    // -0.5, and row 0 is at y = 1.
    const auto X = [](float fColumn) { return -1.0f + fColumn / 8.0f; };
    const auto Y = [](float fRow) { return 1.0f - fRow / 8.0f; };
    const ClipVertex kTopLeft{X(fC0), Y(fR0), 0.5f, uiColour};
    const ClipVertex kTopRight{X(fC1), Y(fR0), 0.5f, uiColour};
    const ClipVertex kBottomRight{X(fC1), Y(fR1), 0.5f, uiColour};
    const ClipVertex kBottomLeft{X(fC0), Y(fR1), 0.5f, uiColour};
    return {kTopLeft, kTopRight, kBottomRight, kTopLeft, kBottomRight, kBottomLeft};
}

// The position and colour passed on: as assembly and as HLSL.
const char kPassVertexAsm[] = "vs_1_1\n"
                              "dcl_position v0\n"
                              "dcl_color v1\n"
                              "mov oPos, v0\n"
                              "mov oD0, v1\n";
// Position and colour pass straight through, as in the assembly above. All the shader draws add is
// their own path to GL, so they must land as the fixed-function quads do.
const char kPassVertexHlsl[] = "struct VI { float4 pos : POSITION; float4 col : COLOR0; };\n"
                               "VI main(VI i) { return i; }\n";
} // namespace

// A texture drawn into shows its image the right way up when it is drawn on the screen: its
// top rows (a cleared rectangle, and front-facing quads drawn at the top by screen vertices, by
// the fixed-function transform and by assembled and HLSL vertex shaders) reach the top of the
// back buffer, and the read-back of the texture agrees. The same holds on a context without clip
// control, where the draws turn the image over themselves.
TEST_F(GLDeviceTest, ATextureDrawnIntoShowsItsTopRowsAtTheTopWhenSampled)
{
    for (const bool bClipControl : {true, false})
    {
        SCOPED_TRACE(bClipControl ? "clip control" : "without clip control");
        // Set before the device is made, since the old device is released and a new one created
        // under this setting for each round.
        GLContext::SetClipControlAllowed(bClipControl);
        m_kDevice.Reset();
        CreateDevice(64, 64);
        constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
        constexpr DWORD kClipFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
        D3DRef<IDirect3DTexture9> kTexture;
        ASSERT_EQ(m_kDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                           kTexture.Out(), nullptr),
                  D3D_OK);
        D3DRef<IDirect3DSurface9> kLevel;
        D3DRef<IDirect3DSurface9> kBack;
        ASSERT_EQ(kTexture->GetSurfaceLevel(0, kLevel.Out()), D3D_OK);
        // The back buffer is kept here because SetRenderTarget puts the texture in its place, and
        // it has to be bound again for the second half of the test.
        ASSERT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
        ASSERT_EQ(m_kDevice->SetDepthStencilSurface(nullptr), D3D_OK);
        ASSERT_EQ(m_kDevice->SetRenderTarget(0, kLevel.Get()), D3D_OK);
        ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
        // Blue below, red in the top half; at the top, 4 x 4 squares culled if their winding were
        // taken the wrong way round: green by screen vertices, yellow through the fixed-function
        // transform, cyan by an assembled vertex shader, magenta by an HLSL one.
        ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
        const D3DRECT kTopHalf{0, 0, 16, 8};
        ASSERT_EQ(m_kDevice->Clear(1, &kTopHalf, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
        // Counter-clockwise triangles are dropped. If turning the image over also reversed the
        // winding as GL sees it, the squares would vanish and their places would stay red.
        m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        m_kDevice->SetFVF(kFvf);
        // The four squares stand side by side in rows 0 to 3: green in columns 0-3, yellow in 4-7,
        // cyan in 8-11 and magenta in 12-15.
        const auto kGreen = MakeBuffer(m_kDevice.Get(), ScreenQuad(0, 0, 4, 4, 0xFF00FF00u), kFvf);
        m_kDevice->SetStreamSource(0, kGreen.Get(), 0, sizeof(ScreenVertex));
        ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);

        m_kDevice->SetFVF(kClipFvf);
        const auto kYellow = MakeBuffer(m_kDevice.Get(), ClipQuad(4, 0, 8, 4, 0xFFFFFF00u), kClipFvf);
        m_kDevice->SetStreamSource(0, kYellow.Get(), 0, sizeof(ClipVertex));
        ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);

        std::vector<uint32_t> kTokens;
        std::string strErrors;
        ASSERT_TRUE(AssembleShader(kPassVertexAsm, std::strlen(kPassVertexAsm), "test", kTokens, strErrors))
            << strErrors;
        D3DRef<IDirect3DVertexShader9> kAssembled;
        // The size is given in bytes, at four bytes for each token.
        ASSERT_EQ(m_kDevice->CreateVertexShader(kTokens.data(), static_cast<UINT>(kTokens.size() * 4), kAssembled.Out()),
                  D3D_OK)
            << GetLastShaderCreationError();
        // From here the shader replaces the fixed-function transform. The vertex format set before
        // stays in force and supplies position and colour as the shader's v0 and v1.
        m_kDevice->SetVertexShader(kAssembled.Get());
        const auto kCyan = MakeBuffer(m_kDevice.Get(), ClipQuad(8, 0, 12, 4, 0xFF00FFFFu), kClipFvf);
        m_kDevice->SetStreamSource(0, kCyan.Get(), 0, sizeof(ClipVertex));
        ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);

        D3DRef<ID3DXBuffer> kCode, kErrors;
        D3DRef<ID3DXConstantTable> kTable;
        // The compiler's messages come back in a buffer that may be empty, so the failure text
        // checks kErrors before reading it.
        ASSERT_EQ(D3DXCompileShader(kPassVertexHlsl, static_cast<UINT>(std::strlen(kPassVertexHlsl)), nullptr, nullptr,
                                    "main", "vs_2_0", 0, kCode.Out(), kErrors.Out(), kTable.Out()),
                  D3D_OK)
            << (kErrors ? static_cast<const char*>(kErrors->GetBufferPointer()) : "");
        D3DRef<IDirect3DVertexShader9> kCompiled;
        ASSERT_EQ(m_kDevice->CreateVertexShader(static_cast<const DWORD*>(kCode->GetBufferPointer()),
                                                kCode->GetBufferSize(), kCompiled.Out()),
                  D3D_OK)
            << GetLastShaderCreationError();
        m_kDevice->SetVertexShader(kCompiled.Get());
        const auto kMagenta = MakeBuffer(m_kDevice.Get(), ClipQuad(12, 0, 16, 4, 0xFFFF00FFu), kClipFvf);
        m_kDevice->SetStreamSource(0, kMagenta.Get(), 0, sizeof(ClipVertex));
        ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        // Back to the fixed-function path, because the final quad is made of screen vertices.
        m_kDevice->SetVertexShader(nullptr);

        // The texture over the whole back buffer, each texel a 4 x 4 block.
        ASSERT_EQ(m_kDevice->SetRenderTarget(0, kBack.Get()), D3D_OK);
        ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        m_kDevice->SetFVF(kFvf);
        m_kDevice->SetTexture(0, kTexture.Get());
        // Without filtering each texel becomes a sharp 4 x 4 block, so the pixel counts below can
        // be exact.
        m_kDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_kDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        m_kDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_kDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        const auto kScreen = MakeBuffer(m_kDevice.Get(), ScreenQuad(0, 0, 64, 64, 0xFFFFFFFFu), kFvf);
        m_kDevice->SetStreamSource(0, kScreen.Get(), 0, sizeof(ScreenVertex));
        ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
        // The stage lets go of the texture before the next round releases the device and the
        // texture.
        m_kDevice->SetTexture(0, nullptr);

        const std::vector<uint32_t> kPixels = ReadPixels(false, 64, 64);
        // A square of 4 x 4 texels fills 16 x 16 = 256 pixels on the screen. Each colour is
        // checked in its own column range, so a failure tells which way of drawing went wrong.
        EXPECT_EQ(CountColour(kPixels, 64, 0x00FF00, 0, 0, 16, 16), Counts(256, 0));
        EXPECT_EQ(CountColour(kPixels, 64, 0xFFFF00, 16, 0, 32, 16), Counts(256, 0));
        EXPECT_EQ(CountColour(kPixels, 64, 0x00FFFF, 32, 0, 48, 16), Counts(256, 0));
        EXPECT_EQ(CountColour(kPixels, 64, 0xFF00FF, 48, 0, 64, 16), Counts(256, 0));
        // The squares cover rows 0 to 3 of the red half, so red is left in texel rows 4 to 7,
        // which are screen rows 16 to 31.
        EXPECT_EQ(CountColour(kPixels, 64, 0xFF0000, 0, 16, 64, 32), Counts(64 * 16, 0));
        EXPECT_EQ(CountColour(kPixels, 64, 0x0000FF, 0, 32, 64, 64), Counts(64 * 32, 0));

        // The texture read back: the same image at its own size.
        D3DRef<IDirect3DSurface9> kCopy;
        ASSERT_EQ(m_kDevice->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                         nullptr),
                  D3D_OK);
        ASSERT_EQ(m_kDevice->GetRenderTargetData(kLevel.Get(), kCopy.Get()), D3D_OK);
        D3DLOCKED_RECT kLocked;
        ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> kTexels(16 * 16);
        // 64 bytes are one row of 16 texels. Rows are copied singly because of the pitch, as in
        // ReadPixels, which can't be used for a surface other than the current target.
        for (UINT y = 0; y < 16; ++y)
            std::memcpy(&kTexels[y * 16], static_cast<uint8_t*>(kLocked.pBits) + static_cast<size_t>(y) * kLocked.Pitch,
                        64);
        kCopy->UnlockRect();
        // The read-back takes another path than sampling does. If both were upside down the screen
        // could still look right, or the other way round, so the two are checked separately.
        EXPECT_EQ(CountColour(kTexels, 16, 0x00FF00, 0, 0, 4, 4), Counts(16, 0));
        EXPECT_EQ(CountColour(kTexels, 16, 0xFFFF00, 4, 0, 8, 4), Counts(16, 0));
        EXPECT_EQ(CountColour(kTexels, 16, 0x00FFFF, 8, 0, 12, 4), Counts(16, 0));
        EXPECT_EQ(CountColour(kTexels, 16, 0xFF00FF, 12, 0, 16, 4), Counts(16, 0));
        EXPECT_EQ(CountColour(kTexels, 16, 0xFF0000, 0, 4, 16, 8), Counts(16 * 4, 0));
        EXPECT_EQ(CountColour(kTexels, 16, 0x0000FF, 0, 8, 16, 16), Counts(16 * 8, 0));
    }
    // The setting belongs to the class and outlives this test, so clip control is allowed again
    // for the devices created later.
    GLContext::SetClipControlAllowed(true);
}

// The measuring aids: the queries count the pixels that pass the depth test (none behind what is
// drawn), and the clock counts the device's GL work only while it is switched on.
TEST_F(GLDeviceTest, PipelineCountsAndCallTimeCountTheDrawing)
{
    CreateDevice(64, 64);
    ASSERT_TRUE(m_kDevice);
    // The top-left quadrant (32 x 32 pixels) at depth 0.5, and the same square behind it at 0.7.
    auto Quad = [](float fZ) {
        return std::vector<ColourVertex>{{-1, 1, fZ, 0xFFFF0000}, {0, 1, fZ, 0xFFFF0000}, {-1, 0, fZ, 0xFFFF0000},
                                         {-1, 0, fZ, 0xFFFF0000}, {0, 1, fZ, 0xFFFF0000}, {0, 0, fZ, 0xFFFF0000}};
    };
    std::vector<ColourVertex> kVertices = Quad(0.5f);
    const std::vector<ColourVertex> kBehind = Quad(0.7f);
    // Vertices 0 to 5 are the near square and 6 to 11 the one behind it, so the draws below choose
    // between them by their start vertex.
    kVertices.insert(kVertices.end(), kBehind.begin(), kBehind.end());
    D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeVertices(m_kDevice.Get(), kVertices);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(ColourVertex));

    GLPipelineCounts kCounts;
    ASSERT_TRUE(kCounts.IsAvailable());
    // Counting is switched off and the totals are cleared, since both are static and could hold
    // values from earlier device work.
    GLCallTime::SetCounting(false);
    GLCallTime::Reset();
    kCounts.Begin();
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    kCounts.End();
    // The near square is 32 x 32 pixels on a cleared depth buffer, so all 1024 of them pass.
    EXPECT_EQ(kCounts.GetSamplesPassed(), 1024u);
    // Invocation counts are optional, so they are checked just where the context offers them.
    if (kCounts.HasInvocations())
    {
        EXPECT_GT(kCounts.GetFragmentInvocations(), 0u);
    }
    EXPECT_EQ(GLCallTime::GetSeconds(), 0.0); // not counting
    EXPECT_EQ(GLCallTime::GetClockReads(), 0u);

    GLCallTime::SetCounting(true);
    // The queries add up over several Begin and End pairs: the 1024 from the first pair are still
    // in the total when it's read again below.
    kCounts.Begin();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    kCounts.End();
    GLCallTime::SetCounting(false);
    EXPECT_EQ(kCounts.GetSamplesPassed(), 1024u); // the square behind passed nowhere
    EXPECT_GT(GLCallTime::GetSeconds(), 0.0);
    // Two reads for each timed call: the query's begin and end and the 50 draws.
    EXPECT_EQ(GLCallTime::GetClockReads(), 2u * 52u);
    // Measuring a read's cost leaves the count of the measured calls alone.
    EXPECT_GT(GLCallTime::MeasureClockRead(), 0.0);
    EXPECT_EQ(GLCallTime::GetClockReads(), 2u * 52u);
    GLCallTime::Reset();
    EXPECT_EQ(GLCallTime::GetClockReads(), 0u);

    // The monotonic clock counts the same calls, and the processor clock is the one after.
    GLCallTime::SetClock(GLCallTime::ClockKind::Monotonic);
    GLCallTime::SetCounting(true);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
    // An empty query still makes two timed calls, so this part comes to 10 + 2 = 12 calls and 24
    // reads. The draws are outside it this time and are counted by the clock all the same.
    kCounts.Begin();
    kCounts.End();
    GLCallTime::SetCounting(false);
    // The clock kind is static too, so the processor clock is put back for whatever is measured
    // later, and the totals are cleared after the last check.
    GLCallTime::SetClock(GLCallTime::ClockKind::ThreadProcessor);
    EXPECT_GT(GLCallTime::GetSeconds(), 0.0);
    EXPECT_EQ(GLCallTime::GetClockReads(), 2u * 12u);
    GLCallTime::Reset();
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
}

namespace
{
// The bytes the process holds in allocated blocks, the GL driver's among them (the sanitizer's
// allocator counts its own).
size_t DrawingHeapBytesInUse()
{
#if defined(GL_DEVICE_TEST_ASAN)
    // Under the sanitizer, malloc is replaced and glibc's own figures no longer describe the heap,
    // so its allocator is asked instead.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 kInfo = mallinfo2();
    // glibc serves large blocks by mapping them on their own and counts them in hblkhd, not in
    // uordblks. Without the second term big buffers would go unnoticed.
    return kInfo.uordblks + kInfo.hblkhd;
#endif
}
} // namespace

TEST_F(GLDeviceTest, AFrameOfManyTextureChangesHoldsABoundedPartOfItInTheRasteriser)
{
    // 1,024 draws in one scene, each with another texture than the draw before, as a crowd's
    // parts are drawn: 16 passes over 8 x 8 cells of 8 x 8 pixels, cell c of pass p red or green
    // by (c + p) % 2. The rasteriser keeps its fragment state for every texture change of a
    // scene until the scene is drawn; the heap held while drawing stays bounded all the same.
    CreateDevice(64, 64);
    ASSERT_TRUE(m_kDevice);
    auto* pkStates = dynamic_cast<D3DDeviceStateBase*>(m_kDevice.Get());
    ASSERT_NE(pkStates, nullptr);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
    std::vector<ColourVertex> kCells;
    for (int c = 0; c < 64; ++c)
    {
        // A cell is 0.25 units or 8 pixels wide. Cell 9 is column 1 of row 1, so its left edge is
        // at -0.75 and its top edge at 0.75.
        const float fX0 = -1.0f + 0.25f * float(c % 8), fY1 = 1.0f - 0.25f * float(c / 8);
        const std::vector<ColourVertex> kQuad = StripQuad(fX0, fY1 - 0.25f, fX0 + 0.25f, fY1, 0xFFFFFFFF);
        kCells.insert(kCells.end(), kQuad.begin(), kQuad.end());
    }
    const D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeVertices(m_kDevice.Get(), kCells);
    const D3DRef<IDirect3DTexture9> akTextures[2] = {SolidTexture(m_kDevice.Get(), 0xFFFF0000),
                                                     SolidTexture(m_kDevice.Get(), 0xFF00FF00)};
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(ColourVertex));
    TextureColourOnly(m_kDevice.Get());
    // First draws with either texture: the rasteriser compiles what draws them (kept for later).
    for (const D3DRef<IDirect3DTexture9>& kTexture : akTextures)
    {
        // Done before the heap is first measured, so that what the first draws allocate for good
        // isn't counted as growth.
        m_kDevice->SetTexture(0, kTexture.Get());
        ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }
    // Read after the first draws and compared at the end, as the counter runs on over the life of
    // the device.
    const uint64_t uiEndedBefore = pkStates->GetDrawStatistics().uiRasterScenesEnded;
    const size_t uiStart = DrawingHeapBytesInUse();
    size_t uiMostHeld = 0;
    for (UINT p = 0; p < 16; ++p)
    {
        for (UINT c = 0; c < 64; ++c)
        {
            m_kDevice->SetTexture(0, akTextures[(c + p) % 2].Get());
            // Each cell has four vertices in the shared buffer, so cell c starts at vertex 4 * c.
            // The stream stays bound, and the texture is what changes.
            ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4 * c, 2), D3D_OK);
            const size_t uiNow = DrawingHeapBytesInUse();
            // The heap can also shrink below its starting size, and the unsigned difference would
            // then wrap round to a huge number, hence the test for 0.
            uiMostHeld = std::max(uiMostHeld, uiNow > uiStart ? uiNow - uiStart : 0);
        }
    }
    // Without a bound the scene held about 40 KB for each of the 1,024 changes (40 MB); scenes
    // of 64 draws held 4 MB here.
    EXPECT_LT(uiMostHeld, size_t(3) << 20) << "the heap grew by " << uiMostHeld << " bytes while drawing";
    // Shows how the heap was kept small: the device ended raster scenes on its own before EndScene
    // was called.
    EXPECT_GT(pkStates->GetDrawStatistics().uiRasterScenesEnded, uiEndedBefore);
    m_kDevice->SetTexture(0, nullptr);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);

    // Every cell shows the last pass's colour: the scenes ended on the way kept the draws' order.
    const std::vector<uint32_t> kPixels = ReadPixels(false, 64, 64);
    for (UINT c = 0; c < 64; ++c)
    {
        // The middle of the cell: cell 9 gives x = 12 and y = 12, well away from its edges.
        const UINT x = 8 * (c % 8) + 4, y = 8 * (c / 8) + 4;
        // The last pass is p = 15, so cell 0 has (0 + 15) % 2 = 1 and is green, and cell 1 is red.
        // A different colour would mean that an earlier pass had been drawn over a later one.
        EXPECT_EQ(kPixels[y * 64 + x] & 0xFFFFFFu, (c + 15) % 2 ? 0x00FF00u : 0xFF0000u) << "cell " << c;
    }
}

TEST_F(GLDeviceTest, AFrameOfBlendedPartsHoldsLittleBlendStorage)
{
    // 400 skinned parts of 1,200 vertices in one scene (9.6 MB of blended vertices, as a crowd's
    // figures give over a few frames): each part a quad (its first six vertices, following world
    // 1 half a unit right onto columns 16-31) and degenerate triangles. Blended copies go to
    // storage that is replaced when full and let go once the draws that read it are done: what
    // the frame holds of it stays small.
    CreateDevice(64, 32);
    ASSERT_TRUE(m_kDevice);
    struct BlendVertex
    {
        float x, y, z, fWeight;
        uint32_t uiColour;
    };
    // All 1,200 vertices start at one point, so triangles made of them have no area. They cost
    // blending and storage but draw nothing.
    std::vector<BlendVertex> kVertices(1200, BlendVertex{0, 0, 0.5f, 0, 0xFF00FF00});
    const BlendVertex akQuad[6] = {{-1, 1, 0.5f, 0, 0xFF00FF00},     {-0.5f, 1, 0.5f, 0, 0xFF00FF00},
                                   {-1, -1, 0.5f, 0, 0xFF00FF00},    {-1, -1, 0.5f, 0, 0xFF00FF00},
                                   {-0.5f, 1, 0.5f, 0, 0xFF00FF00},  {-0.5f, -1, 0.5f, 0, 0xFF00FF00}};
    // Just the first six vertices are replaced by the visible quad, two triangles as a list; the
    // other 398 triangles of each draw remain degenerate.
    std::copy(std::begin(akQuad), std::end(akQuad), kVertices.begin());
    const DWORD uiFVF = D3DFVF_XYZB1 | D3DFVF_DIFFUSE;
    const D3DRef<IDirect3DVertexBuffer9> kBuffer = MakeBuffer(m_kDevice.Get(), kVertices, uiFVF);
    // Weight 0 in each vertex means the whole move of half a unit applies, 16 of the 64 columns.
    BlendWorldZeroWithWorldOneMovedRight(0.5f);
    m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    m_kDevice->SetFVF(uiFVF);
    m_kDevice->SetStreamSource(0, kBuffer.Get(), 0, sizeof(BlendVertex));
    // A first draw: the rasteriser compiles what draws it, the first storage is made.
    ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 400), D3D_OK);
    // The start is measured after the first draw, so the limit below applies to what the other 399
    // draws add.
    const size_t uiStart = DrawingHeapBytesInUse();
    size_t uiMostHeld = 0;
    for (int i = 1; i < 400; ++i)
    {
        // 400 triangles use all 1,200 vertices. At 20 bytes a vertex one draw blends 24,000 bytes,
        // which comes to the 9.6 MB for 400 draws.
        ASSERT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 400), D3D_OK);
        const size_t uiNow = DrawingHeapBytesInUse();
        // The peak is kept and not the final value, since storage that was let go before the end
        // would otherwise escape the check.
        uiMostHeld = std::max(uiMostHeld, uiNow > uiStart ? uiNow - uiStart : 0);
    }
    // Storage of 4 MB at a time held another 4 MB beside the first here.
    EXPECT_LT(uiMostHeld, size_t(3) << 20) << "the heap grew by " << uiMostHeld << " bytes while drawing";
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    // All parts land on the same 16 x 32 pixels. The exact count shows that storage replaced or
    // let go on the way didn't spoil the vertices of any draw still to be made from it.
    EXPECT_EQ(CountColour(ReadPixels(false, 64, 32), 64, 0x00FF00, 16, 0, 32, 32), Counts(512, 0));
}
