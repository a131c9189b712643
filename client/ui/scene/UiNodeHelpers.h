#pragma once
// Small helpers of the UI toolkit shared by windows and other subsystems: fitting a text into a
// width line by line, and (UiSceneHelpers.h) scene loading and node lookups. Main thread only.
#include <cstddef>
#include <cstdint>

class GlyphAtlasFont;

// Room of a line buffer that callers of FitTextToWidth use.
constexpr size_t kFitTextLineSize = 1024;

// Copies the first line of the text that fits the width (measured with the font's host
// measure) into the destination of uiDestSize bytes and answers its byte count (0 at the end of
// the text). A whole text that fits is copied with its terminator. Otherwise the line ends at
// a blank: the blank where the text stopped fitting, or the nearest among the last 19 copied
// bytes; without one the last 20 bytes go back to the next line. The result never splits a
// double-byte character, never exceeds uiDestSize - 1 and, for a non-empty text, is at least
// one character, so callers always advance.
int32_t FitTextToWidth(char* pcDest, size_t uiDestSize, const char* pcText, GlyphAtlasFont* pkFont, int32_t iWidth);
// Moves past blanks and tabs.
void SkipBlanks(const char*& rpcText);
