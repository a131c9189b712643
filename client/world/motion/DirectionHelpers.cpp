#include "client/world/motion/DirectionHelpers.h"

#include "engine/core/math/NiMath.h"

float SignedAngle(const NiPoint3& kA, const NiPoint3& kB, const NiPoint3& kAxis, bool bFullCircle)
{
    NiPoint3 kUnitA = kA;
    NiPoint3 kUnitB = kB;
    NiPoint3 kUnitAxis = kAxis;
    kUnitA.Unitize();
    kUnitB.Unitize();
    kUnitAxis.Unitize();

    // kAhead is a quarter turn ahead of a about the axis; both directions are projected into the
    // plane of the axis before they are compared.
    const NiPoint3 kAhead = kUnitAxis.UnitCross(kUnitA);
    const NiPoint3 kPlaneA = kAhead.UnitCross(kUnitAxis);
    const NiPoint3 kPlaneB = kUnitAxis.Cross(kUnitB).UnitCross(kUnitAxis);

    // ClampedACos clamps the cosine to [-1, 1] before the arc cosine.
    const float fAngle = ClampedACos(kPlaneA.Dot(kPlaneB));
    if (kAhead.Dot(kPlaneB) < 0.0f)
        return bFullCircle ? NI_TWO_PI - fAngle : -fAngle;
    return fAngle;
}

void MakeLookRotation(const NiPoint3& kDirection, NiMatrix3x3& kOut)
{
    const NiPoint3 kUp(0.0f, 0.0f, 1.0f);
    NiPoint3 kBack = kDirection.Scale(-1.0f);
    kBack.Unitize();
    const NiPoint3 kSide = kBack.UnitCross(kUp);
    const NiPoint3 kAlong = kUp.UnitCross(kSide);
    kOut.FromColumns(kSide, kAlong, kUp);
}

void MakeRotationAlong(const NiPoint3& kDirection, NiMatrix3x3& kOut)
{
    NiPoint3 kAlong = kDirection;
    kAlong.Unitize();
    const NiPoint3 kSide = Perpendicular(kAlong);
    const NiPoint3 kThird = kSide.UnitCross(kAlong);
    kOut.FromColumns(kSide, kAlong, kThird);
}
