/*
 * Exercises a printf-style formatter that answers pointers into a rotation of eight fixed-size
 * buffers, so a result lasts until the eighth call after it. Pointers and texts are compared with
 * one another, which lets the tests pass wherever the rotation stands when they start.
 */
#include "client/app/helpers/FormatText.h"

#include <gtest/gtest.h>

#include <string>

TEST(FormatTextTest, FormatsPrintfStyle)
{
    EXPECT_STREQ(FormatText("%s%03d.nif", "Npc", 7), "Npc007.nif");
    EXPECT_STREQ(FormatText("%u/%u", 3u, 10u), "3/10");
    EXPECT_STREQ(FormatText("plain"), "plain");
}

TEST(FormatTextTest, NinthCallReusesTheFirstBuffer)
{
    const char* apcResults[9];
    for (int i = 0; i < 9; ++i)
        apcResults[i] = FormatText("text %d", i);
    // Eight distinct buffers in rotation.
    for (int i = 0; i < 8; ++i)
    {
        for (int j = i + 1; j < 8; ++j)
            EXPECT_NE(apcResults[i], apcResults[j]);
    }
    EXPECT_EQ(apcResults[8], apcResults[0]);
    EXPECT_STREQ(apcResults[0], "text 8");  // overwritten by the ninth call
    EXPECT_STREQ(apcResults[7], "text 7");  // the eighth still holds its own text
    EXPECT_STREQ(apcResults[1], "text 1");
}

TEST(FormatTextTest, LongTextIsCutAndTerminated)
{
    // The text has to be longer than a buffer: with a size above 600, substr would give it back
    // whole and no cut would be tested.
    const std::string kLong(600, 'x');
    const char* pcNeighbour = FormatText("neighbour");
    const char* pcResult = FormatText("%s", kLong.c_str());
    EXPECT_EQ(std::string(pcResult), kLong.substr(0, kFormatTextBufferSize - 1));
    // The next buffer in the block was not touched.
    EXPECT_STREQ(pcNeighbour, "neighbour");
    // The longest text that fits, one byte being left for the terminator.
    const std::string kExact(kFormatTextBufferSize - 1, 'y');
    EXPECT_EQ(std::string(FormatText("%s", kExact.c_str())), kExact);
}

TEST(FormatTextTest, NullFormatGivesEmptyTextAndAdvances)
{
    const char* pcFirst = FormatText("a");
    const char* pcNull = FormatText(nullptr);
    EXPECT_NE(pcNull, pcFirst);
    EXPECT_STREQ(pcNull, "");
    EXPECT_STREQ(pcFirst, "a");
}
