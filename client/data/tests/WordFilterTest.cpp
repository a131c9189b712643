/*
 * Runs the word filters and the code-page helpers beneath them against small tables that the tests
 * write themselves. The fixture points the system data folder at its own test folder and clears
 * the filters' shared state before and after each test. The slander, emotion and name filters read
 * their table once, on first use, so a test has to write its table before its first filter call;
 * only InitWordFilters reads the file again on every call. The last two groups need no table and
 * therefore no fixture.
 */
#include "client/data/text/WordFilter.h"

#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "platform/os/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using WordRows = std::vector<std::pair<std::string, std::string>>;

// Each row is a 32-byte word field followed by a terminated text. The layout id is a parameter so
// that a test can also write a file the loader must refuse. A failed ASSERT_TRUE leaves only this
// helper; the calling test runs on.
void WriteWordTable(const TableTestFolder& kFolder, const char* pcFile, uint32_t uiLayoutId, const WordRows& kRows)
{
    DataTableWriter kWriter(uiLayoutId);
    for (const auto& [kWord, kText] : kRows)
        kWriter.AddRow(TableRowBuilder().PutText(kWord, 32).PutTerminatedText(kText));
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path(pcFile).c_str()));
}

// Rows of the name list are a 32-byte name field and a u32 mode, under layout id 24.
void WriteBadNames(const TableTestFolder& kFolder, const std::vector<std::pair<std::string, uint32_t>>& kRows)
{
    DataTableWriter kWriter(24);
    for (const auto& [kName, uiMode] : kRows)
        kWriter.AddRow(TableRowBuilder().PutText(kName, 32).PutU32(uiMode));
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path("BadNameFilter.qzt").c_str()));
}
}  // namespace

class WordFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The filters remember that they have tried to load. Without this reset a test would go on
        // with the rules, or the failed load, of the test before it.
        ResetWordFilters();
        SetSystemDataFolder((m_kFolder.Path("") ).c_str());
    }
    void TearDown() override
    {
        ResetWordFilters();
        // The emote test installs hooks that capture its local variables by reference. Those are
        // gone when TearDown runs, so the hooks must not outlive the test.
        SetWordFilterHooks({});
        ActionViewInfoTable::Release();
        SetSystemDataFolder("");
    }
    // The tests for a missing list rely on this folder holding no table until they write one.
    TableTestFolder m_kFolder;
};

TEST_F(WordFilterTest, SlanderFilterReplacesWholeWordsOnly)
{
    WriteWordTable(m_kFolder, "SlanderFilter.qzt", 44, {{"BAD", "***"}});
    // One loaded filter serves all the cases. "B.A.D guy" is searched as "BAD GUY", and the span
    // from the first to the last matched letter, dots included, is replaced. The "%s" cases need
    // no table row: that rule is built into the slander filter and follows the same word test, so
    // "100%soff" stays.
    const std::pair<const char*, const char*> akCases[] = {
        {"you BAD guy", "you *** guy"}, {"BADGUY", "BADGUY"},   {"BAD", "***"},
        {"you BAD", "you ***"},         {"youBAD", "youBAD"},   {"B.A.D guy", "*** guy"},
        {"bad guy", "*** guy"},         {"BAD and BAD", "*** and ***"},
        {"100%s off", "100s off"},      {"100%soff", "100%soff"},
    };
    for (const auto& [pcLine, pcExpected] : akCases)
        EXPECT_STREQ(ApplySlanderFilter(pcLine), pcExpected) << pcLine;
}

TEST_F(WordFilterTest, LongerReplacementsMoveTheRestAndLongTextsAreFilteredToo)
{
    // Replacing the first "ab" by nine characters moves the rest by 7, so the second "ab" is found
    // at 6 in the search copy but stands at 13 in the text. The "cd" rule runs after both and must
    // still hit its moved place.
    WriteWordTable(m_kFolder, "SlanderFilter.qzt", 44, {{"ab", "[removed]"}, {"cd", "x"}});
    EXPECT_STREQ(ApplySlanderFilter("ab cd ab"), "[removed] x [removed]");
    // A text far over 512 bytes is filtered, not answered with the previous result.
    std::string kLong;
    // 600 bytes go in and 2000 come out, so the result also outgrows its input.
    for (int i = 0; i < 200; ++i)
        kLong += "ab ";
    std::string kExpected;
    for (int i = 0; i < 200; ++i)
        kExpected += "[removed] ";
    EXPECT_EQ(std::string(ApplySlanderFilter(kLong.c_str())), kExpected);
}

TEST_F(WordFilterTest, DoubleByteCharactersAreNeitherSplitNorSkipped)
{
    // The second byte of this pair is the code of '@', a special character.
    const std::string kPair = "\xB0\x40";
    WriteWordTable(m_kFolder, "SlanderFilter.qzt", 44, {{"@X", "--"}, {kPair, "##"}});
    // The second row's word does match here, but 'X' follows it instead of a blank, so the pair is
    // not replaced either.
    EXPECT_EQ(std::string(ApplySlanderFilter((kPair + "X").c_str())), kPair + "X");  // no "@X" inside the pair
    EXPECT_EQ(std::string(ApplySlanderFilter(("a " + kPair).c_str())), "a ##");
}

TEST_F(WordFilterTest, MissingSlanderListPassesTextsThroughAndFailsTheLoaderStep)
{
    EXPECT_FALSE(InitWordFilters());
    const char* pcLine = "anything BAD";
    // Compares pointers, not contents: without a list the caller's own text comes back, not a
    // copy.
    EXPECT_EQ(ApplySlanderFilter(pcLine), pcLine);
    WriteWordTable(m_kFolder, "SlanderFilter.qzt", 44, {{"BAD", "***"}});
    // InitWordFilters reads the file anew and now succeeds, while the filter used up its single
    // attempt in the call above.
    EXPECT_TRUE(InitWordFilters());
    EXPECT_EQ(ApplySlanderFilter(pcLine), pcLine);  // the first attempt is not repeated
}

TEST_F(WordFilterTest, WrongLayoutOrShortRowsFailTheLoad)
{
    WriteWordTable(m_kFolder, "SlanderFilter.qzt", 45, {{"BAD", "***"}});
    EXPECT_FALSE(InitWordFilters());
    // The layout id is right this time, but the row ends after 20 bytes, inside the 32-byte word
    // field.
    DataTableWriter kShort(44);
    kShort.AddRow(TableRowBuilder().PutText("BAD", 20));
    ASSERT_TRUE(kShort.WriteFile(m_kFolder.Path("SlanderFilter.qzt").c_str()));
    EXPECT_FALSE(InitWordFilters());
}

TEST_F(WordFilterTest, EmotesAreRequestedPerOccurrenceUnlessTheActModeForbids)
{
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    // The first byte of the row is what the emote request sends, hence the two 17s expected below.
    kActions.AddRow(TableRowBuilder().PutU8(17).PutTerminatedText("Wave"));
    ASSERT_TRUE(kActions.WriteFile(m_kFolder.Path("ActionViewInfo.qzt").c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(m_kFolder.Path("ActionViewInfo.qzt").c_str()));
    WriteWordTable(m_kFolder, "EmotionFilter.qzt", 44, {{"HI", "Wave"}, {"BYE", "NoSuchAction"}});

    std::vector<uint8_t> kSent;
    int iActMode = 0;
    // The hooks capture by reference, so changing iActMode later takes effect without installing
    // them again.
    SetWordFilterHooks({[&] { return iActMode; }, [&](uint8_t uiId) { kSent.push_back(uiId); }});
    // "hi" occurs twice and gives two requests. "bye" matches too, but its action name is in no
    // row, so nothing is sent for it.
    ApplyEmotionFilter("hi there, hi! bye");
    EXPECT_EQ(kSent, (std::vector<uint8_t>{17, 17}));
    iActMode = 4;
    ApplyEmotionFilter("hi");
    EXPECT_EQ(kSent.size(), 2u);
}

TEST_F(WordFilterTest, ForbiddenNamesByWholeNameOrContainedWord)
{
    // Mode 1 forbids any name containing the word ("xGMx"), mode 0 only the whole name ("admin"
    // but not "admin1"). Mode 7 is neither, so its row forbids nothing.
    WriteBadNames(m_kFolder, {{"gm", 1}, {"ADMIN", 0}, {"ODD", 7}});
    const std::pair<const char*, bool> akCases[] = {
        {"xGMx", true}, {"gm", true},     {"admin", true}, {"admin1", false},
        {"Hero", false}, {"odd", false},  {"", false},
    };
    for (const auto& [pcName, bForbidden] : akCases)
        EXPECT_EQ(IsForbiddenName(pcName), bForbidden) << pcName;
}

TEST_F(WordFilterTest, EveryNameIsRefusedWithoutTheList)
{
    // No list was written, so the load fails and even a harmless name is refused.
    EXPECT_TRUE(IsForbiddenName("Hero"));
}

TEST(WordFilterHelpersTest, BlankOrSpacePadded)
{
    // Only the two ends count: the blank inside "a b" is accepted.
    const std::pair<const char*, bool> akCases[] = {
        {nullptr, true}, {"", true}, {" a", true}, {"a ", true}, {"a b", false}, {"ab", false},
    };
    for (const auto& [pcText, bExpected] : akCases)
        EXPECT_EQ(IsBlankOrSpacePadded(pcText), bExpected) << (pcText ? pcText : "null");
}

TEST(CodePageTest, CaseFindAndFitKeepDoubleByteCharactersWhole)
{
    std::string kText = "ab\xB0\x61z";  // the pair's second byte is 'a'
    UpperCaseCodePage(kText.data(), kText.size());
    EXPECT_EQ(kText, "AB\xB0\x61Z");
    // The 'A' at index 1 is the second half of the pair; the one at index 2 stands alone.
    EXPECT_EQ(FindCodePage("\xB0\x41\x41", "A"), 2u);  // not inside the pair
    EXPECT_EQ(FindCodePage("abc", ""), std::string::npos);
    // Two bytes would cut the pair in half, so only the 'a' before it fits; with three bytes the
    // whole text does.
    EXPECT_EQ(FitCodePage("a\xB0\x41", 2), 1u);
    EXPECT_EQ(FitCodePage("a\xB0\x41", 3), 3u);
    EXPECT_EQ(FitCodePage("a\xB0", 5), 2u);  // a lead byte at the end stands alone
    EXPECT_EQ(CompareNoCaseCodePage("Admin", "ADMIN"), 0);
    EXPECT_NE(CompareNoCaseCodePage("\xB0\x61", "\xB0\x41"), 0);  // trail bytes are not letters
    EXPECT_LT(CompareNoCaseCodePage("abc", "abd"), 0);
    EXPECT_GT(CompareNoCaseCodePage("abcd", "abc"), 0);
}
