#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using PFD = PixelFormatDesc;

// Joins up to four bytes of a level 0 pixel, lowest address first, so the result does not depend
// on the host's byte order. The row length is fixed at 32 pixels, which holds for placeholders
// only. With 4-byte pixels, row 15, column 31 lies at (15 * 32 + 31) * 4 = 2044.
uint32_t PhPixel(const NiPixelData& kData, uint32_t uiFace, uint32_t uiRow, uint32_t uiColumn)
{
    const uint32_t uiBytes = kData.GetPixelFormat().m_ucBitsPerPixel / 8;
    const uint8_t* pucPixel = kData.GetPixels(0, uiFace) + (uiRow * 32 + uiColumn) * uiBytes;
    uint32_t uiValue = 0;
    for (uint32_t b = 0; b < uiBytes && b < 4; ++b)
        uiValue |= uint32_t(pucPixel[b]) << (8 * b);
    return uiValue;
}

} // namespace

class PlaceholderPixelDataTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetPlaceholderPixelFormat(); }
    void TearDown() override
    {
        // Without this the images a test made would stay in the shared cache for the next one.
        ReleasePlaceholders();
        ResetPlaceholderPixelFormat();
    }
};

TEST_F(PlaceholderPixelDataTest, OnlyTheTenNegativeIdsHavePlaceholders)
{
    EXPECT_EQ(GetPlaceholderPixelData(nullptr, 0), nullptr);
    EXPECT_EQ(GetPlaceholderPixelData(nullptr, 5), nullptr);
    // 0x8000000A has index 10, one past the last slot. The -1 below also has the top bit set, so a
    // check of the sign alone would let both through.
    EXPECT_EQ(GetPlaceholderPixelData(nullptr, int32_t(0x8000000Au)), nullptr);
    EXPECT_EQ(GetPlaceholderPixelData(nullptr, -1), nullptr);
    for (uint32_t i = 0; i < kPlaceholderCount; ++i)
    {
        NiPixelData* pkData = GetPlaceholderPixelData(nullptr, int32_t(0x80000000u | i));
        ASSERT_NE(pkData, nullptr) << i;
        EXPECT_EQ(pkData->GetWidth(0), 32u);
        EXPECT_EQ(pkData->GetHeight(0), 32u);
        EXPECT_EQ(pkData->GetNumMipmapLevels(), 1u);
        // These four indices are the cube maps; the others have a single face.
        const bool bCube = i == 2 || i == 7 || i == 8 || i == 9;
        EXPECT_EQ(pkData->GetNumFaces(), bCube ? 6u : 1u) << i;
    }
    // Ids 0 and 5 look alike but are two images in two slots.
    EXPECT_NE(GetPlaceholderPixelData(nullptr, int32_t(0x80000000u)),
              GetPlaceholderPixelData(nullptr, int32_t(0x80000005u)));
}

TEST_F(PlaceholderPixelDataTest, ImagesAreCachedUntilTheFormatChanges)
{
    // Our own reference keeps the first image alive past the format change. Its address can't be
    // reused then, which makes the pointer comparison with the second image meaningful.
    NiRefPtr<NiPixelData> spFirst = GetPlaceholderPixelData(nullptr, int32_t(0x80000004u));
    ASSERT_TRUE(spFirst);
    EXPECT_EQ(spFirst->GetRefCount(), 2u); // the cache's and ours
    EXPECT_EQ(GetPlaceholderPixelData(nullptr, int32_t(0x80000004u)), spFirst.get());

    SetPlaceholderPixelFormat(PFD::BGR565);
    // The old image lives on with our reference; the cache lets go of it.
    EXPECT_EQ(spFirst->GetRefCount(), 1u);
    NiPixelData* pkSecond = GetPlaceholderPixelData(nullptr, int32_t(0x80000004u));
    ASSERT_NE(pkSecond, nullptr);
    EXPECT_NE(pkSecond, spFirst.get());
    EXPECT_FALSE(pkSecond->GetPixelFormat().Differs(PFD::BGR565));
    EXPECT_EQ(pkSecond->GetSizeInBytes(0), 32u * 32u * 2u);
    // The device renderer's names reach the same cache and format.
    SetErrorImageFormat(PFD::RGB24);
    EXPECT_FALSE(GetErrorPixelData(nullptr, int32_t(0x80000004u), false)->GetPixelFormat().Differs(PFD::RGB24));
    SetDefaultTextureFormat(PFD::RGBA32);
    EXPECT_FALSE(GetPlaceholderPixelFormat().Differs(PFD::RGBA32));
}

TEST_F(PlaceholderPixelDataTest, CheckerPixelsInTheRedLowFormat)
{
    const NiPixelData* pkData = GetPlaceholderPixelData(nullptr, int32_t(0x80000001u));
    ASSERT_NE(pkData, nullptr);
    struct Case
    {
        uint32_t uiRow, uiColumn, uiValue;
    };
    // The squares are 16 pixels wide, and each pair of cases takes two opposite corners of one
    // square. Red is the lowest byte here, so 0xFFFF0000 is opaque blue and 0xFF00FFFF opaque
    // yellow.
    const Case akCases[] = {
        {0, 0, 0xFFFF0000u},   {15, 15, 0xFFFF0000u}, {0, 16, 0xFF00FFFFu},  {15, 31, 0xFF00FFFFu},
        {16, 0, 0xFF00FFFFu},  {31, 15, 0xFF00FFFFu}, {16, 16, 0xFFFF0000u}, {31, 31, 0xFFFF0000u},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(PhPixel(*pkData, 0, kCase.uiRow, kCase.uiColumn), kCase.uiValue) << kCase.uiRow << "," << kCase.uiColumn;
}

TEST_F(PlaceholderPixelDataTest, ColoursPackWithTheFormatsMasks)
{
    const NiColorRGBA kOpaqueRed(1, 0, 0, 1);
    // 5-6-5 has no alpha: opaque alpha adds nothing.
    EXPECT_EQ(PackPlaceholderColor(kOpaqueRed, PFD::BGR565), 0xF800u);
    EXPECT_EQ(PackPlaceholderColor(NiColorRGBA(0, 1, 0, 1), PFD::BGR565), 0x07E0u);
    // Red fills bits 16 to 23 and alpha bits 24 to 31.
    EXPECT_EQ(PackPlaceholderColor(kOpaqueRed, PFD::BGRA32), 0xFFFF0000u);
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up to 128.
    EXPECT_EQ(PackPlaceholderColor(NiColorRGBA(0.5f, 0, 0, 0), PFD::RGBA32), 127u);
    // Four bits a channel: alpha gives 0xF000 and red 0x0F00.
    EXPECT_EQ(PackPlaceholderColor(kOpaqueRed, PFD::BGRA4444), 0xFF00u);
}

TEST_F(PlaceholderPixelDataTest, CubeMapPlaceholdersHaveSixIdenticalFaces)
{
    const NiPixelData* pkData = GetPlaceholderPixelData(nullptr, int32_t(0x80000007u));
    ASSERT_NE(pkData, nullptr);
    // Has to stop the test on failure, since the loop below reads faces 1 to 5.
    ASSERT_EQ(pkData->GetNumFaces(), 6u);
    const uint32_t uiFace = pkData->GetFaceSizeInBytes();
    for (uint32_t f = 1; f < 6; ++f)
        EXPECT_EQ(std::memcmp(pkData->GetPixels(0, 0), pkData->GetPixels(0, f), uiFace), 0) << f;
    // Green on the diagonal squares, yellow elsewhere.
    EXPECT_EQ(PhPixel(*pkData, 5, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(PhPixel(*pkData, 5, 0, 31), 0xFF00FFFFu);
}

TEST_F(PlaceholderPixelDataTest, TwentyFourBitPixelsDropTheTopByte)
{
    SetPlaceholderPixelFormat(PFD::RGB24);
    const NiPixelData* pkData = GetPlaceholderPixelData(nullptr, int32_t(0x80000003u));
    ASSERT_NE(pkData, nullptr);
    EXPECT_EQ(pkData->GetSizeInBytes(0), 32u * 32u * 3u);
    const uint8_t* pucFirst = pkData->GetPixels(0, 0);
    // Cyan (0, 255, 255) then yellow at column 16.
    EXPECT_EQ(pucFirst[0], 0u);
    EXPECT_EQ(pucFirst[1], 255u);
    EXPECT_EQ(pucFirst[2], 255u);
    // The red byte of the second pixel. Were pixels stored in four bytes, this would be the first
    // one's alpha, 255.
    EXPECT_EQ(pucFirst[3], 0u);
    EXPECT_EQ(pucFirst[16 * 3 + 0], 255u);
    EXPECT_EQ(pucFirst[16 * 3 + 1], 255u);
    EXPECT_EQ(pucFirst[16 * 3 + 2], 0u);
}

TEST_F(PlaceholderPixelDataTest, ReleaseEmptiesEverySlot)
{
    NiRefPtr<NiPixelData> spKept = GetPlaceholderPixelData(nullptr, int32_t(0x80000006u));
    ReleasePlaceholders();
    EXPECT_EQ(spKept->GetRefCount(), 1u);
    // spKept still occupies the old address, so a different pointer proves that a new image was
    // made.
    EXPECT_NE(GetPlaceholderPixelData(nullptr, int32_t(0x80000006u)), spKept.get());
}
