/*
 * Turns a text into an atlas cell in steps that share one OverheadLayout. A layout function fits
 * the text by the caller's measure and fixes the coordinates in cell pixels; the frame, for framed
 * families, is drawn into the scratch raster at those coordinates; a compose function then shades
 * the cell and copies the scratch pixels over it. Frame drawing and composing must get the same
 * layout, or shade and frame no longer line up.
 */
#include "client/characters/overhead/OverheadRaster.h"

#include "platform/os/CodePage.h"

#include <algorithm>

namespace
{
// Cell, atlas, cells, scratch, font, lines, fit width, frame, quad: in family order.
const OverheadFamilySpec s_akFamilies[] = {
    {209, 22, 512, 256, 22, 256, 32, 0, 1, 200, false, 208, 21},
    {279, 22, 512, 256, 11, 512, 32, 0, 1, 270, false, 278, 21},
    {228, 55, 512, 512, 18, 256, 128, 1, 2, 200, true, 228, 55},
    {148, 81, 1024, 512, 36, 256, 128, 0, 4, 120, true, 148, 81},
};

// The corner patterns, rows top first: 0 leave, 1 white, 2 the marker.
constexpr uint8_t kCornerTopLeft[4][4] = {{0, 0, 0, 2}, {0, 0, 2, 1}, {0, 2, 1, 2}, {2, 1, 2, 2}};
// Bottom patterns are the top ones with their rows reversed, so a change to one corner needs the
// same change in its mirror.
constexpr uint8_t kCornerBottomLeft[4][4] = {{2, 1, 2, 2}, {0, 2, 1, 2}, {0, 0, 2, 1}, {0, 0, 0, 2}};
constexpr uint8_t kCornerTopRight[4][4] = {{2, 0, 0, 0}, {1, 2, 0, 0}, {2, 1, 2, 0}, {2, 2, 1, 2}};
constexpr uint8_t kCornerBottomRight[4][4] = {{2, 2, 1, 2}, {2, 1, 2, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}};

void DrawCorner(const OverheadRaster& kRaster, const uint8_t (&aucPattern)[4][4], int32_t iX, int32_t iY)
{
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
        {
            if (aucPattern[r][c] == 1)
                kRaster.Set(iX + c, iY + r, 0xFFFFFF);
            else if (aucPattern[r][c] == 2)
                kRaster.Set(iX + c, iY + r, kOverheadMarkerColour);
        }
}
}  // namespace

// Indexes the table by the enum value without a range check, so the rows must stay in enum order.
const OverheadFamilySpec& GetOverheadFamilySpec(OverheadFamily eFamily)
{
    return s_akFamilies[static_cast<int>(eFamily)];
}

void GetOverheadCellOrigin(const OverheadFamilySpec& kSpec, int32_t iCell, int32_t& riX, int32_t& riY)
{
    // Whole cells only; the rest of an atlas row stays unused. With 228 x 55 cells in a 512 wide
    // atlas there are 2 columns, so cell 5 starts at (228, 110).
    const int32_t iColumns = kSpec.iAtlasWidth / kSpec.iCellWidth;
    riX = (iCell % iColumns) * kSpec.iCellWidth;
    riY = (iCell / iColumns) * kSpec.iCellHeight;
}

FittedBytes CountFittingBytes(const char* pcText, const OverheadMeasure& kMeasure, int32_t iMaxWidth,
                              bool bNewlineEndsLine)
{
    FittedBytes kResult;
    if (pcText == nullptr)
        return kResult;
    const char* pc = pcText;
    while (*pc != '\0')
    {
        if (bNewlineEndsLine && *pc == '\n')
        {
            // Counted so that a caller adding iBytes to its offset lands after the newline instead
            // of meeting it again.
            ++kResult.iBytes;
            break;
        }
        // The check for the terminator keeps a lone lead byte from carrying the walk past the end
        // of the text.
        const size_t uiBytes = (IsLeadByte(static_cast<uint8_t>(*pc)) && pc[1] != '\0') ? 2 : 1;
        const int32_t iWidth = kMeasure ? kMeasure(pc, uiBytes) : 0;
        // A first character wider than the limit gives 0 bytes, which callers take as the end of
        // the text.
        if (kResult.iPixels + iWidth > iMaxWidth)
            break;
        kResult.iPixels += iWidth;
        kResult.iBytes += static_cast<int32_t>(uiBytes);
        pc += uiBytes;
    }
    return kResult;
}

void OverheadRaster::Fill(int32_t iX, int32_t iY, int32_t iW, int32_t iH, uint32_t uiValue) const
{
    const int32_t iX0 = std::max(iX, 0);
    const int32_t iY0 = std::max(iY, 0);
    // The sum is made in 64 bits so a large position plus size cannot overflow before it is
    // clipped. A zero or negative size leaves the loops empty.
    const int32_t iX1 = std::min<int64_t>(static_cast<int64_t>(iX) + iW, iWidth);
    const int32_t iY1 = std::min<int64_t>(static_cast<int64_t>(iY) + iH, iHeight);
    for (int32_t y = iY0; y < iY1; ++y)
        for (int32_t x = iX0; x < iX1; ++x)
            puiPixels[static_cast<size_t>(y) * iPitch + x] = uiValue;
}

OverheadLayout LayoutPlainText(const OverheadFamilySpec& kSpec, const char* pcText, const OverheadMeasure& kMeasure,
                               int32_t iLineHeight)
{
    OverheadLayout kLayout;
    kLayout.iLineHeight = iLineHeight;
    const FittedBytes kFit = CountFittingBytes(pcText, kMeasure, kSpec.iFitWidth);
    if (kFit.iBytes > 0)
    {
        kLayout.akLines[0] = {0, kFit.iBytes};
        kLayout.iLineCount = 1;
        kLayout.iTextWidth = kFit.iPixels;
    }
    // A line height of 12 gives block 12, text y 4 and top 3. Without a line the block is -1 and
    // text y 17.
    kLayout.iBlock = (iLineHeight + 1) * kLayout.iLineCount - 1;
    // The unsigned division needs a text no wider than the cell; the fit widths of the plain
    // families (200 in 209, 270 in 279) ensure that.
    kLayout.iTextX = static_cast<int32_t>(static_cast<uint32_t>(kSpec.iCellWidth - kLayout.iTextWidth) / 2u);
    kLayout.iTextY = 16 - kLayout.iBlock;
    kLayout.iLeft = kLayout.iTextX - 1;
    kLayout.iTop = kLayout.iTextY - 1;
    kLayout.iRight = kLayout.iTextX + kLayout.iTextWidth;
    kLayout.iBottom = 16;
    return kLayout;
}

OverheadLayout LayoutFramedText(const OverheadFamilySpec& kSpec, const char* pcText, const OverheadMeasure& kMeasure,
                                int32_t iLineHeight, bool bNewlineEndsLine)
{
    OverheadLayout kLayout;
    kLayout.iLineHeight = iLineHeight;
    const int32_t iMaxLines = std::min(kSpec.iMaxLines, OverheadLayout::kMaxLines);
    int32_t iOffset = 0;
    while (pcText != nullptr && kLayout.iLineCount < iMaxLines)
    {
        const FittedBytes kFit = CountFittingBytes(pcText + iOffset, kMeasure, kSpec.iFitWidth, bNewlineEndsLine);
        // Ends the loop at the terminator, and also when not even one character fits, where the
        // offset would otherwise stand still.
        if (kFit.iBytes == 0)
            break;
        // A newline that ended the line is stepped over but not drawn.
        int32_t iDrawn = kFit.iBytes;
        // An empty line keeps its place in the layout with 0 bytes to draw.
        if (bNewlineEndsLine && pcText[iOffset + iDrawn - 1] == '\n')
            --iDrawn;
        kLayout.akLines[kLayout.iLineCount++] = {iOffset, iDrawn};
        kLayout.iTextWidth = std::max(kLayout.iTextWidth, kFit.iPixels);
        iOffset += kFit.iBytes;
    }
    // The family is told by its cell height alone, so the sign's height must differ from that of
    // the other framed family.
    const bool bSign = kSpec.iCellHeight == GetOverheadFamilySpec(OverheadFamily::kStoreSign).iCellHeight;
    kLayout.iBlock = kLayout.iLineCount * (iLineHeight + 1);
    kLayout.iTextX = (kSpec.iCellWidth - kLayout.iTextWidth) / 2;
    kLayout.iLeft = kLayout.iTextX - 5;
    kLayout.iRight = kLayout.iTextX + kLayout.iTextWidth + 4;
    // The last line keeps its place and the block grows upward: for a sign with line height 12,
    // one line starts at 31, two at 18.
    kLayout.iTextY = (bSign ? 44 : 70) - kLayout.iBlock;
    kLayout.iTop = (bSign ? 39 : 65) - kLayout.iBlock;
    kLayout.iBottom = bSign ? 47 : 73;
    return kLayout;
}

void DrawOverheadFrame(const OverheadRaster& kScratch, const OverheadLayout& kLayout)
{
    const int32_t L = kLayout.iLeft;
    const int32_t R = kLayout.iRight;
    const int32_t T = kLayout.iTop;
    const int32_t B = kLayout.iBottom;
    // Each corner overlaps the edges by one pixel: its white pixels at x = L or R and y = T or B
    // fall on the edge lines drawn below.
    DrawCorner(kScratch, kCornerTopLeft, L - 3, T - 3);
    DrawCorner(kScratch, kCornerBottomLeft, L - 3, B);
    DrawCorner(kScratch, kCornerTopRight, R, T - 3);
    DrawCorner(kScratch, kCornerBottomRight, R, B);
    for (int32_t x = L; x <= R; ++x)
    {
        kScratch.Set(x, T - 2, 0xFFFFFF);
        kScratch.Set(x, B + 2, 0xFFFFFF);
    }
    for (int32_t y = T; y <= B; ++y)
    {
        kScratch.Set(L - 2, y, 0xFFFFFF);
        kScratch.Set(R + 2, y, 0xFFFFFF);
    }
}

void ComposePlainCell(const OverheadRaster& kScratch, const OverheadRaster& kCell, const OverheadLayout& kLayout)
{
    kCell.Fill(0, 0, kCell.iWidth, kCell.iHeight, 0);
    kCell.Fill(kLayout.iTextX - 4, kLayout.iTextY - 2, kLayout.iTextWidth + 8, kLayout.iBlock + 4, kOverheadShade);
    // Scratch rasters are larger than the cell, so the cell's own size bounds the copy.
    const int32_t iRows = std::min(kCell.iHeight, 22);
    for (int32_t y = 0; y < iRows; ++y)
        for (int32_t x = 0; x < kCell.iWidth; ++x)
        {
            const uint32_t uiColour = kScratch.Get(x, y) & 0xFFFFFF;
            if (uiColour == kOverheadKeyColour)
                continue;
            // Keeps the colour already in the cell and sets only the alpha.
            if (uiColour == kOverheadMarkerColour)
                kCell.Set(x, y, (kCell.Get(x, y) & 0x00FFFFFFu) | 0x80000000u);
            else
                kCell.Set(x, y, uiColour | 0xFF000000u);
        }
}

void ComposeFramedCell(const OverheadRaster& kScratch, const OverheadRaster& kCell, const OverheadLayout& kLayout)
{
    const int32_t L = kLayout.iLeft;
    const int32_t T = kLayout.iTop;
    const int32_t B = kLayout.iBottom;
    const int32_t w = kLayout.iTextWidth;
    kCell.Fill(0, 0, kCell.iWidth, kCell.iHeight, 0);
    kCell.Fill(L, T - 3, w + 9, 4, kOverheadShade);
    // The middle band covers rows T + 1 to B, since B = T + block + 8, and columns L - 3 to R + 3.
    // The outer bands stop short of the corners, which get their shade from marker pixels, so the
    // rounding stays transparent.
    kCell.Fill(L - 3, T + 1, w + 16, kLayout.iBlock + 8, kOverheadShade);
    kCell.Fill(L, B, w + 9, 4, kOverheadShade);
    for (int32_t y = 0; y < kCell.iHeight; ++y)
        for (int32_t x = 0; x < kCell.iWidth; ++x)
        {
            const uint32_t uiColour = kScratch.Get(x, y) & 0xFFFFFF;
            if (uiColour == kOverheadKeyColour)
                continue;
            kCell.Set(x, y, uiColour == kOverheadMarkerColour ? kOverheadShade : (uiColour | 0xFF000000u));
        }
}

float OverheadFadeAlpha(float fDistance, float fFadeStart, float fFadeEnd)
{
    if (fDistance < fFadeStart)
        return 1.0f;
    if (fDistance > fFadeEnd)
        return 0.0f;
    // Reached only when the distance equals both limits; avoids dividing zero by zero.
    if (fFadeEnd == fFadeStart)
        return 1.0f;
    return 1.0f - (fDistance - fFadeStart) / (fFadeEnd - fFadeStart);
}
