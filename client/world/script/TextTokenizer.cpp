/*
 * Loads a file into one private buffer and hands it out token by token from a single read
 * position. Both loaders share LoadFile and both readers share ReadToken, with a flag picking the
 * variant. ReadToken asks Classify for the role of each character and SkipComment to pass over
 * comments. The character sets are consulted during reading, not loading, so they may be set
 * before or after a file is loaded but must be in place before the first token is taken.
 */
#include "client/world/script/TextTokenizer.h"

#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
// Bytes above 127 fail every range here whether char is signed or not.
bool IsFixedWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '\\' || c == '_';
}

char AsciiLowerForTokenizer(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void FillCharSet(std::set<char>& rkSet, const char* pcChars, uint32_t uiCount)
{
    rkSet.clear();
    if (pcChars == nullptr)
        return;
    for (uint32_t i = 0; i < uiCount; ++i)
        rkSet.insert(pcChars[i]);
}
}

bool TextTokenizer::LoadText(const char* pcPath)
{
    return LoadFile(pcPath, true);
}

bool TextTokenizer::ReadFile(const char* pcPath)
{
    return LoadFile(pcPath, false);
}

bool TextTokenizer::LoadFile(const char* pcPath, bool bStopAtByteFF)
{
    os::File kFile = os::File::Open(pcPath, os::FileMode::Read);
    if (!kFile)
    {
        os::MessageBoxA(nullptr, pcPath ? pcPath : "", "FileOpenError", os::kMbOk);
        return false;
    }

    std::string kText;
    bool bTooLong = false;
    bool bPendingCr = false;
    uint8_t aucChunk[4096];
    size_t uiChunkFill = 0;
    size_t uiChunkPos = 0;
    for (;;)
    {
        // Refills the chunk once it is used up; a read of zero bytes ends the text.
        if (uiChunkPos == uiChunkFill)
        {
            uiChunkFill = kFile.Read(aucChunk, sizeof(aucChunk));
            uiChunkPos = 0;
            if (uiChunkFill == 0)
                break;
        }
        const int iChar = aucChunk[uiChunkPos++];
        if (iChar == 0xFF && bStopAtByteFF)
            break;
        // Text mode: a carriage return directly before a line feed is dropped.
        if (bPendingCr && iChar != '\n')
            kText.push_back('\r');
        // A carriage return is held back until the next byte decides its fate. For "\r\r\n" the
        // second one releases the first, then the line feed swallows the second, leaving "\r\n".
        bPendingCr = iChar == '\r';
        if (!bPendingCr)
            kText.push_back(static_cast<char>(iChar));
        // Stops while the length, even with the terminator added, still fits in 32 bits.
        if (kText.size() >= std::numeric_limits<uint32_t>::max() - 1)
        {
            bTooLong = true;
            break;
        }
    }
    if (bPendingCr)
        kText.push_back('\r');
    kFile.Close();
    if (bTooLong)
        return false;

    auto pcText = std::make_unique<char[]>(kText.size() + 1);
    if (!kText.empty())
        std::memcpy(pcText.get(), kText.data(), kText.size());
    pcText[kText.size()] = '\0';
    // The members change only from here on, after every failure exit.
    m_pcText = std::move(pcText);
    m_uiLength = static_cast<uint32_t>(kText.size());
    m_uiPosition = 0;
    return true;
}

void TextTokenizer::SetSymbols(const char* pcChars, uint32_t uiCount)
{
    FillCharSet(m_kSymbols, pcChars, uiCount);
}

void TextTokenizer::SetSeparators(const char* pcChars, uint32_t uiCount)
{
    FillCharSet(m_kSeparators, pcChars, uiCount);
}

bool TextTokenizer::NextToken(char* pcOut, uint32_t uiOutSize)
{
    return ReadToken(pcOut, uiOutSize, false);
}

bool TextTokenizer::NextWord(char* pcOut, uint32_t uiOutSize)
{
    return ReadToken(pcOut, uiOutSize, true);
}

int TextTokenizer::PeekWord(const char* pcText)
{
    if (pcText == nullptr)
        return 1;
    char acWord[kWordBufferSize];
    // Reading alters no member but the position, so restoring it undoes the read completely.
    const uint32_t uiSaved = m_uiPosition;
    const bool bRead = NextWord(acWord, sizeof(acWord));
    m_uiPosition = uiSaved;
    if (!bRead)
        return 1;
    for (size_t i = 0;; ++i)
    {
        // Compared as unsigned so that bytes above 127 order after ASCII on every platform.
        const unsigned char ucA = static_cast<unsigned char>(AsciiLowerForTokenizer(acWord[i]));
        const unsigned char ucB = static_cast<unsigned char>(AsciiLowerForTokenizer(pcText[i]));
        if (ucA != ucB)
            return ucA < ucB ? -1 : 1;
        if (ucA == 0)
            return 0;
    }
}

TextTokenizer::CharClass TextTokenizer::Classify(char c, bool bFixedWords) const
{
    if (bFixedWords)
    {
        // Tested before the symbol set: a "-" or "." registered as a symbol still counts as part
        // of a word here.
        if (IsFixedWordChar(c))
            return CharClass::Word;
        return IsSymbol(c) ? CharClass::Symbol : CharClass::Skipped;
    }
    if (m_kSymbols.empty())
        return CharClass::Word;
    if (IsSymbol(c))
        return CharClass::Symbol;
    if (IsSeparator(c))
        return CharClass::Separator;
    return CharClass::Word;
}

bool TextTokenizer::SkipComment()
{
    const char* pcText = m_pcText.get();
    // A comment opener needs two characters, so a "/" that ends the text is never one.
    if (m_uiPosition + 1 >= m_uiLength || pcText[m_uiPosition] != '/')
        return false;
    const char cNext = pcText[m_uiPosition + 1];
    if (cNext == '/')
    {
        uint32_t uiPos = m_uiPosition + 2;
        while (uiPos < m_uiLength && pcText[uiPos] != '\n')
            ++uiPos;
        m_uiPosition = uiPos < m_uiLength ? uiPos + 1 : m_uiLength;
        return true;
    }
    if (cNext == '*')
    {
        uint32_t uiPos = m_uiPosition + 2;
        while (uiPos + 1 < m_uiLength && !(pcText[uiPos] == '*' && pcText[uiPos + 1] == '/'))
            ++uiPos;
        m_uiPosition = uiPos + 1 < m_uiLength ? uiPos + 2 : m_uiLength;
        return true;
    }
    return false;
}

bool TextTokenizer::ReadToken(char* pcOut, uint32_t uiOutSize, bool bFixedWords)
{
    if (pcOut == nullptr || uiOutSize == 0)
        return false;
    pcOut[0] = '\0';
    if (uiOutSize < 2)
        return false;
    const char* pcText = m_pcText.get();
    if (pcText == nullptr)
        return false;

    uint32_t uiWordLength = 0; // characters of the word read so far
    uint32_t uiStored = 0;     // of which kept in pcOut
    while (m_uiPosition < m_uiLength)
    {
        const char c = pcText[m_uiPosition];
        const CharClass eClass = Classify(c, bFixedWords);
        if (eClass == CharClass::Word)
        {
            // Keeps one place free for the terminator: a 256-byte buffer stores 255 characters,
            // while the position still moves past the whole word.
            if (uiStored + 1 < uiOutSize)
                pcOut[uiStored++] = c;
            ++uiWordLength;
            ++m_uiPosition;
            continue;
        }
        // The character that ends a word stays unread, so "ab{" gives "ab" now and "{" on the next
        // call. A comment directly after a word likewise waits for the next call.
        if (uiWordLength > 0)
        {
            pcOut[uiStored] = '\0';
            return true;
        }
        // A "/" in the symbol set is a symbol: comments start only at separators.
        if (eClass != CharClass::Symbol && c == '/' && SkipComment())
            continue;
        if (eClass == CharClass::Symbol)
        {
            ++m_uiPosition;
            pcOut[0] = c;
            pcOut[1] = '\0';
            return true;
        }
        ++m_uiPosition; // separator or skipped character
    }
    pcOut[uiStored] = '\0';
    // Trailing separators or comments leave the word length at zero, so they never produce an
    // empty last token.
    return m_bFinalWordIsToken && uiWordLength > 0;
}
