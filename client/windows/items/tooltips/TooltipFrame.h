#pragma once
// What the tooltip windows share: the frame with its column of text lines, and the measure of the
// lines that fits the frame to what they show. Main thread only.
#include <cstdint>
#include <span>

class GlyphAtlasFont;
class NiTexture;
class PgWinSizableFrame;
class PgWinText;

// The sizable frame on the texture (hidden, no owner). Answers font 0, the lines' font; null
// without texture, frame or font 0.
GlyphAtlasFont* BuildTooltipFrame(PgWinSizableFrame& kWin, NiTexture* pkFrameTexture, uint32_t uiCornerWidth,
                                  uint32_t uiCornerHeight);
// One text line per entry under the frame, line i at (corner width, corner height + 2 + i x pitch),
// 256 wide and uiLineHeight high, input off, colour tags read when bTags. False when one fails.
bool BuildTooltipLines(PgWinSizableFrame& kWin, std::span<PgWinText*> apkLines, GlyphAtlasFont* pkFont,
                       int32_t iLinePitch, uint32_t uiLineHeight, bool bTags);

// The widest non-empty line and the sum of their heights, 2 pixels after each.
struct TooltipLinesExtent
{
    int32_t iWidth = 0;
    int32_t iHeight = 0;
};
// Plain lines are measured with pkFont. Tagged lines are measured each with its own font (pkFont
// when it has none), colour tags left out; a line that cannot be measured counts for nothing.
TooltipLinesExtent MeasureTooltipLines(std::span<PgWinText* const> apkLines, GlyphAtlasFont* pkFont, bool bTagged);
