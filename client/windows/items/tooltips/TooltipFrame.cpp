/*
 * Does the building and measuring for tooltip windows, which keep their own arrays of lines.
 * BuildTooltipFrame comes first, because BuildTooltipLines reads the corner sizes from the frame
 * and needs the font that was returned. MeasureTooltipLines reads the texts back later and only
 * reports an extent, so resizing stays with the caller.
 */
#include "client/windows/items/tooltips/TooltipFrame.h"

#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/PgWinText.h"

#include <algorithm>
#include <cstring>

GlyphAtlasFont* BuildTooltipFrame(PgWinSizableFrame& kWin, NiTexture* pkFrameTexture, uint32_t uiCornerWidth,
                                  uint32_t uiCornerHeight)
{
    // The qualified call runs the base frame's own Create even if the window's class overrides it.
    if (pkFrameTexture == nullptr ||
        !kWin.PgWinSizableFrame::Create(pkFrameTexture, uiCornerHeight, uiCornerWidth, 0, 0, nullptr, nullptr))
        return nullptr;
    return FindUiFont(0);
}

bool BuildTooltipLines(PgWinSizableFrame& kWin, std::span<PgWinText*> apkLines, GlyphAtlasFont* pkFont,
                       int32_t iLinePitch, uint32_t uiLineHeight, bool bTags)
{
    const int32_t iBorderW = static_cast<int32_t>(kWin.GetCornerWidth());
    const int32_t iBorderH = static_cast<int32_t>(kWin.GetCornerHeight());
    for (size_t i = 0; i < apkLines.size(); ++i)
    {
        apkLines[i] = CreateTextControl(iBorderW, iBorderH + 2 + iLinePitch * static_cast<int32_t>(i), 256,
                                        uiLineHeight, pkFont, &kWin, nullptr, 0);
        if (apkLines[i] == nullptr)
            return false;
        apkLines[i]->SetEnabled(false);
        if (bTags)
            if (UiTextElements* pkNode = apkLines[i]->GetTextNode())
                pkNode->SetTags(true);
    }
    return true;
}

TooltipLinesExtent MeasureTooltipLines(std::span<PgWinText* const> apkLines, GlyphAtlasFont* pkFont, bool bTagged)
{
    TooltipLinesExtent kExtent;
    for (PgWinText* pkLine : apkLines)
    {
        const char* pcText = pkLine->GetText();
        // Unused lines are skipped whole, so they do not even add the 2-pixel gap.
        if (pcText == nullptr || pcText[0] == '\0')
            continue;
        TextSize kSize;
        if (bTagged)
        {
            GlyphAtlasFont* pkLineFont = pkLine->GetFont() != nullptr ? pkLine->GetFont() : pkFont;
            if (!pkLineFont->MeasureTaggedText(pcText, static_cast<int32_t>(std::strlen(pcText)), kSize, 0, false,
                                               true, nullptr))
                continue;
        }
        else
            pkFont->MeasureString(pcText, kSize);
        // Two lines of 80 x 12 and 120 x 12 give a width of 120 and a height of 28.
        kExtent.iHeight += kSize.cy + 2;
        kExtent.iWidth = std::max(kExtent.iWidth, kSize.cx);
    }
    return kExtent;
}
