#pragma once
// The 499-byte table that scrambles every client-to-server message body: each body byte is
// combined by exclusive-or with the table byte at the transport's running index. The server
// uses the same table; a deployment replaces the values in ScrambleTable.cpp (and nowhere else).
#include <cstdint>

constexpr int kScrambleTableSize = 499;
extern const uint8_t kScrambleTable[kScrambleTableSize];
