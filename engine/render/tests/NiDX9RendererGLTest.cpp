// The renderer over the OpenGL device, headless: a frame clears to the background colour and
// presents it.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/math/NiColor.h"
#include "engine/render/NiDX9Renderer.h"
#include "platform/gfx/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d9;

TEST(RendererOnOpenGLTest, ClearsPresentsAndReadsTheColourBack)
{
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(96, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    EXPECT_STREQ(spRenderer->GetDriverInfo(), "OpenGL device (HAL-PURE HWVP)");

    spRenderer->SetBackgroundColor(NiColorRGB(0.2f, 0.4f, 0.6f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());

    IDirect3DDevice9* pkDevice = spRenderer->GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(96, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t uiFirst = 0;
    uint32_t uiLast = 0;
    std::memcpy(&uiFirst, kLocked.pBits, 4);
    std::memcpy(&uiLast, static_cast<uint8_t*>(kLocked.pBits) + 63 * kLocked.Pitch + 95 * 4, 4);
    kCopy->UnlockRect();
    EXPECT_EQ(uiFirst, 0xFF336699u);
    EXPECT_EQ(uiLast, 0xFF336699u);

    // A reset to a new size (the application's Recreate) keeps drawing.
    kCopy.Reset();
    EXPECT_EQ(spRenderer->Recreate(48, 32, 0, nullptr), static_cast<uint32_t>(NiDX9Renderer::RECREATESTATUS_OK));
    EXPECT_EQ(spRenderer->GetDefaultBackBuffer()->GetWidth(), 48u);
    spRenderer->SetBackgroundColor(NiColorRGB(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());
    ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(48, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(&uiFirst, kLocked.pBits, 4);
    kCopy->UnlockRect();
    EXPECT_EQ(uiFirst, 0xFFFF0000u);

    kCopy.Reset();
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}
