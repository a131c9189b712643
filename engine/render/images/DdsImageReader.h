#pragma once
// DdsImageReader: reads ".dds" files: DXT1, DXT3 and DXT5 blocks, 16-, 32-, 64- and 128-bit
// floating-point formats, and 16-, 24- and 32-bit mask formats (widened to RGB24 or RGBA32),
// with their mipmap levels and, for cube maps, six faces. The only reader that yields compressed
// and floating-point pixel data.
//
// The reader keeps the last parsed header in itself and holds its lock for the whole of each
// call. Volume textures are refused; the level count is capped by the full mipmap chain of the
// image's size; a file that holds less data than its levels need is refused.
#include "engine/core/texture/ImageReader.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>

class DdsImageReader : public ImageReader
{
public:
    DdsImageReader() = default;

    // ".dds", letter case ignored.
    bool AcceptsExtension(const char* pcExtension) override;
    bool ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                     bool& rbMipmapped, uint32_t& ruiFaces) override;
    NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting) override;

    // A channel value of uiBits bits (1 to 8) widened to 8 bits by repeating its bits from the top
    // (a 5-bit 21 gives 173, a 1-bit 1 gives 255); values of more than 8 bits keep their top 8.
    static uint8_t WidenChannel(uint32_t uiValue, uint32_t uiBits);

private:
    // Reads one level of a mask format and converts it into the output layout.
    bool ReadMaskedLevel(EngineStreamBase& kFile, uint8_t* pucDest, uint32_t uiWidth, uint32_t uiHeight) const;

    uint32_t m_uiHeight = 0;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiLevels = 1;
    uint32_t m_uiFaces = 1;
    // The file's own layout and the layout LoadPixels produces.
    PixelFormatDesc m_kFileFormat = PixelFormatDesc::RGBA32;
    PixelFormatDesc m_kOutputFormat = PixelFormatDesc::RGBA32;
    // Mask formats: bits per pixel and the four masks (alpha 0 without alpha pixels).
    uint32_t m_uiBitCount = 0;
    uint32_t m_auiMasks[4] = {0, 0, 0, 0};
};
