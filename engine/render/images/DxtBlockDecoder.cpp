#include "engine/render/images/DxtBlockDecoder.h"

#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MAROVA_DXT_SHUFFLE 1
#endif

namespace
{
// For every byte: its low and its high nibble scaled to 8 bits (nibble x 17).
struct DxtNibblePairs
{
    uint8_t m_aucLow[256];
    uint8_t m_aucHigh[256];

    constexpr DxtNibblePairs() : m_aucLow(), m_aucHigh()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            m_aucLow[i] = uint8_t((i & 0x0F) * 17);
            m_aucHigh[i] = uint8_t((i >> 4) * 17);
        }
    }
};
constexpr DxtNibblePairs kDxtNibbles;

uint16_t DxtRead16(const uint8_t* puc)
{
    return uint16_t(puc[0] | (puc[1] << 8));
}

// A 5:6:5 endpoint widened by shifting, without repeating bits.
void DxtExpand565(uint16_t usColor, uint8_t* pucRgb)
{
    pucRgb[0] = uint8_t(((usColor >> 11) & 0x1F) << 3);
    pucRgb[1] = uint8_t(((usColor >> 5) & 0x3F) << 2);
    pucRgb[2] = uint8_t((usColor & 0x1F) << 3);
}

// The four colours of a colour block as R, G, B, A; bThreeColor selects the averaged colour and
// the transparent fourth entry.
[[gnu::always_inline]] inline void DxtBuildPalette(const uint8_t* pucBlock, bool bAllowThreeColor,
                                                   uint8_t aucColors[4][4])
{
    const uint16_t usColor0 = DxtRead16(pucBlock);
    const uint16_t usColor1 = DxtRead16(pucBlock + 2);
    DxtExpand565(usColor0, aucColors[0]);
    DxtExpand565(usColor1, aucColors[1]);
    aucColors[0][3] = 255;
    aucColors[1][3] = 255;
    if (!bAllowThreeColor || usColor0 > usColor1)
    {
        for (int c = 0; c < 3; ++c)
        {
            aucColors[2][c] = uint8_t((2 * aucColors[0][c] + aucColors[1][c]) / 3);
            aucColors[3][c] = uint8_t((aucColors[0][c] + 2 * aucColors[1][c]) / 3);
        }
        aucColors[2][3] = 255;
        aucColors[3][3] = 255;
    }
    else
    {
        for (int c = 0; c < 3; ++c)
        {
            aucColors[2][c] = uint8_t((aucColors[0][c] + aucColors[1][c]) / 2);
            aucColors[3][c] = aucColors[2][c];
        }
        aucColors[2][3] = 255;
        aucColors[3][3] = 0;
    }
}
} // namespace

DxtBlockDecoder::DxtBlockDecoder() : m_pfnAlphaBlock(nullptr), m_pfnColorBlock(&DecodeFourColorBlock)
{
}

namespace
{
// The palette as whole pixels in memory order, so a row is four word stores.
void DxtPaletteWords(const uint8_t aucColors[4][4], uint32_t auiWords[4])
{
    std::memcpy(auiWords, aucColors, 16);
}

[[gnu::always_inline]] inline void DxtWriteRows(const uint8_t* pucBlock, const uint32_t auiWords[4], uint8_t* pucRgba,
                                                size_t uiPitch)
{
    for (uint32_t uiRow = 0; uiRow < 4; ++uiRow, pucRgba += uiPitch)
    {
        const uint32_t uiBits = pucBlock[4 + uiRow];
        const uint32_t auiRow[4] = {auiWords[uiBits & 3], auiWords[(uiBits >> 2) & 3], auiWords[(uiBits >> 4) & 3],
                                    auiWords[uiBits >> 6]};
        std::memcpy(pucRgba, auiRow, 16);
    }
}

[[gnu::always_inline]] inline void DxtDecodeDxt1(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch)
{
    uint8_t aucColors[4][4];
    DxtBuildPalette(pucBlock, true, aucColors);
    uint32_t auiWords[4];
    DxtPaletteWords(aucColors, auiWords);
    DxtWriteRows(pucBlock, auiWords, pucRgba, uiPitch);
}
} // namespace

#if MAROVA_DXT_SHUFFLE
namespace
{
// For every index byte of a block row: the byte shuffle that places palette word (byte >> 2c) & 3
// at pixel c, so a row is one shuffle of the four palette words.
struct DxtRowShuffles
{
    alignas(16) uint8_t m_aaucMask[256][16];

    constexpr DxtRowShuffles() : m_aaucMask()
    {
        for (uint32_t uiBits = 0; uiBits < 256; ++uiBits)
            for (uint32_t uiCol = 0; uiCol < 4; ++uiCol)
                for (uint32_t uiByte = 0; uiByte < 4; ++uiByte)
                    m_aaucMask[uiBits][4 * uiCol + uiByte] = uint8_t(4 * ((uiBits >> (2 * uiCol)) & 3) + uiByte);
    }
};
constexpr DxtRowShuffles kDxtRowShuffles;

// A 5:6:5 endpoint as an opaque R, G, B, A pixel word (DxtExpand565's bytes, alpha 255).
inline uint32_t DxtEndpointWord(uint32_t uiColor)
{
    return ((uiColor >> 8) & 0xF8u) | ((uiColor << 5) & 0xFC00u) | ((uiColor << 19) & 0xF80000u) | 0xFF000000u;
}

// DxtBuildPalette's four colours (three-colour mode allowed) made in vector registers: built in
// memory byte by byte, the palette's one 16-byte load waited for the narrow stores before it
// (the store cannot be forwarded), which was most of a block's time.
[[gnu::target("ssse3")]] inline __m128i DxtPaletteVector(const uint8_t* pucBlock)
{
    const uint32_t uiColor0 = DxtRead16(pucBlock);
    const uint32_t uiColor1 = DxtRead16(pucBlock + 2);
    const __m128i kEnds = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(DxtEndpointWord(uiColor0))),
                                             _mm_cvtsi32_si128(int32_t(DxtEndpointWord(uiColor1))));
    // Channels as 16-bit lanes: colour 0 then colour 1, and the same swapped.
    const __m128i kWide = _mm_unpacklo_epi8(kEnds, _mm_setzero_si128());
    const __m128i kSwapped = _mm_shuffle_epi32(kWide, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i kPair = _mm_add_epi16(kWide, kSwapped);
    // Four-colour mode: (2 c0 + c1) / 3 and (c0 + 2 c1) / 3; a sum is at most 765, and
    // x * 21846 >> 16 is x / 3 for every x up to 765.
    const __m128i kThirds = _mm_mulhi_epu16(_mm_add_epi16(kPair, kWide), _mm_set1_epi16(21846));
    const __m128i kFour = _mm_packus_epi16(kThirds, kThirds);
    // Three-colour mode: (c0 + c1) / 2 twice, the second transparent.
    const __m128i kHalves = _mm_srli_epi16(kPair, 1);
    const __m128i kThree = _mm_and_si128(_mm_packus_epi16(kHalves, kHalves), _mm_set_epi32(0, 0, 0x00FFFFFF, -1));
    // Chosen without a branch: blocks of both modes mix in a texture.
    const __m128i kFourMode = _mm_set1_epi32(-int32_t(uiColor0 > uiColor1));
    const __m128i kMiddle = _mm_or_si128(_mm_and_si128(kFourMode, kFour), _mm_andnot_si128(kFourMode, kThree));
    return _mm_unpacklo_epi64(kEnds, kMiddle);
}

[[gnu::target("ssse3")]] inline void DxtDecodeDxt1Shuffle(const uint8_t* pucBlock, uint8_t* pucRgba,
                                                          size_t uiPitch)
{
    const __m128i kPalette = DxtPaletteVector(pucBlock);
    for (uint32_t uiRow = 0; uiRow < 4; ++uiRow, pucRgba += uiPitch)
    {
        const __m128i kMask =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kDxtRowShuffles.m_aaucMask[pucBlock[4 + uiRow]]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pucRgba), _mm_shuffle_epi8(kPalette, kMask));
    }
}

bool DxtHasShuffle()
{
    static const bool s_bHas = __builtin_cpu_supports("ssse3");
    return s_bHas;
}
} // namespace
#endif

void DxtBlockDecoder::DecodeDxt1ColorBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch)
{
    DxtDecodeDxt1(pucBlock, pucRgba, uiPitch);
}

void DxtBlockDecoder::DecodeFourColorBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch)
{
    uint8_t aucColors[4][4];
    DxtBuildPalette(pucBlock, false, aucColors);
    // Alpha stays as the alpha routine (or the caller) left it: red, green and blue are merged
    // into each pixel word under a mask.
    const uint8_t aucAlphaBytes[4] = {0, 0, 0, 255};
    uint32_t uiAlphaMask;
    std::memcpy(&uiAlphaMask, aucAlphaBytes, 4);
    for (int i = 0; i < 4; ++i)
        aucColors[i][3] = 0;
    uint32_t auiWords[4];
    DxtPaletteWords(aucColors, auiWords);
    for (uint32_t uiRow = 0; uiRow < 4; ++uiRow, pucRgba += uiPitch)
    {
        const uint32_t uiBits = pucBlock[4 + uiRow];
        uint32_t auiRow[4];
        std::memcpy(auiRow, pucRgba, 16);
        for (uint32_t uiCol = 0; uiCol < 4; ++uiCol)
            auiRow[uiCol] = (auiRow[uiCol] & uiAlphaMask) | auiWords[(uiBits >> (2 * uiCol)) & 3];
        std::memcpy(pucRgba, auiRow, 16);
    }
}

void DxtBlockDecoder::DecodeExplicitAlphaBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch)
{
    for (uint32_t i = 0; i < 8; ++i)
    {
        uint8_t* pucRow = pucRgba + (i / 2) * uiPitch;
        const uint32_t uiCol = (2 * i) % 4;
        pucRow[uiCol * 4 + 3] = kDxtNibbles.m_aucLow[pucBlock[i]];
        pucRow[(uiCol + 1) * 4 + 3] = kDxtNibbles.m_aucHigh[pucBlock[i]];
    }
}

void DxtBlockDecoder::DecodeInterpolatedAlphaBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch)
{
    const uint32_t a0 = pucBlock[0];
    const uint32_t a1 = pucBlock[1];
    uint8_t aucAlpha[8];
    aucAlpha[0] = uint8_t(a0);
    aucAlpha[1] = uint8_t(a1);
    if (a0 > a1)
    {
        for (uint32_t i = 1; i <= 6; ++i)
            aucAlpha[1 + i] = uint8_t(((7 - i) * a0 + i * a1) / 7);
    }
    else
    {
        for (uint32_t i = 1; i <= 4; ++i)
            aucAlpha[1 + i] = uint8_t(((5 - i) * a0 + i * a1) / 5);
        aucAlpha[6] = 0;
        aucAlpha[7] = 255;
    }
    uint64_t uiIndices = 0;
    for (uint32_t i = 0; i < 6; ++i)
        uiIndices |= uint64_t(pucBlock[2 + i]) << (8 * i);
    for (uint32_t i = 0; i < 16; ++i)
        pucRgba[(i / 4) * uiPitch + (i % 4) * 4 + 3] = aucAlpha[(uiIndices >> (3 * i)) & 7];
}

bool DxtBlockDecoder::SelectRoutines(uint32_t uiFormat)
{
    switch (uiFormat)
    {
    case PixelFormatDesc::FORMAT_DXT1:
        m_pfnAlphaBlock = nullptr;
        m_pfnColorBlock = &DecodeDxt1ColorBlock;
        return true;
    case PixelFormatDesc::FORMAT_DXT3:
        m_pfnAlphaBlock = &DecodeExplicitAlphaBlock;
        m_pfnColorBlock = &DecodeFourColorBlock;
        return true;
    case PixelFormatDesc::FORMAT_DXT5:
        m_pfnAlphaBlock = &DecodeInterpolatedAlphaBlock;
        m_pfnColorBlock = &DecodeFourColorBlock;
        return true;
    default:
        return false;
    }
}

namespace
{
// One level's blocks; the routines are template arguments so that each format's loop has its
// block decoding inlined.
template <void (*pfnAlpha)(const uint8_t*, uint8_t*, size_t), void (*pfnColor)(const uint8_t*, uint8_t*, size_t)>
[[gnu::always_inline]] inline const uint8_t* DxtDecodeBlocks(const uint8_t* pucCursor, uint32_t uiWidth, uint32_t uiHeight, uint8_t* pucDest,
                               size_t uiPitch)
{
    uint8_t aucScratch[64] = {};
    for (uint32_t uiBlockY = 0; uiBlockY < uiHeight; uiBlockY += 4)
    {
        const uint32_t uiRows = uiHeight - uiBlockY < 4 ? uiHeight - uiBlockY : 4;
        for (uint32_t uiBlockX = 0; uiBlockX < uiWidth; uiBlockX += 4)
        {
            const uint32_t uiCols = uiWidth - uiBlockX < 4 ? uiWidth - uiBlockX : 4;
            uint8_t* pucOut = pucDest + size_t(uiBlockY) * uiPitch + size_t(uiBlockX) * 4;
            const bool bWhole = uiRows == 4 && uiCols == 4;
            uint8_t* pucTarget = bWhole ? pucOut : aucScratch;
            const size_t uiTargetPitch = bWhole ? uiPitch : 16;
            if constexpr (pfnAlpha != nullptr)
            {
                pfnAlpha(pucCursor, pucTarget, uiTargetPitch);
                pucCursor += 8;
            }
            pfnColor(pucCursor, pucTarget, uiTargetPitch);
            pucCursor += 8;
            if (!bWhole)
            {
                for (uint32_t uiRow = 0; uiRow < uiRows; ++uiRow)
                    std::memcpy(pucOut + size_t(uiRow) * uiPitch, aucScratch + uiRow * 16, size_t(uiCols) * 4);
            }
        }
    }
    return pucCursor;
}
#if MAROVA_DXT_SHUFFLE
// The DXT1 blocks of a level with the row shuffle (processors with SSSE3).
[[gnu::target("ssse3")]] const uint8_t* DxtDecodeDxt1BlocksShuffle(const uint8_t* pucCursor, uint32_t uiWidth,
                                                                   uint32_t uiHeight, uint8_t* pucDest, size_t uiPitch)
{
    return DxtDecodeBlocks<nullptr, &DxtDecodeDxt1Shuffle>(pucCursor, uiWidth, uiHeight, pucDest, uiPitch);
}
#endif
} // namespace

void DxtBlockDecoder::DecodeLevel(uint32_t uiWidth, uint32_t uiHeight, uint8_t* pucDest)
{
#if MAROVA_DXT_SHUFFLE
    if (m_pfnAlphaBlock == nullptr && DxtHasShuffle())
    {
        m_pucCursor = DxtDecodeDxt1BlocksShuffle(m_pucCursor, uiWidth, uiHeight, pucDest, m_uiDestPitch);
        return;
    }
#endif
    if (m_pfnAlphaBlock == nullptr)
        m_pucCursor = DxtDecodeBlocks<nullptr, &DxtDecodeDxt1>(m_pucCursor, uiWidth, uiHeight, pucDest,
                                                                      m_uiDestPitch);
    else if (m_pfnAlphaBlock == &DecodeExplicitAlphaBlock)
        m_pucCursor = DxtDecodeBlocks<&DecodeExplicitAlphaBlock, &DecodeFourColorBlock>(m_pucCursor, uiWidth, uiHeight,
                                                                                        pucDest, m_uiDestPitch);
    else
        m_pucCursor = DxtDecodeBlocks<&DecodeInterpolatedAlphaBlock, &DecodeFourColorBlock>(
            m_pucCursor, uiWidth, uiHeight, pucDest, m_uiDestPitch);
}

NiRefPtr<NiPixelData> DxtBlockDecoder::Decompress(const NiPixelData& kSource)
{
    const PixelFormatDesc& kFormat = kSource.GetPixelFormat();
    if (!SelectRoutines(kFormat.m_uiFormat) || !kSource.IsValid())
        return nullptr;

    const uint32_t uiLevels = kSource.GetNumMipmapLevels();
    const uint32_t uiFaces = kSource.GetNumFaces();
    NiRefPtr<NiPixelData> spResult =
        new NiPixelData(kSource.GetWidth(), kSource.GetHeight(), PixelFormatDesc::RGBA32, uiLevels, uiFaces,
                        NiPixelData::Fill::UNFILLED);
    if (!spResult->IsValid() || spResult->GetNumMipmapLevels() != uiLevels || spResult->GetNumFaces() != uiFaces)
        return nullptr;

    for (uint32_t uiFace = 0; uiFace < uiFaces; ++uiFace)
    {
        for (uint32_t uiLevel = 0; uiLevel < uiLevels; ++uiLevel)
        {
            const uint32_t uiWidth = kSource.GetWidth(uiLevel);
            const uint32_t uiHeight = kSource.GetHeight(uiLevel);
            // Both sides must describe the same level, and the source must hold all its blocks.
            if (spResult->GetWidth(uiLevel) != uiWidth || spResult->GetHeight(uiLevel) != uiHeight ||
                NiPixelData::ComputeLevelSize(kFormat, uiWidth, uiHeight) > kSource.GetSizeInBytes(uiLevel) ||
                uint64_t(uiWidth) * uiHeight * 4 > spResult->GetSizeInBytes(uiLevel))
                return nullptr;
            m_pucCursor = kSource.GetPixels(uiLevel, uiFace);
            m_uiDestPitch = uiWidth * 4;
            DecodeLevel(uiWidth, uiHeight, spResult->GetPixels(uiLevel, uiFace));
        }
    }
    m_pucCursor = nullptr;
    return spResult;
}
