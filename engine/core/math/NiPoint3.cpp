#include "engine/core/math/NiPoint3.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/NiMath.h"

const NiPoint3 NiPoint3::ZERO(0.0f, 0.0f, 0.0f);

NiPoint3 NiPoint3::Add(const NiPoint3& kOther) const
{
    return NiPoint3(x + kOther.x, y + kOther.y, z + kOther.z);
}

NiPoint3 NiPoint3::Subtract(const NiPoint3& kOther) const
{
    return NiPoint3(x - kOther.x, y - kOther.y, z - kOther.z);
}

void NiPoint3::AddInPlace(const NiPoint3& kOther)
{
    x += kOther.x;
    y += kOther.y;
    z += kOther.z;
}

NiPoint3 NiPoint3::Scale(float fScale) const
{
    return NiPoint3(x * fScale, y * fScale, z * fScale);
}

void NiPoint3::ScaleInPlace(float fScale)
{
    x *= fScale;
    y *= fScale;
    z *= fScale;
}

NiPoint3 NiPoint3::DivideByScalar(float fDivisor) const
{
    const float fRecip = 1.0f / fDivisor;
    return NiPoint3(x * fRecip, y * fRecip, z * fRecip);
}

float NiPoint3::Dot(const NiPoint3& kOther) const
{
    return x * kOther.x + y * kOther.y + z * kOther.z;
}

NiPoint3 NiPoint3::Cross(const NiPoint3& kOther) const
{
    return NiPoint3(y * kOther.z - z * kOther.y,
                    z * kOther.x - x * kOther.z,
                    x * kOther.y - y * kOther.x);
}

NiPoint3 NiPoint3::UnitCross(const NiPoint3& kOther) const
{
    NiPoint3 kCross = Cross(kOther);
    kCross.Unitize();
    return kCross;
}

float NiPoint3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float NiPoint3::SqrLength() const
{
    return x * x + y * y + z * z;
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
    x = 0.0f;
    y = 0.0f;
    z = 0.0f;
    return 0.0f;
}

void NiPoint3::FastUnitize()
{
    const float fSqrLength = x * x + y * y + z * z;
    uint32_t uiBits;
    std::memcpy(&uiBits, &fSqrLength, sizeof(uiBits));
    if (uiBits == 0)
        return;  // the zero vector stays zero (and -0.0 squared is +0.0)

    const float fRecip = 1.0f / FastSqrtOfBits(uiBits);
    x *= fRecip;
    y *= fRecip;
    z *= fRecip;
}

bool NiPoint3::Equals(const NiPoint3& kOther) const
{
    return x == kOther.x && y == kOther.y && z == kOther.z;
}

bool NiPoint3::NotEquals(const NiPoint3& kOther) const
{
    return !Equals(kOther);
}

NiPoint3 ScalePoint3(float fScale, const NiPoint3& kVector)
{
    return kVector.Scale(fScale);
}
