#include "client/windows/items/tooltips/TextToolTipWin.h"

#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstring>

TextToolTipWin::~TextToolTipWin() = default;

bool TextToolTipWin::BuildWindow(NiTexture* pkFrameTexture, uint32_t uiCornerWidth, uint32_t uiCornerHeight)
{
    if (pkFrameTexture == nullptr ||
        !PgWinSizableFrame::Create(pkFrameTexture, uiCornerHeight, uiCornerWidth, 0, 0, nullptr, nullptr))
        return false;
    GlyphAtlasFont* pkFont = FindUiFont(0);
    if (pkFont == nullptr)
        return false;
    const int32_t iBorderW = GetBorderWidth();
    const int32_t iBorderH = GetBorderHeight();
    for (uint32_t i = 0; i < kLineCount; ++i)
    {
        m_apkLines[i] = CreateTextControl(iBorderW, iBorderH + 2 + kLinePitch * static_cast<int32_t>(i), 256, 16,
                                          pkFont, this, nullptr, 0);
        if (m_apkLines[i] == nullptr)
            return false;
        m_apkLines[i]->SetEnabled(false);
        if (UiTextElements* pkNode = m_apkLines[i]->GetTextNode())
            pkNode->SetTags(true);
    }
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
    int32_t iHeight = 0;
    int32_t iWidth = 0;
    for (PgWinText* pkLine : m_apkLines)
    {
        const char* pcText = pkLine->GetText();
        if (pcText == nullptr || pcText[0] == '\0')
            continue;
        // Each line is measured with its own font, its colour tags left out.
        GlyphAtlasFont* pkLineFont = pkLine->GetFont() != nullptr ? pkLine->GetFont() : pkFont;
        TextSize kSize;
        if (!pkLineFont->MeasureTaggedText(pcText, static_cast<int32_t>(std::strlen(pcText)), kSize, 0, false, true,
                                           nullptr))
            continue;
        iHeight += kSize.cy + 2;
        iWidth = std::max(iWidth, kSize.cx);
    }
    if (iWidth != 0)
        SetSize(static_cast<uint32_t>(iWidth + 2 * GetBorderWidth()), static_cast<uint32_t>(iHeight + 2 * GetBorderHeight()));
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
