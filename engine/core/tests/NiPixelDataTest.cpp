/*
 * Checks how pixel data lays out its mipmap levels and faces in one block of storage, and how that
 * layout survives copying, saving and loading. The expected sizes are worked out by hand for
 * plain, block-compressed and four-bit formats. Requests that cannot be stored leave an empty
 * object, while malformed files fail the load with an error code. For the file tests, bodies are
 * assembled field by field, so that a size, offset or link can contradict the others. Loading and
 * saving take place inside a TextureLoaderScope.
 */
#include "engine/core/tests/support/TestRenderer.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using PFD = PixelFormatDesc;

// Collects the byte size of each level of one face, from the largest level down, so that a whole
// chain can be compared in a single expectation.
std::vector<uint32_t> PdLevelSizes(const NiPixelData& kData)
{
    std::vector<uint32_t> kSizes;
    for (uint32_t i = 0; i < kData.GetNumMipmapLevels(); ++i)
        kSizes.push_back(kData.GetSizeInBytes(i));
    return kSizes;
}

// The body of an NiPixelData of the current layout.
NetBytes PdBody(const NetFileBuilder& kBuilder, const PFD& kFormat, uint32_t uiPaletteLink, uint32_t uiLevels,
                uint32_t uiStride, const std::vector<uint32_t>& kTriples, uint32_t uiFaceSize, uint32_t uiFaces,
                uint32_t uiPixelBytes)
{
    // The fields must be appended in exactly this order, as the reader takes them by position.
    // Each triple is width, height and byte offset of a level. Nothing here ties uiLevels to the
    // number of triples or uiFaceSize to uiPixelBytes, which is what lets callers describe
    // contradictory files.
    NetBytes kBody = kBuilder.ObjectPart();
    AppendPixelFormat(kBody, kFormat);
    kBody.U32(uiPaletteLink).U32(uiLevels).U32(uiStride);
    for (uint32_t v : kTriples)
        kBody.U32(v);
    kBody.U32(uiFaceSize).U32(uiFaces);
    for (uint32_t i = 0; i < uiPixelBytes; ++i)
        kBody.U8(uint8_t(i));
    return kBody;
}
} // namespace

TEST(NiPixelDataTest, FullChainOf256By64)
{
    // A level count of 0 asks for the full chain down to 1x1, here nine levels.
    const NiRefPtr<NiPixelData> spData = new NiPixelData(256, 64, PFD::RGBA32, 0, 1);
    const NiPixelData& kData = *spData;
    ASSERT_TRUE(kData.IsValid());
    EXPECT_EQ(kData.GetNumMipmapLevels(), 9u);
    // Each side halves on its own and stops at 1: the height reaches 1 at level 6, while the width
    // goes on from 4 to 2 to 1.
    const uint32_t auiWidths[] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
    const uint32_t auiHeights[] = {64, 32, 16, 8, 4, 2, 1, 1, 1};
    for (uint32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(kData.GetWidth(i), auiWidths[i]);
        EXPECT_EQ(kData.GetHeight(i), auiHeights[i]);
    }
    // Level 0 is 256 x 64 x 4 = 65536 bytes, which is also the offset of level 1. The nine sizes
    // add up to 87388, and with one face the total is the same.
    EXPECT_EQ(PdLevelSizes(kData), (std::vector<uint32_t>{65536, 16384, 4096, 1024, 256, 64, 16, 8, 4}));
    EXPECT_EQ(kData.GetFaceSizeInBytes(), 87388u);
    EXPECT_EQ(kData.GetTotalSizeInBytes(), 87388u);
    EXPECT_EQ(kData.GetPixelStride(), 4u);
    EXPECT_EQ(kData.GetRevisionID(), 1u);
    EXPECT_EQ(kData.GetOffsetInBytes(1), 65536u);
    // Level 9 is one past the end and answers 0 instead of reading outside the level table.
    EXPECT_EQ(kData.GetWidth(9), 0u);
}

TEST(NiPixelDataTest, LevelSizesOfCompressedAndFourBitFormats)
{
    // DXT1 stores blocks of 4x4 pixels in 8 bytes. The 2x2 and 1x1 levels still occupy a whole
    // block, so the size stays at 8.
    const NiRefPtr<NiPixelData> spDxt = new NiPixelData(4, 4, PFD::DXT1, 0, 1);
    const NiPixelData& kDxt = *spDxt;
    EXPECT_EQ(PdLevelSizes(kDxt), (std::vector<uint32_t>{8, 8, 8}));
    // A compressed pixel has no byte size of its own, so the stride is 0; the four-bit format
    // below answers the same.
    EXPECT_EQ(kDxt.GetPixelStride(), 0u);
    // 8x4 pixels make two DXT5 blocks of 16 bytes, hence 32.
    const NiRefPtr<NiPixelData> spDxt5 = new NiPixelData(8, 4, PFD::DXT5, 1, 1);
    const NiPixelData& kDxt5 = *spDxt5;
    EXPECT_EQ(kDxt5.GetSizeInBytes(0), 32u);
    // Two pixels share a byte, so 16 x 16 pixels take 128 bytes.
    const NiRefPtr<NiPixelData> spFourBit = new NiPixelData(16, 16, PFD::PAL4, 1, 1);
    const NiPixelData& kFourBit = *spFourBit;
    EXPECT_EQ(kFourBit.GetSizeInBytes(0), 128u);
    EXPECT_EQ(kFourBit.GetPixelStride(), 0u);
}

TEST(NiPixelDataTest, MipmapLevelCounts)
{
    // A zero side gives no levels at all. Otherwise the larger side decides: 640 can be halved
    // nine times before it reaches 1, which makes ten levels, and 16384 is 2 to the power 14,
    // which makes fifteen.
    EXPECT_EQ(NiPixelData::ComputeMipmapLevels(0, 64), 0u);
    EXPECT_EQ(NiPixelData::ComputeMipmapLevels(64, 0), 0u);
    EXPECT_EQ(NiPixelData::ComputeMipmapLevels(1, 1), 1u);
    EXPECT_EQ(NiPixelData::ComputeMipmapLevels(640, 480), 10u);
    EXPECT_EQ(NiPixelData::ComputeMipmapLevels(16384, 2), 15u);

    // Sides that are not powers of two round down at each halving. At level 9 the width is 640 /
    // 512 = 1, while 480 / 512 would be 0 and is held at 1.
    const NiRefPtr<NiPixelData> spData = new NiPixelData(640, 480, PFD::RGB24, 0, 1);

    const NiPixelData& kData = *spData;
    ASSERT_EQ(kData.GetNumMipmapLevels(), 10u);
    EXPECT_EQ(kData.GetWidth(9), 1u);
    EXPECT_EQ(kData.GetHeight(9), 1u);
    EXPECT_EQ(kData.GetWidth(3), 80u);
    EXPECT_EQ(kData.GetHeight(3), 60u);
    EXPECT_EQ(kData.GetSizeInBytes(0), 640u * 480u * 3u);
    EXPECT_EQ(kData.GetSizeInBytes(9), 3u);
}

TEST(NiPixelDataTest, FacesLieAtAStrideOfTheFaceSize)
{
    NiRefPtr<NiPixelData> spData = new NiPixelData(8, 8, PFD::RGBA32, 0, 6);
    NiPixelData& kData = *spData;
    ASSERT_TRUE(kData.IsValid());
    const uint32_t uiFace = kData.GetFaceSizeInBytes();
    // The levels 8x8, 4x4, 2x2 and 1x1 hold 85 pixels, or 340 bytes a face.
    EXPECT_EQ(uiFace, (64u + 16u + 4u + 1u) * 4u);
    EXPECT_EQ(kData.GetTotalSizeInBytes(), uint64_t(uiFace) * 6u);
    // Faces follow one another, each with its full chain. Level 2 starts at (64 + 16) x 4 = 320,
    // so level 2 of face 3 lies 3 x 340 + 320 = 1340 bytes from the start.
    EXPECT_EQ(kData.GetPixels(2, 3) - kData.GetPixels(0, 0), std::ptrdiff_t(3 * uiFace + kData.GetOffsetInBytes(2)));
    // Valid levels are 0 to 3 and valid faces 0 to 5; one past either limit gives null.
    EXPECT_EQ(kData.GetPixels(4, 0), nullptr);
    EXPECT_EQ(kData.GetPixels(0, 6), nullptr);
}

TEST(NiPixelDataTest, RequestsBeyondTheStorageLeaveTheDataEmpty)
{
    struct Case
    {
        uint32_t uiWidth, uiHeight, uiLevels, uiFaces;
        PFD kFormat;
    };
    // The cases cover too many levels, both implied by a level count of 0 and asked for outright,
    // a zero side, zero and seven faces, and sizes too large to hold. In the last case the pixel
    // count alone is close to 2 to the power 64, so multiplying by the bytes per pixel overflows
    // even 64 bits.
    const Case akCases[] = {
        {32768, 1, 0, 1, PFD::RGBA32}, // 16 levels
        {64, 64, 16, 1, PFD::RGBA32},
        {0, 64, 1, 1, PFD::RGBA32},
        {64, 64, 1, 0, PFD::RGBA32},
        {64, 64, 1, 7, PFD::RGBA32},
        {65536, 65536, 1, 1, PFD::RGBA32}, // 16 GiB: the face size does not fit 32 bits
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, PFD::RGBA128F},
    };
    for (const Case& kCase : akCases)
    {
        // Construction itself still yields an object. The refusal shows as an invalid, empty state
        // with zero levels, zero size and no pixels.
        const NiRefPtr<NiPixelData> spData = new NiPixelData(kCase.uiWidth, kCase.uiHeight, kCase.kFormat, kCase.uiLevels, kCase.uiFaces);
        const NiPixelData& kData = *spData;
        EXPECT_FALSE(kData.IsValid()) << kCase.uiWidth << "x" << kCase.uiHeight;
        EXPECT_EQ(kData.GetNumMipmapLevels(), 0u);
        EXPECT_EQ(kData.GetPixels(0, 0), nullptr);
        EXPECT_EQ(kData.GetFaceSizeInBytes(), 0u);
    }
}

TEST(NiPixelDataTest, CopyHoldsItsOwnPixelsAndPalette)
{
    NiRefPtr<NiPixelData> spSource = MakeCountingPixelData(4, 4, PFD::PAL8, 0, 6);
    spSource->SetPalette(MakeRampPalette(256).get());
    NiRefPtr<NiPixelData> spCopy = new NiPixelData(*spSource);
    EXPECT_TRUE(spCopy->IsEqual(spSource.get()));
    // Different addresses with equal contents show a deep copy of both the pixels and the palette.
    EXPECT_NE(spCopy->GetPixels(0, 0), spSource->GetPixels(0, 0));
    EXPECT_NE(spCopy->GetPalette(), spSource->GetPalette());
    ASSERT_NE(spCopy->GetPalette(), nullptr);
    EXPECT_TRUE(spCopy->GetPalette()->IsEqual(spSource->GetPalette()));
    // Every face is copied.
    EXPECT_EQ(spCopy->GetPixels(0, 5)[0], spSource->GetPixels(0, 5)[0]);
    // Level 2 of face 5 is the 1x1 end of the last face, so the comparison has to reach the end of
    // the storage to notice it. The XOR guarantees a changed byte whatever value was there.
    spCopy->GetPixels(2, 5)[0] ^= 0xFF;
    EXPECT_FALSE(spCopy->IsEqual(spSource.get()));
}

TEST(NiPixelDataTest, SavesLoadsAndComparesAtTheCurrentVersion)
{
    TextureLoaderScope kScope;
    NiRefPtr<NiPixelData> spData = MakeCountingPixelData(16, 8, PFD::PAL8, 0, 1);
    spData->SetPalette(MakeRampPalette(256, true).get());
    NiRefPtr<NiPixelData> spCube = MakeCountingPixelData(4, 4, PFD::DXT5, 0, 6, 9);
    NiRefPtr<NiPixelData> spEmpty = new NiPixelData;

    // The three objects differ in kind: a paletted image, a six-faced compressed one without a
    // palette set here, and an empty one. The palette is saved along with its image but does not
    // add to the object count of three.
    const std::vector<unsigned char> kBytes = NetSave({spData.get(), spCube.get(), spEmpty.get()});
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBytes)) << kStream.GetLastErrorText();
    ASSERT_EQ(kStream.GetObjectCount(), 3u);
    // Equality is asked from both sides, as each object runs its own comparison.
    EXPECT_TRUE(kStream.GetObjectAt(0)->IsEqual(spData.get()));
    EXPECT_TRUE(spData->IsEqual(kStream.GetObjectAt(0)));
    EXPECT_TRUE(kStream.GetObjectAt(1)->IsEqual(spCube.get()));
    EXPECT_TRUE(kStream.GetObjectAt(2)->IsEqual(spEmpty.get()));
    auto* pkLoaded = static_cast<NiPixelData*>(kStream.GetObjectAt(1));
    EXPECT_EQ(pkLoaded->GetNumFaces(), 6u);
    EXPECT_EQ(pkLoaded->GetPixels(1, 5)[0], spCube->GetPixels(1, 5)[0]);
    // A palette of other entries makes the data differ.
    NiRefPtr<NiPixelData> spOther = new NiPixelData(*spData);
    // Flipping one bit in the copy's palette leaves the source alone, because the copy owns its
    // palette. The pixel bytes remain equal, so the difference can come from the palette alone.
    spOther->GetPalette()->GetEntries()[3].m_ucRed ^= 1;
    EXPECT_FALSE(spOther->IsEqual(spData.get()));
}

TEST(NiPixelDataTest, LoadsTheOlderLayoutWithMaskFormatAndOneFace)
{
    TextureLoaderScope kScope;
    // The older layout has two forms: the first two versions carry one more word after the pixel
    // format than the last one does. A word too many or too few would shift every field that
    // follows.
    struct Case
    {
        uint32_t uiVersion;
        bool bExtraWord;
    };
    const Case akCases[] = {{NiObjectStream::PackVersion(10, 0, 1, 11), true},
                            {NiObjectStream::PackVersion(10, 3, 0, 2), true},
                            {NiObjectStream::PackVersion(4, 2, 2, 0), false}};
    for (const Case& kCase : akCases)
    {
        NetFileBuilder kBuilder(kCase.uiVersion);
        NetBytes kBody = kBuilder.ObjectPart();
        // Code 1, 32 bits, blue-low masks.
        kBody.U32(1).U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0xFF000000).U32(32).U32(0).U32(0);
        if (kCase.bExtraWord)
            kBody.U32(0);
        // After the format come the null palette link, two levels and a stride of 4. The level
        // triples follow: 2x2 at offset 0 and 1x1 at offset 16.
        kBody.U32(NiObjectStream::kNullLinkId).U32(2).U32(4);
        kBody.U32(2).U32(2).U32(0).U32(1).U32(1).U32(16);
        // This layout gives a byte count, 16 + 4 = 20, and no face count, so the loaded data must
        // report one face.
        kBody.U32(20);
        for (uint32_t i = 0; i < 20; ++i)
            kBody.U8(uint8_t(100 + i));
        kBuilder.Top(kBuilder.Add("NiPixelData", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        auto* pkData = static_cast<NiPixelData*>(kStream.GetObjectAt(0));
        ASSERT_NE(pkData, nullptr);
        EXPECT_FALSE(pkData->GetPixelFormat().Differs(PFD::BGRA32));
        EXPECT_EQ(pkData->GetNumFaces(), 1u);
        EXPECT_EQ(pkData->GetNumMipmapLevels(), 2u);
        // Level 1 begins at byte 16 and the bytes count up from 100, hence 116.
        EXPECT_EQ(pkData->GetPixels(1, 0)[0], 116u);
        // Saved again it is the same image in the current layout.
        NiObjectStream kAgain;
        ASSERT_TRUE(NetLoad(kAgain, NetSave({pkData})));
        EXPECT_TRUE(kAgain.GetObjectAt(0)->IsEqual(pkData));
    }
}

TEST(NiPixelDataTest, MalformedLayoutsAreRefused)
{
    TextureLoaderScope kScope;
    const uint32_t uiVersion = NiObjectStream::kHighestVersion;
    struct Case
    {
        const char* pcWhat;
        PFD kFormat;
        uint32_t uiLevels, uiStride;
        std::vector<uint32_t> kTriples;
        uint32_t uiFaceSize, uiFaces, uiPixelBytes;
    };
    // Sixteen 1x1 levels placed 4 bytes apart fill exactly 64 bytes, so the sizes agree and the
    // number of levels is what must be refused.
    std::vector<uint32_t> kSixteen;
    for (uint32_t i = 0; i < 16; ++i)
        kSixteen.insert(kSixteen.end(), {1, 1, 4 * i});
    PFD kWide = PFD::RGBA32;
    kWide.m_akChannels[0].m_ucBits = 242;
    // Each row breaks a rule while the rest stays plausible. In "level beyond the next", a 2x2
    // level needs 16 bytes but the next one starts at 8. In "overflowing level product", 0x10000 x
    // 0x10000 is 2 to the power 32, which becomes 0 in 32 bits and would then seem to fit. In
    // "pixels beyond the file", 16384 bytes are announced and 16 follow.
    const Case akCases[] = {
        {"a channel wider than the pixel", kWide, 1, 4, {1, 1, 0}, 4, 1, 4},
        {"too many levels", PFD::RGBA32, 16, 4, kSixteen, 64, 1, 64},
        {"level beyond the next", PFD::RGBA32, 2, 4, {2, 2, 0, 1, 1, 8}, 12, 1, 12},
        {"face size short of the last level", PFD::RGBA32, 1, 4, {2, 2, 0}, 8, 1, 8},
        {"offsets running backwards", PFD::RGBA32, 2, 4, {1, 1, 8, 1, 1, 4}, 12, 1, 12},
        {"overflowing level product", PFD::RGBA32, 1, 4, {0x10000, 0x10000, 0}, 16, 1, 16},
        {"stride of another format", PFD::RGBA32, 1, 16, {2, 2, 0}, 16, 1, 16},
        {"seven faces", PFD::RGBA32, 1, 4, {1, 1, 0}, 4, 7, 28},
        {"no faces", PFD::RGBA32, 1, 4, {1, 1, 0}, 4, 0, 0},
        {"pixels beyond the file", PFD::RGBA32, 1, 4, {64, 64, 0}, 16384, 1, 16},
        {"empty with a size", PFD::RGBA32, 0, 4, {}, 16, 1, 16},
    };
    for (const Case& kCase : akCases)
    {
        NetFileBuilder kBuilder(uiVersion);
        kBuilder.Top(kBuilder.Add("NiPixelData", PdBody(kBuilder, kCase.kFormat, NiObjectStream::kNullLinkId, kCase.uiLevels,
                                                        kCase.uiStride, kCase.kTriples, kCase.uiFaceSize, kCase.uiFaces,
                                                        kCase.uiPixelBytes)));
        NiObjectStream kStream;
        EXPECT_FALSE(NetLoad(kStream, kBuilder.Build())) << kCase.pcWhat;
        // The code separates a refusal of the contents from other load failures, and the zero
        // count below shows that no half-read object stays in the stream.
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile)) << kCase.pcWhat;
        EXPECT_EQ(kStream.GetObjectCount(), 0u);
    }
}

TEST(NiPixelDataTest, PalettesShorterThanTheFormatNeedsAndForeignLinksAreRefused)
{
    TextureLoaderScope kScope;
    struct Case
    {
        PFD kFormat;
        uint32_t uiEntries;
        bool bLoads;
    };
    // An index must always find an entry: eight-bit indices need 256 entries and four-bit indices
    // 16, so 255 and 15 fall one short. RGBA32 has no indices, and its four-entry palette does no
    // harm.
    const Case akCases[] = {
        {PFD::PAL8, 256, true}, {PFD::PAL8, 255, false}, {PFD::PALA8, 16, false},
        {PFD::PAL4, 16, true},  {PFD::PALA4, 15, false}, {PFD::RGBA32, 4, true},
    };
    for (const Case& kCase : akCases)
    {
        // The short palette can be set and saved; it is the load that refuses it.
        NiRefPtr<NiPixelData> spData = MakeCountingPixelData(4, 4, kCase.kFormat);
        spData->SetPalette(MakeRampPalette(kCase.uiEntries).get());
        NiObjectStream kStream;
        EXPECT_EQ(NetLoad(kStream, NetSave({spData.get()})), kCase.bLoads) << kCase.uiEntries;
    }

    // A palette link naming pixel data instead of a palette.
    NetFileBuilder kBuilder(NiObjectStream::kHighestVersion);
    const uint32_t uiFirst =
        kBuilder.Add("NiPixelData", PdBody(kBuilder, PFD::RGBA32, NiObjectStream::kNullLinkId, 1, 4, {1, 1, 0}, 4, 1, 4));
    // The second object's palette link holds the id of the first, which exists but is of the wrong
    // class. The load has to check the type of a link's target as well as its presence.
    kBuilder.Top(kBuilder.Add("NiPixelData", PdBody(kBuilder, PFD::RGBA32, uiFirst, 1, 4, {1, 1, 0}, 4, 1, 4)));
    NiObjectStream kStream;
    EXPECT_FALSE(NetLoad(kStream, kBuilder.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
}

TEST(NiPixelDataTest, DebugLinesNameTheSizes)
{
    // The chain is 8x4, 4x2, 2x1 and 1x1, which gives the four levels expected below.
    const NiRefPtr<NiPixelData> spData = new NiPixelData(8, 4, PFD::RGB24, 0, 6);
    const NiPixelData& kData = *spData;
    const std::vector<std::string> kLines = NetDebugLines(kData);
    EXPECT_GE(NetFindLine(kLines, "--- NiPixelData ---"), 0);
    EXPECT_GE(NetFindLine(kLines, "Width = 8"), 0);
    EXPECT_GE(NetFindLine(kLines, "Height = 4"), 0);
    EXPECT_GE(NetFindLine(kLines, "m_uiMipmapLevels = 4"), 0);
    EXPECT_GE(NetFindLine(kLines, "m_uiFaces = 6"), 0);
    // (32 + 8 + 2 + 1) pixels x 3 bytes per face.
    EXPECT_GE(NetFindLine(kLines, "FaceSizeInBytes = 129"), 0);
    // Six faces of 129 bytes each.
    EXPECT_GE(NetFindLine(kLines, "TotalSizeInBytes = 774"), 0);
}

// Unfilled data has the layout of zeroed data; only the pixel bytes are left for the caller.
TEST(NiPixelDataTest, UnfilledDataHasTheLayoutOfZeroedData)
{
    for (uint32_t uiFaces : {1u, 6u})
    {
        // Odd sides make rounding part of the check: 5x3 goes to 2x1 and then 1x1, or 18 pixels
        // and 54 bytes a face.
        NiRefPtr<NiPixelData> spZeroed = new NiPixelData(5, 3, PixelFormatDesc::RGB24, 0, uiFaces);
        NiRefPtr<NiPixelData> spUnfilled =
            new NiPixelData(5, 3, PixelFormatDesc::RGB24, 0, uiFaces, NiPixelData::Fill::UNFILLED);
        ASSERT_TRUE(spUnfilled->IsValid());
        ASSERT_EQ(spUnfilled->GetNumMipmapLevels(), spZeroed->GetNumMipmapLevels());
        EXPECT_EQ(spUnfilled->GetNumFaces(), uiFaces);
        EXPECT_EQ(spUnfilled->GetTotalSizeInBytes(), spZeroed->GetTotalSizeInBytes());
        for (uint32_t uiLevel = 0; uiLevel < spZeroed->GetNumMipmapLevels(); ++uiLevel)
        {
            EXPECT_EQ(spUnfilled->GetWidth(uiLevel), spZeroed->GetWidth(uiLevel));
            EXPECT_EQ(spUnfilled->GetSizeInBytes(uiLevel), spZeroed->GetSizeInBytes(uiLevel));
            // The two objects have separate storage, so distances from the first pixel are
            // compared instead of addresses. Using the last face brings the face stride into it.
            // The unfilled bytes themselves are never read.
            EXPECT_EQ(spUnfilled->GetPixels(uiLevel, uiFaces - 1) - spUnfilled->GetPixels(0),
                      spZeroed->GetPixels(uiLevel, uiFaces - 1) - spZeroed->GetPixels(0));
        }
    }
}
