/*
 * Checks how a path is cut into drive, directory, file name and extension, and how Make joins the
 * parts again. Split and the setters fill fixed-size character fields and cut what does not fit,
 * while Make supplies missing punctuation, adds the optional extra directory and keeps within the
 * given output size. Tables cover the ordinary cases; the later tests use overlong parts and guard
 * characters to pin down the limits.
 */
#include "engine/core/system/PathComponents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(PathComponentsTest, SplitTable)
{
    struct Case
    {
        const char* pcPath;
        const char* pcDrive;
        const char* pcDirectory;
        const char* pcFileName;
        const char* pcExtension;
    };
    // The extension starts at the last dot after the last separator and keeps that dot, so
    // archive.tar.gz gives archive.tar and .gz, while the dot in dir.v2 is ignored. Both slash
    // kinds separate, and they are kept as written.
    const Case akCases[] = {
        {"C:\\game\\data\\tree.nif", "C:", "\\game\\data\\", "tree", ".nif"},
        {"data/tex/a.dds", "", "data/tex/", "a", ".dds"},
        {"mixed\\sep/name.x", "", "mixed\\sep/", "name", ".x"},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"dir.v2\\readme", "", "dir.v2\\", "readme", ""},
        {".hidden", "", "", "", ".hidden"},
        {"name.", "", "", "name", "."},
        {"folder\\", "", "folder\\", "", ""},
        {"D:", "D:", "", "", ""},
        {"D:file.txt", "D:", "", "file", ".txt"},
        {"", "", "", "", ""},
    };
    for (const Case& kCase : akCases)
    {
        PathComponents kParts;
        // Split never finds an extra directory in a path, so it has to clear an old one, or a
        // later Make would insert it.
        kParts.SetExtraDirectory("stale");
        kParts.Split(kCase.pcPath);
        EXPECT_STREQ(kParts.m_acDrive, kCase.pcDrive) << kCase.pcPath;
        EXPECT_STREQ(kParts.m_acDirectory, kCase.pcDirectory) << kCase.pcPath;
        EXPECT_STREQ(kParts.m_acFileName, kCase.pcFileName) << kCase.pcPath;
        EXPECT_STREQ(kParts.m_acExtension, kCase.pcExtension) << kCase.pcPath;
        EXPECT_STREQ(kParts.m_acExtraDirectory, "") << kCase.pcPath;
    }

    PathComponents kNull;
    kNull.SetFileName("x");
    // A null path acts like an empty one and clears what was set before.
    kNull.Split(nullptr);
    EXPECT_STREQ(kNull.m_acFileName, "");
}

TEST(PathComponentsTest, SplitCutsLongComponents)
{
    const std::string kDirectory = std::string(300, 'd') + "\\";
    const std::string kName(400, 'n');
    const std::string kExtension = "." + std::string(300, 'e');
    PathComponents kParts;
    kParts.Split((kDirectory + kName + kExtension).c_str());
    // Each field keeps 255 characters. The directory loses its trailing backslash this way, and
    // the extension keeps its dot plus 254 letters.
    EXPECT_EQ(std::string(kParts.m_acDirectory), kDirectory.substr(0, 255));
    EXPECT_EQ(std::string(kParts.m_acFileName), kName.substr(0, 255));
    EXPECT_EQ(std::string(kParts.m_acExtension), kExtension.substr(0, 255));
}

TEST(PathComponentsTest, MakeTable)
{
    struct Case
    {
        const char* pcDrive;
        const char* pcDirectory;
        const char* pcExtraDirectory;
        const char* pcFileName;
        const char* pcExtension;
        const char* pcExpected;
    };
    // Make adds a colon, a backslash or a dot only where it is missing: C, game, a and dds become
    // C:game\\a.dds. Existing slashes are left alone, and empty parts add no punctuation.
    const Case akCases[] = {
        {"C:", "\\game\\", "", "a", ".dds", "C:\\game\\a.dds"},
        {"C", "game", "", "a", "dds", "C:game\\a.dds"},
        {"", "data/", "", "a", ".dds", "data/a.dds"},
        {"", "", "", "a", "", "a"},
        {"", "data\\", "DX9", "a", ".dds", "data\\DX9\\a.dds"},
        {"", "data", "DX9", "a", ".dds", "data\\DX9\\a.dds"},
        {"", "data/", "DX9\\", "a", ".dds", "data/DX9\\a.dds"},
        {"", "", "DX9", "a", ".dds", "DX9\\a.dds"},
        {"E:", "", "", "", "", "E:"},
    };
    for (const Case& kCase : akCases)
    {
        PathComponents kParts;
        kParts.SetDrive(kCase.pcDrive);
        kParts.SetDirectory(kCase.pcDirectory);
        kParts.SetExtraDirectory(kCase.pcExtraDirectory);
        kParts.SetFileName(kCase.pcFileName);
        kParts.SetExtension(kCase.pcExtension);
        char acOut[260];
        kParts.Make(acOut, sizeof(acOut));
        EXPECT_STREQ(acOut, kCase.pcExpected) << kCase.pcExpected;
    }
}

TEST(PathComponentsTest, SplitThenMakeGivesThePathBack)
{
    // These parts already carry their punctuation after Split, so Make has nothing to add.
    for (const char* pcPath : {"C:\\game\\data\\tree.nif", "tex\\a.dds", "a.dds", "dir/b", "\\abs\\c.x"})
    {
        PathComponents kParts;
        kParts.Split(pcPath);
        char acOut[260];
        kParts.Make(acOut, sizeof(acOut));
        EXPECT_STREQ(acOut, pcPath);
    }
}

TEST(PathComponentsTest, MakeNeverWritesPastTheOutput)
{
    PathComponents kParts;
    kParts.SetDirectory(std::string(255, 'd').c_str());
    kParts.SetExtraDirectory(std::string(255, 'x').c_str());
    kParts.SetFileName(std::string(255, 'n').c_str());
    kParts.SetExtension(std::string(255, 'e').c_str());

    char acOut[300];
    std::memset(acOut, '#', sizeof(acOut));
    // The limit is smaller than the buffer on purpose: 259 characters and the terminator fill 260
    // bytes, and the remaining 40 must still hold the guard character.
    kParts.Make(acOut, 260);
    EXPECT_EQ(std::strlen(acOut), 259u);
    for (size_t i = 260; i < sizeof(acOut); ++i)
        ASSERT_EQ(acOut[i], '#') << i;

    char acSmall[4] = {'#', '#', '#', '#'};
    // With a size of 3 there is room for two characters and the terminator, so the fourth byte
    // stays untouched.
    kParts.Make(acSmall, 3);
    EXPECT_STREQ(acSmall, "dd");
    EXPECT_EQ(acSmall[3], '#');
}

TEST(PathComponentsTest, DirectoryPartWithExtraDirectoryIsCutAt255)
{
    PathComponents kParts;
    kParts.SetDirectory((std::string(250, 'd') + "\\").c_str());
    kParts.SetExtraDirectory(std::string(10, 'x').c_str());
    kParts.SetFileName("a");
    kParts.SetExtension(".b");
    char acOut[512];
    kParts.Make(acOut, sizeof(acOut));
    // The directory takes 251 characters, which leaves room for only 4 of the 10 x characters
    // under the limit of 255. The separator before the file name is still added after the cut.
    EXPECT_EQ(std::string(acOut), std::string(250, 'd') + "\\xxxx\\a.b");
}

TEST(PathComponentsTest, SettersCutAtTheFieldSize)
{
    PathComponents kParts;
    kParts.SetDrive("ABC");
    // The drive field has room for two characters, enough for a letter and its colon.
    EXPECT_STREQ(kParts.m_acDrive, "AB");
    const std::string kLong(400, 'z');
    kParts.SetDirectory(kLong.c_str());
    kParts.SetExtraDirectory(kLong.c_str());
    kParts.SetFileName(kLong.c_str());
    kParts.SetExtension(kLong.c_str());
    EXPECT_EQ(std::strlen(kParts.m_acDirectory), 255u);
    EXPECT_EQ(std::strlen(kParts.m_acExtraDirectory), 255u);
    EXPECT_EQ(std::strlen(kParts.m_acFileName), 255u);
    EXPECT_EQ(std::strlen(kParts.m_acExtension), 255u);
    // Null empties the field.
    kParts.SetFileName(nullptr);
    EXPECT_STREQ(kParts.m_acFileName, "");
}
