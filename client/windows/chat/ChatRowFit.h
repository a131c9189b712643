#pragma once
// Fitting chat text into rows of a width, and colour tags across rows. A colour tag is written
// "{color," NAME "," TEXT "}"; when a row wrap cuts a coloured span, the next row starts with the
// span's opening again so the colour carries on. Widths come from the interface's text measure
// of a font index (MeasureUiText). Every reader stops at the terminating zero and never splits a
// double-byte character. Main thread only.
#include <cstddef>
#include <cstdint>

// Longest colour name a tag may carry; longer names are not read as a tag.
constexpr size_t kMaxColorTagName = 127;
// Room for an opening "{color," NAME "," and its terminator.
constexpr size_t kColorTagPrefixSize = 8 + kMaxColorTagName + 1;

// How many bytes of the text start a row of the width: characters are measured one by one and
// summed; the character that would exceed the width ends the row before it, unless the character
// after it is a blank (then it is still taken and the blank begins the next row). A row takes at
// least one character. 0 for a null or empty text.
uint32_t FitChatRow(uint32_t uiFont, const char* pcText, int32_t iWidth);

// How many bytes of the text start a row of the width when colour tags are hidden: FitChatRow,
// fitted again with the width of the first opening tag (MeasureColorTagPrefix) added when the
// bytes taken hold one (HasColorTag). A row never ends inside a tag's opening "{color," NAME ",":
// it ends before the opening instead (the next row starts with it), or, for an opening at the
// row's start, takes it whole. 0 for a null or empty text.
uint32_t FitTaggedChatRow(uint32_t uiFont, const char* pcText, int32_t iWidth);

// The width of the text's first opening tag ("{color," and the name, without the comma after
// it), which is drawn as nothing; 0 when the text holds no "{color," followed later by a ",".
int32_t MeasureColorTagPrefix(uint32_t uiFont, const char* pcText);

// Whether the row ends inside a colour tag: scanning from the start, each "{color," NAME ","
// opens a tag and makes rpcPrefix its opening; the first "}" met while a tag is open ends the scan
// with false. True when a tag is open at the row's end. pcPrefix holds kColorTagPrefixSize bytes.
bool FindOpenColorTag(const char* pcRow, char* pcPrefix);

// Whether the first uiBytes bytes of the text hold the opening "{color,".
bool HasColorTag(const char* pcText, size_t uiBytes);
