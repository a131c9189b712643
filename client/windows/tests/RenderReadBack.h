#pragma once
// The window tests' pixel read-back: the presented frame as 0x00RRGGBB values, row by row; and the
// fixture of the pixel tests that draw the interface on a renderer of their own over the offscreen
// OpenGL device.
#include "client/ui/window/PgWin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace windowtest
{
inline std::vector<uint32_t> ReadFrontBuffer(NiDX9Renderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight)
{
    return ReadFrontBufferPixels(pkRenderer, uiWidth, uiHeight);
}

class RenderWindowTest : public WindowTest
{
protected:
    // After WindowTest::SetUp: the renderer of the screen's size, the interface made afresh with
    // the test mouse (and told the screen's size when bDisplaySize), the test textures and font
    // made again, a black background.
    void StartRenderer(uint32_t uiWidth, uint32_t uiHeight, bool bDisplaySize = false)
    {
        m_uiWidth = uiWidth;
        m_uiHeight = uiHeight;
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(uiWidth, uiHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ASSERT_TRUE(Ui().Init());
        Ui().SetMouse(m_spMouse.get());
        if (bDisplaySize)
            Ui().ApplyDisplaySize(uiWidth, uiHeight, uiHeight);
        ReleaseTexturesAndFont();
        MakeTexturesAndFont();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }
    // Before WindowTest::TearDown (the interface released first): the textures, the font and the
    // renderer let go.
    void StopRenderer()
    {
        ReleaseTexturesAndFont();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    // Two interface updates of a quarter second with the pointer at (x, y), then one frame of the
    // interface; the presented pixels.
    std::vector<uint32_t> DrawFrame(int32_t iPointerX, int32_t iPointerY)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_fNow += 0.25f;
            SetTestWindowClock(m_fNow, 0.25f);
            Ui().SetPointer(iPointerX, iPointerY);
            Ui().Update(m_fNow);
        }
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRenderer.get());
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBuffer(m_spRenderer.get(), m_uiWidth, m_uiHeight);
    }
    // Pixels of [x0, x1) x [y0, y1) relative to the corner (left, top) that pass the test, the
    // rectangle cut to the screen.
    uint32_t CountFrom(const std::vector<uint32_t>& kPixels, int32_t iLeft, int32_t iTop, int32_t iX0, int32_t iY0,
                       int32_t iX1, int32_t iY1, const std::function<bool(uint32_t)>& kTest) const
    {
        uint32_t uiCount = 0;
        const int32_t iWidth = static_cast<int32_t>(m_uiWidth);
        const int32_t iHeight = static_cast<int32_t>(m_uiHeight);
        for (int32_t y = std::max(0, iTop + iY0); y < std::min(iHeight, iTop + iY1); ++y)
            for (int32_t x = std::max(0, iLeft + iX0); x < std::min(iWidth, iLeft + iX1); ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * m_uiWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }
    // The place of the windows under test: Show opens a window there and Count reads rectangles
    // relative to it.
    void PlaceWindowsAt(int32_t iLeft, int32_t iTop)
    {
        m_iWinLeft = iLeft;
        m_iWinTop = iTop;
    }
    void Show(PgWin* pkWin)
    {
        ASSERT_NE(pkWin, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        pkWin->SetPosition(m_iWinLeft, m_iWinTop);
    }
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, m_iWinLeft, m_iWinTop, iX0, iY0, iX1, iY1, kTest);
    }
    // The pixel at (x, y) from the corner (left, top).
    uint32_t PixelFrom(const std::vector<uint32_t>& kPixels, int32_t iLeft, int32_t iTop, int32_t iX, int32_t iY) const
    {
        return kPixels[static_cast<size_t>(iTop + iY) * m_uiWidth + static_cast<size_t>(iLeft + iX)];
    }

    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    float m_fNow = 100.0f;
    int32_t m_iWinLeft = 0;
    int32_t m_iWinTop = 0;
};
}  // namespace windowtest
