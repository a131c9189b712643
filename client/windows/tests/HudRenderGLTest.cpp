// HUD windows drawn from their sample scenes by the renderer over the offscreen OpenGL device and
// read back pixel by pixel: the block list's grey marked row and white names, the kingdom quest
// timer's red last minutes, the help window's panel and title, and the announcement lines fading
// out.
#include "client/ui/SlideListWin.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/help/HelpWin.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/NiDX9Renderer.h"
#include "platform/gfx/Direct3DModule.h"

#include <functional>
#include <vector>

using namespace d3d9;

namespace hudrendergl
{
constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 320;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}
uint32_t TextureColour(uint32_t i)
{
    return Rgb(i * 10, 100, 200 - i * 5);
}
bool IsRed(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
}
bool IsWhite(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}
bool IsGrey(uint32_t p)
{
    const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 100 && r < 150 && g > 100 && g < 150 && b > 100 && b < 150;
}
bool IsYellow(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60;
}
bool IsMagenta(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) > 200;
}

class NullKingdomOwner : public KingdomQuestOwner
{
public:
    void PrintSystemMessage(const char*) override {}
    void PlayUiSound(int32_t) override {}
};
class NullBlockListOwner : public BlockListOwner
{
public:
    void SendRequest(const WindowRequest&) override {}
    void CloseBlockListWin() override {}
};
class NullHelpOwner : public HelpWinOwner
{
public:
    void CloseHelpWin() override {}
    void GetMainWindowOrigin(int32_t& riX, int32_t& riY) const override { riX = riY = 0; }
};

class HudRenderTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ASSERT_TRUE(Ui().Init());
        Ui().SetMouse(m_spMouse.get());
        ReleaseTexturesAndFont();
        MakeTexturesAndFont();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        KingdomQuestTimeLeft() = 0;
    }
    void TearDown() override
    {
        KingdomQuestTimeLeft() = 0;
        Ui().Release();
        ReleaseAllPopupMenus();
        ReleaseTexturesAndFont();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        WindowTest::TearDown();
    }
    std::vector<uint32_t> Draw(int iFrames = 2, float fStep = 0.25f)
    {
        for (int i = 0; i < iFrames; ++i)
        {
            m_fNow += fStep;
            SetTestWindowClock(m_fNow, fStep);
            Ui().SetPointer(kWidth - 1, kHeight - 1);
            Ui().Update(m_fNow);
        }
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRenderer.get());
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return windowtest::ReadFrontBuffer(m_spRenderer.get(), kWidth, kHeight);
    }
    // Pixels of the window-relative rectangle [x0, x1) x [y0, y1) that pass the test.
    static uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                          const std::function<bool(uint32_t)>& kTest, int32_t iLeft = kLeft, int32_t iTop = kTop)
    {
        uint32_t uiCount = 0;
        for (int32_t y = std::max(0, iTop + iY0); y < std::min<int32_t>(kHeight, iTop + iY1); ++y)
            for (int32_t x = std::max(0, iLeft + iX0); x < std::min<int32_t>(kWidth, iLeft + iX1); ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }

    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    float m_fNow = 100.0f;
};

TEST_F(HudRenderTest, BlockListDrawsMarkedNamesGreyAndOthersWhite)
{
    NullBlockListOwner kGame;
    BlockListWin* pkWin = CreateBlockListWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    std::vector<uint8_t> kMessage = {2, 0};
    PutNameField(kMessage, "Amy");
    kMessage.push_back(0);
    kMessage.push_back(1);
    PutNameField(kMessage, "Bob");
    kMessage.push_back(0);
    kMessage.push_back(0);
    ASSERT_TRUE(pkWin->ApplyFullList(kMessage));
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    // The frame shows texture 4 at a corner nothing covers.
    EXPECT_EQ(kPixels[(kTop + 214) * kWidth + kLeft + 2], TextureColour(4));
    // Row 0 (the marked name, sorted first): grey glyphs and no white; row 1: white glyphs. The
    // glyphs reach one pixel below their 14-pixel row.
    EXPECT_GT(Count(kPixels, 10, 26, 170, 41, IsGrey), 0u);
    EXPECT_EQ(Count(kPixels, 10, 26, 170, 41, IsWhite), 0u);
    EXPECT_GT(Count(kPixels, 10, 41, 170, 57, IsWhite), 0u);
    EXPECT_EQ(Count(kPixels, 10, 41, 170, 57, IsGrey), 0u);
    // Rows below the names show no glyphs.
    EXPECT_EQ(Count(kPixels, 10, 58, 170, 180, [](uint32_t p) { return IsWhite(p) || IsGrey(p); }), 0u);
}

TEST_F(HudRenderTest, KingdomQuestTimerTurnsRedInTheLastFiveMinutes)
{
    NullKingdomOwner kGame;
    KQuestTimeWin* pkWin = CreateKQuestTimeWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    pkWin->StartCountdown(401);
    std::vector<uint32_t> kPixels = Draw(4, 0.25f);  // one tick: 06:40
    ASSERT_TRUE(pkWin->IsVisible());
    EXPECT_GT(Count(kPixels, 48, 10, 152, 38, IsWhite), 0u);
    EXPECT_EQ(Count(kPixels, 48, 10, 152, 38, IsRed), 0u);
    EXPECT_EQ(kPixels[(kTop + 60) * kWidth + kLeft + 150], TextureColour(4)) << "the frame below the panels";
    // No life marks are shown: their strip shows the frame only.
    EXPECT_EQ(Count(kPixels, 4, 44, 100, 60, [](uint32_t p) { return p != TextureColour(4); }), 0u);

    pkWin->StartCountdown(251);
    kPixels = Draw(4, 0.25f);
    EXPECT_GT(Count(kPixels, 48, 10, 152, 38, IsRed), 0u);
    EXPECT_EQ(Count(kPixels, 48, 10, 152, 38, IsWhite), 0u);
}

TEST_F(HudRenderTest, HelpWindowDrawsItsPanelAndYellowTitle)
{
    hudtest::ProgramFolder kTexts;
    hudtest::LoadTexts(kTexts.Root(), {{HelpWin::kTitleKey, "Guide"}});
    NullHelpOwner kGame;
    HelpWin* pkWin = CreateHelpWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));  // centred on the screen
    const int32_t iLeft = pkWin->GetX();
    const int32_t iTop = pkWin->GetY();
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(Count(kPixels, 12, 30, 288, 228, [](uint32_t p) { return p != TextureColour(4); }, iLeft, iTop), 0u);
    // The title's glyphs are yellow; left of the title strip only the frame.
    EXPECT_GT(Count(kPixels, 20, 2, 260, 18, IsYellow, iLeft, iTop), 0u);
    EXPECT_EQ(kPixels[static_cast<size_t>(iTop + 10) * kWidth + static_cast<size_t>(iLeft + 5)], TextureColour(4));
    hudtest::ReleaseTexts();
}

TEST_F(HudRenderTest, AnnouncementLinesShowThenFadeOut)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    pkWin->Show("Castle gates open", 0, 0, 0, false, 1.0f);
    std::vector<uint32_t> kPixels = Draw(1, 0.1f);
    // ColorInfo is not loaded: the line is magenta, in the bottom row only.
    const int32_t iRowTop = pkWin->GetRow(2)->GetRect().m_iTop;
    EXPECT_GT(Count(kPixels, 0, iRowTop, 500, iRowTop + 14, IsMagenta), 0u);
    EXPECT_EQ(Count(kPixels, 0, -2, 500, iRowTop, IsMagenta), 0u);
    kPixels = Draw(8, 0.25f);  // 1 s shown, then the half-second fade
    EXPECT_EQ(Count(kPixels, 0, -2, 500, 45, [](uint32_t p) { return p != 0; }), 0u);
}
}  // namespace hudrendergl
