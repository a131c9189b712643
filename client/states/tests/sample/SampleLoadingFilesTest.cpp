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
        EXPECT_EQ(spStrip->GetWidth(), SampleFrontEnd::kLoadingStripW);
        EXPECT_EQ(spStrip->GetHeight(), SampleFrontEnd::kLoadingStripH);
        const uint8_t* pucFirst = spStrip->GetPixels();
        EXPECT_EQ(pucFirst[0], SampleFrontEnd::kLoadingBarColour[0]);
        EXPECT_EQ(pucFirst[1], SampleFrontEnd::kLoadingBarColour[1]);
        EXPECT_EQ(pucFirst[2], SampleFrontEnd::kLoadingBarColour[2]);
        // The screens draw the strip's left part, half of it with no progress: the left half holds
        // the gold words and no bar, the right half the bar in its groove, which grows into view.
        const uint32_t uiStripBpp = spStrip->GetPixelStride();
        const auto StripTexel = [&](int32_t x, int32_t y) {
            return spStrip->GetPixels() +
                   (static_cast<size_t>(y) * SampleFrontEnd::kLoadingStripW + static_cast<size_t>(x)) * uiStripBpp;
        };
        const auto IsGold = [](const uint8_t* p) {
            return p[0] == SampleFrontEnd::kLoadingBarColour[0] && p[1] == SampleFrontEnd::kLoadingBarColour[1] &&
                   p[2] == SampleFrontEnd::kLoadingBarColour[2];
        };
        const int32_t iHalf = static_cast<int32_t>(SampleFrontEnd::kLoadingStripW) / 2;
        const int32_t* piGroove = SampleFrontEnd::kLoadingGrooveRect;
        // A column holds the bar where one of the groove's rows is gold (the rows may be read in
        // either order).
        const auto BarAt = [&](int32_t x) {
            for (int32_t y = piGroove[1] + 2; y < piGroove[1] + piGroove[3] - 2; ++y)
                if (IsGold(StripTexel(x, y)))
                    return true;
            return false;
        };
        uint32_t uiLeftGold = 0;
        for (int32_t y = 4; y < static_cast<int32_t>(SampleFrontEnd::kLoadingStripH) - 4; ++y)
            for (int32_t x = 0; x < iHalf; ++x)
                uiLeftGold += IsGold(StripTexel(x, y)) ? 1 : 0;
        EXPECT_GT(uiLeftGold, 200u) << "the words on the left half";
        EXPECT_FALSE(BarAt(iHalf - 8)) << "no bar on the left half";
        uint32_t uiBar = 0;
        for (int32_t x = piGroove[0] + 2; x < piGroove[0] + piGroove[2] - 2; ++x)
            uiBar += BarAt(x) ? 1 : 0;
        EXPECT_EQ(uiBar, static_cast<uint32_t>(piGroove[2] - 4)) << "the bar along its groove";
        EXPECT_GE(piGroove[0], iHalf);

        // The picture: the loading state's (menu folder) holds its bar images below its view (at
        // rows 780 and 870); the in-game screen's (program folder) is the landscape down to the
        // strip's track at its foot, as that screen shows the whole texture.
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
        for (const uint32_t uiRow : {800u, 890u})
        {
            const uint8_t* p = Texel(20, uiRow);
            const uint8_t* pucBar = uiRow == 800 ? SampleFrontEnd::kLoadingBarColour : SampleFrontEnd::kLoadingBar2Colour;
            const bool bBar = p[0] == pucBar[0] && p[1] == pucBar[1] && p[2] == pucBar[2];
            EXPECT_EQ(bBar, bMenu) << "row " << uiRow;
            if (!bMenu)
                EXPECT_TRUE(p[1] > p[0] + 15 && p[1] > p[2] + 15) << "the meadow's green at row " << uiRow;
        }
        if (!bMenu)
        {
            // The in-game screen draws the strip only as far as the progress has come; under it the
            // picture's foot holds the strip's empty track across the whole width: gold rims at its
            // top and bottom, the groove dark to its right end (no bar), so the bar's track runs to
            // the screen's edge at every progress.
            constexpr uint32_t uiSize = SampleFrontEnd::kLoadingTextureSize;
            constexpr uint32_t uiTop = SampleFrontEnd::kLoadingStripTopRow;
            const auto Is = [](const uint8_t* p, const uint8_t (&aucColour)[3]) {
                return p[0] == aucColour[0] && p[1] == aucColour[1] && p[2] == aucColour[2];
            };
            const uint32_t uiGrooveMiddle = uiTop + static_cast<uint32_t>((piGroove[1] + piGroove[3] / 2) *
                                                                         (uiSize - uiTop) / SampleFrontEnd::kLoadingStripH);
            const uint32_t uiGrooveLeft = static_cast<uint32_t>(piGroove[0]) * uiSize / SampleFrontEnd::kLoadingStripW;
            const uint32_t uiGrooveRight =
                static_cast<uint32_t>(piGroove[0] + piGroove[2]) * uiSize / SampleFrontEnd::kLoadingStripW;
            uint32_t uiRims = 0, uiTrack = 0;
            for (uint32_t x = 0; x < uiSize; ++x)
                uiRims += (Is(Texel(x, uiTop), SampleFrontEnd::kLoadingBarColour) &&
                           Is(Texel(x, uiSize - 1), SampleFrontEnd::kLoadingBarColour))
                              ? 1
                              : 0;
            for (uint32_t x = uiGrooveLeft + 4; x < uiGrooveRight - 4; ++x)
                uiTrack += Is(Texel(x, uiGrooveMiddle), SampleFrontEnd::kLoadingGrooveColour) ? 1 : 0;
            EXPECT_EQ(uiRims, uiSize) << "the track's rims across the picture";
            EXPECT_EQ(uiTrack, uiGrooveRight - uiGrooveLeft - 8) << "the empty groove to its right end";
        }

        // The tips and the fallback picture of a map without its own: where the loading state reads
        // them alone.
        EXPECT_EQ(os::FileExists((kFolder + "Loading/Tips/tip10.tga").c_str()), bMenu);
        EXPECT_EQ(os::FileExists((kFolder + "Common/Loading.tga").c_str()), bMenu);
    }
    os::RemoveDirectoryTree(kDir.c_str());
}
