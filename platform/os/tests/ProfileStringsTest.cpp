/*
 * Tests the reading of INI-style settings at two levels. ProfileValueOf is given a text in memory
 * and checked for its parsing rules; GetPrivateProfileStringA is given a file and checked for how
 * it fills a caller's buffer and when it falls back to the default.
 */
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/os/ProfileStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ProfileStrings, ValuesAreFoundBySectionAndKeyWithoutRegardToCase)
{
    // The text mixes CRLF and bare LF line ends and repeats "Enable" in several places, so a
    // lookup has to respect both the section and the first match.
    const std::string kText =
        "; settings\r\n"
        "[GlowScreenEffect]\r\n"
        "Enable = TRUE \r\n"
        "glowness=0.75\r\n"
        "Quoted = \"a b\"\r\n"
        "Empty =\r\n"
        "[WorldSetting]\r\n"
        "Ground_DL_Enable=FALSE\r\n"
        "Enable=other section\r\n"
        "[Broken\r\n"
        "Enable=not a section\n"
        "NoEquals\n";
    struct Case
    {
        const char* pcSection;
        const char* pcKey;
        const char* pcExpected;
    };
    // "DEF" marks a key that was not found, while "Empty" exists and yields an empty string.
    // Surrounding blanks and quotes are removed, and "[Broken" without its bracket opens no
    // section.
    const Case kCases[] = {
        {"GlowScreenEffect", "Enable", "TRUE"},
        {"glowscreeneffect", "GLOWNESS", "0.75"},
        {"GlowScreenEffect", "Quoted", "a b"},
        {"GlowScreenEffect", "Empty", ""},
        {"GlowScreenEffect", "Ground_DL_Enable", "DEF"},
        {"WorldSetting", "Ground_DL_Enable", "FALSE"},
        {"WorldSetting", "Enable", "other section"},
        {"Broken", "Enable", "DEF"},
        {"Missing", "Enable", "DEF"},
        {"WorldSetting", "NoEquals", "DEF"},
    };
    for (const Case& k : kCases)
        EXPECT_EQ(os::ProfileValueOf(kText, k.pcSection, k.pcKey, "DEF"), k.pcExpected)
            << k.pcSection << "/" << k.pcKey;
}

TEST(ProfileStrings, TheCallCutsToItsBufferAndFallsBackToTheDefault)
{
    const std::string kRoot = os::CreateTempDirectory("marova_profile_");
    ASSERT_FALSE(kRoot.empty());
    const std::string kPath = os::WithTrailingSeparator(kRoot) + "Default.conf";
    const std::string kText = "[S]\nKey=abcdefgh\n";
    ASSERT_TRUE(os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size()));

    char acBuffer[5];
    // Filled with a non-zero byte, so that the terminator checked below must have been written by
    // the call.
    std::memset(acBuffer, 'x', sizeof(acBuffer));
    // Five bytes take "abcd" and the terminator; the result counts the 4 characters stored.
    EXPECT_EQ(os::GetPrivateProfileStringA("S", "Key", "STRING_DEFAULT", acBuffer, sizeof(acBuffer), kPath.c_str()), 4u);
    EXPECT_STREQ(acBuffer, "abcd");
    char acWide[255];
    // The default is copied like a found value, and its 14 characters are the result.
    EXPECT_EQ(os::GetPrivateProfileStringA("S", "Other", "STRING_DEFAULT", acWide, sizeof(acWide), kPath.c_str()), 14u);
    EXPECT_STREQ(acWide, "STRING_DEFAULT");
    // A file that does not exist is treated like a missing key: the default is delivered.
    const std::string kMissing = os::WithTrailingSeparator(kRoot) + "none.conf";
    os::GetPrivateProfileStringA("S", "Key", "STRING_DEFAULT", acWide, sizeof(acWide), kMissing.c_str());
    EXPECT_STREQ(acWide, "STRING_DEFAULT");
    // A buffer of size 0, or none at all, gives 0 even though the key exists.
    EXPECT_EQ(os::GetPrivateProfileStringA("S", "Key", "D", acWide, 0, kPath.c_str()), 0u);
    EXPECT_EQ(os::GetPrivateProfileStringA("S", "Key", "D", nullptr, 8, kPath.c_str()), 0u);
    os::RemoveDirectoryTree(kRoot.c_str());
}
