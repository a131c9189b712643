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

// The text of the TextData row with the key, or the empty text.
const char* GetTextByHash(uint32_t uiKey);
// The same over TextData2.
const char* GetText2ByHash(uint32_t uiKey);

// A text of the text table with arguments: "%s" and "%d" take the next argument (already a text),
// "%%" is one '%', any other '%' stands as written and a missing argument is empty. The table's
// text is never handed to printf, so a stray conversion in it cannot read beyond the arguments.
std::string FormatTableText(const char* pcFormat, std::initializer_list<std::string_view> kArgs);
