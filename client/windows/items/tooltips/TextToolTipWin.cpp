/*
 * Fills a fixed column of text controls and sizes the frame around what they hold. BuildWindow has
 * to succeed first, because it creates the line controls that the other methods write to. Text
 * then arrives through SetTooltipContent or SetLine, and Show makes the window visible, fits it
 * and reports it to the window manager. Frame construction and measuring are left to the
 * TooltipFrame helpers.
 */
#include "client/windows/items/tooltips/TextToolTipWin.h"

#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/TooltipFrame.h"
#include "client/windows/pattern/GameWindow.h"


TextToolTipWin::~TextToolTipWin() = default;

bool TextToolTipWin::BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    GlyphAtlasFont* pkFont = BuildTooltipFrame(*this, pkFrameTexture, uiCornerWidth, uiCornerHeight);
    if (pkFont == nullptr)
        return false;
    if (!BuildTooltipLines(*this, m_apkLines, pkFont, kLinePitch, 16, true))
        return false;
    const int32_t iBorderW = GetBorderWidth();
    const int32_t iBorderH = GetBorderHeight();
    // This size holds until a fit finds text. With 7-pixel corners it is 2 x 7 + 128 = 142 wide
    // and 2 x 7 + 12 = 26 high.
    SetSize(static_cast<uint32_t>(2 * iBorderW + 128), static_cast<uint32_t>(2 * iBorderH + 12));
    SetVisible(false);
    return true;
}

void TextToolTipWin::SetTooltipContent(const char* pcText)
{
    Clear();
    if (pcText != nullptr && m_apkLines[0] != nullptr)
        m_apkLines[0]->SetText(pcText);
}

void TextToolTipWin::FitToContent()
{
    GlyphAtlasFont* pkFont = m_apkLines[0] != nullptr ? m_apkLines[0]->GetFont() : nullptr;
    if (pkFont == nullptr)
        return;
    // Each line is measured with its own font, its colour tags left out.
    const TooltipLinesExtent kLines = MeasureTooltipLines(m_apkLines, pkFont, true);
    // One line measured 100 x 12 comes back as 100 x 14, so 7-pixel corners give a frame of 114 x
    // 28.
    if (kLines.iWidth != 0)
        SetSize(static_cast<uint32_t>(kLines.iWidth + 2 * GetBorderWidth()),
                static_cast<uint32_t>(kLines.iHeight + 2 * GetBorderHeight()));
}

void TextToolTipWin::Clear()
{
    for (PgWinText* pkLine : m_apkLines)
        if (pkLine != nullptr)
            pkLine->SetText("");
}

bool TextToolTipWin::SetLine(uint32_t uiLine, const char* pcText, uint8_t ucRed, uint8_t ucGreen, uint8_t ucBlue,
                             uint32_t uiFont)
{
    if (uiLine >= kLineCount || m_apkLines[uiLine] == nullptr)
        return false;
    PgWinText* pkLine = m_apkLines[uiLine];
    // An unknown font index leaves the line's present font in place and the text is still written.
    if (GlyphAtlasFont* pkFont = FindUiFont(uiFont))
        pkLine->SetFont(pkFont);
    if (UiTextElements* pkNode = pkLine->GetTextNode())
        pkNode->SetTags(true);
    pkLine->SetColorBytes(ucRed, ucGreen, ucBlue, 255);
    pkLine->SetText(pcText != nullptr ? pcText : "");
    return true;
}

void TextToolTipWin::Show()
{
    SetVisible(true);
    FitToContent();
    UiWindowManager& kManager = UiWindowManager::Get();
    kManager.BringToFront(this);
    kManager.SetTooltipShown(this);
}

void TextToolTipWin::ShowFor(PgWin* pkTarget)
{
    if (pkTarget == nullptr)
        return;
    m_pkOwnerWin = pkTarget;
    SetTooltipAnchor(pkTarget);
    Show();
}

TextToolTipWin* CreateTextToolTipWin(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    return CreateBuiltWindow<TextToolTipWin>([&](TextToolTipWin& kWin) {
        return kWin.BuildWindow(pkFrameTexture, uiCornerWidth, uiCornerHeight);
    });
}
