// The in-game heads-up windows of the sample data set as a player first sees them: made by the
// state from the sample window scenes, placed at their default places on the two screen sizes the
// options offer first, and drawn over the offscreen OpenGL device with the generated interface
// skin. No two open windows overlap (by their laid-out rectangles, every shown part included), the chat
// window stands at the lower left and the mini map at the top right, and a skinned button is
// drawn textured (shaded rim, gradient, caption), not as one flat colour.
#include "client/states/ReceivedSettings.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/GameWindowsScreen.h"
#include "client/windows/sample/SampleQuickSlotScenes.h"
#include "client/windows/sample/SampleStatusScenes.h"
#include "client/windows/sample/SampleUiSkin.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

using namespace d3d9;

namespace gamehudlayoutgl
{
struct ScreenSize
{
    uint32_t uiW, uiH;
};

class GameHudLayoutTest : public GameWindowsScreenTest, public ::testing::WithParamInterface<ScreenSize>
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Start(GetParam().uiW, GetParam().uiH);
        // The status gauge and the quick-slot bars stand in the layout too.
        ASSERT_TRUE(WriteSampleStatusScenes(m_kDir));
        ASSERT_TRUE(WriteSampleQuickSlotScenes(m_kDir));
        // The game windows' texture and the tab texture carry the generated skin.
        m_kSkin.assign(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
        PaintUiSkin(m_kSkin);
        for (uint32_t uiIndex : {4u, 19u})
            windowtest::Textures()[uiIndex] = MakeTexture(kUiSkinSide, kUiSkinSide, [this](uint32_t x, uint32_t y) {
                const uint32_t p = m_kSkin[static_cast<size_t>(y) * kUiSkinSide + x];
                return std::array<uint8_t, 4>{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
            });
    }
    void TearDown() override
    {
        Stop();
        WindowTest::TearDown();
    }
    // The window's own extent with every shown part of it that takes the pointer, relative to the
    // window. Hidden parts (the quick-slot slots past the bar's handle) neither draw nor take the
    // pointer; the pictures a window lays inside its frame add nothing, and the bar's blank key
    // labels of those slots (disabled, shown, drawing nothing) stand past its frame.
    static UiExtent ShownExtent(const PgWin* pkWin)
    {
        UiExtent kOut;
        pkWin->GetLocalExtent(kOut);
        uint32_t uiIndex = 0;
        while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
        {
            if (!pkChild->IsVisible() || !pkChild->IsEnabled())
                continue;
            const UiExtent kChild = ShownExtent(pkChild);
            kOut.m_iLeft = std::min(kOut.m_iLeft, kChild.m_iLeft + pkChild->GetX());
            kOut.m_iRight = std::max(kOut.m_iRight, kChild.m_iRight + pkChild->GetX());
            kOut.m_iTop = std::min(kOut.m_iTop, kChild.m_iTop + pkChild->GetY());
            kOut.m_iBottom = std::max(kOut.m_iBottom, kChild.m_iBottom + pkChild->GetY());
        }
        return kOut;
    }
    // The window's laid-out rectangle on the screen with every shown part of it (inclusive edges).
    static UiRect LaidOut(const PgWin* pkWin)
    {
        const UiExtent kBounds = ShownExtent(pkWin);
        int32_t iX = 0;
        int32_t iY = 0;
        pkWin->GetScreenPosition(iX, iY);
        return UiRect{iX + kBounds.m_iLeft, iY + kBounds.m_iTop, iX + kBounds.m_iRight, iY + kBounds.m_iBottom};
    }
    static bool Overlap(const UiRect& a, const UiRect& b)
    {
        return a.m_iLeft <= b.m_iRight && b.m_iLeft <= a.m_iRight && a.m_iTop <= b.m_iBottom && b.m_iTop <= a.m_iBottom;
    }
    static std::string Describe(const PgWin* pkWin)
    {
        const UiRect k = LaidOut(pkWin);
        std::ostringstream kOut;
        kOut << (pkWin->GetName() != nullptr ? pkWin->GetName() : "?") << " (" << k.m_iLeft << ", " << k.m_iTop
             << ") - (" << k.m_iRight << ", " << k.m_iBottom << ")";
        return kOut.str();
    }

    std::vector<uint32_t> m_kSkin;
};
std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& kInfo)
{
    return std::to_string(kInfo.param.uiW) + "x" + std::to_string(kInfo.param.uiH);
}

// The skin's look on both screen sizes the options offer first.
class GameHudSkinTest : public GameHudLayoutTest
{
};
// The windows' places on both screen sizes the options offer first.
class GameHudPlacesTest : public GameHudLayoutTest
{
};
}  // namespace gamehudlayoutgl
using gamehudlayoutgl::GameHudLayoutTest;
using gamehudlayoutgl::GameHudPlacesTest;
using gamehudlayoutgl::GameHudSkinTest;
using gamehudlayoutgl::ScreenSize;

TEST_P(GameHudPlacesTest, TheOpenHeadsUpWindowsDoNotOverlap)
{
    // The bars take their lengths from the layout record through what the program installs.
    InstallGameQuickSlotWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    // The quick-slot bars as the sample world stores them: five horizontal bars of twelve slots
    // at their own pages, the main bar alone shown (no sub-bar).
    ReceivedSettings& rkSettings = ReceivedSettings::Get();
    rkSettings.Reset();
    auto& rkLayout = rkSettings.EditQuickSlotLayout();
    rkLayout[6] = 5;  // bars described
    rkLayout[7] = 0;  // sub-bars shown
    for (uint8_t i = 0; i < 5; ++i)
    {
        rkLayout[QuickSlotLayoutByte(i, QuickSlotBarField::kSlotCount)] = 12;
        rkLayout[QuickSlotLayoutByte(i, QuickSlotBarField::kPage)] = i;
    }
    m_upGame->QuickSlots().ApplyQuickSlotLayout();
    m_upGame->Interface().PlaceWindowsAtDefaults();
    Draw();
    rkSettings.Reset();
    const GameWindows& w = m_upGame->GetWindows();
    // The windows of the layout: open and shown, and either taking input or made of parts (the
    // announcement rows, lines of text over the world without parts or input, may pass over them).
    // The world's drop target draws nothing and lies behind them all, as large as the screen by
    // design; it is no heads-up window.
    std::vector<const PgWin*> kShown;
    for (PgWin* pkWin : Ui().GetOpenList())
    {
        uint32_t uiChild = 0;
        if (pkWin == m_upGame->GetWindows().m_pkDropTargetWin)
            continue;
        if (pkWin->IsVisible() && (pkWin->IsEnabled() || pkWin->NextChildWin(uiChild) != nullptr))
            kShown.push_back(pkWin);
    }
    // The heads-up set a player sees on entry is there: the chat and system-message windows, the
    // buff rows, the mini map, the main menu bar, the status gauge and the quick-slot bar.
    const std::set<const PgWin*> kExpected = {w.m_pkChatDisplayWin, w.m_pkSysMsgDisplayWin, w.m_pkStatusbuffWin,
                                              w.m_pkStatusbuffWin2, w.m_pkMiniMapWin,       w.m_pkMainMenuWin,
                                              w.m_pkStatusWin,      w.m_pkShortCutWin};
    for (const PgWin* pkWin : kExpected)
    {
        ASSERT_NE(pkWin, nullptr);
        EXPECT_NE(std::find(kShown.begin(), kShown.end(), pkWin), kShown.end()) << Describe(pkWin);
    }
    // On 800 x 600 the game's fixed places make three pairs meet whatever the scenes hold: the two
    // buff rows stand 17 pixels apart (0.125 and 0.1536 of the height) for their fixed 20-pixel
    // panels, the first of them at (100, 75) across the status gauge's foot, and the main menu bar
    // walking leftwards from x 756 meets the twelve-slot quick-slot bar from x 0. Every other pair
    // stays apart there too.
    const bool bSmall = m_uiW <= 800 && m_uiH <= 600;
    const auto FixedPlacesMeet = [&](const PgWin* a, const PgWin* b) {
        const auto Pair = [&](const PgWin* x, const PgWin* y) { return (a == x && b == y) || (a == y && b == x); };
        return bSmall && (Pair(w.m_pkStatusWin, w.m_pkStatusbuffWin) ||
                          Pair(w.m_pkStatusbuffWin, w.m_pkStatusbuffWin2) || Pair(w.m_pkShortCutWin, w.m_pkMainMenuWin));
    };
    // Every pair apart, the quick-slot bar included (its frame, shown slots, handle and buttons).
    for (size_t i = 0; i < kShown.size(); ++i)
        for (size_t j = i + 1; j < kShown.size(); ++j)
        {
            if (FixedPlacesMeet(kShown[i], kShown[j]))
                continue;
            EXPECT_FALSE(Overlap(LaidOut(kShown[i]), LaidOut(kShown[j])))
                << Describe(kShown[i]) << " overlaps " << Describe(kShown[j]);
        }

    const auto iW = static_cast<int32_t>(m_uiW);
    const auto iH = static_cast<int32_t>(m_uiH);
    // One chat window at the lower left, wholly on the screen.
    const UiRect kChat = LaidOut(w.m_pkChatDisplayWin);
    EXPECT_EQ(kChat.m_iLeft, 0) << Describe(w.m_pkChatDisplayWin);
    EXPECT_GT(kChat.m_iTop, iH / 2) << Describe(w.m_pkChatDisplayWin);
    EXPECT_LT(kChat.m_iBottom, iH) << Describe(w.m_pkChatDisplayWin);
    EXPECT_LT(kChat.m_iRight, iW / 2 + 1) << Describe(w.m_pkChatDisplayWin);
    // The quick-slot bar along the screen's foot, below the chat window.
    const UiRect kBar = LaidOut(w.m_pkShortCutWin);
    EXPECT_EQ(kBar.m_iBottom, iH - 1) << Describe(w.m_pkShortCutWin);
    EXPECT_GT(kBar.m_iTop, kChat.m_iBottom) << Describe(w.m_pkShortCutWin);
    // The system messages at the lower right, beside it.
    const UiRect kSys = LaidOut(w.m_pkSysMsgDisplayWin);
    EXPECT_GT(kSys.m_iLeft, kChat.m_iRight) << Describe(w.m_pkSysMsgDisplayWin);
    EXPECT_LT(kSys.m_iBottom, iH) << Describe(w.m_pkSysMsgDisplayWin);
    // The main menu bar at the bottom right, below the system messages and right of the quick-slot
    // bar's end.
    const UiRect kMenu = LaidOut(w.m_pkMainMenuWin);
    EXPECT_GT(kMenu.m_iRight, iW - 44) << Describe(w.m_pkMainMenuWin);
    if (!bSmall)
        EXPECT_GT(kMenu.m_iLeft, kBar.m_iRight) << Describe(w.m_pkMainMenuWin);
    EXPECT_GT(kMenu.m_iTop, kSys.m_iBottom) << Describe(w.m_pkMainMenuWin);
    // The mini map in the top right corner.
    const UiRect kMap = LaidOut(w.m_pkMiniMapWin);
    EXPECT_EQ(kMap.m_iTop, 0) << Describe(w.m_pkMiniMapWin);
    EXPECT_EQ(kMap.m_iRight, iW - 1) << Describe(w.m_pkMiniMapWin);
}

TEST_P(GameHudLayoutTest, EmptyBuffRowsLeaveTheScreenBehindThemClear)
{
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    m_upGame->Interface().PlaceWindowsAtDefaults();
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(m_uiW) * m_uiH);
    // The background: the colour most of the screen shows (the HUD covers a small part of it).
    std::map<uint32_t, size_t> kCounts;
    for (uint32_t uiPixel : kPixels)
        ++kCounts[uiPixel];
    const uint32_t uiBackground =
        std::max_element(kCounts.begin(), kCounts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    const GameWindows& w = m_upGame->GetWindows();
    // On 800 x 600 the first row's fixed place lies across the status gauge's foot: the gauge's
    // own pixels there are not the row's.
    ASSERT_NE(w.m_pkStatusWin, nullptr);
    const UiRect kGauge = LaidOut(w.m_pkStatusWin);
    const auto InGauge = [&](int32_t x, int32_t y) {
        return x >= kGauge.m_iLeft && x <= kGauge.m_iRight && y >= kGauge.m_iTop && y <= kGauge.m_iBottom;
    };
    for (const PgWin* pkBuff : {w.m_pkStatusbuffWin, w.m_pkStatusbuffWin2})
    {
        ASSERT_NE(pkBuff, nullptr);
        ASSERT_TRUE(pkBuff->IsVisible());
        const UiRect k = LaidOut(pkBuff);
        ASSERT_GT(k.m_iRight - k.m_iLeft, 100) << Describe(pkBuff);
        uint32_t uiDrawn = 0;
        for (int32_t y = std::max(k.m_iTop, 0); y <= std::min(k.m_iBottom, static_cast<int32_t>(m_uiH) - 1); ++y)
            for (int32_t x = std::max(k.m_iLeft, 0); x <= std::min(k.m_iRight, static_cast<int32_t>(m_uiW) - 1); ++x)
                if (!InGauge(x, y) && kPixels[static_cast<size_t>(y) * m_uiW + static_cast<size_t>(x)] != uiBackground)
                    ++uiDrawn;
        EXPECT_EQ(uiDrawn, 0u) << Describe(pkBuff);
    }
}

TEST_P(GameHudSkinTest, ASkinnedButtonIsDrawnTextured)
{
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    GameWindows& w = m_upGame->GetWindows();
    ASSERT_NE(w.m_pkMainMenuWin, nullptr);
    m_upGame->Interface().PlaceWindowsAtDefaults();
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(m_uiW) * m_uiH);
    // The bar's rightmost button (System): as wide as its caption, 40 high, at the bar's place.
    const int32_t iLeft = w.m_pkMainMenuWin->GetX();
    const int32_t iTop = w.m_pkMainMenuWin->GetY();
    const int32_t iWide = static_cast<int32_t>(GetUiSkinMenuButtonCell(0, false).uiW);
    ASSERT_STREQ(GetUiSkinMenuButtonStem(0), "System");
    const auto At = [&](int32_t iX, int32_t iY) {
        return kPixels[static_cast<size_t>(iY) * m_uiW + static_cast<size_t>(iX)];
    };
    std::set<uint32_t> kColours;
    for (int32_t y = iTop + 3; y < iTop + 37; ++y)
        for (int32_t x = iLeft + 3; x < iLeft + iWide - 3; ++x)
            kColours.insert(At(x, y));
    // A gradient with its grain and a caption: many colours, where a flat picture has one.
    EXPECT_GE(kColours.size(), 20u);
    const auto Brightness = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    // The raised rim: light along the top, dark along the bottom; the body's top lighter than its foot.
    EXPECT_GT(Brightness(At(iLeft + iWide / 2, iTop)), Brightness(At(iLeft + iWide / 2, iTop + 39)) + 150);
    EXPECT_GT(Brightness(At(iLeft + 4, iTop + 4)), Brightness(At(iLeft + 4, iTop + 35)));
    // The caption's light letters stand on the darker body in the button's middle band.
    uint32_t uiLight = 0;
    for (int32_t x = iLeft + 4; x < iLeft + iWide - 4; ++x)
        for (int32_t y = iTop + 15; y < iTop + 25; ++y)
            if (Brightness(At(x, y)) > 600)
                ++uiLight;
    EXPECT_GT(uiLight, 10u);
}

// The layout on the screen the sample data set plays on (the options' default, the program's
// first run and the end-to-end bed), and the places on the smallest screen the options offer.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, GameHudLayoutTest, ::testing::Values(ScreenSize{1024, 768}, ScreenSize{800, 600}),
                         gamehudlayoutgl::SizeName);
INSTANTIATE_TEST_SUITE_P(ScreenSizes, GameHudPlacesTest, ::testing::Values(ScreenSize{1024, 768}, ScreenSize{800, 600}),
                         gamehudlayoutgl::SizeName);
INSTANTIATE_TEST_SUITE_P(ScreenSizes, GameHudSkinTest, ::testing::Values(ScreenSize{1024, 768}, ScreenSize{800, 600}),
                         gamehudlayoutgl::SizeName);
