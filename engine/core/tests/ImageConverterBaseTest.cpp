/*
 * Exercises the base image converter, which reads images out of scene files and converts pixel
 * data only when source and target formats are equal. Images are made in memory, saved with
 * NetSave into a temporary folder and read back through the converter. The conversion tests then
 * tell by pointer comparison whether the given destination, the source itself or a new copy came
 * back. The last test covers the process-wide current converter, which it has to clear again
 * because that state outlives a test.
 */
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using PFD = PixelFormatDesc;

} // namespace

class ImageConverterBaseTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the loader scope is there
    // before the converter is made and until after it is released.
    TextureLoaderScope m_kScope;
    TextureTempFolder m_kFolder;
    NiRefPtr<ImageConverterBase> m_spConverter = new ImageConverterBase;
};

TEST_F(ImageConverterBaseTest, ReadsAnImageStoredAsASceneFile)
{
    // The level count of 0 gives a mipmap chain, which the bMipmapped check below relies on.
    NiRefPtr<NiPixelData> spImage = MakeCountingPixelData(16, 8, PFD::PAL8, 0);
    // The temporary pointer to the palette ends with this statement, so from here on the image's
    // own reference has to keep the palette alive.
    spImage->SetPalette(MakeRampPalette(256).get());
    // The extension is in capitals here and in small letters in the refusal test, so matching must
    // ignore case.
    const std::string strPath = m_kFolder.Write("image.NIF", NetSave({spImage.get()}));

    NiRefPtr<NiPixelData> spRead = m_spConverter->ReadImageFile(strPath.c_str(), nullptr);
    ASSERT_TRUE(spRead);
    EXPECT_TRUE(spRead->IsEqual(spImage.get()));
    // The reader's stream lets go of it.
    EXPECT_EQ(spRead->GetRefCount(), 1u);

    PFD kFormat;
    bool bMipmapped = false;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    ASSERT_TRUE(m_spConverter->ReadImageFileInfo(strPath.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
    EXPECT_FALSE(kFormat.Differs(PFD::PAL8));
    EXPECT_TRUE(bMipmapped);
    EXPECT_EQ(uiWidth, 16u);
    EXPECT_EQ(uiHeight, 8u);
    EXPECT_EQ(uiFaces, 1u);
    // The device side's names answer the same.
    EXPECT_TRUE(m_spConverter->LoadImageFile(strPath.c_str(), nullptr));
    EXPECT_TRUE(m_spConverter->QueryImageFile(strPath.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
}

TEST_F(ImageConverterBaseTest, OtherFilesAreNotImages)
{
    NiRefPtr<NiPixelData> spImage = MakeCountingPixelData(4, 4, PFD::RGBA32);
    NiRefPtr<NiPalette> spPalette = MakeRampPalette(16);
    // One valid file image serves several cases: under the .dds name only the extension is wrong,
    // and cut to 60 bytes only the length is.
    const std::vector<unsigned char> kImage = NetSave({spImage.get()});
    struct Case
    {
        std::string strPath;
    };
    // Besides the wrong name, the missing file and the cut one, a file is refused when it has two
    // top-level objects or when its only object is a palette.
    const Case akCases[] = {
        {m_kFolder.Write("image.dds", kImage)},
        {m_kFolder.Path("missing.nif")},
        {m_kFolder.Write("two.nif", NetSave({spImage.get(), spImage.get()}))},
        {m_kFolder.Write("palette.nif", NetSave({spPalette.get()}))},
        {m_kFolder.Write("broken.nif", std::vector<unsigned char>(kImage.begin(), kImage.begin() + 60))},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_FALSE(m_spConverter->ReadImageFile(kCase.strPath.c_str(), nullptr)) << kCase.strPath;
        PFD kFormat;
        bool bMipmapped = false;
        uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
        // The info query has to refuse the same files as the full read, so that callers can rely
        // on either answer.
        EXPECT_FALSE(m_spConverter->ReadImageFileInfo(kCase.strPath.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
    }
    EXPECT_FALSE(m_spConverter->ReadImageFile(nullptr, nullptr));
}

TEST_F(ImageConverterBaseTest, ConvertsOnlyBetweenEqualFormats)
{
    NiRefPtr<NiPixelData> spSource = MakeCountingPixelData(8, 8, PFD::PAL8, 0);
    spSource->SetPalette(MakeRampPalette(256).get());
    EXPECT_TRUE(m_spConverter->CanConvertPixelData(PFD::PAL8, PFD::PAL8));
    EXPECT_FALSE(m_spConverter->CanConvertPixelData(PFD::PAL8, PFD::RGBA32));
    // A format the converter cannot handle gives a null result, as does a null source.
    EXPECT_FALSE(m_spConverter->ConvertPixelData(spSource.get(), PFD::RGBA32, nullptr, false));
    EXPECT_FALSE(m_spConverter->ConvertPixelData(nullptr, PFD::PAL8, nullptr, false));

    // Without destination: a new copy.
    NiRefPtr<NiPixelData> spCopy = m_spConverter->ConvertPixelData(spSource.get(), PFD::PAL8, nullptr, true);
    ASSERT_TRUE(spCopy);
    EXPECT_NE(spCopy.get(), spSource.get());
    EXPECT_TRUE(spCopy->IsEqual(spSource.get()));
    // The source as destination answers itself.
    EXPECT_EQ(m_spConverter->ConvertPixelData(spSource.get(), PFD::PAL8, spSource.get(), false).get(), spSource.get());

    // A fitting destination with fewer levels receives the pixels and a copy of the palette.
    NiRefPtr<NiPixelData> spDest = new NiPixelData(8, 8, PFD::PAL8, 2, 1);
    // The destination has two levels and the source a full chain, so only the levels that the
    // destination has can be filled.
    NiRefPtr<NiPixelData> spResult = m_spConverter->ConvertToFormat(spSource.get(), PFD::PAL8, spDest.get(), false);
    EXPECT_EQ(spResult.get(), spDest.get());
    // At one byte per pixel level 1 is 4x4, so index 5 is row 1, column 1. Index 63 is the last of
    // the 64 bytes of level 0.
    EXPECT_EQ(spDest->GetPixels(1, 0)[5], spSource->GetPixels(1, 0)[5]);
    EXPECT_EQ(spDest->GetPixels(0, 0)[63], spSource->GetPixels(0, 0)[63]);
    ASSERT_NE(spDest->GetPalette(), nullptr);
    EXPECT_NE(spDest->GetPalette(), spSource->GetPalette());
    EXPECT_TRUE(spDest->GetPalette()->IsEqual(spSource->GetPalette()));

    // A destination of another size, or more levels, gets a new copy instead.
    NiRefPtr<NiPixelData> spSmall = new NiPixelData(4, 4, PFD::PAL8, 1, 1);
    EXPECT_NE(m_spConverter->ConvertPixelData(spSource.get(), PFD::PAL8, spSmall.get(), false).get(), spSmall.get());
    NiRefPtr<NiPixelData> spOneLevel = MakeCountingPixelData(8, 8, PFD::PAL8, 1);
    NiRefPtr<NiPixelData> spFull = new NiPixelData(8, 8, PFD::PAL8, 0, 1);
    // The full chain of an 8x8 image has sizes 8, 4, 2 and 1. A source with one level could not
    // fill the other three.
    EXPECT_NE(m_spConverter->ConvertPixelData(spOneLevel.get(), PFD::PAL8, spFull.get(), false).get(), spFull.get());
}

TEST_F(ImageConverterBaseTest, TheCurrentConverterIsAProcessWideReference)
{
    // This holds only if no earlier test in the process left a converter set.
    EXPECT_EQ(ImageConverterBase::GetCurrent(), nullptr);
    ImageConverterBase::SetCurrent(m_spConverter.get());
    EXPECT_EQ(ImageConverterBase::GetCurrent(), m_spConverter.get());
    // One reference belongs to the fixture and one to the process-wide slot.
    EXPECT_EQ(m_spConverter->GetRefCount(), 2u);
    ImageConverterBase::SetCurrent(nullptr);
    EXPECT_EQ(m_spConverter->GetRefCount(), 1u);
}
