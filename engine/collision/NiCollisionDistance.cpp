/*
 * Measures squared distances between points, segments, triangles, parallelograms and oriented
 * boxes, and reports where on each shape the closest points lie. The queries build on one another:
 * triangle against parallelogram runs segment queries on their edges, and those first look for a
 * plane crossing and then fall back on segment-segment and point queries. Segment against box
 * instead moves the segment into box coordinates, solves for its whole line in LineBoxQuery, and
 * turns to the point-box query when the answer lies beyond an end. The remaining functions compare
 * and stream the shapes, compute barycentric weights and fit a box to points.
 */
#include "engine/collision/NiCollisionDistance.h"

#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cmath>

namespace
{
inline NiPoint3 Sub(const NiPoint3& a, const NiPoint3& b) { return NiPoint3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline NiPoint3 AddP(const NiPoint3& a, const NiPoint3& b) { return NiPoint3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline NiPoint3 Mul(const NiPoint3& a, float f) { return NiPoint3(a.x * f, a.y * f, a.z * f); }
inline float Clamp01(float f) { return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

// Closest point of the plane spanned by E0, E1 through B to P, as (s, t); false when the edges
// are (nearly) parallel.
bool PlaneParameters(const NiPoint3& kP, const NiPoint3& kB, const NiPoint3& kE0, const NiPoint3& kE1, float& rfS,
                     float& rfT)
{
    NiPoint3 kD = Sub(kP, kB);
    // Solves the 2x2 normal equations for D = s E0 + t E1, so an offset of P off the plane drops
    // out. With E0 = (2,0,0), E1 = (0,4,0) and D = (1,1,5): a = 4, b = 0, g = 16, d = 2, e = 4,
    // det = 64, giving s = 32/64 = 0.5 and t = 16/64 = 0.25.
    float a = kE0.Dot(kE0), b = kE0.Dot(kE1), g = kE1.Dot(kE1);
    float d = kE0.Dot(kD), e = kE1.Dot(kD);
    float det = a * g - b * b;
    // The tolerance scales with a * g, so the test depends on the angle between the edges and not
    // on their size. When a * g is zero the factor 1 stands in and det fails. The negated
    // comparison also sends NaN down the false path, so the divisions below have a usable det.
    if (!(std::fabs(det) > 1e-12f * (a * g > 0.0f ? a * g : 1.0f)) || !std::isfinite(det))
        return false;
    rfS = (g * d - b * e) / det;
    rfT = (a * e - b * d) / det;
    return true;
}

// Segment crossing of the plane B + s E0 + t E1: r, s, t; false when parallel.
bool SegmentPlaneCrossing(const NiLineSegment& kSeg, const NiPoint3& kB, const NiPoint3& kE0, const NiPoint3& kE1,
                          float& rfR, float& rfS, float& rfT)
{
    NiPoint3 kN = kE0.Cross(kE1);
    float fNM = kN.Dot(kSeg.m_kDirection);
    // N . M is compared with the product of the lengths, which bounds the sine of the angle
    // between line and plane. A zero direction or a zero normal compares 0 > 0 and is rejected
    // here too.
    if (!(std::fabs(fNM) > 0.00001f * kN.Length() * kSeg.m_kDirection.Length()))
        return false;
    // r is not limited to [0, 1], nor are s and t limited to the shape: this is the crossing of
    // the infinite line and plane. Callers must test the ranges themselves, and only after a true
    // return.
    rfR = kN.Dot(Sub(kB, kSeg.m_kOrigin)) / fNM;
    return PlaneParameters(SegmentPointAt(kSeg, rfR), kB, kE0, kE1, rfS, rfT);
}

// Closest points of a line (point + s dir, in box coordinates) and an axis-aligned box of the
// given half-extents: Solve() leaves afPnt at the box point, fParam at the line parameter and
// returns the squared distance. Axes with a negative direction are reflected first so that every
// direction component is non-negative; the cases follow the number of zero components.
struct LineBoxQuery
{
    // afPnt is both input and output: the line's point goes in and the box point comes out. afDir
    // is left reflected after Solve(), so load both again before solving another line.
    float afPnt[3] = {};
    float afDir[3] = {};
    float afExt[3] = {};
    float fParam = 0.0f;
    float fSqr = 0.0f;

    float Solve()
    {
        bool abReflect[3];
        for (int k = 0; k < 3; ++k)
        {
            // Mirroring an axis maps the box onto itself and changes neither distances nor the
            // line parameter. Hence only afPnt has to be mirrored back at the end, while fParam
            // and fSqr stand as they are.
            abReflect[k] = afDir[k] < 0.0f;
            if (abReflect[k])
            {
                afPnt[k] = -afPnt[k];
                afDir[k] = -afDir[k];
            }
        }
        fSqr = 0.0f;
        fParam = 0.0f;
        const bool b0 = afDir[0] > 0.0f, b1 = afDir[1] > 0.0f, b2 = afDir[2] > 0.0f;
        if (b0 && b1 && b2)
            CaseNoZeros();
        else if (b0 && b1)
            CaseOneZero(0, 1, 2);
        else if (b0 && b2)
            CaseOneZero(0, 2, 1);
        else if (b1 && b2)
            CaseOneZero(1, 2, 0);
        else if (b0)
            CaseTwoZeros(0, 1, 2);
        else if (b1)
            CaseTwoZeros(1, 0, 2);
        else if (b2)
            CaseTwoZeros(2, 0, 1);
        else
            CasePoint();
        for (int k = 0; k < 3; ++k)
            if (abReflect[k])
                afPnt[k] = -afPnt[k];
        // The edge and corner cases subtract a projection term from a sum of squares, so rounding
        // can leave a tiny negative value where the distance is close to zero.
        return std::fabs(fSqr);
    }

private:
    // Clamps one coordinate into its extent, adding the squared excess.
    void ClampAxis(int k)
    {
        if (afPnt[k] < -afExt[k])
        {
            const float fDelta = afPnt[k] + afExt[k];
            fSqr += fDelta * fDelta;
            afPnt[k] = -afExt[k];
        }
        else if (afPnt[k] > afExt[k])
        {
            const float fDelta = afPnt[k] - afExt[k];
            fSqr += fDelta * fDelta;
            afPnt[k] = afExt[k];
        }
    }

    void CasePoint()
    {
        for (int k = 0; k < 3; ++k)
            ClampAxis(k);
    }

    // Only i0 moves: the line meets the face x[i0] = e[i0]; the other two clamp.
    void CaseTwoZeros(int i0, int i1, int i2)
    {
        // With point (-5, 3, 0), direction (2, 0, 0) and half-extents of 1, fParam = (1 + 5) / 2 =
        // 3, the box point becomes (1, 1, 0), and clamping 3 to 1 adds 4 to fSqr. For a line that
        // runs through the box, this reports the point where it leaves.
        fParam = (afExt[i0] - afPnt[i0]) / afDir[i0];
        afPnt[i0] = afExt[i0];
        ClampAxis(i1);
        ClampAxis(i2);
    }

    // i2 does not move: the problem is a line against a rectangle in (i0, i1), then i2 clamps.
    void CaseOneZero(int i0, int i1, int i2)
    {
        const float fPmE0 = afPnt[i0] - afExt[i0];
        const float fPmE1 = afPnt[i1] - afExt[i1];
        const float fProd0 = afDir[i1] * fPmE0;
        const float fProd1 = afDir[i0] * fPmE1;
        // Compares the parameters at which the line meets the two upper planes, multiplied out by
        // the positive direction components to avoid dividing. The larger product belongs to the
        // plane met first, because the parameter is minus the offset over the direction.
        if (fProd0 >= fProd1)
        {
            // The line reaches x[i0] = e[i0] first.
            afPnt[i0] = afExt[i0];
            const float fPpE1 = afPnt[i1] + afExt[i1];
            // Not negative when the line, on reaches of x[i0] = e[i0], is already at or below
            // -e[i1]. With point (3, 0), direction (1, 1) and half-extents of 1: fProd0 = 2, fPpE1
            // = 1 and fDelta = 1, so the corner (1, -1) answers with fSqr = 1 / 2 and fParam = -3
            // / 2.
            const float fDelta = fProd0 - afDir[i0] * fPpE1;
            if (fDelta >= 0.0f)
            {
                // It passes beyond the corner (e[i0], -e[i1]).
                const float fInvLSqr = 1.0f / (afDir[i0] * afDir[i0] + afDir[i1] * afDir[i1]);
                fSqr += fDelta * fDelta * fInvLSqr;
                afPnt[i1] = -afExt[i1];
                fParam = -(afDir[i0] * fPmE0 + afDir[i1] * fPpE1) * fInvLSqr;
            }
            else
            {
                const float fInv = 1.0f / afDir[i0];
                // Moves the second coordinate along the line to the crossing. The line touches the
                // rectangle here, so nothing is added to fSqr.
                afPnt[i1] -= fProd0 * fInv;
                fParam = -fPmE0 * fInv;
            }
        }
        else
        {
            // The line reaches x[i1] = e[i1] first.
            afPnt[i1] = afExt[i1];
            // The mirror image of the branch above with the two axes swapped; a change to one
            // branch needs the same change in the other.
            const float fPpE0 = afPnt[i0] + afExt[i0];
            const float fDelta = fProd1 - afDir[i1] * fPpE0;
            if (fDelta >= 0.0f)
            {
                const float fInvLSqr = 1.0f / (afDir[i0] * afDir[i0] + afDir[i1] * afDir[i1]);
                fSqr += fDelta * fDelta * fInvLSqr;
                afPnt[i0] = -afExt[i0];
                fParam = -(afDir[i0] * fPpE0 + afDir[i1] * fPmE1) * fInvLSqr;
            }
            else
            {
                const float fInv = 1.0f / afDir[i1];
                afPnt[i0] -= fProd1 * fInv;
                fParam = -fPmE1 * fInv;
            }
        }
        // The fixed axis is perpendicular to the line, so its squared excess simply adds to the
        // distance found in the rectangle's plane.
        ClampAxis(i2);
    }

    // Every component moves: the face of the upper planes that the line reaches first.
    void CaseNoZeros()
    {
        // Signed offsets from the upper planes, taken before a case overwrites afPnt. Face and
        // Edge still need the original offsets while they write the result.
        float afPmE[3];
        for (int k = 0; k < 3; ++k)
            afPmE[k] = afPnt[k] - afExt[k];
        // The same multiplied-out comparison as in CaseOneZero, played as a knockout: the winner
        // of axes 0 and 1 meets axis 2. The first upper plane reached is passed to Face as i0, so
        // the crossing cannot exceed the upper bounds of the other two axes.
        if (afDir[1] * afPmE[0] >= afDir[0] * afPmE[1])
        {
            if (afDir[2] * afPmE[0] >= afDir[0] * afPmE[2])
                Face(0, 1, 2, afPmE);
            else
                Face(2, 0, 1, afPmE);
        }
        else
        {
            if (afDir[2] * afPmE[1] >= afDir[1] * afPmE[2])
                Face(1, 2, 0, afPmE);
            else
                Face(2, 0, 1, afPmE);
        }
    }

    // The closest point lies on the edge x[i0] = e[i0], x[iFree] free, x[iLow] = -e[iLow]
    // (clamped to the edge's far corner when beyond it).
    void Edge(int i0, int iFree, int iLow, const float* afPmE, const float* afPpE)
    {
        const float fPlaneSqr = afDir[i0] * afDir[i0] + afDir[iLow] * afDir[iLow];
        // fTmp is the edge parameter scaled by fPlaneSqr, which allows the range test without a
        // division. There is no test against the low end, because Face calls this only where fTmp
        // is not negative.
        const float fTmp =
            fPlaneSqr * afPpE[iFree] - afDir[iFree] * (afDir[i0] * afPmE[i0] + afDir[iLow] * afPpE[iLow]);
        const float fLenSqr = fPlaneSqr + afDir[iFree] * afDir[iFree];
        float fFree;
        if (fTmp <= 2.0f * fPlaneSqr * afExt[iFree])
        {
            // The edge point nearest the line, at t = fTmp / fPlaneSqr from the edge's low end.
            const float fT = fTmp / fPlaneSqr;
            fFree = afPpE[iFree] - fT;
            afPnt[iFree] = fT - afExt[iFree];
        }
        else
        {
            // The nearest point would lie past the edge's high end, so the offset is measured from
            // the corner at +e[iFree].
            fFree = afPmE[iFree];
            afPnt[iFree] = afExt[iFree];
        }
        // fDelta is the direction dotted with the offset from the chosen box point to the line's
        // point. Minus fDelta over the squared length is then the parameter of that box point's
        // projection on the line.
        const float fDelta = afDir[i0] * afPmE[i0] + afDir[iFree] * fFree + afDir[iLow] * afPpE[iLow];
        fParam = -fDelta / fLenSqr;
        // Squared length of the offset less the part along the line; fDelta * fParam is never
        // positive, which is what makes this a subtraction.
        fSqr += afPmE[i0] * afPmE[i0] + fFree * fFree + afPpE[iLow] * afPpE[iLow] + fDelta * fParam;
        afPnt[i0] = afExt[i0];
        afPnt[iLow] = -afExt[iLow];
    }

    void Face(int i0, int i1, int i2, const float* afPmE)
    {
        float afPpE[3];
        // Offsets from the lower planes, taken while afPnt still holds the line's point.
        for (int k = 0; k < 3; ++k)
            afPpE[k] = afPnt[k] + afExt[k];
        // Each flag tells whether the crossing with x[i0] = e[i0] lies at or above the lower bound
        // of that other axis. Upper bounds need no test because CaseNoZeros chose the plane
        // reached first.
        const bool bAbove1 = afDir[i0] * afPpE[i1] >= afDir[i1] * afPmE[i0];
        const bool bAbove2 = afDir[i0] * afPpE[i2] >= afDir[i2] * afPmE[i0];
        if (bAbove1 && bAbove2)
        {
            // The line crosses the face: distance 0 at the crossing.
            const float fInv = 1.0f / afDir[i0];
            afPnt[i1] -= afDir[i1] * afPmE[i0] * fInv;
            afPnt[i2] -= afDir[i2] * afPmE[i0] * fInv;
            afPnt[i0] = afExt[i0];
            fParam = -afPmE[i0] * fInv;
            return;
        }
        if (bAbove1)
        {
            Edge(i0, i1, i2, afPmE, afPpE);
            return;
        }
        if (bAbove2)
        {
            Edge(i0, i2, i1, afPmE, afPpE);
            return;
        }
        // Below both: the edge along i1, the edge along i2, or their shared corner.
        const float fLen1 = afDir[i0] * afDir[i0] + afDir[i2] * afDir[i2];
        // The left side is the fTmp that Edge will compute for this edge. A negative value puts
        // the nearest point below the edge's low end, so the other edge is tried, and the corner
        // answers when both fail.
        if (fLen1 * afPpE[i1] - afDir[i1] * (afDir[i0] * afPmE[i0] + afDir[i2] * afPpE[i2]) >= 0.0f)
        {
            Edge(i0, i1, i2, afPmE, afPpE);
            return;
        }
        const float fLen2 = afDir[i0] * afDir[i0] + afDir[i1] * afDir[i1];
        if (fLen2 * afPpE[i2] - afDir[i2] * (afDir[i0] * afPmE[i0] + afDir[i1] * afPpE[i1]) >= 0.0f)
        {
            Edge(i0, i2, i1, afPmE, afPpE);
            return;
        }
        const float fLenSqr = fLen2 + afDir[i2] * afDir[i2];
        // With point (3, 0, 0), direction (1, 1, 1) and half-extents of 1, the offsets from the
        // corner (1, -1, -1) are 2, 1 and 1. That gives fDelta = 4, fParam = -4/3 and fSqr = 6 -
        // 16/3 = 2/3.
        const float fDelta = afDir[i0] * afPmE[i0] + afDir[i1] * afPpE[i1] + afDir[i2] * afPpE[i2];
        fParam = -fDelta / fLenSqr;
        fSqr += afPmE[i0] * afPmE[i0] + afPpE[i1] * afPpE[i1] + afPpE[i2] * afPpE[i2] + fDelta * fParam;
        afPnt[i0] = afExt[i0];
        afPnt[i1] = -afExt[i1];
        afPnt[i2] = -afExt[i2];
    }
};
} // namespace

bool NiLineSegment::Equals(const NiLineSegment& kOther) const
{
    return m_kOrigin.Equals(kOther.m_kOrigin) && m_kDirection.Equals(kOther.m_kDirection);
}

bool NiCapsuleShape::Equals(const NiCapsuleShape& kOther) const
{
    return m_kSegment.Equals(kOther.m_kSegment) && m_fRadius == kOther.m_fRadius;
}

bool NiOrientedBox::Equals(const NiOrientedBox& kOther) const
{
    for (int k = 0; k < 3; ++k)
    {
        if (!m_akAxis[k].Equals(kOther.m_akAxis[k]) || m_afExtent[k] != kOther.m_afExtent[k])
            return false;
    }
    return m_kCenter.Equals(kOther.m_kCenter);
}

bool NiOrientedBox::LoadBinary(NiObjectStream& kStream)
{
    // The first failed read stops the remaining ones, so after a false return the box may hold a
    // mix of new and old values.
    bool bOk = m_kCenter.LoadBinary(kStream);
    for (int k = 0; k < 3; ++k)
        bOk = bOk && m_akAxis[k].LoadBinary(kStream);
    for (int k = 0; k < 3; ++k)
        bOk = bOk && kStream.ReadFloat(m_afExtent[k]);
    return bOk;
}

bool NiOrientedBox::SaveBinary(NiObjectStream& kStream) const
{
    // The order of fields must stay the same as in LoadBinary.
    bool bOk = m_kCenter.SaveBinary(kStream);
    for (int k = 0; k < 3; ++k)
        bOk = bOk && m_akAxis[k].SaveBinary(kStream);
    for (int k = 0; k < 3; ++k)
        kStream.WriteFloat(m_afExtent[k]);
    return bOk;
}

NiPoint3 SegmentPointAt(const NiLineSegment& kSegment, float fR)
{
    return AddP(kSegment.m_kOrigin, Mul(kSegment.m_kDirection, fR));
}

NiPoint3 TriangleUnitNormal(const NiEdgeTriangle& kTri)
{
    NiPoint3 kN = kTri.m_kEdge0.Cross(kTri.m_kEdge1);
    kN.Unitize();
    return kN;
}

float DistanceSqPointSegment(const NiPoint3& kP, const NiLineSegment& kSegment, float& rfR)
{
    const NiPoint3& kM = kSegment.m_kDirection;
    float d = Sub(kP, kSegment.m_kOrigin).Dot(kM);
    float mm = kM.Dot(kM);
    // Testing the unscaled projection against 0 and mm settles both ends before any division. A
    // zero-length segment has d = 0 and takes the first branch. With M = (4,0,0) and P - O =
    // (1,2,0), d = 4 and mm = 16, so r = 0.25 and the result is 4.
    if (d <= 0.0f)
        rfR = 0.0f;
    else if (d >= mm)
        rfR = 1.0f;
    else
        rfR = d / mm;
    return Sub(kP, SegmentPointAt(kSegment, rfR)).SqrLength();
}

float DistanceSqSegmentSegment(const NiLineSegment& kSeg0, const NiLineSegment& kSeg1, float& rfR0, float& rfR1)
{
    const NiPoint3& d1 = kSeg0.m_kDirection;
    const NiPoint3& d2 = kSeg1.m_kDirection;
    NiPoint3 r = Sub(kSeg0.m_kOrigin, kSeg1.m_kOrigin);
    float a = d1.Dot(d1), e = d2.Dot(d2), f = d2.Dot(r);
    float s = 0.0f, t = 0.0f;
    // Segments with next to no length are handled first, because the later branches divide by a or
    // e. A degenerate segment keeps parameter 0 and the other one is treated as in a point-segment
    // query.
    if (a <= 1e-20f && e <= 1e-20f)
    {
        s = t = 0.0f;
    }
    else if (a <= 1e-20f)
    {
        s = 0.0f;
        t = Clamp01(f / e);
    }
    else if (e <= 1e-20f)
    {
        t = 0.0f;
        s = Clamp01(-d1.Dot(r) / a);
    }
    else if (!(d1.Cross(d2).SqrLength() > 1e-6f))
    {
        // Parallel segments: the parameter fixed at an end is chosen by the sense
        // of the directions (b = -M0 . M1) and by where the second origin lies along the first
        // segment (d = M0 . (O0 - O1)); the other is the clamped minimiser along its segment.
        const float b = -d1.Dot(d2);
        const float d = d1.Dot(r);
        if (b > 0.0f)
        {
            // Opposite senses: the second segment runs back from its origin.
            if (d >= 0.0f)
            {
                s = 0.0f;
                t = 0.0f;
            }
            else if (-d <= a)
            {
                s = -d / a;
                t = 0.0f;
            }
            else
            {
                s = 1.0f;
                // With s held at 1, the best t is (d1 . d2 + f) / e. Here b is the negated dot
                // product, which turns the sum into f - b.
                t = Clamp01((f - b) / e);
            }
        }
        else
        {
            // The same sense.
            if (-d >= a)
            {
                s = 1.0f;
                t = 0.0f;
            }
            else if (d <= 0.0f)
            {
                s = -d / a;
                t = 0.0f;
            }
            else
            {
                s = 0.0f;
                t = Clamp01(f / e);
            }
        }
    }
    else
    {
        float c = d1.Dot(r);
        float b = d1.Dot(d2);
        float denom = a * e - b * b;
        // Closest point of the first segment to the other's infinite line, clamped to the segment.
        // If rounding leaves denom at or below zero, s = 0 is as good a start, since t is derived
        // from it next.
        s = denom > 0.0f ? Clamp01((b * f - c * e) / denom) : 0.0f;
        t = (b * s + f) / e;
        // When t leaves its range it is pinned to that end and s must be solved again for the
        // fixed point. With O0 = 0, M0 = (4,0,0), O1 = (1,2,0) and M1 = (0,2,0): s = 0.25 and t =
        // -1, so t becomes 0, s = 4 / 16 = 0.25 and the squared distance is 4.
        if (t < 0.0f)
        {
            t = 0.0f;
            s = Clamp01(-c / a);
        }
        else if (t > 1.0f)
        {
            t = 1.0f;
            s = Clamp01((b - c) / a);
        }
    }
    rfR0 = s;
    rfR1 = t;
    return Sub(SegmentPointAt(kSeg0, s), SegmentPointAt(kSeg1, t)).SqrLength();
}

float DistanceSqPointTriangle(const NiPoint3& kP, const NiEdgeTriangle& kTri, float& rfS, float& rfT)
{
    float s, t;
    // The order of the conditions matters: s and t are set only when PlaneParameters returns true.
    // If the projection falls inside the triangle, it is the closest point and no edge can beat
    // it.
    if (PlaneParameters(kP, kTri.m_kOrigin, kTri.m_kEdge0, kTri.m_kEdge1, s, t) && s >= 0.0f && t >= 0.0f &&
        s + t <= 1.0f)
    {
        rfS = s;
        rfT = t;
        NiPoint3 kQ = AddP(kTri.m_kOrigin, AddP(Mul(kTri.m_kEdge0, s), Mul(kTri.m_kEdge1, t)));
        return Sub(kP, kQ).SqrLength();
    }
    // Outside (or a degenerate triangle): the nearest of the three edges.
    float r;
    float fBest = DistanceSqPointSegment(kP, NiLineSegment{kTri.m_kOrigin, kTri.m_kEdge0}, r);
    rfS = r;
    rfT = 0.0f;
    float fD = DistanceSqPointSegment(kP, NiLineSegment{kTri.m_kOrigin, kTri.m_kEdge1}, r);
    if (fD < fBest)
    {
        fBest = fD;
        rfS = 0.0f;
        rfT = r;
    }
    // This edge runs from B + E0 to B + E1, so its parameter r maps to s = 1 - r and t = r, which
    // keeps s + t = 1. The strict comparison leaves ties with the edge tested earlier.
    fD = DistanceSqPointSegment(kP, NiLineSegment{AddP(kTri.m_kOrigin, kTri.m_kEdge0), Sub(kTri.m_kEdge1, kTri.m_kEdge0)}, r);
    if (fD < fBest)
    {
        fBest = fD;
        rfS = 1.0f - r;
        rfT = r;
    }
    return fBest;
}

float DistanceSqPointParallelogram(const NiPoint3& kP, const NiEdgeParallelogram& kPgm, float& rfS, float& rfT)
{
    float s, t;
    // Differs from the triangle test only in that s and t are bounded separately, which takes in
    // the half beyond the diagonal.
    if (PlaneParameters(kP, kPgm.m_kOrigin, kPgm.m_kEdge0, kPgm.m_kEdge1, s, t) && s >= 0.0f && s <= 1.0f &&
        t >= 0.0f && t <= 1.0f)
    {
        rfS = s;
        rfT = t;
        NiPoint3 kQ = AddP(kPgm.m_kOrigin, AddP(Mul(kPgm.m_kEdge0, s), Mul(kPgm.m_kEdge1, t)));
        return Sub(kP, kQ).SqrLength();
    }
    const NiPoint3& B = kPgm.m_kOrigin;
    const NiPoint3& E0 = kPgm.m_kEdge0;
    const NiPoint3& E1 = kPgm.m_kEdge1;
    float r;
    float fBest = DistanceSqPointSegment(kP, NiLineSegment{B, E0}, r);
    rfS = r;
    rfT = 0.0f;
    float fD = DistanceSqPointSegment(kP, NiLineSegment{B, E1}, r);
    if (fD < fBest) { fBest = fD; rfS = 0.0f; rfT = r; }
    // The two edges opposite B start at B + E0 and B + E1, so one parameter is fixed at 1 while r
    // runs along the other.
    fD = DistanceSqPointSegment(kP, NiLineSegment{AddP(B, E0), E1}, r);
    if (fD < fBest) { fBest = fD; rfS = 1.0f; rfT = r; }
    fD = DistanceSqPointSegment(kP, NiLineSegment{AddP(B, E1), E0}, r);
    if (fD < fBest) { fBest = fD; rfS = r; rfT = 1.0f; }
    return fBest;
}

float DistanceSqSegmentTriangle(const NiLineSegment& kSeg, const NiEdgeTriangle& kTri, float& rfR, float& rfS,
                                float& rfT)
{
    float r, s, t;
    // A crossing inside both ranges means contact, and the remaining queries can be skipped. A
    // segment parallel to the plane fails this test even when it lies in the triangle; the queries
    // below then find the zero.
    if (SegmentPlaneCrossing(kSeg, kTri.m_kOrigin, kTri.m_kEdge0, kTri.m_kEdge1, r, s, t) && r >= 0.0f &&
        r <= 1.0f && s >= 0.0f && t >= 0.0f && s + t <= 1.0f)
    {
        rfR = r;
        rfS = s;
        rfT = t;
        return 0.0f;
    }
    const NiPoint3& B = kTri.m_kOrigin;
    float p, q;
    // Without a crossing, the minimum lies on an edge of the triangle or at an end of the segment,
    // so three edge queries and two point queries cover it. In each edge query p belongs to the
    // segment and q to the edge.
    float fBest = DistanceSqSegmentSegment(kSeg, NiLineSegment{B, kTri.m_kEdge0}, p, q);
    rfR = p; rfS = q; rfT = 0.0f;
    float fD = DistanceSqSegmentSegment(kSeg, NiLineSegment{B, kTri.m_kEdge1}, p, q);
    if (fD < fBest) { fBest = fD; rfR = p; rfS = 0.0f; rfT = q; }
    fD = DistanceSqSegmentSegment(kSeg, NiLineSegment{AddP(B, kTri.m_kEdge0), Sub(kTri.m_kEdge1, kTri.m_kEdge0)}, p, q);
    if (fD < fBest) { fBest = fD; rfR = p; rfS = 1.0f - q; rfT = q; }
    // The end points are needed for a segment that hovers over the interior, where the edges are
    // farther away than the face.
    fD = DistanceSqPointTriangle(kSeg.m_kOrigin, kTri, s, t);
    if (fD < fBest) { fBest = fD; rfR = 0.0f; rfS = s; rfT = t; }
    fD = DistanceSqPointTriangle(AddP(kSeg.m_kOrigin, kSeg.m_kDirection), kTri, s, t);
    if (fD < fBest) { fBest = fD; rfR = 1.0f; rfS = s; rfT = t; }
    return fBest;
}

float DistanceSqSegmentParallelogram(const NiLineSegment& kSeg, const NiEdgeParallelogram& kPgm, float& rfR,
                                     float& rfS, float& rfT)
{
    float r, s, t;
    if (SegmentPlaneCrossing(kSeg, kPgm.m_kOrigin, kPgm.m_kEdge0, kPgm.m_kEdge1, r, s, t) && r >= 0.0f &&
        r <= 1.0f && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f)
    {
        rfR = r;
        rfS = s;
        rfT = t;
        return 0.0f;
    }
    const NiPoint3& B = kPgm.m_kOrigin;
    const NiPoint3& E0 = kPgm.m_kEdge0;
    const NiPoint3& E1 = kPgm.m_kEdge1;
    float p, q;
    // Four edges and then the two segment ends, by the same reasoning as for the triangle. Each
    // accepted candidate must rewrite rfR, rfS and rfT together, or the parameters would describe
    // different point pairs.
    float fBest = DistanceSqSegmentSegment(kSeg, NiLineSegment{B, E0}, p, q);
    rfR = p; rfS = q; rfT = 0.0f;
    float fD = DistanceSqSegmentSegment(kSeg, NiLineSegment{B, E1}, p, q);
    if (fD < fBest) { fBest = fD; rfR = p; rfS = 0.0f; rfT = q; }
    fD = DistanceSqSegmentSegment(kSeg, NiLineSegment{AddP(B, E0), E1}, p, q);
    if (fD < fBest) { fBest = fD; rfR = p; rfS = 1.0f; rfT = q; }
    fD = DistanceSqSegmentSegment(kSeg, NiLineSegment{AddP(B, E1), E0}, p, q);
    if (fD < fBest) { fBest = fD; rfR = p; rfS = q; rfT = 1.0f; }
    fD = DistanceSqPointParallelogram(kSeg.m_kOrigin, kPgm, s, t);
    if (fD < fBest) { fBest = fD; rfR = 0.0f; rfS = s; rfT = t; }
    fD = DistanceSqPointParallelogram(AddP(kSeg.m_kOrigin, kSeg.m_kDirection), kPgm, s, t);
    if (fD < fBest) { fBest = fD; rfR = 1.0f; rfS = s; rfT = t; }
    return fBest;
}

float DistanceSqTriangleParallelogram(const NiEdgeTriangle& kTri, const NiEdgeParallelogram& kPgm, float& rfS0,
                                      float& rfT0, float& rfS1, float& rfT1)
{
    const NiPoint3& B0 = kTri.m_kOrigin;
    float r, s, t;
    // Two flat shapes that do not touch have a closest pair with at least one point on a border,
    // and where they intersect an edge of one meets the other. Testing the edges of each shape
    // against the whole of the other therefore suffices.
    float fBest = DistanceSqSegmentParallelogram(NiLineSegment{B0, kTri.m_kEdge0}, kPgm, r, s, t);
    rfS0 = r; rfT0 = 0.0f; rfS1 = s; rfT1 = t;
    float fD = DistanceSqSegmentParallelogram(NiLineSegment{B0, kTri.m_kEdge1}, kPgm, r, s, t);
    if (fD < fBest) { fBest = fD; rfS0 = 0.0f; rfT0 = r; rfS1 = s; rfT1 = t; }
    fD = DistanceSqSegmentParallelogram(NiLineSegment{AddP(B0, kTri.m_kEdge0), Sub(kTri.m_kEdge1, kTri.m_kEdge0)},
                                        kPgm, r, s, t);
    if (fD < fBest) { fBest = fD; rfS0 = 1.0f - r; rfT0 = r; rfS1 = s; rfT1 = t; }
    const NiPoint3& B1 = kPgm.m_kOrigin;
    const NiPoint3& F0 = kPgm.m_kEdge0;
    const NiPoint3& F1 = kPgm.m_kEdge1;
    // The roles swap from here on: r now runs along a parallelogram edge, and s and t locate the
    // point on the triangle, so they go to rfS0 and rfT0.
    fD = DistanceSqSegmentTriangle(NiLineSegment{B1, F0}, kTri, r, s, t);
    if (fD < fBest) { fBest = fD; rfS0 = s; rfT0 = t; rfS1 = r; rfT1 = 0.0f; }
    fD = DistanceSqSegmentTriangle(NiLineSegment{B1, F1}, kTri, r, s, t);
    if (fD < fBest) { fBest = fD; rfS0 = s; rfT0 = t; rfS1 = 0.0f; rfT1 = r; }
    fD = DistanceSqSegmentTriangle(NiLineSegment{AddP(B1, F1), F0}, kTri, r, s, t);
    if (fD < fBest) { fBest = fD; rfS0 = s; rfT0 = t; rfS1 = r; rfT1 = 1.0f; }
    fD = DistanceSqSegmentTriangle(NiLineSegment{AddP(B1, F0), F1}, kTri, r, s, t);
    if (fD < fBest) { fBest = fD; rfS0 = s; rfT0 = t; rfS1 = 1.0f; rfT1 = r; }
    return fBest;
}

float DistanceSqPointBox(const NiPoint3& kP, const NiOrientedBox& kBox, float& rfB0, float& rfB1, float& rfB2)
{
    NiPoint3 kQ = Sub(kP, kBox.m_kCenter);
    float afB[3];
    float fSum = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        // The dot product is the box coordinate along this axis, which relies on unit axes at
        // right angles; otherwise the squared excesses could not be summed. For q = 3 and e = 1
        // the sum grows by 4 and the coordinate becomes 1.
        float q = kQ.Dot(kBox.m_akAxis[k]);
        float e = kBox.m_afExtent[k];
        if (q < -e)
        {
            fSum += (q + e) * (q + e);
            afB[k] = -e;
        }
        else if (q > e)
        {
            fSum += (q - e) * (q - e);
            afB[k] = e;
        }
        else
        {
            // Within the slab the coordinate is kept. A point inside the box thus gives distance 0
            // and its own coordinates, as the box counts as solid.
            afB[k] = q;
        }
    }
    rfB0 = afB[0];
    rfB1 = afB[1];
    rfB2 = afB[2];
    return fSum;
}

float DistanceSqSegmentBox(const NiLineSegment& kSeg, const NiOrientedBox& kBox, float& rfR, float& rfB0,
                           float& rfB1, float& rfB2)
{
    // The closest points of the whole line and the box, in box coordinates; then the segment's
    // parameter range decides whether an end answers instead.
    const NiPoint3 kDiff = Sub(kSeg.m_kOrigin, kBox.m_kCenter);
    LineBoxQuery kQuery;
    for (int k = 0; k < 3; ++k)
    {
        kQuery.afPnt[k] = kDiff.Dot(kBox.m_akAxis[k]);
        kQuery.afDir[k] = kSeg.m_kDirection.Dot(kBox.m_akAxis[k]);
        kQuery.afExt[k] = kBox.m_afExtent[k];
    }
    const float fLineSqr = kQuery.Solve();
    // The squared distance to a convex box is a convex function along the line, so when its
    // minimum lies before or after the segment, the nearer end is the answer. From (-3,0,0) with M
    // = (1,0,0) and the default box, fParam = 4, so the end (-2,0,0) answers with 1.
    if (kQuery.fParam < 0.0f)
    {
        rfR = 0.0f;
        return DistanceSqPointBox(kSeg.m_kOrigin, kBox, rfB0, rfB1, rfB2);
    }
    if (kQuery.fParam > 1.0f)
    {
        rfR = 1.0f;
        return DistanceSqPointBox(AddP(kSeg.m_kOrigin, kSeg.m_kDirection), kBox, rfB0, rfB1, rfB2);
    }
    rfR = kQuery.fParam;
    rfB0 = kQuery.afPnt[0];
    rfB1 = kQuery.afPnt[1];
    rfB2 = kQuery.afPnt[2];
    return fLineSqr;
}

void BarycentricCoordinates(const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kX,
                            float afWeight[3])
{
    NiPoint3 u = Sub(kP0, kP2), v = Sub(kP1, kP2), w = Sub(kX, kP2);
    // Expresses X - P2 as w0 (P0 - P2) + w1 (P1 - P2) through dot products, so X is in effect
    // projected onto the plane. For P0 = (1,0,0), P1 = (0,1,0), P2 = 0 and X = (0.25,0.5,7) the
    // weights are 0.25, 0.5 and 0.25.
    float uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v), uw = u.Dot(w), vw = v.Dot(w);
    float fDen = vv * uu - uv * uv;
    if (!(std::fabs(fDen) > 0.0f) || !std::isfinite(fDen))
    {
        afWeight[0] = afWeight[1] = afWeight[2] = 1.0f / 3.0f;
        return;
    }
    afWeight[0] = (vv * uw - uv * vw) / fDen;
    afWeight[1] = (uu * vw - uv * uw) / fDen;
    // Taking the last weight as the remainder makes the three sum to 1 up to rounding. X outside
    // the triangle gives at least one negative weight; nothing is clamped.
    afWeight[2] = 1.0f - afWeight[0] - afWeight[1];
}

NiOrientedBox FitBoxToPoints(uint32_t uiCount, const NiPoint3* pkPoints)
{
    NiOrientedBox kBox;
    if (uiCount == 0 || pkPoints == nullptr)
        return kBox;
    NiPoint3 kMean, kMin = pkPoints[0], kMax = pkPoints[0];
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const NiPoint3& p = pkPoints[i];
        kMean.AddInPlace(p);
        kMin = NiPoint3(std::fmin(kMin.x, p.x), std::fmin(kMin.y, p.y), std::fmin(kMin.z, p.z));
        kMax = NiPoint3(std::fmax(kMax.x, p.x), std::fmax(kMax.y, p.y), std::fmax(kMax.z, p.z));
    }
    kMean.ScaleInPlace(1.0f / static_cast<float>(uiCount));
    // Exact equality is meant: one coordinate must be the same for the whole set. Points in a
    // tilted plane do not qualify and go through the eigenvectors.
    if (kMin.x == kMax.x || kMin.y == kMax.y || kMin.z == kMax.z)
    {
        kBox.m_kCenter = kMean;
        float afHalf[3] = {(kMax.x - kMin.x) * 0.5f, (kMax.y - kMin.y) * 0.5f, (kMax.z - kMin.z) * 0.5f};
        // The default axes stay in place here. A single point has zero spread on each axis and so
        // yields a box with half-extents of 0.1 centred on it.
        for (int k = 0; k < 3; ++k)
            kBox.m_afExtent[k] = afHalf[k] > 0.0f ? afHalf[k] : 0.1f;
        return kBox;
    }
    float c[3][3] = {};
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Differences from the mean are used so that the matrix describes the spread of the points
        // and not their position.
        NiPoint3 d = Sub(pkPoints[i], kMean);
        float v[3] = {d.x, d.y, d.z};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                c[r][k] += v[r] * v[k];
    }
    NiMatrix3x3 kCov;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            kCov.m_afEntry[r][k] = c[r][k] / static_cast<float>(uiCount);
    float afValues[3];
    NiMatrix3x3 kVectors;
    kCov.EigenSolve(afValues, kVectors);
    float afLo[3], afHi[3];
    for (int k = 0; k < 3; ++k)
    {
        // Row k of the solver's matrix serves as axis k. The eigenvalues play no part in the size,
        // which comes from projecting the points.
        kBox.m_akAxis[k] = NiPoint3(kVectors.m_afEntry[k][0], kVectors.m_afEntry[k][1], kVectors.m_afEntry[k][2]);
        // The range starts from point 0 and not from zero, and that is why the loop below begins
        // at 1.
        afLo[k] = afHi[k] = Sub(pkPoints[0], kMean).Dot(kBox.m_akAxis[k]);
    }
    for (uint32_t i = 1; i < uiCount; ++i)
    {
        NiPoint3 d = Sub(pkPoints[i], kMean);
        for (int k = 0; k < 3; ++k)
        {
            float q = d.Dot(kBox.m_akAxis[k]);
            afLo[k] = std::fmin(afLo[k], q);
            afHi[k] = std::fmax(afHi[k], q);
        }
    }
    kBox.m_kCenter = kMean;
    for (int k = 0; k < 3; ++k)
    {
        kBox.m_afExtent[k] = (afHi[k] - afLo[k]) * 0.5f;
        // The mean need not lie midway between the extreme points, so the centre moves to the
        // middle of the range on each axis. Projections from -1 to 3 give a half-extent of 2 and a
        // shift of 1 along the axis.
        kBox.m_kCenter.AddInPlace(Mul(kBox.m_akAxis[k], (afHi[k] + afLo[k]) * 0.5f));
    }
    return kBox;
}
