/*
 * Converts rows of pixels between byte orders and from separate channel planes to packed pixels.
 * The 24-bit swap and the interleave share one scheme: a vector routine handles whole groups of 16
 * pixels and returns how many it did, then a scalar routine finishes from that pixel on. Where the
 * vector routine is not compiled in, not supported or switched off, the count stays 0 and the
 * scalar routine does the whole row. The 32-bit swap has no such split and works on whole words.
 * The one mutable state shared between calls is an atomic flag that permits the shuffles.
 */
#include "engine/render/images/PixelRowCopy.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined for x86 targets alone; elsewhere the vector routines and their tables drop out of the
// build, so uses of them need the same guard.
#define MAROVA_PIXEL_SSSE3 1
#endif

namespace
{
void PixelSwap24Scalar(const uint8_t* pucSource, uint8_t* pucDest, size_t uiPixels)
{
    for (size_t i = 0; i < uiPixels; ++i, pucSource += 3, pucDest += 3)
    {
        // All three bytes are read before any is written, because source and destination may be
        // the same row.
        const uint8_t ucFirst = pucSource[0];
        const uint8_t ucMiddle = pucSource[1];
        const uint8_t ucLast = pucSource[2];
        pucDest[0] = ucLast;
        pucDest[1] = ucMiddle;
        pucDest[2] = ucFirst;
    }
}

// Handles each combination of channels and output size, and also finishes the rows that
// PixelInterleaveSsse3 starts. It reads ppucPlanes only up to uiChannels, so the array may be
// shorter than four entries.
void PixelInterleaveScalar(const uint8_t* const* ppucPlanes, uint32_t uiChannels, uint32_t uiStep, uint8_t* pucDest,
                      uint32_t uiOutBytes, size_t uiPixels)
{
    const uint8_t* pucFirst = ppucPlanes[0];
    const uint8_t* pucSecond = uiChannels > 1 ? ppucPlanes[1] : nullptr;
    const uint8_t* pucThird = uiChannels > 2 ? ppucPlanes[2] : nullptr;
    const uint8_t* pucFourth = uiChannels > 3 ? ppucPlanes[3] : nullptr;
    for (size_t i = 0; i < uiPixels; ++i, pucDest += uiOutBytes)
    {
        // With a step of 2, pixel 5 is read from byte 10 of its plane, and byte 11 is passed over.
        const size_t uiAt = i * uiStep;
        uint8_t ucAlpha = 255;
        if (uiChannels <= 2)
        {
            const uint8_t ucGrey = pucFirst[uiAt];
            pucDest[0] = ucGrey;
            pucDest[1] = ucGrey;
            pucDest[2] = ucGrey;
            if (pucSecond)
                ucAlpha = pucSecond[uiAt];
        }
        else
        {
            pucDest[0] = pucFirst[uiAt];
            pucDest[1] = pucSecond[uiAt];
            pucDest[2] = pucThird[uiAt];
            if (pucFourth)
                ucAlpha = pucFourth[uiAt];
        }
        // A 3-byte pixel has no room for alpha, so an alpha plane is read but dropped; writing it
        // would overrun the row at its last pixel.
        if (uiOutBytes == 4)
            pucDest[3] = ucAlpha;
    }
}

// Relaxed order is enough for this flag: no other data is published through it, and both paths
// write the same bytes.
std::atomic<bool> g_bPixelRowShufflesAllowed{true};

#ifdef MAROVA_PIXEL_SSSE3
// The processor test runs once and is kept, while the flag is read on each call, so a change made
// by AllowPixelRowWideShuffles applies from the next row.
bool PixelHasSsse3()
{
    static const bool s_bHas = __builtin_cpu_supports("ssse3") != 0;
    return s_bHas && g_bPixelRowShufflesAllowed.load(std::memory_order_relaxed);
}

// Shuffle controls that place byte k of plane c at byte uiChannels * k + c of the output, for
// each 16-byte piece of the output (3 or 4 pieces per 16 pixels); -128 leaves a byte zero.
struct PixelInterleaveControls
{
    alignas(16) int8_t m_aacThree[3][3][16];
    alignas(16) int8_t m_aacFour[4][4][16];

    PixelInterleaveControls()
    {
        for (uint32_t uiPiece = 0; uiPiece < 3; ++uiPiece)
            for (uint32_t c = 0; c < 3; ++c)
                for (uint32_t p = 0; p < 16; ++p)
                {
                    const uint32_t q = uiPiece * 16 + p;
                    // Output byte 16 is byte 0 of piece 1: 16 % 3 is 1 and 16 / 3 is 5, so it
                    // takes byte 5 of the second plane. The other two planes hold -128 there.
                    m_aacThree[uiPiece][c][p] = q % 3 == c ? int8_t(q / 3) : int8_t(-128);
                }
        for (uint32_t uiPiece = 0; uiPiece < 4; ++uiPiece)
            for (uint32_t c = 0; c < 4; ++c)
                for (uint32_t p = 0; p < 16; ++p)
                {
                    const uint32_t q = uiPiece * 16 + p;
                    // Output byte 37 is byte 5 of piece 2: 37 % 4 is 1 and 37 / 4 is 9, so it
                    // takes byte 9 of the second plane.
                    m_aacFour[uiPiece][c][p] = q % 4 == c ? int8_t(q / 4) : int8_t(-128);
                }
    }
};
// The tables are built on the first call and are constant afterwards; initialisation of a local
// static is thread-safe.
const PixelInterleaveControls& GetPixelInterleaveControls()
{
    static const PixelInterleaveControls s_kControls;
    return s_kControls;
}

// Shuffle controls for 16 swapped 3-byte pixels: output piece o (16 bytes) takes from input
// pieces o - 1, o and o + 1 (of the 48 bytes loaded); -128 leaves a byte zero.
struct PixelSwapControls
{
    alignas(16) int8_t m_aacControl[3][3][16];

    PixelSwapControls()
    {
        for (uint32_t o = 0; o < 3; ++o)
            for (uint32_t i = 0; i < 3; ++i)
                for (uint32_t p = 0; p < 16; ++p)
                {
                    const uint32_t q = o * 16 + p;
                    // Mirrors the byte within its pixel. Output byte 15 starts pixel 5 and comes
                    // from input byte 17, which is byte 1 of input piece 1, so a pixel can
                    // straddle two pieces.
                    const uint32_t uiSource = (q / 3) * 3 + (2 - q % 3);
                    m_aacControl[o][i][p] = uiSource / 16 == i ? int8_t(uiSource % 16) : int8_t(-128);
                }
    }
};

// The target attribute permits SSSE3 instructions in this function without raising the requirement
// for the whole build, so callers must test PixelHasSsse3 first. Returns the pixels done, a
// multiple of 16: for 40 pixels it returns 32 and leaves 8.
__attribute__((target("ssse3"))) size_t PixelSwap24Ssse3(const uint8_t* pucSource, uint8_t* pucDest,
                                                         size_t uiPixels)
{
    // Sixteen pixels (48 bytes) per step, all loaded before any is stored, so the swap may work
    // in place.
    static const PixelSwapControls s_kControls;
    __m128i aakControl[3][3];
    for (uint32_t o = 0; o < 3; ++o)
        for (uint32_t i = 0; i < 3; ++i)
            aakControl[o][i] = _mm_load_si128(reinterpret_cast<const __m128i*>(s_kControls.m_aacControl[o][i]));
    size_t i = 0;
    // A step needs a full 48 bytes on both sides, so loads and stores never pass the end of the
    // row.
    for (; i + 16 <= uiPixels; i += 16)
    {
        const uint8_t* pucIn = pucSource + i * 3;
        const __m128i k0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucIn));
        const __m128i k1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucIn + 16));
        const __m128i k2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucIn + 32));
        // Two inputs suffice here, as output bytes 0 to 15 come from input bytes 0 to 17. The
        // middle piece draws on bytes 15 to 32 and so needs all three; the last draws on bytes 30
        // to 47.
        const __m128i kOut0 = _mm_or_si128(_mm_shuffle_epi8(k0, aakControl[0][0]), _mm_shuffle_epi8(k1, aakControl[0][1]));
        const __m128i kOut1 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(k0, aakControl[1][0]),
                                                        _mm_shuffle_epi8(k1, aakControl[1][1])),
                                           _mm_shuffle_epi8(k2, aakControl[1][2]));
        const __m128i kOut2 = _mm_or_si128(_mm_shuffle_epi8(k1, aakControl[2][1]), _mm_shuffle_epi8(k2, aakControl[2][2]));
        uint8_t* pucOut = pucDest + i * 3;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut), kOut0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut + 16), kOut1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pucOut + 32), kOut2);
    }
    return i;
}

// Expects planes whose values are adjacent bytes and at least three of them, since it loads the
// first three unconditionally; InterleavePlanes checks both. Like the swap, it returns a multiple
// of 16 and needs PixelHasSsse3 to hold.
__attribute__((target("ssse3"))) size_t PixelInterleaveSsse3(const uint8_t* const* ppucPlanes, uint32_t uiChannels,
                                                        uint8_t* pucDest, uint32_t uiOutBytes, size_t uiPixels)
{
    const PixelInterleaveControls& kControls = GetPixelInterleaveControls();
    const uint8_t* pucRed = ppucPlanes[0];
    const uint8_t* pucGreen = ppucPlanes[1];
    const uint8_t* pucBlue = ppucPlanes[2];
    const uint8_t* pucAlpha = uiChannels == 4 ? ppucPlanes[3] : nullptr;
    size_t i = 0;
    // Three-byte output takes no alpha, so a fourth plane is ignored here as it is in the scalar
    // routine.
    if (uiOutBytes == 3)
    {
        __m128i aakControl[3][3];
        for (uint32_t p = 0; p < 3; ++p)
            for (uint32_t c = 0; c < 3; ++c)
                aakControl[p][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(kControls.m_aacThree[p][c]));
        for (; i + 16 <= uiPixels; i += 16, pucDest += 48)
        {
            const __m128i kRed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucRed + i));
            const __m128i kGreen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucGreen + i));
            const __m128i kBlue = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucBlue + i));
            for (uint32_t p = 0; p < 3; ++p)
            {
                // Each output byte is selected by exactly one plane's control and is zero in the
                // other shuffles, so OR merges them without mixing values.
                const __m128i kOut = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(kRed, aakControl[p][0]),
                                                               _mm_shuffle_epi8(kGreen, aakControl[p][1])),
                                                  _mm_shuffle_epi8(kBlue, aakControl[p][2]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pucDest + 16 * p), kOut);
            }
        }
        return i;
    }
    __m128i aakControl[4][4];
    for (uint32_t p = 0; p < 4; ++p)
        for (uint32_t c = 0; c < 4; ++c)
            aakControl[p][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(kControls.m_aacFour[p][c]));
    // All bits set gives 255 in each byte, the alpha used when there is no fourth plane.
    const __m128i kOpaque = _mm_set1_epi8(-1);
    for (; i + 16 <= uiPixels; i += 16, pucDest += 64)
    {
        const __m128i kRed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucRed + i));
        const __m128i kGreen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucGreen + i));
        const __m128i kBlue = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucBlue + i));
        const __m128i kAlpha =
            pucAlpha ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(pucAlpha + i)) : kOpaque;
        for (uint32_t p = 0; p < 4; ++p)
        {
            const __m128i kOut = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(kRed, aakControl[p][0]),
                                                           _mm_shuffle_epi8(kGreen, aakControl[p][1])),
                                              _mm_or_si128(_mm_shuffle_epi8(kBlue, aakControl[p][2]),
                                                           _mm_shuffle_epi8(kAlpha, aakControl[p][3])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pucDest + 16 * p), kOut);
        }
    }
    return i;
}
#endif
} // namespace

bool PixelRowWideShufflesInUse()
{
#ifdef MAROVA_PIXEL_SSSE3
    return PixelHasSsse3();
#else
    return false;
#endif
}

void AllowPixelRowWideShuffles(bool bAllow)
{
    g_bPixelRowShufflesAllowed.store(bAllow, std::memory_order_relaxed);
}

void CopySwapRedBlue24(const uint8_t* pucSource, uint8_t* pucDest, size_t uiPixels)
{
    size_t uiDone = 0;
#ifdef MAROVA_PIXEL_SSSE3
    if (PixelHasSsse3())
        uiDone = PixelSwap24Ssse3(pucSource, pucDest, uiPixels);
#endif
    // Runs for the 0 to 15 pixels left over, or for the whole row when uiDone is still 0.
    PixelSwap24Scalar(pucSource + uiDone * 3, pucDest + uiDone * 3, uiPixels - uiDone);
}

namespace
{
// Exchanges the lowest and third bytes: 0x44332211 becomes 0x44112233, and with an alpha mask of
// 0xFF000000 it becomes 0xFF112233. The mask is ORed in, so 0 keeps the fourth byte as it was.
inline uint32_t SwapRedBlueWord(uint32_t uiPixel, uint32_t uiAlphaSet)
{
    return (uiPixel & 0xFF00FF00u) | ((uiPixel >> 16) & 0xFFu) | ((uiPixel & 0xFFu) << 16) | uiAlphaSet;
}
} // namespace

void CopySwapRedBlue32(const uint8_t* pucSource, uint8_t* pucDest, size_t uiPixels, bool bOpaque)
{
    // Whole-word shifts and masks, which the compiler turns into vector code.
    const uint32_t uiAlphaSet = bOpaque ? 0xFF000000u : 0u;
    if (pucSource == pucDest)
    {
        // In place through one pointer: some compilers guard the two-pointer loop's vector code
        // with a test that the rows do not overlap at all, so rows swapped in place (the usual
        // case for the image readers) ran the one-pixel-at-a-time fallback.
        for (size_t i = 0; i < uiPixels; ++i)
        {
            // Going through memcpy lets a row start at any address; a uint32_t pointer would
            // require 4-byte alignment.
            uint32_t uiPixel;
            std::memcpy(&uiPixel, pucDest + i * 4, 4);
            uiPixel = SwapRedBlueWord(uiPixel, uiAlphaSet);
            std::memcpy(pucDest + i * 4, &uiPixel, 4);
        }
        return;
    }
    for (size_t i = 0; i < uiPixels; ++i)
    {
        uint32_t uiPixel;
        std::memcpy(&uiPixel, pucSource + i * 4, 4);
        uiPixel = SwapRedBlueWord(uiPixel, uiAlphaSet);
        std::memcpy(pucDest + i * 4, &uiPixel, 4);
    }
}

void InterleavePlanes(const uint8_t* const* ppucPlanes, uint32_t uiChannels, uint32_t uiStep, uint8_t* pucDest,
                      uint32_t uiOutBytes, size_t uiPixels)
{
    size_t uiDone = 0;
#ifdef MAROVA_PIXEL_SSSE3
    // The vector loads take 16 adjacent bytes from each plane, which is wrong for a step of 2, and
    // they need three planes to exist. Grey rows and 16-bit values therefore go to the scalar
    // routine.
    if (uiStep == 1 && uiChannels >= 3 && PixelHasSsse3())
        uiDone = PixelInterleaveSsse3(ppucPlanes, uiChannels, pucDest, uiOutBytes, uiPixels);
#endif
    if (uiDone == uiPixels)
        return;
    // The advanced pointers go into a local array, leaving the caller's array unchanged; entries
    // for absent planes stay null.
    const uint8_t* apucRest[4] = {};
    for (uint32_t c = 0; c < uiChannels && c < 4; ++c)
        apucRest[c] = ppucPlanes[c] + uiDone * uiStep;
    // For 20 pixels of 4 bytes with the shuffles on, 16 are done, so this starts at destination
    // byte 64 and writes the last 4.
    PixelInterleaveScalar(apucRest, uiChannels, uiStep, pucDest + uiDone * uiOutBytes, uiOutBytes, uiPixels - uiDone);
}
