#pragma once
// Writes bitmap font files (".NFF", the format NiFont reads) in the newest version (1, without the
// version-0 block): header, glyph map, image size and scale, a rectangle per glyph, four further
// values, the image's shape (width, height, 32 bits) and its 32-bit RGBA pixels. The project's own
// fonts (sample data, tests, fuzz seeds) are made with it.
#include "engine/render/renderer/NiFont.h"

#include <cstdint>
#include <vector>

struct NiFontFileContent
{
    uint32_t uiHeight = 0;
    uint32_t uiCharHeight = 0;
    uint32_t uiFlags = 0;
    // One map byte and one rectangle per glyph; glyph i is character 32 + i.
    std::vector<uint8_t> kGlyphMap;
    std::vector<NiFont::Glyph> kGlyphs;
    uint32_t uiTextureWidth = 0;
    uint32_t uiTextureHeight = 0;
    float fTextureScale = 1.0f;
    uint32_t auiExtra[4] = {};
    // Width x height pixels of 4 bytes (red, green, blue, alpha), rows top first.
    std::vector<uint8_t> kRgba;
};

// The file's bytes; empty when the glyph map and rectangles differ in count, a side is 0 or above
// NiFont::kMaxTextureSide, or the pixels are not width x height x 4 bytes.
std::vector<uint8_t> BuildNiFontFile(const NiFontFileContent& kFont);
// The same written to a file (game path); false when the font is refused or cannot be written.
bool WriteNiFontFile(const char* pcGamePath, const NiFontFileContent& kFont);
