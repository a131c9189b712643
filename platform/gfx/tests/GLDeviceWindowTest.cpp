// The OpenGL device on the program's window (platform/window), made headless with SDL's offscreen
// video driver, and its offscreen fallback for handles that are not a live window.
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/window/AppWindow.h"
#include "platform/window/SdlRuntime.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace d3d9;

namespace
{
class GLDeviceWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wnd::SdlRuntime::SetVideoDriver("offscreen");
        SetDirect3DCreateFunction(nullptr);
        m_pvLibrary = LoadDirect3DLibrary("d3d9.dll");
        ASSERT_NE(m_pvLibrary, nullptr);
        m_kDirect3D.Reset(GetDirect3DFunction(m_pvLibrary, "Direct3DCreate9")(D3D_SDK_VERSION));
        ASSERT_TRUE(m_kDirect3D);
    }
    void TearDown() override
    {
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        FreeDirect3DLibrary(m_pvLibrary);
        m_spWindow.reset();
        wnd::SdlRuntime::SetVideoDriver(nullptr);
        EXPECT_FALSE(wnd::SdlRuntime::IsRunning(0));
    }

    // A windowed device on the handle; back-buffer size 0 takes the window's size.
    HRESULT CreateDevice(HWND hWindow, UINT uiWidth, UINT uiHeight, D3DSWAPEFFECT eSwap = D3DSWAPEFFECT_DISCARD)
    {
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferWidth = uiWidth;
        kParameters.BackBufferHeight = uiHeight;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.BackBufferCount = 1;
        kParameters.SwapEffect = eSwap;
        kParameters.Windowed = 1;
        kParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, hWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &kParameters,
                                         m_kDevice.Out());
    }

    D3DSURFACE_DESC BackBufferDesc()
    {
        D3DSURFACE_DESC kDesc{};
        D3DRef<IDirect3DSurface9> kBack;
        EXPECT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
        if (kBack)
        {
            EXPECT_EQ(kBack->GetDesc(&kDesc), D3D_OK);
        }
        return kDesc;
    }

    void OpenWindow(uint32_t uiWidth, uint32_t uiHeight)
    {
        wnd::AppWindowDesc kDesc;
        kDesc.kTitle = "GL window";
        kDesc.uiWidth = uiWidth;
        kDesc.uiHeight = uiHeight;
        kDesc.bHidden = true;
        m_spWindow = wnd::AppWindow::Create(kDesc);
        ASSERT_NE(m_spWindow, nullptr) << wnd::SdlRuntime::GetLastError();
        ASSERT_TRUE(m_spWindow->HasOpenGL());
    }

    // The window's pixel (column, row from the top) as 0xRRGGBB, read from its framebuffer.
    uint32_t WindowPixel(int32_t iX, int32_t iY)
    {
        uint32_t uiWidth = 0;
        uint32_t uiHeight = 0;
        m_spWindow->GetDrawableSize(uiWidth, uiHeight);
        uint8_t aucPixel[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(iX, static_cast<GLint>(uiHeight) - 1 - iY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     aucPixel);
        return (uint32_t(aucPixel[0]) << 16) | (uint32_t(aucPixel[1]) << 8) | aucPixel[2];
    }

    // The device's last presented image (bFront, what screenshots read) or its back buffer, as
    // 0xRRGGBB pixels rows top first.
    std::vector<uint32_t> ReadImage(bool bFront, UINT uiWidth, UINT uiHeight)
    {
        std::vector<uint32_t> kPixels(static_cast<size_t>(uiWidth) * uiHeight);
        D3DRef<IDirect3DSurface9> kCopy;
        EXPECT_EQ(m_kDevice->CreateOffscreenPlainSurface(uiWidth, uiHeight, bFront ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                                         D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
                  D3D_OK);
        if (!kCopy)
            return kPixels;
        if (bFront)
        {
            EXPECT_EQ(m_kDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
        }
        else
        {
            D3DRef<IDirect3DSurface9> kBack;
            EXPECT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
            EXPECT_EQ(m_kDevice->GetRenderTargetData(kBack.Get(), kCopy.Get()), D3D_OK);
        }
        D3DLOCKED_RECT kLocked;
        if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return kPixels;
        for (UINT y = 0; y < uiHeight; ++y)
            std::memcpy(&kPixels[static_cast<size_t>(y) * uiWidth],
                        static_cast<uint8_t*>(kLocked.pBits) + static_cast<size_t>(y) * kLocked.Pitch, uiWidth * 4);
        kCopy->UnlockRect();
        for (uint32_t& ruiPixel : kPixels)
            ruiPixel &= 0xFFFFFF;
        return kPixels;
    }

    // A screen-space quad of one colour over the whole back buffer, drawn without a clear (the
    // draw path binds its targets itself).
    void DrawFullQuad(float fWidth, float fHeight, uint32_t uiColour)
    {
        struct ScreenVertex
        {
            float x, y, z, fRhw;
            uint32_t uiColour;
        };
        const ScreenVertex akQuad[4] = {{-0.5f, -0.5f, 0, 1, uiColour},
                                        {fWidth, -0.5f, 0, 1, uiColour},
                                        {-0.5f, fHeight, 0, 1, uiColour},
                                        {fWidth, fHeight, 0, 1, uiColour}};
        D3DRef<IDirect3DVertexBuffer9> kQuad;
        ASSERT_EQ(m_kDevice->CreateVertexBuffer(sizeof(akQuad), D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                                                D3DPOOL_MANAGED, kQuad.Out(), nullptr),
                  D3D_OK);
        void* pvData = nullptr;
        ASSERT_EQ(kQuad->Lock(0, 0, &pvData, 0), D3D_OK);
        std::memcpy(pvData, akQuad, sizeof(akQuad));
        kQuad->Unlock();
        ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
        m_kDevice->SetRenderState(D3DRS_LIGHTING, 0);
        m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_kDevice->SetRenderState(D3DRS_ZENABLE, 0);
        m_kDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        m_kDevice->SetStreamSource(0, kQuad.Get(), 0, sizeof(ScreenVertex));
        EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    }

    void* m_pvLibrary = nullptr;
    std::unique_ptr<wnd::AppWindow> m_spWindow;
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
};

TEST_F(GLDeviceWindowTest, DrawsIntoTheProgramsWindow)
{
    wnd::AppWindowDesc kDesc;
    kDesc.kTitle = "GL window";
    kDesc.uiWidth = 96;
    kDesc.uiHeight = 48;
    kDesc.bHidden = true;
    m_spWindow = wnd::AppWindow::Create(kDesc);
    ASSERT_NE(m_spWindow, nullptr) << wnd::SdlRuntime::GetLastError();
    ASSERT_TRUE(m_spWindow->HasOpenGL());

    ASSERT_EQ(CreateDevice(m_spWindow->GetHandle(), 0, 0), D3D_OK);
    // The back buffer took the window's drawable size, which only a context on the window knows.
    const D3DSURFACE_DESC kBack = BackBufferDesc();
    EXPECT_EQ(kBack.Width, 96u);
    EXPECT_EQ(kBack.Height, 48u);

    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Present copied the image into the window's own framebuffer.
    uint8_t aucPixel[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, aucPixel);
    EXPECT_EQ(aucPixel[0], 0x20);
    EXPECT_EQ(aucPixel[1], 0x40);
    EXPECT_EQ(aucPixel[2], 0x60);
}

// Each present copies the frame into the window once, and the frame stays what the front image
// (screenshots) reads until the next present, however the back buffer is drawn meanwhile; a draw
// after a present lands in the back buffer, not in the presented image.
TEST_F(GLDeviceWindowTest, WindowAndFrontImageGetEveryPresentedFrame)
{
    OpenWindow(96, 48);
    ASSERT_EQ(CreateDevice(m_spWindow->GetHandle(), 0, 0), D3D_OK);

    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(WindowPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(ReadImage(true, 96, 48), std::vector<uint32_t>(96 * 48, 0xFF0000u));

    // The next frame drawn, not presented: the front image still holds the red one.
    DrawFullQuad(96.0f, 48.0f, 0xFF0000FFu);
    EXPECT_EQ(ReadImage(false, 96, 48), std::vector<uint32_t>(96 * 48, 0x0000FFu));
    EXPECT_EQ(ReadImage(true, 96, 48), std::vector<uint32_t>(96 * 48, 0xFF0000u));

    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(WindowPixel(5, 5), 0x0000FFu);
    EXPECT_EQ(WindowPixel(90, 40), 0x0000FFu);
    EXPECT_EQ(ReadImage(true, 96, 48), std::vector<uint32_t>(96 * 48, 0x0000FFu));

    // A third frame drawn without a clear, with the targets bound by the earlier draw.
    DrawFullQuad(96.0f, 48.0f, 0xFF00FF00u);
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(WindowPixel(5, 5), 0x00FF00u);
    EXPECT_EQ(ReadImage(true, 96, 48), std::vector<uint32_t>(96 * 48, 0x00FF00u));
}

// A back buffer smaller than the window is stretched over it; the front image keeps the back
// buffer's own size.
TEST_F(GLDeviceWindowTest, SmallerBackBufferFillsTheWindow)
{
    OpenWindow(96, 48);
    ASSERT_EQ(CreateDevice(m_spWindow->GetHandle(), 48, 24), D3D_OK);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20A040u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(WindowPixel(2, 2), 0x20A040u);
    EXPECT_EQ(WindowPixel(93, 45), 0x20A040u);
    EXPECT_EQ(ReadImage(true, 48, 24), std::vector<uint32_t>(48 * 24, 0x20A040u));
}

// A copy swap keeps the back buffer's image after the present.
TEST_F(GLDeviceWindowTest, CopySwapKeepsTheBackBuffer)
{
    OpenWindow(64, 32);
    ASSERT_EQ(CreateDevice(m_spWindow->GetHandle(), 0, 0, D3DSWAPEFFECT_COPY), D3D_OK);
    ASSERT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(WindowPixel(3, 3), 0x123456u);
    EXPECT_EQ(ReadImage(false, 64, 32), std::vector<uint32_t>(64 * 32, 0x123456u));
    EXPECT_EQ(ReadImage(true, 64, 32), std::vector<uint32_t>(64 * 32, 0x123456u));
}

TEST_F(GLDeviceWindowTest, HandlesThatAreNoLiveWindowDrawOffscreen)
{
    int iNotAWindow = 0;
    ASSERT_EQ(CreateDevice(&iNotAWindow, 0, 0), D3D_OK);
    // The offscreen default size, not a window's.
    D3DSURFACE_DESC kBack = BackBufferDesc();
    EXPECT_EQ(kBack.Width, 640u);
    EXPECT_EQ(kBack.Height, 480u);
    m_kDevice.Reset();

    // A window without OpenGL cannot carry the device either.
    wnd::AppWindowDesc kDesc;
    kDesc.uiWidth = 64;
    kDesc.uiHeight = 32;
    kDesc.bHidden = true;
    kDesc.bOpenGL = false;
    m_spWindow = wnd::AppWindow::Create(kDesc);
    ASSERT_NE(m_spWindow, nullptr);
    ASSERT_EQ(CreateDevice(m_spWindow->GetHandle(), 0, 0), D3D_OK);
    kBack = BackBufferDesc();
    EXPECT_EQ(kBack.Width, 640u);
    EXPECT_EQ(kBack.Height, 480u);
}
}  // namespace
