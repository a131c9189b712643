// The destination an image reader fills: the caller's pixel data when its shape matches, else
// new pixel data of the image's shape.
#include "engine/render/images/ReuseOrMakePixelData.h"

#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <gtest/gtest.h>

namespace
{
// An image shape a reader asks for.
struct PixelShapeCase
{
    // Labels the case in a failure's trace and plays no part in the shape.
    const char* pcName;
    uint32_t uiWidth;
    uint32_t uiHeight;
    // Dereferenced for each call, so a case must name a real format; null is not an option here.
    const PixelFormatDesc* pkFormat;
    uint32_t uiLevels;
    uint32_t uiFaces;
};

// The result for the shape, with the destination given.
NiRefPtr<NiPixelData> ReuseOrMakeForShape(NiPixelData* pkExisting, const PixelShapeCase& kShape)
{
    return ReuseOrMakePixelData(pkExisting, kShape.uiWidth, kShape.uiHeight, *kShape.pkFormat, kShape.uiLevels,
                                kShape.uiFaces);
}
} // namespace

TEST(ReuseOrMakePixelDataTest, AMatchingDestinationIsReusedAndMarkedChanged)
{
    const PixelShapeCase akCases[] = {
        {"one level", 8, 4, &PixelFormatDesc::RGB24, 1, 1},
        {"mipmapped", 8, 8, &PixelFormatDesc::RGBA32, 4, 1},
        {"cube map", 4, 4, &PixelFormatDesc::DXT1, 3, 6},
    };
    for (const PixelShapeCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // Built from the very fields that are then asked for, so nothing about the shape can
        // differ and reuse is the only right answer.
        NiRefPtr<NiPixelData> spExisting =
            new NiPixelData(kCase.uiWidth, kCase.uiHeight, *kCase.pkFormat, kCase.uiLevels, kCase.uiFaces);
        ASSERT_TRUE(spExisting->IsValid());
        // Read before the call, because reuse has to show as a change of this number: the pixels
        // are about to be overwritten in the same object.
        const uint32_t uiRevision = spExisting->GetRevisionID();
        NiRefPtr<NiPixelData> spResult = ReuseOrMakeForShape(spExisting.get(), kCase);
        EXPECT_EQ(spResult.get(), spExisting.get());
        EXPECT_NE(spExisting->GetRevisionID(), uiRevision);
    }
}

TEST(ReuseOrMakePixelDataTest, AMismatchingDestinationIsLeftAloneForNewData)
{
    // The destination is 8 x 4 RGB24, one level, one face; each case differs in one respect.
    const PixelShapeCase akCases[] = {
        {"width", 16, 4, &PixelFormatDesc::RGB24, 1, 1},    {"height", 8, 8, &PixelFormatDesc::RGB24, 1, 1},
        {"format", 8, 4, &PixelFormatDesc::RGBA32, 1, 1},   {"levels", 8, 4, &PixelFormatDesc::RGB24, 3, 1},
        {"faces", 8, 4, &PixelFormatDesc::RGB24, 1, 6},
    };
    for (const PixelShapeCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiPixelData> spExisting = new NiPixelData(8, 4, PixelFormatDesc::RGB24, 1, 1);
        ASSERT_TRUE(spExisting->IsValid());
        // Here the number must stay the same: a destination that is turned down must not look
        // changed to whoever holds it.
        const uint32_t uiRevision = spExisting->GetRevisionID();
        NiRefPtr<NiPixelData> spResult = ReuseOrMakeForShape(spExisting.get(), kCase);
        // Stops the case on null, since the checks below dereference the result.
        ASSERT_TRUE(spResult);
        EXPECT_NE(spResult.get(), spExisting.get());
        EXPECT_EQ(spExisting->GetRevisionID(), uiRevision);
        EXPECT_EQ(spResult->GetWidth(), kCase.uiWidth);
        EXPECT_EQ(spResult->GetHeight(), kCase.uiHeight);
        EXPECT_TRUE(spResult->GetPixelFormat() == *kCase.pkFormat);
        EXPECT_EQ(spResult->GetNumMipmapLevels(), kCase.uiLevels);
        EXPECT_EQ(spResult->GetNumFaces(), kCase.uiFaces);
    }
}

// The new data is not zeroed: the reader writes every byte of it.
TEST(ReuseOrMakePixelDataTest, WithoutOrWithAnEmptyDestinationNewDataIsMade)
{
    // A default-constructed object has no valid shape, so it stands for a destination that exists
    // but can hold no pixels.
    NiRefPtr<NiPixelData> spEmpty = new NiPixelData;
    ASSERT_FALSE(spEmpty->IsValid());
    NiPixelData* apkDestinations[] = {nullptr, spEmpty.get()};
    for (NiPixelData* pkDestination : apkDestinations)
    {
        SCOPED_TRACE(pkDestination ? "empty destination" : "no destination");
        NiRefPtr<NiPixelData> spResult = ReuseOrMakePixelData(pkDestination, 2, 2, PixelFormatDesc::RGBA32, 1, 1);
        ASSERT_TRUE(spResult);
        EXPECT_NE(spResult.get(), pkDestination);
        ASSERT_TRUE(spResult->IsValid());
        // One level of 2 x 2 pixels at 4 bytes each: 2 * 2 * 4 = 16.
        ASSERT_EQ(spResult->GetSizeInBytes(0), 16u);
        EXPECT_EQ(spResult->GetWidth(), 2u);
        EXPECT_EQ(spResult->GetHeight(), 2u);
        EXPECT_EQ(spResult->GetPixelFormat(), PixelFormatDesc::RGBA32);
    }
}

TEST(ReuseOrMakePixelDataTest, ShapesThatCannotBeMadeGiveNull)
{
    const PixelFormatDesc* pkRgba = &PixelFormatDesc::RGBA32;
    // Each case spoils one respect of a shape that could otherwise be made. The last has no zero
    // or excessive count: 0x10000 * 0x10000 pixels of 4 bytes are 2^34 bytes, more than a 32-bit
    // offset can reach. The order matters, as the check after the loop picks a case by its index.
    const PixelShapeCase akCases[] = {
        {"zero width", 0, 4, pkRgba, 1, 1},
        {"zero height", 4, 0, pkRgba, 1, 1},
        {"zero faces", 4, 4, pkRgba, 1, 0},
        {"whole chain asked as 0 levels", 4, 4, pkRgba, 0, 1},
        {"more levels than allowed", 4, 4, pkRgba, 100, 1},
        {"too many faces", 4, 4, pkRgba, 1, 7},
        {"larger than 32-bit offsets", 0x10000, 0x10000, pkRgba, 1, 1},
    };
    for (const PixelShapeCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        EXPECT_FALSE(ReuseOrMakeForShape(nullptr, kCase));
    }
    // A valid destination does not rescue a shape that cannot be made.
    NiRefPtr<NiPixelData> spExisting = new NiPixelData(4, 4, PixelFormatDesc::RGBA32, 3, 1);
    // Index 3 is the case of 0 levels. The destination has the full chain of a 4 x 4 image (4, 2
    // and 1 pixels wide, so 3 levels), which shows that 0 is not taken as a request for the whole
    // chain even when such data is at hand.
    EXPECT_FALSE(ReuseOrMakeForShape(spExisting.get(), akCases[3]));
}
