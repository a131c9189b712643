#pragma once
// The pixel work of the overhead texts, apart from any device: the four families' cell geometry,
// the fitting of a text into a pixel width without splitting a double-byte character, the plain
// and framed layouts, the balloon/sign frame, and the composing of a drawn scratch raster into an
// atlas cell (32-bit words 0xAARRGGBB, colour in the low 24 bits). Every function clips to the
// rasters it is given, so no layout can write outside them. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>

// The key colour a scratch raster is filled with before drawing (left transparent), and the
// marker colour of frame pixels that come out as half-transparent black.
constexpr uint32_t kOverheadKeyColour = 0xFF00FF;
constexpr uint32_t kOverheadMarkerColour = 0xFF01FF;
constexpr uint32_t kOverheadShade = 0x80000000u;

enum class OverheadFamily : int
{
    kGuildLine = 0,
    kNamePlate = 1,
    kStoreSign = 2,
    kSpeechBalloon = 3,
};

struct OverheadFamilySpec
{
    int32_t iCellWidth;
    int32_t iCellHeight;
    int32_t iAtlasWidth;
    int32_t iAtlasHeight;
    int32_t iCells;
    int32_t iScratchWidth;
    int32_t iScratchHeight;
    int32_t iFont;
    int32_t iMaxLines;
    int32_t iFitWidth;
    bool bFramed;
    int32_t iQuadWidth;
    int32_t iQuadHeight;
};

const OverheadFamilySpec& GetOverheadFamilySpec(OverheadFamily eFamily);

// Pixel origin of a cell in its family's atlas (cells fill rows left to right).
void GetOverheadCellOrigin(const OverheadFamilySpec& kSpec, int32_t iCell, int32_t& riX, int32_t& riY);

// Width in pixels of one character given by its bytes (1, or 2 for a lead byte and its trail).
using OverheadMeasure = std::function<int32_t(const char* pcChar, size_t uiBytes)>;

struct FittedBytes
{
    int32_t iBytes = 0;
    int32_t iPixels = 0;
};

// Walks the text from its start, a lead byte together with the next byte as one character (a
// lead byte right before the end stands alone), stopping before the first character that would
// make the width exceed the maximum, or at the terminating zero. With bNewlineEndsLine a newline
// ends the line: it is counted in the bytes but not measured. A null text gives (0, 0).
FittedBytes CountFittingBytes(const char* pcText, const OverheadMeasure& kMeasure, int32_t iMaxWidth,
                              bool bNewlineEndsLine = false);

// A 32-bit raster the layout and compose steps work on (rows top first).
struct OverheadRaster
{
    uint32_t* puiPixels = nullptr;
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    int32_t iPitch = 0;  // words a row

    void Set(int32_t iX, int32_t iY, uint32_t uiValue) const
    {
        if (iX >= 0 && iY >= 0 && iX < iWidth && iY < iHeight)
            puiPixels[static_cast<size_t>(iY) * iPitch + iX] = uiValue;
    }
    uint32_t Get(int32_t iX, int32_t iY) const
    {
        return (iX >= 0 && iY >= 0 && iX < iWidth && iY < iHeight) ? puiPixels[static_cast<size_t>(iY) * iPitch + iX]
                                                                   : kOverheadKeyColour;
    }
    // Fills the rectangle (x, y, w, h), clipped.
    void Fill(int32_t iX, int32_t iY, int32_t iW, int32_t iH, uint32_t uiValue) const;
};

// One line of a laid-out text: where it starts in the text and its byte count.
struct OverheadLine
{
    int32_t iStart = 0;
    int32_t iBytes = 0;
};

// The outcome of a layout: lines, the widest line, the text origin and the box (plain) or frame
// (framed) rectangle, right and bottom inclusive as the layout gives them.
struct OverheadLayout
{
    static constexpr int32_t kMaxLines = 4;
    OverheadLine akLines[kMaxLines];
    int32_t iLineCount = 0;
    int32_t iTextWidth = 0;
    int32_t iLineHeight = 0;
    int32_t iBlock = 0;
    int32_t iTextX = 0;
    int32_t iTextY = 0;
    int32_t iLeft = 0;
    int32_t iTop = 0;
    int32_t iRight = 0;
    int32_t iBottom = 0;
};

// Plain layout (guild lines, name plates): one line fitted to the fit width; block =
// (h + 1) x lines - 1; x = (cell width - w) / 2; y = 16 - block; box (x - 1, y - 1, x + w, 16).
OverheadLayout LayoutPlainText(const OverheadFamilySpec& kSpec, const char* pcText, const OverheadMeasure& kMeasure,
                               int32_t iLineHeight);
// Framed layout (store signs break at newlines too, balloons do not): up to the family's line
// count; block = lines x (h + 1); frame L = x - 5, R = x + w + 4 and, by family, text y / T / B.
OverheadLayout LayoutFramedText(const OverheadFamilySpec& kSpec, const char* pcText, const OverheadMeasure& kMeasure,
                                int32_t iLineHeight, bool bNewlineEndsLine);

// The frame around a framed layout: the four 4 x 4 corner patterns and the white edges.
void DrawOverheadFrame(const OverheadRaster& kScratch, const OverheadLayout& kLayout);

// Scratch -> atlas cell. Plain: the cell cleared, a half-black box (block + 4 rows from y - 2,
// w + 8 wide from x - 4), then every drawn pixel copied (the marker sets only alpha 0x80, the key
// is left, anything else opaque). Framed: the cell cleared, the frame's shade (three bands), then
// every pixel copied (the marker gives half-transparent black). The cell raster is the family's
// cell size.
void ComposePlainCell(const OverheadRaster& kScratch, const OverheadRaster& kCell, const OverheadLayout& kLayout);
void ComposeFramedCell(const OverheadRaster& kScratch, const OverheadRaster& kCell, const OverheadLayout& kLayout);

// Material alpha of an element d away from the camera: 1 below the fade start, 0 beyond the fade
// end, linear between (1 when start and end are equal).
float OverheadFadeAlpha(float fDistance, float fFadeStart, float fFadeEnd);
