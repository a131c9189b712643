#pragma once
// State record of one axis: the last raw reading and its value scaled from the raw range into
// the value range with a dead zone around the centre. Plain data, updated by the devices and read
// directly by game code.
#include <cstdint>

class InputAxis
{
public:
    // Takes a new raw reading: the previous raw and value keep the current ones, then
    //   r = inverted ? raw high + raw low - reading : reading,
    //   t = (r - raw low) / (raw high - raw low),
    //   upper = 0.5 + dead zone / 2 (single precision), lower = 0.5 - dead zone / 2,
    //   m = 0.5 + (t - upper) * 0.5 / (1 - upper) above upper, t / lower * 0.5 below lower,
    //       0.5 between,
    //   value = low + integer part of (high - low) * m.
    // With dead zone 0.2 and the range -100..100, readings -20..20 give 0, 21 gives 1, -21 gives -2.
    void SetRaw(int32_t iReading, bool bInverted, float fDeadZone);

    // The previous raw and value take the current ones.
    void SaveState();

    int32_t m_iRaw = 0;
    int32_t m_iValue = 0;
    int32_t m_iPrevRaw = 0;
    int32_t m_iPrevValue = 0;
    int32_t m_iRawLow = 0;
    int32_t m_iRawHigh = 255;
    int32_t m_iLow = -1;
    int32_t m_iHigh = 1;
};
