#pragma once
// The constants of the rolling XOR that protects flagged data-table files. The program that
// writes such files and the client that reads them must share them; a deployment replaces
// this one set to match its own files.
#include <cstdint>

struct TableScrambleKey
{
    // next key = (position * m_ucPositionFactor) ^ (key * m_ucKeyFactor + m_ucKeyAddend), in bytes.
    uint8_t m_ucPositionFactor;
    uint8_t m_ucKeyFactor;
    uint8_t m_ucKeyAddend;
};

inline constexpr TableScrambleKey kTableScrambleKey = {0x1D, 0x35, 0x6B};
