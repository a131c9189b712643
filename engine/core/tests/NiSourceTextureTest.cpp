#include "engine/core/tests/support/TestRenderer.h"
#include "TextureTestSupport.h"

#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/stream/TextureLookup.h"

#include <gtest/gtest.h>

namespace
{
using PFD = PixelFormatDesc;

// Compares addresses and never reads through pkTexture, so it may be asked about a texture that
// has already been destroyed, as the purge test does.
bool StInList(const NiTexture* pkTexture)
{
    // The lock is held for the whole walk and released on either return, so the links cannot
    // change under the loop as long as other code takes the same lock.
    NiCriticalSection::Scope kScope(NiTexture::GetListLock());
    for (NiTexture* pkWalk = NiTexture::GetListHead(); pkWalk; pkWalk = pkWalk->GetListNext())
    {
        if (pkWalk == pkTexture)
            return true;
    }
    return false;
}

// The body of an NiSourceTexture in the current layout.
NetBytes StBody(const NetFileBuilder& kBuilder, uint32_t uiVersion, uint8_t ucExternal, const char* pcName,
                uint32_t uiPixelLink, uint32_t uiLayout = 6, uint32_t uiMipmap = 2, uint32_t uiAlpha = 3)
{
    NetBytes kBody = NetPartOf(kBuilder, uiVersion);
    kBody.U8(ucExternal).Text(pcName).U32(uiPixelLink).U32(uiLayout).U32(uiMipmap).U32(uiAlpha).U8(1);
    if (uiVersion >= NiObjectStream::PackVersion(10, 1, 0, 103))
        kBody.U8(0);
    return kBody;
}

} // namespace

class NiSourceTextureTest : public ::testing::Test
{
protected:
    // The tests change process-wide settings such as pre-loading, release after upload, the
    // current converter and the platform subdirectory, while others expect the defaults. Each test
    // therefore depends on this scope for its starting state.
    TextureLoaderScope m_kScope;
};

TEST_F(NiSourceTextureTest, CreateFromFileKeepsTheNamesAndMakesRendererData)
{
    // Without a renderer nothing is asked for.
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile("Data\\tex.dds");
    ASSERT_TRUE(spTexture);
    EXPECT_STREQ(spTexture->GetFileName(), "Data\\tex.dds");
    EXPECT_STREQ(spTexture->GetPlatformSpecificFileName(), "Data\\tex.dds");
    EXPECT_EQ(spTexture->GetRendererData(), nullptr);
    EXPECT_TRUE(spTexture->GetStatic());
    EXPECT_FALSE(spTexture->GetLoadDirectToRendererHint());
    EXPECT_TRUE(spTexture->GetFormatPreferences() == NiTextureFormatPrefs::ms_kDefault);
    EXPECT_TRUE(StInList(spTexture.get()));
    // A null name yields no texture, not an unnamed one.
    EXPECT_FALSE(NiSourceTexture::CreateFromFile(nullptr));

    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    const NiTextureFormatPrefs kPrefs{NiTextureFormatPrefs::COMPRESSED, NiTextureFormatPrefs::ALPHA_SMOOTH,
                                      NiTextureFormatPrefs::MIP_NO};
    spTexture = NiSourceTexture::CreateFromFile("a.tga", kPrefs, true);
    ASSERT_TRUE(spTexture);
    EXPECT_NE(spTexture->GetRendererData(), nullptr);
    EXPECT_TRUE(spTexture->GetLoadDirectToRendererHint());
    EXPECT_TRUE(spTexture->GetFormatPreferences() == kPrefs);

    // A renderer that cannot make the data: the texture is destroyed.
    spRenderer->m_bTextureDataResult = false;
    // The tail is noted first because a new texture joins the list at its end. An unchanged tail
    // afterwards shows that the failed texture left no entry behind.
    NiTexture* pkTail = NiTexture::GetListTail();
    EXPECT_FALSE(NiSourceTexture::CreateFromFile("b.tga"));
    EXPECT_EQ(NiTexture::GetListTail(), pkTail);
    // Without pre-loading no renderer data is asked for.
    NiSourceTexture::SetUsePreloading(false);
    spTexture = NiSourceTexture::CreateFromFile("b.tga");
    ASSERT_TRUE(spTexture);
    EXPECT_EQ(spTexture->GetRendererData(), nullptr);
}

TEST_F(NiSourceTextureTest, CreateFromPixelDataAndSizes)
{
    NiRefPtr<NiPixelData> spPixels = MakeCountingPixelData(64, 32, PFD::RGBA32);
    EXPECT_FALSE(NiSourceTexture::CreateFromPixelData(nullptr));
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromPixelData(spPixels.get());
    ASSERT_TRUE(spTexture);
    EXPECT_EQ(spTexture->GetFileName(), nullptr);
    EXPECT_EQ(spTexture->GetSourcePixelData(), spPixels.get());
    EXPECT_EQ(spTexture->GetWidth(), 64u);
    EXPECT_EQ(spTexture->GetHeight(), 32u);

    // The renderer data's size wins once it exists.
    spTexture->SetRendererData(new TestTextureData(8, 4));
    EXPECT_EQ(spTexture->GetWidth(), 8u);
    EXPECT_EQ(spTexture->GetHeight(), 4u);
    spTexture->DestroyAppPixelData();
    EXPECT_EQ(spTexture->GetSourcePixelData(), nullptr);
    NiRefPtr<NiSourceTexture> spEmpty = new NiSourceTexture;
    // With neither renderer data nor pixels to ask, the size is 0.
    EXPECT_EQ(spEmpty->GetWidth(), 0u);
}

TEST_F(NiSourceTextureTest, ReleaseAfterUploadDropsThePixelsOfStaticTexturesOnly)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    // This has to be switched on before the texture is created, because with pre-loading the
    // upload, and with it the release, happens inside CreateFromPixelData.
    NiSourceTexture::SetReleaseAfterUpload(true);
    NiRefPtr<NiPixelData> spPixels = MakeCountingPixelData(16, 16, PFD::RGBA32);
    NiRefPtr<NiSourceTexture> spStatic = NiSourceTexture::CreateFromPixelData(spPixels.get());
    ASSERT_TRUE(spStatic);
    EXPECT_NE(spStatic->GetRendererData(), nullptr);
    // The texture gives up its own reference only; spPixels keeps the image alive for the textures
    // made below. The width of 16 now comes from the renderer data.
    EXPECT_EQ(spStatic->GetSourcePixelData(), nullptr);
    EXPECT_EQ(spStatic->GetWidth(), 16u);

    // A texture starts out static. With pre-loading left on, it would be uploaded and lose its
    // pixels before SetStatic(false) could be called.
    NiSourceTexture::SetUsePreloading(false);
    NiRefPtr<NiSourceTexture> spDynamic = NiSourceTexture::CreateFromPixelData(spPixels.get());
    spDynamic->SetStatic(false);
    EXPECT_TRUE(spDynamic->CreateRendererData());
    EXPECT_NE(spDynamic->GetRendererData(), nullptr);
    EXPECT_EQ(spDynamic->GetSourcePixelData(), spPixels.get());

    // Without renderer data the pixels stay.
    spRenderer = nullptr;
    NiRefPtr<NiSourceTexture> spNoRenderer = NiSourceTexture::CreateFromPixelData(spPixels.get());
    EXPECT_TRUE(spNoRenderer->CreateRendererData());
    EXPECT_EQ(spNoRenderer->GetSourcePixelData(), spPixels.get());
}

TEST_F(NiSourceTextureTest, TheTextureListHoldsEveryTextureAndThePurgeDropsAllRendererData)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    // The counter is shared by all TestTextureData objects, so the checks use the difference from
    // this starting value: two textures raise it by 2, and the purge brings it back.
    const int iLive = TestTextureData::ms_iLive;
    NiRefPtr<NiSourceTexture> spA = NiSourceTexture::CreateFromFile("a.dds");
    NiRefPtr<NiSourceTexture> spB = NiSourceTexture::CreateFromFile("b.dds");
    // New textures are appended, so the one created later follows the earlier one.
    EXPECT_EQ(spA->GetListNext(), spB.get());
    EXPECT_EQ(spB->GetListPrev(), spA.get());
    EXPECT_EQ(TestTextureData::ms_iLive, iLive + 2);
    EXPECT_TRUE(spRenderer->PurgeAllTextures(false));
    EXPECT_EQ(spA->GetRendererData(), nullptr);
    EXPECT_EQ(spB->GetRendererData(), nullptr);
    EXPECT_EQ(TestTextureData::ms_iLive, iLive);

    // The purge left spA without renderer data, so it is made again to give the destructor
    // something to delete.
    spA->CreateRendererData();
    // Both pointers are taken while spA is alive. Afterwards pkA serves as a bare address and must
    // not be dereferenced.
    NiSourceTexture* pkA = spA.get();
    NiTexture* pkBeforeA = spA->GetListPrev();
    spA = nullptr; // the texture deletes its renderer data
    EXPECT_EQ(TestTextureData::ms_iLive, iLive);
    EXPECT_FALSE(StInList(pkA));
    // Removal joins the neighbours: the texture that stood before A now stands before B.
    EXPECT_EQ(spB->GetListPrev(), pkBeforeA);
}

TEST_F(NiSourceTextureTest, PixelDataIsReadThroughTheImageConverter)
{
    TextureTempFolder kFolder;
    NiRefPtr<NiPixelData> spImage = MakeCountingPixelData(8, 8, PFD::RGB24);
    const std::string strPath = kFolder.Write("image.nif", NetSave({spImage.get()}));
    // Creation records the name and leaves the image unread; reading it takes the separate call
    // below.
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile(strPath.c_str());
    spTexture->LoadPixelDataFromFile();
    // Without a converter the load quietly does nothing, and the same texture can try again once
    // one is set.
    EXPECT_EQ(spTexture->GetSourcePixelData(), nullptr); // no converter yet

    ImageConverterBase::SetCurrent(new ImageConverterBase);
    spTexture->LoadPixelDataFromFile();
    ASSERT_NE(spTexture->GetSourcePixelData(), nullptr);
    EXPECT_TRUE(spTexture->GetSourcePixelData()->IsEqual(spImage.get()));
    // Existing pixel data is kept.
    NiPixelData* pkFirst = spTexture->GetSourcePixelData();
    spTexture->LoadPixelDataFromFile();
    EXPECT_EQ(spTexture->GetSourcePixelData(), pkFirst);
}

TEST_F(NiSourceTextureTest, SavesLoadsAndComparesAtTheCurrentVersion)
{
    NiRefPtr<NiSourceTexture> spExternal = NiSourceTexture::CreateFromFile(
        "missing\\external.dds", {NiTextureFormatPrefs::HIGH_COLOR_16, NiTextureFormatPrefs::ALPHA_BINARY,
                                  NiTextureFormatPrefs::MIP_YES},
        true);
    spExternal->SetStatic(false);
    // The level count of 0 makes the full chain for 4x4, which is 4, 2 and 1, so three levels have
    // to survive the file.
    NiRefPtr<NiSourceTexture> spInternal = NiSourceTexture::CreateFromPixelData(MakeCountingPixelData(4, 4, PFD::RGBA32, 0).get());
    spInternal->SetName("internal");

    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, NetSave({spExternal.get(), spInternal.get()}))) << kStream.GetLastErrorText();
    auto* pkExternal = static_cast<NiSourceTexture*>(kStream.GetObjectAt(0));
    auto* pkInternal = static_cast<NiSourceTexture*>(kStream.GetObjectAt(1));
    EXPECT_TRUE(pkExternal->IsEqual(spExternal.get()));
    EXPECT_TRUE(pkInternal->IsEqual(spInternal.get()));
    EXPECT_FALSE(pkExternal->IsEqual(spInternal.get()));
    // A file that no candidate finds keeps its name.
    EXPECT_STREQ(pkExternal->GetPlatformSpecificFileName(), "missing\\external.dds");
    EXPECT_FALSE(pkExternal->GetStatic());
    EXPECT_TRUE(pkExternal->GetLoadDirectToRendererHint());
    ASSERT_NE(pkInternal->GetSourcePixelData(), nullptr);
    EXPECT_EQ(pkInternal->GetSourcePixelData()->GetNumMipmapLevels(), 3u);

    // Each compared field matters.
    NiRefPtr<NiSourceTexture> spOther = NiSourceTexture::CreateFromFile("missing\\external.dds");
    EXPECT_FALSE(spOther->IsEqual(spExternal.get()));
}

TEST_F(NiSourceTextureTest, OlderLayoutsReadTheirOwnFields)
{
    // In this version an internal texture has a byte telling whether a pixel data link follows,
    // and an external one has a name with no link after it. The blocks below cover the three
    // resulting shapes.
    const uint32_t uiV10013 = NiObjectStream::PackVersion(10, 0, 1, 3);
    {
        // Internal texture without pixel data: neither name nor pixel data.
        NetFileBuilder kBuilder(uiV10013);
        NetBytes kBody = NetPartOf(kBuilder, uiV10013);
        // In order: not external, no pixel data, the three preferences, static. As the second byte
        // is 0, the preferences follow at once; a link written here would be read as the pixel
        // layout.
        kBody.U8(0).U8(0).U32(6).U32(2).U32(3).U8(1);
        kBuilder.Top(kBuilder.Add("NiSourceTexture", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        auto* pkTexture = static_cast<NiSourceTexture*>(kStream.GetObjectAt(0));
        EXPECT_EQ(pkTexture->GetFileName(), nullptr);
        EXPECT_EQ(pkTexture->GetSourcePixelData(), nullptr);
    }
    {
        // Internal texture with pixel data, and an external one with a name.
        NetFileBuilder kBuilder(uiV10013);
        NiRefPtr<NiPixelData> spPixels = MakeCountingPixelData(2, 2, PFD::RGBA32);
        NetBytes kPixels = kBuilder.ObjectPart();
        // The pixel format written out by hand: the four channel masks of a 32-bit pixel sit
        // between its first value and the bit count.
        kPixels.U32(1).U32(0xFF).U32(0xFF00).U32(0xFF0000).U32(0xFF000000).U32(32).U32(0).U32(0);
        // A null palette link, one level, 4 bytes per pixel, then level 0 as 2x2 at offset 0. The
        // total of 16 is 2 * 2 * 4 and must match the number of bytes the loop appends.
        kPixels.U32(NiObjectStream::kNullLinkId).U32(1).U32(4).U32(2).U32(2).U32(0).U32(16);
        for (uint32_t i = 0; i < 16; ++i)
            kPixels.U8(uint8_t(i));
        const uint32_t uiPixels = kBuilder.Add("NiPixelData", kPixels);
        NetBytes kInternal = NetPartOf(kBuilder, uiV10013);
        // The preferences 5, 1 and 2 all differ from one another, so two fields read in the wrong
        // order would be noticed below.
        kInternal.U8(0).U8(1).U32(uiPixels).U32(5).U32(1).U32(2).U8(0);
        kBuilder.Top(kBuilder.Add("NiSourceTexture", kInternal));
        NetBytes kExternal = NetPartOf(kBuilder, uiV10013);
        kExternal.U8(1).Text("old.bmp").U32(2).U32(0).U32(1).U8(1);
        // Top objects are numbered in the order they are added. The pixel data is reached by link
        // and is not a top object, so the external texture is object 1.
        kBuilder.Top(kBuilder.Add("NiSourceTexture", kExternal));
        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        auto* pkInternal = static_cast<NiSourceTexture*>(kStream.GetObjectAt(0));
        ASSERT_NE(pkInternal->GetSourcePixelData(), nullptr);
        EXPECT_EQ(pkInternal->GetSourcePixelData()->GetWidth(0), 2u);
        // Layout 5 stays outside the versions that convert it.
        EXPECT_EQ(pkInternal->GetFormatPreferences().m_ePixelLayout, 5u);
        EXPECT_EQ(pkInternal->GetFormatPreferences().m_eMipMapped, 1u);
        EXPECT_EQ(pkInternal->GetFormatPreferences().m_eAlphaFormat, 2u);
        EXPECT_FALSE(pkInternal->GetStatic());
        auto* pkExternal = static_cast<NiSourceTexture*>(kStream.GetObjectAt(1));
        EXPECT_STREQ(pkExternal->GetFileName(), "old.bmp");
        EXPECT_EQ(pkExternal->GetSourcePixelData(), nullptr);
    }
    {
        // Layout 5 becomes the default layout in files up to 5.0.0.0; 10.1.0.0 has no direct-load byte.
        struct Case
        {
            uint32_t uiVersion, uiLayout, uiExpected;
        };
        const Case akCases[] = {{NiObjectStream::PackVersion(4, 2, 2, 0), 5, 6},
                                {NiObjectStream::PackVersion(5, 0, 0, 0), 5, 6},
                                {NiObjectStream::PackVersion(4, 2, 2, 0), 4, 4},
                                {NiObjectStream::PackVersion(5, 0, 0, 1), 5, 5},
                                {NiObjectStream::PackVersion(10, 1, 0, 0), 5, 5}};
        for (const Case& kCase : akCases)
        {
            NetFileBuilder kBuilder(kCase.uiVersion);
            NetBytes kBody = NetPartOf(kBuilder, kCase.uiVersion);
            kBody.U8(1);
            if (kCase.uiVersion >= NiObjectStream::PackVersion(10, 0, 1, 4))
                kBody.Text("x.tga").U32(NiObjectStream::kNullLinkId);
            else
                kBody.Text("x.tga");
            kBody.U32(kCase.uiLayout).U32(2).U32(3).U8(1);
            kBuilder.Top(kBuilder.Add("NiSourceTexture", kBody));
            NiObjectStream kStream;
            ASSERT_TRUE(NetLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
            auto* pkTexture = static_cast<NiSourceTexture*>(kStream.GetObjectAt(0));
            EXPECT_EQ(pkTexture->GetFormatPreferences().m_ePixelLayout, kCase.uiExpected) << std::hex << kCase.uiVersion;
            EXPECT_STREQ(pkTexture->GetFileName(), "x.tga");
        }
    }
}

TEST_F(NiSourceTextureTest, TexturesOfOneFileNameAreSharedAcrossStreams)
{
    TextureTempFolder kFolder;
    // The three bytes are no image. That is enough, because the test looks at names and object
    // identity and never at pixels.
    const std::string strPath = kFolder.Write("shared.dds", {1, 2, 3});
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile(strPath.c_str());
    const std::vector<unsigned char> kFile = NetSave({spTexture.get()});

    NiObjectStream kFirst;
    NiObjectStream kSecond;
    // Sharing goes through the load helper, so the second stream must be given the first one's
    // helper before it loads. With the default helper it would behave like kThird below.
    kSecond.SetLoadHelper(kFirst.GetLoadHelper());
    ASSERT_TRUE(NetLoad(kFirst, kFile));
    ASSERT_TRUE(NetLoad(kSecond, kFile));
    NiObject* pkFirst = kFirst.GetObjectAt(0);
    EXPECT_EQ(kSecond.GetObjectAt(0), pkFirst);
    // One entry after two loads: the second load found the first texture and did not register its
    // own.
    EXPECT_EQ(kFirst.GetLoadHelper()->GetCount(), 1u);
    EXPECT_STREQ(static_cast<NiSourceTexture*>(pkFirst)->GetPlatformSpecificFileName(), strPath.c_str());

    // A stream with its own helper makes its own texture.
    NiObjectStream kThird;
    ASSERT_TRUE(NetLoad(kThird, kFile));
    EXPECT_NE(kThird.GetObjectAt(0), pkFirst);
}

TEST_F(NiSourceTextureTest, ASharedTextureKeepsItsOwnLinksWhenItStandsInForAnother)
{
    TextureTempFolder kFolder;
    const std::string strPath = kFolder.Write("shared.dds", {1});
    NiRefPtr<NiSourceTexture> spPlain = NiSourceTexture::CreateFromFile(strPath.c_str());
    NiRefPtr<NiSourceTexture> spTagged = NiSourceTexture::CreateFromFile(strPath.c_str());
    // The tag marks the second texture of the same name. Its absence after loading shows that the
    // first texture was kept and took over nothing from the second.
    spTagged->AddExtraDataWithName("tag", new NiStringExtraData("second file"));
    NiRefPtr<NiSourceTexture> spOther = NiSourceTexture::CreateFromPixelData(MakeCountingPixelData(2, 2, PFD::RGBA32).get());
    spOther->AddExtraDataWithName("own", new NiStringExtraData("mine"));

    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, NetSave({spPlain.get(), spTagged.get(), spOther.get()}))) << kStream.GetLastErrorText();
    auto* pkShared = static_cast<NiSourceTexture*>(kStream.GetObjectAt(0));
    EXPECT_EQ(kStream.GetObjectAt(1), pkShared);
    EXPECT_EQ(pkShared->GetExtraDataSize(), 0u);
    // The links after the stand-in still reach their own objects.
    auto* pkOther = static_cast<NiSourceTexture*>(kStream.GetObjectAt(2));
    // The replaced texture had a link to its tag. If that link were not consumed along with the
    // object, the links of this third texture would be read from the wrong place.
    ASSERT_NE(pkOther->GetExtraData("own"), nullptr);
    ASSERT_NE(pkOther->GetSourcePixelData(), nullptr);
    EXPECT_EQ(pkOther->GetSourcePixelData()->GetWidth(0), 2u);
}

TEST_F(NiSourceTextureTest, InternalTexturesWithANameAreSharedToo)
{
    // The two textures differ in size, 2 against 4, so the width tells which one was kept: the
    // first in the file. The name alone makes them the same, although their pixels differ.
    NiRefPtr<NiSourceTexture> spA = NiSourceTexture::CreateFromPixelData(MakeCountingPixelData(2, 2, PFD::RGBA32).get());
    spA->SetFileName("baked.tga");
    NiRefPtr<NiSourceTexture> spB = NiSourceTexture::CreateFromPixelData(MakeCountingPixelData(4, 4, PFD::RGBA32).get());
    spB->SetFileName("baked.tga");
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, NetSave({spA.get(), spB.get()})));
    EXPECT_EQ(kStream.GetObjectAt(0), kStream.GetObjectAt(1));
    // The shared texture keeps its own image.
    EXPECT_EQ(static_cast<NiSourceTexture*>(kStream.GetObjectAt(0))->GetSourcePixelData()->GetWidth(0), 2u);
}

TEST_F(NiSourceTextureTest, ASearchAllLookupFindsLiveTexturesIgnoringCase)
{
    TextureTempFolder kFolder;
    const std::string strPath = kFolder.Write("live.dds", {1});
    NiRefPtr<NiSourceTexture> spLive = NiSourceTexture::CreateFromFile(strPath.c_str());
    std::string strUpper = strPath;
    // "live.dds" has 8 characters, so the file name changes case and the folder part stays as it
    // was.
    strUpper.replace(strUpper.size() - 8, 8, "LIVE.DDS");
    NiRefPtr<NiSourceTexture> spSaved = NiSourceTexture::CreateFromFile(strUpper.c_str());
    spSaved->SetName("from file");
    NiObjectStream kStream;
    // spSaved is alive too and carries the exact upper-case name. Getting spLive, the earlier one
    // in the list, therefore shows that case is ignored; an exact match would have returned
    // spSaved.
    kStream.SetLoadHelper(new TextureLookup(true));
    ASSERT_TRUE(NetLoad(kStream, NetSave({spSaved.get()}))) << kStream.GetLastErrorText();
    EXPECT_EQ(kStream.GetObjectAt(0), spLive.get());
    // The live texture is not renamed by the file's object.
    EXPECT_EQ(spLive->GetName(), nullptr);
}

TEST_F(NiSourceTextureTest, LoadedTexturesGetRendererDataAndDropStaticPixels)
{
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromPixelData(MakeCountingPixelData(8, 8, PFD::RGBA32).get());
    // Saved before the renderer exists and before release is switched on, so that the file is sure
    // to contain the pixels.
    const std::vector<unsigned char> kFile = NetSave({spTexture.get()});
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    NiSourceTexture::SetReleaseAfterUpload(true);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kFile));
    auto* pkLoaded = static_cast<NiSourceTexture*>(kStream.GetObjectAt(0));
    EXPECT_NE(pkLoaded->GetRendererData(), nullptr);
    EXPECT_EQ(pkLoaded->GetSourcePixelData(), nullptr);
    EXPECT_EQ(pkLoaded->GetWidth(), 8u);
    // spTexture was created without a renderer, so this single call belongs to the loaded texture.
    EXPECT_EQ(spRenderer->CountCalls("CreateSourceTextureRendererData"), 1u);
}

TEST_F(NiSourceTextureTest, APixelDataLinkToAnotherClassIsMalformed)
{
    const uint32_t uiVersion = NiObjectStream::kHighestVersion;
    NetFileBuilder kBuilder(uiVersion);
    NetBytes kPalette = kBuilder.ObjectPart();
    // A palette with no entries, so the body is as short as it can be; what the test is about is
    // the class the link leads to.
    kPalette.U8(0).U32(0);
    const uint32_t uiPalette = kBuilder.Add("NiPalette", kPalette);
    kBuilder.Top(kBuilder.Add("NiSourceTexture", StBody(kBuilder, uiVersion, 0, nullptr, uiPalette)));
    NiObjectStream kStream;
    EXPECT_FALSE(NetLoad(kStream, kBuilder.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
}

TEST_F(NiSourceTextureTest, PlatformFileNamesTakeTheSubdirectory)
{
    EXPECT_STREQ(ConvertFilenameToPlatformSpecific("Data\\Tex\\a.dds").get(), "Data\\Tex\\a.dds");
    const std::string strLong(400, 'n');
    // Too long for the buffer: refused, not cut.
    EXPECT_STREQ(ConvertFilenameToPlatformSpecific(strLong.c_str()).get(), "");
    // The longest name that fits has 259 characters, or 260 with the terminating zero.
    EXPECT_STREQ(ConvertFilenameToPlatformSpecific(std::string(259, 'n').c_str()).get(), std::string(259, 'n').c_str());
    EXPECT_STREQ(ConvertFilenameToPlatformSpecific(nullptr).get(), "");
    SetPlatformSubdirectory("DX9");
    EXPECT_STREQ(ConvertFilenameToPlatformSpecific("Data\\Tex\\a.dds").get(), "Data\\Tex\\DX9\\a.dds");
    // Fits alone, but not with the subdirectory added.
    EXPECT_STREQ(ConvertFilenameToPlatformSpecific(std::string(258, 'n').c_str()).get(), "");
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile("b.dds");
    // The name the caller gave is kept as it is; the subdirectory goes into the platform name
    // alone.
    EXPECT_STREQ(spTexture->GetFileName(), "b.dds");
    EXPECT_STREQ(spTexture->GetPlatformSpecificFileName(), "DX9\\b.dds");
    // Destroying an image converter clears the subdirectory.
    {
        // The inner block exists to drop the only reference, so the destructor has run before the
        // check below.
        NiRefPtr<ImageConverterBase> spConverter = new ImageConverterBase;
    }
    EXPECT_EQ(GetPlatformSubdirectory(), nullptr);
}

TEST_F(NiSourceTextureTest, DebugLinesCarryTheClassHeaders)
{
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile("a.dds");
    const std::vector<std::string> kLines = NetDebugLines(*spTexture);
    const int iTexture = NetFindLine(kLines, "--- NiTexture ---");
    const int iSource = NetFindLine(kLines, "--- NiSourceTexture ---");
    // Checked first because a missing base header, reported as a negative index, would let the
    // order check below pass by accident. The base class writes its lines before the derived one.
    EXPECT_GE(iTexture, 0);
    EXPECT_GT(iSource, iTexture);
}
