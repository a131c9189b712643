#pragma once
// The search-match highlighting of the guild lists: the first occurrence of the search text in a
// cell, found by walking the cell a whole character at a time in the game's double-byte code page
// (a lead byte and the byte after it are one character), is wrapped in the colour tag of the
// tagged text control ("{color,yellow," ... "}"). A single-byte search text never matches the
// second byte of a double-byte character; the comparison is byte-exact and case-sensitive. The
// result has no fixed size (a long cell or search text cannot overflow anything).
#include <string>
#include <string_view>

// The highlighted cell text, or the cell text unchanged when the search text does not occur (or is
// empty).
std::string HighlightSearchMatch(std::string_view kCell, std::string_view kSearch);
