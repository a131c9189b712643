/*
 * Builds, grows and places bounding spheres, and tests whether two of them meet while moving in
 * straight lines. The motion tests treat sphere 0 as fixed and give sphere 1 the relative velocity
 * W, so the centre offset at time t is D + W t. Its squared length, fSqrD + 2 b t + a t^2, is
 * compared with the squared radius sum. MovingSpheresTouch only needs the minimum of that
 * quadratic within the span, while MovingSpheresContact solves it for the first contact and
 * derives the point and normals from it.
 */
#include "engine/core/math/NiSphereBound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/NiMath.h"
#include "engine/core/math/NiTransform3D.h"

bool NiSphereBound::Equals(const NiSphereBound& kOther) const
{
    return m_fRadius == kOther.m_fRadius && m_kCenter.Equals(kOther.m_kCenter);
}

void NiSphereBound::ComputeFromPoints(int32_t iCount, const NiPoint3* pkPoints)
{
    if (iCount <= 0 || pkPoints == nullptr)
    {
        m_kCenter = NiPoint3::ZERO;
        m_fRadius = 0.0f;
        return;
    }
    // Seeding from the first point keeps the origin out of the extremes when no point lies near
    // it.
    NiPoint3 kMin = pkPoints[0];
    NiPoint3 kMax = pkPoints[0];
    for (int32_t i = 1; i < iCount; ++i)
    {
        const NiPoint3& p = pkPoints[i];
        kMin.x = std::min(kMin.x, p.x);
        kMin.y = std::min(kMin.y, p.y);
        kMin.z = std::min(kMin.z, p.z);
        kMax.x = std::max(kMax.x, p.x);
        kMax.y = std::max(kMax.y, p.y);
        kMax.z = std::max(kMax.z, p.z);
    }
    // The centre must be final before distances are taken, hence a second pass. Points (0, 0, 0),
    // (4, 0, 0) and (0, 2, 0) give centre (2, 1, 0) and radius sqrt(5).
    m_kCenter = NiPoint3((kMin.x + kMax.x) * 0.5f, (kMin.y + kMax.y) * 0.5f, (kMin.z + kMax.z) * 0.5f);
    float fMaxSqr = 0.0f;
    for (int32_t i = 0; i < iCount; ++i)
        fMaxSqr = std::max(fMaxSqr, pkPoints[i].Subtract(m_kCenter).SqrLength());
    m_fRadius = std::sqrt(fMaxSqr);
}

void NiSphereBound::Merge(const NiSphereBound& kOther)
{
    const float fDelta = kOther.m_fRadius - m_fRadius;
    const NiPoint3 kDiff = m_kCenter.Subtract(kOther.m_kCenter);
    const float fSqrDistance = kDiff.SqrLength();
    // One sphere encloses the other exactly when the radii differ by at least the centre distance;
    // squaring postpones the root until it is needed.
    if (fDelta * fDelta >= fSqrDistance)
    {
        if (fDelta >= 0.0f)
            *this = kOther;  // the other sphere encloses this one
        return;              // otherwise this one already encloses the other
    }
    const float fDistance = std::sqrt(fSqrDistance);
    // Places the centre midway between the outermost points on the line of centres. Radius 1 at x
    // = 0 merged with radius 2 at x = 4 gives centre x = 2.5 and radius 3.5, covering -1 to 6. For
    // nearly coincident centres the old centre stays, avoiding a division by almost zero.
    if (fDistance > 1e-6f)
        m_kCenter = kOther.m_kCenter.Add(kDiff.Scale((fDistance - fDelta) / (2.0f * fDistance)));
    m_fRadius = (fDistance + m_fRadius + kOther.m_fRadius) * 0.5f;
}

void NiSphereBound::Transform(const NiSphereBound& kBound, const NiTransform3D& kTransform)
{
    // Each statement reads only the bound's member that it replaces, so kBound may be this same
    // object.
    m_kCenter = kTransform.m_kRotate.TimesPoint(kBound.m_kCenter.Scale(kTransform.m_fScale))
                    .Add(kTransform.m_kTranslate);
    m_fRadius = kBound.m_fRadius * kTransform.m_fScale;
}

bool NiSphereBound::MovingSpheresTouch(float fTime, const NiSphereBound& kSphere0, const NiPoint3& kVelocity0,
                                       const NiSphereBound& kSphere1, const NiPoint3& kVelocity1)
{
    const NiPoint3 kW = kVelocity1.Subtract(kVelocity0);
    const float a = kW.SqrLength();
    const NiPoint3 kD = kSphere1.m_kCenter.Subtract(kSphere0.m_kCenter);
    const float fSqrD = kD.SqrLength();
    const float R = kSphere0.m_fRadius + kSphere1.m_fRadius;
    const float b = kD.Dot(kW);
    // b is negative while the centres approach. Without relative motion, or when separating, the
    // start of the span is the closest moment.
    if (a > 0.0f && b <= 0.0f)
    {
        if (b < -a * fTime)  // the closest approach lies beyond the time span
            return R * R >= fSqrD + fTime * (2.0f * b + a * fTime);
        // The minimum, fSqrD - b^2 / a, is compared after multiplying through by a, which avoids
        // the division.
        return a * R * R >= a * fSqrD - b * b;
    }
    return R * R >= fSqrD;
}

bool NiSphereBound::MovingSpheresContact(float fTime, const NiSphereBound& kSphere0, const NiPoint3& kVelocity0,
                                         const NiSphereBound& kSphere1, const NiPoint3& kVelocity1,
                                         float& fContactTime, NiPoint3& kPoint, bool bWantNormals,
                                         NiPoint3& kNormal0, NiPoint3& kNormal1)
{
    const NiPoint3& c0 = kSphere0.m_kCenter;
    const NiPoint3& c1 = kSphere1.m_kCenter;
    const NiPoint3 kW = kVelocity1.Subtract(kVelocity0);
    const float a = kW.SqrLength();
    const NiPoint3 kD = c1.Subtract(c0);
    const float fSqrD = kD.SqrLength();
    const float R = kSphere0.m_fRadius + kSphere1.m_fRadius;
    const float b = kD.Dot(kW);

    auto writeNormals = [&](NiPoint3 kCentreDiff) {
        if (!bWantNormals)
            return;
        // Works on the by-value copy, leaving the caller's offset intact; coincident centres yield
        // zero normals.
        kCentreDiff.Unitize();
        kNormal0 = kCentreDiff;
        kNormal1 = NiPoint3(-kCentreDiff.x, -kCentreDiff.y, -kCentreDiff.z);
    };
    auto touchNow = [&]() {
        fContactTime = 0.0f;
        kPoint = c0.Add(c1).Scale(0.5f);
        writeNormals(kD);
        return true;
    };

    if (a <= 0.0f || b > 0.0f)
    {
        if (fSqrD <= R * R)
            return touchNow();
        return false;
    }
    // The spheres are still closing at the end of the span, so being apart there means they were
    // apart throughout.
    if (b < -a * fTime && fSqrD + fTime * (2.0f * b + a * fTime) > R * R)
        return false;
    const float k = fSqrD - R * R;
    const float fDiscriminant = b * b - a * k;
    if (fDiscriminant < 0.0f)
        return false;
    // Must precede the root below, which would lie at or before time 0 for spheres already
    // overlapping.
    if (k <= 0.0f)
        return touchNow();

    // The smaller root is the moment of entry. With D = (5, 0, 0), W = (-1, 0, 0) and R = 2, a =
    // 1, b = -5 and k = 21 give t = 3.
    float t = -(std::sqrt(fDiscriminant) + b) / a;
    // Earlier tests already place the root within the span, so both clamps only absorb rounding.
    if (t < 0.0f)
        t = 0.0f;
    if (t > fTime)
        t = fTime;
    const NiPoint3 kDAtContact = kD.Add(kW.Scale(t));
    // Two point spheres (R = 0) touch at a shared centre; avoid the 0/0 of r0 / R there.
    const float fShare = R > 0.0f ? kSphere0.m_fRadius / R : 0.0f;
    fContactTime = t;
    // Starts at sphere 0's centre at time t and goes the fraction r0 / R towards sphere 1, which
    // lands on both surfaces.
    kPoint = c0.Add(kVelocity0.Scale(t)).Add(kDAtContact.Scale(fShare));
    writeNormals(kDAtContact);
    return true;
}

bool Float4Differs(const NiSphereBound& kA, const NiSphereBound& kB)
{
    const float afA[4] = {kA.m_kCenter.x, kA.m_kCenter.y, kA.m_kCenter.z, kA.m_fRadius};
    const float afB[4] = {kB.m_kCenter.x, kB.m_kCenter.y, kB.m_kCenter.z, kB.m_fRadius};
    return Float4Differs(afA, afB);
}
