#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace
{
using PFD = PixelFormatDesc;

PngFixture PngOf(uint32_t uiWidth, uint32_t uiHeight, int iColorType, int iDepth, std::vector<ImageBytes> aaucRows)
{
    PngFixture kPng;
    kPng.m_uiWidth = uiWidth;
    kPng.m_uiHeight = uiHeight;
    kPng.m_iColorType = iColorType;
    kPng.m_iBitDepth = iDepth;
    kPng.m_aaucRows = std::move(aaucRows);
    return kPng;
}

ImageBytes PngGreyPalette(uint32_t uiCount)
{
    ImageBytes aucPalette;
    for (uint32_t i = 0; i < uiCount; ++i)
        aucPalette.insert(aucPalette.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)});
    return aucPalette;
}
} // namespace

TEST(PngImageReaderTest, AcceptsPngInAnyCase)
{
    PngImageReader kReader;
    EXPECT_TRUE(kReader.AcceptsExtension(".png"));
    EXPECT_TRUE(kReader.AcceptsExtension(".PNG"));
    EXPECT_FALSE(kReader.AcceptsExtension(".jpg"));
}

TEST(PngImageReaderTest, EightBitRgbGetsOpaqueAlpha)
{
    const PngFixture kPng =
        PngOf(3, 2, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
    PngImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PFD kFormat;
    bool bMipmapped = true;
    ASSERT_TRUE(ParseImageBytes(kReader, kPng.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    EXPECT_EQ(uiWidth, 3u);
    EXPECT_EQ(uiHeight, 2u);
    EXPECT_TRUE(kFormat == PFD::RGBA32);
    EXPECT_FALSE(bMipmapped);
    EXPECT_EQ(uiFaces, 1u);

    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kPng.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::RGBA32);
    EXPECT_EQ(spPixels->GetPalette(), nullptr);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15,
                                                 255, 16, 17, 18, 255}));
}

TEST(PngImageReaderTest, ColourAndGreyVariantsDecodeToRgba)
{
    struct Case
    {
        const char* m_pcName;
        PngFixture m_kPng;
        ImageBytes m_aucExpected;
    };
    PngFixture kTransparentRgb = PngOf(2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 9, 9, 9}});
    kTransparentRgb.m_aucAlphas.clear();
    const Case akCases[] = {
        {"rgba 8", PngOf(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 4, 5, 6, 7, 0}}), {1, 2, 3, 4, 5, 6, 7, 0}},
        {"rgb 16", PngOf(1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}), {0x12, 0x56, 0x9A, 255}},
        {"rgba 16", PngOf(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {{1, 0, 2, 0, 3, 0, 4, 0}}), {1, 2, 3, 4}},
        {"grey 8", PngOf(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{7, 200}}), {7, 7, 7, 255, 200, 200, 200, 255}},
        {"grey 16", PngOf(1, 1, PNG_COLOR_TYPE_GRAY, 16, {{0xAB, 0xCD}}), {0xAB, 0xAB, 0xAB, 255}},
        {"grey 1", PngOf(3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}}), {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 2", PngOf(2, 1, PNG_COLOR_TYPE_GRAY, 2, {{0x60}}), {85, 85, 85, 255, 170, 170, 170, 255}},
        {"grey 4", PngOf(2, 1, PNG_COLOR_TYPE_GRAY, 4, {{0xF1}}), {255, 255, 255, 255, 17, 17, 17, 255}},
        {"grey alpha 8", PngOf(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{50, 60}}), {50, 50, 50, 60}},
        {"grey alpha 16", PngOf(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {{50, 1, 60, 2}}), {50, 50, 50, 60}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        PngImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kCase.m_kPng.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::RGBA32);
        EXPECT_EQ(LevelBytes(*spPixels), kCase.m_aucExpected);
    }
}

TEST(PngImageReaderTest, InterlacedImageReadsLikeAPlainOne)
{
    std::vector<ImageBytes> aaucRows;
    ImageBytes aucExpected;
    for (uint32_t y = 0; y < 9; ++y)
    {
        ImageBytes aucRow;
        for (uint32_t x = 0; x < 10; ++x)
        {
            const uint8_t aucRgb[3] = {uint8_t(x * 20), uint8_t(y * 25), uint8_t(x + y)};
            aucRow.insert(aucRow.end(), aucRgb, aucRgb + 3);
            aucExpected.insert(aucExpected.end(), {aucRgb[0], aucRgb[1], aucRgb[2], 255});
        }
        aaucRows.push_back(aucRow);
    }
    PngFixture kPng = PngOf(10, 9, PNG_COLOR_TYPE_RGB, 8, aaucRows);
    kPng.m_bInterlaced = true;
    PngImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kPng.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), aucExpected);
}

TEST(PngImageReaderTest, RgbTransparencyBecomesAlpha)
{
    PngFixture kPng = PngOf(2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 9, 9, 9}});
    // The tRNS chunk of an RGB image names one colour: 9, 9, 9 (16-bit samples).
    kPng.m_aucAlphas.clear();
    ImageBytes aucFile = kPng.Build();
    ASSERT_FALSE(aucFile.empty());
    png_structp pkPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pkInfo = png_create_info_struct(pkPng);
    ImageBytes aucOut;
    png_set_write_fn(
        pkPng, &aucOut,
        [](png_structp p, png_bytep d, size_t n) {
            ImageBytes* pk = static_cast<ImageBytes*>(png_get_io_ptr(p));
            pk->insert(pk->end(), d, d + n);
        },
        [](png_structp) {});
    png_set_IHDR(pkPng, pkInfo, 2, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 kTransparent{};
    kTransparent.red = 9;
    kTransparent.green = 9;
    kTransparent.blue = 9;
    png_set_tRNS(pkPng, pkInfo, nullptr, 0, &kTransparent);
    png_write_info(pkPng, pkInfo);
    ImageBytes aucRow = {1, 2, 3, 9, 9, 9};
    png_write_row(pkPng, aucRow.data());
    png_write_end(pkPng, nullptr);
    png_destroy_write_struct(&pkPng, &pkInfo);

    PngImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, aucOut);
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{1, 2, 3, 255, 9, 9, 9, 0}));
}

TEST(PngImageReaderTest, FourBitPaletteWithTransparencyGivesPala4)
{
    PngFixture kPng = PngOf(4, 2, PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x2F}, {0xE3, 0x45}});
    kPng.m_aucPalette = PngGreyPalette(16);
    kPng.m_aucAlphas = {0};
    PngImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kPng.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::PALA4);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{0x01, 0x2F, 0xE3, 0x45}));
    NiPalette* pkPalette = spPixels->GetPalette();
    ASSERT_NE(pkPalette, nullptr);
    EXPECT_TRUE(pkPalette->GetHasAlpha());
    ASSERT_EQ(pkPalette->GetNumEntries(), 16u);
    EXPECT_EQ(pkPalette->GetEntries()[0].m_ucAlpha, 0);
    for (uint32_t i = 1; i < 16; ++i)
        EXPECT_EQ(pkPalette->GetEntries()[i].m_ucAlpha, 255) << i;
    EXPECT_EQ(pkPalette->GetEntries()[7].m_ucRed, 7);
    EXPECT_EQ(pkPalette->GetEntries()[7].m_ucBlue, 9);
}

TEST(PngImageReaderTest, FourBitPaletteOfOddWidthPacksIndicesContinuously)
{
    PngFixture kPng = PngOf(3, 2, PNG_COLOR_TYPE_PALETTE, 4, {{0x12, 0x30}, {0x45, 0x60}});
    kPng.m_aucPalette = PngGreyPalette(16);
    PngImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kPng.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{0x12, 0x34, 0x56}));
}

TEST(PngImageReaderTest, EightAndLowBitPalettesGivePala8)
{
    struct Case
    {
        const char* m_pcName;
        int m_iDepth;
        uint32_t m_uiEntries;
        ImageBytes m_aucRow;
        ImageBytes m_aucExpected;
    };
    const Case akCases[] = {
        {"8 bit, 200 entries", 8, 200, {199, 0, 7}, {199, 0, 7}},
        {"2 bit", 2, 4, {0x1B}, {0, 1, 2}},
        {"1 bit", 1, 2, {0xA0}, {1, 0, 1}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        PngFixture kPng = PngOf(3, 1, PNG_COLOR_TYPE_PALETTE, kCase.m_iDepth, {kCase.m_aucRow});
        kPng.m_aucPalette = PngGreyPalette(kCase.m_uiEntries);
        PngImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kPng.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::PALA8);
        EXPECT_EQ(LevelBytes(*spPixels), kCase.m_aucExpected);
        ASSERT_NE(spPixels->GetPalette(), nullptr);
        EXPECT_EQ(spPixels->GetPalette()->GetNumEntries(), kCase.m_uiEntries);
        EXPECT_EQ(spPixels->GetPalette()->GetEntries()[0].m_ucAlpha, 255);
    }
}

TEST(PngImageReaderTest, ReusesAFittingDestination)
{
    const PngFixture kPng = PngOf(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}});
    NiRefPtr<NiPixelData> spExisting = MakePixels(1, 1, PFD::RGBA32, {0, 0, 0, 0});
    PngImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kPng.Build(), spExisting.get());
    EXPECT_EQ(spPixels.get(), spExisting.get());
    EXPECT_EQ(LevelBytes(*spExisting), (ImageBytes{1, 2, 3, 255}));
}

TEST(PngImageReaderTest, RefusesMalformedFiles)
{
    const ImageBytes aucGood = PngOf(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<ImageBytes>(4, ImageBytes(12, 77))).Build();
    PngImageReader kReader;
    ASSERT_TRUE(LoadImageBytes(kReader, aucGood));

    struct Case
    {
        const char* m_pcName;
        ImageBytes m_aucFile;
    };
    std::vector<Case> akCases;
    auto Add = [&](const char* pcName, auto fnChange) {
        Case kCase{pcName, aucGood};
        fnChange(kCase.m_aucFile);
        akCases.push_back(kCase);
    };
    Add("not a png", [](ImageBytes& a) { a = ImageBytes(64, 'x'); });
    Add("empty", [](ImageBytes& a) { a.clear(); });
    Add("signature", [](ImageBytes& a) { a[1] = 'Q'; });
    Add("first chunk not IHDR", [](ImageBytes& a) { a[12] = 'X'; });
    Add("IHDR length", [](ImageBytes& a) { a[11] = 14; });
    Add("width beyond the limit", [](ImageBytes& a) { a[17] = 0x01; a[18] = 0x00; }); // 65536 + 4
    Add("zero height", [](ImageBytes& a) { a[20] = 0; a[21] = 0; a[22] = 0; a[23] = 0; });
    Add("rgb of 4 bits", [](ImageBytes& a) { a[24] = 4; });
    Add("colour type 5", [](ImageBytes& a) { a[25] = 5; });
    Add("interlace 2", [](ImageBytes& a) { a[28] = 2; });
    Add("IHDR crc", [](ImageBytes& a) { a[29] ^= 0xFF; });
    Add("cut in the data", [](ImageBytes& a) { a.resize(a.size() - 20); });
    Add("data corrupted", [](ImageBytes& a) { a[a.size() - 20] ^= 0x55; });
    Add("end missing", [](ImageBytes& a) { a.resize(a.size() - 12); });
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        EXPECT_FALSE(LoadImageBytes(kReader, kCase.m_aucFile));
    }

    // A palette image whose palette chunk is missing.
    PngFixture kNoPalette = PngOf(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}});
    kNoPalette.m_aucPalette = PngGreyPalette(2);
    ImageBytes aucNoPalette = kNoPalette.Build();
    for (size_t i = 8; i + 8 < aucNoPalette.size(); ++i)
    {
        if (std::memcmp(&aucNoPalette[i + 4], "PLTE", 4) == 0)
        {
            aucNoPalette.erase(aucNoPalette.begin() + i, aucNoPalette.begin() + i + 12 + 6);
            break;
        }
    }
    EXPECT_FALSE(LoadImageBytes(kReader, aucNoPalette));
}

TEST(PngImageReaderTest, HeaderCutShortIsRefused)
{
    const ImageBytes aucFile = PngOf(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}).Build();
    PngImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    ASSERT_TRUE(ParseImageBytes(kReader, aucFile, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    EXPECT_EQ(CutHeadersAccepted(kReader, aucFile, 33), std::vector<size_t>{});
}
