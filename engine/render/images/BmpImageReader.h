#pragma once
// BmpImageReader: reads ".bmp" files with 4-, 8-, 24- and 32-bit uncompressed pixels into one
// level and one face with rows top to bottom: PAL8 (4-bit indices widened) with a 256-entry
// palette, RGB24 or RGBA32 (the fourth byte kept as alpha).
//
// The reader keeps the last parsed header in itself and holds its lock for the whole of each
// call. Run-length encoded files, colour tables of more than 256 entries, sizes that contradict
// each other and files that end early are refused.
#include "engine/core/texture/ImageReader.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>

class BmpImageReader : public ImageReader
{
public:
    BmpImageReader() = default;

    // ".bmp", letter case ignored.
    bool AcceptsExtension(const char* pcExtension) override;
    bool ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                     bool& rbMipmapped, uint32_t& ruiFaces) override;
    NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting) override;

private:
    uint32_t m_uiDataOffset = 0;
    uint32_t m_uiInfoSize = 0;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    uint16_t m_usBitCount = 0;
    uint32_t m_uiColorCount = 0;
    bool m_bBottomUp = true;
    PixelFormatDesc m_kOutputFormat = PixelFormatDesc::RGB24;
};
