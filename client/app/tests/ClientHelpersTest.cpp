#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/TextDifference.h"
#include "engine/core/object/NiRefObject.h"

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
    // A pair that would straddle the cut ends the text before it.
    uint16_t auiCodes[3];
    int32_t iCount = 0;
    ASSERT_TRUE(ToCharCodes(auiCodes, iCount, "ab\xB0\xA1", 3));
    EXPECT_EQ(iCount, 3);
    EXPECT_EQ(auiCodes[2], 0xA1B0);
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

TEST(ClientHelpersTest, NestedLocksNeedAsManyUnlocksBeforeAnotherThreadGetsIn)
{
    CriticalSectionLock kLock;
    kLock.Lock();
    kLock.Lock();
    EXPECT_EQ(kLock.GetDepth(), 2u);
    EXPECT_NE(kLock.GetOwner(), 0u);
    const auto TryFromOtherThread = [&kLock] {
        return std::async(std::launch::async, [&kLock] {
                   const bool bTaken = kLock.TryLock();
                   if (bTaken)
                       kLock.Unlock();
                   return bTaken;
               }).get();
    };
    EXPECT_FALSE(TryFromOtherThread());
    kLock.Unlock();
    EXPECT_FALSE(TryFromOtherThread());
    kLock.Unlock();
    EXPECT_EQ(kLock.GetOwner(), 0u);
    EXPECT_TRUE(TryFromOtherThread());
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

TEST(ClientHelpersTest, ShaderLibraryCallbacksForwardToTheInstalledLoaders)
{
    ShaderLibraryLoaders kSaved = GetShaderLibraryLoaders();
    GetShaderLibraryLoaders() = {};
    // Without loaders: nothing is parsed or produced, and the out library is cleared.
    ShaderLibrary* pkLibrary = reinterpret_cast<ShaderLibrary*>(&g_iReleasedObjects);
    EXPECT_EQ(ShaderRunParserCallback(nullptr, nullptr, "shader\\", true), 0);
    EXPECT_FALSE(ShaderBinaryLibraryCallback(nullptr, nullptr, 0, nullptr, true, &pkLibrary));
    EXPECT_EQ(pkLibrary, nullptr);

    std::string kLog;
    GetShaderLibraryLoaders().kLoadNsbShaderLibrary = [&kLog](const char* pcDirectory, bool bRecurse) {
        kLog += std::string("parse ") + pcDirectory + (bRecurse ? " 1;" : " 0;");
        return 7;
    };
    const auto kLoader = [&kLog](const char* pcName) {
        return [&kLog, pcName](NiRenderer* pkRenderer, int iCount, char* apcDirectories[], bool bRecurse,
                               ShaderLibrary** ppkOut) {
            kLog += std::string(pcName) + " " + std::to_string(iCount) + " " + apcDirectories[0] +
                    (bRecurse ? " 1" : " 0") + (pkRenderer ? " renderer" : "") + (*ppkOut ? " dirty;" : ";");
            return true;
        };
    };
    GetShaderLibraryLoaders().kLoadNsbBinaryLibrary = kLoader("binary");
    GetShaderLibraryLoaders().kLoadD3DXEffectLibrary = kLoader("effect");
    char acFolder[] = "game\\shader\\";
    char* apcFolders[] = {acFolder};
    EXPECT_EQ(ShaderRunParserCallback("ignored", nullptr, "game\\shader\\", true), 7);
    pkLibrary = reinterpret_cast<ShaderLibrary*>(&g_iReleasedObjects);
    EXPECT_TRUE(ShaderBinaryLibraryCallback("ignored", nullptr, 1, apcFolders, true, &pkLibrary));
    pkLibrary = reinterpret_cast<ShaderLibrary*>(&g_iReleasedObjects);
    EXPECT_TRUE(ShaderEffectLibraryCallback(nullptr, nullptr, 1, apcFolders, false, &pkLibrary));
    EXPECT_EQ(kLog, "parse game\\shader\\ 1;binary 1 game\\shader\\ 1;effect 1 game\\shader\\ 0;");
    GetShaderLibraryLoaders() = kSaved;
}
