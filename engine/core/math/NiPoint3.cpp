/*
 * Normalises vectors either exactly, with a cut-off for tiny lengths, or quickly through a square
 * root looked up from the float's bits.
 */
#include "engine/core/math/NiPoint3.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/NiMath.h"

const NiPoint3 NiPoint3::ZERO(0.0f, 0.0f, 0.0f);

NiPoint3 NiPoint3::UnitCross(const NiPoint3& kOther) const
{
    NiPoint3 kCross = Cross(kOther);
    kCross.Unitize();
    return kCross;
}

float NiPoint3::Unitize()
{
    const float fLength = Length();
    if (fLength > 1e-6f)
    {
        x /= fLength;
        y /= fLength;
        z /= fLength;
        return fLength;
    }
    // Reached by a NaN length too, since NaN fails the comparison above; parallel vectors in
    // UnitCross also end here.
    x = 0.0f;
    y = 0.0f;
    z = 0.0f;
    return 0.0f;
}

void NiPoint3::FastUnitize()
{
    const float fSqrLength = x * x + y * y + z * z;
    uint32_t uiBits;
    // Copying the bytes reads the float's bits without breaking the aliasing rules.
    std::memcpy(&uiBits, &fSqrLength, sizeof(uiBits));
    if (uiBits == 0)
        return;  // the zero vector stays zero (and -0.0 squared is +0.0)

    const float fRecip = 1.0f / FastSqrtOfBits(uiBits);
    x *= fRecip;
    y *= fRecip;
    z *= fRecip;
}

