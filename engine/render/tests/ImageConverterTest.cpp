/*
 * These tests drive ImageConverter from real files on disk: fixtures are built in memory, written
 * out by WriteImageTestFile, then queried and loaded by path. A load walks the converter's list of
 * readers from the head, tries those that accept the extension, and moves on when one fails, so
 * the order of registration decides who answers. The later tests leave single files behind: they
 * stack several files into one mipmapped image and check the tables that turn renderer preferences
 * into a pixel format. The tests share no state; each one makes its own converter.
 */
#include "engine/core/texture/ImageReader.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiTextureFormatPrefs.h"
#include "engine/core/texture/NifImageReader.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/render/images/BmpImageReader.h"
#include "engine/render/images/DdsImageReader.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/render/images/SgiImageReader.h"
#include "engine/render/images/TgaImageReader.h"
#include "engine/render/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using PFD = PixelFormatDesc;

// A 24-bit top-to-bottom TGA of the given size, pixel (x, y) = B x, G y, R 7.
ImageBytes IcTga(uint16_t usWidth, uint16_t usHeight, uint8_t ucDepth = 24)
{
    // The depth only decides whether a fourth byte follows each pixel, so 24 and 32 are the depths
    // this helper can fill. Fields not set here keep the fixture's defaults.
    TgaFixture kTga;
    kTga.m_usWidth = usWidth;
    kTga.m_usHeight = usHeight;
    kTga.m_ucDepth = ucDepth;
    for (uint32_t y = 0; y < usHeight; ++y)
    {
        for (uint32_t x = 0; x < usWidth; ++x)
        {
            // Coordinates are cut to a byte, so each pixel is distinct only up to 256 by 256.
            // Pixel (2, 1) is stored as 2, 1, 7.
            kTga.m_aucPixels.insert(kTga.m_aucPixels.end(), {uint8_t(x), uint8_t(y), 7});
            // The alpha of 200 is neither 0 nor 255, so it can be told apart from a cleared or an
            // opaque default.
            if (ucDepth == 32)
                kTga.m_aucPixels.push_back(200);
        }
    }
    return kTga.Build();
}

// A reader for one extension that counts its calls and answers what it is told.
class IcScriptedReader : public ImageReader
{
public:
    // A null answer makes the reader refuse both loading and parsing, which is how a test scripts
    // a failure. The extension is kept as a bare pointer and must outlive the reader; the tests
    // pass string literals.
    IcScriptedReader(const char* pcExtension, NiPixelData* pkAnswer) : m_pcExtension(pcExtension), m_spAnswer(pkAnswer)
    {
    }
    bool AcceptsExtension(const char* pcExtension) override { return CompareExtension(pcExtension); }
    NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase&, NiPixelData*) override
    {
        // The call is counted before the answer is given, so refusals count too. The stream is
        // left unread, which lets a test use this reader on a file whose content has nothing to do
        // with the answer.
        ++m_uiLoads;
        return m_spAnswer;
    }
    bool ParseHeader(EngineStreamBase&, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                     bool& rbMipmapped, uint32_t& ruiFaces) override
    {
        ++m_uiParses;
        if (!m_spAnswer)
            return false;
        // The header is taken from the scripted image rather than the file, so a query and a load
        // through this reader agree with each other.
        ruiWidth = m_spAnswer->GetWidth();
        ruiHeight = m_spAnswer->GetHeight();
        kFormat = m_spAnswer->GetPixelFormat();
        rbMipmapped = false;
        ruiFaces = 1;
        return true;
    }

    uint32_t m_uiLoads = 0;
    uint32_t m_uiParses = 0;

private:
    // The text is compared, not the pointer. The match is exact and case-sensitive and includes
    // the dot, so ".tga" matches but ".TGA" does not. A null extension must not be passed, because
    // std::string cannot be built from it.
    bool CompareExtension(const char* pcExtension) const { return std::string(pcExtension) == m_pcExtension; }

    const char* m_pcExtension;
    // The reference keeps the answer alive for as long as the reader. Every load returns this same
    // object, so a test can recognise it by its address.
    NiRefPtr<NiPixelData> m_spAnswer;
};

// Sets the layout alone; the other preferences stay as the default constructor leaves them.
NiTextureFormatPrefs IcPrefs(uint32_t uiLayout)
{
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = uiLayout;
    return kPrefs;
}
} // namespace

TEST(ImageConverterTest, RegistersItsReadersSoTheSceneFileReaderIsAskedFirst)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    NiPtrList<ImageReader>& kReaders = spConverter->GetReaders();
    ASSERT_EQ(kReaders.GetCount(), 5u);
    // GetNext returns the current reader and advances the position, so the five checks below spell
    // out the list order and cannot be rearranged.
    NiPosition kPos = kReaders.GetHeadPos();
    EXPECT_NE(dynamic_cast<NifImageReader*>(kReaders.GetNext(kPos)), nullptr);
    EXPECT_NE(dynamic_cast<TgaImageReader*>(kReaders.GetNext(kPos)), nullptr);
    EXPECT_NE(dynamic_cast<SgiImageReader*>(kReaders.GetNext(kPos)), nullptr);
    EXPECT_NE(dynamic_cast<DdsImageReader*>(kReaders.GetNext(kPos)), nullptr);
    EXPECT_NE(dynamic_cast<BmpImageReader*>(kReaders.GetNext(kPos)), nullptr);

    // Registering puts a reader at the head, not the tail. A reader added later is therefore asked
    // before the built-in ones and can override them for an extension they share.
    PngImageReader* pkPng = new PngImageReader();
    spConverter->RegisterReader(pkPng);
    EXPECT_EQ(kReaders.GetHead(), pkPng);
    EXPECT_EQ(kReaders.GetCount(), 6u);
}

TEST(ImageConverterTest, QueriesAndLoadsEachFormatByExtension)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    spConverter->RegisterReader(new PngImageReader());

    BmpFixture kBmp;
    kBmp.m_iWidth = 2;
    kBmp.m_iHeight = 1;
    // A BMP row is padded to a multiple of four bytes: two pixels take six bytes, so two zero
    // bytes follow.
    kBmp.m_aucPixels = {1, 2, 3, 4, 5, 6, 0, 0};
    SgiFixture kSgi;
    kSgi.m_usWidth = 2;
    kSgi.m_aucData = {1, 2, 3, 4, 5, 6};
    DdsFixture kDds;
    kDds.m_uiFourCc = DdsFixture::FourCc("DXT5");
    // One DXT5 block covers 4 by 4 pixels in 16 bytes, which is the whole image the table below
    // expects.
    kDds.m_aucData = ImageBytes(16, 0);
    PngFixture kPng;
    kPng.m_uiWidth = 2;
    // The row holds three bytes per pixel, yet the table expects RGBA32, so the PNG reader answers
    // with an alpha channel even where the file has none.
    kPng.m_aaucRows = {{1, 2, 3, 4, 5, 6}};

    struct Case
    {
        const char* m_pcName;
        ImageBytes m_aucFile;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        PFD m_kFormat;
    };
    // Besides one file per format, the table covers an extension in capitals, ".TGA", and the
    // longer spelling ".targa"; both must reach the TGA reader. The file name alone selects the
    // reader, so a new row needs a name whose extension some registered reader accepts.
    const Case akCases[] = {
        {"a.tga", IcTga(3, 2), 3, 2, PFD::RGB24},       {"b.TGA", IcTga(2, 2, 32), 2, 2, PFD::RGBA32},
        {"c.bmp", kBmp.Build(), 2, 1, PFD::RGB24},      {"d.rgb", kSgi.Build(), 2, 1, PFD::RGB24},
        {"e.dds", kDds.Build(), 4, 4, PFD::DXT5},       {"f.png", kPng.Build(), 2, 1, PFD::RGBA32},
        {"g.targa", IcTga(1, 1), 1, 1, PFD::RGB24},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        const std::string kPath = WriteImageTestFile(kCase.m_pcName, kCase.m_aucFile);
        PFD kFormat;
        bool bMipmapped = true;
        uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
        // The header query comes first and must agree with the full load further down, since both
        // are compared with the same expected size and format. A failed ASSERT ends the whole
        // test, so later rows are then not tried.
        ASSERT_TRUE(spConverter->QueryImageFile(kPath.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
        EXPECT_EQ(uiWidth, kCase.m_uiWidth);
        EXPECT_EQ(uiHeight, kCase.m_uiHeight);
        EXPECT_TRUE(kFormat == kCase.m_kFormat);
        EXPECT_EQ(uiFaces, 1u);
        EXPECT_TRUE(spConverter->IsImageFileReadable(kPath.c_str()));
        NiRefPtr<NiPixelData> spPixels = spConverter->LoadImageFile(kPath.c_str(), nullptr);
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == kCase.m_kFormat);
        EXPECT_EQ(spPixels->GetWidth(), kCase.m_uiWidth);
    }
}

TEST(ImageConverterTest, ReadsAnImageStoredAsASceneFile)
{
    // The engine's start-up registers the pixel-data and palette classes.
    EngineStartupScope kEngine;
    // Four RGBA32 pixels take 16 bytes. A single repeated value is enough here, because the test
    // is about the image surviving the trip through a scene file, not about channel order.
    NiRefPtr<NiPixelData> spImage = MakePixels(2, 2, PFD::RGBA32, ImageBytes(16, 42));
    ImageBytes aucScene;
    {
        // The block ends the life of the saving stream and its buffer before the file is read. The
        // bytes are copied into aucScene for that reason, and the loaded image can only come from
        // the file.
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spImage.get());
        std::unique_ptr<unsigned char[]> spBuffer;
        uint32_t uiSize = 0;
        ASSERT_TRUE(kStream.Save(spBuffer, uiSize)) << kStream.GetLastErrorText();
        aucScene.assign(spBuffer.get(), spBuffer.get() + uiSize);
    }
    const std::string kPath = WriteImageTestFile("scene.nif", aucScene);
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    NiRefPtr<NiPixelData> spPixels = spConverter->LoadImageFile(kPath.c_str(), nullptr);
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), ImageBytes(16, 42));
}

TEST(ImageConverterTest, MissingFilesUnknownExtensionsAndRejectedPngs)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    PFD kFormat;
    bool bMipmapped = false;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    // The suffix is added to the path of a file that was just written, so the directory exists and
    // the extension is still ".tga". What is left to refuse is the absent file itself.
    const std::string kMissing = WriteImageTestFile("present.tga", IcTga(1, 1)) + ".gone.tga";
    EXPECT_FALSE(spConverter->QueryImageFile(kMissing.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
    EXPECT_FALSE(spConverter->LoadImageFile(kMissing.c_str(), nullptr));
    EXPECT_FALSE(spConverter->IsImageFileReadable(kMissing.c_str()));

    // The content is a valid TGA, so the refusals below come from the extension and not from the
    // data.
    const std::string kUnknown = WriteImageTestFile("picture.xyz", IcTga(1, 1));
    EXPECT_FALSE(spConverter->QueryImageFile(kUnknown.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
    EXPECT_FALSE(spConverter->LoadImageFile(kUnknown.c_str(), nullptr));
    EXPECT_FALSE(spConverter->IsImageFileReadable(kUnknown.c_str()));
    EXPECT_FALSE(spConverter->LoadImageFile(nullptr, nullptr));

    // No reader but the PNG reader accepts ".png": its refusal is the answer.
    const std::string kFakePng = WriteImageTestFile("fake.png", IcTga(2, 2));
    EXPECT_FALSE(spConverter->LoadImageFile(kFakePng.c_str(), nullptr));
    spConverter->RegisterReader(new PngImageReader());
    // Being readable means less than being loadable: the file exists and a reader accepts its
    // extension, so the answer is true, although the TGA bytes inside then fail both the load and
    // the header query.
    EXPECT_TRUE(spConverter->IsImageFileReadable(kFakePng.c_str()));
    EXPECT_FALSE(spConverter->LoadImageFile(kFakePng.c_str(), nullptr));
    EXPECT_FALSE(spConverter->QueryImageFile(kFakePng.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));

    // Three bytes are fewer than the 18 of a TGA header. The reader for the extension is found,
    // but it must fail cleanly with a null result.
    const std::string kBadTga = WriteImageTestFile("bad.tga", ImageBytes{1, 2, 3});
    EXPECT_FALSE(spConverter->LoadImageFile(kBadTga.c_str(), nullptr));
}

TEST(ImageConverterTest, PathsLongerThan259CharactersAreRefusedNotCut)
{
    // An empty file is written only to learn which directory the helper uses, because the length
    // of that path decides how much filler the name needs.
    const std::filesystem::path kDir = std::filesystem::path(WriteImageTestFile("dir.tga", {})).parent_path();
    std::string kPath = kDir.string() + "/";
    // The filler makes the path exactly 259 characters, with 4 kept for the extension. A
    // 60-character prefix, for instance, gets 195 letters. The subtraction is unsigned, so a
    // prefix above 255 characters would wrap to a huge count.
    kPath += std::string(259 - kPath.size() - 4, 'p') + ".tga";
    ASSERT_EQ(kPath.size(), 259u);
    const std::string kName = std::filesystem::path(kPath).filename().string();
    // The helper must write to exactly the path that was measured; if it used another directory or
    // separator, the length under test would be wrong.
    ASSERT_EQ(WriteImageTestFile(kName, IcTga(2, 1)), kPath);
    const std::string kLong = kPath + std::string(300 - 259, 'q');
    ASSERT_EQ(kLong.size(), 300u);

    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // The limit is inclusive: 259 characters still load, and the width of 2 shows that it is the
    // file written above.
    NiRefPtr<NiPixelData> spPixels = spConverter->LoadImageFile(kPath.c_str(), nullptr);
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(spPixels->GetWidth(), 2u);
    // Cut to 259 characters the long path would name the file above; it names no file.
    EXPECT_FALSE(spConverter->LoadImageFile(kLong.c_str(), nullptr));
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    // The header path must apply the same limit as the load path.
    EXPECT_FALSE(spConverter->ReadImageFileInfo(kLong.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
}

TEST(ImageConverterTest, ReaderThatFailsHandsOverToTheNextAcceptingReader)
{
    const std::string kPath = WriteImageTestFile("handover.tga", IcTga(2, 1));
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // The raw pointer is kept to read the counters later. Being registered last, this reader
    // stands ahead of the built-in TGA reader.
    IcScriptedReader* pkFailing = new IcScriptedReader(".tga", nullptr);
    spConverter->RegisterReader(pkFailing);
    NiRefPtr<NiPixelData> spPixels = spConverter->LoadImageFile(kPath.c_str(), nullptr);
    ASSERT_TRUE(spPixels);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::RGB24);
    // Exactly one call shows that the failing reader was really asked before the built-in one
    // answered, and that it was not tried twice.
    EXPECT_EQ(pkFailing->m_uiLoads, 1u);

    PFD kFormat;
    bool bMipmapped = false;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    // The handover holds for header queries as well, which go through ParseHeader and its separate
    // counter.
    EXPECT_TRUE(spConverter->QueryImageFile(kPath.c_str(), kFormat, bMipmapped, uiWidth, uiHeight, uiFaces));
    EXPECT_EQ(pkFailing->m_uiParses, 1u);

    // The newest reader is at the head and succeeds, so the search stops there. The same object
    // comes back, 9 by 9, although the file holds 2 by 1 pixels.
    NiRefPtr<NiPixelData> spScripted = MakePixels(9, 9, PFD::RGBA32, {});
    spConverter->RegisterReader(new IcScriptedReader(".tga", spScripted.get()));
    EXPECT_EQ(spConverter->LoadImageFile(kPath.c_str(), nullptr).get(), spScripted.get());
}

TEST(ImageConverterTest, LoadLevelsFromFilesStacksLevels)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    const std::string k64 = WriteImageTestFile("lvl64.tga", IcTga(64, 64));
    const std::string k32 = WriteImageTestFile("lvl32.tga", IcTga(32, 32));
    const std::string k16 = WriteImageTestFile("lvl16.tga", IcTga(16, 16));
    const std::string k32x16 = WriteImageTestFile("lvl32x16.tga", IcTga(32, 16));
    const std::string k32Alpha = WriteImageTestFile("lvl32a.tga", IcTga(32, 32, 32));

    // Each file must have half the width and height of the one before. The result has as many
    // levels as files, here 3, and is not extended down to 1 by 1, which would take 7 levels for
    // 64.
    const char* apcGood[] = {k64.c_str(), k32.c_str(), k16.c_str()};
    NiRefPtr<NiPixelData> spPixels = spConverter->LoadLevelsFromFiles(apcGood, 3, nullptr);
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(spPixels->GetNumMipmapLevels(), 3u);
    EXPECT_TRUE(spPixels->GetPixelFormat() == PFD::RGB24);
    NiRefPtr<NiPixelData> spLevel2 = spConverter->LoadImageFile(k16.c_str(), nullptr);
    // Level 2 must be the third file unchanged, not an average computed from the level above it.
    EXPECT_EQ(LevelBytes(*spPixels, 2), LevelBytes(*spLevel2));

    // Each list below breaks one rule: a level of 32 by 16 where 32 by 32 is due, a level of the
    // right size but with alpha, a null path, and an empty list. Each time the whole call yields
    // null, not a shorter chain.
    const char* apcWrongSize[] = {k64.c_str(), k32x16.c_str(), k16.c_str()};
    EXPECT_FALSE(spConverter->LoadLevelsFromFiles(apcWrongSize, 3, nullptr));
    const char* apcWrongFormat[] = {k64.c_str(), k32Alpha.c_str()};
    EXPECT_FALSE(spConverter->LoadLevelsFromFiles(apcWrongFormat, 2, nullptr));
    const char* apcNull[] = {k64.c_str(), nullptr};
    EXPECT_FALSE(spConverter->LoadLevelsFromFiles(apcNull, 2, nullptr));
    EXPECT_FALSE(spConverter->LoadLevelsFromFiles(apcGood, 0, nullptr));

    // The first level may come from the caller; only its size must match the first file's.
    NiRefPtr<NiPixelData> spFirst = MakePixels(64, 64, PFD::RGB24, ImageBytes(64 * 64 * 3, 99));
    // The file at index 0 is still listed, but level 0 holds the caller's bytes of 99 and not the
    // coordinates that IcTga writes. Files therefore supply pixels from level 1 on.
    NiRefPtr<NiPixelData> spWithFirst = spConverter->LoadLevelsFromFiles(apcGood, 2, spFirst.get());
    ASSERT_TRUE(spWithFirst);
    EXPECT_EQ(LevelBytes(*spWithFirst, 0), ImageBytes(64 * 64 * 3, 99));
}

TEST(ImageConverterTest, LoadLevelsFromFilesTakesThePaletteOfTheFirstImage)
{
    TgaFixture kTga;
    // Image type 1 is an uncompressed colour-mapped TGA: the pixels are 8-bit indices into a map
    // of two 24-bit entries.
    kTga.m_ucImageType = 1;
    kTga.m_ucColorMapType = 1;
    kTga.m_usMapLength = 2;
    kTga.m_ucMapEntryBits = 24;
    kTga.m_aucColorMap = {1, 2, 3, 4, 5, 6};
    kTga.m_ucDepth = 8;
    kTga.m_usWidth = 2;
    kTga.m_usHeight = 2;
    kTga.m_aucPixels = {0, 1, 1, 0};
    const std::string kFirst = WriteImageTestFile("pal2.tga", kTga.Build());
    // The fixture is reused, so the second file differs in size and pixels only. At 1 by 1 it is
    // the proper next level after 2 by 2.
    kTga.m_usWidth = 1;
    kTga.m_usHeight = 1;
    kTga.m_aucPixels = {1};
    const std::string kSecond = WriteImageTestFile("pal1.tga", kTga.Build());
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    const char* apcPaths[] = {kFirst.c_str(), kSecond.c_str()};
    NiRefPtr<NiPixelData> spPixels = spConverter->LoadLevelsFromFiles(apcPaths, 2, nullptr);
    ASSERT_TRUE(spPixels);
    ASSERT_NE(spPixels->GetPalette(), nullptr);
    // Map entries are stored blue, green, red, so entry 1 is 4, 5, 6 and its red is 6.
    EXPECT_EQ(spPixels->GetPalette()->GetEntries()[1].m_ucRed, 6);
}

TEST(ImageConverterTest, MipWorkFormats)
{
    // The formats fall into two separate groups, with alpha and without, and a format of either
    // group is a work format.
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    for (const PFD* pk : {&PFD::PALA4, &PFD::PALA8, &PFD::RGBA32})
    {
        EXPECT_TRUE(spConverter->IsAlphaMipFormat(*pk));
        EXPECT_FALSE(spConverter->IsOpaqueMipFormat(*pk));
        EXPECT_TRUE(spConverter->IsMipWorkFormat(*pk));
    }
    for (const PFD* pk : {&PFD::PAL4, &PFD::PAL8, &PFD::RGB24})
    {
        EXPECT_TRUE(spConverter->IsOpaqueMipFormat(*pk));
        EXPECT_FALSE(spConverter->IsAlphaMipFormat(*pk));
        EXPECT_TRUE(spConverter->IsMipWorkFormat(*pk));
    }
    // Having alpha is not enough: BGRA32 is refused although RGBA32 is accepted, so callers must
    // convert such images before averaging them.
    for (const PFD* pk : {&PFD::BGRA32, &PFD::DXT1, &PFD::BGR565})
        EXPECT_FALSE(spConverter->IsMipWorkFormat(*pk));
}

TEST(ImageConverterTest, PickRendererFormatByLayout)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    struct Case
    {
        uint32_t m_uiLayout;
        const PFD* m_pkCurrent;
        const PFD* m_pkSuggested;
        const PFD* m_pkExpected;
    };
    // Layouts 0 and 5 choose DXT5 or DXT1 by whether the image has alpha; a PALA8 image counts as
    // having it. Layout 1 makes the same choice between two 16-bit formats. Layout 3 takes the
    // suggestion if that is compressed. Layout 6 follows the image: compressed, 565 and
    // floating-point formats stay, PAL8 becomes DXT1 and RGB24 becomes BGRA32.
    const Case akCases[] = {
        {0, &PFD::RGBA32, &PFD::RGBA32, &PFD::DXT5},
        {0, &PFD::RGB24, &PFD::RGB24, &PFD::DXT1},
        {5, &PFD::PALA8, &PFD::PALA8, &PFD::DXT5},
        {5, &PFD::PAL8, &PFD::PAL8, &PFD::DXT1},
        {1, &PFD::RGBA32, &PFD::RGBA32, &PFD::BGRA4444},
        {1, &PFD::RGB24, &PFD::RGB24, &PFD::BGR565},
        {2, &PFD::RGB24, &PFD::RGB24, &PFD::BGRA32},
        {3, &PFD::RGB24, &PFD::DXT3, &PFD::DXT3},
        {3, &PFD::RGBA32, &PFD::RGBA32, &PFD::DXT5},
        {3, &PFD::DXT1, &PFD::RGB24, &PFD::DXT5}, // compressed data counts as alpha
        {4, &PFD::RGB24, &PFD::RGB24, &PFD::BUMPLUMA32},
        {6, &PFD::PAL8, &PFD::PAL8, &PFD::DXT1},
        {6, &PFD::DXT5, &PFD::DXT5, &PFD::DXT5},
        {6, &PFD::RGBA5551, &PFD::RGBA5551, &PFD::BGRA4444},
        {6, &PFD::BGR565, &PFD::BGR565, &PFD::BGR565},
        {6, &PFD::RGBA64H, &PFD::RGBA64H, &PFD::RGBA64H},
        {6, &PFD::RGBA128F, &PFD::RGBA128F, &PFD::RGBA128F},
        {6, &PFD::RGB24, &PFD::RGB24, &PFD::BGRA32},
        {12, &PFD::RGB24, &PFD::RGB24, &PFD::RGBA64H},
        {13, &PFD::RGB24, &PFD::RGB24, &PFD::RGBA128F},
        {7, &PFD::RGB24, &PFD::RGB24, &PFD::BGRA32},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_uiLayout);
        const PFD* pkResult = spConverter->PickRendererFormat(IcPrefs(kCase.m_uiLayout), *kCase.m_pkCurrent,
                                                              kCase.m_pkSuggested);
        // The result is a pointer, so it must be checked with ASSERT before the next line
        // dereferences it.
        ASSERT_NE(pkResult, nullptr);
        EXPECT_TRUE(*pkResult == *kCase.m_pkExpected);
    }
}

TEST(ImageConverterTest, PickFormatForPrefsAndConvertForPrefs)
{
    NiRefPtr<ImageConverter> spConverter = new ImageConverter();
    // These lines compare addresses, not contents: the answer is one of the shared format
    // constants or the suggestion itself, never a temporary. With 4 as first argument the layout
    // decides; with 1 the suggestion is returned.
    EXPECT_EQ(spConverter->PickFormatForPrefs(4, IcPrefs(2), PFD::RGB24, &PFD::RGB24), &PFD::BGRA32);
    EXPECT_EQ(spConverter->PickFormatForPrefs(1, IcPrefs(2), PFD::RGB24, &PFD::BGR565), &PFD::BGR565);
    // With 0 as first argument, layout 4 turns PAL8 and BGR565 into RGBA32 but leaves RGB24 alone.
    // Under layout 2 the suggestion passes through, null included.
    EXPECT_EQ(spConverter->PickFormatForPrefs(0, IcPrefs(4), PFD::PAL8, &PFD::PAL8), &PFD::RGBA32);
    EXPECT_EQ(spConverter->PickFormatForPrefs(0, IcPrefs(4), PFD::BGR565, &PFD::BGR565), &PFD::RGBA32);
    EXPECT_EQ(spConverter->PickFormatForPrefs(0, IcPrefs(4), PFD::RGB24, &PFD::RGB24), &PFD::RGB24);
    EXPECT_EQ(spConverter->PickFormatForPrefs(0, IcPrefs(2), PFD::PAL8, &PFD::PAL8), &PFD::PAL8);
    EXPECT_EQ(spConverter->PickFormatForPrefs(0, IcPrefs(2), PFD::BGR565, &PFD::BGR565), &PFD::BGR565);
    EXPECT_EQ(spConverter->PickFormatForPrefs(0, IcPrefs(2), PFD::RGB24, nullptr), nullptr);

    NiRefPtr<NiPixelData> spPixels = MakePixels(1, 1, PFD::RGB24, {10, 20, 30});
    // If the image already has the chosen format, the same object is returned without a copy, so
    // the caller may end up sharing it. The next check passes an equal format at another address,
    // which shows that formats are compared by value.
    EXPECT_EQ(spConverter->ConvertForPrefs(1, IcPrefs(2), spPixels.get(), &spPixels->GetPixelFormat()).get(),
              spPixels.get());
    EXPECT_EQ(spConverter->ConvertForPrefs(1, IcPrefs(2), spPixels.get(), &PFD::RGB24).get(), spPixels.get());
    EXPECT_FALSE(spConverter->ConvertForPrefs(1, IcPrefs(2), spPixels.get(), nullptr));
    NiRefPtr<NiPixelData> spBgra = spConverter->ConvertForPrefs(4, IcPrefs(2), spPixels.get(), &PFD::RGB24);
    ASSERT_TRUE(spBgra);
    EXPECT_TRUE(spBgra->GetPixelFormat() == PFD::BGRA32);
    // Red and blue trade places, and the missing alpha becomes opaque.
    EXPECT_EQ(LevelBytes(*spBgra), (ImageBytes{30, 20, 10, 255}));
    // Compression is not a conversion the converter makes.
    EXPECT_FALSE(spConverter->ConvertForPrefs(4, IcPrefs(0), spPixels.get(), &PFD::RGB24));
}
