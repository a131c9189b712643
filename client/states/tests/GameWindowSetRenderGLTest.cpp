// The in-game window set made by the state through the window registry from the sample window
// scenes, placed at its default places and drawn by the renderer over the offscreen OpenGL device:
// the chat display window stands at the lower left, the system-message window's right edge at the
// screen's right edge, both buff windows near the top left, and the screen's centre stays empty.
#include "client/app/options/OptionFiles.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/GameWindowsScreen.h"
#include "client/windows/chat/ChatDisplayWin2.h"

#include <functional>
#include <memory>
#include <vector>

using namespace d3d9;

namespace gamewindowsetgl
{
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

bool IsBackground(uint32_t uiPixel)
{
    return uiPixel == 0;
}

class GameWindowSetRenderTest : public GameWindowsScreenTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Start(kWidth, kHeight);
    }
    void TearDown() override
    {
        Stop();
        WindowTest::TearDown();
    }
    // Pixels of the screen rectangle [x0, x1) x [y0, y1) that pass the test.
    static uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                          const std::function<bool(uint32_t)>& kTest)
    {
        uint32_t uiCount = 0;
        for (int32_t y = std::max(0, iY0); y < std::min<int32_t>(kHeight, iY1); ++y)
            for (int32_t x = std::max(0, iX0); x < std::min<int32_t>(kWidth, iX1); ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }
    static uint32_t Drawn(const std::vector<uint32_t>& kPixels, const PgWin* pkWin)
    {
        UiRect kRect;
        pkWin->GetScreenRect(kRect);
        return Count(kPixels, kRect.m_iLeft, kRect.m_iTop, kRect.m_iRight + 1, kRect.m_iBottom + 1,
                     [](uint32_t p) { return !IsBackground(p); });
    }
};
}  // namespace gamewindowsetgl
using gamewindowsetgl::GameWindowSetRenderTest;
using gamewindowsetgl::kHeight;
using gamewindowsetgl::kWidth;

TEST_F(GameWindowSetRenderTest, TheHeadsUpWindowsStandAtTheirDefaultPlaces)
{
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    GameWindows& w = m_upGame->GetWindows();
    ASSERT_NE(w.m_pkChatDisplayWin, nullptr);
    ASSERT_NE(w.m_pkSysMsgDisplayWin, nullptr);
    ASSERT_NE(w.m_pkStatusbuffWin, nullptr);
    ASSERT_NE(w.m_pkStatusbuffWin2, nullptr);
    // The windows not built yet are simply absent.
    EXPECT_EQ(w.m_pkDiceGameWin, nullptr);
    ASSERT_NE(w.m_pkStatusWin, nullptr);
    EXPECT_EQ(static_cast<PgWin*>(m_upGame->Chat().GetChatDisplayWin()), w.m_pkChatDisplayWin);
    m_upGame->Interface().PlaceWindowsAtDefaults();
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);

    // The chat display window's frame from 0.72 of the height down at the left edge.
    UiRect kChat;
    w.m_pkChatDisplayWin->GetScreenRect(kChat);
    EXPECT_EQ(kChat.m_iTop, static_cast<int32_t>(0.72f * kHeight));
    EXPECT_GT(Drawn(kPixels, w.m_pkChatDisplayWin), 0u);
    // The system-message window ends at the right edge.
    UiExtent kSys;
    w.m_pkSysMsgDisplayWin->GetBoundsWithChildren(kSys);
    EXPECT_EQ(w.m_pkSysMsgDisplayWin->GetX() + kSys.m_iRight, static_cast<int32_t>(kWidth));
    EXPECT_GT(Drawn(kPixels, w.m_pkSysMsgDisplayWin), 0u);
    // The status gauge at the top left, drawn, clear of the chat window below it.
    UiRect kStatus;
    w.m_pkStatusWin->GetScreenRect(kStatus);
    EXPECT_EQ(kStatus.m_iLeft, 0);
    EXPECT_EQ(kStatus.m_iTop, 0);
    EXPECT_LT(kStatus.m_iBottom, kChat.m_iTop);
    EXPECT_GT(Drawn(kPixels, w.m_pkStatusWin), 0u);
    // Both buff windows stand where their default settings put them (x 0.126, y 0.125 and
    // 0.1536 of the screen) and nothing is drawn in the middle of the screen.
    EXPECT_EQ(w.m_pkStatusbuffWin->GetY(), static_cast<int32_t>(0.125f * kHeight));
    EXPECT_EQ(w.m_pkStatusbuffWin2->GetY(), static_cast<int32_t>(0.1536f * kHeight));
    EXPECT_EQ(Count(kPixels, 200, 180, 440, 300, [](uint32_t p) { return !gamewindowsetgl::IsBackground(p); }), 0u);
    // Leaving takes every window away: the next frame is empty.
    m_upGame->Interface().ClearGameWindows();
    const std::vector<uint32_t> kEmpty = Draw();
    EXPECT_EQ(Count(kEmpty, 0, 0, kWidth, kHeight, [](uint32_t p) { return !gamewindowsetgl::IsBackground(p); }), 0u);
}

TEST_F(GameWindowSetRenderTest, TheMainMenuBarIsMadeOpenAndDrawnAtTheBottomRight)
{
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    GameWindows& w = m_upGame->GetWindows();
    ASSERT_NE(w.m_pkMainMenuWin, nullptr);
    EXPECT_TRUE(Ui().IsOpen(w.m_pkMainMenuWin));
    m_upGame->Interface().PlaceWindowsAtDefaults();
    // Only the menu bar is drawn, so that other windows' frames do not cover its buttons.
    for (PgWin* pkWin : Ui().GetOpenList())
        if (pkWin != w.m_pkMainMenuWin)
            pkWin->SetVisible(false);
    const std::vector<uint32_t> kPixels = Draw();
    const int32_t iLeft = w.m_pkMainMenuWin->GetX();
    const int32_t iTop = w.m_pkMainMenuWin->GetY();
    // At the bottom right: its 44-pixel rightmost part ends at the screen's edge, its 40-pixel
    // buttons end at most at the screen's bottom.
    EXPECT_EQ(iLeft, static_cast<int32_t>(kWidth) - 44);
    EXPECT_GE(iTop, static_cast<int32_t>(kHeight) - 60);
    EXPECT_LE(iTop + 40, static_cast<int32_t>(kHeight));
    const auto At = [&](int32_t iX, int32_t iY) { return kPixels[static_cast<size_t>(iY) * kWidth + static_cast<size_t>(iX)]; };
    // Interface texture i is (10 i, 100, 200 - 5 i): System on texture 4 at the right, Question on
    // texture 19 the tenth button leftwards, 36 pixels apart.
    EXPECT_EQ(At(iLeft + 18, iTop + 20), (40u << 16) | (100u << 8) | 180u) << "System";
    EXPECT_EQ(At(iLeft - 324 + 18, iTop + 20), (190u << 16) | (100u << 8) | 105u) << "Question";
    EXPECT_EQ(Count(kPixels, iLeft + 36, iTop, iLeft + 44, iTop + 40, [](uint32_t p) { return p != 0; }), 0u)
        << "the free strip at the right edge";
    EXPECT_EQ(Count(kPixels, 0, 0, kWidth, iTop - 3, [](uint32_t p) { return p != 0; }), 0u) << "nothing above the bar";
}
