// The sample loading files: the map's picture, its progress strip and the tips lie in the menu
// folder, where the world's map loading reads them, and in the program folder, where the in-game
// state's entry reads them.
#include "client/states/SampleFrontEndFiles.h"

#include "client/ui/tests/UiTestSupport.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <string>

TEST(SampleLoadingFilesTest, PictureStripAndTipsLieInTheMenuAndTheProgramFolders)
{
    const std::string kDir = os::CreateTempDirectory("loadingfiles");
    ASSERT_FALSE(kDir.empty());
    const std::string kMenu = os::WithTrailingSeparator(kDir) + "ResMenu";
    ASSERT_TRUE(WriteSampleLoadingFiles(kMenu, "LoadingSample"));
    ASSERT_TRUE(WriteSampleGameFiles(kDir, "LoadingSample"));
    ImageConverterScope kConverter;
    for (const std::string& kFolder : {kMenu + "/", os::WithTrailingSeparator(kDir)})
    {
        SCOPED_TRACE(kFolder);
        const std::string kStrip = kFolder + "Loading/NowLoadingTextColor.tga";
        NiRefPtr<NiPixelData> spStrip = ImageConverterBase::GetCurrent()->ReadImageFile(kStrip.c_str(), nullptr);
        ASSERT_NE(spStrip, nullptr) << "the progress strip";
        EXPECT_EQ(spStrip->GetWidth(), 64u);
        const uint8_t* pucFirst = spStrip->GetPixels();
        EXPECT_EQ(pucFirst[0], SampleFrontEnd::kLoadingBarColour[0]);
        EXPECT_EQ(pucFirst[1], SampleFrontEnd::kLoadingBarColour[1]);
        EXPECT_EQ(pucFirst[2], SampleFrontEnd::kLoadingBarColour[2]);
        EXPECT_TRUE(os::FileExists((kFolder + "Loading/LoadingSample.tga").c_str()));
        EXPECT_TRUE(os::FileExists((kFolder + "Loading/Tips/tip10.tga").c_str()));
        // The fallback picture of a map without its own: where the loading state reads it alone.
        EXPECT_EQ(os::FileExists((kFolder + "Common/Loading.tga").c_str()), kFolder == kMenu + "/");
    }
    os::RemoveDirectoryTree(kDir.c_str());
}
