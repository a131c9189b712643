/*
 * Checks the BMP reader on files built in memory by BmpFixture, so each test sets just the header
 * fields, colour table and pixel bytes it is about. ParseImageBytes covers what the reader reports
 * about a file, and LoadImageBytes yields pixel data whose level bytes and palette are compared
 * with values worked out by hand. Accepted files cover 4, 8, 24 and 32 bits, both row orders and
 * unusual offsets. Refused ones are mostly small changes to a file that loads.
 */
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/BmpImageReader.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>

namespace
{
using PFD = PixelFormatDesc;

// Returns a copy of one palette entry. The pixel data must hold a palette and the index must lie
// below its entry count, as neither is checked here.
NiPalette::PaletteEntry BmpEntry(const NiPixelData& kPixels, uint32_t uiIndex)
{
    return kPixels.GetPalette()->GetEntries()[uiIndex];
}
} // namespace

TEST(BmpImageReaderTest, AcceptsBmpInAnyCase)
{
    BmpImageReader kReader;
    EXPECT_TRUE(kReader.AcceptsExtension(".bmp"));
    EXPECT_TRUE(kReader.AcceptsExtension(".BmP"));
    EXPECT_FALSE(kReader.AcceptsExtension(".dib"));
}

TEST(BmpImageReaderTest, TwentyFourBitRowsSkipTheirPadding)
{
    BmpFixture kBmp;
    kBmp.m_iWidth = 3;
    kBmp.m_iHeight = 2;
    // Bottom row first; each 9-byte row is padded to 12.
    kBmp.m_aucPixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
    BmpImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PFD kFormat;
    // Starts as true so that the false expected below proves the reader wrote the value.
    bool bMipmapped = true;
    ASSERT_TRUE(ParseImageBytes(kReader, kBmp.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    EXPECT_EQ(uiWidth, 3u);
    EXPECT_EQ(uiHeight, 2u);
    EXPECT_TRUE(kFormat == PFD::RGB24);
    EXPECT_FALSE(bMipmapped);
    EXPECT_EQ(uiFaces, 1u);

    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kBmp.Build());
    ASSERT_TRUE(spPixels);
    // The second stored row is the top one, so it comes out first, and each pixel turns from
    // blue-green-red into red-green-blue: 11, 12, 13 becomes 13, 12, 11. None of the 0xEE padding
    // may appear.
    EXPECT_EQ(LevelBytes(*spPixels),
              (ImageBytes{13, 12, 11, 16, 15, 14, 19, 18, 17, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(BmpImageReaderTest, NegativeHeightIsReadTopToBottom)
{
    BmpFixture kBmp;
    kBmp.m_iWidth = 1;
    // The sign only gives the row order; the height reported is 2.
    kBmp.m_iHeight = -2;
    kBmp.m_usBitCount = 32;
    kBmp.m_aucPixels = {1, 2, 3, 4, 5, 6, 7, 8};
    BmpImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kBmp.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::RGBA32);
    EXPECT_EQ(spPixels->GetHeight(), 2u);
    // The first stored row stays first. Red and blue swap places while the fourth byte, alpha,
    // keeps its own: 1, 2, 3, 4 becomes 3, 2, 1, 4.
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(BmpImageReaderTest, FourBitIndicesAreWidenedHighNibbleFirst)
{
    BmpFixture kBmp;
    kBmp.m_iWidth = 3;
    kBmp.m_iHeight = 1;
    kBmp.m_usBitCount = 4;
    kBmp.m_uiColorsUsed = 4;
    kBmp.m_auiColorTable = {0x000000, 0x112233, 0x445566, 0x778899};
    // Three 4-bit pixels need two bytes, padded to four. 0x12 gives 1 then 2, and 0x30 gives 3;
    // its low nibble lies past the width and is dropped.
    kBmp.m_aucPixels = {0x12, 0x30, 0, 0};
    BmpImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kBmp.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::PAL8);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{1, 2, 3}));
    ASSERT_NE(spPixels->GetPalette(), nullptr);
    // The palette has 256 entries although the file carries four, so any 8-bit index has an entry.
    EXPECT_EQ(spPixels->GetPalette()->GetNumEntries(), 256u);
    EXPECT_FALSE(spPixels->GetPalette()->GetHasAlpha());
    const NiPalette::PaletteEntry kEntry = BmpEntry(*spPixels, 2);
    EXPECT_EQ(kEntry.m_ucRed, 0x44);
    EXPECT_EQ(kEntry.m_ucGreen, 0x55);
    EXPECT_EQ(kEntry.m_ucBlue, 0x66);
    // Entries read from the file are made opaque, although the top byte of 0x00445566 is 0.
    EXPECT_EQ(kEntry.m_ucAlpha, 255);
    // Entries the file does not carry are zero.
    EXPECT_EQ(BmpEntry(*spPixels, 200).m_ucRed, 0);
    EXPECT_EQ(BmpEntry(*spPixels, 200).m_ucAlpha, 0);
}

TEST(BmpImageReaderTest, EightBitWithDefaultColourCountAndPaddedRows)
{
    BmpFixture kBmp;
    kBmp.m_iWidth = 2;
    kBmp.m_iHeight = 2;
    kBmp.m_usBitCount = 8;
    // The table is grey, entry i holding i in all three colours, so an entry's value shows which
    // index was read. The colour count in the header is left at the fixture's default.
    for (uint32_t i = 0; i < 256; ++i)
        kBmp.m_auiColorTable.push_back(i * 0x010101u);
    kBmp.m_aucPixels = {7, 8, 0xEE, 0xEE, 250, 251, 0xEE, 0xEE};
    BmpImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kBmp.Build());
    ASSERT_TRUE(spPixels);
    // Each row of two bytes is padded to four; the bottom row 7, 8 is stored first and so comes
    // out last.
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{250, 251, 7, 8}));
    EXPECT_EQ(BmpEntry(*spPixels, 251).m_ucGreen, 251);
}

TEST(BmpImageReaderTest, ColourTableFollowsALongerInformationHeaderAndPixelsTheirOffset)
{
    BmpFixture kBmp;
    kBmp.m_iWidth = 1;
    kBmp.m_iHeight = 1;
    kBmp.m_usBitCount = 8;
    kBmp.m_uiColorsUsed = 2;
    kBmp.m_uiExtraInfoBytes = 68; // a 108-byte information header
    kBmp.m_auiColorTable = {0x010203, 0x0A0B0C};
    // The table starts at 14 + 108 = 122 and ends at 130, while the pixels start at 140. A reader
    // that assumed a 40-byte header, or pixels right behind the table, would pick up the wrong
    // bytes.
    kBmp.m_iDataOffset = 14 + 108 + 8 + 10; // ten bytes between table and pixels
    kBmp.m_aucPixels = {1, 0, 0, 0};
    BmpImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kBmp.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{1}));
    EXPECT_EQ(BmpEntry(*spPixels, 1).m_ucRed, 0x0A);
    EXPECT_EQ(BmpEntry(*spPixels, 1).m_ucBlue, 0x0C);
}

TEST(BmpImageReaderTest, PixelOffsetInsideTheHeadersReadsThePixelsAfterTheTable)
{
    // A writer that leaves the offset 0 or short: the rows follow the headers and the table,
    // exactly as with the offset that names that place.
    struct Case
    {
        uint16_t usBitCount;
        std::vector<uint32_t> auiTable;
        int64_t iOffset;
    } const akCases[] = {
        {24, {}, 0}, {24, {}, 20}, {24, {}, 53},
        {8, {0x102030, 0x405060}, 0}, {8, {0x102030, 0x405060}, 54 + 4},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(::testing::Message() << kCase.usBitCount << " bits, offset " << kCase.iOffset);
        BmpFixture kBmp;
        kBmp.m_iWidth = 2;
        kBmp.m_iHeight = 2;
        kBmp.m_usBitCount = kCase.usBitCount;
        kBmp.m_auiColorTable = kCase.auiTable;
        kBmp.m_uiColorsUsed = uint32_t(kCase.auiTable.size());
        kBmp.m_aucPixels = kCase.usBitCount == 24 ? ImageBytes{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}
                                                  : ImageBytes{0, 1, 0, 0, 1, 0, 0, 0};
        BmpImageReader kReader;
        // Loaded before the offset is overridden, so the fixture's own offset supplies the
        // reference image.
        NiRefPtr<NiPixelData> spExpected = LoadImageBytes(kReader, kBmp.Build());
        ASSERT_TRUE(spExpected);
        kBmp.m_iDataOffset = kCase.iOffset;
        ImageBytes aucFile = kBmp.Build();
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, aucFile);
        ASSERT_TRUE(spPixels);
        EXPECT_EQ(LevelBytes(*spPixels), LevelBytes(*spExpected));
        // Entry 1 is 0x405060; a red of 0x40 shows that the short offset did not move the colour
        // table.
        if (kCase.usBitCount == 8)
            EXPECT_EQ(BmpEntry(*spPixels, 1).m_ucRed, 0x40);
        // Still refused when the rows are cut short.
        aucFile.resize(aucFile.size() - 1);
        // The byte removed is only padding of the last stored row, yet the file is refused: rows
        // must be present at their full padded size.
        EXPECT_FALSE(LoadImageBytes(kReader, aucFile));
    }
}

TEST(BmpImageReaderTest, RefusesMalformedFiles)
{
    BmpFixture kGood;
    kGood.m_iWidth = 2;
    kGood.m_iHeight = 2;
    kGood.m_aucPixels = ImageBytes(16, 0x40);
    BmpImageReader kReader;
    // The unchanged file has to load, or the refusals below would prove nothing about the single
    // change each case makes.
    ASSERT_TRUE(LoadImageBytes(kReader, kGood.Build()));

    struct Case
    {
        const char* m_pcName;
        BmpFixture m_kBmp;
    };
    std::vector<Case> akCases;
    // Each case edits its own copy of kGood, so changes do not add up. The parameter is auto
    // because every lambda passed in has a type of its own.
    auto Add = [&](const char* pcName, auto fnChange) {
        Case kCase{pcName, kGood};
        fnChange(kCase.m_kBmp);
        akCases.push_back(kCase);
    };
    Add("bit count 16", [](BmpFixture& k) { k.m_usBitCount = 16; });
    Add("bit count 1", [](BmpFixture& k) { k.m_usBitCount = 1; });
    Add("compression 1", [](BmpFixture& k) { k.m_uiCompression = 1; });
    Add("compression 2", [](BmpFixture& k) { k.m_uiCompression = 2; });
    Add("more than 256 colours", [](BmpFixture& k) {
        k.m_usBitCount = 8;
        k.m_uiColorsUsed = 300;
        k.m_auiColorTable.assign(300, 0);
    });
    Add("zero width", [](BmpFixture& k) { k.m_iWidth = 0; });
    Add("negative width", [](BmpFixture& k) { k.m_iWidth = -2; });
    Add("zero height", [](BmpFixture& k) { k.m_iHeight = 0; });
    Add("width beyond the limit", [](BmpFixture& k) { k.m_iWidth = 100000; });
    // INT32_MIN has no positive counterpart in 32 bits, so a reader that simply negated it to get
    // the height would overflow.
    Add("most negative height", [](BmpFixture& k) { k.m_iHeight = INT32_MIN; });
    Add("information header too short", [](BmpFixture& k) { k.m_iDataOffset = 54; });
    // Two rows of 2 x 3 bytes, each padded to 8, need 16 bytes; 10 leave the second row
    // incomplete.
    Add("truncated rows", [](BmpFixture& k) { k.m_aucPixels.resize(10); });
    Add("truncated colour table", [](BmpFixture& k) {
        k.m_usBitCount = 8;
        k.m_uiColorsUsed = 200;
        k.m_auiColorTable.assign(10, 0);
        // The offset agrees with the 200 colours claimed, 200 x 4 = 800 bytes, so only the missing
        // table data is at fault.
        k.m_iDataOffset = 14 + 40 + 800;
        k.m_aucPixels.clear();
    });
    for (Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        ImageBytes aucFile = kCase.m_kBmp.Build();
        // Byte 14 is the low byte of the information header's size, which is patched in the
        // finished file: 12 instead of 40.
        if (std::string(kCase.m_pcName) == "information header too short")
            aucFile[14] = 12;
        // Keeps 40 bytes of table, ten entries out of the 200 the header claims.
        if (std::string(kCase.m_pcName) == "truncated colour table")
            aucFile.resize(14 + 40 + 40);
        EXPECT_FALSE(LoadImageBytes(kReader, aucFile));
    }
    EXPECT_FALSE(LoadImageBytes(kReader, ImageBytes{'B', 'M', 0, 0}));
    EXPECT_FALSE(LoadImageBytes(kReader, ImageBytes{'M', 'B', 0, 0}));
}

TEST(BmpImageReaderTest, HeaderCutShortIsRefused)
{
    BmpFixture kBmp;
    kBmp.m_aucPixels = {1, 2, 3, 0};
    BmpImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    // The whole file must parse first, so that refusing a shortened one can only be due to the
    // bytes cut off.
    ASSERT_TRUE(ParseImageBytes(kReader, kBmp.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    // 54 is the 14-byte file header plus the 40-byte information header; the list of accepted cuts
    // must be empty.
    EXPECT_EQ(CutHeadersAccepted(kReader, kBmp.Build(), 54), std::vector<size_t>{});
}
