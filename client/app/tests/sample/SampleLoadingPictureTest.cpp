// The sample loading picture: a landscape (blue sky above, green meadow below, an earth path
// winding through it) with the game's name in gold letters, the same every time, at any size.
#include "client/app/sample/SampleLoadingPicture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct LoadingPixel
{
    int r, g, b;
};

LoadingPixel LoadingPixelAt(const std::vector<uint8_t>& kRgba, uint32_t uiW, int32_t x, int32_t y)
{
    const uint8_t* p = kRgba.data() + (static_cast<size_t>(y) * uiW + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

bool IsTitleInk(const LoadingPixel& c)
{
    const SampleLoadingPicture::Rgb& t = SampleLoadingPicture::kTitleColour;
    return c.r == t.r && c.g == t.g && c.b == t.b;
}
} // namespace

TEST(SampleLoadingPictureTest, ShowsSkyMeadowPathAndTheTitleAtEveryPictureSize)
{
    using namespace SampleLoadingPicture;
    struct Case
    {
        uint32_t uiW, uiH, uiViewH;
    };
    // The loading screen's texture (a 1024 x 768 view with rows below it), the start-up picture.
    for (const Case& c : {Case{1024, 1024, 768}, Case{256, 192, 192}})
    {
        SCOPED_TRACE(testing::Message() << c.uiW << " x " << c.uiH);
        std::vector<uint8_t> kRgba;
        Paint(kRgba, c.uiW, c.uiH, c.uiViewH);
        ASSERT_EQ(kRgba.size(), static_cast<size_t>(c.uiW) * c.uiH * 4);
        for (size_t i = 3; i < kRgba.size(); i += 4)
            ASSERT_EQ(kRgba[i], 255) << "every pixel opaque";

        // The title: the first letter's (M) top-left cell inked, the gap between its two strokes
        // on the top row not; the rectangle lies in the picture's upper fifth, centred.
        int32_t aiTitle[4];
        TitleRect(c.uiW, c.uiViewH, aiTitle);
        ASSERT_GT(aiTitle[2], static_cast<int32_t>(c.uiW) / 2);
        EXPECT_GE(aiTitle[0], 0);
        EXPECT_LE(aiTitle[0] + aiTitle[2], static_cast<int32_t>(c.uiW));
        EXPECT_LT(aiTitle[1] + aiTitle[3], static_cast<int32_t>(c.uiViewH) / 5);
        const int32_t iCell = aiTitle[3] / 7;
        EXPECT_TRUE(IsTitleInk(LoadingPixelAt(kRgba, c.uiW, aiTitle[0], aiTitle[1])));
        EXPECT_FALSE(IsTitleInk(LoadingPixelAt(kRgba, c.uiW, aiTitle[0] + 2 * iCell, aiTitle[1])));
        uint32_t uiInk = 0;
        for (int32_t y = aiTitle[1]; y < aiTitle[1] + aiTitle[3]; ++y)
            for (int32_t x = aiTitle[0]; x < aiTitle[0] + aiTitle[2]; ++x)
                uiInk += IsTitleInk(LoadingPixelAt(kRgba, c.uiW, x, y)) ? 1 : 0;
        EXPECT_GT(uiInk, static_cast<uint32_t>(aiTitle[2] * aiTitle[3]) / 4) << "the title's letters are drawn";

        // Between the title and the horizon's glow the sky is blue; the meadow's left strip green.
        const auto Row = [&](float f) { return static_cast<int32_t>(f * static_cast<float>(c.uiViewH)); };
        const int32_t iStripEnd = static_cast<int32_t>(kMeadowLeftStripEnd * static_cast<float>(c.uiW));
        uint32_t uiSky = 0, uiSkyBlue = 0, uiMeadow = 0, uiMeadowGreen = 0;
        for (int32_t y = Row(kTitleBottom) + 2; y < Row(kSkyBlueUntil); ++y)
            for (int32_t x = 0; x < iStripEnd; ++x)
            {
                const LoadingPixel p = LoadingPixelAt(kRgba, c.uiW, x, y);
                ++uiSky;
                uiSkyBlue += p.b > p.r + 20 && p.b > p.g + 20 ? 1 : 0;
            }
        for (int32_t y = Row(kMeadowTop); y < static_cast<int32_t>(c.uiViewH); ++y)
            for (int32_t x = 0; x < iStripEnd; ++x)
            {
                const LoadingPixel p = LoadingPixelAt(kRgba, c.uiW, x, y);
                ++uiMeadow;
                uiMeadowGreen += p.g > p.r + 15 && p.g > p.b + 15 ? 1 : 0;
            }
        ASSERT_GT(uiSky, 0u);
        ASSERT_GT(uiMeadow, 0u);
        // Stars and the tower may take a few pixels of the sky, firs' trunks a few of the meadow.
        EXPECT_GT(uiSkyBlue * 100, uiSky * 95);
        EXPECT_GT(uiMeadowGreen * 100, uiMeadow * 90);

        // The path: earth-coloured pixels (red over green over blue) on the view's last row, right
        // of the left strip.
        uint32_t uiEarth = 0;
        for (int32_t x = iStripEnd; x < static_cast<int32_t>(c.uiW); ++x)
        {
            const LoadingPixel p = LoadingPixelAt(kRgba, c.uiW, x, static_cast<int32_t>(c.uiViewH) - 1);
            uiEarth += p.r > p.g + 10 && p.g > p.b + 10 ? 1 : 0;
        }
        EXPECT_GT(uiEarth, c.uiW / 40) << "the path crosses the picture's front";

        // A picture, not a flat colour: many colours over the whole.
        std::set<uint32_t> kColours;
        for (size_t i = 0; i < kRgba.size(); i += 4)
            kColours.insert(uint32_t{kRgba[i]} << 16 | uint32_t{kRgba[i + 1]} << 8 | kRgba[i + 2]);
        EXPECT_GT(kColours.size(), 200u);

        // The same every time.
        std::vector<uint8_t> kAgain;
        Paint(kAgain, c.uiW, c.uiH, c.uiViewH);
        EXPECT_TRUE(kAgain == kRgba);
    }
}

TEST(SampleLoadingPictureTest, TinyAndEmptyPicturesStayInsideTheirPixels)
{
    // Every piece (sun, tower, firs, stars, title) is clipped to the picture: the sanitizers see
    // any write outside it. An empty picture is empty.
    for (const uint32_t uiW : {0u, 1u, 7u, 33u})
        for (const uint32_t uiH : {0u, 1u, 5u, 40u})
        {
            std::vector<uint8_t> kRgba;
            SampleLoadingPicture::Paint(kRgba, uiW, uiH, uiH == 0 ? 0 : uiH);
            EXPECT_EQ(kRgba.size(), static_cast<size_t>(uiW) * uiH * 4);
        }
    std::vector<uint8_t> kRgba;
    SampleLoadingPicture::Paint(kRgba, 64, 64, 16);
    EXPECT_EQ(kRgba.size(), 64u * 64u * 4u);
}
