#pragma once
// The sample world's checks of the chat settings the game stores: the game page's option record
// (28/20: 64 bytes, the record's tag first (D6 07 0B 18 00), every switch 0 or 1, and the 15 bytes
// after the 49-byte record zero) and the chat window's spam-filter settings (2/70: 3 bytes, the
// show-filtered and spam-check flags 0 or 1, the threshold 50 to 100 percent in steps of 5).
#include <string>

class ByteReader;

// An empty text when the body is a sound record; otherwise what is wrong with it.
std::string CheckSystemOptionsBody(const ByteReader& kPayload);
// An empty text when the body is a sound spam-filter record; otherwise what is wrong with it.
std::string CheckSpamSettingsBody(const ByteReader& kPayload);
