#include "engine/render/images/DdsImageWriter.h"

#include "platform/os/File.h"

namespace
{
// The header and the pixels of one face, or of six faces of a cube map one after the other.
std::vector<uint8_t> BuildDds(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFaces, std::span<const uint32_t> kArgb)
{
    if (uiWidth == 0 || uiHeight == 0 || kArgb.size() != static_cast<size_t>(uiWidth) * uiHeight * uiFaces)
        return {};
    std::vector<uint8_t> kBytes(128, 0);
    const auto Put32 = [&kBytes](size_t uiAt, uint32_t uiValue) {
        for (size_t i = 0; i < 4; ++i)
            kBytes[uiAt + i] = static_cast<uint8_t>(uiValue >> (8 * i));
    };
    kBytes[0] = 'D';
    kBytes[1] = 'D';
    kBytes[2] = 'S';
    kBytes[3] = ' ';
    Put32(4, 124);           // header size
    Put32(8, 0x100F);        // caps, height, width, pitch and pixel format are valid
    Put32(12, uiHeight);
    Put32(16, uiWidth);
    Put32(20, uiWidth * 4);  // pitch
    Put32(76, 32);           // pixel format size
    Put32(80, 0x41);         // RGB with alpha
    Put32(88, 32);           // bits a pixel
    Put32(92, 0x00FF0000);
    Put32(96, 0x0000FF00);
    Put32(100, 0x000000FF);
    Put32(104, 0xFF000000);
    Put32(108, uiFaces == 6 ? 0x1008 : 0x1000);  // a texture (complex for a cube map)
    if (uiFaces == 6)
        Put32(112, 0xFE00);  // a cube map with all six faces
    kBytes.reserve(128 + kArgb.size() * 4);
    for (uint32_t uiPixel : kArgb)
        for (size_t i = 0; i < 4; ++i)
            kBytes.push_back(static_cast<uint8_t>(uiPixel >> (8 * i)));
    return kBytes;
}
} // namespace

std::vector<uint8_t> BuildDds32(uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgb)
{
    return BuildDds(uiWidth, uiHeight, 1, kArgb);
}

std::vector<uint8_t> BuildDdsCube32(uint32_t uiSide, std::span<const uint32_t> kArgb)
{
    return BuildDds(uiSide, uiSide, 6, kArgb);
}

bool WriteDds32(const char* pcPath, uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgb)
{
    const std::vector<uint8_t> kBytes = BuildDds32(uiWidth, uiHeight, kArgb);
    return !kBytes.empty() && os::WriteWholeFile(pcPath, kBytes.data(), kBytes.size());
}

bool WriteDdsCube32(const char* pcPath, uint32_t uiSide, std::span<const uint32_t> kArgb)
{
    const std::vector<uint8_t> kBytes = BuildDdsCube32(uiSide, kArgb);
    return !kBytes.empty() && os::WriteWholeFile(pcPath, kBytes.data(), kBytes.size());
}
