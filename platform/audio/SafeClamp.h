#pragma once
// Clamping of values that callers (and the scene files behind them) may give as anything,
// NaN included: NaN becomes the low end, so OpenAL never sees an invalid value.
#include <algorithm>
#include <cmath>

namespace miles
{
inline float SafeClamp(float fValue, float fLow, float fHigh)
{
    return std::isnan(fValue) ? fLow : std::clamp(fValue, fLow, fHigh);
}
}  // namespace miles
