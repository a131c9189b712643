// Headers that promise more pixels than their file holds: refused before the image is allocated
// (a 31-byte TGA once asked for 622 MB, a 130-byte DDS cube for 1.3 GB, a 72-byte PNG for 528 MB).
#include "engine/render/images/BmpImageReader.h"
#include "engine/render/images/DdsImageReader.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/render/images/SgiImageReader.h"
#include "engine/render/images/TgaImageReader.h"
#include "engine/render/tests/ImageFixtures.h"

#include "engine/core/texture/NiPixelData.h"

#include <gtest/gtest.h>

#include <atomic>

#include <png.h>

#include <functional>
#include <memory>

namespace
{
// Overwrites four existing bytes, highest first, so uiAt + 3 must lie inside the vector. 16384 is
// 0x4000 and becomes 00 00 40 00.
void PatchU32BE(ImageBytes& aucBytes, size_t uiAt, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        aucBytes[uiAt + i] = uint8_t(uiValue >> (24 - 8 * i));
}

// The fixture defaults describe one 8-bit RGB pixel, hence a single row of three bytes.
ImageBytes PngOnePixel()
{
    PngFixture kPng;
    kPng.m_aaucRows = {{1, 2, 3}};
    return kPng.Build();
}
} // namespace

// Each case goes through two steps: ParseHeader must accept the file and report the large size,
// then LoadPixels must refuse it. Without the first step, a reader that rejected the header for
// some other reason would pass too.
TEST(ImageReaderSizeCheckTest, LargeHeadersOverShortFilesAreRefused)
{
    struct Case
    {
        const char* pcWhat;
        // A factory rather than a reader, because each case needs two new ones.
        std::function<std::unique_ptr<ImageReader>()> fnReader;
        ImageBytes aucFile;
    };
    // Promises 16384 x 16384 x 4 bytes, which is 1 GiB, and holds 9.
    TgaFixture kTga;
    kTga.m_usWidth = 16384;
    kTga.m_usHeight = 16384;
    kTga.m_ucDepth = 32;
    kTga.m_aucPixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    TgaFixture kTgaRle = kTga;
    kTgaRle.m_ucImageType = 10;
    // One run packet: 0xFF has the repeat bit set and a count of 127 + 1, so its four value bytes
    // cover 128 pixels of about 268 million.
    kTgaRle.m_aucPixels = {0xFF, 1, 2, 3, 4};
    // At the default 24 bits, 16000 x 16000 pixels need 768,000,000 bytes; four are present.
    BmpFixture kBmp;
    kBmp.m_iWidth = 16000;
    kBmp.m_iHeight = 16000;
    kBmp.m_aucPixels = {1, 2, 3, 4};
    SgiFixture kSgi;
    kSgi.m_usWidth = 16000;
    kSgi.m_usHeight = 16000;
    kSgi.m_aucData = {1, 2, 3};
    // One face needs 8192 x 8192 x 4 bytes, or 256 MiB, so the cube promises 1.5 GiB over two
    // bytes of data.
    DdsFixture kDds;
    kDds.m_uiWidth = 8192;
    kDds.m_uiHeight = 8192;
    kDds.m_uiPfFlags = 0x41;
    kDds.m_uiBitCount = 32;
    kDds.m_auiMasks[0] = 0xFF0000u;
    kDds.m_auiMasks[1] = 0xFF00u;
    kDds.m_auiMasks[2] = 0xFFu;
    kDds.m_auiMasks[3] = 0xFF000000u;
    kDds.m_uiCaps2 = 0xFE00; // a cube of six faces
    kDds.m_aucData = {1, 2};
    ImageBytes aucPng = PngOnePixel();
    // The width follows the 8-byte signature and the chunk's 4-byte length and 4-byte type, so it
    // starts at 16 and the height at 20.
    PatchU32BE(aucPng, 16, 16384);
    PatchU32BE(aucPng, 20, 16384);
    const Case akCases[] = {
        {"uncompressed TGA", [] { return std::make_unique<TgaImageReader>(); }, kTga.Build()},
        {"run-length TGA", [] { return std::make_unique<TgaImageReader>(); }, kTgaRle.Build()},
        {"BMP", [] { return std::make_unique<BmpImageReader>(); }, kBmp.Build()},
        {"uncompressed SGI", [] { return std::make_unique<SgiImageReader>(); }, kSgi.Build()},
        {"DDS cube", [] { return std::make_unique<DdsImageReader>(); }, kDds.Build()},
        {"PNG", [] { return std::make_unique<PngImageReader>(); }, aucPng},
    };
    for (const Case& kCase : akCases)
    {
        std::unique_ptr<ImageReader> spReader = kCase.fnReader();
        uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
        PixelFormatDesc kFormat;
        bool bMipmapped = false;
        // The header itself is acceptable: the refusal comes from the missing data.
        ASSERT_TRUE(ParseImageBytes(*spReader, kCase.aucFile, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces))
            << kCase.pcWhat;
        // The DDS face is the smallest image here and meets this bound exactly.
        EXPECT_GE(uint64_t(uiWidth) * uiHeight, 8192u * 8192u) << kCase.pcWhat;
        // A new reader keeps anything remembered from the header parse out of the load.
        spReader = kCase.fnReader();
        EXPECT_FALSE(LoadImageBytes(*spReader, kCase.aucFile, nullptr)) << kCase.pcWhat;
    }
}

TEST(ImageReaderSizeCheckTest, PngChunksLargerThanTheChunkLimitAreRefused)
{
    // An 89-byte file whose text chunk claims 1.6 GB before the image data.
    const ImageBytes aucGood = PngOnePixel();
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13 and checksum 4.
    const size_t uiAfterHeader = 8 + 25;
    ImageBytes aucFile(aucGood.begin(), aucGood.begin() + uiAfterHeader);
    // The length 0x60000000 is 1,610,612,736, but only three data bytes follow the type. The rest
    // of the good file comes straight after them, inside the range the chunk claims.
    const uint8_t aucChunk[] = {0x60, 0, 0, 0, 't', 'E', 'X', 't', 'k', 0, 'v'};
    aucFile.insert(aucFile.end(), std::begin(aucChunk), std::end(aucChunk));
    aucFile.insert(aucFile.end(), aucGood.begin() + uiAfterHeader, aucGood.end());
    PngImageReader kReader;
    EXPECT_FALSE(LoadImageBytes(kReader, aucFile, nullptr));
    // Loading the unchanged file shows that the refusal above is due to the inserted chunk.
    PngImageReader kGoodReader;
    EXPECT_TRUE(LoadImageBytes(kGoodReader, aucGood, nullptr));
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (declared here: not every compiler ships the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*pfnMalloc)(const volatile void*, size_t),
                                                         void (*pfnFree)(const volatile void*));

namespace
{
// Atomic because the hook runs on whichever thread allocates.
std::atomic<size_t> g_uiLargestPngTestAllocation{0};

// Keeps the maximum: after 100, a request for 80 changes nothing. A failed exchange reloads
// uiLargest, so the loop compares again with the newer value. Nothing here may allocate, since
// that would call the hook again.
void RecordAllocation(const volatile void*, size_t uiSize)
{
    size_t uiLargest = g_uiLargestPngTestAllocation.load();
    while (uiSize > uiLargest && !g_uiLargestPngTestAllocation.compare_exchange_weak(uiLargest, uiSize))
    {
    }
}

// The hooks are installed as a pair, so a free hook is needed even though frees do not matter
// here.
void IgnoreFree(const volatile void*) {}
}  // namespace

TEST(ImageReaderSizeCheckTest, APngSuggestedPaletteIsNotReadIntoABufferOfItsClaimedLength)
{
    // Found by fuzzing: a 117-byte file whose suggested-palette chunk claims 1.9 GB made the PNG
    // library allocate that much before reading it.
    const ImageBytes aucFile = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x03, 0x00, 0x00, 0x00, 0xed, 0x3b, 0xd9, 0xba, 0x00,
        0x00, 0x00, 0x06, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73, 0x73,
        0x73, 0x73, 0x73, 0x73, 0x73, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xa5, 0xd9,
        0x9f, 0xdd, 0x00, 0x00, 0x00, 0x01, 0x74, 0x52, 0x4e, 0x53, 0x80, 0xad, 0x5e, 0x5b, 0x46, 0x00, 0x00,
        0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x08, 0x99, 0x63, 0x10, 0x00, 0x00, 0x00, 0x12, 0x00, 0x11, 0x19,
        0x88, 0x07, 0x99, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    ASSERT_EQ(aucFile.size(), 117u);
    // Static, so that repeating the test in one process does not install the hooks again. They
    // stay active afterwards.
    static const bool s_bHooked = __sanitizer_install_malloc_and_free_hooks(&RecordAllocation, &IgnoreFree) != 0;
    ASSERT_TRUE(s_bHooked);
    // Reset just before the reader is made, so that earlier allocations in the process do not
    // count.
    g_uiLargestPngTestAllocation = 0;
    PngImageReader kReader;
    EXPECT_FALSE(LoadImageBytes(kReader, aucFile, nullptr));
    // Refusal alone is not enough, as a reader could allocate the claimed length and fail
    // afterwards. The limit of 64 MiB leaves room for ordinary buffers and is far below the 1.9 GB
    // claimed.
    EXPECT_LT(g_uiLargestPngTestAllocation.load(), size_t(64) << 20);
}
#endif
