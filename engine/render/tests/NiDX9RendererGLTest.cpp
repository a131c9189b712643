// The renderer over the OpenGL device, headless: a frame clears to the background colour and
// presents it.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/geometry/NiTriShape.h"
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

namespace
{
// A quad of two triangles over [x0, x1] x [y0, y1] in the z = 0 plane, in one colour.
NiRefPtr<NiTriShape> MakeQuad(float fX0, float fY0, float fX1, float fY1, const NiColorRGBA& kColor)
{
    auto* pkPoints = new NiPoint3[4]{NiPoint3(fX0, fY1, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY0, 0),
                                     NiPoint3(fX1, fY0, 0)};
    auto* pkColors = new NiColorRGBA[4]{kColor, kColor, kColor, kColor};
    return NiRefPtr<NiTriShape>(
        new NiTriShape(4, pkPoints, nullptr, pkColors, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
}
} // namespace

TEST(RendererOnOpenGLTest, AShapeLandsOnItsPartOfTheTargetInItsColourAndNowhereElse)
{
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer = NiDX9Renderer::Create(64, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    // The quad covers x in [-1, 0] and y in [0, 1] of an orthographic view of [-1, 1] squared:
    // the top-left quarter of the target.
    NiRefPtr<NiTriShape> spQuad = MakeQuad(-1.0f, 0.0f, 0.0f, 1.0f, NiColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    NiDX9Frustum kFrustum;
    kFrustum.fLeft = -1.0f;
    kFrustum.fRight = 1.0f;
    kFrustum.fTop = 1.0f;
    kFrustum.fBottom = -1.0f;
    kFrustum.fNear = 1.0f;
    kFrustum.fFar = 10.0f;
    kFrustum.bOrtho = true;

    spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), kFrustum,
                              NiDX9Viewport());
    EXPECT_TRUE(spRenderer->RenderShape(spQuad.get(), nullptr, nullptr));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());

    IDirect3DDevice9* pkDevice = spRenderer->GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    size_t uiRedInside = 0, uiRedOutside = 0, uiBlueOutside = 0;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            uint32_t uiPixel = 0;
            std::memcpy(&uiPixel, static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch + x * 4, 4);
            const bool bInside = x < 32 && y < 32;
            if ((uiPixel & 0xFFFFFF) == 0xFF0000)
                (bInside ? uiRedInside : uiRedOutside)++;
            else if (!bInside && (uiPixel & 0xFFFFFF) == 0x0000FF)
                ++uiBlueOutside;
        }
    kCopy->UnlockRect();
    EXPECT_EQ(uiRedInside, 32u * 32u);
    EXPECT_EQ(uiRedOutside, 0u);
    EXPECT_EQ(uiBlueOutside, 64u * 64u - 32u * 32u);
    spQuad = nullptr;
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}
