/*
 * Fills a framed tooltip with the explanation and counts of a soul stone and, on request, its
 * price in coins. The HP and SP setters share one routine that rewrites the text lines and answers
 * the first line left free; the price variants use that number to place the coin row. Sizing is a
 * separate, later step: FitToContent measures what the lines and the coin row hold, so the content
 * has to be set before the window is shown. The setters use the lines unchecked and need a
 * successful BuildWindow first.
 */
#include "client/windows/items/tooltips/InfoToolTipWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/tooltips/TooltipFrame.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>

namespace
{
constexpr int32_t kStoneTextWidth = 200;
}  // namespace

InfoToolTipWin::~InfoToolTipWin() = default;

bool InfoToolTipWin::BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    GlyphAtlasFont* pkFont = BuildTooltipFrame(*this, pkFrameTexture, uiCornerWidth, uiCornerHeight);
    if (pkFont == nullptr)
        return false;
    // The price setters compute the coin row's y from kLinePitch, so the lines must be laid out
    // with that same pitch.
    if (!BuildTooltipLines(*this, m_apkLines, pkFont, kLinePitch, 16, false))
        return false;
    const int32_t iBorderW = GetBorderWidth();
    const int32_t iBorderH = GetBorderHeight();
    SetSize(static_cast<uint32_t>(2 * iBorderW + 128), static_cast<uint32_t>(2 * iBorderH + 12));
    SetVisible(false);
    NiRefPtr<NiNode> spMoney = LoadUiScene(TooltipCoinRow::kMoneyScene);
    if (!spMoney || !m_kCoins.BuildIcons(spMoney.get(), this) || !m_kCoins.BuildAmounts(FindUiFont(2), this))
        return false;
    m_kCoins.Hide();
    return true;
}

void InfoToolTipWin::FitToContent()
{
    // The first line's font stands for all of them, since BuildWindow gives the lines one font; a
    // null line means the window is not built.
    GlyphAtlasFont* pkFont = m_apkLines[0] != nullptr ? m_apkLines[0]->GetFont() : nullptr;
    if (pkFont == nullptr)
        return;
    const TooltipLinesExtent kLines = MeasureTooltipLines(m_apkLines, pkFont, false);
    int32_t iHeight = kLines.iHeight;
    int32_t iWidth = kLines.iWidth;
    if (m_kCoins.AnyIconShown())
    {
        // The 2 extra pixels match the gap the price setters leave above the coins.
        iHeight += m_kCoins.GetIconHeight() + 2;
        iWidth = std::max(iWidth, m_kCoins.GetWidth());
    }
    // With 8-pixel corners, a 120-pixel text and a 150-pixel coin row give a width of 150 + 16 =
    // 166.
    if (iWidth != 0)
        SetSize(static_cast<uint32_t>(iWidth + 2 * GetBorderWidth()), static_cast<uint32_t>(iHeight + 2 * GetBorderHeight()));
}

uint32_t InfoToolTipWin::SetStone(uint32_t uiTitleKey, uint32_t uiTextKey, uint32_t uiOwned, uint32_t uiMaximum)
{
    m_kCoins.Hide();
    for (PgWinText* pkLine : m_apkLines)
    {
        // A shorter text than the last one would otherwise leave old lines below it.
        pkLine->SetText("");
        pkLine->SetColorBytes(255, 255, 255, 255);
    }
    m_apkLines[0]->SetText(GetTextByHash(uiTitleKey));
    m_apkLines[1]->SetText(FormatGameText(GetTextByHash(kOwnedKey), {int64_t{uiOwned}}).c_str());
    m_apkLines[2]->SetText(FormatGameText(GetTextByHash(kMaximumKey), {int64_t{uiMaximum}}).c_str());
    m_apkLines[3]->SetText(" ");
    uint32_t uiLine = 4;
    for (const std::string& kPiece : WrapTooltipText(GetTextByHash(uiTextKey), m_apkLines[0]->GetFont(), kStoneTextWidth))
    {
        // Four lines are taken already, so at most 16 wrapped pieces fit; the rest is dropped.
        if (uiLine >= kLineCount)
            break;
        m_apkLines[uiLine++]->SetText(kPiece.c_str());
    }
    return uiLine;
}

uint32_t InfoToolTipWin::SetHpStone(uint32_t uiOwned, uint32_t uiMaximum)
{
    return SetStone(kHpTitleKey, kHpTextKey, uiOwned, uiMaximum);
}

uint32_t InfoToolTipWin::SetSpStone(uint32_t uiOwned, uint32_t uiMaximum)
{
    return SetStone(kSpTitleKey, kSpTextKey, uiOwned, uiMaximum);
}

void InfoToolTipWin::SetHpStoneWithPrice(uint32_t uiOwned, uint32_t uiMaximum, uint32_t uiPrice)
{
    const uint32_t uiNext = SetHpStone(uiOwned, uiMaximum);
    ShowCoinRow(GetBorderWidth(), GetBorderHeight() + kLinePitch * static_cast<int32_t>(uiNext) + 2, uiPrice);
}

void InfoToolTipWin::SetSpStoneWithPrice(uint32_t uiOwned, uint32_t uiMaximum, uint32_t uiPrice)
{
    const uint32_t uiNext = SetSpStone(uiOwned, uiMaximum);
    ShowCoinRow(GetBorderWidth(), GetBorderHeight() + kLinePitch * static_cast<int32_t>(uiNext) + 2, uiPrice);
}

void InfoToolTipWin::ShowCoinRow(int32_t iX, int32_t iY, int64_t iAmount)
{
    m_kCoins.Show(iX, iY, iAmount, true);
}

InfoToolTipWin* CreateInfoToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    return CreateBuiltWindow<InfoToolTipWin>([&](InfoToolTipWin& kWin) {
        return kWin.BuildWindow(pkFrameTexture, uiCornerWidth, uiCornerHeight);
    });
}
