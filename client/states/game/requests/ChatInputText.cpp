/*
 * Keeps the typed lines and the whisper names in two cursor-walked lists, and splits, trims and
 * tests chat text byte by byte. Both lists hand out pointers into their stored strings, so a
 * result holds only until the next Add. Empty text is valid input: the Contains tests answer false
 * for it, IsBlankLine true.
 */
#include "client/states/game/requests/ChatInputText.h"

#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstring>

void ChatHistory::Add(std::string_view kText)
{
    if (!m_kLines.empty() && m_kLines.back() == kText)
        return;
    // The cursor is not moved here; ResetCursor has to follow for Previous to start at the new
    // line.
    m_kLines.emplace_back(kText);
}

const char* ChatHistory::Previous()
{
    if (m_kLines.empty())
        return nullptr;
    // After ResetCursor on three lines the cursor is 3, so the first call gives index 2, the
    // newest line.
    m_iCursor = std::max(m_iCursor - 1, 0);
    // A cursor beyond the list (never reset since lines were added) is brought back in range.
    m_iCursor = std::min(m_iCursor, static_cast<int32_t>(m_kLines.size()) - 1);
    return m_kLines[static_cast<size_t>(m_iCursor)].c_str();
}

const char* ChatHistory::Next()
{
    if (m_kLines.empty())
        return nullptr;
    m_iCursor = std::min(m_iCursor + 1, static_cast<int32_t>(m_kLines.size()) - 1);
    m_iCursor = std::max(m_iCursor, 0);
    return m_kLines[static_cast<size_t>(m_iCursor)].c_str();
}

void RecentWhisperNames::Add(std::string_view kName)
{
    const auto kFound = std::find(m_kNames.begin(), m_kNames.end(), kName);
    if (kFound != m_kNames.end())
    {
        // Moved out before erase shifts the later names down. The cursor keeps its index, so it
        // may stand on another name afterwards.
        std::string kKept = std::move(*kFound);
        m_kNames.erase(kFound);
        m_kNames.push_back(std::move(kKept));
        return;
    }
    m_kNames.emplace_back(kName);
    while (m_kNames.size() > kLimit)
        m_kNames.erase(m_kNames.begin());
    m_iCursor = std::min(m_iCursor, static_cast<int32_t>(m_kNames.size()) - 1);
}

const char* RecentWhisperNames::Previous()
{
    if (m_kNames.empty())
        return nullptr;
    if (m_iCursor > 0)
        --m_iCursor;
    m_iCursor = std::min(m_iCursor, static_cast<int32_t>(m_kNames.size()) - 1);
    return m_kNames[static_cast<size_t>(m_iCursor)].c_str();
}

const char* RecentWhisperNames::Next()
{
    if (m_kNames.empty())
        return nullptr;
    if (m_iCursor + 1 < static_cast<int32_t>(m_kNames.size()))
        ++m_iCursor;
    return m_kNames[static_cast<size_t>(m_iCursor)].c_str();
}

const char* RecentWhisperNames::Newest()
{
    if (m_kNames.empty())
        return nullptr;
    m_iCursor = static_cast<int32_t>(m_kNames.size()) - 1;
    return m_kNames.back().c_str();
}

size_t ChatWordLength(std::string_view kText)
{
    size_t i = 0;
    while (i < kText.size() && kText[i] != ' ')
        i += CharLengthAt(kText, i);
    return i;
}

// For "/w  Bob" ChatWordLength gives 2, and this function called from 2 gives 4, where the name
// starts.
size_t SkipChatBlanks(std::string_view kText, size_t uiFrom)
{
    while (uiFrom < kText.size() && kText[uiFrom] == ' ')
        ++uiFrom;
    return uiFrom;
}

void TrimChatLine(std::string& rkText)
{
    // The end of the last character that is not a blank, found walking forward.
    size_t uiKeep = 0;
    for (size_t i = 0; i < rkText.size();)
    {
        // Walking back from the end could not tell a trail byte from a single character. A line of
        // blanks keeps 0 bytes.
        const size_t uiLength = CharLengthAt(rkText, i);
        if (uiLength == 2 || rkText[i] != ' ')
            uiKeep = i + uiLength;
        i += uiLength;
    }
    rkText.resize(uiKeep);
}

bool ContainsNameSymbol(std::string_view kText)
{
    static constexpr char kSymbols[] = " '\\/:*?<>|~!@%&;.,\"`()+-#$[]";
    const size_t uiEnd = std::min<size_t>(kText.size(), 90);
    for (size_t i = 0; i < uiEnd;)
    {
        const size_t uiLength = CharLengthAt(kText, i);
        // strchr also finds the terminating zero, so a zero byte would count as a symbol without
        // the test before it.
        if (uiLength == 1 && kText[i] != '\0' && std::strchr(kSymbols, kText[i]) != nullptr)
            return true;
        i += uiLength;
    }
    return false;
}

bool ContainsNonSyllable(std::string_view kText)
{
    for (size_t i = 0; i < kText.size();)
    {
        const size_t uiLength = CharLengthAt(kText, i);
        if (uiLength == 2)
        {
            // Numbers the pairs in rows of 94 from 0xB0A1: 176 * 94 + 161 - 16705 = 0, and 0xC8FE
            // gives 200 * 94 + 254 - 16705 = 2349, the last index accepted. Without the casts a
            // signed char would make these bytes negative.
            const int iIndex = static_cast<uint8_t>(kText[i]) * 94 + static_cast<uint8_t>(kText[i + 1]) - 16705;
            if (iIndex < 0 || iIndex >= 2350)
                return true;
        }
        i += uiLength;
    }
    return false;
}

bool ContainsNonAsciiNameByte(std::string_view kText)
{
    for (const char c : kText)
    {
        // A lead byte falls outside these ranges whether char is signed or not, so this scan needs
        // no stepping by character.
        const bool bAllowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!bAllowed)
            return true;
    }
    return false;
}

bool IsBlankLine(std::string_view kText)
{
    return std::all_of(kText.begin(), kText.end(), [](char c) { return c == ' '; });
}

