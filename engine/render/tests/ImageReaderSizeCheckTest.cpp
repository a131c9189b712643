// Headers that promise more pixels than their file holds: refused before the image is allocated
// (a 31-byte TGA once asked for 622 MB, a 130-byte DDS cube for 1.3 GB, a 72-byte PNG for 528 MB).
#include "engine/render/BmpImageReader.h"
#include "engine/render/DdsImageReader.h"
#include "engine/render/PngImageReader.h"
#include "engine/render/SgiImageReader.h"
#include "engine/render/TgaImageReader.h"
#include "engine/render/tests/ImageFixtures.h"

#include "engine/core/texture/NiPixelData.h"

#include <gtest/gtest.h>

#include <png.h>

#include <functional>
#include <memory>

namespace
{
void PatchU32BE(ImageBytes& aucBytes, size_t uiAt, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        aucBytes[uiAt + i] = uint8_t(uiValue >> (24 - 8 * i));
}

ImageBytes PngOnePixel()
{
    PngFixture kPng;
    kPng.m_aaucRows = {{1, 2, 3}};
    return kPng.Build();
}
} // namespace

TEST(ImageReaderSizeCheckTest, LargeHeadersOverShortFilesAreRefused)
{
    struct Case
    {
        const char* pcWhat;
        std::function<std::unique_ptr<ImageReader>()> fnReader;
        ImageBytes aucFile;
    };
    TgaFixture kTga;
    kTga.m_usWidth = 16384;
    kTga.m_usHeight = 16384;
    kTga.m_ucDepth = 32;
    kTga.m_aucPixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    TgaFixture kTgaRle = kTga;
    kTgaRle.m_ucImageType = 10;
    kTgaRle.m_aucPixels = {0xFF, 1, 2, 3, 4};
    BmpFixture kBmp;
    kBmp.m_iWidth = 16000;
    kBmp.m_iHeight = 16000;
    kBmp.m_aucPixels = {1, 2, 3, 4};
    SgiFixture kSgi;
    kSgi.m_usWidth = 16000;
    kSgi.m_usHeight = 16000;
    kSgi.m_aucData = {1, 2, 3};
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
        EXPECT_GE(uint64_t(uiWidth) * uiHeight, 8192u * 8192u) << kCase.pcWhat;
        spReader = kCase.fnReader();
        EXPECT_FALSE(LoadImageBytes(*spReader, kCase.aucFile, nullptr)) << kCase.pcWhat;
    }
}

TEST(ImageReaderSizeCheckTest, PngChunksLargerThanTheChunkLimitAreRefused)
{
    // An 89-byte file whose text chunk claims 1.6 GB before the image data.
    const ImageBytes aucGood = PngOnePixel();
    const size_t uiAfterHeader = 8 + 25;
    ImageBytes aucFile(aucGood.begin(), aucGood.begin() + uiAfterHeader);
    const uint8_t aucChunk[] = {0x60, 0, 0, 0, 't', 'E', 'X', 't', 'k', 0, 'v'};
    aucFile.insert(aucFile.end(), std::begin(aucChunk), std::end(aucChunk));
    aucFile.insert(aucFile.end(), aucGood.begin() + uiAfterHeader, aucGood.end());
    PngImageReader kReader;
    EXPECT_FALSE(LoadImageBytes(kReader, aucFile, nullptr));
    PngImageReader kGoodReader;
    EXPECT_TRUE(LoadImageBytes(kGoodReader, aucGood, nullptr));
}
