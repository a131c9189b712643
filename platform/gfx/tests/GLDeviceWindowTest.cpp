// The OpenGL device on the program's window (platform/window), made headless with SDL's offscreen
// video driver, and its offscreen fallback for handles that are not a live window.
#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/Direct3DModule.h"
#include "platform/window/AppWindow.h"
#include "platform/window/SdlRuntime.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <memory>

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
    HRESULT CreateDevice(HWND hWindow, UINT uiWidth, UINT uiHeight)
    {
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferWidth = uiWidth;
        kParameters.BackBufferHeight = uiHeight;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.BackBufferCount = 1;
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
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
