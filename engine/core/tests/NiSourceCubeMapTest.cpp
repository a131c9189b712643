/*
 * Tests a cube map texture and the ways its six faces get into one block of pixel data. They can
 * be combined from separate images in memory, arrive whole in the current file layout, or come
 * from an old layout that names six files or links six images. The helpers write the old bodies by
 * hand, and the loaded faces are then compared with their source images. Seeds that differ per
 * face make a swapped or skipped face show up as a wrong byte. The last test covers renderer data
 * and reading a whole cube from one file.
 */
#include "engine/core/tests/support/TestRenderer.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using PFD = PixelFormatDesc;

// An old-layout cube map body: external flag, six names, six links, preferences, static byte.
NetBytes CmOldBody(const NetFileBuilder& kBuilder, uint32_t uiVersion, uint8_t ucExternal,
                   const std::vector<std::string>& kNames, const std::vector<uint32_t>& kLinks)
{
    NetBytes kBody = NetPartOf(kBuilder, uiVersion);
    kBody.U8(ucExternal);
    // Both loops write six entries whatever the caller passes, padding with null names or null
    // links, because the layout has no count to tell a reader that fewer follow.
    for (uint32_t i = 0; i < 6; ++i)
        kBody.Text(i < kNames.size() ? kNames[i].c_str() : nullptr);
    for (uint32_t i = 0; i < 6; ++i)
        kBody.U32(i < kLinks.size() ? kLinks[i] : NiObjectStream::kNullLinkId);
    kBody.U32(6).U32(1).U32(0).U8(0);
    return kBody;
}

// A pixel data body of a version from 10.3.0.3 on (faces only from 10.3.0.6).
NetBytes CmPixelBody(const NetFileBuilder& kBuilder, uint32_t uiVersion, const NiPixelData& kData)
{
    NetBytes kBody = kBuilder.ObjectPart();
    AppendPixelFormat(kBody, kData.GetPixelFormat());
    kBody.U32(NiObjectStream::kNullLinkId).U32(kData.GetNumMipmapLevels()).U32(kData.GetPixelStride());
    for (uint32_t i = 0; i < kData.GetNumMipmapLevels(); ++i)
        kBody.U32(kData.GetWidth(i)).U32(kData.GetHeight(i)).U32(kData.GetOffsetInBytes(i));
    kBody.U32(kData.GetFaceSizeInBytes());
    if (uiVersion >= NiObjectStream::PackVersion(10, 3, 0, 6))
        kBody.U32(kData.GetNumFaces());
    // One pointer to level 0 of face 0 is enough, as the loop relies on the levels and faces lying
    // back to back in a single block.
    const uint8_t* pucPixels = kData.GetPixels(0, 0);
    for (uint64_t i = 0; i < kData.GetTotalSizeInBytes(); ++i)
        kBody.U8(pucPixels[i]);
    return kBody;
}
} // namespace

class NiSourceCubeMapTest : public ::testing::Test
{
protected:
    TextureLoaderScope m_kScope;
};

TEST_F(NiSourceCubeMapTest, CombineFacesCopiesEachFacesLevels)
{
    NiRefPtr<NiPixelData> aspFaces[6];
    NiPixelData* apkFaces[6] = {};
    for (uint32_t i = 0; i < 6; ++i)
    {
        // A level count of 0 gives the full chain, here 4x4, 2x2 and 1x1, which are the three
        // levels checked below.
        aspFaces[i] = MakeCountingPixelData(4, 4, PFD::RGBA32, 0, 1, uint8_t(10 * i));
        apkFaces[i] = aspFaces[i].get();
    }
    // Face 3 is missing; face 4 has another format; face 5 has fewer levels.
    apkFaces[3] = nullptr;
    NiRefPtr<NiPixelData> spOther = MakeCountingPixelData(4, 4, PFD::BGRA32);
    apkFaces[4] = spOther.get();
    NiRefPtr<NiPixelData> spShort = MakeCountingPixelData(4, 4, PFD::RGBA32, 1, 1, 77);
    apkFaces[5] = spShort.get();

    NiRefPtr<NiPixelData> spCube = NiSourceCubeMap::CombineFaces(apkFaces);
    ASSERT_TRUE(spCube);
    EXPECT_EQ(spCube->GetNumFaces(), 6u);
    EXPECT_EQ(spCube->GetNumMipmapLevels(), 3u);
    for (uint32_t uiFace : {0u, 1u, 2u})
    {
        for (uint32_t uiLevel = 0; uiLevel < 3; ++uiLevel)
            EXPECT_EQ(std::memcmp(spCube->GetPixels(uiLevel, uiFace), aspFaces[uiFace]->GetPixels(uiLevel, 0),
                                  spCube->GetSizeInBytes(uiLevel)),
                      0);
    }
    // Face 5 still delivers its single level, which starts at 77; a level it lacks reads as zero
    // instead of making the whole call fail.
    EXPECT_EQ(spCube->GetPixels(0, 3)[0], 0u);
    EXPECT_EQ(spCube->GetPixels(0, 4)[0], 0u);
    EXPECT_EQ(spCube->GetPixels(0, 5)[0], 77u);
    EXPECT_EQ(spCube->GetPixels(1, 5)[0], 0u);

    // Face 0 cannot be missing: without it there is no result at all, whereas the gap at face 3
    // was accepted.
    apkFaces[0] = nullptr;
    EXPECT_FALSE(NiSourceCubeMap::CombineFaces(apkFaces));
}

TEST_F(NiSourceCubeMapTest, CurrentLayoutIsTheSourceTextureLayout)
{
    NiRefPtr<NiSourceCubeMap> spCube = new NiSourceCubeMap;
    spCube->SetSourcePixelData(MakeCountingPixelData(4, 4, PFD::RGBA32, 1, 6).get());
    spCube->SetStatic(false);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, NetSave({spCube.get()}))) << kStream.GetLastErrorText();
    auto* pkLoaded = static_cast<NiSourceCubeMap*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsExactKindOf(&NiSourceCubeMap::ms_kTypeRecord, pkLoaded));
    EXPECT_TRUE(pkLoaded->IsEqual(spCube.get()));
    ASSERT_NE(pkLoaded->GetSourcePixelData(), nullptr);
    EXPECT_TRUE(pkLoaded->GetSourcePixelData()->IsEqual(spCube->GetSourcePixelData()));
    EXPECT_EQ(pkLoaded->GetCubeMapField(), 0u);
    // The cube map compares its NiObjectNET part, preferences and static flag only.
    NiRefPtr<NiSourceCubeMap> spOther = new NiSourceCubeMap;
    // The static flag is the one compared setting that differs here. Once it matches, the two are
    // equal even though spOther has no pixel data, which is why the images were compared
    // separately above.
    EXPECT_FALSE(spOther->IsEqual(spCube.get()));
    spOther->SetStatic(false);
    EXPECT_TRUE(spOther->IsEqual(spCube.get()));
}

TEST_F(NiSourceCubeMapTest, OldLayoutCombinesSixLinkedImages)
{
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 3, 0, 5);
    NetFileBuilder kBuilder(uiVersion);
    std::vector<uint32_t> kLinks;
    std::vector<NiRefPtr<NiPixelData>> kFaces;
    for (uint32_t i = 0; i < 6; ++i)
    {
        // Seeds 0, 40 and so on up to 200 keep the faces apart. Each image takes 2 * 2 * 4 = 16
        // bytes, the length compared below.
        kFaces.push_back(MakeCountingPixelData(2, 2, PFD::RGBA32, 1, 1, uint8_t(40 * i)));
        // The images go in before the cube map, whose body needs the link numbers that Add
        // returns.
        kLinks.push_back(kBuilder.Add("NiPixelData", CmPixelBody(kBuilder, uiVersion, *kFaces.back())));
    }
    kBuilder.Top(kBuilder.Add("NiSourceCubeMap", CmOldBody(kBuilder, uiVersion, 0, {}, kLinks)));
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
    auto* pkCube = static_cast<NiSourceCubeMap*>(kStream.GetObjectAt(0));
    NiPixelData* pkPixels = pkCube->GetSourcePixelData();
    ASSERT_NE(pkPixels, nullptr);
    EXPECT_EQ(pkPixels->GetNumFaces(), 6u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(std::memcmp(pkPixels->GetPixels(0, i), kFaces[i]->GetPixels(0, 0), 16), 0) << i;
    EXPECT_EQ(pkCube->GetFormatPreferences().m_eMipMapped, 1u);
    EXPECT_FALSE(pkCube->GetStatic());
}

TEST_F(NiSourceCubeMapTest, OldLayoutReadsSixExternalFilesThroughTheConverter)
{
    TextureTempFolder kFolder;
    ImageConverterBase::SetCurrent(new ImageConverterBase);
    std::vector<std::string> kNames;
    for (uint32_t i = 0; i < 6; ++i)
    {
        // Seeds start at 1 so that a face left at zero cannot pass for a loaded one.
        NiRefPtr<NiPixelData> spFace = MakeCountingPixelData(4, 4, PFD::RGB24, 1, 1, uint8_t(i + 1));
        kNames.push_back(kFolder.Write("face" + std::to_string(i) + ".nif", NetSave({spFace.get()})));
    }
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 2, 0, 0);
    NetFileBuilder kBuilder(uiVersion);
    kBuilder.Top(kBuilder.Add("NiSourceCubeMap", CmOldBody(kBuilder, uiVersion, 1, kNames, {})));
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
    NiPixelData* pkPixels = static_cast<NiSourceCubeMap*>(kStream.GetObjectAt(0))->GetSourcePixelData();
    ASSERT_NE(pkPixels, nullptr);
    ASSERT_EQ(pkPixels->GetNumFaces(), 6u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(pkPixels->GetPixels(0, i)[0], uint8_t(i + 1));
}

TEST_F(NiSourceCubeMapTest, RendererDataAndFileReading)
{
    NiRefPtr<NiSourceCubeMap> spCube = new NiSourceCubeMap;
    // Having no renderer counts as success. The count of 1 further down belongs to the second call
    // alone.
    EXPECT_TRUE(spCube->CreateRendererData()); // no renderer
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    EXPECT_TRUE(spCube->CreateRendererData());
    EXPECT_EQ(spRenderer->CountCalls("CreateSourceCubeMapRendererData"), 1u);
    spRenderer->m_bTextureDataResult = false;
    NiRefPtr<NiSourceCubeMap> spFailing = new NiSourceCubeMap;
    EXPECT_FALSE(spFailing->CreateRendererData());

    TextureTempFolder kFolder;
    ImageConverterBase::SetCurrent(new ImageConverterBase);
    NiRefPtr<NiPixelData> spImage = MakeCountingPixelData(4, 4, PFD::RGBA32, 1, 6);
    // One file with six faces supplies the whole cube, unlike the old layout, which names a file
    // per face.
    spCube->SetFileName(kFolder.Write("cube.nif", NetSave({spImage.get()})).c_str());
    spCube->LoadPixelDataFromFile();
    ASSERT_NE(spCube->GetSourcePixelData(), nullptr);
    EXPECT_EQ(spCube->GetSourcePixelData()->GetNumFaces(), 6u);
    EXPECT_GE(NetFindLine(NetDebugLines(*spCube), "--- NiSourceCubeMap ---"), 0);
}
