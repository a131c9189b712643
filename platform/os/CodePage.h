#pragma once
// The game's texts are bytes of one fixed double-byte code page (CP949), whatever the host's
// locale: a lead byte (0x81..0xFE) is always taken together with the byte after it. These tests
// and case rules never split such a pair; single-byte letters follow ASCII.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline bool IsLeadByte(uint8_t uiByte)
{
    return uiByte >= 0x81 && uiByte <= 0xFE;
}

// Bytes of the character that starts at uiIndex: 2 for a lead byte followed by another byte,
// else 1 (a lead byte at the text's end stands alone).
inline size_t CharLengthAt(std::string_view kText, size_t uiIndex)
{
    return (IsLeadByte(static_cast<uint8_t>(kText[uiIndex])) && uiIndex + 1 < kText.size()) ? 2 : 1;
}

// Upper-cases single-byte letters a..z in place; double-byte characters are left whole.
void UpperCaseCodePage(char* pcText, size_t uiLength);
// Compares two texts ignoring the case of single-byte letters, character by character; <0, 0,
// >0 like strcmp.
int CompareNoCaseCodePage(std::string_view kA, std::string_view kB);
// The first index at or after uiFrom, on a character boundary of the haystack, where the needle
// occurs byte for byte; npos when none (or for an empty needle).
size_t FindCodePage(std::string_view kHaystack, std::string_view kNeedle, size_t uiFrom = 0);
// The longest prefix of the text of at most uiMaxBytes bytes that does not split a character.
size_t FitCodePage(std::string_view kText, size_t uiMaxBytes);

// Conversions between the game's code page and UTF-8 (the desktop's text: typed text, the
// clipboard, file names shown to the user). Characters the other side has no form for are
// dropped, as are malformed sequences; the rest converts whole.
std::string CodePageFromUtf8(std::string_view kUtf8);
std::string Utf8FromCodePage(std::string_view kText);
