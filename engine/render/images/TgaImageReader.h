#pragma once
// TgaImageReader: reads ".tga" and ".targa" files: colour-mapped, true-colour and grey images,
// plain or run-length encoded, into one level and one face with rows top to bottom. Colour-mapped
// images give PAL4/PALA4 (16-entry maps with 4-bit pixels) or PAL8/PALA8 (8-bit pixels, at most
// 256 entries) with the map as palette; true-colour and grey images give RGB24, or RGBA32 for
// 32-bit pixels.
//
// The reader keeps the last parsed header, its row buffer, its colour-map table and the
// run-length state in itself and holds its lock for the whole of each call. Files whose map
// disagrees with the pixel depth, whose indices leave the map, or that end early are refused.
#include "engine/core/texture/ImageReader.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>
#include <vector>

class TgaImageReader : public ImageReader
{
public:
    TgaImageReader() = default;

    // ".tga" and ".targa", letter case ignored.
    bool AcceptsExtension(const char* pcExtension) override;
    bool ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                     bool& rbMipmapped, uint32_t& ruiFaces) override;
    NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting) override;

private:
    // Unpacks one file row (at m_pucRowIn) into a destination row.
    using RowUnpacker = bool (TgaImageReader::*)(uint8_t* pucDest) const;

    bool ReadColorMap(EngineStreamBase& kFile);
    // Points m_pucRowIn at one row of file pixels: decoded into m_aucRow through the run-length
    // packets when encoded, else read into m_aucRow, or left in place when the rows were taken
    // as a view of the file (m_pucRowsIn).
    bool ReadRow(EngineStreamBase& kFile, uint32_t uiRowBytes);
    // Decodes one row of run-length packets into pucOut (the image's width in file pixels);
    // bSwap writes 3- and 4-byte pixels with their first and third bytes exchanged.
    bool ReadRunLengthRow(EngineStreamBase& kFile, uint8_t* pucOut, bool bSwap);
    // Run-length packets are small: they are taken from a read-ahead buffer of the file.
    bool TakeRunLengthBytes(EngineStreamBase& kFile, uint8_t* pucOut, uint32_t uiCount);

    // Decodes whole packets of 1- to 4-byte pixels held in the read-ahead into rpucOut while
    // they end at least 16 bytes before the row's end, advancing rpucOut and ruiLeft (pixels
    // left in the row); the packets after are left to the exact path. bSwap as above.
    void TgaFastPackets(const uint8_t* pucAhead, uint8_t*& rpucOut, uint32_t& ruiLeft, bool bSwap);
    // Writes uiCount copies of the run pixel of uiPixelBytes bytes.
    void FillRun(uint8_t* pucOut, uint32_t uiCount, uint32_t uiPixelBytes) const;
    bool UnpackIndices4(uint8_t* pucDest) const;
    bool UnpackIndices8(uint8_t* pucDest) const;
    bool UnpackGrey8(uint8_t* pucDest) const;
    bool UnpackRgb555(uint8_t* pucDest) const;
    bool UnpackBgr24(uint8_t* pucDest) const;
    bool UnpackBgra32(uint8_t* pucDest) const;

    // Header fields.
    uint8_t m_ucIdLength = 0;
    uint8_t m_ucColorMapType = 0;
    uint8_t m_ucImageType = 0;
    uint16_t m_usColorMapFirst = 0;
    uint16_t m_usColorMapLength = 0;
    uint8_t m_ucColorMapEntryBits = 0;
    uint16_t m_usXOrigin = 0;
    uint16_t m_usYOrigin = 0;
    uint16_t m_usWidth = 0;
    uint16_t m_usHeight = 0;
    uint8_t m_ucPixelDepth = 0;
    uint8_t m_ucDescriptor = 0;

    bool m_bColorMapped = false;
    bool m_bRunLength = false;
    bool m_bBottomUp = true;
    bool m_bAlpha = false;
    PixelFormatDesc m_kOutputFormat = PixelFormatDesc::RGB24;
    uint32_t m_uiFileBytesPerPixel = 0;
    RowUnpacker m_pfnUnpack = nullptr;

    std::vector<uint8_t> m_aucRow;
    const uint8_t* m_pucRowIn = nullptr;
    // Uncompressed rows taken whole (a view of a memory file, else one read), or null.
    const uint8_t* m_pucRowsIn = nullptr;
    std::vector<NiPalette::PaletteEntry> m_akColorMap;

    // Read-ahead of run-length data: the bytes, the next one to take and the bytes held.
    std::vector<uint8_t> m_aucAhead;
    // The read-ahead's bytes: m_aucAhead's, or a memory file's own.
    const uint8_t* m_pucAhead = nullptr;
    uint32_t m_uiAheadPos = 0;
    uint32_t m_uiAheadFill = 0;

    // Run-length state, kept across rows of one image.
    uint32_t m_uiPacketLeft = 0;
    bool m_bPacketIsRun = false;
    uint8_t m_aucRunPixel[4] = {0, 0, 0, 0};
};
