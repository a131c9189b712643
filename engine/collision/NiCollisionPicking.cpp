/*
 * Answers the two ray queries behind picking: a cheap rejection by bounding sphere and an exact
 * hit on a triangle. Both compare scaled quantities, so the direction is never normalised.
 */
#include "engine/collision/NiCollisionPicking.h"

#include "engine/core/math/NiSphereBound.h"
#include "engine/core/scene/nodes/NiAVObject.h"

bool RayHitsWorldBound(const NiAVObject& kObject, const NiPoint3& kOrigin, const NiPoint3& kDirection)
{
    const NiSphereBound& kBound = kObject.GetWorldBound();
    NiPoint3 kD = kOrigin.Subtract(kBound.m_kCenter);
    // With the ray put into the sphere equation, |d|^2 t^2 + 2bt + g = 0; g <= 0 means the origin
    // is inside or on the sphere.
    float g = kD.Dot(kD) - kBound.m_fRadius * kBound.m_fRadius;
    if (g <= 0.0f)
        return true;
    float b = kD.Dot(kDirection);
    if (b >= 0.0f)
        return false;
    // Real roots need b^2 >= |d|^2 g; b < 0 already puts them ahead of the origin.
    return kDirection.Dot(kDirection) * g <= b * b;
}

bool IntersectRayTriangle(const NiPoint3& kOrigin, const NiPoint3& kDirection, const NiPoint3& kP0,
                          const NiPoint3& kP1, const NiPoint3& kP2, bool bFrontOnly, NiPoint3& rkPoint, float& rfT,
                          float& rfU, float& rfV)
{
    NiPoint3 kE1 = kP1.Subtract(kP0);
    NiPoint3 kE2 = kP2.Subtract(kP0);
    NiPoint3 kH = kDirection.Cross(kE2);
    float fDet = kE1.Dot(kH);
    NiPoint3 kT = kOrigin.Subtract(kP0);
    NiPoint3 kQ = kT.Cross(kE1);
    float u = kT.Dot(kH), v = kDirection.Dot(kQ), t = kE2.Dot(kQ);
    rfU = u;
    rfV = v;
    rfT = t;
    // u, v and t still carry the factor fDet, so the limits are compared with fDet and the
    // division waits for a hit.
    if (fDet >= 0.00001f)
    {
        if (u < 0.0f || u > fDet || v < 0.0f || u + v > fDet || t < 0.0f)
            return false;
    }
    else
    {
        // A negative determinant is a back face and flips every comparison below; near zero the
        // ray runs parallel to the plane or the triangle is degenerate.
        if (fDet > -0.00001f || bFrontOnly)
            return false;
        if (u > 0.0f || u < fDet || v > 0.0f || u + v < fDet || t > 0.0f)
            return false;
    }
    float f = 1.0f / fDet;
    rfT = f * t;
    rfU = f * u;
    rfV = f * v;
    rkPoint = kOrigin.Add(kDirection.Scale(rfT));
    return true;
}
