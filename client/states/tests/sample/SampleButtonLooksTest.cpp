// The sample button pictures: the rims by look, the face kept near the button's colour, the
// caption's ink, and painting that never leaves the picture.
#include "client/states/sample/SampleButtonLooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace sample_button_looks_test
{
// Pixels are four bytes each, row after row without padding, and start at zero. A pixel the
// painter skips therefore keeps 0 in its fourth byte and cannot pass NearColour. Neither reader
// checks its coordinates, so x and y must lie inside the picture.
struct Picture
{
    uint32_t uiW;
    uint32_t uiH;
    std::vector<uint8_t> kBytes;
    Picture(uint32_t w, uint32_t h) : uiW(w), uiH(h), kBytes(size_t(w) * h * 4, 0) {}
    // Brightness as the sum of the first three bytes, 0 to 765, with the fourth left out. The rim
    // and ink thresholds below are on this scale, where kGreen is 40 + 160 + 72 = 272.
    int Sum(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &kBytes[(size_t(y) * uiW + x) * 4];
        return p[0] + p[1] + p[2];
    }
    // Each channel must be within the tolerance by itself, so a shift in one is not evened out by
    // another, and the pixel must be fully opaque.
    bool NearColour(uint32_t x, uint32_t y, const uint8_t (&c)[3], int iTolerance) const
    {
        const uint8_t* p = &kBytes[(size_t(y) * uiW + x) * 4];
        return std::abs(p[0] - c[0]) <= iTolerance && std::abs(p[1] - c[1]) <= iTolerance &&
               std::abs(p[2] - c[2]) <= iTolerance && p[3] == 255;
    }
};

constexpr uint8_t kGreen[3] = {40, 160, 72};
} // namespace sample_button_looks_test
using namespace sample_button_looks_test;

TEST(SampleButtonLooksTest, RimsFollowTheLookAndTheFaceStaysNearTheColour)
{
    struct Case
    {
        SampleButtonLook eLook;
        bool bRaised;
    };
    for (const Case& c : {Case{SampleButtonLook::Normal, true}, Case{SampleButtonLook::Over, true},
                          Case{SampleButtonLook::Pressed, false}})
    {
        SCOPED_TRACE(static_cast<int>(c.eLook));
        Picture kPicture(72, 24);
        PaintSampleButton(kPicture.kBytes.data(), 72, 24, 0, 0, 72, 24, kGreen, c.eLook, nullptr);
        // Each rim is read at the middle of its side, away from the corners where two rims meet.
        const int iTop = kPicture.Sum(36, 0);
        const int iBottom = kPicture.Sum(36, 23);
        const int iLeft = kPicture.Sum(0, 12);
        const int iRight = kPicture.Sum(71, 12);
        // For the pressed look the comparison has to be false: the top may not be more than 150
        // brighter than the bottom.
        EXPECT_EQ(iTop > iBottom + 150, c.bRaised) << iTop << " / " << iBottom;
        EXPECT_EQ(iLeft > iRight + 150, c.bRaised) << iLeft << " / " << iRight;
        // The outer two pixels on each side belong to the rims and are left out. With a tolerance
        // of 14 the green's first channel may run from 26 to 54.
        for (uint32_t y = 2; y < 22; ++y)
            for (uint32_t x = 2; x < 70; ++x)
                ASSERT_TRUE(kPicture.NearColour(x, y, kGreen, 14)) << x << ", " << y;
    }
    EXPECT_EQ(SampleButtonLookOfName("LoginClick"), SampleButtonLook::Pressed);
    EXPECT_EQ(SampleButtonLookOfName("OkOver"), SampleButtonLook::Over);
    EXPECT_EQ(SampleButtonLookOfName("StartNor"), SampleButtonLook::Normal);
    // A null name has to give the normal look.
    EXPECT_EQ(SampleButtonLookOfName(nullptr), SampleButtonLook::Normal);
}

TEST(SampleButtonLooksTest, CaptionAndArrowInkTheMiddleInAContrastingColour)
{
    // Counts over the whole picture, rims included. The green face, at most 42 away from 272,
    // falls in neither range, so it is never taken for ink.
    const auto CountInk = [](const Picture& k, bool bLight) {
        int iCount = 0;
        for (uint32_t y = 0; y < k.uiH; ++y)
            for (uint32_t x = 0; x < k.uiW; ++x)
                iCount += (bLight ? k.Sum(x, y) > 650 : k.Sum(x, y) < 120) ? 1 : 0;
        return iCount;
    };
    Picture kPlain(72, 24);
    PaintSampleButton(kPlain.kBytes.data(), 72, 24, 0, 0, 72, 24, kGreen, SampleButtonLook::Normal, nullptr);
    Picture kCaption(72, 24);
    PaintSampleButton(kCaption.kBytes.data(), 72, 24, 0, 0, 72, 24, kGreen, SampleButtonLook::Normal, "LOGIN");
    // The control for the next check: with no light pixel on the plain button, those on the
    // captioned one come from its letters.
    EXPECT_EQ(CountInk(kPlain, true), 0);
    EXPECT_GT(CountInk(kCaption, true), 80) << "light letters on a dark button";
    // A light button gets dark letters.
    const uint8_t aucLight[3] = {240, 230, 180};
    Picture kLight(72, 24);
    PaintSampleButton(kLight.kBytes.data(), 72, 24, 0, 0, 72, 24, aucLight, SampleButtonLook::Normal, "QUIT");
    EXPECT_GT(CountInk(kLight, false), 60);
    // An arrow's tip is its ink farthest to the side it points to, on the middle row.
    for (const SampleButtonMark eMark : {SampleButtonMark::ArrowLeft, SampleButtonMark::ArrowRight})
    {
        Picture kArrow(40, 40);
        PaintSampleButton(kArrow.kBytes.data(), 40, 40, 0, 0, 40, 40, kGreen, SampleButtonLook::Normal, nullptr, eMark);
        const bool bLeft = eMark == SampleButtonMark::ArrowLeft;
        int iInk = 0;
        // Starts just outside the side opposite the tip, so the first ink pixel found always
        // replaces it.
        int iTipX = bLeft ? 40 : -1;
        int iTipY = -1;
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 2; x < 38; ++x)
                if (kArrow.Sum(x, y) > 650)
                {
                    ++iInk;
                    // The strict comparison keeps the topmost row among those reaching equally
                    // far.
                    if (bLeft ? int(x) < iTipX : int(x) > iTipX)
                    {
                        iTipX = int(x);
                        iTipY = int(y);
                    }
                }
        EXPECT_GT(iInk, 40);
        EXPECT_EQ(iTipY, 20) << "the tip on the middle row";
        EXPECT_EQ(bLeft, iTipX < 20) << iTipX;
    }
}

TEST(SampleButtonLooksTest, AButtonPartlyOutsideThePictureOnlyPaintsItsInside)
{
    // A 16 x 8 picture inside guard bytes; buttons reaching past every edge.
    constexpr uint32_t kW = 16;
    constexpr uint32_t kH = 8;
    // The picture takes 16 * 8 * 4 = 512 bytes between two guards of 64. It is filled with 0xAB as
    // well, so a 255 found in it later was painted.
    std::vector<uint8_t> kBytes(64 + kW * kH * 4 + 64, 0xAB);
    uint8_t* pucPicture = kBytes.data() + 64;
    const int32_t aiRects[][4] = {{-10, -5, 30, 20}, {12, 6, 50, 50}, {-100, -100, 50, 50}};
    for (const auto& aiRect : aiRects)
        PaintSampleButton(pucPicture, kW, kH, aiRect[0], aiRect[1], aiRect[2], aiRect[3], kGreen,
                          SampleButtonLook::Normal, "QUIT", SampleButtonMark::ArrowLeft);
    for (size_t i = 0; i < 64; ++i)
    {
        ASSERT_EQ(kBytes[i], 0xAB) << "before the picture, byte " << i;
        ASSERT_EQ(kBytes[64 + kW * kH * 4 + i], 0xAB) << "after the picture, byte " << i;
    }
    // The first button covers the whole picture.
    EXPECT_EQ(pucPicture[3], 255);
    // Pixel 127's fourth byte, the last byte before the rear guard.
    EXPECT_EQ(pucPicture[(kW * kH - 1) * 4 + 3], 255);
}
