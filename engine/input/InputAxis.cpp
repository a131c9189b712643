#include "engine/input/InputAxis.h"

#include <cmath>
#include <limits>

void InputAxis::SetRaw(int32_t iReading, bool bInverted, float fDeadZone)
{
    m_iPrevRaw = m_iRaw;
    m_iPrevValue = m_iValue;
    m_iRaw = iReading;

    const double dReading = bInverted ? static_cast<double>(m_iRawHigh) + m_iRawLow - iReading : iReading;
    const double dRawSpan = static_cast<double>(m_iRawHigh) - m_iRawLow;
    // An empty raw range has no position; it reads as the centre instead of dividing by zero.
    const double dT = dRawSpan != 0.0 ? (dReading - m_iRawLow) / dRawSpan : 0.5;

    const double dHalfZone = fDeadZone * 0.5;
    const double dUpper = static_cast<float>(0.5 + dHalfZone);
    const double dLower = 0.5 - dHalfZone;
    double dM = 0.5;
    if (dT > dUpper)
        dM = 0.5 + (dT - dUpper) * 0.5 / (1.0 - dUpper);
    else if (dT < dLower)
        dM = dT / dLower * 0.5;

    // A reading far outside the raw range could leave the 32-bit range; it is held at its edge.
    double dValue = m_iLow + std::trunc((static_cast<double>(m_iHigh) - m_iLow) * dM);
    if (!(dValue >= std::numeric_limits<int32_t>::min()))
        dValue = std::numeric_limits<int32_t>::min();
    else if (dValue > std::numeric_limits<int32_t>::max())
        dValue = std::numeric_limits<int32_t>::max();
    m_iValue = static_cast<int32_t>(dValue);
}

void InputAxis::SaveState()
{
    m_iPrevRaw = m_iRaw;
    m_iPrevValue = m_iValue;
}
