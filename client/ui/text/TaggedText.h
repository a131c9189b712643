#pragma once
// Reading interface texts: characters of the code page (a lead byte with its trail byte is one
// character, never read past the terminator) and colour tags {color,NAME,text}. Every reader
// stops at the terminating zero, also inside a tag. Main thread only.
#include "engine/core/math/NiColor.h"

#include <cstddef>
#include <cstdint>

// Bytes of the character at the text position: 2 for a lead byte followed by a byte that is not
// the terminator, else 1.
inline size_t TextCharLength(const char* pcText)
{
    const auto ucFirst = static_cast<uint8_t>(pcText[0]);
    return (ucFirst >= 0x81 && ucFirst <= 0xFE && pcText[1] != '\0') ? 2 : 1;
}

// The 16-bit glyph code of the character: a double-byte character's bytes as a little-endian
// number, a single byte sign-extended.
inline uint16_t GlyphCodeOf(const char* pcText)
{
    if (TextCharLength(pcText) == 2)
        return static_cast<uint16_t>(static_cast<uint8_t>(pcText[0]) | (static_cast<uint8_t>(pcText[1]) << 8));
    return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(pcText[0])));
}

// What a "{" at the text position is, with tags on.
struct ColorTagRead
{
    enum Kind
    {
        ORDINARY,       // the "{" is a character; reading goes on right after it
        ORDINARY_SKIP,  // the "{" is a character; reading goes on after the colour name's ","
        COLOR,          // a colour tag; reading goes on after the colour name's ","
    };
    Kind m_eKind = ORDINARY;
    const char* m_pcNext = nullptr;  // where reading goes on
    NiColorRGBA m_kColor;
    char m_acName[65] = {};          // the colour name as read (blanks dropped, at most 64)
};

// Reads a tag at pcBrace (which holds "{"). bColorSeen: a colour tag was already recognised in
// the text being read (an unknown colour name then skips the tag's words).
ColorTagRead ReadColorTag(const char* pcBrace, bool bColorSeen);

// The colour of a name ("red", "blue", "yellow"; letter case ignored); false for other names.
bool ColorOfName(const char* pcName, NiColorRGBA& rkColor);
