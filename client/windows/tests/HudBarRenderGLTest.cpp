// The casting and gathering bars drawn from the sample bar scene by the renderer over the
// offscreen OpenGL device, read back pixel by pixel. Interface texture 4 is red in its top half
// and blue in its bottom half, so along the bar's row the panel shows red and the filled part of
// the bar (and a shown cap) blue.
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/hud/GatherBarWin.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/HudBarTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace d3d9;

namespace hudbarrendergl
{
constexpr uint32_t kWidth = 240;
constexpr uint32_t kHeight = 64;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;
// The window row that crosses the bar and its caps (bar rows 2..9 of the 24-pixel panel).
constexpr int32_t kBarRow = 8;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

std::vector<uint32_t> ReadImage(NiDX9Renderer* pkRenderer)
{
    return windowtest::ReadFrontBuffer(pkRenderer, kWidth, kHeight);
}

class HudBarRenderTest : public HudBarTest
{
protected:
    void SetUp() override
    {
        HudBarTest::SetUp();
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRealRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRealRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ASSERT_TRUE(Ui().Init());
        Ui().SetMouse(m_spMouse.get());
        ReleaseTexturesAndFont();
        MakeTexturesAndFont();
        windowtest::Textures()[kGameWinTexture] = MakeTexture(16, 16, [](uint32_t, uint32_t y) {
            return y < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
        });
        // The bars' nodes over the whole two-colour texture (the sample data set points them at
        // its interface skin's cells instead), so that each node shows red above blue.
        for (const char* pcScene : {"Game/CastingBar.nif", "Game/ProductBar.nif"})
        {
            UiSceneWriter kBar;
            AddBarSceneNodes(kBar);
            ASSERT_TRUE(kBar.Save(windowtest::MenuFolder() + pcScene));
        }
        m_spRealRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        Ui().Release();
        ReleaseTexturesAndFont();
        m_spRealRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        HudBarTest::TearDown();
    }
    // One frame of the window manager at the time, then the interface drawn and read back.
    std::vector<uint32_t> Draw(float fNow, float fStep)
    {
        SetTestWindowClock(fNow, fStep);
        Ui().SetPointer(kWidth - 1, kHeight - 1);
        Ui().Update(fNow);
        EXPECT_TRUE(m_spRealRenderer->BeginFrame());
        EXPECT_TRUE(m_spRealRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRealRenderer.get());
        EXPECT_TRUE(m_spRealRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRealRenderer->EndFrame());
        EXPECT_TRUE(m_spRealRenderer->DisplayFrame());
        return ReadImage(m_spRealRenderer.get());
    }
    static uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY)
    {
        return kPixels[static_cast<size_t>(kTop + iY) * kWidth + static_cast<size_t>(kLeft + iX)];
    }
    // The colours along the bar's row from x0 to x1 (window pixels, exclusive): how many are
    // blue and how many red.
    static void CountRow(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iX1, int32_t& riBlue,
                         int32_t& riRed)
    {
        riBlue = 0;
        riRed = 0;
        for (int32_t x = iX0; x < iX1; ++x)
        {
            const uint32_t uiPixel = At(kPixels, x, kBarRow);
            riBlue += uiPixel == kBlue ? 1 : 0;
            riRed += uiPixel == kRed ? 1 : 0;
        }
    }
    static uint32_t CountNonBlack(const std::vector<uint32_t>& kPixels)
    {
        uint32_t uiCount = 0;
        for (uint32_t uiPixel : kPixels)
            uiCount += uiPixel != 0 ? 1 : 0;
        return uiCount;
    }

    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRealRenderer;
};
}  // namespace hudbarrendergl

using namespace hudbarrendergl;

TEST_F(HudBarRenderTest, CastingBarFillsCapsAndFadesAway)
{
    CastingBarWin* pkWin = CreateCastingBarWin(nullptr, 0);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const float fStart = 50.0f;
    // Hidden before the first Start: nothing is drawn.
    std::vector<uint32_t> kPixels = Draw(fStart, 0.0f);
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(CountNonBlack(kPixels), 0u);

    SetTestWindowClock(fStart, 0.0f);
    pkWin->Start(2000, false);
    // Half the filling time: 90 of the bar's 180 pixels, the start cap, no end cap.
    kPixels = Draw(fStart + 0.95f, 0.1f);
    int32_t iBlue = 0;
    int32_t iRed = 0;
    CountRow(kPixels, 10, 100, iBlue, iRed);
    EXPECT_GE(iBlue, 88);
    CountRow(kPixels, 101, 190, iBlue, iRed);
    EXPECT_GE(iRed, 87);
    EXPECT_EQ(iBlue, 0);
    EXPECT_EQ(At(kPixels, 7, kBarRow), kBlue);    // start cap
    EXPECT_EQ(At(kPixels, 192, kBarRow), kRed);   // no end cap: the panel
    EXPECT_EQ(At(kPixels, 100, 23), kBlue);       // the panel's bottom row
    EXPECT_EQ(At(kPixels, 100, 16), kRed);        // the inner panel's top half over it
    EXPECT_EQ(At(kPixels, -1, kBarRow), 0u);      // outside the window
    EXPECT_EQ(At(kPixels, 200, kBarRow), 0u);

    // Full from 95 % of the time, with the end cap.
    kPixels = Draw(fStart + 1.9f, 0.1f);
    CountRow(kPixels, 6, 194, iBlue, iRed);
    EXPECT_EQ(iBlue, 188);

    // Cancelled: after half a second of fading nothing is left.
    pkWin->Cancel();
    kPixels = Draw(fStart + 2.0f, 0.1f);
    const uint32_t uiFading = At(kPixels, 100, kBarRow);
    EXPECT_NE(uiFading, 0u);
    EXPECT_LT(uiFading & 0xFF, 0xFFu);
    float fNow = fStart + 2.0f;
    for (int i = 0; i < 6; ++i)
        kPixels = Draw(fNow += 0.1f, 0.1f);
    EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_EQ(CountNonBlack(kPixels), 0u);
}

TEST_F(HudBarRenderTest, GatherBarShowsItsZoneAndTheSweepingMarker)
{
    GatherBarWin* pkWin = CreateGatherBarWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    const float fStart = 50.0f;
    SetTestWindowClock(fStart, 0.0f);
    pkWin->Start(1000, 3, 12);
    const int32_t iZone = pkWin->GetZoneStart();
    // A quarter into the backward sweep: the marker stands at 75 % of the bar.
    std::vector<uint32_t> kPixels = Draw(fStart + 1.25f, 0.1f);
    int32_t iBlue = 0;
    int32_t iRed = 0;
    // The zone image spans the window's height: top half red, bottom half blue, over the bar too.
    EXPECT_EQ(At(kPixels, iZone + 6, 2), kRed);
    EXPECT_EQ(At(kPixels, iZone + 6, 20), kBlue);
    // Away from the zone, the bar is blue up to the marker and the panel red after it.
    CountRow(kPixels, 10, 190, iBlue, iRed);
    // 0.75 / 0.95 of 180 pixels: 142 filled, less what the red zone image covers of them.
    const int32_t iCovered = std::max(0, std::min(iZone + 12, 152) - std::max(iZone, 10));
    EXPECT_NEAR(iBlue, 142 - iCovered, 2);
    EXPECT_NEAR(iRed, 180 - 142 + iCovered, 2);
    // Cancelled: the zone goes at once, and the bar fades away.
    pkWin->Cancel();
    float fNow = fStart + 1.25f;
    for (int i = 0; i < 7; ++i)
        kPixels = Draw(fNow += 0.1f, 0.1f);
    EXPECT_EQ(CountNonBlack(kPixels), 0u);
}

TEST_F(HudBarRenderTest, OverheadGaugeDrawsBothRowsOverTheProjectedPoint)
{
    OverheadGaugeSubject kSelf;
    kSelf.bExists = true;
    kSelf.bIsMainChar = true;
    kSelf.iHp = 30;
    kSelf.iMaxHp = 60;
    kSelf.iSp = 45;
    kSelf.iMaxSp = 60;
    bool bHpOption = true;
    OverheadGaugeHooks kHooks;
    kHooks.kSubject = [&kSelf](bool) { return kSelf; };
    kHooks.kProject = [](const NiPoint3&, float& rfX, float& rfY) {
        rfX = 100.0f;
        rfY = 40.0f;
        return true;
    };
    kHooks.kShowHpBars = [&bHpOption] { return bHpOption; };
    SetOverheadGaugeHooks(std::move(kHooks));
    OverheadGaugeWin* pkWin = CreateOverheadGaugeWin();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->Place();
    // The gauge's bottom edge at y 40, centred on x 100: the HP row is rows 34..39 from x 70, the
    // SP row rows 40..45. Both pictures show the texture's top half (red) in their top three rows.
    std::vector<uint32_t> kPixels = Draw(50.0f, 0.1f);
    auto Screen = [&kPixels](int32_t iX, int32_t iY) { return kPixels[static_cast<size_t>(iY) * kWidth + iX]; };
    // HP half full: the bar over the left 30 pixels, the half-transparent SP picture after it.
    EXPECT_EQ(Screen(75, 35), kRed);
    EXPECT_EQ(Screen(95, 35), kRed);
    const uint32_t uiHalf = Screen(120, 35);
    EXPECT_GT(uiHalf >> 16, 0x60u);
    EXPECT_LT(uiHalf >> 16, 0xA0u);
    // SP three quarters: the bar over 45 pixels.
    EXPECT_EQ(Screen(110, 41), kRed);
    const uint32_t uiSpHalf = Screen(125, 41);
    EXPECT_LT(uiSpHalf >> 16, 0xA0u);
    EXPECT_GT(uiSpHalf >> 16, 0x60u);
    EXPECT_EQ(Screen(69, 35), 0u);
    EXPECT_EQ(Screen(130, 35), 0u);
    EXPECT_EQ(Screen(100, 33), 0u);
    EXPECT_EQ(Screen(100, 46), 0u);
    // The HP option off: the HP row is empty.
    bHpOption = false;
    kPixels = Draw(50.1f, 0.1f);
    EXPECT_EQ(Screen(75, 35), 0u);
    EXPECT_EQ(Screen(110, 41), kRed);
    SetOverheadGaugeHooks({});
}
