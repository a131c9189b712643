#pragma once
// The sample world's check of the game page's option record (28/20): 64 bytes, the record's tag
// first (D6 07 0B 18 00), every switch 0 or 1, and the 15 bytes after the 49-byte record zero.
#include <string>

class ByteReader;

// An empty text when the body is a sound record; otherwise what is wrong with it.
std::string CheckSystemOptionsBody(const ByteReader& kPayload);
