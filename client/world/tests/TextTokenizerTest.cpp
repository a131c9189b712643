/*
 * Checks how TextTokenizer loads a text and cuts it into tokens. Cases write a text into a
 * temporary folder, load it by its game path, choose the symbols and separators, then read and
 * compare. NextToken splits by those two sets, while NextWord takes runs of word characters and
 * needs no separators. Both advance one shared position, and both answer false for a last word
 * that runs into the end of the text, leaving that word in the buffer.
 */
#include "client/world/script/TextTokenizer.h"
#include "platform/os/File.h"

#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Writes texts into a private temporary folder and loads them into a tokenizer.
class TextTokenizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // create_directory answers false when the folder already exists, so the loop draws another
        // random number until the folder belongs to this test alone.
        std::random_device kRandom;
        do
            m_kRoot = fs::temp_directory_path() / ("marova_tok_" + std::to_string(kRandom()));
        while (!fs::create_directory(m_kRoot));
    }

    void TearDown() override
    {
        // The error_code overload reports a failed removal without throwing, so cleanup cannot
        // break off the test.
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    // The tokenizer gets the path in the game's form, while WriteText uses the native path of the
    // same file.
    std::string Path(const char* pcName) const { return os::ToGamePath((m_kRoot / pcName).string()); }

    void WriteText(const char* pcName, const std::string& kText) const
    {
        ASSERT_TRUE(os::WriteWholeFile((m_kRoot / pcName).c_str(), kText.data(), kText.size()));
    }

    // Rewrites the same t.txt on each call, so one case can load several texts in turn.
    void Load(const std::string& kText)
    {
        WriteText("t.txt", kText);
        ASSERT_TRUE(m_kTokenizer.LoadText(Path("t.txt").c_str()));
    }

    // Every token read while the reader answers true, then the buffer left by the final false.
    std::vector<std::string> ReadAll(bool bWords, std::string* pkRest = nullptr)
    {
        std::vector<std::string> kTokens;
        char acWord[TextTokenizer::kWordBufferSize];
        // A false answer can still leave text in acWord. For "alpha beta" the loop collects
        // "alpha", and the final false leaves "beta", which pkRest hands back.
        while (bWords ? m_kTokenizer.NextWord(acWord) : m_kTokenizer.NextToken(acWord))
            kTokens.emplace_back(acWord);
        if (pkRest)
            *pkRest = acWord;
        return kTokens;
    }

    fs::path m_kRoot;
    TextTokenizer m_kTokenizer;
};

using Tokens = std::vector<std::string>;

TEST_F(TextTokenizerTest, NoTextGivesNoToken)
{
    // Filled beforehand, so the empty string checked below proves that the failed read cleared the
    // buffer.
    char acWord[8] = "x";
    EXPECT_FALSE(m_kTokenizer.NextToken(acWord, sizeof(acWord)));
    EXPECT_STREQ(acWord, "");
    EXPECT_FALSE(m_kTokenizer.NextWord(acWord, sizeof(acWord)));
    // Zero means a match, as with strcmp. With no word to read, even the empty string does not
    // match.
    EXPECT_NE(m_kTokenizer.PeekWord(""), 0);
    EXPECT_EQ(m_kTokenizer.GetText(), nullptr);
}

TEST_F(TextTokenizerTest, MissingFileShowsItsPathAndKeepsTheLoadedText)
{
    Load("kept ");
    std::string kText;
    std::string kCaption;
    // The hook records the message and answers at once, so no dialog waits for a click. It
    // captures locals by reference, so the previous hook has to be back before this case returns.
    const os::MessageBoxHook kPrevious = os::SetMessageBoxHook([&](const char* pcText, const char* pcCaption, unsigned) {
        kText = pcText;
        kCaption = pcCaption;
        return os::kIdOk;
    });
    const std::string kMissing = Path("missing.txt");
    EXPECT_FALSE(m_kTokenizer.LoadText(kMissing.c_str()));
    os::SetMessageBoxHook(kPrevious);

    EXPECT_EQ(kText, kMissing);
    EXPECT_EQ(kCaption, "FileOpenError");
    EXPECT_STREQ(m_kTokenizer.GetText(), "kept ");
}

TEST_F(TextTokenizerTest, LoadReadsTextModeAndStopsAtByteFF)
{
    // Eleven bytes stand before byte FF. Two CR LF pairs shrink to a line feed each, which leaves
    // 9, and the lone carriage return between d and e stays.
    Load(std::string("ab\r\ncd\re\r\nf\xFFgh", 13));
    EXPECT_EQ(m_kTokenizer.GetLength(), 9u);
    EXPECT_EQ(std::string(m_kTokenizer.GetText()), "ab\ncd\re\nf");

    // A new load resets the position.
    char acWord[16];
    m_kTokenizer.SetSymbols("{", 1);
    // Reads "ab" and so moves the position off zero, which makes the reset by the next load
    // visible.
    m_kTokenizer.NextWord(acWord, sizeof(acWord));
    EXPECT_GT(m_kTokenizer.GetPosition(), 0u);
    Load("z");
    EXPECT_EQ(m_kTokenizer.GetPosition(), 0u);
    EXPECT_EQ(m_kTokenizer.GetLength(), 1u);
}

TEST_F(TextTokenizerTest, ReadFileTakesEveryCharacterToTheEndOfTheFile)
{
    // Every byte value but zero, in order: a carriage return not followed by a line feed stays.
    std::string kAll;
    // These 255 values and the five bytes added below make 260. The carriage return before the
    // last line feed is dropped, leaving 259. Byte FF is among them and does not end the text,
    // unlike in LoadText.
    for (int i = 1; i < 256; ++i)
        kAll.push_back(static_cast<char>(i));
    WriteText("all.txt", kAll + "\r\nend");
    ASSERT_TRUE(m_kTokenizer.ReadFile(Path("all.txt").c_str()));
    EXPECT_EQ(m_kTokenizer.GetLength(), 259u);
    EXPECT_EQ(std::string(m_kTokenizer.GetText(), m_kTokenizer.GetLength()), kAll + "\nend");
    EXPECT_EQ(m_kTokenizer.GetPosition(), 0u);
}

TEST_F(TextTokenizerTest, TokenTable)
{
    struct Case
    {
        const char* pcName;
        std::string kText;
        const char* pcSymbols;
        const char* pcSeparators;
        Tokens kTokens;
        std::string kRest; // buffer after the final false
    };
    const Case akCases[] = {
        {"symbols end words unconsumed", "ab{cd}e f ", "{}", " ", {"ab", "{", "cd", "}", "e", "f"}, ""},
        {"separators only", " \t\n \n\t", "{", " \t\n", {}, ""},
        {"last word without separator is not reported", "alpha beta", ";", " ", {"alpha"}, "beta"},
        {"line comment", "x // y z\nw ;\n", ";", " \n/", {"x", "w", ";"}, ""},
        {"block comment", "x /* y\n z */w ; ", ";", " \n/", {"x", "w", ";"}, ""},
        {"comment needs a second character", "a / b ", ";", " /", {"a", "b"}, ""},
        {"slash star slash does not close", "/*/ x */ y ", ";", " /", {"y"}, ""},
        {"unclosed block comment", "a /* b c", ";", " /", {"a"}, ""},
        {"line comment to the end", "a // b", ";", " /", {"a"}, ""},
        {"a character in both sets is a symbol", "a,b ", ",", " ,", {"a", ",", "b"}, ""},
        {"a slash symbol starts no line comment", "a //b ", "/", " ", {"a", "/", "/", "b"}, ""},
        {"a slash symbol starts no block comment", "x /* y */ ", "/", " ", {"x", "/", "*", "y", "*", "/"}, ""},
        {"empty symbol set: the rest is one word", "a b ; c\n", "", " ;\n", {}, "a b ; c\n"},
        {"keyword number lines", "Width 1024\nHeight 768\n", "=", " \t\n", {"Width", "1024", "Height", "768"}, ""},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        Load(kCase.kText);
        m_kTokenizer.SetSymbols(kCase.pcSymbols, static_cast<uint32_t>(std::strlen(kCase.pcSymbols)));
        m_kTokenizer.SetSeparators(kCase.pcSeparators, static_cast<uint32_t>(std::strlen(kCase.pcSeparators)));
        std::string kRest;
        EXPECT_EQ(ReadAll(false, &kRest), kCase.kTokens);
        EXPECT_EQ(kRest, kCase.kRest);
        // The failed last read uses up the unfinished word too, so the position ends at the length
        // in each row.
        EXPECT_EQ(m_kTokenizer.GetPosition(), m_kTokenizer.GetLength());
    }
}

TEST_F(TextTokenizerTest, WordTable)
{
    struct Case
    {
        const char* pcName;
        std::string kText;
        Tokens kWords;
        std::string kRest;
    };
    const Case akCases[] = {
        {"word characters", "a-b.c\\d_E9 x\n", {"a-b.c\\d_E9", "x"}, ""},
        {"other characters are skipped", "a,b;c=d\n", {"a", "b", "c", "d"}, ""},
        {"double-byte bytes are not word characters", "\xB0\xA1name\xC7\xD1 ", {"name"}, ""},
        {"symbols are tokens", "#name{key:\"v w\"}", {"#", "name", "{", "key", ":", "\"", "v", "w", "\"", "}"}, ""},
        {"comments", "a // b c\nd /* e\nf */ g /* h", {"a", "d", "g"}, ""},
        {"text of only non-word characters", " ,;!?\t\n", {}, ""},
        {"last word without separator is not reported", "# first last", {"#", "first"}, "last"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        Load(kCase.kText);
        m_kTokenizer.SetSymbols("#{}:\"", 5);
        std::string kRest;
        EXPECT_EQ(ReadAll(true, &kRest), kCase.kWords);
        EXPECT_EQ(kRest, kCase.kRest);
    }
}

TEST_F(TextTokenizerTest, SymbolSetCountsATerminatingNul)
{
    // The explicit length keeps the NUL inside the text: a, NUL, b, space, c.
    Load(std::string("a\0b c", 5));
    m_kTokenizer.SetSeparators(" ", 1);
    m_kTokenizer.SetSymbols("", 0);
    EXPECT_FALSE(m_kTokenizer.IsSymbol('\0'));
    // A count of 2 takes in the literal's terminator, so both ';' and NUL become symbols.
    m_kTokenizer.SetSymbols(";", 2);
    EXPECT_TRUE(m_kTokenizer.IsSymbol('\0'));
    EXPECT_TRUE(m_kTokenizer.IsSymbol(';'));
    char acWord[8];
    ASSERT_TRUE(m_kTokenizer.NextToken(acWord, sizeof(acWord)));
    EXPECT_STREQ(acWord, "a");
    ASSERT_TRUE(m_kTokenizer.NextToken(acWord, sizeof(acWord)));
    EXPECT_STREQ(acWord, ""); // the NUL symbol itself
    ASSERT_TRUE(m_kTokenizer.NextToken(acWord, sizeof(acWord)));
    EXPECT_STREQ(acWord, "b");

    // A null set empties the symbols, whatever count comes with it.
    m_kTokenizer.SetSymbols(nullptr, 4);
    EXPECT_FALSE(m_kTokenizer.IsSymbol(';'));
}

TEST_F(TextTokenizerTest, LongWordsAreCutToTheBufferAndConsumedWhole)
{
    // The word is longer than the buffer. The read keeps kWordBufferSize - 1 characters and skips
    // the remainder, so the next token is "b" and not more of the same word.
    Load(std::string(300, 'a') + " b ");
    m_kTokenizer.SetSeparators(" ", 1);
    m_kTokenizer.SetSymbols(";", 1);
    char acWord[TextTokenizer::kWordBufferSize];
    ASSERT_TRUE(m_kTokenizer.NextToken(acWord));
    EXPECT_EQ(std::string(acWord), std::string(TextTokenizer::kWordBufferSize - 1, 'a'));
    ASSERT_TRUE(m_kTokenizer.NextToken(acWord));
    EXPECT_STREQ(acWord, "b");

    // An exactly sized heap buffer lets the sanitizer see any write past it.
    Load("abcdef x ");
    std::vector<char> kSmall(4);
    // Four bytes hold "abc" and the terminator. "def" is dropped, and the next read gives "x".
    ASSERT_TRUE(m_kTokenizer.NextWord(kSmall.data(), 4));
    EXPECT_STREQ(kSmall.data(), "abc");
    ASSERT_TRUE(m_kTokenizer.NextWord(kSmall.data(), 4));
    EXPECT_STREQ(kSmall.data(), "x");
}

TEST_F(TextTokenizerTest, UnusableBufferReadsNothing)
{
    Load("word ;");
    m_kTokenizer.SetSymbols(";", 1);
    // One byte has room for the terminator alone, so the read fails but still clears it.
    char acOne[1] = {'x'};
    EXPECT_FALSE(m_kTokenizer.NextWord(acOne, 1));
    EXPECT_EQ(acOne[0], '\0');
    EXPECT_FALSE(m_kTokenizer.NextToken(nullptr, 16));
    EXPECT_FALSE(m_kTokenizer.NextWord(acOne, 0));
    // None of the refused reads moved the position, so the word can still be read with a usable
    // buffer.
    EXPECT_EQ(m_kTokenizer.GetPosition(), 0u);
}

TEST_F(TextTokenizerTest, PeekWordIgnoresCaseAndDoesNotMove)
{
    Load("Block { rest ");
    m_kTokenizer.SetSymbols("{", 1);
    EXPECT_EQ(m_kTokenizer.PeekWord("bLOCK"), 0);
    EXPECT_EQ(m_kTokenizer.PeekWord("Block"), 0);
    EXPECT_NE(m_kTokenizer.PeekWord("Blocks"), 0);
    // The next word is still "Block", so the symbol behind it does not match yet.
    EXPECT_NE(m_kTokenizer.PeekWord("{"), 0);
    EXPECT_NE(m_kTokenizer.PeekWord(nullptr), 0);
    EXPECT_EQ(m_kTokenizer.GetPosition(), 0u);

    char acWord[16];
    ASSERT_TRUE(m_kTokenizer.NextWord(acWord, sizeof(acWord)));
    EXPECT_STREQ(acWord, "Block");
    EXPECT_EQ(m_kTokenizer.PeekWord("{"), 0);
    ASSERT_TRUE(m_kTokenizer.NextWord(acWord, sizeof(acWord)));
    EXPECT_STREQ(acWord, "{");
    // "rest" runs to the end of the text: it is not a word that can be read, so it does not match.
    Load("rest");
    EXPECT_NE(m_kTokenizer.PeekWord("rest"), 0);
}

TEST_F(TextTokenizerTest, SetPositionStaysInsideTheText)
{
    Load("abc");
    // A position past the end is cut to the length, 3 here.
    m_kTokenizer.SetPosition(1000);
    EXPECT_EQ(m_kTokenizer.GetPosition(), 3u);
    m_kTokenizer.SetPosition(1);
    EXPECT_EQ(m_kTokenizer.GetPosition(), 1u);
}
