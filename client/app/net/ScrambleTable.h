#pragma once
// The 499-byte table that scrambles every client-to-server message body: each body byte is
// combined by exclusive-or with the table byte at the transport's running index. The server
// uses the same table; a deployment replaces the values in ScrambleTable.cpp (and nowhere else).
#include <cstdint>

constexpr int kScrambleTableSize = 499;
extern const uint8_t kScrambleTable[kScrambleTableSize];

// The same table followed by its first 255 bytes again: a body of up to 255 bytes starting at
// any index 0..498 reads its table bytes in one run, without wrapping. Built from kScrambleTable.
constexpr int kScrambleRunOnSize = kScrambleTableSize + 255;
struct ScrambleRunOn
{
    uint8_t aucBytes[kScrambleRunOnSize];
};
extern const ScrambleRunOn kScrambleRunOn;
