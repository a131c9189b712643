/*
 * Tests the search that turns a file path and the path of a referring file into candidate paths,
 * handed out one by one by NextPath. The order is the path as given, its bare file name, then both
 * again behind the reference directory. NextPath answers false once the four are used up, and
 * Reset goes back to the first. Nothing here touches the disk.
 */
#include "engine/core/system/SearchPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> AllCandidates(SearchPath& kSearch)
{
    std::vector<std::string> kPaths;
    char acPath[SearchPath::kPathSize];
    while (kSearch.NextPath(acPath, sizeof(acPath)))
    {
        kPaths.push_back(acPath);
        // Stops after 11 paths, so a search that never ends fails the comparison instead of
        // hanging the test.
        if (kPaths.size() > 10)
            break;
    }
    return kPaths;
}
}

TEST(SearchPathTest, CandidatesForATextureNamedInAScene)
{
    SearchPath kSearch;
    kSearch.SetFilePath("tex\\a.dds");
    kSearch.SetReferencePath("data\\x.nif");
    EXPECT_STREQ(kSearch.GetReferenceDirectory(), "data\\");
    EXPECT_EQ(AllCandidates(kSearch),
              (std::vector<std::string>{"tex\\a.dds", "a.dds", "data\\tex\\a.dds", "data\\a.dds"}));
    char acPath[16];
    EXPECT_FALSE(kSearch.NextPath(acPath, sizeof(acPath)));
}

TEST(SearchPathTest, ResetStartsAgain)
{
    SearchPath kSearch;
    kSearch.SetFilePath("C:\\art\\b.tga");
    kSearch.SetReferencePath("C:\\game\\scene\\x.nif");
    char acPath[SearchPath::kPathSize];
    // Two candidates are used up first, so that Reset has a position to go back from.
    ASSERT_TRUE(kSearch.NextPath(acPath, sizeof(acPath)));
    ASSERT_TRUE(kSearch.NextPath(acPath, sizeof(acPath)));
    kSearch.Reset();
    // Only the drive "C:" is taken off before joining. The rest keeps its leading backslash, hence
    // the double one in the third path.
    EXPECT_EQ(AllCandidates(kSearch),
              (std::vector<std::string>{"C:\\art\\b.tga", "b.tga", "C:\\game\\scene\\\\art\\b.tga",
                                        "C:\\game\\scene\\b.tga"}));
}

TEST(SearchPathTest, WithoutReferenceDirectory)
{
    SearchPath kSearch;
    kSearch.SetFilePath("fx/glow.dds");
    // An empty reference directory leaves the last two candidates equal to the first two; repeats
    // are not filtered out.
    EXPECT_EQ(AllCandidates(kSearch),
              (std::vector<std::string>{"fx/glow.dds", "glow.dds", "fx/glow.dds", "glow.dds"}));
}

TEST(SearchPathTest, FilePathIsCutAndNullEmptiesIt)
{
    SearchPath kSearch;
    const std::string kLong(400, 'f');
    kSearch.SetFilePath(kLong.c_str());
    // 259 characters and the terminator fill 260 bytes.
    EXPECT_EQ(std::strlen(kSearch.GetFilePath()), 259u);
    kSearch.SetFilePath(nullptr);
    EXPECT_STREQ(kSearch.GetFilePath(), "");
    kSearch.SetFilePath("x");
    kSearch.SetFilePath("");
    EXPECT_STREQ(kSearch.GetFilePath(), "");
}

TEST(SearchPathTest, OutputIsCutAndNeverOverrun)
{
    SearchPath kSearch;
    kSearch.SetFilePath("tex\\a.dds");
    kSearch.SetReferencePath((std::string(250, 'r') + "\\x.nif").c_str());
    // A null buffer is refused without using up a candidate: the loop below still gets all four.
    EXPECT_FALSE(kSearch.NextPath(nullptr, 10));

    std::vector<std::string> kSeen;
    char acPath[12];
    for (int i = 0; i < 4; ++i)
    {
        std::memset(acPath, '#', sizeof(acPath));
        // NextPath is told 8 bytes although the array has 12, so the last four '#' reveal any
        // write past the given size.
        ASSERT_TRUE(kSearch.NextPath(acPath, 8));
        EXPECT_LE(std::strlen(acPath), 7u);
        for (size_t j = 8; j < sizeof(acPath); ++j)
            ASSERT_EQ(acPath[j], '#');
        kSeen.push_back(acPath);
    }
    // Seven characters fit beside the terminator. The last two paths are both cut inside the long
    // directory name, so they look the same.
    EXPECT_EQ(kSeen, (std::vector<std::string>{"tex\\a.d", "a.dds", "rrrrrrr", "rrrrrrr"}));
}
