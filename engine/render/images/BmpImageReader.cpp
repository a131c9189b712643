/*
 * Turns an uncompressed Windows bitmap into top-down pixels in one forward pass over the stream.
 * ParseHeader decodes and checks the headers and leaves depth, colour count, pixel offset and row
 * order in members. LoadPixels calls it first and works from those members, so it needs a stream
 * standing at the start of the file, not an earlier ParseHeader call. Both take the reader lock,
 * one inside the other, so the lock must let the same thread enter twice.
 */
#include "engine/render/images/BmpImageReader.h"

#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/images/ImageFileRead.h"
#include "engine/render/images/PixelRowCopy.h"
#include "engine/render/images/ReuseOrMakePixelData.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Fields are little-endian: 'B' (0x42) comes first in the file and so lands in the low byte.
constexpr uint16_t kBmpSignature = 0x4D42; // "BM"
constexpr uint32_t kBmpFileHeaderSize = 14;
constexpr uint32_t kBmpInfoHeaderSize = 40;
} // namespace

bool BmpImageReader::AcceptsExtension(const char* pcExtension)
{
    return CompareNoCase(pcExtension, ".bmp") == 0;
}

// Reads the signature alone first, so another kind of file costs two bytes, then the remaining 52
// bytes. A refusal does not rewind the stream, and members may already hold values from the
// refused header; of the results only ruiFaces is set by then.
bool BmpImageReader::ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight,
                                 PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces)
{
    kFile.SetEndianSwap(false);
    ruiFaces = 1;
    uint8_t aucHeader[kBmpFileHeaderSize + kBmpInfoHeaderSize];
    if (!ReadImageBytes(kFile, aucHeader, 2) || ByteReader(aucHeader, 2).U16() != kBmpSignature)
        return false;
    NiCriticalSection::Scope kLock(m_kReaderLock);
    if (!ReadImageBytes(kFile, aucHeader + 2, sizeof(aucHeader) - 2))
        return false;

    ByteReader kHeader(aucHeader, sizeof(aucHeader));
    kHeader.Skip(10); // signature, file size, two reserved words
    m_uiDataOffset = kHeader.U32();
    m_uiInfoSize = kHeader.U32();
    const int32_t iWidth = kHeader.I32();
    const int32_t iHeight = kHeader.I32();
    kHeader.Skip(2); // planes
    m_usBitCount = kHeader.U16();
    const uint32_t uiCompression = kHeader.U32();
    kHeader.Skip(12); // image size, pixels per metre across and down
    m_uiColorCount = kHeader.U32();
    if (!kHeader.Ok())
        return false;

    switch (m_usBitCount)
    {
    case 4:
    case 8:
        m_kOutputFormat = PixelFormatDesc::PAL8;
        break;
    case 24:
        m_kOutputFormat = PixelFormatDesc::RGB24;
        break;
    case 32:
        m_kOutputFormat = PixelFormatDesc::RGBA32;
        break;
    default:
        return false;
    }
    // Values 1 and 2 are the run-length encodings, whose rows have no fixed length for LoadPixels
    // to step by.
    if (uiCompression == 1 || uiCompression == 2)
        return false;

    m_bBottomUp = iHeight >= 0;
    // Negated in 64 bits because -2147483648 has no positive 32-bit counterpart.
    const int64_t iAbsHeight = iHeight < 0 ? -int64_t(iHeight) : int64_t(iHeight);
    if (iWidth <= 0 || iAbsHeight == 0 || iWidth > int32_t(kMaxImageFileSide) || iAbsHeight > kMaxImageFileSide)
        return false;
    m_uiWidth = uint32_t(iWidth);
    m_uiHeight = uint32_t(iAbsHeight);

    // A count of 0 means the full table: 16 entries for 4 bits, 256 for 8 bits. At higher depths 0
    // stays 0 and there is no table to step over.
    if (m_uiColorCount == 0 && (m_usBitCount == 4 || m_usBitCount == 8))
        m_uiColorCount = 1u << m_usBitCount;
    // A colour table longer than an 8-bit index reaches, or an information header shorter than
    // the one read here, contradicts the file's own layout. A pixel offset inside the headers or
    // the colour table (a writer that left it 0) is not: the pixels then follow the table.
    if (m_uiColorCount > NiPalette::kMaxEntries || m_uiInfoSize < kBmpInfoHeaderSize)
        return false;

    ruiWidth = m_uiWidth;
    ruiHeight = m_uiHeight;
    kFormat = m_kOutputFormat;
    rbMipmapped = false;
    return true;
}

// Consumes the stream strictly in file order: headers, colour table, gap, rows. Every failure
// answers null; if pkExisting is being reused, a read that fails late leaves it partly
// overwritten.
NiRefPtr<NiPixelData> BmpImageReader::LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting)
{
    NiCriticalSection::Scope kLock(m_kReaderLock);
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    uint32_t uiFaces = 0;
    if (!ParseHeader(kFile, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces))
        return nullptr;
    // The rows are all in the file, after the headers.
    if (!ImageBytesLeftAtLeast(kFile, ((uint64_t(m_usBitCount) * uiWidth + 31) / 32) * 4 * uiHeight))
        return nullptr;

    NiRefPtr<NiPixelData> spPixels = ReuseOrMakePixelData(pkExisting, uiWidth, uiHeight, m_kOutputFormat, 1, 1);
    if (!spPixels)
        return nullptr;

    // The colour table follows the information header, whatever its length.
    if (!SkipImageBytes(kFile, m_uiInfoSize - kBmpInfoHeaderSize))
        return nullptr;
    if (m_kOutputFormat == PixelFormatDesc::PAL8)
    {
        uint8_t aucTable[NiPalette::kMaxEntries * 4];
        if (!ReadImageBytes(kFile, aucTable, m_uiColorCount * 4))
            return nullptr;
        // Entries are blue, green, red and a reserved byte.
        ByteReader kTable(aucTable, size_t(m_uiColorCount) * 4);
        // Zeroed first because all 256 entries go to the palette: indices at or above the file's
        // colour count then give zero entries instead of stack contents.
        NiPalette::PaletteEntry akEntries[NiPalette::kMaxEntries] = {};
        for (uint32_t i = 0; i < m_uiColorCount; ++i)
        {
            const uint8_t ucBlue = kTable.U8();
            const uint8_t ucGreen = kTable.U8();
            const uint8_t ucRed = kTable.U8();
            kTable.Skip(1);
            akEntries[i] = NiPalette::PaletteEntry{ucRed, ucGreen, ucBlue, 255};
        }
        spPixels->SetPalette(new NiPalette(false, NiPalette::kMaxEntries, akEntries));
    }
    else if (!SkipImageBytes(kFile, uint64_t(m_uiColorCount) * 4))
    {
        return nullptr;
    }
    // Where the stream stands now, summed in 64 bits since the header size comes from the file.
    // With a 40-byte header and 256 colours it is 14 + 40 + 1024 = 1078, so a pixel offset of 1080
    // skips 2 bytes.
    const uint64_t uiHeadersAndTable = uint64_t(kBmpFileHeaderSize) + m_uiInfoSize + uint64_t(m_uiColorCount) * 4;
    if (m_uiDataOffset > uiHeadersAndTable && !SkipImageBytes(kFile, m_uiDataOffset - uiHeadersAndTable))
        return nullptr;

    const uint32_t uiOutBytes = m_kOutputFormat.m_ucBitsPerPixel / 8;
    const size_t uiStride = size_t(uiWidth) * uiOutBytes;
    // File rows are padded to 4 bytes, output rows are not: 3 pixels of 24 bits take (72 + 31) /
    // 32 * 4 = 12 bytes in the file but 9 in the output.
    const size_t uiFileRow = ((size_t(m_usBitCount) * uiWidth + 31) / 32) * 4;
    if (uiStride * uiHeight > spPixels->GetSizeInBytes(0))
        return nullptr;
    uint8_t* pucPixels = spPixels->GetPixels(0);
    if (m_usBitCount >= 24 && uiOutBytes >= 3)
    {
        // Blue-first rows straight from the file's bytes (a view of a memory file, else one
        // read of all rows), each written turned round in one pass; row padding is stepped over.
        std::unique_ptr<uint8_t[]> spHeld;
        // The pointer may lead into spHeld, which must therefore live until the last row is
        // copied.
        const uint8_t* pucRows = TakeImageBytes(kFile, uint64_t(uiFileRow) * uiHeight, spHeld);
        if (pucRows == nullptr)
            return nullptr;
        for (uint32_t uiRow = 0; uiRow < uiHeight; ++uiRow, pucRows += uiFileRow)
        {
            const uint32_t uiDestRow = m_bBottomUp ? uiHeight - 1 - uiRow : uiRow;
            uint8_t* pucDest = pucPixels + uiDestRow * uiStride;
            // A bottom-up file fills the output backwards, so the next row written lies one stride
            // lower; row 0 has none below it.
            if (m_bBottomUp && uiDestRow > 0)
                PrefetchRowForWrite(pucDest - uiStride, uiStride);
            if (uiOutBytes == 3)
                CopySwapRedBlue24(pucRows, pucDest, uiWidth);
            else
                CopySwapRedBlue32(pucRows, pucDest, uiWidth, false);
        }
        return spPixels;
    }
    std::vector<uint8_t> aucRow(uiFileRow);
    for (uint32_t uiRow = 0; uiRow < uiHeight; ++uiRow)
    {
        const uint32_t uiDestRow = m_bBottomUp ? uiHeight - 1 - uiRow : uiRow;
        uint8_t* pucDest = pucPixels + uiDestRow * uiStride;
        if (m_usBitCount == 4)
        {
            if (!ReadImageBytes(kFile, aucRow.data(), uint32_t(uiFileRow)))
                return nullptr;
            for (uint32_t x = 0; x < uiWidth; ++x)
            {
                // The left pixel is in the high half of the byte: 0x3A gives indices 3 and 10.
                // With an odd width the last low half is ignored.
                const uint8_t ucByte = aucRow[x / 2];
                pucDest[x] = (x & 1) ? (ucByte & 0x0F) : (ucByte >> 4);
            }
            continue;
        }
        // Only 8-bit rows get here. They need no conversion and go straight to their place; a
        // width of 5 then skips 3 bytes of padding.
        if (!ReadImageBytes(kFile, pucDest, uint32_t(uiStride)) || !SkipImageBytes(kFile, uiFileRow - uiStride))
            return nullptr;
    }
    return spPixels;
}
