// Format conversion of the image converter: the conversion rules, the level-by-level conversion
// with its row converters, mipmap chains and bump maps.
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/images/ChannelMasks.h"
#include "engine/render/images/ImageConverter.h"

#include <cstring>

namespace
{
using PFD = PixelFormatDesc;

// One level's work for a row converter.
struct ConvertLevelJob
{
    // Width and height are the source level's; CopyConvertLevels has already checked that the
    // destination level has the same ones, so a single pair serves both buffers.
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    uint64_t m_uiSourceSize = 0; // bytes the source level holds for its pixels
    uint64_t m_uiDestSize = 0;   // bytes of the destination level
    uint8_t* m_pucDest = nullptr;
    const uint8_t* m_pucSource = nullptr;
};

// What a conversion knows once it is chosen: the channel positions of both formats, the
// palette (always 256 entries; entries the palette lacks are zero), the precomputed palette
// table and the layout flags.
struct ConvertContext
{
    // The masked converters read and pack pixels through these two. The palette and 24-bit byte
    // converters rely on the table and the swap flag below instead.
    ChannelMasks m_kSource;
    ChannelMasks m_kDest;
    NiPalette::PaletteEntry m_akPalette[256] = {};
    // One finished destination pixel per palette index. Packing happens 256 times while the
    // context is set up, so the row loop only looks values up.
    uint32_t m_auiTable[256] = {};
    uint32_t m_uiSourceBytes = 0; // bytes per source pixel (0 for 4-bit indices)
    uint32_t m_uiDestBytes = 0;   // bytes per destination pixel
    bool m_bSwapRedBlue = false;  // 24-bit paths: first and third byte exchanged
};

using ConvertRowsFn = void (*)(const ConvertContext& kContext, const ConvertLevelJob& kJob);

// Two-byte pixels are put together low byte first: bytes 34 12 (hex) give 0x1234. Every other size
// reads four bytes, so callers must pass 2 or 4 and never a 24-bit pixel. The memcpy allows a
// pixel at an unaligned address.
uint32_t CvLoadPixel(const uint8_t* puc, uint32_t uiBytes)
{
    if (uiBytes == 2)
        return uint32_t(puc[0]) | (uint32_t(puc[1]) << 8);
    uint32_t uiValue = 0;
    std::memcpy(&uiValue, puc, 4);
    return uiValue;
}

// The counterpart of CvLoadPixel under the same rule: a size of 2 writes the low 16 bits, low byte
// first, and anything else writes four bytes. A 3-byte destination must not come here, as each
// store would run one byte past its pixel.
void CvStorePixel(uint8_t* puc, uint32_t uiBytes, uint32_t uiValue)
{
    if (uiBytes == 2)
    {
        puc[0] = uint8_t(uiValue);
        puc[1] = uint8_t(uiValue >> 8);
        return;
    }
    std::memcpy(puc, &uiValue, 4);
}

// Number of whole pixels a converter may write and read in a level, bounded by both buffers.
uint64_t CvPixelCount(const ConvertContext& kContext, const ConvertLevelJob& kJob)
{
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits.
    uint64_t uiCount = uint64_t(kJob.m_uiWidth) * kJob.m_uiHeight;
    // Integer division drops a partly fitting pixel: a destination of 100 bytes at 3 bytes per
    // pixel takes 33 pixels, not 34.
    if (kContext.m_uiDestBytes && kJob.m_uiDestSize / kContext.m_uiDestBytes < uiCount)
        uiCount = kJob.m_uiDestSize / kContext.m_uiDestBytes;
    if (kContext.m_uiSourceBytes && kJob.m_uiSourceSize / kContext.m_uiSourceBytes < uiCount)
        uiCount = kJob.m_uiSourceSize / kContext.m_uiSourceBytes;
    // Each source byte holds two 4-bit indices. A 3 x 3 level needs 9 of them, so 4 source bytes
    // limit the count to 8 while 5 bytes cover it all.
    if (kContext.m_uiSourceBytes == 0 && kJob.m_uiSourceSize * 2 < uiCount)
        uiCount = kJob.m_uiSourceSize * 2;
    return uiCount;
}

// The index of pixel i of a level (4-bit indices: high nibble first).
inline uint32_t CvIndex(const ConvertContext& kContext, const uint8_t* pucSource, uint64_t i)
{
    if (kContext.m_uiSourceBytes != 0)
        return pucSource[i];
    // Pixel i lies in byte i / 2, counted through the whole level with no padding at row ends. For
    // the byte 0xA3, the even pixel gets index 10 and the odd one index 3.
    const uint8_t ucByte = pucSource[i >> 1];
    return (i & 1) ? (ucByte & 0x0F) : (ucByte >> 4);
}

// Writes three bytes per pixel from the palette and drops the entry's alpha. The index needs no
// range check, because a byte or nibble cannot exceed 255 and the context's palette has 256
// entries.
void CvPaletteTo24(const ConvertContext& kContext, const ConvertLevelJob& kJob)
{
    const uint64_t uiCount = CvPixelCount(kContext, kJob);
    uint8_t* pucOut = kJob.m_pucDest;
    for (uint64_t i = 0; i < uiCount; ++i, pucOut += 3)
    {
        const NiPalette::PaletteEntry& kEntry = kContext.m_akPalette[CvIndex(kContext, kJob.m_pucSource, i)];
        pucOut[0] = kContext.m_bSwapRedBlue ? kEntry.m_ucBlue : kEntry.m_ucRed;
        pucOut[1] = kEntry.m_ucGreen;
        pucOut[2] = kContext.m_bSwapRedBlue ? kEntry.m_ucRed : kEntry.m_ucBlue;
    }
}

// Handles 16-bit and 32-bit destinations; m_auiTable must have been filled by CopyConvertLevels
// before the call.
void CvPaletteTable(const ConvertContext& kContext, const ConvertLevelJob& kJob)
{
    const uint64_t uiCount = CvPixelCount(kContext, kJob);
    const uint32_t uiBytes = kContext.m_uiDestBytes;
    uint8_t* pucOut = kJob.m_pucDest;
    // The byte index to 32-bit pixel case gets its own loop, free of the per-pixel choice of index
    // size and pixel size that the general loop below makes.
    if (kContext.m_uiSourceBytes == 1 && uiBytes == 4)
    {
        for (uint64_t i = 0; i < uiCount; ++i, pucOut += 4)
            std::memcpy(pucOut, &kContext.m_auiTable[kJob.m_pucSource[i]], 4);
        return;
    }
    for (uint64_t i = 0; i < uiCount; ++i, pucOut += uiBytes)
        CvStorePixel(pucOut, uiBytes, kContext.m_auiTable[CvIndex(kContext, kJob.m_pucSource, i)]);
}

// Used between palettized formats of equal index size, where the indices stay valid as they are
// and the difference lies in the new palette that CopyConvertLevels sets afterwards. The size test
// keeps the copy inside the destination level.
void CvIndexCopy(const ConvertContext&, const ConvertLevelJob& kJob)
{
    if (kJob.m_uiDestSize >= kJob.m_uiSourceSize)
        std::memcpy(kJob.m_pucDest, kJob.m_pucSource, size_t(kJob.m_uiSourceSize));
}

// Expects source bytes in the order red, green, blue and optionally alpha, which is RGB24 or
// RGBA32. Destination channels may lie anywhere in a 16-bit or 32-bit pixel, since Pack places
// them by mask.
void CvBytesToMasked(const ConvertContext& kContext, const ConvertLevelJob& kJob)
{
    const uint64_t uiCount = CvPixelCount(kContext, kJob);
    const uint32_t uiIn = kContext.m_uiSourceBytes;
    const uint32_t uiOut = kContext.m_uiDestBytes;
    const ChannelMasks& kDest = kContext.m_kDest;
    const uint8_t* pucIn = kJob.m_pucSource;
    uint8_t* pucOut = kJob.m_pucDest;
    for (uint64_t i = 0; i < uiCount; ++i, pucIn += uiIn, pucOut += uiOut)
    {
        // A 3-byte source has no alpha byte; reading pucIn[3] there would pick up the next pixel's
        // red.
        const uint8_t ucAlpha = uiIn == 4 ? pucIn[3] : 255;
        CvStorePixel(pucOut, uiOut, kDest.Pack(pucIn[0], pucIn[1], pucIn[2], ucAlpha));
    }
}

// The reverse of CvBytesToMasked: each channel is extracted by its mask and written in the fixed
// byte order red, green, blue, then alpha for a 4-byte destination. A source without an alpha
// channel comes out opaque.
void CvMaskedToBytes(const ConvertContext& kContext, const ConvertLevelJob& kJob)
{
    const uint64_t uiCount = CvPixelCount(kContext, kJob);
    const uint32_t uiIn = kContext.m_uiSourceBytes;
    const uint32_t uiOut = kContext.m_uiDestBytes;
    const ChannelMasks& kSource = kContext.m_kSource;
    const bool bAlpha = kSource.HasChannel(ChannelMasks::ALPHA);
    const uint8_t* pucIn = kJob.m_pucSource;
    uint8_t* pucOut = kJob.m_pucDest;
    for (uint64_t i = 0; i < uiCount; ++i, pucIn += uiIn, pucOut += uiOut)
    {
        const uint32_t uiPixel = CvLoadPixel(pucIn, uiIn);
        pucOut[0] = kSource.Read(ChannelMasks::RED, uiPixel);
        pucOut[1] = kSource.Read(ChannelMasks::GREEN, uiPixel);
        pucOut[2] = kSource.Read(ChannelMasks::BLUE, uiPixel);
        if (uiOut == 4)
            pucOut[3] = bAlpha ? kSource.Read(ChannelMasks::ALPHA, uiPixel) : 255;
    }
}

// CopyConvertLevels uses this between RGBA5551 and BGRA5551. Reading each channel by name and
// packing it by name is what exchanges red and blue.
void CvMaskedToMasked(const ConvertContext& kContext, const ConvertLevelJob& kJob)
{
    const uint64_t uiCount = CvPixelCount(kContext, kJob);
    const uint32_t uiIn = kContext.m_uiSourceBytes;
    const uint32_t uiOut = kContext.m_uiDestBytes;
    const ChannelMasks& kSource = kContext.m_kSource;
    const ChannelMasks& kDest = kContext.m_kDest;
    const uint8_t* pucIn = kJob.m_pucSource;
    uint8_t* pucOut = kJob.m_pucDest;
    for (uint64_t i = 0; i < uiCount; ++i, pucIn += uiIn, pucOut += uiOut)
    {
        const uint32_t uiPixel = CvLoadPixel(pucIn, uiIn);
        CvStorePixel(pucOut, uiOut,
                     kDest.Pack(kSource.Read(ChannelMasks::RED, uiPixel), kSource.Read(ChannelMasks::GREEN, uiPixel),
                                kSource.Read(ChannelMasks::BLUE, uiPixel), kSource.Read(ChannelMasks::ALPHA, uiPixel)));
    }
}

// 24-bit destinations, and 24-bit sources into RGB24 or RGBA32: green stays the middle byte,
// red and blue change places when the two layouts disagree.
void CvByteCopyOrSwap(const ConvertContext& kContext, const ConvertLevelJob& kJob)
{
    const uint32_t uiIn = kContext.m_uiSourceBytes;
    const uint32_t uiOut = kContext.m_uiDestBytes;
    const uint64_t uiCount = CvPixelCount(kContext, kJob);
    // With equal layouts the level is one block copy. The test demands room for the full level in
    // the destination, while uiCount limits the copy to the pixels the source really holds.
    if (uiIn == 3 && uiOut == 3 && !kContext.m_bSwapRedBlue)
    {
        if (kJob.m_uiDestSize >= uint64_t(kJob.m_uiWidth) * kJob.m_uiHeight * 3)
            std::memcpy(kJob.m_pucDest, kJob.m_pucSource, size_t(uiCount * 3));
        return;
    }
    // Source byte offsets for the first and third output byte. With the swap on, input 10 20 30
    // becomes 30 20 10. A fourth input byte, as in RGBA32, is stepped over by uiIn and never read.
    const uint32_t uiFirst = kContext.m_bSwapRedBlue ? 2 : 0;
    const uint32_t uiThird = kContext.m_bSwapRedBlue ? 0 : 2;
    const uint8_t* pucIn = kJob.m_pucSource;
    uint8_t* pucOut = kJob.m_pucDest;
    for (uint64_t i = 0; i < uiCount; ++i, pucIn += uiIn, pucOut += uiOut)
    {
        pucOut[0] = pucIn[uiFirst];
        pucOut[1] = pucIn[1];
        pucOut[2] = pucIn[uiThird];
        if (uiOut == 4)
            pucOut[3] = 255;
    }
}

// Where the bump channels of a bump format lie: offset u, offset v and luminance, each 8 bits
// or absent.
struct BumpChannels
{
    // Bit offsets from the lowest bit of the pixel value, indexed 0 for offset u, 1 for offset v
    // and 2 for luminance.
    uint32_t m_auiPosition[3] = {0, 0, 0};
    bool m_abPresent[3] = {false, false, false};

    // Finds the channels by adding up widths in channel order: 8 bits each of u, v and luminance
    // give positions 0, 8 and 16. Both offsets must be there, luminance may be missing. Call it on
    // a fresh object, because flags already set make it skip those kinds.
    bool Build(const PFD& kFormat)
    {
        static constexpr uint32_t kauiKinds[3] = {PFD::COMP_OFFSET_U, PFD::COMP_OFFSET_V, PFD::COMP_LUMA};
        uint32_t uiPosition = 0;
        for (const PFD::Channel& kChannel : kFormat.m_akChannels)
        {
            for (uint32_t k = 0; k < 3; ++k)
            {
                // Zero-width channels do not count as present, and when a kind appears twice the
                // first one is kept.
                if (kChannel.m_uiComponent != kauiKinds[k] || m_abPresent[k] || kChannel.m_ucBits == 0)
                    continue;
                // CvBumpRepack masks with 0xFF and does not rescale, so another width cannot be
                // moved.
                if (kChannel.m_ucBits != 8)
                    return false;
                m_abPresent[k] = true;
                m_auiPosition[k] = uiPosition;
            }
            // Channels of other kinds add their width too, otherwise every channel after them
            // would be looked for too low.
            uiPosition += kChannel.m_ucBits;
        }
        // The limit of 32 bits keeps each shift in CvBumpRepack within a 32-bit pixel value.
        return m_abPresent[0] && m_abPresent[1] && uiPosition <= 32;
    }
};

// Both layouts are built once, before any pixel is written. They travel apart from ConvertContext,
// so CvBumpRepack does not match ConvertRowsFn and is called through the bBump flag.
struct BumpRepackContext
{
    BumpChannels m_kSource;
    BumpChannels m_kDest;
};

// Bump to bump: offsets are moved as they are; a luminance the source lacks becomes 255; other
// destination bits stay 0.
void CvBumpRepack(const ConvertContext& kContext, const ConvertLevelJob& kJob, const BumpRepackContext& kBump)
{
    const uint64_t uiCount = CvPixelCount(kContext, kJob);
    const uint32_t uiIn = kContext.m_uiSourceBytes;
    const uint32_t uiOut = kContext.m_uiDestBytes;
    const uint8_t* pucIn = kJob.m_pucSource;
    uint8_t* pucOut = kJob.m_pucDest;
    for (uint64_t i = 0; i < uiCount; ++i, pucIn += uiIn, pucOut += uiOut)
    {
        const uint32_t uiPixel = CvLoadPixel(pucIn, uiIn);
        uint32_t uiResult = 0;
        for (uint32_t k = 0; k < 3; ++k)
        {
            if (!kBump.m_kDest.m_abPresent[k])
                continue;
            // The bytes move without regard to sign. A 16-bit pixel 0xFE03 with u at bit 0 and v
            // at bit 8, going to a layout with luminance at bit 16, becomes 0x00FFFE03.
            const uint32_t uiValue = kBump.m_kSource.m_abPresent[k] ? (uiPixel >> kBump.m_kSource.m_auiPosition[k]) & 0xFF : 255;
            uiResult |= uiValue << kBump.m_kDest.m_auiPosition[k];
        }
        CvStorePixel(pucOut, uiOut, uiResult);
    }
}

bool CvIsPalettized(const PFD& kFormat)
{
    return kFormat.m_uiFormat == PFD::FORMAT_PAL || kFormat.m_uiFormat == PFD::FORMAT_PALALPHA;
}

// Looks at the format code alone, so any bit depth and channel order passes; callers test the
// depth separately.
bool CvIsColorCode(const PFD& kFormat)
{
    return kFormat.m_uiFormat == PFD::FORMAT_RGB || kFormat.m_uiFormat == PFD::FORMAT_RGBA;
}

bool CvIsBumpCode(const PFD& kFormat)
{
    return kFormat.m_uiFormat == PFD::FORMAT_BUMP || kFormat.m_uiFormat == PFD::FORMAT_BUMPLUMA;
}

// A uiC of 0 means that there is no third depth to compare.
bool CvBitsAre(const PFD& kFormat, uint32_t uiA, uint32_t uiB, uint32_t uiC = 0)
{
    const uint32_t uiBits = kFormat.m_ucBitsPerPixel;
    return uiBits == uiA || uiBits == uiB || (uiC != 0 && uiBits == uiC);
}

// A 24-bit layout the byte converters handle: green the middle byte, red the first or the
// third byte.
bool CvIs24BitByteLayout(const ChannelMasks& kMasks)
{
    return kMasks.m_auiMask[ChannelMasks::GREEN] == 0x00FF00u &&
           (kMasks.m_auiMask[ChannelMasks::RED] == 0x0000FFu || kMasks.m_auiMask[ChannelMasks::RED] == 0xFF0000u);
}

// Tells the two layouts apart only after CvIs24BitByteLayout has accepted the masks; a false then
// means that red is the first byte.
bool CvRedIsThirdByte(const ChannelMasks& kMasks)
{
    return kMasks.m_auiMask[ChannelMasks::RED] == 0xFF0000u;
}

// The 16-bit 5:5:5:1 layouts with alpha on top and red and blue in either order.
bool CvIs5551Layout(const PFD& kFormat)
{
    // Compares masks instead of named formats: bit 15 is alpha, bits 5 to 9 are green, and red and
    // blue take bits 0 to 4 and 10 to 14 in either order.
    const ChannelMasks kMasks(kFormat);
    const uint32_t uiRed = kMasks.m_auiMask[ChannelMasks::RED];
    const uint32_t uiBlue = kMasks.m_auiMask[ChannelMasks::BLUE];
    return kFormat.m_ucBitsPerPixel == 16 && kMasks.m_auiMask[ChannelMasks::ALPHA] == 0x8000u &&
           kMasks.m_auiMask[ChannelMasks::GREEN] == 0x03E0u &&
           ((uiRed == 0x001Fu && uiBlue == 0x7C00u) || (uiRed == 0x7C00u && uiBlue == 0x001Fu));
}

// The source's palette, zero-filled to 256 entries.
void CvCopyPalette(const NiPalette& kPalette, NiPalette::PaletteEntry* pkOut)
{
    // The output array must hold 256 entries and be zeroed beforehand, since only the entries
    // present are written. A 16-entry palette leaves entries 16 to 255 at zero; a larger one is
    // cut at 256.
    const uint32_t uiEntries = kPalette.GetNumEntries() < 256 ? kPalette.GetNumEntries() : 256;
    if (uiEntries && kPalette.GetEntries())
        std::memcpy(pkOut, kPalette.GetEntries(), uiEntries * sizeof(NiPalette::PaletteEntry));
}
} // namespace

// Answers from the two formats alone and touches no pixels, so sizes, level counts or a missing
// palette can still make the actual conversion fail.
bool ImageConverter::CanConvertPixelData(const PixelFormatDesc& kSource, const PixelFormatDesc& kDest)
{
    // Equal formats need only a byte copy, so this comes before the refusals below and lets even a
    // compressed format through to itself.
    if (kSource == kDest)
        return true;
    if (!(kSource.m_ucFlags & 1) || !(kDest.m_ucFlags & 1) || IsCompressedFormat(kDest))
        return false;
    // The 24-bit converters write whole bytes with green in the middle and cannot place channels
    // anywhere else.
    if (kDest.m_ucBitsPerPixel == 24 && !CvIs24BitByteLayout(ChannelMasks(kDest)))
        return false;

    const bool bDestColor = CvIsColorCode(kDest);
    // 4-bit indices go to 24 or 32 bits but not to 16, unlike the 8-bit ones below.
    // CopyConvertLevels draws the same line in its first branch, so change both together.
    if (kSource == PFD::PAL4 || kSource == PFD::PALA4)
        return (bDestColor && CvBitsAre(kDest, 24, 32)) || kDest == PFD::PAL4 || kDest == PFD::PALA4;
    if (kSource == PFD::PAL8 || kSource == PFD::PALA8)
        return (bDestColor && CvBitsAre(kDest, 16, 24, 32)) || kDest == PFD::PAL8 || kDest == PFD::PALA8;
    // A bump target from RGB24 or RGBA32 has no branch in CopyConvertLevels; BuildBumpMap is the
    // method that makes one, by computing slopes.
    if (kSource == PFD::RGB24 || kSource == PFD::RGBA32 || IsCompressedFormat(kSource))
        return (bDestColor || CvIsBumpCode(kDest)) && CvBitsAre(kDest, 16, 24, 32);
    // Bump data holds slopes, not colours, so it can only move to another bump layout.
    if (kSource == PFD::BUMP16 || kSource == PFD::BUMPLUMA32)
        return CvIsBumpCode(kDest) && CvBitsAre(kDest, 16, 24, 32);
    if (kSource == PFD::RGBA5551 || kSource == PFD::BGRA5551)
        return CvIs5551Layout(kDest);
    return false;
}

// Works in three stages: check that the two fit, choose a row converter and fill its context, then
// run it for each face and level. A false from the last stage can come after some levels are
// written, so a caller should drop the destination, as BuildMipChain does.
bool ImageConverter::CopyConvertLevels(NiPixelData* pkDest, const NiPixelData* pkSource, int32_t iLevel)
{
    if (!pkDest || !pkSource || !pkDest->IsValid() || !pkSource->IsValid())
        return false;
    if (pkDest->GetWidth() != pkSource->GetWidth() || pkDest->GetHeight() != pkSource->GetHeight() ||
        pkDest->GetNumFaces() != pkSource->GetNumFaces())
        return false;

    uint32_t uiFirstLevel = 0;
    uint32_t uiEndLevel = 0;
    // The destination decides how many levels are converted. With 3 levels there and 5 in the
    // source, levels 0 to 2 are done; the other way round the call fails, as two levels would stay
    // unfilled.
    if (iLevel == -1)
    {
        uiEndLevel = pkDest->GetNumMipmapLevels();
        if (pkSource->GetNumMipmapLevels() < uiEndLevel)
            return false;
    }
    else
    {
        // The sign is tested before the casts, which would turn a negative level into a huge
        // unsigned number.
        if (iLevel < 0 || uint32_t(iLevel) >= pkDest->GetNumMipmapLevels() ||
            uint32_t(iLevel) >= pkSource->GetNumMipmapLevels())
            return false;
        uiFirstLevel = uint32_t(iLevel);
        uiEndLevel = uiFirstLevel + 1;
    }
    const uint32_t uiFaces = pkDest->GetNumFaces();
    const PFD& kSrcFormat = pkSource->GetPixelFormat();
    const PFD& kDstFormat = pkDest->GetPixelFormat();

    // Raw copy for equal formats. It stands before the compressed-format refusal, so DXT data can
    // be copied this way though it cannot be produced by conversion.
    if (kSrcFormat == kDstFormat)
    {
        // Source and destination are one object: nothing changes, so the revision is left alone.
        if (pkDest == pkSource)
            return true;
        for (uint32_t uiFace = 0; uiFace < uiFaces; ++uiFace)
        {
            for (uint32_t uiLevel = uiFirstLevel; uiLevel < uiEndLevel; ++uiLevel)
            {
                const uint32_t uiSize = pkSource->GetSizeInBytes(uiLevel);
                if (pkDest->GetSizeInBytes(uiLevel) >= uiSize)
                    std::memcpy(pkDest->GetPixels(uiLevel, uiFace), pkSource->GetPixels(uiLevel, uiFace), uiSize);
            }
        }
        // An existing destination palette is overwritten in place, so anything else holding that
        // palette object sees the new entries. Without one, the destination gets its own copy
        // rather than sharing the source's.
        if (NiPalette* pkPalette = pkSource->GetPalette())
        {
            if (NiPalette* pkOwn = pkDest->GetPalette())
                pkOwn->Assign(*pkPalette);
            else
                pkDest->SetPalette(new NiPalette(*pkPalette));
        }
        pkDest->MarkAsChanged();
        return true;
    }

    if (IsCompressedFormat(kDstFormat) || !(kSrcFormat.m_ucFlags & 1) || !(kDstFormat.m_ucFlags & 1))
        return false;

    ConvertContext kContext;
    kContext.m_kSource = ChannelMasks(kSrcFormat);
    kContext.m_kDest = ChannelMasks(kDstFormat);
    const uint32_t uiDstBits = kDstFormat.m_ucBitsPerPixel;
    if (uiDstBits == 24 && !CvIs24BitByteLayout(kContext.m_kDest))
        return false;
    // Whole bytes per pixel: 16 bits give 2 and 24 give 3. A 4-bit source is forced to 0 further
    // down.
    kContext.m_uiSourceBytes = kSrcFormat.m_ucBitsPerPixel / 8;
    kContext.m_uiDestBytes = uiDstBits / 8;

    const NiPalette* pkPalette = pkSource->GetPalette();
    if (CvIsPalettized(kSrcFormat))
    {
        // Without a palette the indices have no colours to convert. The equal-format copy above
        // needs none and has already returned.
        if (!pkPalette)
            return false;
        CvCopyPalette(*pkPalette, kContext.m_akPalette);
    }

    const bool bDestColor = CvIsColorCode(kDstFormat);
    const bool bSrcPal4 = kSrcFormat == PFD::PAL4 || kSrcFormat == PFD::PALA4;
    const bool bSrcPal8 = kSrcFormat == PFD::PAL8 || kSrcFormat == PFD::PALA8;
    const bool bSrcPaletteAlpha = kSrcFormat == PFD::PALA4 || kSrcFormat == PFD::PALA8;
    // Every branch below sets pfnRows, sets bBump or returns false; the level loop relies on this
    // and calls the pointer without a null test. A new branch must keep to it.
    ConvertRowsFn pfnRows = nullptr;
    NiRefPtr<NiPalette> spNewPalette;
    BumpRepackContext kBump;
    bool bBump = false;

    if ((bSrcPal4 && bDestColor && (uiDstBits == 24 || uiDstBits == 32)) ||
        (bSrcPal8 && bDestColor && (uiDstBits == 16 || uiDstBits == 24 || uiDstBits == 32)))
    {
        if (uiDstBits == 24)
        {
            // Palette entries name their channels, so the destination's layout alone decides
            // whether blue is written first.
            kContext.m_bSwapRedBlue = CvRedIsThirdByte(kContext.m_kDest);
            pfnRows = &CvPaletteTo24;
        }
        else
        {
            // All 256 slots are filled even for 4-bit sources, so any index finds a packed value.
            // For PAL4 and PAL8 the entry's own alpha byte is ignored and 255 is packed.
            for (uint32_t i = 0; i < 256; ++i)
            {
                const NiPalette::PaletteEntry& kEntry = kContext.m_akPalette[i];
                kContext.m_auiTable[i] = kContext.m_kDest.Pack(kEntry.m_ucRed, kEntry.m_ucGreen, kEntry.m_ucBlue,
                                                               bSrcPaletteAlpha ? kEntry.m_ucAlpha : 255);
            }
            pfnRows = &CvPaletteTable;
        }
    }
    else if ((kSrcFormat == PFD::PAL4 && kDstFormat == PFD::PALA4) || (kSrcFormat == PFD::PAL8 && kDstFormat == PFD::PALA8))
    {
        // The source palette carries no alpha: the copy is made opaque throughout.
        spNewPalette = new NiPalette(*pkPalette);
        // These changes go to the new palette; the source's own palette keeps its alpha state and
        // entries.
        spNewPalette->SetHasAlpha(true);
        for (uint32_t i = 0; i < spNewPalette->GetNumEntries(); ++i)
            spNewPalette->GetEntries()[i].m_ucAlpha = 255;
        pfnRows = &CvIndexCopy;
    }
    else if ((kSrcFormat == PFD::PALA4 && kDstFormat == PFD::PAL4) || (kSrcFormat == PFD::PALA8 && kDstFormat == PFD::PAL8))
    {
        // The entries come from the context's zero-filled copy, so reading 16 or 256 of them stays
        // in range even if the source palette is shorter.
        const uint32_t uiEntries = kSrcFormat == PFD::PALA4 ? 16 : 256;
        spNewPalette = new NiPalette(false, uiEntries, kContext.m_akPalette);
        pfnRows = &CvIndexCopy;
    }
    else if ((kSrcFormat == PFD::RGB24 || kSrcFormat == PFD::RGBA32) && bDestColor &&
             (uiDstBits == 16 || uiDstBits == 24 || uiDstBits == 32))
    {
        // RGB24 and RGBA32 both start with red, so a swap is needed exactly when the destination
        // has red as its third byte.
        if (uiDstBits == 24)
        {
            kContext.m_bSwapRedBlue = CvRedIsThirdByte(kContext.m_kDest);
            pfnRows = &CvByteCopyOrSwap;
        }
        else
        {
            pfnRows = &CvBytesToMasked;
        }
    }
    else if ((kSrcFormat == PFD::BUMP16 || kSrcFormat == PFD::BUMPLUMA32) && CvIsBumpCode(kDstFormat) &&
             (uiDstBits == 16 || uiDstBits == 32))
    {
        // Both layouts are checked here, before the first pixel is written, so an unsuitable one
        // leaves the destination untouched.
        if (!kBump.m_kSource.Build(kSrcFormat) || !kBump.m_kDest.Build(kDstFormat))
            return false;
        bBump = true;
    }
    else if ((kSrcFormat == PFD::RGBA5551 && kDstFormat == PFD::BGRA5551) ||
             (kSrcFormat == PFD::BGRA5551 && kDstFormat == PFD::RGBA5551))
    {
        pfnRows = &CvMaskedToMasked;
    }
    else if (CvIsColorCode(kSrcFormat) && (kSrcFormat.m_ucBitsPerPixel == 16 || kSrcFormat.m_ucBitsPerPixel == 32) &&
             (kDstFormat == PFD::RGBA32 || kDstFormat == PFD::RGB24))
    {
        // RGBA32 sources were taken by an earlier branch. What arrives here are the other 16-bit
        // and 32-bit colour layouts, read through their masks.
        pfnRows = &CvMaskedToBytes;
    }
    else if (CvIsColorCode(kSrcFormat) && kSrcFormat.m_ucBitsPerPixel == 24 &&
             (kDstFormat == PFD::RGBA32 || kDstFormat == PFD::RGB24))
    {
        // A 24-bit layout whose green is not the middle byte cannot be converted by bytes.
        if (!CvIs24BitByteLayout(kContext.m_kSource))
            return false;
        // Here the source's layout decides on the swap, because RGB24 and RGBA32 destinations
        // always begin with red.
        kContext.m_bSwapRedBlue = CvRedIsThirdByte(kContext.m_kSource);
        pfnRows = &CvByteCopyOrSwap;
    }
    else
    {
        return false;
    }
    // Zero is the sign for CvPixelCount and CvIndex to work in nibbles. It has to be set before
    // the loop starts.
    if (bSrcPal4)
        kContext.m_uiSourceBytes = 0;

    for (uint32_t uiFace = 0; uiFace < uiFaces; ++uiFace)
    {
        for (uint32_t uiLevel = uiFirstLevel; uiLevel < uiEndLevel; ++uiLevel)
        {
            ConvertLevelJob kJob;
            kJob.m_uiWidth = pkSource->GetWidth(uiLevel);
            kJob.m_uiHeight = pkSource->GetHeight(uiLevel);
            // Equal top levels were checked earlier; each lower level is compared too, because the
            // job carries one width and height for both sides.
            if (pkDest->GetWidth(uiLevel) != kJob.m_uiWidth || pkDest->GetHeight(uiLevel) != kJob.m_uiHeight)
                return false;
            kJob.m_uiSourceSize = pkSource->GetSizeInBytes(uiLevel);
            kJob.m_uiDestSize = pkDest->GetSizeInBytes(uiLevel);
            kJob.m_pucDest = pkDest->GetPixels(uiLevel, uiFace);
            kJob.m_pucSource = pkSource->GetPixels(uiLevel, uiFace);
            if (!kJob.m_pucDest || !kJob.m_pucSource)
                return false;
            if (bBump)
                CvBumpRepack(kContext, kJob, kBump);
            else
                pfnRows(kContext, kJob);
        }
    }
    // The palette is attached only after every level has succeeded, so a failure in the loop
    // leaves the destination with its old one.
    if (spNewPalette)
        pkDest->SetPalette(spNewPalette.get());
    pkDest->MarkAsChanged();
    return true;
}

// Converts level 0 to a byte format with CopyConvertLevels, then shrinks level by level inside the
// result. Palettized sources must be expanded first, because the mean of two indices is not the
// index of a mean colour.
NiRefPtr<NiPixelData> ImageConverter::BuildMipChain(NiPixelData* pkSource, NiPixelData* pkDest)
{
    if (!pkSource || !pkSource->IsValid())
        return nullptr;
    const PFD& kSrcFormat = pkSource->GetPixelFormat();
    const PFD* pkWork = nullptr;
    if (IsOpaqueMipFormat(kSrcFormat))
        pkWork = &PFD::RGB24;
    else if (IsAlphaMipFormat(kSrcFormat))
        pkWork = &PFD::RGBA32;
    else
        return nullptr;

    NiRefPtr<NiPixelData> spResult;
    // The size is not compared here: if a fitting destination has another size, CopyConvertLevels
    // refuses it below and the result is null instead of new data.
    if (pkDest && pkDest->IsValid() && pkDest->GetPixelFormat() == *pkWork && pkDest->GetNumMipmapLevels() >= 2 &&
        pkDest->GetNumFaces() == pkSource->GetNumFaces())
        spResult = pkDest;
    else
        spResult = new NiPixelData(pkSource->GetWidth(), pkSource->GetHeight(), *pkWork, 0, pkSource->GetNumFaces());
    if (!spResult->IsValid())
        return nullptr;
    // Only level 0 is taken from the source. When source and destination are the same object that
    // level is already in place, and its lower levels are rebuilt from it.
    if (spResult.get() != pkSource && !CopyConvertLevels(spResult.get(), pkSource, 0))
        return nullptr;

    const uint32_t uiBytes = pkWork->m_ucBitsPerPixel / 8;
    for (uint32_t uiFace = 0; uiFace < spResult->GetNumFaces(); ++uiFace)
    {
        // Levels must be built in rising order, since each reads the one just finished. A 4 x 2
        // image gives 2 x 1 from 2 x 2 blocks, then 1 x 1 from a pair.
        for (uint32_t uiLevel = 1; uiLevel < spResult->GetNumMipmapLevels(); ++uiLevel)
        {
            const uint32_t uiAboveW = spResult->GetWidth(uiLevel - 1);
            const uint32_t uiAboveH = spResult->GetHeight(uiLevel - 1);
            const uint32_t uiW = spResult->GetWidth(uiLevel);
            const uint32_t uiH = spResult->GetHeight(uiLevel);
            const uint8_t* pucAbove = spResult->GetPixels(uiLevel - 1, uiFace);
            uint8_t* pucOut = spResult->GetPixels(uiLevel, uiFace);
            if (!pucAbove || !pucOut || uint64_t(uiW) * uiH * uiBytes > spResult->GetSizeInBytes(uiLevel))
                return nullptr;
            const size_t uiAbovePitch = size_t(uiAboveW) * uiBytes;
            for (uint32_t y = 0; y < uiH; ++y)
            {
                // Output row y covers rows 2y and 2y + 1 above. Both are held inside the image:
                // with a height of 1 above, y0 and y1 are both 0, so no row past the end is read.
                const uint32_t y0 = 2 * y < uiAboveH ? 2 * y : uiAboveH - 1;
                const uint32_t y1 = y0 + 1 < uiAboveH ? y0 + 1 : y0;
                for (uint32_t x = 0; x < uiW; ++x)
                {
                    const uint32_t x0 = 2 * x < uiAboveW ? 2 * x : uiAboveW - 1;
                    const uint32_t x1 = x0 + 1 < uiAboveW ? x0 + 1 : x0;
                    const uint8_t* p00 = pucAbove + y0 * uiAbovePitch + size_t(x0) * uiBytes;
                    const uint8_t* p01 = pucAbove + y0 * uiAbovePitch + size_t(x1) * uiBytes;
                    const uint8_t* p10 = pucAbove + y1 * uiAbovePitch + size_t(x0) * uiBytes;
                    const uint8_t* p11 = pucAbove + y1 * uiAbovePitch + size_t(x1) * uiBytes;
                    uint8_t* pucPixel = pucOut + (size_t(y) * uiW + x) * uiBytes;
                    // Channels are averaged separately, alpha like the others. The sums are made
                    // in int, where four bytes reach at most 1020: 10, 11, 12 and 14 add up to 47
                    // and give 11.
                    for (uint32_t c = 0; c < uiBytes; ++c)
                    {
                        if (uiAboveW == 1 && uiAboveH == 1)
                            pucPixel[c] = p00[c];
                        else if (uiAboveW == 1)
                            pucPixel[c] = uint8_t((p00[c] + p10[c]) / 2);
                        else if (uiAboveH == 1)
                            pucPixel[c] = uint8_t((p00[c] + p01[c]) / 2);
                        else
                            pucPixel[c] = uint8_t((p00[c] + p01[c] + p10[c] + p11[c]) >> 2);
                    }
                }
            }
        }
    }
    spResult->MarkAsChanged();
    return spResult;
}

// Turns heights into slopes: each pixel stores the height difference to its right and lower
// neighbour as signed bytes. An RGBA32 source gives BUMPLUMA32 whatever kRequested says; the
// request counts only for RGB24.
NiRefPtr<NiPixelData> ImageConverter::BuildBumpMap(NiPixelData* pkHeights, const PixelFormatDesc& kRequested)
{
    if (!pkHeights || !pkHeights->IsValid())
        return nullptr;
    const PFD& kSrcFormat = pkHeights->GetPixelFormat();
    const PFD* pkResultFormat = nullptr;
    if (kSrcFormat == PFD::RGBA32)
        pkResultFormat = &PFD::BUMPLUMA32;
    else if (kSrcFormat == PFD::RGB24)
        pkResultFormat = kRequested == PFD::BUMPLUMA32 ? &PFD::BUMPLUMA32 : &PFD::BUMP16;
    else
        return nullptr;

    const uint32_t uiInBytes = kSrcFormat.m_ucBitsPerPixel / 8;
    const uint32_t uiOutBytes = pkResultFormat->m_ucBitsPerPixel / 8;
    const uint32_t uiLevels = pkHeights->GetNumMipmapLevels();
    NiRefPtr<NiPixelData> spResult =
        new NiPixelData(pkHeights->GetWidth(), pkHeights->GetHeight(), *pkResultFormat, uiLevels, 1);
    // Each source level needs a counterpart, so a result with another number of levels is refused.
    if (!spResult->IsValid() || spResult->GetNumMipmapLevels() != uiLevels)
        return nullptr;

    // Slopes of a level come from that level's own heights, not from averaging the slopes above
    // it. A height image with one level therefore gives a bump map with one level.
    for (uint32_t uiLevel = 0; uiLevel < uiLevels; ++uiLevel)
    {
        const uint32_t uiW = pkHeights->GetWidth(uiLevel);
        const uint32_t uiH = pkHeights->GetHeight(uiLevel);
        if (spResult->GetWidth(uiLevel) != uiW || spResult->GetHeight(uiLevel) != uiH ||
            uint64_t(uiW) * uiH * uiInBytes > pkHeights->GetSizeInBytes(uiLevel) ||
            uint64_t(uiW) * uiH * uiOutBytes > spResult->GetSizeInBytes(uiLevel))
            return nullptr;
        const uint8_t* pucIn = pkHeights->GetPixels(uiLevel);
        uint8_t* pucOut = spResult->GetPixels(uiLevel);
        const size_t uiPitch = size_t(uiW) * uiInBytes;
        for (uint32_t y = 0; y < uiH; ++y)
        {
            const uint8_t* pucRow = pucIn + y * uiPitch;
            for (uint32_t x = 0; x < uiW; ++x)
            {
                const int32_t iHeight = pucRow[size_t(x) * uiInBytes];
                int32_t iDu = 0;
                // A level one pixel wide has no horizontal neighbour, so the slope stays 0 and x -
                // 1 is never formed at x = 0.
                if (uiW > 1)
                {
                    // The last column has nothing to its right and takes the difference from its
                    // left neighbour. Heights 10, 14, 9 give 4, -5, -5.
                    iDu = x + 1 < uiW ? pucRow[size_t(x + 1) * uiInBytes] - iHeight
                                      : iHeight - pucRow[size_t(x - 1) * uiInBytes];
                }
                int32_t iDv = 0;
                // The same rule down the columns: the row below, or for the last row the one
                // above.
                if (uiH > 1)
                {
                    iDv = y + 1 < uiH ? pucRow[uiPitch + size_t(x) * uiInBytes] - iHeight
                                      : iHeight - (pucRow - uiPitch)[size_t(x) * uiInBytes];
                }
                uint8_t* pucPixel = pucOut + (size_t(y) * uiW + x) * uiOutBytes;
                // The cast keeps the low 8 bits, which for a small negative slope is its two's
                // complement form: -5 is stored as 251.
                pucPixel[0] = uint8_t(iDu);
                pucPixel[1] = uint8_t(iDv);
                // BUMPLUMA32 pixels have two more bytes: luminance from the source's alpha, or 255
                // for RGB24, and then the height itself.
                if (uiOutBytes == 4)
                {
                    pucPixel[2] = uiInBytes == 4 ? pucRow[size_t(x) * uiInBytes + 3] : 255;
                    pucPixel[3] = uint8_t(iHeight);
                }
            }
        }
    }
    spResult->MarkAsChanged();
    return spResult;
}
