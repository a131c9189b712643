#pragma once
// The chat spam-filter settings exchanged with the server (3 bytes, the same order both ways):
// show-filtered flag, spam-check flag, threshold percent (50 to 100 in steps of 5).
#include <cstddef>
#include <cstdint>

class ByteReader;

struct ChatSpamSettings
{
    static constexpr size_t kBytes = 3;

    uint8_t ucShowFiltered = 0;
    uint8_t ucSpamCheck = 1;
    uint8_t ucThresholdPercent = 55;

    // Reads the record; false (the settings untouched) when the message is shorter.
    bool Read(ByteReader& kReader);
    // Writes the 3 bytes.
    void Write(uint8_t* pucOut) const;
};
