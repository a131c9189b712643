#pragma once
// SgiImageReader: reads ".sgi", ".rgb", ".rgba", ".int" and ".inta" files (1 to 4 channels of 1
// or 2 bytes, plain or run-length encoded) into one level and one face with rows top to bottom:
// RGBA32 for 2 or 4 channels (grey with alpha, colour with alpha), RGB24 for 1 or 3.
//
// The reader keeps the last parsed header in itself and holds its lock for the whole of each
// call. Every run-length row must lie inside the data the file holds; files that end early are
// refused.
#include "engine/core/texture/ImageReader.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>
#include <vector>

class SgiImageReader : public ImageReader
{
public:
    SgiImageReader() = default;

    // ".sgi", ".rgb", ".rgba", ".int" and ".inta", letter case ignored.
    bool AcceptsExtension(const char* pcExtension) override;
    bool ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                     bool& rbMipmapped, uint32_t& ruiFaces) override;
    NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting) override;

private:
    // Decodes one run-length row of 1-byte values (m_ucBytesPerChannel 1) or of 16-bit units
    // (2) into m_usWidth bytes at pucDest, the most significant byte of each value; a row whose
    // packets end early leaves zeros. False when the row runs past the row's bytes. uiReadable
    // (at least uiRowBytes) bytes at pucRow may be read, and pucDest has 16 bytes of room past
    // the row's end that the decode may overwrite: packets move in 16-byte pieces.
    bool DecodeRunLengthRow(const uint8_t* pucRow, uint32_t uiRowBytes, uint32_t uiReadable, uint8_t* pucDest) const;

    uint16_t m_usWidth = 0;
    uint16_t m_usHeight = 0;
    uint16_t m_usChannels = 0;
    uint8_t m_ucBytesPerChannel = 1;
    bool m_bRunLength = false;
    PixelFormatDesc m_kOutputFormat = PixelFormatDesc::RGB24;
};
