#include "engine/render/images/TgaImageWriter.h"

#include "platform/os/ByteWriter.h"
#include "platform/os/File.h"

std::vector<uint8_t> BuildTga32(uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgbPixels)
{
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > 0xFFFF || uiHeight > 0xFFFF ||
        kArgbPixels.size() != static_cast<size_t>(uiWidth) * uiHeight)
        return {};
    ByteWriter kWriter;
    kWriter.U8(0);   // no image id
    kWriter.U8(0);   // no colour map
    kWriter.U8(2);   // uncompressed true colour
    kWriter.Fill(0, 5);  // colour map first entry, length, entry size
    kWriter.U16(0);  // x origin
    kWriter.U16(0);  // y origin
    kWriter.U16(static_cast<uint16_t>(uiWidth));
    kWriter.U16(static_cast<uint16_t>(uiHeight));
    kWriter.U8(32);
    kWriter.U8(0x28);  // 8 alpha bits, rows top first
    for (uint32_t uiPixel : kArgbPixels)
        kWriter.U32(uiPixel);  // little-endian: blue, green, red, alpha
    if (!kWriter.Ok())
        return {};
    const std::span<const uint8_t> kBytes = kWriter.Bytes();
    return std::vector<uint8_t>(kBytes.begin(), kBytes.end());
}

bool WriteTga32(const char* pcGamePath, uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgbPixels)
{
    const std::vector<uint8_t> kBytes = BuildTga32(uiWidth, uiHeight, kArgbPixels);
    return !kBytes.empty() && os::WriteWholeFile(pcGamePath, kBytes.data(), kBytes.size());
}
