// The command line: splitting, options found once, "./cmdline.txt" and the process arguments
// read with bounds.
#include "client/app/application/AppCommandLine.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives the parsed arguments from index 1 on. Index 0 is no word of the text: "one two" has a
// count of 3, with its words at 1 and 2.
std::vector<std::string> Split(const char* pcText)
{
    AppCommandLine kLine(pcText);
    std::vector<std::string> kArgs;
    for (int32_t i = 1; i < kLine.GetCount(); ++i)
        kArgs.emplace_back(kLine.GetArgument(i));
    return kArgs;
}

class CommandLineFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kFolder = os::CreateTempDirectory("cmdline");
        ASSERT_FALSE(m_kFolder.empty());
        // No separator is added here, so the file lands inside the folder only if the returned
        // name already ends in one.
        m_kPath = m_kFolder + "cmdline.txt";
    }
    void TearDown() override { os::RemoveDirectoryTree(m_kFolder.c_str()); }
    void Write(const std::string& kText)
    {
        os::File kFile = os::File::Open(m_kPath.c_str(), os::FileMode::Write);
        ASSERT_TRUE(kFile.IsOpen());
        ASSERT_EQ(kFile.Write(kText.data(), kText.size()), kText.size());
    }
    std::string m_kFolder;
    std::string m_kPath;
};
}  // namespace

TEST(AppCommandLineTest, SplitsWordsQuotesAndLineBreaks)
{
    struct Case
    {
        const char* pcText;
        std::vector<std::string> kArgs;
    };
    // Blanks, tabs and line breaks separate words. Quotes keep blanks inside a word and are
    // dropped themselves, an unclosed quote runs to the end of the text, and an empty pair still
    // counts as an argument.
    const Case akCases[] = {
        {"-full -d", {"-full", "-d"}},
        {"  -a\t\t-b  ", {"-a", "-b"}},
        {"-app \"My Game\" -s", {"-app", "My Game", "-s"}},
        {"-app \"unterminated quote runs", {"-app", "unterminated quote runs"}},
        {"-p\r\n9010\n-m", {"-p", "9010", "-m"}},
        {"\"\" x", {"", "x"}},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(Split(kCase.pcText), kCase.kArgs) << kCase.pcText;
    AppCommandLine kLine("one two");
    EXPECT_EQ(kLine.GetCount(), 3);
    // With a count of 3 the last index is 2. One past it answers an empty string, not null.
    EXPECT_STREQ(kLine.GetArgument(3), "");
}

TEST(AppCommandLineTest, AnOptionIsFoundOnceAndCaseSensitively)
{
    AppCommandLine kLine("-full -refrast -full -Full");
    // Finding an option uses it up: the two "-full" stand at 1 and 3, so the third search answers
    // 0. That can mean "not found" because words start at 1.
    EXPECT_EQ(kLine.FindOption("full"), 1);
    EXPECT_EQ(kLine.FindOption("full"), 3);
    EXPECT_EQ(kLine.FindOption("full"), 0);
    EXPECT_STREQ(kLine.GetErrorText(), "option not found");
    EXPECT_EQ(kLine.FindOption("refrast"), 2);
    EXPECT_EQ(kLine.FindOption("FULL"), 0);
    EXPECT_EQ(kLine.FindOption("Full"), 4);
}

TEST(AppCommandLineTest, TheGlobalLineIsBuiltOnlyFromANonEmptyText)
{
    // The line is process-wide, so it is cleared before and after to keep tests independent of
    // their order.
    ClearCommandLine();
    SetCommandLine("");
    EXPECT_EQ(GetCommandLine(), nullptr);
    SetCommandLine(nullptr);
    EXPECT_EQ(GetCommandLine(), nullptr);
    SetCommandLine("-nvperf");
    ASSERT_NE(GetCommandLine(), nullptr);
    EXPECT_EQ(GetCommandLine()->FindOption("nvperf"), 1);
    ClearCommandLine();
}

TEST_F(CommandLineFileTest, AnEmptyFileGivesAnEmptyLine)
{
    Write("");
    // The old text shows that reading an empty file succeeds and also clears the string.
    std::string kText = "stale";
    EXPECT_TRUE(ReadCommandLineFile(m_kPath.c_str(), kText));
    EXPECT_EQ(kText, "");
}

TEST_F(CommandLineFileTest, LineBreaksBecomeBlanksAndTextPast1023CharactersIsIgnored)
{
    std::string kLong = "-a\r\n-b\n";
    kLong += std::string(2000, 'x');
    Write(kLong);
    std::string kText;
    ASSERT_TRUE(ReadCommandLineFile(m_kPath.c_str(), kText));
    // Each line break character becomes one blank, so the first 7 characters keep their length and
    // 1016 of the 2000 x fill the text up to 1023.
    ASSERT_EQ(kText.size(), 1023u);
    EXPECT_EQ(kText.substr(0, 8), "-a  -b x");
    EXPECT_EQ(Split(kText.c_str()).size(), 3u);
}

TEST_F(CommandLineFileTest, AMissingFileIsNotUsedAndALargeOneGivesItsFirst1023Characters)
{
    std::string kText;
    EXPECT_FALSE(ReadCommandLineFile(m_kPath.c_str(), kText));
    EXPECT_EQ(kText, "");
    // A file far larger than the text it gives is still the command line (the process
    // arguments are then not used).
    Write("-full " + std::string(40000, 'y'));
    ASSERT_TRUE(ReadCommandLineFile(m_kPath.c_str(), kText));
    ASSERT_EQ(kText.size(), 1023u);
    EXPECT_EQ(Split(kText.c_str()).front(), "-full");
}

TEST(AppCommandLineTest, ProcessArgumentsAreJoinedWithBoundsAndQuotes)
{
    const std::string kLong(AppCommandLine::kMaxArgumentLength + 1, 'z');
    const std::string kFits(AppCommandLine::kMaxArgumentLength, 'f');
    // Only the argument at exactly the length limit survives whole. The one a character longer and
    // the one holding a quote are left out of the joined line.
    const char* apcArgs[] = {"Marova", "-app", "two words", kLong.c_str(), "-s", "bad\"quote", kFits.c_str()};
    const std::string kJoined = JoinProcessArguments(7, apcArgs);
    EXPECT_EQ(Split(kJoined.c_str()), (std::vector<std::string>{"-app", "two words", "-s", kFits}));
    // The start options' arguments: a long one stays whole, an overlong one keeps its place empty.
    const std::string kToken(kMaxProcessArgumentLength, 't');
    const std::string kOverlong(kMaxProcessArgumentLength + 1, 'o');
    const char* apcStartArgs[] = {"Marova", "-vqk_token", kToken.c_str(), "-vqk_store", kOverlong.c_str(), "-s", "bad\"quote"};
    // Here each argument after the program name keeps its entry, so "-s" cannot slide into the
    // place of the overlong value. The quote stays, too.
    EXPECT_EQ(BoundedProcessArguments(7, apcStartArgs),
              (std::vector<std::string>{"-vqk_token", kToken, "-vqk_store", "", "-s", "bad\"quote"}));
    EXPECT_EQ(JoinProcessArguments(1, apcArgs), "");
}
