#include "engine/render/images/SgiImageReader.h"

#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/images/ImageFileRead.h"
#include "engine/render/images/PixelRowCopy.h"
#include "engine/render/images/ReuseOrMakePixelData.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr uint16_t kSgiMagic = 474;
constexpr uint32_t kSgiHeaderSize = 512;
} // namespace

bool SgiImageReader::AcceptsExtension(const char* pcExtension)
{
    return CompareNoCase(pcExtension, ".sgi") == 0 || CompareNoCase(pcExtension, ".rgb") == 0 ||
           CompareNoCase(pcExtension, ".rgba") == 0 || CompareNoCase(pcExtension, ".int") == 0 ||
           CompareNoCase(pcExtension, ".inta") == 0;
}

bool SgiImageReader::ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight,
                                 PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces)
{
    kFile.SetEndianSwap(false);
    ruiFaces = 1;
    // Big-endian fields: magic, storage, bytes per channel, dimension, width, height, channels,
    // minimum and maximum value, a name, the colour-map kind, and reserved bytes.
    uint8_t aucHeader[kSgiHeaderSize];
    if (!ReadImageBytes(kFile, aucHeader, sizeof(aucHeader)))
        return false;
    ByteReader kHeader(aucHeader, sizeof(aucHeader));
    if (kHeader.U16BE() != kSgiMagic)
        return false;
    const uint8_t ucStorage = kHeader.U8();
    NiCriticalSection::Scope kLock(m_kReaderLock);
    m_ucBytesPerChannel = kHeader.U8();
    kHeader.Skip(2); // dimension
    m_usWidth = kHeader.U16BE();
    m_usHeight = kHeader.U16BE();
    m_usChannels = kHeader.U16BE();
    if (!kHeader.Ok())
        return false;

    if (ucStorage > 1 || m_usChannels > 4 || (m_ucBytesPerChannel != 1 && m_ucBytesPerChannel != 2))
        return false;
    // An image without channels or pixels has nothing to read.
    if (m_usChannels == 0 || m_usWidth == 0 || m_usHeight == 0 || m_usWidth > kMaxImageFileSide ||
        m_usHeight > kMaxImageFileSide)
        return false;
    m_bRunLength = ucStorage == 1;
    m_kOutputFormat = (m_usChannels == 2 || m_usChannels == 4) ? PixelFormatDesc::RGBA32 : PixelFormatDesc::RGB24;

    ruiWidth = m_usWidth;
    ruiHeight = m_usHeight;
    kFormat = m_kOutputFormat;
    rbMipmapped = false;
    return true;
}

bool SgiImageReader::DecodeRunLengthRow(const uint8_t* pucRow, uint32_t uiRowBytes, uint32_t uiReadable,
                                        uint8_t* pucDest) const
{
    const uint32_t uiUnit = m_ucBytesPerChannel;
    const uint32_t uiWidth = m_usWidth;
    uint32_t uiPos = 0;
    uint32_t uiWritten = 0;
    if (uiUnit == 1)
    {
        // Byte values: packets that lie inside the row, the image's width and the readable bytes
        // move in fixed 16-byte pieces. A piece may reach up to 15 bytes past its packet, reading
        // bytes that are there (of this row or the data after it) and writing bytes of this output
        // row, or of the room past its end, that the packets after it write again. The last
        // packet, a count past the width, and a row running out are left to the exact path.
        while (uiPos + 17 <= uiReadable)
        {
            const uint8_t ucCount = pucRow[uiPos];
            const uint32_t uiCount = ucCount & 0x7F;
            if (uiCount == 0 || uiCount > uiWidth - uiWritten)
                break;
            uint8_t* pucOut = pucDest + uiWritten;
            if (ucCount & 0x80)
            {
                if (uiPos + 1 + uiCount > uiRowBytes || uiPos + 1 + uiCount + 15 > uiReadable)
                    break;
                const uint8_t* pucIn = pucRow + uiPos + 1;
                for (uint32_t uiAt = 0; uiAt < uiCount; uiAt += 16)
                    std::memcpy(pucOut + uiAt, pucIn + uiAt, 16);
                uiPos += 1 + uiCount;
            }
            else
            {
                if (uiPos + 2 > uiRowBytes)
                    break;
                uint8_t aucValue[16];
                std::memset(aucValue, pucRow[uiPos + 1], 16);
                for (uint32_t uiAt = 0; uiAt < uiCount; uiAt += 16)
                    std::memcpy(pucOut + uiAt, aucValue, 16);
                uiPos += 2;
            }
            uiWritten += uiCount;
        }
    }
    while (uiWritten < uiWidth)
    {
        if (uiPos + uiUnit > uiRowBytes)
            return false;
        // The count is the low byte of a 16-bit unit when values are 2 bytes wide.
        const uint8_t ucCount = pucRow[uiPos + uiUnit - 1];
        uiPos += uiUnit;
        uint32_t uiCount = ucCount & 0x7F;
        if (uiCount == 0)
            break;
        if (uiCount > uiWidth - uiWritten)
            uiCount = uiWidth - uiWritten;
        if (ucCount & 0x80)
        {
            if (uiPos + uint64_t(ucCount & 0x7F) * uiUnit > uiRowBytes)
                return false;
            if (uiUnit == 1)
            {
                std::memcpy(pucDest + uiWritten, pucRow + uiPos, uiCount);
            }
            else
            {
                for (uint32_t i = 0; i < uiCount; ++i)
                    pucDest[uiWritten + i] = pucRow[uiPos + i * uiUnit];
            }
            uiPos += (ucCount & 0x7F) * uiUnit;
        }
        else
        {
            if (uiPos + uiUnit > uiRowBytes)
                return false;
            std::memset(pucDest + uiWritten, pucRow[uiPos], uiCount);
            uiPos += uiUnit;
        }
        uiWritten += uiCount;
    }
    if (uiWritten < uiWidth)
        std::memset(pucDest + uiWritten, 0, uiWidth - uiWritten);
    return true;
}

NiRefPtr<NiPixelData> SgiImageReader::LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting)
{
    NiCriticalSection::Scope kLock(m_kReaderLock);
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    uint32_t uiFaces = 0;
    if (!ParseHeader(kFile, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces))
        return nullptr;
    // Uncompressed: every channel row is in the file. Run-length: the two row tables are.
    const uint64_t uiRows = uint64_t(uiHeight) * m_usChannels;
    if (!ImageBytesLeftAtLeast(kFile, m_bRunLength ? uiRows * 8 : uiRows * uiWidth * m_ucBytesPerChannel))
        return nullptr;

    NiRefPtr<NiPixelData> spPixels = ReuseOrMakePixelData(pkExisting, uiWidth, uiHeight, m_kOutputFormat, 1, 1);
    if (!spPixels)
        return nullptr;

    const uint32_t uiChannels = m_usChannels;
    const uint32_t uiPixelBytes = m_kOutputFormat.m_ucBitsPerPixel / 8;
    const size_t uiPitch = size_t(uiWidth) * uiPixelBytes;
    if (uiPitch * uiHeight > spPixels->GetSizeInBytes(0))
        return nullptr;
    uint8_t* pucPixels = spPixels->GetPixels(0);
    const uint32_t uiRowCount = uiHeight * uiChannels;
    // Every output row is made in one pass from one row of each channel plane; rows are stored
    // bottom row first.
    const uint8_t* apucPlanes[4] = {};

    if (m_bRunLength)
    {
        // Two big-endian tables: the file offset of every row, then every row's length.
        std::vector<uint8_t> aucTables(size_t(uiRowCount) * 8);
        if (!ReadImageBytes(kFile, aucTables.data(), uint32_t(aucTables.size())))
            return nullptr;
        ByteReader kTables(aucTables.data(), aucTables.size());
        std::vector<uint32_t> auiStarts(uiRowCount);
        std::vector<uint32_t> auiLengths(uiRowCount);
        for (uint32_t& ruiStart : auiStarts)
            ruiStart = kTables.U32BE();
        for (uint32_t& ruiLength : auiLengths)
            ruiLength = kTables.U32BE();
        // Rows may come in any order or share their bytes; the data read reaches to the end of
        // the furthest row, and every row must lie inside it and be no longer than a row can be.
        const uint64_t uiBase = kSgiHeaderSize + uint64_t(8) * uiRowCount;
        const uint64_t uiMaxRowBytes = (uint64_t(2) * uiWidth + 2) * m_ucBytesPerChannel;
        uint64_t uiEnd = 0;
        uint64_t uiLengthSum = 0;
        for (uint32_t i = 0; i < uiRowCount; ++i)
        {
            if (auiStarts[i] < uiBase || auiLengths[i] > uiMaxRowBytes)
                return nullptr;
            const uint64_t uiRowEnd = auiStarts[i] - uiBase + auiLengths[i];
            uiEnd = uiRowEnd > uiEnd ? uiRowEnd : uiEnd;
            uiLengthSum += auiLengths[i];
        }
        // The data holds the rows and nothing else, so it ends within the sum of their lengths;
        // offsets that claim more are refused before anything is allocated.
        if (uiEnd > uiLengthSum)
            return nullptr;
        std::unique_ptr<uint8_t[]> spHeld;
        const uint8_t* pucData = TakeImageBytes(kFile, uiEnd, spHeld);
        if (!pucData)
            return nullptr;
        // One decoded row per channel, each with the 16 bytes of room the decode's pieces use.
        const size_t uiPlanePitch = size_t(uiWidth) + 16;
        std::unique_ptr<uint8_t[]> spPlaneRows(new uint8_t[uiPlanePitch * uiChannels]);
        for (uint32_t c = 0; c < uiChannels; ++c)
            apucPlanes[c] = spPlaneRows.get() + size_t(c) * uiPlanePitch;
        for (uint32_t r = 0; r < uiHeight; ++r)
        {
            // The encoded rows of the channels lie apart in the file, and may come in any order:
            // the next output row's are asked for while this one is decoded, a channel at a time
            // beside the part of the next output row it matches (a burst of look-ahead requests
            // for all of them at once would wait for the processor's few outstanding fetches).
            const size_t uiPart = (uiPitch + uiChannels - 1) / uiChannels;
            for (uint32_t c = 0; c < uiChannels; ++c)
            {
                if (r + 1 < uiHeight)
                {
                    const uint32_t uiNext = r + 1 + c * uiHeight;
                    PrefetchRowForRead(pucData + (auiStarts[uiNext] - uiBase), auiLengths[uiNext]);
                    const size_t uiFrom = c * uiPart;
                    if (uiFrom < uiPitch)
                        PrefetchRowForWrite(pucPixels + (uiHeight - 2 - r) * uiPitch + uiFrom,
                                            std::min(uiPart, uiPitch - uiFrom));
                }
                const uint32_t i = r + c * uiHeight;
                const uint64_t uiStart = auiStarts[i] - uiBase;
                const uint32_t uiReadable = uint32_t(std::min<uint64_t>(uiEnd - uiStart, UINT32_MAX));
                if (!DecodeRunLengthRow(pucData + uiStart, auiLengths[i], uiReadable,
                                        spPlaneRows.get() + size_t(c) * uiPlanePitch))
                    return nullptr;
            }
            InterleavePlanes(apucPlanes, uiChannels, 1, pucPixels + (uiHeight - 1 - r) * uiPitch, uiPixelBytes,
                             uiWidth);
        }
    }
    else
    {
        // The planes follow one another whole, so the body is taken at once and interleaved.
        const uint32_t uiStep = m_ucBytesPerChannel;
        const size_t uiRowBytes = size_t(uiStep) * uiWidth;
        const size_t uiPlaneBytes = uiRowBytes * uiHeight;
        std::unique_ptr<uint8_t[]> spHeld;
        const uint8_t* pucBody = TakeImageBytes(kFile, uint64_t(uiPlaneBytes) * uiChannels, spHeld);
        if (!pucBody)
            return nullptr;
        for (uint32_t r = 0; r < uiHeight; ++r)
        {
            for (uint32_t c = 0; c < uiChannels; ++c)
                apucPlanes[c] = pucBody + c * uiPlaneBytes + r * uiRowBytes;
            if (r + 1 < uiHeight)
                PrefetchRowForWrite(pucPixels + (uiHeight - 2 - r) * uiPitch, uiPitch);
            InterleavePlanes(apucPlanes, uiChannels, uiStep, pucPixels + (uiHeight - 1 - r) * uiPitch, uiPixelBytes,
                             uiWidth);
        }
    }
    return spPixels;
}
