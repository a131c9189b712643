#pragma once
// Builders of image files for the image tests: the headers of each format (written with the
// project's ByteWriter), PNG through libpng's writer, temporary files, and helpers that run a reader
// over bytes in memory.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>
#include <string>
#include <vector>

class ImageReader;
class NiPixelData;

using ImageBytes = std::vector<uint8_t>;

// TGA: 18-byte header, an image ID of uiIdLength bytes, then the given colour map and pixel bytes.
struct TgaFixture
{
    uint8_t m_ucIdLength = 0;
    uint8_t m_ucColorMapType = 0;
    uint8_t m_ucImageType = 2;
    uint16_t m_usMapFirst = 0;
    uint16_t m_usMapLength = 0;
    uint8_t m_ucMapEntryBits = 0;
    uint16_t m_usWidth = 1;
    uint16_t m_usHeight = 1;
    uint8_t m_ucDepth = 24;
    uint8_t m_ucDescriptor = 0x20;
    ImageBytes m_aucColorMap;
    ImageBytes m_aucPixels;

    ImageBytes Build() const;
};

// BMP: file header, 40-byte information header (plus uiExtraInfoBytes), colour table (B, G, R,
// 0 per entry), pixel rows as given.
struct BmpFixture
{
    int32_t m_iWidth = 1;
    int32_t m_iHeight = 1;
    uint16_t m_usBitCount = 24;
    uint32_t m_uiCompression = 0;
    uint32_t m_uiColorsUsed = 0;
    uint32_t m_uiExtraInfoBytes = 0;
    int64_t m_iDataOffset = -1; // -1: directly after the colour table
    std::vector<uint32_t> m_auiColorTable; // 0x00RRGGBB
    ImageBytes m_aucPixels;

    ImageBytes Build() const;
};

// SGI: 512-byte big-endian header, then the data as given (RLE tables included by the caller).
struct SgiFixture
{
    uint16_t m_usMagic = 474;
    uint8_t m_ucStorage = 0;
    uint8_t m_ucBytesPerChannel = 1;
    uint16_t m_usWidth = 1;
    uint16_t m_usHeight = 1;
    uint16_t m_usChannels = 3;
    ImageBytes m_aucData;

    ImageBytes Build() const;
};

// DDS: "DDS " and the 124-byte header, then the data as given.
struct DdsFixture
{
    uint32_t m_uiFlags = 0x1007;
    uint32_t m_uiWidth = 4;
    uint32_t m_uiHeight = 4;
    uint32_t m_uiDepth = 0;
    uint32_t m_uiMipCount = 0;
    uint32_t m_uiPfFlags = 0x4;
    uint32_t m_uiFourCc = 0;
    uint32_t m_uiBitCount = 0;
    uint32_t m_auiMasks[4] = {0, 0, 0, 0};
    uint32_t m_uiCaps1 = 0x1000;
    uint32_t m_uiCaps2 = 0;
    bool m_bByteReversed = false;
    ImageBytes m_aucData;

    static uint32_t FourCc(const char* pcCode);
    ImageBytes Build() const;
};

// PNG through libpng's writer. Rows are given already packed for the bit depth.
struct PngFixture
{
    uint32_t m_uiWidth = 1;
    uint32_t m_uiHeight = 1;
    int m_iBitDepth = 8;
    int m_iColorType = 2;
    bool m_bInterlaced = false;
    ImageBytes m_aucPalette; // R, G, B per entry
    ImageBytes m_aucAlphas;  // tRNS of palette images
    std::vector<ImageBytes> m_aaucRows;

    ImageBytes Build() const;
};

// A file in the test program's own temporary folder; answers its path.
std::string WriteImageTestFile(const std::string& kName, const ImageBytes& aucBytes);

// Runs the reader over bytes in memory.
NiRefPtr<NiPixelData> LoadImageBytes(ImageReader& kReader, const ImageBytes& aucBytes,
                                     NiPixelData* pkExisting = nullptr);
bool ParseImageBytes(ImageReader& kReader, const ImageBytes& aucBytes, uint32_t& ruiWidth, uint32_t& ruiHeight,
                     PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces);
// The lengths below uiHeaderBytes at which ParseHeader accepts the file cut to that length (a
// reader that refuses every cut header answers none).
std::vector<size_t> CutHeadersAccepted(ImageReader& kReader, const ImageBytes& aucFile, size_t uiHeaderBytes);

// The bytes of level uiLevel of face uiFace.
ImageBytes LevelBytes(const NiPixelData& kPixels, uint32_t uiLevel = 0, uint32_t uiFace = 0);
// New pixel data of one level holding the given bytes (checked to fit).
NiRefPtr<NiPixelData> MakePixels(uint32_t uiWidth, uint32_t uiHeight, const PixelFormatDesc& kFormat,
                                 const ImageBytes& aucLevel0, uint32_t uiLevels = 1, uint32_t uiFaces = 1);
