/*
 * Turns a font description into the byte layout that NiFont::Parse reads and writes it out as a
 * file. BuildNiFontFile checks the content, then emits the fields in the order Parse takes them,
 * so the two must change together.
 */
#include "engine/render/renderer/NiFontWriter.h"

#include "platform/os/ByteWriter.h"
#include "platform/os/File.h"

#include <cstdint>

std::vector<uint8_t> BuildNiFontFile(const NiFontFileContent& kFont)
{
    // All refusals come before the first byte is written. The glyph count is limited to INT32_MAX
    // because the file stores it as a signed 32-bit value.
    if (kFont.kGlyphMap.size() != kFont.kGlyphs.size() || kFont.kGlyphs.size() > INT32_MAX ||
        kFont.uiTextureWidth == 0 || kFont.uiTextureHeight == 0 || kFont.uiTextureWidth > NiFont::kMaxTextureSide ||
        kFont.uiTextureHeight > NiFont::kMaxTextureSide ||
        kFont.kRgba.size() != size_t(kFont.uiTextureWidth) * kFont.uiTextureHeight * 4)
        return {};
    ByteWriter kOut;
    kOut.U32(NiFont::kMagic);
    kOut.U32(NiFont::kNewestVersion);
    kOut.U32(kFont.uiHeight);
    kOut.U32(kFont.uiCharHeight);
    kOut.U32(kFont.uiFlags);
    kOut.I32(static_cast<int32_t>(kFont.kGlyphs.size()));
    kOut.Bytes(kFont.kGlyphMap.data(), kFont.kGlyphMap.size());
    kOut.U32(kFont.uiTextureWidth);
    kOut.U32(kFont.uiTextureHeight);
    kOut.F32(kFont.fTextureScale);
    for (const NiFont::Glyph& kGlyph : kFont.kGlyphs)
    {
        kOut.F32(kGlyph.fLeft);
        kOut.F32(kGlyph.fTop);
        kOut.F32(kGlyph.fRight);
        kOut.F32(kGlyph.fBottom);
    }
    for (uint32_t uiValue : kFont.auiExtra)
        kOut.U32(uiValue);
    // The image's shape: width x height x 32 bits.
    kOut.U32(kFont.uiTextureWidth);
    kOut.U32(kFont.uiTextureHeight);
    // Parse multiplies these three values and divides by 8: 64 x 64 x 32 / 8 = 16384, the byte
    // count of the pixels that follow.
    kOut.U32(32);
    kOut.Bytes(kFont.kRgba.data(), kFont.kRgba.size());
    return kOut.Release();
}

bool WriteNiFontFile(const char* pcGamePath, const NiFontFileContent& kFont)
{
    const std::vector<uint8_t> kBytes = BuildNiFontFile(kFont);
    // A built file holds at least its header, so empty bytes can only mean a refused font.
    return !kBytes.empty() && os::WriteWholeFile(pcGamePath, kBytes.data(), kBytes.size());
}
