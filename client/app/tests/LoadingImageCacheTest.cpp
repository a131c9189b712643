// The loading screens' image is read once while a loading goes on, and again after its release
// or for another file.
#include "client/app/application/LoadingImageCache.h"

#include <gtest/gtest.h>

TEST(LoadingImageCacheTest, TheSameFileGivesTheSameTextureUntilReleasedOrAnotherFileIsAsked)
{
    LoadingImageCache kCache;
    EXPECT_FALSE(kCache.IsHolding());
    NiRefPtr<NiSourceTexture> spFirst = kCache.Get("Loading\\A.tga");
    ASSERT_NE(spFirst, nullptr);
    EXPECT_STREQ(spFirst->GetFileName(), "Loading\\A.tga");
    EXPECT_EQ(kCache.Get("Loading\\A.tga"), spFirst.get());
    EXPECT_TRUE(kCache.IsHolding());

    NiSourceTexture* pkOther = kCache.Get("Loading\\B.tga");
    ASSERT_NE(pkOther, nullptr);
    EXPECT_NE(pkOther, spFirst.get());
    EXPECT_STREQ(pkOther->GetFileName(), "Loading\\B.tga");

    NiRefPtr<NiSourceTexture> spBeforeRelease = pkOther;
    kCache.Release();
    EXPECT_FALSE(kCache.IsHolding());
    NiSourceTexture* pkAgain = kCache.Get("Loading\\B.tga");
    EXPECT_NE(pkAgain, spBeforeRelease.get());
}
