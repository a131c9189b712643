#pragma once
// PngImageReader: reads ".png" files into one level and one face with rows top to bottom, always
// with alpha: RGBA32 for grey and colour images (grey widened, 16-bit samples cut to 8 bits,
// transparency turned into alpha, opaque alpha added where the file has none), PALA4 for 4-bit
// palette images and PALA8 for 1-, 2- and 8-bit palette images, with the palette (alpha from the
// transparency chunk, else opaque).
//
// The header is parsed by the reader itself; the image is decoded by libpng reading through the
// engine file. Unlike the other readers it takes no lock: one reader must not be used by two
// threads at once (all image reading runs on the main thread). Damaged files, files whose first
// chunk is not the image header and images larger than the readers accept give null.
#include "engine/core/texture/ImageReader.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>

class PngImageReader : public ImageReader
{
public:
    PngImageReader() = default;

    // ".png", letter case ignored.
    bool AcceptsExtension(const char* pcExtension) override;
    // Reads the signature and the first chunk, which must be a well-formed image header of a
    // colour type and bit depth the format allows.
    bool ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                     bool& rbMipmapped, uint32_t& ruiFaces) override;
    NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting) override;

    // Bytes the header step reads: the signature, the first chunk's length and type, the image
    // header's 13 bytes and its CRC.
    static constexpr uint32_t kHeaderBytes = 33;

private:
    // The libpng part of LoadPixels: decodes the file (its header bytes already read are served
    // to libpng first) into the rows, one pointer per image row; keeps the palette. False on any
    // libpng error or when the file's header differs from the one parsed.
    bool Decode(EngineStreamBase& kFile, uint8_t* const* ppucRows);

    uint8_t m_aucHeader[kHeaderBytes] = {};
    uint8_t m_ucColorType = 0;
    uint8_t m_ucBitDepth = 0;
    uint8_t m_ucBitsPerPixel = 0;
    uint8_t m_ucBytesPerPixel = 0;
    bool m_bHasAlpha = true;
    bool m_bPalette = false;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    PixelFormatDesc m_kOutputFormat = PixelFormatDesc::RGB24;

    NiPalette::PaletteEntry m_akPalette[NiPalette::kMaxEntries] = {};
    uint16_t m_usPaletteEntries = 0;
};
