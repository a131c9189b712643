#pragma once
// Text in pixel letters for the sample data set's generated pictures (the loading picture's title,
// the loading tips, the logos of the login screen): capital letters, digits, space and a few signs
// (+ ! . - =), each letter 5 x 7 cells with a cell's gap, every cell iCell x iCell pixels. Other
// characters leave their place empty. Pixels outside the picture are left alone.
#include <cstdint>
#include <vector>

namespace SamplePixelText
{
constexpr int32_t kGlyphW = 5;
constexpr int32_t kGlyphH = 7;
constexpr int32_t kAdvance = kGlyphW + 1;

// The rows of a letter ('#' set, '.' clear; kGlyphH rows of kGlyphW), or null for a character
// without a letter.
const char* const* GlyphRows(char c);

// The width in pixels of a text at a cell size (no gap after the last letter; 0 for none).
int32_t TextWidth(const char* pcText, int32_t iCell);

// Paints the text with its top-left corner at (iX, iY) into an RGBA picture (4 bytes a pixel, rows
// top first, uiW x uiH), opaque in the ink (r, g, b).
void PaintText(std::vector<uint8_t>& kRgba, uint32_t uiW, uint32_t uiH, int32_t iX, int32_t iY, int32_t iCell,
               const char* pcText, uint8_t r, uint8_t g, uint8_t b);
} // namespace SamplePixelText
