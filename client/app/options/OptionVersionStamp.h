#pragma once
// The 6-byte version stamp every option record begins with: a 16-bit number and three 8-bit
// numbers, which a load compares, then one byte that is neither compared nor set to a fixed value.
#include <cstdint>

struct OptionVersionStamp
{
    uint16_t usFirst = 0;
    uint8_t ucSecond = 0;
    uint8_t ucThird = 0;
    uint8_t ucFourth = 0;
    uint8_t ucUnchecked = 0;

    // True when the four compared numbers are equal.
    bool Matches(const OptionVersionStamp& kOther) const
    {
        return usFirst == kOther.usFirst && ucSecond == kOther.ucSecond && ucThird == kOther.ucThird &&
               ucFourth == kOther.ucFourth;
    }
};

constexpr uint32_t kOptionVersionStampBytes = 6;
