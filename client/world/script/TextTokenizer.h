#pragma once
// Splits a whole text held in memory into words and one-character symbols, skipping blanks and
// "//" and "/* */" comments. The text is outside input: every read stays inside the loaded
// characters and every word copied out is cut to the caller's buffer size.
// Main thread only; failures are results (false), never exceptions.
#include <cstdint>
#include <memory>
#include <set>

class TextTokenizer
{
public:
    // Size of the word buffers that callers of NextToken, NextWord and the script handlers use.
    static constexpr uint32_t kWordBufferSize = 256;

    // No text, both character sets empty.
    TextTokenizer() = default;
    virtual ~TextTokenizer() = default;

    // Reads the file in text mode (a "\r\n" pair becomes "\n") character by character up to its
    // end or a byte 0xFF, keeps a NUL-terminated copy, sets the length and resets the position.
    // A file that cannot be opened shows a message box with the path as text and the caption
    // "FileOpenError" and answers false; so does a file too long for a 32-bit length (without the
    // box). On failure the previously loaded text stays.
    bool LoadText(const char* pcPath);
    // As LoadText, but every character up to the end of the file is read, a byte 0xFF included
    // (the description-file parser reads its files this way).
    bool ReadFile(const char* pcPath);

    // Replace the symbol or separator set with the first uiCount characters of pcChars (a
    // terminating NUL included in the count is a member too). Null characters give an empty set.
    void SetSymbols(const char* pcChars, uint32_t uiCount);
    void SetSeparators(const char* pcChars, uint32_t uiCount);

    // Next word or symbol. Characters outside both sets build a word; a symbol or separator after
    // word characters ends it (unconsumed); otherwise a separator is skipped, except that a "/"
    // separator followed by "/" skips the line with its line end and one followed by "*" skips
    // past the next "*/", and a symbol is the token (a character in both sets counts as a symbol,
    // so a "/" symbol is a token and opens no comment).
    // With an empty symbol set every character is a word character. At the end of the text the
    // answer is false with pcOut holding the unfinished word, so a word that runs up to the very
    // end is not reported. Words longer than uiOutSize - 1 characters are consumed whole and cut.
    // Null pcOut or a size below 2 (no room for a symbol): false, nothing consumed.
    bool NextToken(char* pcOut, uint32_t uiOutSize = kWordBufferSize);

    // As NextToken, but word characters are the ASCII letters and digits, "-", ".", "\" and "_";
    // any other character that is a symbol is a one-character token and any other character is
    // skipped (comments included). Bytes of double-byte characters are not word characters.
    bool NextWord(char* pcOut, uint32_t uiOutSize = kWordBufferSize);

    // Whether a word that runs up to the very end of the text is still handed out as the last
    // token (true) or left unreported (false, the default). The description-file parser turns
    // it on so that a file whose last line has no line break loses nothing.
    void SetFinalWordIsToken(bool bOn) { m_bFinalWordIsToken = bOn; }

    // Reads the next word without moving the position; answers 0 when one was read and equals
    // pcText without regard to ASCII letter case, otherwise non-zero (the sign orders the two
    // texts; 1 when no word could be read or pcText is null).
    int PeekWord(const char* pcText);

    // The loaded characters (null before a successful load) and their count.
    const char* GetText() const { return m_pcText.get(); }
    uint32_t GetLength() const { return m_uiLength; }
    // Index of the next character to read; SetPosition clamps to the length.
    uint32_t GetPosition() const { return m_uiPosition; }
    void SetPosition(uint32_t uiPosition) { m_uiPosition = uiPosition < m_uiLength ? uiPosition : m_uiLength; }

    bool IsSymbol(char c) const { return m_kSymbols.count(c) != 0; }
    bool IsSeparator(char c) const { return m_kSeparators.count(c) != 0; }

private:
    // LoadText (bStopAtByteFF) and ReadFile.
    bool LoadFile(const char* pcPath, bool bStopAtByteFF);

    enum class CharClass
    {
        Word,
        Symbol,
        Separator,
        Skipped,
    };

    // The shared reading loop; bFixedWords selects NextWord's character classes.
    bool ReadToken(char* pcOut, uint32_t uiOutSize, bool bFixedWords);
    CharClass Classify(char c, bool bFixedWords) const;
    // At a "/" that opens a comment: moves past the comment and answers true; else false.
    bool SkipComment();

    uint32_t m_uiLength = 0;
    uint32_t m_uiPosition = 0;
    std::unique_ptr<char[]> m_pcText;
    std::set<char> m_kSymbols;
    std::set<char> m_kSeparators;
    bool m_bFinalWordIsToken = false;
};
