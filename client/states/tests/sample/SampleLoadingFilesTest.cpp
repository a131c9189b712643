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
        const bool bMenu = kFolder == kMenu + "/";
        const std::string kStrip = kFolder + "Loading/NowLoadingTextColor.tga";
        NiRefPtr<NiPixelData> spStrip = ImageConverterBase::GetCurrent()->ReadImageFile(kStrip.c_str(), nullptr);
        ASSERT_NE(spStrip, nullptr) << "the progress strip";
        EXPECT_EQ(spStrip->GetWidth(), 64u);
        const uint8_t* pucFirst = spStrip->GetPixels();
        EXPECT_EQ(pucFirst[0], SampleFrontEnd::kLoadingBarColour[0]);
        EXPECT_EQ(pucFirst[1], SampleFrontEnd::kLoadingBarColour[1]);
        EXPECT_EQ(pucFirst[2], SampleFrontEnd::kLoadingBarColour[2]);

        // The picture: the loading state's (menu folder) holds its bar images below its view (at
        // rows 780 and 870); the in-game screen's (program folder) is the landscape all over, as
        // that screen shows the whole texture.
        const std::string kPicture = kFolder + "Loading/LoadingSample.tga";
        NiRefPtr<NiPixelData> spPicture = ImageConverterBase::GetCurrent()->ReadImageFile(kPicture.c_str(), nullptr);
        ASSERT_NE(spPicture, nullptr) << "the loading picture";
        ASSERT_EQ(spPicture->GetWidth(), SampleFrontEnd::kLoadingTextureSize);
        ASSERT_EQ(spPicture->GetHeight(), SampleFrontEnd::kLoadingTextureSize);
        const uint32_t uiBpp = spPicture->GetPixelStride();
        ASSERT_GE(uiBpp, 3u);
        const auto Texel = [&](uint32_t x, uint32_t y) {
            return spPicture->GetPixels() + (static_cast<size_t>(y) * SampleFrontEnd::kLoadingTextureSize + x) * uiBpp;
        };
        for (const uint32_t uiRow : {800u, 900u})
        {
            const uint8_t* p = Texel(20, uiRow);
            const uint8_t* pucBar = uiRow == 800 ? SampleFrontEnd::kLoadingBarColour : SampleFrontEnd::kLoadingBar2Colour;
            const bool bBar = p[0] == pucBar[0] && p[1] == pucBar[1] && p[2] == pucBar[2];
            EXPECT_EQ(bBar, bMenu) << "row " << uiRow;
            if (!bMenu)
                EXPECT_TRUE(p[1] > p[0] + 15 && p[1] > p[2] + 15) << "the meadow's green at row " << uiRow;
        }

        // The tips and the fallback picture of a map without its own: where the loading state reads
        // them alone.
        EXPECT_EQ(os::FileExists((kFolder + "Loading/Tips/tip10.tga").c_str()), bMenu);
        EXPECT_EQ(os::FileExists((kFolder + "Common/Loading.tga").c_str()), bMenu);
    }
    os::RemoveDirectoryTree(kDir.c_str());
}
