// The hex digit reader and the trailing-space trim, by a table of texts.
#include "client/app/helpers/HexText.h"

#include <gtest/gtest.h>

#include <string>

TEST(HexTextTest, ParseHexReadsLeadingDigitsAndKeepsTheLastEight)
{
    // Reading stops at the first character that is no hex digit, so "0x10" gives the 0 before the
    // x. Nine digits push the first one out of the 32 bits: "123456789" leaves 0x23456789.
    const struct
    {
        const char* pcText;
        uint32_t uiValue;
    } akCases[] = {
        {"1f", 31u},           {"1G2", 1u},          {"", 0u},
        {"g1", 0u},            {"FFFFFFFF", 0xFFFFFFFFu}, {"aBcD", 0xABCDu},
        {"123456789", 0x23456789u}, {"0x10", 0u},  {"7 8", 7u},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcText);
        EXPECT_EQ(ParseHex(kCase.pcText), kCase.uiValue);
    }
    EXPECT_EQ(ParseHex(nullptr), 0u);
}

TEST(HexTextTest, TrimTrailingSpacesRemovesOnlyTrailingSpaces)
{
    // A tab is not a space and ends the trimming: "x \t " loses one character and keeps the blank
    // before the tab.
    const struct
    {
        const char* pcText;
        const char* pcLeft;
        int32_t iLength;
    } akCases[] = {
        {"ab  ", "ab", 2}, {"   ", "", 0}, {"ab\t", "ab\t", 3}, {" a b ", " a b", 4}, {"", "", 0},
        {"x \t ", "x \t", 3},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcText);
        std::string kText(kCase.pcText);
        kText.push_back('\0');
        kText.push_back('Z'); // a byte past the terminator is never touched
        // The result is the length left after the trim, so an empty text gives 0 and null is told
        // apart by -1.
        EXPECT_EQ(TrimTrailingSpaces(kText.data()), kCase.iLength);
        EXPECT_STREQ(kText.c_str(), kCase.pcLeft);
        EXPECT_EQ(kText.back(), 'Z');
    }
    EXPECT_EQ(TrimTrailingSpaces(nullptr), -1);
}
