/*
 * Builds a bitmap font in memory, glyph by glyph, and writes it as a font file. Each glyph gets a
 * cell in a grid, texture coordinates for that cell and a letter painted into it.
 */
#include "client/app/sample/SampleDebugFont.h"

#include "client/app/application/DebugTextOverlay.h"
#include "client/app/sample/SamplePixelText.h"

#include <cctype>
#include <string>

namespace SampleDebugFont
{
NiFontFileContent Make()
{
    NiFontFileContent kFont;
    kFont.uiHeight = kCellHeight;
    kFont.uiCharHeight = kCellHeight;
    kFont.uiTextureWidth = kTextureWidth;
    kFont.uiTextureHeight = kTextureHeight;
    kFont.kRgba.assign(size_t(kTextureWidth) * kTextureHeight * 4, 0);
    for (uint32_t i = 0; i < kGlyphCount; ++i)
    {
        // Character 65, 'A', is glyph 33: column 1, row 2, so its cell starts at pixel (8, 24).
        // The 96 glyphs take 6 rows, 72 of the 128 pixel rows.
        const uint32_t uiLeft = (i % kColumns) * kCellWidth;
        const uint32_t uiTop = (i / kColumns) * kCellHeight;
        // Map entry i names glyph i, so glyphs must be appended in character order.
        kFont.kGlyphMap.push_back(static_cast<uint8_t>(i));
        kFont.kGlyphs.push_back({float(uiLeft) / float(kTextureWidth), float(uiTop) / float(kTextureHeight),
                                 float(uiLeft + kCellWidth) / float(kTextureWidth),
                                 float(uiTop + kCellHeight) / float(kTextureHeight)});
        // The 5 x 7 letter one pixel in from the cell's left and two down from its top.
        const char acLetter[2] = {static_cast<char>(std::toupper(static_cast<int>(kFirstCharacter + i))), '\0'};
        SamplePixelText::PaintText(kFont.kRgba, kTextureWidth, kTextureHeight, int32_t(uiLeft) + 1,
                                   int32_t(uiTop) + 2, 1, acLetter, 255, 255, 255);
    }
    return kFont;
}

bool Write(const char* pcProgramFolder)
{
    const std::string kPath = std::string(pcProgramFolder) + "/" + kDebugOverlayFontName;
    return WriteNiFontFile(kPath.c_str(), Make());
}
} // namespace SampleDebugFont
