// The pixel letters of the sample pictures: their width, their cells at a cell size, the place an
// unknown character leaves, and text that runs over the picture's edges.
#include "client/app/sample/SamplePixelText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The picture as rows of '#' (ink) and '.' (anything else).
std::string PixelTextRows(const std::vector<uint8_t>& kRgba, uint32_t uiW, uint32_t uiH)
{
    std::string kRows;
    for (uint32_t y = 0; y < uiH; ++y)
    {
        for (uint32_t x = 0; x < uiW; ++x)
            kRows += kRgba[(y * uiW + x) * 4] == 200 ? '#' : '.';
        kRows += '\n';
    }
    return kRows;
}
} // namespace

TEST(SamplePixelTextTest, LettersTakeFiveBySevenCellsWithAGap)
{
    EXPECT_EQ(SamplePixelText::TextWidth("", 3), 0);
    EXPECT_EQ(SamplePixelText::TextWidth(nullptr, 3), 0);
    EXPECT_EQ(SamplePixelText::TextWidth("T", 1), 5);
    EXPECT_EQ(SamplePixelText::TextWidth("TIP 10", 2), (6 * 6 - 1) * 2);

    // "T1" at one pixel a cell, a "?" (no letter) between them leaving its place empty.
    std::vector<uint8_t> kRgba(18 * 7 * 4, 0);
    SamplePixelText::PaintText(kRgba, 18, 7, 0, 0, 1, "T?1", 200, 10, 10);
    EXPECT_EQ(PixelTextRows(kRgba, 18, 7), "#####.........#...\n"
                                            "..#..........##...\n"
                                            "..#...........#...\n"
                                            "..#...........#...\n"
                                            "..#...........#...\n"
                                            "..#...........#...\n"
                                            "..#..........###..\n");
    EXPECT_EQ(kRgba[3], 255) << "ink is opaque";
    EXPECT_EQ(kRgba[5 * 4 + 3], 0) << "the gap is left alone";

    // Two pixels a cell: the "I"'s stem is two pixels wide.
    std::vector<uint8_t> kLarge(10 * 14 * 4, 0);
    SamplePixelText::PaintText(kLarge, 10, 14, 0, 0, 2, "I", 200, 10, 10);
    EXPECT_EQ(PixelTextRows(kLarge, 10, 14).substr(11 * 4, 11), "....##....\n");
}

TEST(SamplePixelTextTest, TextOverTheEdgesIsClippedAndAShortPictureIsNotWritten)
{
    // The sanitizers see any write past the picture: text starting left of and above it, and
    // running past its right and lower edges.
    std::vector<uint8_t> kRgba(8 * 5 * 4, 0);
    SamplePixelText::PaintText(kRgba, 8, 5, -3, -2, 2, "MAROVA 12+", 200, 10, 10);
    EXPECT_NE(PixelTextRows(kRgba, 8, 5).find('#'), std::string::npos);
    // A buffer smaller than the size it is said to have is left alone.
    std::vector<uint8_t> kShort(4, 0);
    SamplePixelText::PaintText(kShort, 8, 5, 0, 0, 1, "A", 200, 10, 10);
    EXPECT_EQ(kShort, std::vector<uint8_t>(4, 0));
}
