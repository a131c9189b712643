#include "platform/os/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePageConvertTest, HangulAndLettersConvertBothWays)
{
    const std::string kUtf8 = "\xEA\xB0\x80" "a1";  // HANGUL GA, 'a', '1'
    const std::string kCp = CodePageFromUtf8(kUtf8);
    EXPECT_EQ(kCp, std::string("\xB0\xA1" "a1"));
    EXPECT_EQ(Utf8FromCodePage(kCp), kUtf8);
}

TEST(CodePageConvertTest, UnmappableAndMalformedInputIsDropped)
{
    // An emoji has no form in the code page; a stray continuation byte is malformed UTF-8.
    EXPECT_EQ(CodePageFromUtf8("x\xF0\x9F\x98\x80y\x80z"), "xyz");
    // A lone lead byte at the end has no trail byte.
    EXPECT_EQ(Utf8FromCodePage("ab\xB0"), "ab");
    EXPECT_EQ(CodePageFromUtf8(""), "");
}
