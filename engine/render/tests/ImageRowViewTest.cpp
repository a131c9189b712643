// Uncompressed BMP and TGA rows are unpacked from a view of the file's bytes when the file is in
// memory, and from one read of all rows otherwise: both give the same pixels, and a file cut
// short inside its rows is refused either way.
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/BmpImageReader.h"
#include "engine/render/images/TgaImageReader.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
NiRefPtr<NiPixelData> LoadFromDisk(ImageReader& kReader, const std::string& kName, const ImageBytes& aucFile)
{
    const std::string kPath = WriteImageTestFile(kName, aucFile);
    NiBinaryFile kFile(kPath.c_str(), NiBinaryFile::READ_ONLY, 64);
    return kReader.LoadPixels(kFile, nullptr);
}

// w x h pixels of n bytes each, every byte distinct in its low bits, rows padded to uiRowBytes.
ImageBytes Rows(uint32_t w, uint32_t h, uint32_t n, uint32_t uiRowBytes)
{
    ImageBytes aucRows;
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t i = 0; i < w * n; ++i)
            aucRows.push_back(uint8_t(y * 31 + i));
        aucRows.resize(aucRows.size() + (uiRowBytes - w * n), 0xEE);
    }
    return aucRows;
}
} // namespace

TEST(ImageRowViewTest, FileAndMemoryGiveTheSamePixels)
{
    struct Case
    {
        const char* pcName;
        ImageBytes aucFile;
        bool bTga;
    };
    BmpFixture kBmp24;
    kBmp24.m_iWidth = 5; // 15-byte rows padded to 16
    kBmp24.m_iHeight = 3;
    kBmp24.m_aucPixels = Rows(5, 3, 3, 16);
    BmpFixture kBmp32;
    kBmp32.m_iWidth = 4;
    kBmp32.m_iHeight = -2; // top row first
    kBmp32.m_usBitCount = 32;
    kBmp32.m_aucPixels = Rows(4, 2, 4, 16);
    TgaFixture kTga24;
    kTga24.m_usWidth = 5;
    kTga24.m_usHeight = 3;
    kTga24.m_aucPixels = Rows(5, 3, 3, 15);
    TgaFixture kTga32;
    kTga32.m_usWidth = 3;
    kTga32.m_usHeight = 2;
    kTga32.m_ucDepth = 32;
    kTga32.m_ucDescriptor = 0x08; // bottom row first, 8 alpha bits
    kTga32.m_aucPixels = Rows(3, 2, 4, 12);
    const Case akCases[] = {{"rows24.bmp", kBmp24.Build(), false},
                            {"rows32.bmp", kBmp32.Build(), false},
                            {"rows24.tga", kTga24.Build(), true},
                            {"rows32.tga", kTga32.Build(), true}};
    for (const Case& c : akCases)
    {
        BmpImageReader kBmp;
        TgaImageReader kTga;
        ImageReader& kReader = c.bTga ? static_cast<ImageReader&>(kTga) : static_cast<ImageReader&>(kBmp);
        NiRefPtr<NiPixelData> spMemory = LoadImageBytes(kReader, c.aucFile);
        NiRefPtr<NiPixelData> spDisk = LoadFromDisk(kReader, c.pcName, c.aucFile);
        ASSERT_TRUE(spMemory) << c.pcName;
        ASSERT_TRUE(spDisk) << c.pcName;
        EXPECT_EQ(LevelBytes(*spDisk), LevelBytes(*spMemory)) << c.pcName;

        // One byte short of the last row: refused from memory and from disk.
        const ImageBytes aucCut(c.aucFile.begin(), c.aucFile.end() - 1);
        EXPECT_FALSE(LoadImageBytes(kReader, aucCut)) << c.pcName;
        EXPECT_FALSE(LoadFromDisk(kReader, std::string("cut_") + c.pcName, aucCut)) << c.pcName;
    }
}
