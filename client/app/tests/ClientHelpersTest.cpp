#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/TextDifference.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/renderer/ShaderLibrary.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/shaderlib/NSBSampleShaders.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

TEST(TextDifferenceTest, SimilarityOfLinesFromTheirCommonSubsequence)
{
    TextDifference kDifference;
    ASSERT_TRUE(kDifference.Init(128));
    struct Case
    {
        std::string kA;
        std::string kB;
        float fSimilarity;
    };
    const Case akCases[] = {
        {"abcdefghij", "abcdefghij", 100.0f},
        {"abcdefghij", "jihgfedcba", 10.0f},
        {"abcd", "abcdefgh", 50.0f},
        {"\xB0\xA1x", "\xB0\xA1y", 50.0f},  // a double-byte character is one code on both sides
        {"\xB0\xA1", "\xB0\xA2", 0.0f},     // codes differ in their second byte
    };
    for (const Case& kCase : akCases)
    {
        ASSERT_TRUE(kDifference.Compare(kCase.kA.c_str(), kCase.kB.c_str())) << kCase.kA;
        EXPECT_FLOAT_EQ(kDifference.GetSimilarity(), kCase.fSimilarity) << kCase.kA << " / " << kCase.kB;
    }
    EXPECT_FALSE(kDifference.Compare("", "abc"));
    EXPECT_FALSE(kDifference.Compare("abc", nullptr));
}

TEST(TextDifferenceTest, LongLinesAreCutBelowTheTableSize)
{
    TextDifference kDifference;
    ASSERT_TRUE(kDifference.Init(128));
    const std::string kLong(400, 'z');
    ASSERT_TRUE(kDifference.Compare(kLong.c_str(), kLong.c_str()));
    EXPECT_EQ(kDifference.GetLengthA(), 127);
    EXPECT_EQ(kDifference.GetCommonLength(), 127);
    EXPECT_FLOAT_EQ(kDifference.GetSimilarity(), 100.0f);
    uint16_t auiCodes[3];
    int32_t iCount = 0;
    ASSERT_TRUE(ToCharCodes(auiCodes, iCount, "ab\xB0\xA1", 4, 3));
    EXPECT_EQ(iCount, 3);
    EXPECT_EQ(auiCodes[2], 0xA1B0);
    // Only the first n bytes take part: 64 double-byte characters fill the 128 bytes of a
    // 128-table, so two lines that differ only after them are the same line.
    std::string kPairs;
    for (int i = 0; i < 64; ++i)
        kPairs += "\xB0\xA1";
    ASSERT_TRUE(kDifference.Compare((kPairs + "first tail").c_str(), (kPairs + "another end").c_str()));
    EXPECT_EQ(kDifference.GetLengthA(), 64);
    EXPECT_EQ(kDifference.GetLengthB(), 64);
    EXPECT_FLOAT_EQ(kDifference.GetSimilarity(), 100.0f);
    // A lead byte whose follower lies past the limit counts alone.
    ASSERT_TRUE(ToCharCodes(auiCodes, iCount, "a\xB0\xA1", 2, 3));
    EXPECT_EQ(iCount, 2);
    EXPECT_EQ(auiCodes[1], 0xB0);
    EXPECT_FALSE(kDifference.Init(0));
    TextDifference kUnsized;
    EXPECT_FALSE(kUnsized.Compare("a", "a"));
}

TEST(ClientHelpersTest, ColourChannelsAreBytesOver255)
{
    NiColorRGBA kColor;
    ColorFromBytes(kColor, 255, 0, 51, 128);
    EXPECT_NEAR(kColor.r, 1.0f, 1e-6f);
    EXPECT_EQ(kColor.g, 0.0f);
    EXPECT_NEAR(kColor.b, 0.2f, 1e-6f);
    EXPECT_NEAR(kColor.a, 128.0f / 255.0f, 1e-6f);
}

TEST(ClientHelpersTest, BlockPoolReleasesItsWholeChain)
{
    BlockPool kPool;
    EXPECT_EQ(kPool.AddBlock(4), nullptr);
    uint8_t* pucFirst = kPool.AddBlock(64);
    ASSERT_NE(pucFirst, nullptr);
    ASSERT_NE(kPool.AddBlock(128), nullptr);
    uint8_t* pucThird = kPool.AddBlock(32);
    ASSERT_NE(pucThird, nullptr);
    EXPECT_EQ(kPool.pucFirst, pucFirst);
    EXPECT_EQ(kPool.pucCurrent, pucThird);
    kPool.ReleaseAll();  // the leak checker sees any block left behind
    EXPECT_EQ(kPool.pucFirst, nullptr);
    EXPECT_EQ(kPool.pucCurrent, nullptr);
}

namespace
{
int g_iReleasedObjects = 0;

class CountedResource : public NiRefObject
{
public:
    ~CountedResource() override { ++g_iReleasedObjects; }
};
}

TEST(ClientHelpersTest, SharedResourcesAreReleasedAtShutDown)
{
    g_iReleasedObjects = 0;
    GetSharedClientResources().spToonShading = new CountedResource;
    GetSharedClientResources().spOutlineSettings = new CountedResource;
    EXPECT_FALSE(ReleaseSharedClientResources());
    EXPECT_EQ(g_iReleasedObjects, 2);
    EXPECT_EQ(GetSharedClientResources().spToonShading.get(), nullptr);
    EXPECT_EQ(GetSharedClientResources().spOutlineSettings.get(), nullptr);
    // A second release has nothing left to free.
    EXPECT_FALSE(ReleaseSharedClientResources());
    EXPECT_EQ(g_iReleasedObjects, 2);
}

TEST(ClientHelpersTest, ShaderLibraryCallbacksLoadTheShadersOfTheFolder)
{
    EngineStartupScope kEngine;
    const std::string kFolder = os::CreateTempDirectory("shaders");
    ASSERT_FALSE(kFolder.empty());
    std::string kGameFolder = kFolder;
    char* apcFolders[] = {kGameFolder.data()};
    // An empty folder: nothing is parsed, no library is made, and the out library is cleared.
    ShaderLibrary* pkLibrary = reinterpret_cast<ShaderLibrary*>(&g_iReleasedObjects);
    EXPECT_EQ(ShaderRunParserCallback(nullptr, nullptr, kFolder.c_str(), true), 0);
    EXPECT_FALSE(ShaderBinaryLibraryCallback(nullptr, nullptr, 1, apcFolders, true, &pkLibrary));
    EXPECT_EQ(pkLibrary, nullptr);
    pkLibrary = reinterpret_cast<ShaderLibrary*>(&g_iReleasedObjects);
    EXPECT_FALSE(ShaderEffectLibraryCallback(nullptr, nullptr, 1, apcFolders, true, &pkLibrary));
    EXPECT_EQ(pkLibrary, nullptr);

    // The sample shaders: each text shader parsed into its binary twin, then the binary library
    // made over the folder (the effect library, which needs the renderer, is made at start-up:
    // PgApplicationTest).
    ASSERT_TRUE(NSBSampleShaders::Write(os::ResolvePath(kFolder.c_str())));
    EXPECT_EQ(ShaderRunParserCallback("ignored", nullptr, kFolder.c_str(), true),
              static_cast<int>(NSBSampleShaders::Texts().size()));
    pkLibrary = nullptr;
    ASSERT_TRUE(ShaderBinaryLibraryCallback("ignored", nullptr, 1, apcFolders, true, &pkLibrary));
    NiRefPtr<ShaderLibrary> spBinary(pkLibrary);
    ASSERT_NE(spBinary, nullptr);
    EXPECT_EQ(static_cast<NSBShaderLib*>(spBinary.get())->GetShaderCount(), NSBSampleShaders::Make().size());
    spBinary = nullptr;
    os::RemoveDirectoryTree(kFolder.c_str());
}
