/*
 * Finds where a ray meets a capsule by moving the ray into a frame whose z axis is the capsule's
 * axis, then solving quadratics for the side wall and the two end spheres. RayCapsuleIntersect
 * takes that frame from OrthoBasis and returns parameters in units of the caller's direction, not
 * necessarily in ascending order. RayCapsuleHitPoints then drops those behind the origin and turns
 * the rest into points.
 */
#include "client/world/scene/RayCapsule.h"

#include <cmath>

namespace
{
constexpr double kEpsilon = 1.0 / 8388608.0; // 2^-23
}

double DVec3::Normalize()
{
    const double dLength = std::sqrt(x * x + y * y + z * z);
    if (dLength > kEpsilon)
    {
        x /= dLength, y /= dLength, z /= dLength;
        return dLength;
    }
    Set(0.0, 0.0, 0.0);
    return 0.0;
}

// Pairs z with the larger of |x| and |y|, so for a unit axis the sum under the root is at least
// 1/2 and the division stays accurate. The axis (0, 0, 1) gives u = (-1, 0, 0) and v = (0, -1, 0).
void OrthoBasis(DVec3 kAxis, DVec3& rkU, DVec3& rkV, bool bUnitAxis)
{
    if (!bUnitAxis)
        kAxis.Normalize();
    if (std::fabs(kAxis.y) <= std::fabs(kAxis.x))
    {
        const double dInv = 1.0 / std::sqrt(kAxis.z * kAxis.z + kAxis.x * kAxis.x);
        rkU.Set(-kAxis.z * dInv, 0.0, kAxis.x * dInv);
    }
    else
    {
        const double dInv = 1.0 / std::sqrt(kAxis.z * kAxis.z + kAxis.y * kAxis.y);
        rkU.Set(0.0, kAxis.z * dInv, -kAxis.y * dInv);
    }
    rkV = kAxis.Cross(rkU);
}

int32_t RayCapsuleIntersect(const DSegment& kCapsule, const DVec3& kDirection, const DVec3& kOrigin, double adT[2])
{
    DVec3 kAxis = kCapsule.kDirection;
    const double dLength = kAxis.Normalize();
    const double dRadiusSq = kCapsule.dRadius * kCapsule.dRadius;
    DVec3 kU;
    DVec3 kV;
    OrthoBasis(kAxis, kU, kV, true);

    DVec3 kE(kU.Dot(kDirection), kV.Dot(kDirection), kAxis.Dot(kDirection));
    const double dELength = kE.Normalize();
    // Roots are solved for a unit direction and dK converts them: with a direction of length 2, a
    // root of 9 becomes t = 4.5.
    const double dK = dELength > 0.0 ? 1.0 / dELength : 0.0;
    const DVec3 kRel = kOrigin - kCapsule.kOrigin;
    const DVec3 kM(kU.Dot(kRel), kV.Dot(kRel), kAxis.Dot(kRel));

    if (std::fabs(kE.z) >= 1.0 - kEpsilon || dELength < kEpsilon)
    {
        const double dQ = dRadiusSq - kM.x * kM.x - kM.y * kM.y;
        const double dG = kDirection.Dot(kCapsule.kDirection);
        if (dQ < 0.0)
            return 0;
        const double dRoot = std::sqrt(dQ);
        // Against the axis the exit comes first: origin (0, 0, 20), direction (0, 0, -2), a
        // segment from z 0 to 10 and radius 1 give t = 10.5 at z = -1, then 4.5 at z = 11.
        if (dG < 0.0)
        {
            adT[0] = (dRoot + kM.z) * dK;
            adT[1] = -(dLength - kM.z + dRoot) * dK;
            return 2;
        }
        if (dG > 0.0)
        {
            adT[0] = -(dRoot + kM.z) * dK;
            adT[1] = (dLength - kM.z + dRoot) * dK;
            return 2;
        }
        return 0;
    }

    int32_t iCount = 0;
    const auto Keep = [&](double dT) {
        adT[iCount++] = dT * dK;
        return iCount == 2;
    };
    const auto Axial = [&](double dT) { return dT * kE.z + kM.z; };

    // Cylinder.
    const double dA = kE.x * kE.x + kE.y * kE.y;
    const double dB = kE.x * kM.x + kE.y * kM.y;
    const double dC = kM.x * kM.x + kM.y * kM.y - dRadiusSq;
    const double dD = dB * dB - dA * dC;
    // The capsule lies wholly inside this infinite cylinder, so a miss rules out the end spheres
    // too.
    if (dD < 0.0)
        return 0;
    if (dD > 0.0)
    {
        const double dRoot = std::sqrt(dD);
        for (const double dT : {(-dB - dRoot) / dA, (dRoot - dB) / dA})
        {
            const double dZ = Axial(dT);
            if (dZ >= 0.0 && dZ <= dLength && Keep(dT))
                return 2;
        }
    }
    else
    {
        const double dT = -dB / dA;
        const double dZ = Axial(dT);
        if (dZ >= 0.0 && dZ <= dLength)
            Keep(dT);
    }

    // First end sphere (axial 0), then the second (axial L).
    const double dB1 = kM.Dot(kE);
    const double dC1 = kM.Dot(kM) - dRadiusSq;
    const double dD1 = dB1 * dB1 - dC1;
    if (dD1 > 0.0)
    {
        const double dRoot = std::sqrt(dD1);
        for (const double dT : {-dB1 - dRoot, dRoot - dB1})
        {
            // Only the half of the sphere beyond the segment's end is capsule surface; the other
            // half lies inside the cylinder.
            if (Axial(dT) <= 0.0 && Keep(dT))
                return 2;
        }
    }
    else if (dD1 == 0.0)
    {
        if (Axial(-dB1) <= 0.0 && Keep(-dB1))
            return 2;
    }

    const double dB2 = dB1 - dLength * kE.z;
    const double dD2 = dB2 * dB2 - (dLength * (dLength - 2.0 * kM.z) + dC1);
    if (dD2 > 0.0)
    {
        const double dRoot = std::sqrt(dD2);
        for (const double dT : {-dB2 - dRoot, dRoot - dB2})
        {
            if (Axial(dT) >= dLength && Keep(dT))
                return 2;
        }
    }
    else if (dD2 == 0.0)
    {
        if (Axial(-dB2) >= dLength)
            Keep(-dB2);
    }
    return iCount;
}

bool RayCapsuleHitPoints(const DSegment& kRay, const DSegment& kCapsule, int32_t& riCount, DVec3 akPoints[2],
                         double adT[2])
{
    const int32_t iFound = RayCapsuleIntersect(kCapsule, kRay.kDirection, kRay.kOrigin, adT);
    riCount = 0;
    for (int32_t i = 0; i < iFound; ++i)
    {
        if (adT[i] < 0.0)
            continue;
        // riCount never exceeds i, so compacting in place overwrites no unread entry: {-1, 3}
        // becomes 3 with a count of 1.
        adT[riCount] = adT[i];
        akPoints[riCount++] = kRay.kOrigin + kRay.kDirection * adT[i];
    }
    return riCount > 0;
}
