/*
 * Fills, sizes and shows the shared skill tooltip. A Set function has the skill's text composed
 * into m_kLines, and ShowComposed then copies text and colour to the window's text controls. Size
 * is settled separately: PrepareTooltip runs FitToContent, which measures the controls, so the
 * text has to be in place before the tooltip is shown. The coin row is kept apart from the lines
 * and is hidden or placed by the same Set functions.
 */
#include "client/windows/items/tooltips/SkillToolTipWin.h"

#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/tooltips/TooltipFrame.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>

namespace
{
SkillToolTipWin* g_pkSkillToolTip = nullptr;
constexpr int32_t kSkillTipWrapWidth = 200;
}  // namespace

SkillToolTipWin::~SkillToolTipWin()
{
    // The comparison keeps a newer window registered when an older one goes away after it.
    if (g_pkSkillToolTip == this)
        g_pkSkillToolTip = nullptr;
}

void SkillToolTipWin::OnCreated()
{
    g_pkSkillToolTip = this;
}

void SkillToolTipWin::OnDestroy()
{
    if (g_pkSkillToolTip == this)
        g_pkSkillToolTip = nullptr;
}

SkillToolTipWin* GetSkillToolTipWin()
{
    return g_pkSkillToolTip;
}

bool SkillToolTipWin::BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    GlyphAtlasFont* pkFont = BuildTooltipFrame(*this, pkFrameTexture, uiCornerWidth, uiCornerHeight);
    if (pkFont == nullptr)
        return false;
    m_iLineHeight = pkFont->GetTextHeight();
    // ShowPrice counts rows with the same m_iLineHeight + 2, so both have to change together.
    if (!BuildTooltipLines(*this, m_apkLines, pkFont, m_iLineHeight + 2, static_cast<uint32_t>(m_iLineHeight + 4), false))
        return false;
    // The title line in font 1 (font 0 when there is none).
    if (GlyphAtlasFont* pkTitle = FindUiFont(1))
        m_apkLines[0]->SetFont(pkTitle);
    const int32_t iBorderW = static_cast<int32_t>(GetCornerWidth());
    const int32_t iBorderH = static_cast<int32_t>(GetCornerHeight());
    SetSize(static_cast<uint32_t>(2 * iBorderW + 173), static_cast<uint32_t>(m_iLineHeight + 2 * iBorderH));
    SetVisible(false);
    NiRefPtr<NiNode> spMoney = LoadUiScene(TooltipCoinRow::kMoneyScene);
    if (!spMoney || !m_kCoins.BuildIcons(spMoney.get(), this) || !m_kCoins.BuildAmounts(FindUiFont(2), this))
        return false;
    HideCoins();
    return true;
}

SkillToolTipWin* CreateSkillToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    return CreateBuiltWindow<SkillToolTipWin>([&](SkillToolTipWin& kWin) {
        return kWin.BuildWindow(pkFrameTexture, uiCornerWidth, uiCornerHeight);
    });
}

void SkillToolTipWin::FitToContent()
{
    GlyphAtlasFont* pkFont = m_apkLines[1] != nullptr ? m_apkLines[1]->GetFont() : nullptr;
    if (pkFont == nullptr)
        return;
    const TooltipLinesExtent kLines = MeasureTooltipLines(m_apkLines, pkFont, false);
    int32_t iHeight = kLines.iHeight;
    int32_t iWidth = kLines.iWidth;
    if (m_kCoins.AnyIconShown())
    {
        iHeight += m_kCoins.GetIconHeight() + 2;
        iWidth = std::max(iWidth, m_kCoins.GetWidth());
    }
    // With 8-pixel corners, content of 180 by 100 gives a window of 241 by 116.
    SetSize(static_cast<uint32_t>(iWidth + 2 * static_cast<int32_t>(GetCornerWidth()) + 45),
            static_cast<uint32_t>(iHeight + 2 * static_cast<int32_t>(GetCornerHeight())));
}

SkillTextWrap SkillToolTipWin::MakeWrap() const
{
    GlyphAtlasFont* pkFont = m_apkLines[1] != nullptr ? m_apkLines[1]->GetFont() : FindUiFont(0);
    // Captures the font pointer by value and not the window, so the font must outlive the returned
    // function.
    return [pkFont](std::string_view kText) { return WrapTooltipText(kText, pkFont, kSkillTipWrapWidth); };
}

void SkillToolTipWin::ShowComposed()
{
    // Copies unused lines too, which wipes what a longer skill left in the controls.
    for (uint32_t i = 0; i < kLineCount; ++i)
    {
        if (m_apkLines[i] == nullptr)
            continue;
        const ItemInfoLine& kLine = m_kLines.GetLine(i);
        m_apkLines[i]->SetText(kLine.m_kText.c_str());
        m_apkLines[i]->SetColorBytes(kLine.m_kColour.r, kLine.m_kColour.g, kLine.m_kColour.b, kLine.m_kColour.a);
    }
}

uint32_t SkillToolTipWin::SetSkill(uint16_t usSkillId, bool bEmpowered, const uint8_t* pucLevels, bool bLearnedWarning)
{
    // The window is shared, so a price from an earlier fill would otherwise stay visible and be
    // counted by FitToContent.
    HideCoins();
    const uint32_t uiLines = ComposeSkillTooltip(m_kLines, usSkillId, bEmpowered, pucLevels, bLearnedWarning, MakeWrap());
    ShowComposed();
    return uiLines;
}

uint32_t SkillToolTipWin::SetPassiveSkill(uint16_t usSkillId, bool bLearnedWarning)
{
    HideCoins();
    const uint32_t uiLines = ComposePassiveSkillTooltip(m_kLines, usSkillId, bLearnedWarning, MakeWrap());
    ShowComposed();
    return uiLines;
}

void SkillToolTipWin::ShowPrice(uint32_t uiLines, uint32_t uiPrice)
{
    m_kLines.Set(uiLines, " ");
    // SetSkill or SetPassiveSkill has already copied the lines, so the added blank needs a second
    // copy.
    ShowComposed();
    // The blank takes index uiLines and the coins the row below. For 5 lines, line height 14 and
    // corner height 8, y is 8 + 2 + 16 * 6 = 106.
    const int32_t iRow = static_cast<int32_t>(uiLines) + 1;
    ShowCoinRow(static_cast<int32_t>(GetCornerWidth()),
                static_cast<int32_t>(GetCornerHeight()) + 2 + (m_iLineHeight + 2) * iRow, uiPrice, 0);
}

void SkillToolTipWin::SetSkillWithPrice(uint16_t usSkillId, uint32_t uiPrice)
{
    ShowPrice(SetSkill(usSkillId, false, nullptr, true), uiPrice);
}

void SkillToolTipWin::SetPassiveSkillWithPrice(uint16_t usSkillId, uint32_t uiPrice)
{
    ShowPrice(SetPassiveSkill(usSkillId, true), uiPrice);
}

void SkillToolTipWin::SetGuildTournamentSkill(uint16_t usKey)
{
    // Composing comes first so that a failure leaves the earlier text and coins as they were.
    if (!ComposeGuildTournamentSkillTooltip(m_kLines, usKey, MakeWrap()))
        return;
    HideCoins();
    ShowComposed();
    SetSize(2 * GetCornerWidth() + 10, 2 * GetCornerHeight() + 16);
}

void SkillToolTipWin::ShowCoinRow(int32_t iX, int32_t iY, uint32_t uiLow, uint32_t uiHigh)
{
    // Widening before the shift keeps the high half: high 1 and low 5 give 4294967301.
    const int64_t iAmount = static_cast<int64_t>((static_cast<uint64_t>(uiHigh) << 32) | uiLow);
    m_kCoins.Show(iX, iY, iAmount, true);
}

bool ShowSkillTooltip(PgWin* pkControl, uint16_t usSkillId, bool bEmpowered, const uint8_t* pucLevels,
                      bool bLearnedWarning)
{
    SkillToolTipWin* pkTooltip = GetSkillToolTipWin();
    if (pkTooltip == nullptr || pkControl == nullptr)
        return false;
    pkTooltip->SetSkill(usSkillId, bEmpowered, pucLevels, bLearnedWarning);
    pkControl->SetTooltipWindow(pkTooltip);
    // The qualified call runs PgWin's own version even if the control's class overrides it.
    pkControl->PgWin::ShowTooltip();
    return true;
}
