#pragma once
// The chat input's text rules: the input history the arrow keys walk, the recent whisper
// partners, and the name tests of the slash commands. Texts are bytes of the game's double-byte
// code page; every scan steps over a lead byte with its trail byte, so a trail byte is never taken
// for a blank or a symbol. Plain values; main thread only.
#include "client/data/text/TextLookup.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The lines typed, oldest first, with a cursor for Up and Down. Not bounded.
class ChatHistory
{
public:
    // Appended unless it equals the newest line.
    void Add(std::string_view kText);
    // Cursor = number of lines (one behind the newest).
    void ResetCursor() { m_iCursor = static_cast<int32_t>(m_kLines.size()); }
    // One line older (not below the oldest); null for an empty history.
    const char* Previous();
    // One line newer (not above the newest); null for an empty history.
    const char* Next();
    size_t GetCount() const { return m_kLines.size(); }
    const std::string& GetLine(size_t uiIndex) const { return m_kLines[uiIndex]; }
    int32_t GetCursor() const { return m_iCursor; }

private:
    std::vector<std::string> m_kLines;
    int32_t m_iCursor = 0;
};

// The recent whisper partners, oldest first, newest last, no duplicates, at most 99; the whisper
// shortcut of the input line walks them with Up and Down.
class RecentWhisperNames
{
public:
    static constexpr size_t kLimit = 99;

    // A listed name moves to the end; a new one is appended and the oldest dropped beyond 99.
    void Add(std::string_view kName);
    // One name older (stays on the oldest); null for an empty list.
    const char* Previous();
    // One name newer (stays on the newest); null for an empty list.
    const char* Next();
    // The cursor on the newest name; its name (null for an empty list).
    const char* Newest();
    bool IsEmpty() const { return m_kNames.empty(); }
    size_t GetCount() const { return m_kNames.size(); }
    const std::string& GetName(size_t uiIndex) const { return m_kNames[uiIndex]; }
    int32_t GetCursor() const { return m_iCursor; }
    // The shortcut's state: 0 idle, 1 choosing a name, 2 typing.
    int32_t m_iShortcutState = 0;

private:
    std::vector<std::string> m_kNames;
    int32_t m_iCursor = 0;
};

// Bytes of the first word: up to the next blank or the end, a lead byte always with its trail.
size_t ChatWordLength(std::string_view kText);
// The index of the first byte at or after uiFrom that is not a blank.
size_t SkipChatBlanks(std::string_view kText, size_t uiFrom);
// Removes trailing blanks (never the trail byte of a double-byte character).
void TrimChatLine(std::string& rkText);
// True when one of the 29 name symbols appears in the first 90 bytes outside a double-byte
// character: blank ' \ / : * ? < > | ~ ! @ % & ; . , " ` ( ) + - # $ [ ].
bool ContainsNameSymbol(std::string_view kText);
// True when a double-byte character lies outside the 2,350 precomposed Hangul syllables.
bool ContainsNonSyllable(std::string_view kText);
// True when a byte is not A-Z, a-z, 0-9 or '_'.
bool ContainsNonAsciiNameByte(std::string_view kText);
// True when the text is empty or made of blanks only.
bool IsBlankLine(std::string_view kText);

// FormatTableText (client/data/text/TextLookup.h) fills a text of the text table with arguments.
