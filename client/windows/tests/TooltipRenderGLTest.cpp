// The tooltip windows drawn on the offscreen OpenGL device and read back pixel by pixel: the
// item tooltip's frame (interface texture 1), its white name and red unaffordable price lines
// and its coin pictures from the sample money scene; the information tooltip's lines and price
// coins; the text tooltip's white text with its red tagged part.
#include "client/windows/items/tooltips/InfoToolTipWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/tooltips/TextToolTipWin.h"
#include "client/windows/sample/items/SampleTooltipScenes.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/TooltipTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <functional>
#include <optional>
#include <vector>

namespace tooltiprendergl
{
constexpr uint32_t kTipW = 480;
constexpr uint32_t kTipH = 320;
constexpr int32_t kTipLeft = 20;
constexpr int32_t kTipTop = 20;

uint32_t TipRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}
uint32_t TipR(uint32_t p) { return p >> 16; }
uint32_t TipG(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t TipB(uint32_t p) { return p & 0xFF; }
bool TipWhite(uint32_t p) { return TipR(p) > 200 && TipG(p) > 200 && TipB(p) > 200; }
bool TipRed(uint32_t p) { return TipR(p) > 200 && TipG(p) < 60 && TipB(p) < 60; }
// The sample coins: silver (200, 200, 210) and copper (200, 110, 50), shaded.
bool IsSilverCoin(uint32_t p)
{
    return TipR(p) > 100 && TipR(p) < 230 && TipG(p) > 100 && TipG(p) < 230 && TipB(p) > 105 && TipB(p) < 240 &&
           (TipR(p) > TipG(p) ? TipR(p) - TipG(p) : TipG(p) - TipR(p)) < 12;
}
bool IsCopperCoin(uint32_t p)
{
    return TipR(p) > 100 && TipG(p) > 50 && TipG(p) < TipR(p) - 50 && TipB(p) < TipG(p);
}
}  // namespace tooltiprendergl
using namespace tooltiprendergl;

class TooltipRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kTipW, kTipH);
        m_kFolder.emplace();
        tooltiptest::LoadTooltipTexts(m_kFolder->Root());
        ASSERT_TRUE(tooltiptest::LoadItemTables(
            m_kFolder->Root(), {tooltiptest::ItemRow(600, "Potion").U32(106, 20).U32(203, 2500)}, {{600, "-"}}));
    }
    void TearDown() override
    {
        tooltiptest::ReleaseItemTables();
        hudtest::ReleaseTexts();
        m_kFolder.reset();
        Ui().Release();
        ReleaseAllPopupMenus();
        StopRenderer();
        WindowTest::TearDown();
    }
    std::vector<uint32_t> Draw() { return DrawFrame(kTipW - 1, kTipH - 1); }
    // Pixels of the window-relative rectangle [x0, x1) x [y0, y1) that pass the test.
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, kTipLeft, kTipTop, iX0, iY0, iX1, iY1, kTest);
    }
    // Shows a tooltip as the toolkit does (fitted), then puts it at the test's corner.
    template <class T>
    void Present(T* pkTip)
    {
        Ui().OpenWindow(pkTip);
        pkTip->SetVisible(true);
        pkTip->FitToContent();
        pkTip->SetPosition(kTipLeft, kTipTop);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
};

TEST_F(TooltipRenderTest, TheItemTooltipDrawsItsFrameLinesAndCoins)
{
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    ItemInfoViewer kViewer;
    kViewer.m_iMoney = 100;  // short of the unit price: the price lines are red
    pkTip->SetViewer(kViewer);
    pkTip->ShowShopItem(600);
    Present(pkTip);
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(kTipW) * kTipH);
    const int32_t iLine = pkTip->GetLineHeight() + 2;
    // The frame shows interface texture 1 at its corner; nothing is drawn beyond the fitted size.
    EXPECT_EQ(kPixels[(kTipTop + 2) * kTipW + kTipLeft + 2], TipRgb(10, 100, 195));
    EXPECT_EQ(Count(kPixels, pkTip->GetWidth(), 0, pkTip->GetWidth() + 40, pkTip->GetHeight(), [](uint32_t p) { return p != 0; }), 0u);
    // Line 0, the name, is white; line 2, the unit price, red; no red in the name's row.
    EXPECT_GT(Count(kPixels, 7, 7 + 2, 100, 7 + 2 + iLine, TipWhite), 0u);
    EXPECT_EQ(Count(kPixels, 7, 7 + 2, 100, 7 + 2 + iLine, TipRed), 0u);
    const int32_t iPriceTop = 7 + 2 * iLine;
    EXPECT_GT(Count(kPixels, 7, iPriceTop, pkTip->GetCoinRowOffset(0), iPriceTop + iLine, TipRed), 0u);
    // The unit price's coins (2 silver 500 copper) lie after the label on the same row.
    const TooltipCoinRow& kUnit = pkTip->GetCoinRow(0);
    const int32_t iSilverX = kUnit.GetIcon(2)->GetX();
    const int32_t iCopperX = kUnit.GetIcon(3)->GetX();
    const int32_t iCoinY = kUnit.GetIcon(2)->GetY();
    EXPECT_GT(Count(kPixels, iSilverX, iCoinY, iSilverX + 14, iCoinY + 14, IsSilverCoin), 60u);
    EXPECT_GT(Count(kPixels, iCopperX, iCoinY, iCopperX + 14, iCoinY + 14, IsCopperCoin), 60u);
    // The amounts before them are red too.
    EXPECT_GT(Count(kPixels, kUnit.GetAmount(3)->GetX(), iCoinY, iCopperX, iCoinY + 14, TipRed), 0u);
}

TEST_F(TooltipRenderTest, TheInformationTooltipDrawsItsLinesAndThePriceCoins)
{
    hudtest::LoadTexts(m_kFolder->Root(), {{InfoToolTipWin::kHpTitleKey, "HP stones"},
                                           {InfoToolTipWin::kOwnedKey, "Owned %d"},
                                           {InfoToolTipWin::kMaximumKey, "At most %d"},
                                           {InfoToolTipWin::kHpTextKey, "Restores life."}});
    InfoToolTipWin* pkTip = CreateInfoToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    pkTip->SetHpStoneWithPrice(2, 10, 1500);
    Present(pkTip);
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(kPixels[(kTipTop + 2) * kTipW + kTipLeft + 2], TipRgb(10, 100, 195));
    EXPECT_GT(Count(kPixels, 7, 9, 120, 23, TipWhite), 0u);
    EXPECT_GT(Count(kPixels, 7, 9 + 4 * 14, 120, 23 + 4 * 14, TipWhite), 0u);  // the explanation
    const TooltipCoinRow& kCoins = pkTip->GetCoinRow();
    const int32_t iSilverX = kCoins.GetIcon(2)->GetX();
    const int32_t iCoinY = kCoins.GetIcon(2)->GetY();
    EXPECT_EQ(iCoinY, 7 + 14 * 5 + 2);
    EXPECT_GT(Count(kPixels, iSilverX, iCoinY, iSilverX + 14, iCoinY + 14, IsSilverCoin), 60u);
}

TEST_F(TooltipRenderTest, TheTextTooltipDrawsTheTaggedPartInItsColour)
{
    TextToolTipWin* pkTip = CreateTextToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    pkTip->SetTooltipContent("Hair {color,red,Auburn}");
    Present(pkTip);
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(kPixels[(kTipTop + 2) * kTipW + kTipLeft + 2], TipRgb(10, 100, 195));
    const int32_t iW = pkTip->GetWidth();
    EXPECT_GT(Count(kPixels, 7, 7, iW / 2, 25, TipWhite), 0u);
    EXPECT_GT(Count(kPixels, iW / 3, 7, iW, 25, TipRed), 0u);
    EXPECT_EQ(Count(kPixels, 7, 7, 7 + 20, 25, TipRed), 0u);  // "Hair" stays white
}
