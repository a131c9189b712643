// Part paths, class lines, the safety of table names in paths and the cache's key packing.
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/tests/CharTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace charpaths
{
// The table holds both ends of each line and the classes just outside it. Classes 1 to 5 give 1, 8
// to 12 give 8, 15 to 19 give 15 and 22 to 26 give 22, while a class in a gap or past the end,
// such as 6 or 255, gives 0.
TEST(CharClassLineTest, ClassesFoldToTheFirstOfTheirLine)
{
    const struct
    {
        uint8_t ucClass;
        int iLine;
    } akCases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 0}, {7, 0}, {8, 8}, {12, 8}, {13, 0}, {15, 15},
                   {19, 15}, {20, 0}, {22, 22}, {26, 22}, {27, 0}, {255, 0}};
    for (const auto& kCase : akCases)
        EXPECT_EQ(GetCharClassLine(kCase.ucClass), kCase.iLine) << int(kCase.ucClass);
}

TEST(CharPartPathTest, NamesGiveTheirFolderAndSharingKind)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    const struct
    {
        bool bModel;
        const char* pcName;
        uint8_t ucGender;
        uint8_t ucClass;
        const char* pcPath;
        int32_t iKind;
    } akCases[] = {
        {true, "_CBand", 1, 1, "Common\\_CBand.nif", PART_KIND_COMMON},
        {false, "_SCape", 0, 8, "Common\\F\\_SCape.dds", PART_KIND_GENDER},
        {true, "_GMask", 1, 9, "Common\\M\\FC\\_GMask.nif", PART_KIND_GROUP},
        {true, "_GMask", 0, 22, "Common\\F\\AM\\_GMask.nif", PART_KIND_GROUP},
        {true, "_XBelt", 1, 3, "Fighter-m\\_XBelt.nif", PART_KIND_CLASS},
        {false, "Hair01", 0, 16, "Archer-f\\Hair01.dds", PART_KIND_CLASS},
        // A class of no line has no line name.
        {true, "Hair01", 1, 6, "-m\\Hair01.nif", PART_KIND_CLASS},
    };
    for (const auto& kCase : akCases)
    {
        char acPath[kCharPathSize];
        EXPECT_EQ(BuildPartPath(acPath, kCase.bModel, kCase.pcName, kCase.ucGender, kCase.ucClass), kCase.iKind)
            << kCase.pcName;
        EXPECT_STREQ(acPath, kCase.pcPath);
    }
}

TEST(CharPartPathTest, UnsafeOrOverlongNamesAreRefused)
{
    const char* apcUnsafe[] = {"..\\..\\etc\\passwd", "a\\..\\b", "../x", "\\\\server\\share\\x", "\\abs",
                               "/abs", "C:\\Windows\\x", "", nullptr};
    for (const char* pcName : apcUnsafe)
    {
        // Filled beforehand so that the empty string checked below can only come from the refusal
        // clearing the buffer.
        char acPath[kCharPathSize] = "untouched";
        EXPECT_EQ(BuildPartPath(acPath, true, pcName, 1, 1), -1) << (pcName ? pcName : "(null)");
        EXPECT_STREQ(acPath, "");
    }
    // Two dots are refused only as a whole path step, so dots inside a longer name and a single
    // inner backslash both pass.
    EXPECT_TRUE(IsSafeResourceName("Sub\\Name..x"));
    EXPECT_TRUE(IsSafeResourceName("..name"));
    // A name that fits alone but not with its folder and extension is refused, not cut.
    const std::string kLong(kCharPathSize - 8, 'a');
    char acPath[kCharPathSize];
    EXPECT_EQ(BuildPartPath(acPath, true, ("_C" + kLong).c_str(), 1, 1), -1);
    // The two strings add up to exactly kCharPathSize characters, which leaves no room for the
    // terminating zero, so this is the shortest text that must fail.
    EXPECT_FALSE(FormatResourcePath(acPath, "%s%s", kLong.c_str(), "12345678"));
    EXPECT_STREQ(acPath, "");
}

TEST(CharPartPathTest, KindsAdjustTheKeyClassAndGender)
{
    const struct
    {
        int32_t iKind;
        int iLine;
        uint8_t ucGender;
        int iClass;
        uint8_t ucKeyGender;
    } akCases[] = {{PART_KIND_COMMON, 8, 1, 0, 0}, {PART_KIND_GENDER, 8, 1, 0, 1}, {PART_KIND_GROUP, 8, 0, 1, 0},
                   {PART_KIND_GROUP, 22, 1, 15, 1}, {PART_KIND_CLASS, 15, 0, 15, 0}};
    for (const auto& kCase : akCases)
    {
        // Starting values that no row expects, so an output left unwritten fails even where the
        // expected result is 0.
        int iClass = -1;
        uint8_t ucGender = 9;
        AdjustKeyForPartKind(kCase.iKind, kCase.iLine, kCase.ucGender, iClass, ucGender);
        EXPECT_EQ(iClass, kCase.iClass) << kCase.iKind << " " << kCase.iLine;
        EXPECT_EQ(ucGender, kCase.ucKeyGender);
    }
}

// The class fills the top byte and the gender the next. A set number takes the low 16 bits, while
// a hair key splits them in two, so 15, 1, 7, 5 gives 0F 01 07 05.
TEST(CharResourceKeyTest, KeysPackClassGenderAndNumberIntoTheirBytes)
{
    EXPECT_EQ(CharResourceCache::BodyKey(15, 1), 0x0F010000u);
    EXPECT_EQ(CharResourceCache::BodyKey(22, 0), 0x16000000u);
    EXPECT_EQ(CharResourceCache::SetKey(8, 0, 255), 0x080000FFu);
    EXPECT_EQ(CharResourceCache::SetKey(1, 1, 0x1234), 0x01011234u);
    EXPECT_EQ(CharResourceCache::HairKey(15, 1, 7, 5), 0x0F010705u);
    // Only the low byte of the class and gender count.
    EXPECT_EQ(CharResourceCache::HairKey(0x101, 0, 0, 0), 0x01000000u);
}
} // namespace charpaths
