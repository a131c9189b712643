/*
 * These tests check the pixel arithmetic of ImageConverter on tiny images whose results can be
 * worked out by hand. CanConvertFormat says which pairs of formats are possible, CopyConvertLevels
 * carries them out into a destination the caller has prepared, and ConvertToFormat adds
 * allocation, mipmaps and bump maps on top. Most conversions go through IccConvert, which prepares
 * a matching destination, and palettized sources take a palette whose entries can be computed from
 * their index. Refusals are tested as closely as results, because a null or false answer is the
 * converter's only sign that nothing was converted.
 */
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>

namespace
{
using PFD = PixelFormatDesc;

// A palette whose entry i is {i, 2i, 3i, 255 - i} (as bytes), uiCount entries.
NiPalette* IccPalette(uint32_t uiCount, bool bAlpha)
{
    // Values wrap at 8 bits: entry 10 is {10, 20, 30, 245}, while entry 100 has blue 300 - 256 =
    // 44. Alpha is filled in even when bAlpha is false, so a test can see whether the converter
    // obeys the flag or simply copies the byte.
    std::vector<NiPalette::PaletteEntry> akEntries(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
        akEntries[i] = NiPalette::PaletteEntry{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(255 - i)};
    // The palette is returned as a bare pointer; the caller must hand it to SetPalette or to an
    // NiRefPtr at once.
    return new NiPalette(bAlpha, uiCount, akEntries.data());
}

NiRefPtr<NiPixelData> IccConvert(ImageConverter& kConverter, const NiPixelData& kSource, const PFD& kDest)
{
    // CopyConvertLevels refuses a destination whose size, level count or face count differs, so
    // all of them are taken from the source. Only the format may differ.
    NiRefPtr<NiPixelData> spDest = new NiPixelData(kSource.GetWidth(), kSource.GetHeight(), kDest,
                                                   kSource.GetNumMipmapLevels(), kSource.GetNumFaces());
    // The -1 stands for all levels. Returning null on refusal keeps a test from comparing a
    // destination that was never filled.
    if (!kConverter.CopyConvertLevels(spDest.get(), &kSource, -1))
        return nullptr;
    return spDest;
}

// A 24-bit layout with green in the low byte, which the byte converters do not handle.
PFD IccGreenLow24()
{
    // Swapping only the meaning of the two lowest channels leaves a format that is still 24 bits
    // wide, so a converter that looked at the bit count alone would take it for RGB24.
    PFD kFormat = PFD::RGB24;
    kFormat.m_akChannels[0].m_uiComponent = PFD::COMP_GREEN;
    kFormat.m_akChannels[1].m_uiComponent = PFD::COMP_RED;
    return kFormat;
}
} // namespace

TEST(ImageConverterConvertTest, CanConvertFormatFollowsTheSourceTable)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    struct Case
    {
        const PFD* m_pkSource;
        const PFD* m_pkDest;
        bool m_bExpected;
    };
    const PFD kGreenLow = IccGreenLow24();
    // The rules are not symmetric. Compressed data can be unpacked, but nothing else becomes
    // compressed. PAL8 reaches BGR565 while PAL4 does not, and index formats change only between
    // those of equal index width: PALA8 to PAL8, but not PAL4 to PAL8. Equal formats pass even
    // where no other conversion exists, as R32F shows.
    const Case akCases[] = {
        {&PFD::RGBA32, &PFD::BGR565, true},   {&PFD::PAL4, &PFD::BGR565, false}, {&PFD::PAL8, &PFD::BGR565, true},
        {&PFD::RGB24, &PFD::DXT1, false},     {&PFD::DXT1, &PFD::DXT1, true},     {&PFD::PAL4, &PFD::RGB24, true},
        {&PFD::PAL4, &PFD::BGRA32, true},     {&PFD::PAL4, &PFD::PALA4, true},   {&PFD::PAL4, &PFD::PAL8, false},
        {&PFD::PALA8, &PFD::PAL8, true},      {&PFD::PAL8, &PFD::PALA4, false},  {&PFD::RGB24, &PFD::BUMP16, true},
        {&PFD::DXT5, &PFD::RGBA32, true},     {&PFD::DXT3, &PFD::BUMPLUMA32, true},
        {&PFD::RGB24, &PFD::RGBA64H, false},  {&PFD::BUMP16, &PFD::BUMPLUMA32, true},
        {&PFD::BUMP16, &PFD::RGBA32, false},  {&PFD::RGBA5551, &PFD::BGRA5551, true},
        {&PFD::BGRA5551, &PFD::RGBA5551, true}, {&PFD::RGBA5551, &PFD::BGR565, false},
        {&PFD::BGR565, &PFD::RGBA32, false},  {&PFD::RGB24, &PFD::BGR24, true},   {&PFD::RGB24, &kGreenLow, false},
        {&PFD::R32F, &PFD::R32F, true},       {&PFD::R32F, &PFD::RGBA32, false},
    };
    for (const Case& kCase : akCases)
    {
        // The formats have no names to print, so the trace gives layout and depth. The depth is
        // cast to int because a one-byte integer would be streamed as a character.
        SCOPED_TRACE(::testing::Message() << kCase.m_pkSource->m_uiFormat << "/" << int(kCase.m_pkSource->m_ucBitsPerPixel)
                                          << " -> " << kCase.m_pkDest->m_uiFormat << "/"
                                          << int(kCase.m_pkDest->m_ucBitsPerPixel));
        EXPECT_EQ(spConverter->CanConvertFormat(*kCase.m_pkSource, *kCase.m_pkDest), kCase.m_bExpected);
    }
    // The channels still equal those of RGBA32 and only the flags differ. That is enough for a
    // refusal in both directions, although RGBA32 and RGB24 otherwise convert both ways.
    PFD kReversed = PFD::RGBA32;
    kReversed.m_ucFlags = 0;
    EXPECT_FALSE(spConverter->CanConvertFormat(kReversed, PFD::RGB24));
    EXPECT_FALSE(spConverter->CanConvertFormat(PFD::RGB24, kReversed));
}

TEST(ImageConverterConvertTest, ColourConversionsMoveChannelsByMasks)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    struct Case
    {
        const char* m_pcName;
        const PFD* m_pkSource;
        ImageBytes m_aucSource; // two pixels
        const PFD* m_pkDest;
        ImageBytes m_aucExpected;
    };
    // Packed pixels are 16-bit words with the low byte first. For RGBA32 to BGRA4444, the pixel F0
    // 10 20 80 keeps the top four bits of each channel and gives 0x8F12, stored as 12 8F. Coming
    // back it reads F0 10 20 80 again, because the lost low bits are filled with zeros. In
    // RGBA5551 red sits in the low five bits, so red 255 with alpha 128 gives 0x801F; moving to
    // BGRA5551 shifts the red up and gives 0xFC00.
    const Case akCases[] = {
        {"RGB24 to BGR24 swaps", &PFD::RGB24, {1, 2, 3, 4, 5, 6}, &PFD::BGR24, {3, 2, 1, 6, 5, 4}},
        {"BGR24 to RGB24 swaps", &PFD::BGR24, {1, 2, 3, 4, 5, 6}, &PFD::RGB24, {3, 2, 1, 6, 5, 4}},
        {"BGR24 to RGBA32 adds alpha", &PFD::BGR24, {1, 2, 3, 4, 5, 6}, &PFD::RGBA32, {3, 2, 1, 255, 6, 5, 4, 255}},
        {"RGB24 to RGBA32 adds alpha", &PFD::RGB24, {1, 2, 3, 4, 5, 6}, &PFD::RGBA32, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGBA32 to RGB24 drops alpha", &PFD::RGBA32, {1, 2, 3, 4, 5, 6, 7, 8}, &PFD::RGB24, {1, 2, 3, 5, 6, 7}},
        {"RGBA32 to BGR24", &PFD::RGBA32, {1, 2, 3, 4, 5, 6, 7, 8}, &PFD::BGR24, {3, 2, 1, 7, 6, 5}},
        {"RGBA32 to BGRA32", &PFD::RGBA32, {1, 2, 3, 4, 5, 6, 7, 8}, &PFD::BGRA32, {3, 2, 1, 4, 7, 6, 5, 8}},
        // 565: red 255 -> 0xF800, green 255 -> 0x07E0; blue 8 -> 1.
        {"RGB24 to BGR565", &PFD::RGB24, {255, 0, 8, 0, 255, 0}, &PFD::BGR565, {0x01, 0xF8, 0xE0, 0x07}},
        {"RGBA32 to BGRA4444", &PFD::RGBA32, {0xF0, 0x10, 0x20, 0x80, 0, 0, 0, 0xFF}, &PFD::BGRA4444,
         {0x12, 0x8F, 0x00, 0xF0}},
        {"RGBA32 to RGBA5551", &PFD::RGBA32, {255, 0, 0, 128, 0, 0, 255, 0}, &PFD::RGBA5551, {0x1F, 0x80, 0x00, 0x7C}},
        // Reading zero-fills: 5-bit 31 reads as 248, 6-bit 63 as 252.
        {"BGR565 to RGBA32", &PFD::BGR565, {0xFF, 0xFF, 0x1F, 0x00}, &PFD::RGBA32, {248, 252, 248, 255, 0, 0, 248, 255}},
        {"BGR565 to RGB24", &PFD::BGR565, {0x00, 0xF8, 0xE0, 0x07}, &PFD::RGB24, {248, 0, 0, 0, 252, 0}},
        {"BGRA4444 to RGBA32", &PFD::BGRA4444, {0x12, 0x8F, 0, 0}, &PFD::RGBA32, {0xF0, 0x10, 0x20, 0x80, 0, 0, 0, 0}},
        {"BGRA32 to RGBA32", &PFD::BGRA32, {1, 2, 3, 4, 5, 6, 7, 8}, &PFD::RGBA32, {3, 2, 1, 4, 7, 6, 5, 8}},
        {"RGBA5551 to BGRA5551", &PFD::RGBA5551, {0x1F, 0x80, 0xE0, 0x03}, &PFD::BGRA5551, {0x00, 0xFC, 0xE0, 0x03}},
        {"BGRA5551 to RGBA5551", &PFD::BGRA5551, {0x00, 0xFC, 0xE0, 0x03}, &PFD::RGBA5551, {0x1F, 0x80, 0xE0, 0x03}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        NiRefPtr<NiPixelData> spSource = MakePixels(2, 1, *kCase.m_pkSource, kCase.m_aucSource);
        NiRefPtr<NiPixelData> spDest = IccConvert(*spConverter, *spSource, *kCase.m_pkDest);
        ASSERT_TRUE(spDest);
        // The whole level is compared, so stray bytes or a wrong pixel size would show up as well
        // as wrong channels.
        EXPECT_EQ(LevelBytes(*spDest), kCase.m_aucExpected);
    }
}

TEST(ImageConverterConvertTest, PaletteConversionsUseTheTableAndItsAlpha)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    struct Case
    {
        const char* m_pcName;
        const PFD* m_pkSource;
        ImageBytes m_aucSource; // two pixels (one byte for 4-bit sources)
        const PFD* m_pkDest;
        ImageBytes m_aucExpected;
    };
    // A PAL8 source yields alpha 255 although entry 1 stores 254; only the PALA formats use the
    // stored value. For BGR565, entry 10 is {10, 20, 30}: the parts are 1 << 11, 5 << 5 and 3,
    // together 0x08A3, stored as A3 08. In 4-bit data the high nibble is the left pixel, so 0x1A
    // means index 1, then index 10.
    const Case akCases[] = {
        {"PAL8 to RGBA32", &PFD::PAL8, {1, 10}, &PFD::RGBA32, {1, 2, 3, 255, 10, 20, 30, 255}},
        {"PALA8 to RGBA32", &PFD::PALA8, {1, 10}, &PFD::RGBA32, {1, 2, 3, 254, 10, 20, 30, 245}},
        {"PAL8 to RGB24", &PFD::PAL8, {1, 10}, &PFD::RGB24, {1, 2, 3, 10, 20, 30}},
        {"PAL8 to BGR24", &PFD::PAL8, {1, 10}, &PFD::BGR24, {3, 2, 1, 30, 20, 10}},
        {"PALA8 to BGRA32", &PFD::PALA8, {1, 10}, &PFD::BGRA32, {3, 2, 1, 254, 30, 20, 10, 245}},
        {"PAL8 to BGR565", &PFD::PAL8, {0, 10}, &PFD::BGR565, {0, 0, 0xA3, 0x08}},
        {"PAL4 to RGBA32, high nibble first", &PFD::PAL4, {0x1A}, &PFD::RGBA32, {1, 2, 3, 255, 10, 20, 30, 255}},
        {"PALA4 to RGBA32", &PFD::PALA4, {0x1A}, &PFD::RGBA32, {1, 2, 3, 254, 10, 20, 30, 245}},
        {"PAL4 to RGB24", &PFD::PAL4, {0xA1}, &PFD::RGB24, {10, 20, 30, 1, 2, 3}},
        {"PALA4 to BGR24", &PFD::PALA4, {0xA1}, &PFD::BGR24, {30, 20, 10, 3, 2, 1}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        NiRefPtr<NiPixelData> spSource = MakePixels(2, 1, *kCase.m_pkSource, kCase.m_aucSource);
        const bool bFour = kCase.m_pkSource->m_ucBitsPerPixel == 4;
        // The palette must suit the source: 16 entries for 4-bit indices and 256 for 8-bit ones,
        // with the alpha flag set only for the formats that carry alpha.
        spSource->SetPalette(IccPalette(bFour ? 16 : 256, kCase.m_pkSource->m_uiFormat == PFD::FORMAT_PALALPHA));
        NiRefPtr<NiPixelData> spDest = IccConvert(*spConverter, *spSource, *kCase.m_pkDest);
        ASSERT_TRUE(spDest);
        EXPECT_EQ(LevelBytes(*spDest), kCase.m_aucExpected);
        // The colours are now in the pixels themselves, so the result must not carry a palette
        // along.
        EXPECT_EQ(spDest->GetPalette(), nullptr);
    }
}

TEST(ImageConverterConvertTest, ShortPalettesAreZeroFilledAndMissingPalettesRefused)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    NiRefPtr<NiPixelData> spSource = MakePixels(2, 1, PFD::PALA8, {1, 200});
    // Only entries 0 and 1 exist, while the second pixel uses index 200. Lookups past the end must
    // give zeros, alpha included, and not read beyond the table.
    spSource->SetPalette(IccPalette(2, true));
    NiRefPtr<NiPixelData> spDest = IccConvert(*spConverter, *spSource, PFD::RGBA32);
    ASSERT_TRUE(spDest);
    EXPECT_EQ(LevelBytes(*spDest), (ImageBytes{1, 2, 3, 254, 0, 0, 0, 0}));
    NiRefPtr<NiPixelData> spDest24 = IccConvert(*spConverter, *spSource, PFD::RGB24);
    ASSERT_TRUE(spDest24);
    EXPECT_EQ(LevelBytes(*spDest24), (ImageBytes{1, 2, 3, 0, 0, 0}));

    // The same format pair that worked above now fails: without a table the indices have no
    // colours. CanConvertFormat takes only the formats, so a true answer there does not promise
    // that a copy succeeds.
    spSource->SetPalette(nullptr);
    EXPECT_FALSE(IccConvert(*spConverter, *spSource, PFD::RGBA32));
}

TEST(ImageConverterConvertTest, PaletteFormatChangesCopyIndicesAndRebuildThePalette)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();

    // Changing between PAL8 and PALA8 leaves the pixel bytes alone; what changes is the palette,
    // which is rebuilt with or without the alpha flag.
    NiRefPtr<NiPixelData> spPal8 = MakePixels(2, 2, PFD::PAL8, {0, 1, 2, 3});
    spPal8->SetPalette(IccPalette(256, false));
    NiRefPtr<NiPixelData> spPala8 = IccConvert(*spConverter, *spPal8, PFD::PALA8);
    ASSERT_TRUE(spPala8);
    EXPECT_EQ(LevelBytes(*spPala8), (ImageBytes{0, 1, 2, 3}));
    ASSERT_NE(spPala8->GetPalette(), nullptr);
    // The result has its own palette object, so setting its alpha cannot alter the source image.
    EXPECT_NE(spPala8->GetPalette(), spPal8->GetPalette());
    EXPECT_TRUE(spPala8->GetPalette()->GetHasAlpha());
    EXPECT_EQ(spPala8->GetPalette()->GetNumEntries(), 256u);
    // A palette without alpha becomes opaque throughout.
    EXPECT_EQ(spPala8->GetPalette()->GetEntries()[0].m_ucAlpha, 255);
    // Entry 100 was stored with alpha 155, so 255 here shows that the value was replaced. Entry 0
    // already held 255.
    EXPECT_EQ(spPala8->GetPalette()->GetEntries()[100].m_ucAlpha, 255);
    EXPECT_EQ(spPala8->GetPalette()->GetEntries()[100].m_ucGreen, 200);

    // Two pixels share a byte, so four pixels fit in two bytes, and they must come through in the
    // same nibble order.
    NiRefPtr<NiPixelData> spPala4 = MakePixels(4, 1, PFD::PALA4, {0x12, 0x34});
    spPala4->SetPalette(IccPalette(16, true));
    NiRefPtr<NiPixelData> spPal4 = IccConvert(*spConverter, *spPala4, PFD::PAL4);
    ASSERT_TRUE(spPal4);
    EXPECT_EQ(LevelBytes(*spPal4), (ImageBytes{0x12, 0x34}));
    ASSERT_NE(spPal4->GetPalette(), nullptr);
    EXPECT_FALSE(spPal4->GetPalette()->GetHasAlpha());
    EXPECT_EQ(spPal4->GetPalette()->GetNumEntries(), 16u);
    // Entry 5 has blue 3 * 5 = 15: dropping alpha must leave the colours in place.
    EXPECT_EQ(spPal4->GetPalette()->GetEntries()[5].m_ucBlue, 15);

    NiRefPtr<NiPixelData> spShort = MakePixels(2, 1, PFD::PALA8, {0, 1});
    // A palette with three entries is extended to the full 256 that 8-bit indices can reach. Entry
    // 2, the last one given, is kept, and the entries after it are zero.
    spShort->SetPalette(IccPalette(3, true));
    NiRefPtr<NiPixelData> spPal8Full = IccConvert(*spConverter, *spShort, PFD::PAL8);
    ASSERT_TRUE(spPal8Full);
    EXPECT_EQ(spPal8Full->GetPalette()->GetNumEntries(), 256u);
    EXPECT_EQ(spPal8Full->GetPalette()->GetEntries()[2].m_ucRed, 2);
    EXPECT_EQ(spPal8Full->GetPalette()->GetEntries()[255].m_ucRed, 0);
}

TEST(ImageConverterConvertTest, EqualFormatsCopyLevelsAndPalette)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // A level count of 0 asks for the full chain: 4 by 2, 2 by 1 and 1 by 1, hence three levels.
    NiRefPtr<NiPixelData> spSource = new NiPixelData(4, 2, PFD::PAL8, 0, 1);
    ASSERT_EQ(spSource->GetNumMipmapLevels(), 3u);
    for (uint32_t l = 0; l < 3; ++l)
        for (uint32_t i = 0; i < spSource->GetSizeInBytes(l); ++i)
            spSource->GetPixels(l)[i] = uint8_t(10 * l + i);
    spSource->SetPalette(IccPalette(256, false));

    NiRefPtr<NiPixelData> spDest = new NiPixelData(4, 2, PFD::PAL8, 0, 1);
    // The destination starts with a palette that differs in both size and alpha flag, so that
    // overwriting it can be seen. The reference is held here to check that the same object is
    // still in use afterwards.
    NiRefPtr<NiPalette> spOwnPalette = IccPalette(16, true);
    spDest->SetPalette(spOwnPalette.get());
    // The revision must be read before the copy; afterwards there would be nothing to compare it
    // with.
    const uint32_t uiRevision = spDest->GetRevisionID();
    ASSERT_TRUE(spConverter->CopyConvertLevels(spDest.get(), spSource.get(), -1));
    for (uint32_t l = 0; l < 3; ++l)
        EXPECT_EQ(LevelBytes(*spDest, l), LevelBytes(*spSource, l)) << l;
    // The destination's own palette is overwritten in place.
    EXPECT_EQ(spDest->GetPalette(), spOwnPalette.get());
    // The palette grew from 16 to 256 entries and lost its alpha flag without being replaced, so
    // anyone else holding it sees the new colours too.
    EXPECT_EQ(spOwnPalette->GetNumEntries(), 256u);
    EXPECT_FALSE(spOwnPalette->GetHasAlpha());
    EXPECT_NE(spDest->GetRevisionID(), uiRevision);

    // One level only.
    NiRefPtr<NiPixelData> spOne = new NiPixelData(4, 2, PFD::PAL8, 0, 1);
    ASSERT_TRUE(spConverter->CopyConvertLevels(spOne.get(), spSource.get(), 1));
    EXPECT_EQ(LevelBytes(*spOne, 1), LevelBytes(*spSource, 1));
    // Copying level 1 leaves level 0 at its initial zeros.
    EXPECT_EQ(LevelBytes(*spOne, 0), ImageBytes(8, 0));
    // Even a copy of one level brings the palette along, since the indices mean nothing without
    // it. With none in place, the destination gets a new object and does not share the source's.
    ASSERT_NE(spOne->GetPalette(), nullptr);
    EXPECT_NE(spOne->GetPalette(), spSource->GetPalette());
}

TEST(ImageConverterConvertTest, CopyConvertLevelsRefusesWhatItCannotDo)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // The source is 2 by 2 with one level and one face. The destinations below differ from it in
    // size, face count, level count or a format that RGB24 cannot reach.
    NiRefPtr<NiPixelData> spRgb = MakePixels(2, 2, PFD::RGB24, ImageBytes(12, 1));
    NiRefPtr<NiPixelData> spOtherSize = MakePixels(2, 1, PFD::RGBA32, {});
    NiRefPtr<NiPixelData> spCube = new NiPixelData(2, 2, PFD::RGBA32, 1, 6);
    NiRefPtr<NiPixelData> spTwoLevels = new NiPixelData(2, 2, PFD::RGBA32, 2, 1);
    NiRefPtr<NiPixelData> spDxt = new NiPixelData(2, 2, PFD::DXT1, 1, 1);
    NiRefPtr<NiPixelData> spHalf = new NiPixelData(2, 2, PFD::RGBA64H, 1, 1);
    NiRefPtr<NiPixelData> spGreenLow = new NiPixelData(2, 2, IccGreenLow24(), 1, 1);
    EXPECT_FALSE(spConverter->CopyConvertLevels(spOtherSize.get(), spRgb.get(), -1));
    EXPECT_FALSE(spConverter->CopyConvertLevels(spCube.get(), spRgb.get(), -1));
    EXPECT_FALSE(spConverter->CopyConvertLevels(spTwoLevels.get(), spRgb.get(), -1));
    // Naming a single level does not lift the rule about level counts: the source has no level 1
    // to copy from.
    EXPECT_FALSE(spConverter->CopyConvertLevels(spTwoLevels.get(), spRgb.get(), 1));
    EXPECT_FALSE(spConverter->CopyConvertLevels(spDxt.get(), spRgb.get(), -1));
    EXPECT_FALSE(spConverter->CopyConvertLevels(spHalf.get(), spRgb.get(), -1));
    EXPECT_FALSE(spConverter->CopyConvertLevels(spGreenLow.get(), spRgb.get(), -1));
    // A 24-bit source whose green is not the middle byte is refused, not reported as done.
    NiRefPtr<NiPixelData> spToRgb = MakePixels(2, 2, PFD::RGB24, {});
    EXPECT_FALSE(spConverter->CopyConvertLevels(spToRgb.get(), spGreenLow.get(), -1));
    EXPECT_FALSE(spConverter->CopyConvertLevels(nullptr, spRgb.get(), -1));
    EXPECT_FALSE(spConverter->CopyConvertLevels(spToRgb.get(), nullptr, -1));
    // Copying an image onto itself counts as success, so callers need not test for that case.
    EXPECT_TRUE(spConverter->CopyConvertLevels(spTwoLevels.get(), spTwoLevels.get(), -1));
}

TEST(ImageConverterConvertTest, BumpFormatsRepackTheirOffsets)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // The two bytes of a pixel are signed offsets: 0xFE is -2 and 0x80 is -128. They are moved as
    // raw bytes, so neither the sign nor the extreme value may be altered.
    NiRefPtr<NiPixelData> spBump = MakePixels(2, 1, PFD::BUMP16, {1, 2, 0xFE, 0x80});
    NiRefPtr<NiPixelData> spLuma = IccConvert(*spConverter, *spBump, PFD::BUMPLUMA32);
    ASSERT_TRUE(spLuma);
    // BUMP16 has no luminance, so the third byte becomes 255 and the fourth 0. Going back drops
    // both, which makes this round trip exact; luminance from another source would be lost.
    EXPECT_EQ(LevelBytes(*spLuma), (ImageBytes{1, 2, 255, 0, 0xFE, 0x80, 255, 0}));
    NiRefPtr<NiPixelData> spBack = IccConvert(*spConverter, *spLuma, PFD::BUMP16);
    ASSERT_TRUE(spBack);
    EXPECT_EQ(LevelBytes(*spBack), (ImageBytes{1, 2, 0xFE, 0x80}));
}

TEST(ImageConverterConvertTest, BuildMipChainAveragesTheLevelAbove)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    NiRefPtr<NiPixelData> spRow = MakePixels(4, 1, PFD::RGBA32, {10, 20, 30, 40, 11, 21, 31, 41, 0, 0, 0, 0, 255, 255, 255, 255});
    NiRefPtr<NiPixelData> spChain = spConverter->BuildMipChain(spRow.get(), nullptr);
    ASSERT_TRUE(spChain);
    ASSERT_EQ(spChain->GetNumMipmapLevels(), 3u);
    EXPECT_EQ(spChain->GetWidth(1), 2u);
    EXPECT_EQ(spChain->GetHeight(1), 1u);
    EXPECT_EQ(LevelBytes(*spChain, 0), LevelBytes(*spRow, 0));
    // Averages are cut, not rounded: 10 and 11 give 10, and 0 and 255 give 127. The height is
    // already 1, so only two pixels are averaged here.
    EXPECT_EQ(LevelBytes(*spChain, 1), (ImageBytes{10, 20, 30, 40, 127, 127, 127, 127}));
    // Each level comes from the cut values of the level above: (10 + 127) / 2 gives 68. Averaging
    // the four original pixels would give 276 / 4 = 69 instead.
    EXPECT_EQ(LevelBytes(*spChain, 2), (ImageBytes{68, 73, 78, 83}));

    NiRefPtr<NiPixelData> spColumn = MakePixels(1, 2, PFD::RGB24, {1, 2, 3, 4, 6, 8});
    NiRefPtr<NiPixelData> spColumnChain = spConverter->BuildMipChain(spColumn.get(), nullptr);
    ASSERT_TRUE(spColumnChain);
    // For a one-pixel-wide column the pair is taken downwards: (1 + 4) / 2 is cut to 2, and (3 +
    // 8) / 2 to 5.
    EXPECT_EQ(LevelBytes(*spColumnChain, 1), (ImageBytes{2, 4, 5}));

    NiRefPtr<NiPixelData> spSquare = MakePixels(2, 2, PFD::RGB24, {1, 0, 0, 2, 0, 0, 3, 0, 0, 5, 0, 0});
    NiRefPtr<NiPixelData> spSquareChain = spConverter->BuildMipChain(spSquare.get(), nullptr);
    ASSERT_TRUE(spSquareChain);
    // With both dimensions above 1, four pixels count: 1 + 2 + 3 + 5 = 11, and 11 / 4 is cut to 2.
    EXPECT_EQ(LevelBytes(*spSquareChain, 1), (ImageBytes{2, 0, 0}));

    // A palettized source works in RGB24 or RGBA32.
    NiRefPtr<NiPixelData> spPal = MakePixels(2, 1, PFD::PALA8, {1, 3});
    spPal->SetPalette(IccPalette(256, true));
    NiRefPtr<NiPixelData> spPalChain = spConverter->BuildMipChain(spPal.get(), nullptr);
    ASSERT_TRUE(spPalChain);
    EXPECT_TRUE(spPalChain->GetPixelFormat() == PFD::RGBA32);
    // Indices 1 and 3 must not be averaged as numbers. Their colours are looked up first: {1, 2,
    // 3, 254} and {3, 6, 9, 252} average to {2, 4, 6, 253}.
    EXPECT_EQ(LevelBytes(*spPalChain, 1), (ImageBytes{2, 4, 6, 253}));

    // A fitting destination is filled and answered.
    NiRefPtr<NiPixelData> spDest = new NiPixelData(4, 1, PFD::RGBA32, 0, 1);
    EXPECT_EQ(spConverter->BuildMipChain(spRow.get(), spDest.get()).get(), spDest.get());
    EXPECT_EQ(LevelBytes(*spDest, 2), (ImageBytes{68, 73, 78, 83}));

    // BGR565 is not one of the work formats and is not converted on the way, so the answer is
    // null.
    NiRefPtr<NiPixelData> spBgr = MakePixels(2, 2, PFD::BGR565, {});
    EXPECT_FALSE(spConverter->BuildMipChain(spBgr.get(), nullptr));
}

TEST(ImageConverterConvertTest, BuildBumpMapFromHeights)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // Heights are read from the first byte of each pixel: 10 and 20 in the upper row, 30 and 60 in
    // the lower.
    NiRefPtr<NiPixelData> spHeights = MakePixels(2, 2, PFD::RGB24, {10, 0, 0, 20, 0, 0, 30, 0, 0, 60, 0, 0});
    NiRefPtr<NiPixelData> spBump = spConverter->BuildBumpMap(spHeights.get(), PFD::BUMP16);
    ASSERT_TRUE(spBump);
    EXPECT_TRUE(spBump->GetPixelFormat() == PFD::BUMP16);
    // The first byte is the height difference to the right, the second the difference downwards:
    // 20 - 10 = 10 and 30 - 10 = 20 for the first pixel. The last column and row have no further
    // neighbour and use the difference to the one before, so the second pixel has 10 again, then
    // 60 - 20 = 40.
    EXPECT_EQ(LevelBytes(*spBump), (ImageBytes{10, 20, 10, 40, 30, 20, 30, 40}));

    NiRefPtr<NiPixelData> spLuma = spConverter->BuildBumpMap(spHeights.get(), PFD::BUMPLUMA32);
    ASSERT_TRUE(spLuma);
    EXPECT_TRUE(spLuma->GetPixelFormat() == PFD::BUMPLUMA32);
    // From RGB24 the luminance is 255, and the fourth byte keeps the original height.
    EXPECT_EQ(LevelBytes(*spLuma), (ImageBytes{10, 20, 255, 10, 10, 40, 255, 20, 30, 20, 255, 30, 30, 40, 255, 60}));

    // From RGBA32 always BUMPLUMA32, luminance from alpha; differences wrap as 8-bit values.
    NiRefPtr<NiPixelData> spAlpha = MakePixels(2, 1, PFD::RGBA32, {200, 0, 0, 7, 10, 0, 0, 9});
    NiRefPtr<NiPixelData> spFromAlpha = spConverter->BuildBumpMap(spAlpha.get(), PFD::BUMP16);
    ASSERT_TRUE(spFromAlpha);
    EXPECT_TRUE(spFromAlpha->GetPixelFormat() == PFD::BUMPLUMA32);
    EXPECT_EQ(LevelBytes(*spFromAlpha), (ImageBytes{uint8_t(-190), 0, 7, 200, uint8_t(-190), 0, 9, 10}));

    // A single pixel has no neighbour in either direction, so both offsets are zero.
    NiRefPtr<NiPixelData> spOne = MakePixels(1, 1, PFD::RGB24, {50, 0, 0});
    NiRefPtr<NiPixelData> spOneBump = spConverter->BuildBumpMap(spOne.get(), PFD::BUMP16);
    ASSERT_TRUE(spOneBump);
    EXPECT_EQ(LevelBytes(*spOneBump), (ImageBytes{0, 0}));

    // A PAL8 image, here without a palette, is refused, since its bytes are indices and not
    // heights.
    NiRefPtr<NiPixelData> spPal = MakePixels(1, 1, PFD::PAL8, {0});
    EXPECT_FALSE(spConverter->BuildBumpMap(spPal.get(), PFD::BUMP16));
}

TEST(ImageConverterConvertTest, ConvertToFormatBuildsMipmapsForPowerOfTwoSizes)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    NiRefPtr<NiPixelData> spWide = MakePixels(256, 128, PFD::RGB24, ImageBytes(256 * 128 * 3, 90));
    NiRefPtr<NiPixelData> spMipped = spConverter->ConvertToFormat(spWide.get(), PFD::RGBA32, nullptr, true);
    ASSERT_TRUE(spMipped);
    EXPECT_TRUE(spMipped->GetPixelFormat() == PFD::RGBA32);
    // The longer side sets the count: 256 halves eight times down to 1, which makes nine levels,
    // with the shorter side staying at 1 once it gets there. Level 8 is a single pixel, still 90
    // because all pixels were equal.
    ASSERT_EQ(spMipped->GetNumMipmapLevels(), 9u);
    EXPECT_EQ(LevelBytes(*spMipped, 8), (ImageBytes{90, 90, 90, 255}));

    // 100 is not a power of two, so the request for mipmaps is dropped without an error: the
    // conversion succeeds with one level.
    NiRefPtr<NiPixelData> spOdd = MakePixels(100, 100, PFD::RGB24, ImageBytes(100 * 100 * 3, 90));
    NiRefPtr<NiPixelData> spOddResult = spConverter->ConvertToFormat(spOdd.get(), PFD::RGBA32, nullptr, true);
    ASSERT_TRUE(spOddResult);
    EXPECT_EQ(spOddResult->GetNumMipmapLevels(), 1u);

    NiRefPtr<NiPixelData> spPlain = spConverter->ConvertToFormat(spWide.get(), PFD::RGBA32, nullptr, false);
    ASSERT_TRUE(spPlain);
    EXPECT_EQ(spPlain->GetNumMipmapLevels(), 1u);
}

TEST(ImageConverterConvertTest, ConvertToFormatOfDxtData)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // In a DXT5 block the alpha half comes first. Both alpha endpoints are 255 and both colour
    // endpoints are 0xF800, full red in 565, so every pixel decodes to the same value whatever its
    // index.
    ImageBytes aucBlock = {255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    NiRefPtr<NiPixelData> spDxt = MakePixels(4, 4, PFD::DXT5, aucBlock);
    // Asking for the format the image already has still makes a separate object, with the
    // compressed bytes unchanged.
    NiRefPtr<NiPixelData> spCopy = spConverter->ConvertToFormat(spDxt.get(), PFD::DXT5, nullptr, false);
    ASSERT_TRUE(spCopy);
    EXPECT_NE(spCopy.get(), spDxt.get());
    EXPECT_TRUE(spCopy->GetPixelFormat() == PFD::DXT5);
    EXPECT_EQ(LevelBytes(*spCopy), aucBlock);

    NiRefPtr<NiPixelData> spRgba = spConverter->ConvertToFormat(spDxt.get(), PFD::RGBA32, nullptr, false);
    ASSERT_TRUE(spRgba);
    ImageBytes aucExpected;
    // Five bits of red expand to 248, not 255, because the low bits are filled with zeros, just as
    // when reading 565 pixels.
    for (int i = 0; i < 16; ++i)
        aucExpected.insert(aucExpected.end(), {248, 0, 0, 255});
    EXPECT_EQ(LevelBytes(*spRgba), aucExpected);

    // Compressed blocks cannot be averaged, so the pixels are unpacked for the chain: 4, 2 and 1
    // make three levels. In BGRA32 the red of 248 is the third byte.
    NiRefPtr<NiPixelData> spMipped = spConverter->ConvertToFormat(spDxt.get(), PFD::BGRA32, nullptr, true);
    ASSERT_TRUE(spMipped);
    EXPECT_EQ(spMipped->GetNumMipmapLevels(), 3u);
    EXPECT_EQ(LevelBytes(*spMipped, 2), (ImageBytes{0, 0, 248, 255}));
}

TEST(ImageConverterConvertTest, ConvertToFormatUsesAFittingDestinationAndBuildsBumpMaps)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    NiRefPtr<NiPixelData> spSource = MakePixels(2, 1, PFD::RGB24, {1, 2, 3, 4, 5, 6});
    NiRefPtr<NiPixelData> spDest = MakePixels(2, 1, PFD::BGRA32, {});
    // A destination of matching size and format is filled and returned, so the caller can reuse
    // its memory.
    EXPECT_EQ(spConverter->ConvertToFormat(spSource.get(), PFD::BGRA32, spDest.get(), false).get(), spDest.get());
    EXPECT_EQ(LevelBytes(*spDest), (ImageBytes{3, 2, 1, 255, 6, 5, 4, 255}));
    // Passing the source as its own destination is allowed when the format is already right; the
    // same object comes back.
    EXPECT_EQ(spConverter->ConvertToFormat(spSource.get(), PFD::RGB24, spSource.get(), false).get(), spSource.get());

    NiRefPtr<NiPixelData> spHeights = MakePixels(2, 2, PFD::RGB24, {10, 0, 0, 20, 0, 0, 30, 0, 0, 60, 0, 0});
    // Converting RGB24 to a bump format builds offsets from heights and does not repack channels;
    // the bytes equal those of BuildBumpMap for the same heights.
    NiRefPtr<NiPixelData> spBump = spConverter->ConvertToFormat(spHeights.get(), PFD::BUMP16, nullptr, false);
    ASSERT_TRUE(spBump);
    EXPECT_EQ(LevelBytes(*spBump), (ImageBytes{10, 20, 10, 40, 30, 20, 30, 40}));

    NiRefPtr<NiPixelData> spRgba = MakePixels(2, 1, PFD::RGBA32, {200, 0, 0, 7, 10, 0, 0, 9});
    // BuildBumpMap answers this kind of source with BUMPLUMA32, but ConvertToFormat must deliver
    // the format asked for. Only the offsets remain, -190 wrapped to 66 and 0, and the luminance
    // is gone.
    NiRefPtr<NiPixelData> spBump16 = spConverter->ConvertToFormat(spRgba.get(), PFD::BUMP16, nullptr, false);
    ASSERT_TRUE(spBump16);
    EXPECT_TRUE(spBump16->GetPixelFormat() == PFD::BUMP16);
    EXPECT_EQ(LevelBytes(*spBump16), (ImageBytes{uint8_t(-190), 0, uint8_t(-190), 0}));

    // A refused target format, a null source and a half-float source all give null, even though
    // the caller passed no destination.
    PFD kReversed = PFD::RGBA32;
    kReversed.m_ucFlags = 0;
    EXPECT_FALSE(spConverter->ConvertToFormat(spSource.get(), kReversed, nullptr, false));
    EXPECT_FALSE(spConverter->ConvertToFormat(nullptr, PFD::RGBA32, nullptr, false));
    NiRefPtr<NiPixelData> spHalf = MakePixels(2, 1, PFD::RGBA64H, {});
    EXPECT_FALSE(spConverter->ConvertToFormat(spHalf.get(), PFD::RGBA32, nullptr, false));
}
