#pragma once
// Texts by their 32-bit key from the two text tables. Fetching a text also plays the voice clip
// and the sound effect its row names (other than "None"), voice first, on every fetch, through
// the installed hooks (the sound manager installs them).
//
// Contract: main thread only; one binary search per lookup, no allocation. The returned text
// stays valid until its table is unloaded; callers never free it. Every failed lookup (unknown
// key, table not loaded) answers the shared empty text and plays nothing.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

struct TextSoundHooks
{
    // Plays a voice clip by name (the sound manager picks the voice of the player's gender).
    std::function<void(const char*)> m_kPlayVoice;
    // Plays a named sound effect once.
    std::function<void(const char*)> m_kPlaySound;
};

// Replaces the hooks (empty functions play nothing).
void SetTextSoundHooks(TextSoundHooks kHooks);

// A key looked up in a loaded text table that has no row for it (table 1 = TextData,
// 2 = TextData2). Lookups while a table is not loaded are not misses of its data.
struct MissingTextKey
{
    uint8_t m_ucTable = 0;
    uint32_t m_uiKey = 0;
};
// The distinct misses since the last clear, in the order first seen (at most kMaxMissingTextKeys
// are kept; later ones are still reported).
constexpr size_t kMaxMissingTextKeys = 256;
size_t GetMissingTextKeyCount();
MissingTextKey GetMissingTextKey(size_t uiIndex);
void ClearMissingTextKeys();
// Called once for each key when it is first missed (the program writes it to its log, so a data
// set that lacks a text a screen shows is seen at once). Empty: nothing is called.
void SetMissingTextReport(std::function<void(const MissingTextKey&)> kReport);

// The text of the TextData row with the key, or the empty text.
const char* GetTextByHash(uint32_t uiKey);
// The same over TextData2.
const char* GetText2ByHash(uint32_t uiKey);

// A text of the text table with arguments (each already a text): a conversion of kind d, i, u or s,
// with flags, a width of at most two digits, a precision and a length modifier ("%3d", "%02u",
// "%-8s", "%ld"), takes the next argument, padded to the width (zeros for numbers with the 0 flag,
// else blanks; left-aligned with '-'); a conversion without an argument left shows nothing; "%%"
// is one '%'; any other '%' ("%n", "%x", "%*d") stands as written and takes no argument. The
// table's text is never handed to printf, so a row whose conversions do not match its arguments
// can neither read beyond them nor write anything.
std::string FormatTableText(const char* pcFormat, std::initializer_list<std::string_view> kArgs);
