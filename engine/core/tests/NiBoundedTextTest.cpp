/*
 * Checks text and memory helpers that are given the size of their destination. The text helpers
 * cut what does not fit and keep room for the terminator, while MemCopyBounded copies everything
 * or nothing. Buffers are reused within a test, so the order of the calls matters.
 */
#include "engine/core/system/NiBoundedText.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NiBoundedTextTest, FormatBoundedCutsAndTerminates)
{
    char acBuffer[8];
    // Filled with a non-zero byte, so the terminator found later must come from the function.
    std::memset(acBuffer, 'Z', sizeof(acBuffer));
    EXPECT_EQ(FormatBounded(acBuffer, sizeof(acBuffer), "%s", "0123456789"), -1);
    EXPECT_STREQ(acBuffer, "0123456");

    EXPECT_EQ(FormatBounded(acBuffer, sizeof(acBuffer), "%d", 1234567), 7); // exactly fits
    EXPECT_STREQ(acBuffer, "1234567");
    EXPECT_EQ(FormatBounded(acBuffer, sizeof(acBuffer), "%s", "ab"), 2);
    EXPECT_STREQ(acBuffer, "ab");

    char cGuard = 'Q';
    // The result is the length of the text, although nothing is stored.
    EXPECT_EQ(FormatBounded(&cGuard, 0, "%s", "x"), 1); // size 0 writes nothing
    EXPECT_EQ(cGuard, 'Q');
}

TEST(NiBoundedTextTest, MemCopyBounded)
{
    char acDest[4] = {'a', 'b', 'c', 'd'};
    const char acSource[6] = {'1', '2', '3', '4', '5', '6'};
    EXPECT_EQ(MemCopyBounded(acDest, sizeof(acDest), acSource, 6), -1);
    EXPECT_EQ(std::memcmp(acDest, "abcd", 4), 0); // unchanged
    EXPECT_EQ(MemCopyBounded(acDest, sizeof(acDest), acSource, 4), 0);
    EXPECT_EQ(std::memcmp(acDest, "1234", 4), 0);

    char acOverlap[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // Source and destination overlap. A plain forward byte copy would spread the first a over the
    // range and give "aaaaaf".
    EXPECT_EQ(MemCopyBounded(acOverlap + 1, 5, acOverlap, 4), 0);
    EXPECT_EQ(std::memcmp(acOverlap, "aabcdf", 6), 0);
}

TEST(NiBoundedTextTest, StrCatBounded)
{
    char acBuffer[8] = "abc";
    // Of the 7 usable characters 3 are taken, so 4 more fit.
    StrCatBounded(acBuffer, sizeof(acBuffer), "defghij");
    EXPECT_STREQ(acBuffer, "abcdefg");
    StrCatBounded(acBuffer, sizeof(acBuffer), "x"); // full: unchanged
    EXPECT_STREQ(acBuffer, "abcdefg");
    char acSmall[8] = "";
    StrCatBounded(acSmall, sizeof(acSmall), "hi");
    EXPECT_STREQ(acSmall, "hi");
}

TEST(NiBoundedTextTest, CopyStringAndCharsBounded)
{
    char acBuffer[5];
    EXPECT_EQ(CopyStringBounded(acBuffer, sizeof(acBuffer), "abcdefgh"), acBuffer);
    EXPECT_STREQ(acBuffer, "abcd");
    CopyStringBounded(acBuffer, sizeof(acBuffer), "ab");
    EXPECT_STREQ(acBuffer, "ab");
    // A null source counts as an empty string.
    CopyStringBounded(acBuffer, sizeof(acBuffer), nullptr);
    EXPECT_STREQ(acBuffer, "");

    char acName[6];
    CopyCharsBounded(acName, sizeof(acName), "abcdefgh", 3);
    EXPECT_STREQ(acName, "abc");
    // The count exceeds both source and buffer, so the buffer size decides.
    CopyCharsBounded(acName, sizeof(acName), "abcdefgh", 20);
    EXPECT_STREQ(acName, "abcde"); // terminator at size - 1
}
