#include "engine/render/images/TgaImageReader.h"

#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/images/ImageFileRead.h"
#include "engine/render/images/PixelRowCopy.h"
#include "engine/render/images/ReuseOrMakePixelData.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace
{
// Image types.
constexpr uint8_t kTgaColorMapped = 1;
constexpr uint8_t kTgaTrueColor = 2;
constexpr uint8_t kTgaGrey = 3;
constexpr uint8_t kTgaColorMappedRle = 9;
constexpr uint8_t kTgaTrueColorRle = 10;
constexpr uint8_t kTgaGreyRle = 11;
constexpr size_t kTgaHeaderSize = 18;
// Bytes of run-length data read ahead at a time.
constexpr uint32_t kTgaReadAhead = 65536;
// Map positions (first entry index plus length) must stay below this.
constexpr uint32_t kTgaMaxMapEnd = 0x3FFF;

// Bytes of one colour-map entry of the given bit size; 0 for sizes the reader does not know.
uint32_t TgaMapEntryBytes(uint8_t ucBits)
{
    switch (ucBits)
    {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}
} // namespace

bool TgaImageReader::AcceptsExtension(const char* pcExtension)
{
    return CompareNoCase(pcExtension, ".tga") == 0 || CompareNoCase(pcExtension, ".targa") == 0;
}

bool TgaImageReader::ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight,
                                 PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces)
{
    kFile.SetEndianSwap(false);
    ruiFaces = 1;
    NiCriticalSection::Scope kLock(m_kReaderLock);

    uint8_t aucHeader[kTgaHeaderSize];
    if (!ReadImageBytes(kFile, aucHeader, sizeof(aucHeader)))
        return false;
    ByteReader kHeader(aucHeader, sizeof(aucHeader));
    m_ucIdLength = kHeader.U8();
    m_ucColorMapType = kHeader.U8();
    m_ucImageType = kHeader.U8();
    m_usColorMapFirst = kHeader.U16();
    m_usColorMapLength = kHeader.U16();
    m_ucColorMapEntryBits = kHeader.U8();
    m_usXOrigin = kHeader.U16();
    m_usYOrigin = kHeader.U16();
    m_usWidth = kHeader.U16();
    m_usHeight = kHeader.U16();
    m_ucPixelDepth = kHeader.U8();
    m_ucDescriptor = kHeader.U8();
    if (!SkipImageBytes(kFile, m_ucIdLength))
        return false;

    m_bBottomUp = (m_ucDescriptor & 0x20) == 0;
    switch (m_ucImageType)
    {
    case kTgaColorMapped:
        m_bColorMapped = true;
        m_bRunLength = false;
        break;
    case kTgaTrueColor:
    case kTgaGrey:
        m_bColorMapped = false;
        m_bRunLength = false;
        break;
    case kTgaColorMappedRle:
        m_bColorMapped = true;
        m_bRunLength = true;
        break;
    case kTgaTrueColorRle:
    case kTgaGreyRle:
        m_bColorMapped = false;
        m_bRunLength = true;
        break;
    default:
        return false;
    }
    if (m_usWidth == 0 || m_usHeight == 0 || m_usWidth > kMaxImageFileSide || m_usHeight > kMaxImageFileSide)
        return false;

    // A present colour map must be one the reader can read and must stay inside the index range.
    if (m_ucColorMapType != 0 &&
        (TgaMapEntryBytes(m_ucColorMapEntryBits) == 0 ||
         uint32_t(m_usColorMapFirst) + m_usColorMapLength >= kTgaMaxMapEnd))
        return false;

    m_bAlpha = (m_bColorMapped ? m_ucColorMapEntryBits : m_ucPixelDepth) == 32;
    if (m_bColorMapped)
    {
        // The map's length decides the palette format, the depth the pixel size: the two must
        // agree (4-bit pixels with a 16-entry map, 8-bit pixels with up to 256 other entries).
        if (m_ucColorMapType == 0 || m_usColorMapLength == 0)
            return false;
        if (m_ucPixelDepth == 4)
        {
            // An odd width is read as width / 2 bytes a row: the odd last pixel is dropped.
            if (m_usColorMapLength != 16 || m_bRunLength)
                return false;
            m_kOutputFormat = m_bAlpha ? PixelFormatDesc::PALA4 : PixelFormatDesc::PAL4;
            m_uiFileBytesPerPixel = 0;
            m_pfnUnpack = &TgaImageReader::UnpackIndices4;
        }
        else if (m_ucPixelDepth == 8)
        {
            if (m_usColorMapLength == 16 || m_usColorMapLength > NiPalette::kMaxEntries)
                return false;
            m_kOutputFormat = m_bAlpha ? PixelFormatDesc::PALA8 : PixelFormatDesc::PAL8;
            m_uiFileBytesPerPixel = 1;
            m_pfnUnpack = &TgaImageReader::UnpackIndices8;
        }
        else
        {
            return false;
        }
    }
    else
    {
        m_kOutputFormat = m_bAlpha ? PixelFormatDesc::RGBA32 : PixelFormatDesc::RGB24;
        switch (m_ucPixelDepth)
        {
        case 8:
            m_uiFileBytesPerPixel = 1;
            m_pfnUnpack = &TgaImageReader::UnpackGrey8;
            break;
        case 15:
        case 16:
            m_uiFileBytesPerPixel = 2;
            m_pfnUnpack = &TgaImageReader::UnpackRgb555;
            break;
        case 24:
            m_uiFileBytesPerPixel = 3;
            m_pfnUnpack = &TgaImageReader::UnpackBgr24;
            break;
        case 32:
            m_uiFileBytesPerPixel = 4;
            m_pfnUnpack = &TgaImageReader::UnpackBgra32;
            break;
        default:
            return false;
        }
    }

    m_uiPacketLeft = 0;
    m_bPacketIsRun = false;
    std::memset(m_aucRunPixel, 0, sizeof(m_aucRunPixel));
    ruiWidth = m_usWidth;
    ruiHeight = m_usHeight;
    kFormat = m_kOutputFormat;
    rbMipmapped = false;
    return true;
}

bool TgaImageReader::ReadColorMap(EngineStreamBase& kFile)
{
    const uint32_t uiEntryBytes = TgaMapEntryBytes(m_ucColorMapEntryBits);
    const uint32_t uiCount = m_usColorMapLength;
    std::vector<uint8_t> aucRaw(size_t(uiCount) * uiEntryBytes);
    if (!ReadImageBytes(kFile, aucRaw.data(), uint32_t(aucRaw.size())))
        return false;
    m_akColorMap.assign(uiCount, NiPalette::PaletteEntry{});
    ByteReader kMap(aucRaw.data(), aucRaw.size());
    for (NiPalette::PaletteEntry& rkEntry : m_akColorMap)
    {
        switch (uiEntryBytes)
        {
        case 1:
        {
            const uint8_t ucGrey = kMap.U8();
            rkEntry = NiPalette::PaletteEntry{ucGrey, ucGrey, ucGrey, 255};
            break;
        }
        case 2:
        {
            const uint32_t uiPixel = kMap.U16();
            rkEntry = NiPalette::PaletteEntry{uint8_t(((uiPixel >> 10) & 0x1F) << 3),
                                              uint8_t(((uiPixel >> 5) & 0x1F) << 3), uint8_t((uiPixel & 0x1F) << 3),
                                              255};
            break;
        }
        default:
        {
            // Blue, green, red and, in 4-byte entries, alpha.
            const uint8_t ucBlue = kMap.U8();
            const uint8_t ucGreen = kMap.U8();
            const uint8_t ucRed = kMap.U8();
            const uint8_t ucAlpha = uiEntryBytes == 4 ? kMap.U8() : uint8_t(255);
            rkEntry = NiPalette::PaletteEntry{ucRed, ucGreen, ucBlue, ucAlpha};
            break;
        }
        }
    }
    return kMap.Ok();
}

bool TgaImageReader::TakeRunLengthBytes(EngineStreamBase& kFile, uint8_t* pucOut, uint32_t uiCount)
{
    while (uiCount > 0)
    {
        if (m_uiAheadPos == m_uiAheadFill)
        {
            m_uiAheadPos = 0;
            // After a view of a memory file's bytes, the file holds nothing more: this read ends it.
            m_aucAhead.resize(kTgaReadAhead);
            m_pucAhead = m_aucAhead.data();
            m_uiAheadFill = StreamReadBytes(&kFile, m_aucAhead.data(), uint32_t(m_aucAhead.size()));
            if (m_uiAheadFill == 0)
                return false;
        }
        const uint32_t uiHeld = m_uiAheadFill - m_uiAheadPos;
        const uint32_t uiTake = uiCount < uiHeld ? uiCount : uiHeld;
        std::memcpy(pucOut, m_pucAhead + m_uiAheadPos, uiTake);
        m_uiAheadPos += uiTake;
        pucOut += uiTake;
        uiCount -= uiTake;
    }
    return true;
}

bool TgaImageReader::ReadRunLengthRow(EngineStreamBase& kFile, uint8_t* pucOut, bool bSwap)
{
    const uint32_t uiPixelBytes = m_uiFileBytesPerPixel;
    uint32_t uiLeft = m_usWidth;
    const bool bPieces = uiPixelBytes >= 1 && uiPixelBytes <= 4;
    // A read (TakeRunLengthBytes) may move the read-ahead to its own buffer: m_pucAhead is read
    // at each use.
    while (uiLeft > 0)
    {
        if (m_uiPacketLeft == 0 && bPieces)
        {
            // Whole packets held in the read-ahead and ending far enough before the row does are
            // moved in fixed 16-byte pieces: a piece may reach past the packet, into bytes of the
            // read-ahead and of the row that are there and that later packets write again. They
            // are tried at every packet the exact path below leaves, so a row that starts inside
            // a packet of the row before, or a refill of the read-ahead, does not end them.
            TgaFastPackets(m_pucAhead, pucOut, uiLeft, bSwap);
            if (uiLeft == 0)
                break;
        }
        if (m_uiPacketLeft == 0)
        {
            // The packet header, and a run's pixel, come straight from the read-ahead while it
            // holds them.
            const uint32_t uiHeld = m_uiAheadFill - m_uiAheadPos;
            uint8_t ucHeader = 0;
            if (uiHeld > 0)
                ucHeader = m_pucAhead[m_uiAheadPos++];
            else if (!TakeRunLengthBytes(kFile, &ucHeader, 1))
                return false;
            if (ucHeader >= 128)
            {
                m_bPacketIsRun = true;
                m_uiPacketLeft = uint32_t(ucHeader) - 127;
                if (m_uiAheadFill - m_uiAheadPos >= uiPixelBytes)
                {
                    std::memcpy(m_aucRunPixel, m_pucAhead + m_uiAheadPos, uiPixelBytes);
                    m_uiAheadPos += uiPixelBytes;
                }
                else if (!TakeRunLengthBytes(kFile, m_aucRunPixel, uiPixelBytes))
                {
                    return false;
                }
                // The run's pixel is kept in the order it is written in.
                if (bSwap)
                    std::swap(m_aucRunPixel[0], m_aucRunPixel[2]);
            }
            else
            {
                m_bPacketIsRun = false;
                m_uiPacketLeft = uint32_t(ucHeader) + 1;
            }
        }
        const uint32_t uiTake = m_uiPacketLeft < uiLeft ? m_uiPacketLeft : uiLeft;
        const uint32_t uiBytes = uiTake * uiPixelBytes;
        if (m_bPacketIsRun)
        {
            FillRun(pucOut, uiTake, uiPixelBytes);
        }
        else
        {
            if (m_uiAheadFill - m_uiAheadPos >= uiBytes)
            {
                std::memcpy(pucOut, m_pucAhead + m_uiAheadPos, uiBytes);
                m_uiAheadPos += uiBytes;
            }
            else if (!TakeRunLengthBytes(kFile, pucOut, uiBytes))
            {
                return false;
            }
            if (bSwap && uiPixelBytes == 3)
                CopySwapRedBlue24(pucOut, pucOut, uiTake);
            else if (bSwap)
                CopySwapRedBlue32(pucOut, pucOut, uiTake, false);
        }
        pucOut += uiBytes;
        m_uiPacketLeft -= uiTake;
        uiLeft -= uiTake;
    }
    return true;
}

namespace
{
// The byte of a file pixel that lands at byte uiAt of the written pixel: the first and third
// bytes change places when kSwap is set (blue-green-red to red-green-blue).
template <uint32_t kPixelBytes, bool kSwap>
constexpr uint32_t TgaSourceByte(uint32_t uiAt)
{
    return kSwap && uiAt != 1 && uiAt != 3 ? 2 - uiAt : uiAt;
}

// A run's pixel repeated over 16 bytes, in the two words a piece stores (held in registers: a
// byte array would be rebuilt from the input for every store, as the output may alias it).
template <uint32_t kPixelBytes, bool kSwap>
inline void TgaRunPattern(const uint8_t* pucPixel, uint64_t& ruiLow, uint64_t& ruiHigh)
{
    uint8_t aucPattern[16];
    for (uint32_t i = 0; i < 16; ++i)
        aucPattern[i] = pucPixel[TgaSourceByte<kPixelBytes, kSwap>(i % kPixelBytes)];
    std::memcpy(&ruiLow, aucPattern, 8);
    std::memcpy(&ruiHigh, aucPattern + 8, 8);
}

// TgaImageReader::TgaFastPackets for one pixel size and byte order, so the pattern and the
// steps are constants. Packets are written in the file's byte order, or with the first and third
// bytes exchanged (kSwap: 3- and 4-byte pixels) by the shared row swaps.
template <uint32_t kPixelBytes, bool kSwap>
uint32_t TgaFastPacketsOf(const uint8_t* pucAhead, uint32_t uiPos, uint32_t uiFill, uint8_t*& rpucOut,
                          uint32_t& ruiLeft)
{
    // A packet's header, at most 128 pixels and the 16 bytes a last piece may read past them.
    constexpr uint32_t kPacketRoom = 1 + 128 * kPixelBytes + 16;
    // A run's pixel repeated over 16 bytes; pieces step by the whole pixels they hold.
    constexpr uint32_t kRunStep = 16 - 16 % kPixelBytes;
    uint8_t* pucOut = rpucOut;
    uint32_t uiLeft = ruiLeft;
    while (uiFill - uiPos >= kPacketRoom)
    {
        const uint8_t ucHeader = pucAhead[uiPos];
        const uint32_t uiCount = uint32_t(ucHeader & 0x7F) + 1;
        if (uiCount > uiLeft || (uiLeft - uiCount) * kPixelBytes < 16)
            break;
        const uint32_t uiBytes = uiCount * kPixelBytes;
        const uint8_t* pucIn = pucAhead + uiPos + 1;
        if (ucHeader >= 128)
        {
            uint64_t uiLow, uiHigh;
            TgaRunPattern<kPixelBytes, kSwap>(pucIn, uiLow, uiHigh);
            for (uint32_t uiAt = 0; uiAt < uiBytes; uiAt += kRunStep)
            {
                std::memcpy(pucOut + uiAt, &uiLow, 8);
                std::memcpy(pucOut + uiAt + 8, &uiHigh, 8);
            }
            uiPos += 1 + kPixelBytes;
        }
        else
        {
            if constexpr (kSwap && kPixelBytes == 3)
            {
                CopySwapRedBlue24(pucIn, pucOut, uiCount);
            }
            else if constexpr (kSwap)
            {
                CopySwapRedBlue32(pucIn, pucOut, uiCount, false);
            }
            else
            {
                for (uint32_t uiAt = 0; uiAt < uiBytes; uiAt += 16)
                    std::memcpy(pucOut + uiAt, pucIn + uiAt, 16);
            }
            uiPos += 1 + uiBytes;
        }
        pucOut += uiBytes;
        uiLeft -= uiCount;
    }
    rpucOut = pucOut;
    ruiLeft = uiLeft;
    return uiPos;
}

#if defined(__x86_64__) || defined(__i386__)
// The same for 3- and 4-byte pixels written with their first and third bytes exchanged, on a
// processor with byte shuffles: a raw packet moves in 16-byte pieces, each shuffled as it is
// copied (five whole 3-byte pixels, or four 4-byte pixels, a piece). The first two pieces of a
// packet are always written, which covers the short packets most files are made of without a
// loop; so a packet is taken here only while 32 bytes are left after it in the row.
template <uint32_t kPixelBytes>
__attribute__((target("ssse3"))) uint32_t TgaFastSwappedPacketsSsse3(const uint8_t* pucAhead, uint32_t uiPos,
                                                                     uint32_t uiFill, uint8_t*& rpucOut,
                                                                     uint32_t& ruiLeft)
{
    constexpr uint32_t kStep = 16 - 16 % kPixelBytes;
    // The two pieces reach at most 2 * kStep + 16 - kPixelBytes bytes past a packet's start.
    constexpr uint32_t kPastEnd = 32;
    constexpr uint32_t kPacketRoom = 1 + 128 * kPixelBytes + kPastEnd;
    // Raw pieces keep each pixel in place and exchange its bytes; a run's piece repeats the first
    // pixel over all 16 bytes.
    alignas(16) int8_t acOrder[16];
    alignas(16) int8_t acRepeat[16];
    for (uint32_t i = 0; i < 16; ++i)
    {
        acOrder[i] = i < kStep ? int8_t(i - i % kPixelBytes + TgaSourceByte<kPixelBytes, true>(i % kPixelBytes))
                               : int8_t(i);
        acRepeat[i] = int8_t(TgaSourceByte<kPixelBytes, true>(i % kPixelBytes));
    }
    const __m128i kOrder = _mm_load_si128(reinterpret_cast<const __m128i*>(acOrder));
    const __m128i kRepeat = _mm_load_si128(reinterpret_cast<const __m128i*>(acRepeat));
    uint8_t* pucOut = rpucOut;
    uint32_t uiLeft = ruiLeft;
    while (uiFill - uiPos >= kPacketRoom)
    {
        const uint8_t ucHeader = pucAhead[uiPos];
        const uint32_t uiCount = uint32_t(ucHeader & 0x7F) + 1;
        if (uiCount > uiLeft || (uiLeft - uiCount) * kPixelBytes < kPastEnd)
            break;
        const uint32_t uiBytes = uiCount * kPixelBytes;
        const uint8_t* pucIn = pucAhead + uiPos + 1;
        if (ucHeader >= 128)
        {
            const __m128i kPattern =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pucIn)), kRepeat);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut), kPattern);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut + kStep), kPattern);
            for (uint32_t uiAt = 2 * kStep; uiAt < uiBytes; uiAt += kStep)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut + uiAt), kPattern);
            uiPos += 1 + kPixelBytes;
        }
        else
        {
            const __m128i kFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucIn));
            const __m128i kSecond = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucIn + kStep));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut), _mm_shuffle_epi8(kFirst, kOrder));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut + kStep), _mm_shuffle_epi8(kSecond, kOrder));
            for (uint32_t uiAt = 2 * kStep; uiAt < uiBytes; uiAt += kStep)
            {
                const __m128i kPiece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucIn + uiAt));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut + uiAt), _mm_shuffle_epi8(kPiece, kOrder));
            }
            uiPos += 1 + uiBytes;
        }
        pucOut += uiBytes;
        uiLeft -= uiCount;
    }
    rpucOut = pucOut;
    ruiLeft = uiLeft;
    return uiPos;
}
#endif
} // namespace

void TgaImageReader::TgaFastPackets(const uint8_t* pucAhead, uint8_t*& rpucOut, uint32_t& ruiLeft, bool bSwap)
{
    uint32_t& ruiPos = m_uiAheadPos;
    const uint32_t uiFill = m_uiAheadFill;
    if (bSwap)
    {
#if defined(__x86_64__) || defined(__i386__)
        if (PixelRowWideShufflesInUse())
        {
            if (m_uiFileBytesPerPixel == 3)
                ruiPos = TgaFastSwappedPacketsSsse3<3>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft);
            else if (m_uiFileBytesPerPixel == 4)
                ruiPos = TgaFastSwappedPacketsSsse3<4>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft);
            return;
        }
#endif
        if (m_uiFileBytesPerPixel == 3)
            ruiPos = TgaFastPacketsOf<3, true>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft);
        else if (m_uiFileBytesPerPixel == 4)
            ruiPos = TgaFastPacketsOf<4, true>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft);
        return;
    }
    switch (m_uiFileBytesPerPixel)
    {
    case 1: ruiPos = TgaFastPacketsOf<1, false>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft); break;
    case 2: ruiPos = TgaFastPacketsOf<2, false>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft); break;
    case 3: ruiPos = TgaFastPacketsOf<3, false>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft); break;
    case 4: ruiPos = TgaFastPacketsOf<4, false>(pucAhead, ruiPos, uiFill, rpucOut, ruiLeft); break;
    default: break;
    }
}

void TgaImageReader::FillRun(uint8_t* pucOut, uint32_t uiCount, uint32_t uiPixelBytes) const
{
    const uint8_t* pucPixel = m_aucRunPixel;
    switch (uiPixelBytes)
    {
    case 1:
        std::memset(pucOut, pucPixel[0], uiCount);
        break;
    case 3:
    {
        // Overlapping word stores: each writes a pixel and the start of the next, which the next
        // store rewrites; the last pixel is written with its own three bytes, so nothing past the
        // run is touched.
        const uint32_t uiPixel = uint32_t(pucPixel[0]) | (uint32_t(pucPixel[1]) << 8) | (uint32_t(pucPixel[2]) << 16);
        const uint64_t ulPair = uint64_t(uiPixel) | (uint64_t(uiPixel) << 24) | (uint64_t(uiPixel) << 48);
        uint8_t aucPair[8];
        std::memcpy(aucPair, &ulPair, 8);
        if (std::endian::native != std::endian::little)
        {
            for (uint32_t i = 0; i < 8; ++i)
                aucPair[i] = pucPixel[i % 3];
        }
        uint32_t i = 0;
        for (; i + 3 <= uiCount; i += 2, pucOut += 6)
            std::memcpy(pucOut, aucPair, 8);
        for (; i < uiCount; ++i, pucOut += 3)
            std::memcpy(pucOut, pucPixel, 3);
        break;
    }
    case 4:
    {
        uint32_t uiPixel;
        std::memcpy(&uiPixel, pucPixel, 4);
        for (uint32_t i = 0; i < uiCount; ++i, pucOut += 4)
            std::memcpy(pucOut, &uiPixel, 4);
        break;
    }
    default:
        for (uint32_t i = 0; i < uiCount; ++i, pucOut += uiPixelBytes)
            std::memcpy(pucOut, pucPixel, uiPixelBytes);
        break;
    }
}

bool TgaImageReader::ReadRow(EngineStreamBase& kFile, uint32_t uiRowBytes)
{
    if (m_pucRowsIn != nullptr)
    {
        m_pucRowIn = m_pucRowsIn;
        m_pucRowsIn += uiRowBytes;
        return true;
    }
    m_pucRowIn = m_aucRow.data();
    if (m_bRunLength)
        return ReadRunLengthRow(kFile, m_aucRow.data(), false);
    return ReadImageBytes(kFile, m_aucRow.data(), uiRowBytes);
}

// The unpackers copy the row width and buffer into locals: the destination is a byte pointer
// that may alias the reader's members, which would otherwise be re-read for every pixel.
bool TgaImageReader::UnpackIndices4(uint8_t* pucDest) const
{
    const uint32_t uiBytes = m_usWidth / 2u;
    const uint8_t* pucIn = m_pucRowIn;
    const int32_t iFirst = m_usColorMapFirst;
    const int32_t iLength = m_usColorMapLength;
    for (uint32_t i = 0; i < uiBytes; ++i)
    {
        const uint8_t ucByte = pucIn[i];
        const int32_t iHigh = int32_t(ucByte >> 4) - iFirst;
        const int32_t iLow = int32_t(ucByte & 0x0F) - iFirst;
        if (iHigh < 0 || iLow < 0 || iHigh >= iLength || iLow >= iLength)
            return false;
        pucDest[i] = uint8_t((iHigh << 4) | iLow);
    }
    return true;
}

bool TgaImageReader::UnpackIndices8(uint8_t* pucDest) const
{
    const uint32_t uiWidth = m_usWidth;
    const uint8_t* pucIn = m_pucRowIn;
    const int32_t iFirst = m_usColorMapFirst;
    const int32_t iLength = m_usColorMapLength;
    for (uint32_t i = 0; i < uiWidth; ++i)
    {
        const int32_t iIndex = int32_t(pucIn[i]) - iFirst;
        if (iIndex < 0 || iIndex >= iLength)
            return false;
        pucDest[i] = uint8_t(iIndex);
    }
    return true;
}

bool TgaImageReader::UnpackGrey8(uint8_t* pucDest) const
{
    const uint32_t uiWidth = m_usWidth;
    const uint8_t* pucIn = m_pucRowIn;
    for (uint32_t i = 0; i < uiWidth; ++i, pucDest += 3)
        pucDest[0] = pucDest[1] = pucDest[2] = pucIn[i];
    return true;
}

bool TgaImageReader::UnpackRgb555(uint8_t* pucDest) const
{
    const uint32_t uiWidth = m_usWidth;
    const uint8_t* pucIn = m_pucRowIn;
    for (uint32_t i = 0; i < uiWidth; ++i, pucIn += 2, pucDest += 3)
    {
        const uint32_t uiPixel = uint32_t(pucIn[0]) | (uint32_t(pucIn[1]) << 8);
        pucDest[0] = uint8_t(((uiPixel >> 10) & 0x1F) << 3);
        pucDest[1] = uint8_t(((uiPixel >> 5) & 0x1F) << 3);
        pucDest[2] = uint8_t((uiPixel & 0x1F) << 3);
    }
    return true;
}

bool TgaImageReader::UnpackBgr24(uint8_t* pucDest) const
{
    CopySwapRedBlue24(m_pucRowIn, pucDest, m_usWidth);
    return true;
}

bool TgaImageReader::UnpackBgra32(uint8_t* pucDest) const
{
    CopySwapRedBlue32(m_pucRowIn, pucDest, m_usWidth, false);
    return true;
}

NiRefPtr<NiPixelData> TgaImageReader::LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting)
{
    NiCriticalSection::Scope kLock(m_kReaderLock);
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    uint32_t uiFaces = 0;
    if (!ParseHeader(kFile, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces))
        return nullptr;

    const uint32_t uiRowBytes = m_uiFileBytesPerPixel == 0 ? uiWidth / 2 : uiWidth * m_uiFileBytesPerPixel;
    if (m_ucColorMapType != 0)
    {
        if (!ReadColorMap(kFile))
            return nullptr;
    }

    // Uncompressed rows are all in the file; a run-length packet (a header byte and one pixel)
    // covers at most 128 pixels.
    const uint64_t uiPixelsIn = uint64_t(uiWidth) * uiHeight;
    const uint64_t uiNeeded = m_bRunLength ? (uiPixelsIn + 127) / 128 * (1 + std::max<uint32_t>(m_uiFileBytesPerPixel, 1))
                                           : uint64_t(uiRowBytes) * uiHeight;
    if (!ImageBytesLeftAtLeast(kFile, uiNeeded))
        return nullptr;

    NiRefPtr<NiPixelData> spPixels = ReuseOrMakePixelData(pkExisting, uiWidth, uiHeight, m_kOutputFormat, 1, 1);
    if (!spPixels)
        return nullptr;

    if (m_bColorMapped)
    {
        spPixels->SetPalette(new NiPalette(m_bAlpha, m_usColorMapLength, m_akColorMap.data()));
    }

    m_aucRow.resize(uiRowBytes);
    if (m_bRunLength)
    {
        // A memory file's packets are read where they lie; others through the read-ahead buffer.
        m_uiAheadPos = 0;
        m_uiAheadFill = 0;
        m_pucAhead = m_aucAhead.data();
        if (const uint8_t* pucView = ViewRestOfImageBytes(kFile, m_uiAheadFill))
            m_pucAhead = pucView;
    }
    const uint32_t uiOutBits = m_kOutputFormat.m_ucBitsPerPixel;
    const size_t uiStride = uiOutBits < 8 ? uiWidth / 2 : size_t(uiWidth) * (uiOutBits / 8);
    if (uiStride * uiHeight > spPixels->GetSizeInBytes(0))
        return nullptr;
    uint8_t* pucPixels = spPixels->GetPixels(0);
    // Uncompressed rows are unpacked straight from the file's bytes, not copied row by row first.
    std::unique_ptr<uint8_t[]> spHeld;
    m_pucRowsIn = nullptr;
    if (!m_bRunLength)
    {
        m_pucRowsIn = TakeImageBytes(kFile, uint64_t(uiRowBytes) * uiHeight, spHeld);
        if (m_pucRowsIn == nullptr)
            return nullptr;
    }
    // Run-length 24- and 32-bit pixels keep their size: their packets are decoded straight into
    // the image, each pixel's colour order changed as it is written, without a row in between.
    const bool bStraight = m_bRunLength && !m_bColorMapped && (m_uiFileBytesPerPixel == 3 || m_uiFileBytesPerPixel == 4);
    bool bRead = true;
    for (uint32_t uiRow = 0; uiRow < uiHeight && bRead; ++uiRow)
    {
        const uint32_t uiDestRow = m_bBottomUp ? uiHeight - 1 - uiRow : uiRow;
        uint8_t* pucDest = pucPixels + uiDestRow * uiStride;
        if (bStraight)
            bRead = ReadRunLengthRow(kFile, pucDest, true);
        else
            bRead = ReadRow(kFile, uiRowBytes) && (this->*m_pfnUnpack)(pucDest);
    }
    // Rows of an odd-width 4-bit image fill less than the image's bytes: the rest is cleared
    // rather than left as whatever a reused destination held.
    const size_t uiFilled = uiStride * uiHeight;
    if (bRead && uiFilled < spPixels->GetSizeInBytes(0))
        std::memset(pucPixels + uiFilled, 0, spPixels->GetSizeInBytes(0) - uiFilled);
    m_pucRowsIn = nullptr;
    m_pucRowIn = nullptr;
    // The read-ahead may be a view of the caller's file: nothing keeps it past this load.
    m_pucAhead = nullptr;
    m_uiAheadPos = 0;
    m_uiAheadFill = 0;
    return bRead ? spPixels : nullptr;
}
