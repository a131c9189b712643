/*
 * Builds planes as a normal plus the constant normal . p, written together so the two stay in
 * step, and classifies points by the sign of normal . p - constant.
 */
#include "engine/core/math/NiPlaneEquation.h"

#include "engine/core/math/NiMath.h"

NiPlaneEquation::NiPlaneEquation(const NiPoint3& kNormal, const NiPoint3& kPoint)
{
    SetFromPoint(kNormal, kPoint);
}

void NiPlaneEquation::Set(const NiPoint3& kNormal, float fConstant)
{
    m_kNormal = kNormal;
    m_fConstant = fConstant;
}

void NiPlaneEquation::SetFromPoint(const NiPoint3& kNormal, const NiPoint3& kPoint)
{
    m_kNormal = kNormal;
    m_fConstant = kNormal.Dot(kPoint);
}

int NiPlaneEquation::SideOf(const NiPoint3& kPoint) const
{
    // The sign holds for a normal of any non-zero length, but the value is a distance only for a
    // unit one. Normal (0, 0, 1), constant 5 and point (0, 0, 3) give -2, so side 2.
    const float fDistance = m_kNormal.Dot(kPoint) - m_fConstant;
    if (fDistance < 0.0f)
        return 2;
    if (fDistance > 0.0f)
        return 1;
    return 0;
}

bool Float4Differs(const NiPlaneEquation& kA, const NiPlaneEquation& kB)
{
    const float afA[4] = {kA.m_kNormal.x, kA.m_kNormal.y, kA.m_kNormal.z, kA.m_fConstant};
    const float afB[4] = {kB.m_kNormal.x, kB.m_kNormal.y, kB.m_kNormal.z, kB.m_fConstant};
    return Float4Differs(afA, afB);
}
