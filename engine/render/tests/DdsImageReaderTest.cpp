/*
 * Builds DDS files in memory, runs them through the DDS reader and compares the formats, level
 * counts, faces and bytes that come out. A DdsFixture holds the header fields and data, Build
 * turns it into file bytes, ParseImageBytes reports what the header says and LoadImageBytes
 * returns the pixels, or null when the file is refused. The data bytes depend on level and face,
 * so a wrong offset shows up as a wrong value. Refusal cases mostly start from a file that loads
 * and change one property of it.
 */
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/DdsImageReader.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace
{
using PFD = PixelFormatDesc;

// The capability bits for texture (0x1000), complex (0x8) and mipmap (0x400000).
constexpr uint32_t kDdsTestComplexMipmap = 0x401008;

// Counting bytes for every level of every face of the given layout.
ImageBytes DdsLevelData(const PFD& kFormat, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiLevels, uint32_t uiFaces)
{
    ImageBytes aucData;
    // The order is that of a DDS file: the complete mipmap chain of one face, then the next face.
    for (uint32_t f = 0; f < uiFaces; ++f)
    {
        uint32_t w = uiWidth, h = uiHeight;
        for (uint32_t l = 0; l < uiLevels; ++l)
        {
            // Sized by format, not by pixel count: a 2x2 DXT1 level still takes a whole block of 8
            // bytes.
            const uint64_t uiSize = NiPixelData::ComputeLevelSize(kFormat, w, h);
            // The level and face offsets make the starting bytes differ: level 2 of face 1 begins
            // with 34 + 101 = 135. Values wrap at 256.
            for (uint64_t i = 0; i < uiSize; ++i)
                aucData.push_back(uint8_t(i + 17 * l + 101 * f));
            // Each side halves down to 1 on its own, so 8x4 goes to 4x2, 2x1 and 1x1.
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }
    return aucData;
}

// One face and one level. A test that changes the size, levels or faces afterwards must also
// replace m_aucData to match.
DdsFixture DdsDxt1(uint32_t uiWidth, uint32_t uiHeight)
{
    DdsFixture kDds;
    kDds.m_uiWidth = uiWidth;
    kDds.m_uiHeight = uiHeight;
    kDds.m_uiFourCc = DdsFixture::FourCc("DXT1");
    kDds.m_aucData = DdsLevelData(PFD::DXT1, uiWidth, uiHeight, 1, 1);
    return kDds;
}

DdsFixture DdsMasked(uint32_t uiBits, uint32_t uiR, uint32_t uiG, uint32_t uiB, uint32_t uiA, bool bAlphaFlag,
                     const ImageBytes& aucPixels, uint32_t uiWidth)
{
    DdsFixture kDds;
    kDds.m_uiWidth = uiWidth;
    kDds.m_uiHeight = 1;
    // 0x40 marks uncompressed colour with masks, 0x1 marks valid alpha. The flag is separate from
    // the alpha mask so that a test can give a mask without the flag.
    kDds.m_uiPfFlags = 0x40 | (bAlphaFlag ? 0x1 : 0);
    kDds.m_uiBitCount = uiBits;
    kDds.m_auiMasks[0] = uiR;
    kDds.m_auiMasks[1] = uiG;
    kDds.m_auiMasks[2] = uiB;
    kDds.m_auiMasks[3] = uiA;
    kDds.m_aucData = aucPixels;
    return kDds;
}
} // namespace

TEST(DdsImageReaderTest, AcceptsDdsInAnyCase)
{
    DdsImageReader kReader;
    EXPECT_TRUE(kReader.AcceptsExtension(".dds"));
    EXPECT_TRUE(kReader.AcceptsExtension(".DDS"));
    EXPECT_FALSE(kReader.AcceptsExtension(".tga"));
}

TEST(DdsImageReaderTest, WidenChannelRepeatsBitsFromTheTop)
{
    // 21 is 10101 in binary; repeating it from the top gives 10101101, which is 173.
    EXPECT_EQ(DdsImageReader::WidenChannel(21, 5), 173);
    EXPECT_EQ(DdsImageReader::WidenChannel(1, 1), 255);
    EXPECT_EQ(DdsImageReader::WidenChannel(0, 1), 0);
    for (uint32_t v = 0; v < 16; ++v)
        EXPECT_EQ(DdsImageReader::WidenChannel(v, 4), v * 17);
    EXPECT_EQ(DdsImageReader::WidenChannel(63, 6), 255);
    EXPECT_EQ(DdsImageReader::WidenChannel(200, 8), 200);
    // A channel wider than eight bits is narrowed, and its maximum must still be 255.
    EXPECT_EQ(DdsImageReader::WidenChannel(0x3FF, 10), 255);
}

TEST(DdsImageReaderTest, CompressedAndFloatFormatsAreReadAsTheyAre)
{
    struct Case
    {
        uint32_t m_uiFourCc;
        PFD m_kFormat;
    };
    // The numbers 111 to 116 are Direct3D 9 format numbers, which DDS files store in the
    // four-character code field for floating-point formats.
    const Case akCases[] = {
        {DdsFixture::FourCc("DXT1"), PFD::DXT1}, {DdsFixture::FourCc("DXT3"), PFD::DXT3},
        {DdsFixture::FourCc("DXT5"), PFD::DXT5}, {111, PFD::R16H},
        {112, PFD::RG16H},                       {113, PFD::RGBA64H},
        {114, PFD::R32F},                        {115, PFD::RG32F},
        {116, PFD::RGBA128F},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_uiFourCc);
        DdsFixture kDds;
        kDds.m_uiWidth = 8;
        kDds.m_uiHeight = 4;
        kDds.m_uiFourCc = kCase.m_uiFourCc;
        kDds.m_aucData = DdsLevelData(kCase.m_kFormat, 8, 4, 1, 1);
        DdsImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kDds.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == kCase.m_kFormat);
        // Compared with the file's own data: these formats must pass through without conversion.
        EXPECT_EQ(LevelBytes(*spPixels), kDds.m_aucData);
    }
}

TEST(DdsImageReaderTest, MipmapCountDecidesTheLevels)
{
    struct Case
    {
        uint32_t m_uiMipCount;
        uint32_t m_uiCaps1;
        uint32_t m_uiLevels;
        bool m_bMipmapped;
    };
    // A 256x256 image has nine levels, from 256 down to 1. With the mipmap capability absent, the
    // count of 9 in the last row is ignored.
    const Case akCases[] = {
        {9, kDdsTestComplexMipmap, 9, true},
        {1, kDdsTestComplexMipmap, 1, false},
        {0, kDdsTestComplexMipmap, 9, true},   // a full chain
        {20, kDdsTestComplexMipmap, 9, true},  // capped by the chain
        {9, 0x1000, 1, false},                 // mipmap caps missing
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_uiMipCount);
        DdsFixture kDds = DdsDxt1(256, 256);
        kDds.m_uiMipCount = kCase.m_uiMipCount;
        kDds.m_uiCaps1 = kCase.m_uiCaps1;
        // The data holds as many levels as expected, so a reader that trusted a count of 20 would
        // run out of bytes.
        kDds.m_aucData = DdsLevelData(PFD::DXT1, 256, 256, kCase.m_uiLevels, 1);
        DdsImageReader kReader;
        uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
        PFD kFormat;
        bool bMipmapped = false;
        ASSERT_TRUE(ParseImageBytes(kReader, kDds.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
        EXPECT_EQ(bMipmapped, kCase.m_bMipmapped);
        EXPECT_EQ(uiFaces, 1u);
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kDds.Build());
        ASSERT_TRUE(spPixels);
        ASSERT_EQ(spPixels->GetNumMipmapLevels(), kCase.m_uiLevels);
        // For nine levels the last is number 8: its width is 256 >> 8 = 1 and its first byte 17 x
        // 8 = 136.
        const uint32_t uiLast = kCase.m_uiLevels - 1;
        EXPECT_EQ(spPixels->GetWidth(uiLast), 256u >> uiLast);
        EXPECT_EQ(LevelBytes(*spPixels, uiLast)[0], uint8_t(17 * uiLast));
    }
}

TEST(DdsImageReaderTest, CubeMapNeedsAllSixFaces)
{
    DdsFixture kDds = DdsDxt1(4, 4);
    kDds.m_uiCaps1 = 0x1008;
    // 0x200 marks a cube map and 0xFC00 holds the six face bits, 0x400 to 0x8000.
    kDds.m_uiCaps2 = 0x200 | 0xFC00;
    kDds.m_aucData = DdsLevelData(PFD::DXT1, 4, 4, 1, 6);
    DdsImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kDds.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(spPixels->GetNumFaces(), 6u);
    // 101 x 5 = 505, which wraps to 249.
    EXPECT_EQ(LevelBytes(*spPixels, 0, 5)[0], uint8_t(101 * 5));

    // Drops the bit 0x8000 of the last face. The data still holds six faces, so the refusal must
    // come from the header.
    kDds.m_uiCaps2 = 0x200 | 0x7C00;
    EXPECT_FALSE(LoadImageBytes(kReader, kDds.Build()));
}

TEST(DdsImageReaderTest, WrittenCubeMapReadsBackFaceByFace)
{
    std::vector<uint32_t> kArgb(2 * 2 * 6);
    // Four pixels per face: red holds the face number and blue the running pixel number, so a
    // swapped face or pixel is visible.
    for (size_t i = 0; i < kArgb.size(); ++i)
        kArgb[i] = 0x80000000u | static_cast<uint32_t>(i / 4) << 16 | static_cast<uint32_t>(i);
    DdsImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, BuildDdsCube32(2, kArgb));
    ASSERT_TRUE(spPixels);
    ASSERT_EQ(spPixels->GetNumFaces(), 6u);
    EXPECT_EQ(spPixels->GetWidth(), 2u);
    // The last pixel of the fifth face (-Z is the sixth): red 4, blue 19, alpha 0x80.
    const ImageBytes kFace = LevelBytes(*spPixels, 0, 4);
    ASSERT_EQ(kFace.size(), 16u);
    // Pixel 3 of the face starts at byte 3 x 4 = 12, and the bytes come back in the order red,
    // green, blue, alpha.
    EXPECT_EQ(kFace[12], 4);
    EXPECT_EQ(kFace[14], 19);
    EXPECT_EQ(kFace[15], 0x80);
    // A 2x2 cube needs 24 pixels; with 20 the writer returns no bytes.
    EXPECT_TRUE(BuildDdsCube32(2, std::span<const uint32_t>(kArgb).first(20)).empty());
}

TEST(DdsImageReaderTest, MaskFormatsAreWidenedToBytes)
{
    struct Case
    {
        const char* m_pcName;
        DdsFixture m_kDds;
        PFD m_kFormat;
        ImageBytes m_aucExpected;
    };
    // Pixels are little-endian, so {0x00, 0xF8} is 0xF800, pure red in 5:6:5. Note the result
    // formats: 16-bit and 24-bit pixels without alpha become RGB24, but 32-bit ones stay RGBA32
    // with alpha filled in as 255.
    const Case akCases[] = {
        {"565 without alpha", DdsMasked(16, 0xF800, 0x07E0, 0x001F, 0, false, {0xFF, 0xFF, 0x00, 0xF8}, 2), PFD::RGB24,
         {255, 255, 255, 255, 0, 0}},
        // 1:5:5:5 with alpha: red 21, green 0, blue 31, alpha 1.
        {"1555 with alpha", DdsMasked(16, 0x7C00, 0x03E0, 0x001F, 0x8000, true, {0x1F, 0xD4}, 1), PFD::RGBA32,
         {173, 0, 255, 255}},
        {"alpha mask without the alpha flag", DdsMasked(16, 0x7C00, 0x03E0, 0x001F, 0x8000, false, {0x1F, 0x54}, 1),
         PFD::RGB24, {173, 0, 255}},
        {"32 bit red in the third byte",
         DdsMasked(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, true, {1, 2, 3, 4}, 1), PFD::RGBA32,
         {3, 2, 1, 4}},
        {"32 bit without alpha", DdsMasked(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, false, {1, 2, 3, 4}, 1),
         PFD::RGBA32, {3, 2, 1, 255}},
        {"32 bit in byte order", DdsMasked(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, true, {1, 2, 3, 4}, 1), PFD::RGBA32,
         {1, 2, 3, 4}},
        {"24 bit red in the third byte", DdsMasked(24, 0xFF0000, 0xFF00, 0xFF, 0, false, {1, 2, 3}, 1), PFD::RGB24,
         {3, 2, 1}},
        {"24 bit in byte order", DdsMasked(24, 0xFF, 0xFF00, 0xFF0000, 0, false, {1, 2, 3}, 1), PFD::RGB24, {1, 2, 3}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        DdsImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kCase.m_kDds.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == kCase.m_kFormat);
        EXPECT_EQ(LevelBytes(*spPixels), kCase.m_aucExpected);
    }
}

TEST(DdsImageReaderTest, ByteReversedHeaderIsReadWithSwapping)
{
    DdsFixture kDds = DdsDxt1(8, 8);
    kDds.m_bByteReversed = true;
    kDds.m_uiFourCc = DdsFixture::FourCc("DXT1");
    DdsImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PFD kFormat;
    bool bMipmapped = true;
    ASSERT_TRUE(ParseImageBytes(kReader, kDds.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    EXPECT_EQ(uiWidth, 8u);
    EXPECT_EQ(uiHeight, 8u);
    EXPECT_TRUE(kFormat == PFD::DXT1);
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kDds.Build());
    ASSERT_TRUE(spPixels);
    // The level data must come out as the fixture holds it, even though the header numbers were
    // swapped.
    EXPECT_EQ(LevelBytes(*spPixels), kDds.m_aucData);
}

TEST(DdsImageReaderTest, RefusesMalformedFiles)
{
    const DdsFixture kGood = DdsDxt1(8, 8);
    DdsImageReader kReader;
    // The unchanged file has to load first; otherwise the refusals below would prove nothing.
    ASSERT_TRUE(LoadImageBytes(kReader, kGood.Build()));

    struct Case
    {
        const char* m_pcName;
        DdsFixture m_kDds;
    };
    std::vector<Case> akCases;
    // Copies the good file and lets the function alter the copy, so one case cannot affect the
    // next.
    auto Add = [&](const char* pcName, auto fnChange) {
        Case kCase{pcName, kGood};
        fnChange(kCase.m_kDds);
        akCases.push_back(kCase);
    };
    Add("DXT2", [](DdsFixture& k) { k.m_uiFourCc = DdsFixture::FourCc("DXT2"); });
    Add("DXT4", [](DdsFixture& k) { k.m_uiFourCc = DdsFixture::FourCc("DXT4"); });
    Add("volume depth 4", [](DdsFixture& k) { k.m_uiFlags |= 0x800000; k.m_uiDepth = 4; });
    Add("volume caps", [](DdsFixture& k) { k.m_uiCaps2 = 0x200000; });
    // 0x1006 keeps the height, width and pixel format bits but lacks the capabilities bit 0x1.
    Add("required flags missing", [](DdsFixture& k) { k.m_uiFlags = 0x1006; });
    Add("no caps", [](DdsFixture& k) { k.m_uiCaps1 = 0; });
    Add("neither code nor masks", [](DdsFixture& k) { k.m_uiPfFlags = 0x2; });
    Add("8-bit masks", [](DdsFixture& k) { k.m_uiPfFlags = 0x40; k.m_uiBitCount = 8; });
    Add("zero width", [](DdsFixture& k) { k.m_uiWidth = 0; });
    Add("width beyond the limit", [](DdsFixture& k) { k.m_uiWidth = 1u << 20; });
    // An 8x8 DXT1 level is four blocks of 8 bytes; 31 of the 32 remain.
    Add("truncated level", [](DdsFixture& k) { k.m_aucData.resize(k.m_aucData.size() - 1); });
    // The header announces four levels, 8 down to 1, while the data holds just the first.
    Add("missing levels", [](DdsFixture& k) { k.m_uiCaps1 = kDdsTestComplexMipmap; k.m_uiMipCount = 4; });
    Add("truncated masked data", [](DdsFixture& k) {
        // Two 32-bit pixels need 8 bytes and get 5. The 16-bit case below needs 4 and gets 3.
        k = DdsMasked(32, 0xFF0000, 0xFF00, 0xFF, 0, false, {1, 2, 3, 4, 5}, 2);
    });
    Add("truncated 16-bit data", [](DdsFixture& k) {
        k = DdsMasked(16, 0xF800, 0x07E0, 0x001F, 0, false, {1, 2, 3}, 2);
    });
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        EXPECT_FALSE(LoadImageBytes(kReader, kCase.m_kDds.Build()));
    }
    ImageBytes aucBadSize = kGood.Build();
    // Byte 4, right after the magic, is the low byte of the header size, which must be 124.
    aucBadSize[4] = 100;
    EXPECT_FALSE(LoadImageBytes(kReader, aucBadSize));
    ImageBytes aucBadMagic = kGood.Build();
    aucBadMagic[0] = 'X';
    EXPECT_FALSE(LoadImageBytes(kReader, aucBadMagic));
    EXPECT_FALSE(LoadImageBytes(kReader, ImageBytes{'D', 'D', 'S', ' ', 124, 0}));
}

TEST(DdsImageReaderTest, HeaderCutShortIsRefused)
{
    const DdsFixture kDds = DdsDxt1(8, 8);
    DdsImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    ASSERT_TRUE(ParseImageBytes(kReader, kDds.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    // 128 is the 4-byte magic plus the 124-byte header. The helper returns the cut lengths that
    // were accepted, and the list must be empty.
    EXPECT_EQ(CutHeadersAccepted(kReader, kDds.Build(), 128), std::vector<size_t>{});
}
