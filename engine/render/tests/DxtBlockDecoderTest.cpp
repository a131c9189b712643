/*
 * Checks the decoding of DXT-compressed pixels to four bytes per pixel (R, G, B, A) at two levels.
 * The static block routines each take one 4 x 4 block and fill a 64-byte scratch array, which is
 * compared with values worked out by hand. Decompress takes a whole NiPixelData and returns a new
 * one, checked for edge blocks, mipmap levels, cube faces and refused input. The last two tests
 * use the DXT1 block routine as the reference for Decompress, so they mean something only while
 * the hand-worked tests pass. The tests share helpers but no state, so they can run in any order.
 */
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/DxtBlockDecoder.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>

namespace
{
using PFD = PixelFormatDesc;

// Builds the 8 bytes of a colour block: both 5:6:5 endpoints, then one byte per row with 2 index
// bits per pixel, leftmost pixel in the lowest bits. A row byte of 0xE4 (binary 11 10 01 00)
// therefore gives indices 0, 1, 2, 3 from left to right.
ImageBytes DxtColorBlock(uint16_t usColor0, uint16_t usColor1, const uint8_t aucRows[4])
{
    // Splitting by shifts puts the low byte first whatever the byte order of the host: 0xF800
    // becomes 0x00, 0xF8.
    return {uint8_t(usColor0), uint8_t(usColor0 >> 8), uint8_t(usColor1), uint8_t(usColor1 >> 8),
            aucRows[0],        aucRows[1],              aucRows[2],        aucRows[3]};
}

// The R, G, B, A bytes of pixel (x, y) of a 4 x 4 scratch block.
ImageBytes DxtPixel(const uint8_t* pucRgba, uint32_t x, uint32_t y)
{
    // The scratch block is 16 bytes per row without padding, so pixel (3, 3) starts at byte (3 * 4
    // + 3) * 4 = 60.
    const uint8_t* puc = pucRgba + (y * 4 + x) * 4;
    return ImageBytes(puc, puc + 4);
}
} // namespace

TEST(DxtBlockDecoderTest, EndpointsWidenWithoutRepeatingBits)
{
    struct Case
    {
        uint16_t m_usColor;
        ImageBytes m_aucRgba;
    };
    // Widening only shifts left and leaves the low bits zero: full red is 31 << 3 = 248 and full
    // green is 63 << 2 = 252. A decoder that copied the high bits into the low ones would give 255
    // and fail here.
    const Case akCases[] = {{0xF800, {248, 0, 0, 255}}, {0x07E0, {0, 252, 0, 255}}, {0x001F, {0, 0, 248, 255}},
                            {0xFFFF, {248, 252, 248, 255}}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_usColor);
        const uint8_t aucRows[4] = {0, 0, 0, 0};
        uint8_t aucRgba[64] = {};
        // Colour 1 = 0 keeps colour 0 > colour 1 (four-colour mode) for every case.
        DxtBlockDecoder::DecodeDxt1ColorBlock(DxtColorBlock(kCase.m_usColor, 0, aucRows).data(), aucRgba);
        // With all indices 0 every pixel is colour 0; looking at the last one also shows that the
        // whole block was written.
        EXPECT_EQ(DxtPixel(aucRgba, 3, 3), kCase.m_aucRgba);
    }
}

TEST(DxtBlockDecoderTest, Dxt1FourColourModeInterpolatesThirds)
{
    // Row 0 uses indices 0, 1, 2, 3 (pixel 0 in the lowest bits).
    const uint8_t aucRows[4] = {0xE4, 0x00, 0x55, 0xFF};
    uint8_t aucRgba[64] = {};
    DxtBlockDecoder::DecodeDxt1ColorBlock(DxtColorBlock(0xF800, 0x001F, aucRows).data(), aucRgba);
    EXPECT_EQ(DxtPixel(aucRgba, 0, 0), (ImageBytes{248, 0, 0, 255}));
    EXPECT_EQ(DxtPixel(aucRgba, 1, 0), (ImageBytes{0, 0, 248, 255}));
    // Index 2 is two thirds of colour 0 plus one third of colour 1, rounded down: red 2 * 248 / 3
    // = 165.3 gives 165, blue 248 / 3 = 82.7 gives 82. Index 3 swaps the weights.
    EXPECT_EQ(DxtPixel(aucRgba, 2, 0), (ImageBytes{165, 0, 82, 255}));
    EXPECT_EQ(DxtPixel(aucRgba, 3, 0), (ImageBytes{82, 0, 165, 255}));
    // Row byte 0x55 sets index 1 for the whole of row 2, and 0xFF sets index 3 for row 3, so these
    // two checks catch rows read in the wrong order.
    EXPECT_EQ(DxtPixel(aucRgba, 2, 2), (ImageBytes{0, 0, 248, 255}));
    EXPECT_EQ(DxtPixel(aucRgba, 1, 3), (ImageBytes{82, 0, 165, 255}));
}

TEST(DxtBlockDecoderTest, Dxt1ThreeColourModeMakesIndexThreeTransparent)
{
    const uint8_t aucRows[4] = {0xE4, 0xE4, 0xE4, 0xE4};
    struct Case
    {
        uint16_t m_usColor0;
        uint16_t m_usColor1;
        // Holds R, G, B only; the loop appends the alpha, because indices 2 and 3 are expected to
        // share this colour.
        ImageBytes m_aucAverage;
    };
    // Three-colour mode applies when colour 0 is not above colour 1, so equality must be covered
    // too. In the second case the halves are (0 + 248) / 2 = 124 for both red and blue.
    const Case akCases[] = {
        {0x07E0, 0x07E0, {0, 252, 0}},  // equal endpoints
        {0x001F, 0xF800, {124, 0, 124}}, // colour 0 below colour 1
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_usColor0);
        uint8_t aucRgba[64] = {};
        DxtBlockDecoder::DecodeDxt1ColorBlock(DxtColorBlock(kCase.m_usColor0, kCase.m_usColor1, aucRows).data(),
                                              aucRgba);
        ImageBytes aucOpaque = kCase.m_aucAverage;
        aucOpaque.push_back(255);
        ImageBytes aucClear = kCase.m_aucAverage;
        aucClear.push_back(0);
        // Index 2 is the opaque average. Index 3 keeps the same colour and only its alpha drops to
        // 0, so a decoder that wrote black there would fail.
        EXPECT_EQ(DxtPixel(aucRgba, 2, 1), aucOpaque);
        EXPECT_EQ(DxtPixel(aucRgba, 3, 1), aucClear);
    }
}

// The endpoints are in the order that would select three-colour mode in DXT1, yet thirds are
// expected. Index 2 leans towards colour 0, here blue, giving red 82 and blue 165.
TEST(DxtBlockDecoderTest, FourColourRoutineIgnoresEndpointOrderAndKeepsAlpha)
{
    const uint8_t aucRows[4] = {0xE4, 0, 0, 0};
    uint8_t aucRgba[64];
    // A fill value that is neither 0 nor 255 shows that the routine leaves the alpha bytes alone
    // instead of clearing them or making them opaque.
    for (uint8_t& ruc : aucRgba)
        ruc = 77;
    DxtBlockDecoder::DecodeFourColorBlock(DxtColorBlock(0x001F, 0xF800, aucRows).data(), aucRgba);
    EXPECT_EQ(DxtPixel(aucRgba, 2, 0), (ImageBytes{82, 0, 165, 77}));
    EXPECT_EQ(DxtPixel(aucRgba, 3, 0), (ImageBytes{165, 0, 82, 77}));
}

TEST(DxtBlockDecoderTest, ExplicitAlphaTakesTheLowNibbleFirst)
{
    // Each byte holds two pixels and a 4-bit value v widens to v * 17, so 15 becomes 255. The last
    // byte, 0x5A, gives pixel 14 the low nibble 10 (170) and pixel 15 the high nibble 5 (85).
    const uint8_t aucAlpha[8] = {0x10, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A};
    uint8_t aucRgba[64] = {};
    DxtBlockDecoder::DecodeExplicitAlphaBlock(aucAlpha, aucRgba);
    EXPECT_EQ(aucRgba[0 * 4 + 3], 0);
    EXPECT_EQ(aucRgba[1 * 4 + 3], 17);
    EXPECT_EQ(aucRgba[3 * 4 + 3], 255);
    EXPECT_EQ(aucRgba[14 * 4 + 3], 10 * 17);
    EXPECT_EQ(aucRgba[15 * 4 + 3], 5 * 17);
}

TEST(DxtBlockDecoderTest, InterpolatedAlphaInBothModes)
{
    // Pixel i takes index i mod 8; the 48-bit field holds 3 bits per pixel, pixel 0 lowest.
    uint64_t uiField = 0;
    for (uint32_t i = 0; i < 16; ++i)
        uiField |= uint64_t(i % 8) << (3 * i);
    // Lays out the two end alphas and then the 48 index bits as six bytes, lowest first. Both
    // modes get the same indices, so only the order of a0 and a1 differs between the two decodes.
    auto Block = [&](uint8_t a0, uint8_t a1) {
        ImageBytes aucBlock = {a0, a1};
        for (uint32_t i = 0; i < 6; ++i)
            aucBlock.push_back(uint8_t(uiField >> (8 * i)));
        return aucBlock;
    };
    uint8_t aucRgba[64] = {};
    DxtBlockDecoder::DecodeInterpolatedAlphaBlock(Block(200, 10).data(), aucRgba);
    // The first alpha is above the second, which selects six steps in sevenths. Integer division
    // rounds down as the decoder must: (6 * 200 + 10) / 7 = 172.9 gives 172.
    const uint8_t aucEight[8] = {200, 10, (6 * 200 + 10) / 7, (5 * 200 + 20) / 7, (4 * 200 + 30) / 7,
                                 (3 * 200 + 40) / 7, (2 * 200 + 50) / 7, (200 + 60) / 7};
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(aucRgba[i * 4 + 3], aucEight[i % 8]) << i;

    DxtBlockDecoder::DecodeInterpolatedAlphaBlock(Block(10, 200).data(), aucRgba);
    // With the first alpha below the second there are four steps in fifths, such as (40 + 200) / 5
    // = 48, and indices 6 and 7 become the constants 0 and 255.
    const uint8_t aucSix[8] = {10, 200, (40 + 200) / 5, (30 + 400) / 5, (20 + 600) / 5, (10 + 800) / 5, 0, 255};
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(aucRgba[i * 4 + 3], aucSix[i % 8]) << i;
}

TEST(DxtBlockDecoderTest, SixBySixDxt5LevelWritesOnlyPixelsInside)
{
    // Four blocks, each a single colour with a single alpha: red, green, blue, white.
    const uint16_t ausColors[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const uint8_t aucAlphas[4] = {10, 20, 30, 40};
    ImageBytes aucData;
    for (uint32_t b = 0; b < 4; ++b)
    {
        // All index bits are zero, so each pixel takes the first alpha, and equal end values make
        // the choice of mode irrelevant.
        const uint8_t aucAlphaBlock[8] = {aucAlphas[b], aucAlphas[b], 0, 0, 0, 0, 0, 0};
        aucData.insert(aucData.end(), aucAlphaBlock, aucAlphaBlock + 8);
        const uint8_t aucRows[4] = {0, 0, 0, 0};
        const ImageBytes aucColor = DxtColorBlock(ausColors[b], ausColors[b], aucRows);
        aucData.insert(aucData.end(), aucColor.begin(), aucColor.end());
    }
    NiRefPtr<NiPixelData> spSource = MakePixels(6, 6, PFD::DXT5, aucData);
    DxtBlockDecoder kDecoder;
    NiRefPtr<NiPixelData> spResult = kDecoder.Decompress(*spSource);
    ASSERT_TRUE(spResult);
    EXPECT_TRUE(spResult->GetPixelFormat() == PFD::RGBA32);
    ASSERT_EQ(spResult->GetSizeInBytes(0), 6u * 6u * 4u);
    const ImageBytes aucPixels = LevelBytes(*spResult);
    const ImageBytes aucExpected[4] = {{248, 0, 0, 10}, {0, 252, 0, 20}, {0, 0, 248, 30}, {248, 252, 248, 40}};
    uint32_t auiCounts[4] = {0, 0, 0, 0};
    for (uint32_t y = 0; y < 6; ++y)
    {
        for (uint32_t x = 0; x < 6; ++x)
        {
            // Blocks run left to right, then down, two per row: pixel (5, 1) lies in block 0 * 2 +
            // 1 = 1.
            const uint32_t uiBlock = (y / 4) * 2 + (x / 4);
            const ImageBytes aucPixel(aucPixels.begin() + (y * 6 + x) * 4, aucPixels.begin() + (y * 6 + x) * 4 + 4);
            EXPECT_EQ(aucPixel, aucExpected[uiBlock]) << x << "," << y;
            ++auiCounts[uiBlock];
        }
    }
    // The 6 x 6 level cuts the blocks to 4 x 4, 2 x 4, 4 x 2 and 2 x 2 pixels, 36 in all.
    EXPECT_EQ(auiCounts[0], 16u);
    EXPECT_EQ(auiCounts[1], 8u);
    EXPECT_EQ(auiCounts[2], 8u);
    EXPECT_EQ(auiCounts[3], 4u);
}

TEST(DxtBlockDecoderTest, DecodesEveryLevelOfEveryFace)
{
    NiRefPtr<NiPixelData> spSource = new NiPixelData(8, 4, PFD::DXT1, 0, 6);
    ASSERT_TRUE(spSource->IsValid());
    // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    ASSERT_EQ(spSource->GetNumMipmapLevels(), 4u);
    // Every block of face f, level l is the solid colour (f * 4 + l) in the blue bits.
    for (uint32_t f = 0; f < 6; ++f)
    {
        for (uint32_t l = 0; l < 4; ++l)
        {
            uint8_t* puc = spSource->GetPixels(l, f);
            for (uint32_t b = 0; b < spSource->GetSizeInBytes(l); b += 8)
            {
                // The largest value is 5 * 4 + 3 = 23, which fits the 5 blue bits, so each of the
                // 24 face and level pairs has its own colour and a mix-up between them shows.
                const uint16_t usColor = uint16_t(f * 4 + l);
                puc[b] = uint8_t(usColor);
                puc[b + 1] = 0;
                puc[b + 2] = 0;
                puc[b + 3] = 0;
                puc[b + 4] = puc[b + 5] = puc[b + 6] = puc[b + 7] = 0;
            }
        }
    }
    DxtBlockDecoder kDecoder;
    NiRefPtr<NiPixelData> spResult = kDecoder.Decompress(*spSource);
    ASSERT_TRUE(spResult);
    ASSERT_EQ(spResult->GetNumFaces(), 6u);
    ASSERT_EQ(spResult->GetNumMipmapLevels(), 4u);
    for (uint32_t f = 0; f < 6; ++f)
    {
        for (uint32_t l = 0; l < 4; ++l)
        {
            const ImageBytes aucLevel = LevelBytes(*spResult, l, f);
            // The result is sized by pixels, not by whole blocks: the 4 x 2 level takes 32 bytes
            // although its source block covers 4 x 4.
            ASSERT_EQ(aucLevel.size(), size_t(spResult->GetWidth(l)) * spResult->GetHeight(l) * 4);
            const uint8_t ucBlue = uint8_t((f * 4 + l) << 3);
            for (size_t i = 0; i < aucLevel.size(); i += 4)
                ASSERT_EQ(aucLevel[i + 2], ucBlue) << f << " " << l;
        }
    }
}

// Both an uncompressed format and a default-constructed NiPixelData must give a null result.
TEST(DxtBlockDecoderTest, RefusesDataThatIsNotDxt)
{
    DxtBlockDecoder kDecoder;
    NiRefPtr<NiPixelData> spSource = MakePixels(4, 4, PFD::RGBA32, {});
    EXPECT_FALSE(kDecoder.Decompress(*spSource));
    NiRefPtr<NiPixelData> spEmpty = new NiPixelData;
    NiPixelData& kEmpty = *spEmpty;
    EXPECT_FALSE(kDecoder.Decompress(kEmpty));
}

TEST(DxtBlockDecoderTest, ALevelDecodesAsItsBlocksOneByOne)
{
    // Many blocks of both DXT1 modes (the level path may shuffle rows where the block routine
    // looks colours up): every pixel of a 12 x 10 level, edge blocks cut, matches the block
    // routine's.
    const uint32_t uiWidth = 12, uiHeight = 10;
    NiRefPtr<NiPixelData> spSource = new NiPixelData(uiWidth, uiHeight, PFD::DXT1, 1, 1);
    ASSERT_TRUE(spSource->IsValid());
    uint8_t* pucBlocks = spSource->GetPixels(0, 0);
    const uint32_t uiBytes = spSource->GetSizeInBytes(0);
    ASSERT_EQ(uiBytes, 3u * 3u * 8u);
    uint32_t uiState = 12345;
    for (uint32_t i = 0; i < uiBytes; ++i)
    {
        // A fixed seed makes the bytes the same on every run, and unsigned overflow wraps by
        // definition. The byte comes from bits 16 to 23 because the lowest bits of such a
        // generator repeat after very few steps.
        uiState = uiState * 1103515245u + 12345u;
        pucBlocks[i] = uint8_t(uiState >> 16);
    }
    // Block 0 in three-colour mode, block 1 in four-colour mode, whatever the rest drew.
    pucBlocks[0] = 0x00, pucBlocks[1] = 0x10, pucBlocks[2] = 0x00, pucBlocks[3] = 0xF0;
    // Low bytes come first, so this block holds 0xF000 then 0x1000, and block 0 holds them the
    // other way round.
    pucBlocks[8] = 0x00, pucBlocks[9] = 0xF0, pucBlocks[10] = 0x00, pucBlocks[11] = 0x10;
    DxtBlockDecoder kDecoder;
    NiRefPtr<NiPixelData> spResult = kDecoder.Decompress(*spSource);
    ASSERT_TRUE(spResult);
    const ImageBytes aucLevel = LevelBytes(*spResult, 0, 0);
    ASSERT_EQ(aucLevel.size(), size_t(uiWidth) * uiHeight * 4);
    for (uint32_t uiBlock = 0; uiBlock < 9; ++uiBlock)
    {
        uint8_t aucBlock[64] = {};
        DxtBlockDecoder::DecodeDxt1ColorBlock(pucBlocks + 8 * uiBlock, aucBlock);
        const uint32_t uiX0 = (uiBlock % 3) * 4, uiY0 = (uiBlock / 3) * 4;
        // Only the height needs a limit: blocks 6 to 8 start at row 8 and have two rows inside the
        // level, while 12 is a multiple of 4.
        for (uint32_t y = 0; y < 4 && uiY0 + y < uiHeight; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                ASSERT_EQ(ImageBytes(aucLevel.begin() + ((uiY0 + y) * uiWidth + uiX0 + x) * 4,
                                     aucLevel.begin() + ((uiY0 + y) * uiWidth + uiX0 + x) * 4 + 4),
                          DxtPixel(aucBlock, x, y))
                    << "block " << uiBlock << " pixel " << x << ", " << y;
    }
}

TEST(DxtBlockDecoderTest, LevelPaletteMatchesTheBlockRoutineForEveryChannelPair)
{
    // Every pair of endpoint values of each channel (red and blue 32 x 32, green 64 x 64), in
    // blocks of both modes (colour 0 above, equal to and below colour 1), each row holding all four
    // indices: the level path builds its palette its own way and must give the block routine's
    // pixels, whose thirds, halves and transparent entry the tests above pin.
    const uint32_t uiSide = 256; // 64 x 64 blocks
    NiRefPtr<NiPixelData> spSource = new NiPixelData(uiSide, uiSide, PFD::DXT1, 1, 1);
    ASSERT_TRUE(spSource->IsValid());
    uint8_t* pucBlocks = spSource->GetPixels(0, 0);
    ASSERT_EQ(spSource->GetSizeInBytes(0), 4096u * 8u);
    // From left to right the rows read 0 1 2 3, 3 2 1 0, 2 3 0 1 and 1 0 3 2, so each column holds
    // all four indices as well.
    const uint8_t aucRows[4] = {0xE4, 0x1B, 0x4E, 0xB1};
    for (uint32_t i = 0; i < 4096; ++i)
    {
        // a and b run through all 64 x 64 pairs as the green values; their low five bits give red,
        // and blue with the roles swapped. For a = 33, b = 2 colour 0 is (1, 33, 2) and colour 1
        // is (2, 2, 1), a three-colour block.
        const uint32_t a = i & 63, b = i >> 6;
        const uint16_t usColor0 = uint16_t(((a & 31) << 11) | (a << 5) | (b & 31));
        const uint16_t usColor1 = uint16_t(((b & 31) << 11) | (b << 5) | (a & 31));
        const ImageBytes aucBlock = DxtColorBlock(usColor0, usColor1, aucRows);
        std::copy(aucBlock.begin(), aucBlock.end(), pucBlocks + 8 * i);
    }
    DxtBlockDecoder kDecoder;
    NiRefPtr<NiPixelData> spResult = kDecoder.Decompress(*spSource);
    ASSERT_TRUE(spResult);
    const ImageBytes aucLevel = LevelBytes(*spResult, 0, 0);
    ASSERT_EQ(aucLevel.size(), size_t(uiSide) * uiSide * 4);
    uint32_t uiThreeColour = 0;
    for (uint32_t i = 0; i < 4096; ++i)
    {
        uint8_t aucBlock[64] = {};
        DxtBlockDecoder::DecodeDxt1ColorBlock(pucBlocks + 8 * i, aucBlock);
        // Four-colour mode never yields alpha 0, so a transparent pixel here identifies the mode.
        uiThreeColour += aucBlock[4 * 3 + 3] == 0 ? 1 : 0; // row 0, pixel 3 holds index 3
        const uint32_t uiX0 = (i % 64) * 4, uiY0 = (i / 64) * 4;
        for (uint32_t y = 0; y < 4; ++y)
            ASSERT_TRUE(std::equal(aucBlock + 16 * y, aucBlock + 16 * y + 16,
                                   aucLevel.begin() + ((uiY0 + y) * uiSide + uiX0) * 4))
                << "block " << i << " row " << y;
    }
    // Both modes were covered (colour 0 at or below colour 1 in a little over half the blocks).
    EXPECT_GT(uiThreeColour, 1000u);
    // Exchanging a and b exchanges the two colours, and they are equal only in the 64 blocks where
    // a equals b, so the count is (4096 - 64) / 2 + 64 = 2080.
    EXPECT_LT(uiThreeColour, 3000u);
}
