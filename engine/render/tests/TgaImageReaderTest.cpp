/*
 * Builds small TGA files in memory, decodes them with TgaImageReader and compares pixels, palettes
 * and refusals with known results. Most tests fill in a TgaFixture, turn it into bytes with Build
 * and hand those to LoadImageBytes, whose result is null for a refused file. The run-length tests
 * record each pixel while they write the packets, so the expected image comes from a plain second
 * decoder and not from the reader. The switch for wide shuffles is shared by the whole program, so
 * a guard object sets it and turns it on again afterwards.
 */
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/PixelRowCopy.h"
#include "engine/render/images/TgaImageReader.h"
#include "engine/render/images/TgaImageWriter.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using PFD = PixelFormatDesc;

// A colour map of uiCount entries of the given bytes each: entry i has bytes {i, i + 1, ...}.
ImageBytes TgaCountingMap(uint32_t uiCount, uint32_t uiEntryBytes)
{
    // Bytes side by side differ, so a swapped channel or a shifted entry shows up in the result.
    // Values wrap at 256: entry 255 of a 24-bit map is {255, 0, 1}.
    ImageBytes aucMap;
    for (uint32_t i = 0; i < uiCount; ++i)
        for (uint32_t b = 0; b < uiEntryBytes; ++b)
            aucMap.push_back(uint8_t(i + b));
    return aucMap;
}
} // namespace

TEST(TgaImageReaderTest, AcceptsItsExtensionsInAnyCase)
{
    TgaImageReader kReader;
    EXPECT_TRUE(kReader.AcceptsExtension(".tga"));
    EXPECT_TRUE(kReader.AcceptsExtension(".TGA"));
    EXPECT_TRUE(kReader.AcceptsExtension(".Targa"));
    // The dot belongs to the extension, so the bare letters are refused.
    EXPECT_FALSE(kReader.AcceptsExtension("tga"));
    EXPECT_FALSE(kReader.AcceptsExtension(".bmp"));
}

TEST(TgaImageReaderTest, BottomUpTrueColourPutsTheFirstFileRowLast)
{
    TgaFixture kTga;
    kTga.m_usWidth = 2;
    kTga.m_usHeight = 2;
    // With descriptor 0 the rows run from bottom to top, so the first row of the file is the
    // lowest of the image.
    kTga.m_ucDescriptor = 0;
    // File rows: blue, blue / green, green (bytes B, G, R).
    kTga.m_aucPixels = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0};
    TgaImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::RGB24);
    EXPECT_EQ(spPixels->GetNumMipmapLevels(), 1u);
    EXPECT_EQ(spPixels->GetNumFaces(), 1u);
    // Green, the second file row, comes out on top, and both rows are turned from B, G, R to R, G,
    // B.
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255}));
}

TEST(TgaImageReaderTest, ParseHeaderReportsSizeFormatAndSkipsTheImageId)
{
    TgaFixture kTga;
    // Five id bytes lie between the header and the pixels. If they were not skipped, the pixel
    // bytes checked at the end of this test would be shifted.
    kTga.m_ucIdLength = 5;
    kTga.m_usWidth = 3;
    kTga.m_usHeight = 1;
    kTga.m_ucDepth = 32;
    kTga.m_aucPixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TgaImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PFD kFormat;
    // Starts as true so that the check below proves the parser writes false and does not just
    // leave the variable alone.
    bool bMipmapped = true;
    ASSERT_TRUE(ParseImageBytes(kReader, kTga.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    EXPECT_EQ(uiWidth, 3u);
    EXPECT_EQ(uiHeight, 1u);
    EXPECT_TRUE(kFormat == PFD::RGBA32);
    EXPECT_FALSE(bMipmapped);
    EXPECT_EQ(uiFaces, 1u);

    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
    ASSERT_TRUE(spPixels);
    // Red and blue change places in every pixel while alpha stays fourth: file bytes 1, 2, 3, 4
    // become 3, 2, 1, 4.
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));
}

TEST(TgaImageReaderTest, TrueColourAndGreyVariants)
{
    struct Case
    {
        const char* m_pcName;
        uint8_t m_ucType;
        uint8_t m_ucDepth;
        ImageBytes m_aucFile;
        PFD m_kFormat;
        ImageBytes m_aucExpected;
    };
    // Five-bit channels are widened by a shift of three and not stretched to the full range, so 31
    // becomes 248 and not 255. The word 0x0421 has a 1 in all three channels and gives 8, 8, 8.
    const Case akCases[] = {
        {"grey 8", 3, 8, {7, 200}, PFD::RGB24, {7, 7, 7, 200, 200, 200}},
        {"true colour 8 as grey", 2, 8, {9, 10}, PFD::RGB24, {9, 9, 9, 10, 10, 10}},
        // 5:5:5, red in bits 10 to 14: 0x7C00 red, 0x03E0 green, 0x801F blue with bit 15 ignored.
        {"5:5:5 as 16", 2, 16, {0x00, 0x7C, 0xE0, 0x03}, PFD::RGB24, {248, 0, 0, 0, 248, 0}},
        {"5:5:5 as 15", 2, 15, {0x1F, 0x80, 0x21, 0x04}, PFD::RGB24, {0, 0, 248, 8, 8, 8}},
        {"24 bit", 2, 24, {1, 2, 3, 4, 5, 6}, PFD::RGB24, {3, 2, 1, 6, 5, 4}},
        {"32 bit", 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}, PFD::RGBA32, {3, 2, 1, 4, 7, 6, 5, 8}},
    };
    for (const Case& kCase : akCases)
    {
        // Names the case in a failure message, since the checks below are shared by all cases.
        SCOPED_TRACE(kCase.m_pcName);
        TgaFixture kTga;
        kTga.m_ucImageType = kCase.m_ucType;
        kTga.m_ucDepth = kCase.m_ucDepth;
        kTga.m_usWidth = 2;
        kTga.m_aucPixels = kCase.m_aucFile;
        TgaImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == kCase.m_kFormat);
        EXPECT_EQ(LevelBytes(*spPixels), kCase.m_aucExpected);
    }
}

TEST(TgaImageReaderTest, RunLengthPacketContinuesIntoTheNextRow)
{
    TgaFixture kTga;
    kTga.m_ucImageType = 10;
    // Six pixels in two rows of three. The run of four fills the first row and the first pixel of
    // the second, and the raw packet supplies the last two, so a decoder that dropped the rest of
    // a packet at the row's end would fail here.
    kTga.m_usWidth = 3;
    kTga.m_usHeight = 2;
    // 0x83: a run of 4 of (B 1, G 2, R 3); then a raw packet of 2 pixels.
    kTga.m_aucPixels = {0x83, 1, 2, 3, 0x01, 10, 20, 30, 40, 50, 60};
    TgaImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 30, 20, 10, 60, 50, 40}));
}

TEST(TgaImageReaderTest, RunLengthGreyAndColourMapped)
{
    TgaFixture kGrey;
    kGrey.m_ucImageType = 11;
    kGrey.m_ucDepth = 8;
    kGrey.m_usWidth = 4;
    // 0x81 is a run of two and 0x01 a raw packet of two: the low seven bits hold the count less
    // one. Every grey byte then becomes three equal colour bytes.
    kGrey.m_aucPixels = {0x81, 9, 0x01, 1, 2};
    TgaImageReader kReader;
    NiRefPtr<NiPixelData> spGrey = LoadImageBytes(kReader, kGrey.Build());
    ASSERT_TRUE(spGrey);
    EXPECT_EQ(LevelBytes(*spGrey), (ImageBytes{9, 9, 9, 9, 9, 9, 1, 1, 1, 2, 2, 2}));

    TgaFixture kMapped;
    // Type 9 is colour-mapped data in run-length packets. The packets carry indices, and these
    // stay indices in the result, with the colours left in the palette.
    kMapped.m_ucImageType = 9;
    kMapped.m_ucColorMapType = 1;
    kMapped.m_usMapLength = 3;
    kMapped.m_ucMapEntryBits = 24;
    kMapped.m_aucColorMap = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    kMapped.m_ucDepth = 8;
    kMapped.m_usWidth = 4;
    // A run of three pixels of index 2, then a raw packet of one pixel of index 1.
    kMapped.m_aucPixels = {0x82, 2, 0x00, 1};
    NiRefPtr<NiPixelData> spMapped = LoadImageBytes(kReader, kMapped.Build());
    ASSERT_TRUE(spMapped);
    EXPECT_TRUE(spMapped->GetPixelFormat() == PFD::PAL8);
    EXPECT_EQ(LevelBytes(*spMapped), (ImageBytes{2, 2, 2, 1}));
}

TEST(TgaImageReaderTest, ColourMappedEightBitGivesPaletteOfTheMapLength)
{
    struct Case
    {
        uint8_t m_ucEntryBits;
        PFD m_kFormat;
        bool m_bAlpha;
    };
    // The entry size decides the format: 32-bit entries carry alpha and give PALA8, 24-bit entries
    // have none and give PAL8.
    const Case akCases[] = {{24, PFD::PAL8, false}, {32, PFD::PALA8, true}};
    for (const Case& kCase : akCases)
    {
        // The cast makes the trace print a number, as a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(kCase.m_ucEntryBits));
        TgaFixture kTga;
        kTga.m_ucImageType = 1;
        kTga.m_ucColorMapType = 1;
        kTga.m_usMapLength = 256;
        kTga.m_ucMapEntryBits = kCase.m_ucEntryBits;
        kTga.m_aucColorMap = TgaCountingMap(256, kCase.m_ucEntryBits / 8);
        kTga.m_ucDepth = 8;
        kTga.m_usWidth = 2;
        // 255 is the last index a map of 256 entries allows.
        kTga.m_aucPixels = {5, 255};
        TgaImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == kCase.m_kFormat);
        EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{5, 255}));
        NiPalette* pkPalette = spPixels->GetPalette();
        ASSERT_NE(pkPalette, nullptr);
        EXPECT_EQ(pkPalette->GetNumEntries(), 256u);
        EXPECT_EQ(pkPalette->GetHasAlpha(), kCase.m_bAlpha);
        // Entry 5 of the file is B 5, G 6, R 7 (, A 8).
        const NiPalette::PaletteEntry& kEntry = pkPalette->GetEntries()[5];
        EXPECT_EQ(kEntry.m_ucRed, 7);
        EXPECT_EQ(kEntry.m_ucGreen, 6);
        EXPECT_EQ(kEntry.m_ucBlue, 5);
        // Entries without alpha in the file must come out opaque.
        EXPECT_EQ(kEntry.m_ucAlpha, kCase.m_bAlpha ? 8 : 255);
    }
}

TEST(TgaImageReaderTest, ColourMapEntrySizesAndFirstIndex)
{
    struct Case
    {
        uint8_t m_ucEntryBits;
        ImageBytes m_aucMap; // two entries
        NiPalette::PaletteEntry m_kSecond;
    };
    // An 8-bit entry is a grey value. The 16-bit bytes 0x1F, 0x7C form the word 0x7C1F, whose red
    // and blue are both 31, so the colour is 248, 0, 248. Alpha is 255 in all three cases, also
    // for the 16-bit entry whose top bit is clear.
    const Case akCases[] = {
        {8, {10, 77}, {77, 77, 77, 255}},
        {16, {0, 0, 0x1F, 0x7C}, {248, 0, 248, 255}},
        {15, {0, 0, 0xE0, 0x03}, {0, 248, 0, 255}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(int(kCase.m_ucEntryBits));
        TgaFixture kTga;
        kTga.m_ucImageType = 1;
        kTga.m_ucColorMapType = 1;
        // The map's two stored entries stand for the file's indices 100 and 101, so pixel 101
        // becomes index 1 of a palette that itself starts at 0.
        kTga.m_usMapFirst = 100;
        kTga.m_usMapLength = 2;
        kTga.m_ucMapEntryBits = kCase.m_ucEntryBits;
        kTga.m_aucColorMap = kCase.m_aucMap;
        kTga.m_ucDepth = 8;
        kTga.m_usWidth = 2;
        kTga.m_aucPixels = {101, 100}; // the first entry index is subtracted
        TgaImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{1, 0}));
        // The second entry is checked because a wrong entry size would read it from the wrong
        // bytes, while the first begins at the same place for any size.
        const NiPalette::PaletteEntry& kEntry = spPixels->GetPalette()->GetEntries()[1];
        EXPECT_EQ(kEntry.m_ucRed, kCase.m_kSecond.m_ucRed);
        EXPECT_EQ(kEntry.m_ucGreen, kCase.m_kSecond.m_ucGreen);
        EXPECT_EQ(kEntry.m_ucBlue, kCase.m_kSecond.m_ucBlue);
        EXPECT_EQ(kEntry.m_ucAlpha, kCase.m_kSecond.m_ucAlpha);
    }
}

TEST(TgaImageReaderTest, FourBitPixelsWithSixteenEntryMapGivePal4)
{
    // Rows are width / 2 bytes: an odd width drops its last pixel, and the bytes the rows do
    // not fill are cleared, also in a reused destination.
    struct Case
    {
        uint16_t usWidth;
        ImageBytes aucFileRows; // bottom row first
        // The level's size counts all pixels at half a byte each: 3 x 2 pixels take 3 bytes, while
        // the two rows of one byte fill just 2. The spare byte at the end must be 0. For 5 x 2 it
        // is 5 bytes with 4 filled.
        ImageBytes aucExpected;
    } const akCases[] = {
        {4, {0x12, 0x34, 0xAB, 0xCF}, {0xAB, 0xCF, 0x12, 0x34}},
        {3, {0x12, 0xAB}, {0xAB, 0x12, 0x00}},
        {5, {0x12, 0x34, 0xAB, 0xCF}, {0xAB, 0xCF, 0x12, 0x34, 0x00}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.usWidth);
        TgaFixture kTga;
        kTga.m_ucImageType = 1;
        kTga.m_ucColorMapType = 1;
        kTga.m_usMapLength = 16;
        kTga.m_ucMapEntryBits = 32;
        kTga.m_aucColorMap = TgaCountingMap(16, 4);
        kTga.m_ucDepth = 4;
        kTga.m_usWidth = kCase.usWidth;
        kTga.m_usHeight = 2;
        // The bottom row comes first in the file, so the expected bytes have the two rows swapped
        // as well.
        kTga.m_ucDescriptor = 0; // bottom to top
        kTga.m_aucPixels = kCase.aucFileRows;
        TgaImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::PALA4);
        // The odd width is still reported in full, although the rows carry one pixel less.
        EXPECT_EQ(spPixels->GetWidth(), kCase.usWidth);
        EXPECT_EQ(LevelBytes(*spPixels), kCase.aucExpected);
        EXPECT_EQ(spPixels->GetPalette()->GetNumEntries(), 16u);

        // Fills the level with a value found in none of the expected results, so a spare byte that
        // the second load failed to clear would show.
        std::fill_n(spPixels->GetPixels(0), spPixels->GetSizeInBytes(0), uint8_t(0xEE));
        NiRefPtr<NiPixelData> spReused = LoadImageBytes(kReader, kTga.Build(), spPixels.get());
        // Checks that the old object really was reused, for a fresh one would make the test of
        // stale bytes worthless.
        ASSERT_EQ(spReused.get(), spPixels.get());
        EXPECT_EQ(LevelBytes(*spReused), kCase.aucExpected);
        // One row short is refused.
        kTga.m_aucPixels.pop_back();
        EXPECT_FALSE(LoadImageBytes(kReader, kTga.Build()));
    }
}

TEST(TgaImageReaderTest, ReusesAFittingDestination)
{
    TgaFixture kTga;
    kTga.m_usWidth = 1;
    kTga.m_aucPixels = {1, 2, 3};
    NiRefPtr<NiPixelData> spExisting = MakePixels(1, 1, PFD::RGB24, {9, 9, 9});
    // Taken before the load, because the destination is overwritten in place and the old number
    // would be gone.
    const uint32_t uiRevision = spExisting->GetRevisionID();
    TgaImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build(), spExisting.get());
    EXPECT_EQ(spPixels.get(), spExisting.get());
    EXPECT_EQ(LevelBytes(*spExisting), (ImageBytes{3, 2, 1}));
    // The object stays the same while its pixels change, so a new revision number is what tells a
    // holder of the pointer about the new content.
    EXPECT_NE(spExisting->GetRevisionID(), uiRevision);

    // Two pixels wide where the file has one: the destination does not fit, so the reader must
    // give back another object.
    NiRefPtr<NiPixelData> spOther = MakePixels(2, 1, PFD::RGB24, {});
    NiRefPtr<NiPixelData> spFresh = LoadImageBytes(kReader, kTga.Build(), spOther.get());
    ASSERT_TRUE(spFresh);
    EXPECT_NE(spFresh.get(), spOther.get());
}

TEST(TgaImageReaderTest, RefusesMalformedFiles)
{
    TgaFixture kGood;
    kGood.m_ucImageType = 1;
    kGood.m_ucColorMapType = 1;
    kGood.m_usMapLength = 4;
    kGood.m_ucMapEntryBits = 24;
    kGood.m_aucColorMap = TgaCountingMap(4, 3);
    kGood.m_ucDepth = 8;
    kGood.m_usWidth = 2;
    kGood.m_usHeight = 2;
    kGood.m_aucPixels = {0, 1, 2, 3};
    TgaImageReader kReader;
    // The unchanged file has to load first. Otherwise the refusals below could come from a fault
    // in the base file and not from the change under test.
    ASSERT_TRUE(LoadImageBytes(kReader, kGood.Build()));

    struct Case
    {
        const char* m_pcName;
        TgaFixture m_kTga;
    };
    std::vector<Case> akCases;
    // Each case gets its own copy of the good file before the change is applied, so changes do not
    // add up from one case to the next.
    auto Add = [&](const char* pcName, auto fnChange) {
        Case kCase{pcName, kGood};
        fnChange(kCase.m_kTga);
        akCases.push_back(kCase);
    };
    // Neither number passes 16383 alone, but together they give 16500.
    Add("map beyond 16383", [](TgaFixture& k) { k.m_usMapFirst = 16000; k.m_usMapLength = 500; });
    Add("true colour depth 4", [](TgaFixture& k) { k.m_ucImageType = 2; k.m_ucColorMapType = 0; k.m_ucDepth = 4; });
    Add("image type 5", [](TgaFixture& k) { k.m_ucImageType = 5; });
    Add("image type 0", [](TgaFixture& k) { k.m_ucImageType = 0; });
    // Four entries allow the indices 0 to 3, so 4 is the first one outside.
    Add("index outside the map", [](TgaFixture& k) { k.m_aucPixels = {0, 1, 4, 3}; });
    // With the first index at 1, the pixel of index 0 points below the map.
    Add("index below the first entry", [](TgaFixture& k) { k.m_usMapFirst = 1; });
    // The map bytes are complete, so what is refused is the pairing of 8-bit pixels with exactly
    // 16 entries. Maps of 2, 3, 4 and 256 entries load with 8-bit pixels in this file.
    Add("8-bit pixels with a 16-entry map", [](TgaFixture& k) {
        k.m_usMapLength = 16;
        k.m_aucColorMap = TgaCountingMap(16, 3);
    });
    // A row of two 4-bit pixels is one byte, so the two bytes are the whole image and the size of
    // the map is the cause of the refusal.
    Add("4-bit pixels with a 4-entry map", [](TgaFixture& k) { k.m_ucDepth = 4; k.m_aucPixels = {0x01, 0x23}; });
    // Eight bytes are enough for 2 x 2 pixels of 16 bits, so the data is not cut short.
    Add("16-bit colour-mapped pixels", [](TgaFixture& k) { k.m_ucDepth = 16; k.m_aucPixels.resize(8); });
    Add("map longer than 256 entries", [](TgaFixture& k) {
        // The map's bytes grow along with its length. Without them the file would be refused as
        // truncated and the limit on the length would go untested.
        k.m_usMapLength = 300;
        k.m_aucColorMap = TgaCountingMap(300, 3);
    });
    Add("colour-mapped without a map", [](TgaFixture& k) { k.m_ucColorMapType = 0; k.m_aucColorMap.clear(); });
    Add("unknown map entry size", [](TgaFixture& k) { k.m_ucMapEntryBits = 12; });
    // The pixels are removed too, since they would follow the five map bytes directly and be taken
    // for more of the map.
    Add("truncated map", [](TgaFixture& k) { k.m_aucColorMap.resize(5); k.m_aucPixels.clear(); });
    Add("truncated pixels", [](TgaFixture& k) { k.m_aucPixels.resize(3); });
    Add("zero width", [](TgaFixture& k) { k.m_usWidth = 0; });
    Add("width beyond the limit", [](TgaFixture& k) { k.m_usWidth = 20000; });
    Add("depth 12", [](TgaFixture& k) { k.m_ucImageType = 2; k.m_ucColorMapType = 0; k.m_ucDepth = 12; });
    // The raw packet supplies two pixels, then 0x81 announces a run of two whose value byte is not
    // there.
    Add("run-length data cut", [](TgaFixture& k) {
        k.m_ucImageType = 9;
        k.m_aucPixels = {0x01, 0, 1, 0x81};
    });
    // One run of four would cover the whole 2 x 2 image, so the refusal is due to the 4-bit depth
    // in a run-length file.
    Add("run-length 4-bit", [](TgaFixture& k) {
        k.m_ucImageType = 9;
        k.m_ucDepth = 4;
        k.m_usMapLength = 16;
        k.m_aucColorMap = TgaCountingMap(16, 3);
        k.m_aucPixels = {0x83, 0x00};
    });
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        EXPECT_FALSE(LoadImageBytes(kReader, kCase.m_kTga.Build()));
    }
    // Three bytes do not even fill the 18-byte header.
    EXPECT_FALSE(LoadImageBytes(kReader, ImageBytes{2, 0, 2}));
}

TEST(TgaImageReaderTest, HeaderCutShortIsRefused)
{
    TgaFixture kTga;
    kTga.m_aucPixels = {1, 2, 3};
    TgaImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    // The whole file must parse, so that a refusal of the shorter ones is due to the cut alone.
    ASSERT_TRUE(ParseImageBytes(kReader, kTga.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    // 18 is the length of a TGA header. The helper returns the cut lengths that were accepted, and
    // the list has to be empty.
    EXPECT_EQ(CutHeadersAccepted(kReader, kTga.Build(), 18), std::vector<size_t>{});
}

// Rows of runs of every length from 1 to 9 and raw packets between them, at 24 and 32 bits and
// at widths with and without a 16-pixel tail: every pixel against the packets, with the row
// ends cutting packets.
TEST(TgaImageReaderTest, RunLengthRunsOfEveryLengthMatchThePackets)
{
    for (uint8_t ucDepth : {uint8_t(24), uint8_t(32)})
    {
        for (uint16_t usWidth : {uint16_t(7), uint16_t(16), uint16_t(37)})
        {
            SCOPED_TRACE(testing::Message() << int(ucDepth) << " bits, width " << usWidth);
            // Three or four bytes a pixel, so pieces of 16 bytes end inside a pixel at 24 bits and
            // between pixels at 32.
            const uint32_t uiBytes = ucDepth / 8u;
            constexpr uint16_t kHeight = 4;
            const uint32_t uiPixels = uint32_t(usWidth) * kHeight;
            TgaFixture kTga;
            kTga.m_ucImageType = 10;
            kTga.m_ucDepth = ucDepth;
            kTga.m_usWidth = usWidth;
            kTga.m_usHeight = kHeight;
            // One entry for each pixel written so far, in the byte order of the file. Its size
            // also tells the position in the image and varies the colours.
            std::vector<ImageBytes> aaucFilePixels;
            uint32_t uiLength = 1;
            while (aaucFilePixels.size() < uiPixels)
            {
                // The last run is shortened to the room left, so the packets fill the image
                // exactly.
                const uint32_t uiRun = std::min<uint32_t>(uiLength, uiPixels - uint32_t(aaucFilePixels.size()));
                ImageBytes aucPixel;
                for (uint32_t b = 0; b < uiBytes; ++b)
                    aucPixel.push_back(uint8_t(aaucFilePixels.size() * 5 + b * 60 + 3));
                // The high bit marks a run and the rest holds the count less one: a run of 9
                // pixels is 0x88. Just one pixel value follows it.
                kTga.m_aucPixels.push_back(uint8_t(0x80 | (uiRun - 1)));
                kTga.m_aucPixels.insert(kTga.m_aucPixels.end(), aucPixel.begin(), aucPixel.end());
                for (uint32_t i = 0; i < uiRun; ++i)
                    aaucFilePixels.push_back(aucPixel);
                // A raw packet of two pixels after every run, where room is left.
                if (aaucFilePixels.size() + 2 <= uiPixels)
                {
                    // A header of 1 is a raw packet of two pixels.
                    kTga.m_aucPixels.push_back(1);
                    for (uint32_t i = 0; i < 2; ++i)
                    {
                        ImageBytes aucRaw;
                        for (uint32_t b = 0; b < uiBytes; ++b)
                            aucRaw.push_back(uint8_t(aaucFilePixels.size() * 11 + b * 70 + 1));
                        kTga.m_aucPixels.insert(kTga.m_aucPixels.end(), aucRaw.begin(), aucRaw.end());
                        aaucFilePixels.push_back(aucRaw);
                    }
                }
                // Goes from 1 to 9 and then starts at 1 again. At width 7 the first packets, 1 + 2
                // + 2 + 2 pixels, end exactly with the row. The next, 3 + 2 + 4, reach pixel 16
                // and so cross the end of the second row at 14.
                uiLength = uiLength % 9 + 1;
            }
            ImageBytes aucExpected;
            for (const ImageBytes& aucPixel : aaucFilePixels)
            {
                aucExpected.insert(aucExpected.end(), {aucPixel[2], aucPixel[1], aucPixel[0]});
                if (uiBytes == 4)
                    aucExpected.push_back(aucPixel[3]);
            }
            TgaImageReader kReader;
            NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
            ASSERT_TRUE(spPixels);
            EXPECT_EQ(LevelBytes(*spPixels), aucExpected);
        }
    }
}

TEST(TgaImageReaderTest, TheProjectsWriterRoundTripsThroughTheReaderAndRefusesBadSizes)
{
    // 2 x 2, rows top first: opaque red, half-transparent green / blue, transparent white.
    const uint32_t auiArgb[] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00FFFFFFu};
    // The words are laid out as alpha, red, green, blue from the top byte down: 0x8000FF00 is
    // alpha 128 with full green, so it reads back as 0, 255, 0, 128. The last pixel keeps its
    // white although its alpha is 0.
    const std::vector<uint8_t> kFile = BuildTga32(2, 2, auiArgb);
    TgaImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, ImageBytes(kFile.begin(), kFile.end()));
    ASSERT_TRUE(spPixels);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::RGBA32);
    EXPECT_EQ(LevelBytes(*spPixels),
              (ImageBytes{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0}));

    struct Case
    {
        const char* m_pcName;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        size_t m_uiPixels;
    };
    // 65536 is one more than the header's 16-bit size fields can hold. That case still gets all
    // its pixels, so the width alone is the reason for refusing it.
    const Case akRefused[] = {
        {"no width", 0, 2, 0}, {"no height", 2, 0, 0}, {"too wide", 65536, 1, 65536}, {"too few pixels", 2, 2, 3},
    };
    for (const Case& kCase : akRefused)
    {
        SCOPED_TRACE(kCase.m_pcName);
        const std::vector<uint32_t> kPixels(kCase.m_uiPixels, 0xFF000000u);
        // The writer reports a refusal by returning no bytes at all.
        EXPECT_TRUE(BuildTga32(kCase.m_uiWidth, kCase.m_uiHeight, kPixels).empty());
    }
}

namespace
{
// A run-length TGA of random packets (1 to 128 pixels, runs and raw packets mixed, crossing row
// ends) and the pixels it holds in file order, so that the packets near the end of every row and
// those far from it, and the read-ahead's refills, all meet.
struct TgaLongRunLengthFile
{
    ImageBytes m_aucFile;
    // One entry for each decoded pixel, with runs already repeated, but its bytes still in file
    // order with blue first.
    std::vector<ImageBytes> m_aaucPixels;
};

// The pixels a run-length TGA holds (file order, file bytes) as the reader gives them: grey
// copied to red, green and blue; 16-bit 5-5-5 widened; 24 and 32 bits in red-green-blue order.
ImageBytes TgaDecodedPixels(const std::vector<ImageBytes>& aaucPixels)
{
    ImageBytes aucOut;
    for (const ImageBytes& aucPixel : aaucPixels)
    {
        // The number of bytes in a pixel is enough to pick the conversion: 1 is grey, 2 is 5-5-5,
        // and 3 or 4 are full colour channels.
        if (aucPixel.size() == 1)
        {
            aucOut.insert(aucOut.end(), {aucPixel[0], aucPixel[0], aucPixel[0]});
        }
        else if (aucPixel.size() == 2)
        {
            // The low byte comes first in the file. The masks below leave out bit 15, so 0xFC00
            // and 0x7C00 both decode to 248, 0, 0.
            const uint32_t uiPixel = uint32_t(aucPixel[0]) | (uint32_t(aucPixel[1]) << 8);
            aucOut.insert(aucOut.end(), {uint8_t(((uiPixel >> 10) & 0x1F) << 3), uint8_t(((uiPixel >> 5) & 0x1F) << 3),
                                         uint8_t((uiPixel & 0x1F) << 3)});
        }
        else
        {
            aucOut.insert(aucOut.end(), {aucPixel[2], aucPixel[1], aucPixel[0]});
            if (aucPixel.size() == 4)
                aucOut.push_back(aucPixel[3]);
        }
    }
    return aucOut;
}

// Appends to the file a run (high bit set) or a raw packet of uiCount random pixels of uiBytes
// bytes, and to the pixels the ones it holds.
template <class NextFn>
void TgaAppendRandomPacket(TgaFixture& kTga, TgaLongRunLengthFile& kOut, uint32_t uiBytes, uint32_t uiCount,
                           NextFn& Next)
{
    const bool bRun = (Next() & 1) != 0;
    // The count must be from 1 to 128, as it is stored less one in seven bits. A raw packet of 130
    // pixels would give 129, which has the high bit set and would read as a run.
    kTga.m_aucPixels.push_back(uint8_t((bRun ? 0x80 : 0) | (uiCount - 1)));
    // A run writes one pixel and records it uiCount times. A raw packet writes uiCount pixels and
    // records each once. Both add the same number of pixels to the list.
    for (uint32_t i = 0; i < (bRun ? 1 : uiCount); ++i)
    {
        ImageBytes aucPixel;
        for (uint32_t b = 0; b < uiBytes; ++b)
            aucPixel.push_back(uint8_t(Next()));
        kTga.m_aucPixels.insert(kTga.m_aucPixels.end(), aucPixel.begin(), aucPixel.end());
        for (uint32_t j = 0; j < (bRun ? uiCount : 1); ++j)
            kOut.m_aaucPixels.push_back(aucPixel);
    }
}

// Adds random packets until the list holds exactly width times height pixels. The seed depends on
// the depth alone, so a failing file comes out the same on every run.
TgaLongRunLengthFile TgaMakeLongRunLength(uint8_t ucType, uint8_t ucDepth, uint16_t usWidth, uint16_t usHeight)
{
    const uint32_t uiBytes = ucDepth / 8u;
    const uint32_t uiPixels = uint32_t(usWidth) * usHeight;
    TgaFixture kTga;
    kTga.m_ucImageType = ucType;
    kTga.m_ucDepth = ucDepth;
    kTga.m_usWidth = usWidth;
    kTga.m_usHeight = usHeight;
    TgaLongRunLengthFile kOut;
    uint32_t uiSeed = 12345u + ucDepth;
    const auto Next = [&uiSeed]() {
        uiSeed = uiSeed * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, and the lowest merely alternates.
        // Shifting them away matters because the choice between run and raw packet looks at one
        // bit.
        return uiSeed >> 8;
    };
    while (kOut.m_aaucPixels.size() < uiPixels)
    {
        const uint32_t uiLeft = uiPixels - uint32_t(kOut.m_aaucPixels.size());
        // Capping the count at the pixels left makes the last packet end with the image.
        const uint32_t uiCount = std::min<uint32_t>(Next() % 128 + 1, uiLeft);
        TgaAppendRandomPacket(kTga, kOut, uiBytes, uiCount, Next);
    }
    kOut.m_aucFile = kTga.Build();
    return kOut;
}
} // namespace

TEST(TgaImageReaderTest, LongRunLengthFilesDecodeAlikeFromMemoryAndThroughTheReadAhead)
{
    struct Case
    {
        uint8_t m_ucType;
        uint8_t m_ucDepth;
        uint16_t m_usHeight;
    };
    // Grey (one byte a pixel), 24 and 32 bits; the widths are odd and the files over the 64 KB
    // read-ahead, so packets straddle its refills when read from a file.
    for (const Case& kCase : {Case{11, 8, 460}, Case{10, 24, 160}, Case{10, 32, 125}})
    {
        SCOPED_TRACE(testing::Message() << int(kCase.m_ucDepth) << " bits");
        const TgaLongRunLengthFile kFile = TgaMakeLongRunLength(kCase.m_ucType, kCase.m_ucDepth, 301, kCase.m_usHeight);
        // Runs shrink the data by an amount that depends on the random packets, so the size is
        // checked and not assumed. In a smaller file the read-ahead might never refill, and the
        // test would prove nothing about it.
        ASSERT_GT(kFile.m_aucFile.size(), 65536u);
        const ImageBytes aucExpected = TgaDecodedPixels(kFile.m_aaucPixels);

        TgaImageReader kReader;
        NiRefPtr<NiPixelData> spFromMemory = LoadImageBytes(kReader, kFile.m_aucFile);
        ASSERT_TRUE(spFromMemory);
        EXPECT_EQ(LevelBytes(*spFromMemory), aucExpected);

        // The depth in the name keeps the files of the three cases apart.
        const std::string kPath =
            WriteImageTestFile("long_rle_" + std::to_string(kCase.m_ucDepth) + ".tga", kFile.m_aucFile);
        std::unique_ptr<NiBinaryFile> spFile = NiBinaryFile::Open(kPath.c_str(), NiBinaryFile::READ_ONLY, 4096);
        ASSERT_TRUE(spFile->IsGood());
        // The same bytes as before, now read from an open file, with null as the destination so
        // that the reader makes its own.
        NiRefPtr<NiPixelData> spFromFile = kReader.LoadPixels(*spFile, nullptr);
        ASSERT_TRUE(spFromFile);
        EXPECT_EQ(LevelBytes(*spFromFile), aucExpected);

        // Cut short anywhere in the packets, in memory, the file is refused.
        ImageBytes aucCut(kFile.m_aucFile.begin(), kFile.m_aucFile.end() - 1);
        EXPECT_FALSE(LoadImageBytes(kReader, aucCut));
        // The second cut is far from the end, so the packets run out with many rows still to fill.
        aucCut.resize(aucCut.size() / 2);
        EXPECT_FALSE(LoadImageBytes(kReader, aucCut));
    }
}

namespace
{
// A run-length TGA whose packets end where rows and the readers' 16-byte pieces meet them: each
// packet ends exactly at the row's end, one pixel short of it, one pixel into the next row, just
// within 16 or 32 bytes of the row's end, short (1 to 3 pixels) or anywhere (1 to 128 pixels);
// runs and raw packets mixed.
TgaLongRunLengthFile TgaMakeRowEndPackets(uint8_t ucDepth, uint16_t usWidth, uint16_t usHeight, uint32_t uiSeed)
{
    const uint32_t uiBytes = ucDepth / 8u;
    const uint32_t uiPixels = uint32_t(usWidth) * usHeight;
    TgaFixture kTga;
    // Type 11 is run-length grey and type 10 run-length true colour.
    kTga.m_ucImageType = ucDepth == 8 ? 11 : 10;
    kTga.m_ucDepth = ucDepth;
    kTga.m_usWidth = usWidth;
    kTga.m_usHeight = usHeight;
    TgaLongRunLengthFile kOut;
    const auto Next = [&uiSeed]() {
        uiSeed = uiSeed * 1103515245u + 12345u;
        return uiSeed >> 8;
    };
    while (kOut.m_aaucPixels.size() < uiPixels)
    {
        const uint32_t uiDone = uint32_t(kOut.m_aaucPixels.size());
        // Always from 1 to the width: at the start of a row the remainder is 0 and the whole row
        // is left.
        const uint32_t uiToRowEnd = usWidth - uiDone % usWidth;
        // The pixels that fit in 16 bytes, or those needed to cover 32. At 24 bits this is 16 / 3
        // = 5 or 34 / 3 = 11.
        const uint32_t uiNearEnd = ((Next() & 1) ? 16 : 32 + uiBytes - 1) / uiBytes;
        uint32_t uiCount = 0;
        switch (Next() % 6)
        {
        case 0: uiCount = uiToRowEnd; break;
        // Gives 0 when one pixel is left in the row. The clamp below turns that into a packet of
        // one pixel.
        case 1: uiCount = uiToRowEnd - 1; break;
        case 2: uiCount = uiToRowEnd + 1; break;
        // Ends the packet with exactly uiNearEnd pixels left in the row, or at the row's end if
        // the row has no more than that left.
        case 3: uiCount = uiToRowEnd > uiNearEnd ? uiToRowEnd - uiNearEnd : uiToRowEnd; break;
        case 4: uiCount = Next() % 3 + 1; break;
        default: uiCount = Next() % 128 + 1; break;
        }
        // Keeps the count within what a packet can hold and what the image still needs: a whole
        // row of 150 pixels becomes a packet of 128. The loop condition leaves at least one pixel,
        // so the upper bound is never below the lower.
        uiCount = std::clamp<uint32_t>(uiCount, 1, std::min<uint32_t>(128, uiPixels - uiDone));
        TgaAppendRandomPacket(kTga, kOut, uiBytes, uiCount, Next);
    }
    kOut.m_aucFile = kTga.Build();
    return kOut;
}

// Restores the shuffle paths however a test ends.
struct TgaShufflesAllowed
{
    explicit TgaShufflesAllowed(bool bAllow) { AllowPixelRowWideShuffles(bAllow); }
    // Sets the switch to true and not to the value it had before, so code after the guard runs
    // with shuffles allowed.
    ~TgaShufflesAllowed() { AllowPixelRowWideShuffles(true); }
};
} // namespace

TEST(TgaImageReaderTest, RunLengthPacketsAroundTheRowEndDecodeAlikeWithAndWithoutShuffles)
{
    // Packets crossing a row's end carry on in the next row; widths of one pixel, odd widths and
    // widths around the 16-byte pieces; every depth; top-down and bottom-up rows.
    for (bool bWide : {true, false})
    {
        // Lives for one pass of the loop. An assertion that leaves the test early still runs its
        // destructor.
        const TgaShufflesAllowed kAllowed(bWide);
        for (uint8_t ucDepth : {uint8_t(8), uint8_t(16), uint8_t(24), uint8_t(32)})
        {
            for (uint16_t usWidth : {uint16_t(1), uint16_t(2), uint16_t(5), uint16_t(6), uint16_t(7), uint16_t(11),
                                     uint16_t(16), uint16_t(17), uint16_t(22), uint16_t(43), uint16_t(150)})
            {
                for (uint8_t ucDescriptor : {uint8_t(0x20), uint8_t(0)})
                {
                    SCOPED_TRACE(testing::Message() << (bWide ? "shuffles, " : "plain, ") << int(ucDepth)
                                                    << " bits, width " << usWidth
                                                    << (ucDescriptor ? " top-down" : " bottom-up"));
                    constexpr uint16_t kHeight = 9;
                    // The seed is made from the width and the depth but not from the shuffle
                    // setting or the row order, so the same packets are decoded in all four
                    // combinations.
                    TgaLongRunLengthFile kFile = TgaMakeRowEndPackets(ucDepth, usWidth, kHeight, usWidth * 131u + ucDepth);
                    // Byte 17, the last of the header, is the descriptor. Changing it in the
                    // finished file turns the row order without touching the packets.
                    kFile.m_aucFile[17] = ucDescriptor;
                    const ImageBytes aucTopDown = TgaDecodedPixels(kFile.m_aaucPixels);
                    ImageBytes aucExpected = aucTopDown;
                    if (ucDescriptor == 0)
                    {
                        // For bottom-up files the expected rows are turned over: of the nine, file
                        // row 0 goes to image row 8 and file row 8 to the top.
                        const size_t uiRow = aucTopDown.size() / kHeight;
                        for (uint32_t y = 0; y < kHeight; ++y)
                            std::copy_n(aucTopDown.begin() + ptrdiff_t(y * uiRow), uiRow,
                                        aucExpected.begin() + ptrdiff_t((kHeight - 1 - y) * uiRow));
                    }
                    TgaImageReader kReader;
                    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kFile.m_aucFile);
                    ASSERT_TRUE(spPixels);
                    EXPECT_EQ(LevelBytes(*spPixels), aucExpected);
                    // A file cut inside its last packet is refused.
                    const ImageBytes aucCut(kFile.m_aucFile.begin(), kFile.m_aucFile.end() - 1);
                    EXPECT_FALSE(LoadImageBytes(kReader, aucCut));
                }
            }
        }
    }
}

TEST(TgaImageReaderTest, ShortPacketJustBeforeTheRowEndLeavesTheRowBelowAlone)
{
    // Bottom-up rows of 40 pixels: a raw packet, a raw packet of one pixel, then a run that ends
    // the row, 16 to 18 bytes long. The rows are stored bottom row last, so a write past the one-
    // pixel packet's row would land in the row decoded before it; twelve rows keep enough packets
    // ahead for the fixed-piece path to take them.
    constexpr uint16_t kWidth = 40;
    constexpr uint16_t kHeight = 12;
    for (bool bWide : {true, false})
    {
        const TgaShufflesAllowed kAllowed(bWide);
        for (uint8_t ucDepth : {uint8_t(24), uint8_t(32)})
        {
            SCOPED_TRACE(testing::Message() << (bWide ? "shuffles, " : "plain, ") << int(ucDepth) << " bits");
            const uint32_t uiBytes = ucDepth / 8u;
            // Six pixels of 3 bytes are 18 bytes and four pixels of 4 bytes are 16, so the closing
            // run just covers a 16-byte piece.
            const uint32_t uiRunPixels = uiBytes == 3 ? 6 : 4;
            TgaFixture kTga;
            kTga.m_ucImageType = 10;
            kTga.m_ucDepth = ucDepth;
            kTga.m_usWidth = kWidth;
            kTga.m_usHeight = kHeight;
            kTga.m_ucDescriptor = 0;
            std::vector<ImageBytes> aaucPixels;
            uint8_t ucNext = 1;
            // Writes one pixel to the file but records it in the list it is given. A run can thus
            // keep its single stored pixel apart and repeat it in the image afterwards.
            const auto AddPixel = [&](std::vector<ImageBytes>& rOut) {
                ImageBytes aucPixel;
                // The step of 7 is odd, so the byte passes through all 256 values before one comes
                // back, and a pixel copied to the wrong place is easy to see.
                for (uint32_t b = 0; b < uiBytes; ++b)
                    aucPixel.push_back(ucNext += 7);
                kTga.m_aucPixels.insert(kTga.m_aucPixels.end(), aucPixel.begin(), aucPixel.end());
                rOut.push_back(aucPixel);
            };
            for (uint32_t y = 0; y < kHeight; ++y)
            {
                // Leaves room for the one-pixel packet and the run: 33 pixels at 24 bits, 35 at 32
                // bits. Every row therefore ends together with a packet.
                const uint32_t uiRaw = kWidth - 1 - uiRunPixels;
                kTga.m_aucPixels.push_back(uint8_t(uiRaw - 1));
                for (uint32_t i = 0; i < uiRaw; ++i)
                    AddPixel(aaucPixels);
                // A header of 0 is a raw packet of one pixel. A 16-byte piece written for it
                // reaches past its 3 or 4 bytes into the room of the run.
                kTga.m_aucPixels.push_back(0);
                AddPixel(aaucPixels);
                // 0x85 for the run of six pixels, 0x83 for the run of four.
                kTga.m_aucPixels.push_back(uint8_t(0x80 | (uiRunPixels - 1)));
                std::vector<ImageBytes> aaucRun;
                AddPixel(aaucRun);
                aaucPixels.insert(aaucPixels.end(), uiRunPixels, aaucRun[0]);
            }
            const ImageBytes aucFileOrder = TgaDecodedPixels(aaucPixels);
            const size_t uiRow = aucFileOrder.size() / kHeight;
            ImageBytes aucExpected(aucFileOrder.size());
            // Turns the rows over, as the file starts at the bottom: file row 0 becomes image row
            // 11. A stray write over the end of a row would damage the row below it, which was
            // decoded earlier and is not written again.
            for (uint32_t y = 0; y < kHeight; ++y)
                std::copy_n(aucFileOrder.begin() + ptrdiff_t(y * uiRow), uiRow,
                            aucExpected.begin() + ptrdiff_t((kHeight - 1 - y) * uiRow));
            TgaImageReader kReader;
            NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kTga.Build());
            ASSERT_TRUE(spPixels);
            EXPECT_EQ(LevelBytes(*spPixels), aucExpected);
        }
    }
}
