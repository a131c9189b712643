/*
 * Decides whether two moving volumes, or a volume and a moving triangle, touch within a time
 * interval, and in the Find routines also when and where. The entry points pick a routine by kind
 * from tables that must be created first; without them a query reports no contact. A volume pair
 * may be stored in one order only, and the lookup swaps the arguments for the other. Routines work
 * on relative motion, in closed form, by swept distance or through a contact-time solver. Union
 * routines call the entry points again for their children.
 */
#include "engine/collision/NiCollisionPairs.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionDistance.h"
#include "engine/collision/NiContactTimeSolver.h"

#include <cmath>

namespace
{
constexpr int kKinds = NiBoundVolume::KIND_COUNT;
// These three settings go to each solver built in this file, so a change here shifts the accuracy
// and cost of the box-sphere, box-capsule, capsule-sphere, capsule-capsule, sphere-triangle and
// capsule-triangle finds together.
constexpr float kStep = 0.001f;
constexpr float kTolerance = 0.0001f;
constexpr int32_t kIterations = 32;
constexpr float kTinySq = 1.1920929e-07f; // 2^-23

// Rows are the kind of the first argument and columns the kind of the second. The empty
// initializers make each cell null, and the dispatchers read null as "no routine for this order",
// so a kind that is never filled in reports no contact.
struct PairTables
{
    VolumeTestFunction aapfnTest[kKinds][kKinds] = {};
    VolumeFindFunction aapfnFind[kKinds][kKinds] = {};
    TriangleTestFunction apfnTriTest[kKinds] = {};
    TriangleFindFunction apfnTriFind[kKinds] = {};
};
// Null until the tables are created and again after they are destroyed; the dispatchers check it
// on each call.
PairTables* g_pkTables = nullptr;

// Takes its argument by value because Unitize works in place; the caller's vector keeps its
// length.
NiPoint3 PairUnit(NiPoint3 kV)
{
    kV.Unitize();
    return kV;
}

// These casts do not check the kind. They hold because a routine is reached through the table cell
// of its own kinds, so a routine entered in the wrong cell would read one class as another.
const NiSphereVolume& AsSphere(const NiBoundVolume& k) { return static_cast<const NiSphereVolume&>(k); }
const NiBoxVolume& AsBox(const NiBoundVolume& k) { return static_cast<const NiBoxVolume&>(k); }
const NiCapsuleVolume& AsCapsule(const NiBoundVolume& k) { return static_cast<const NiCapsuleVolume&>(k); }
const NiUnionVolume& AsUnion(const NiBoundVolume& k) { return static_cast<const NiUnionVolume&>(k); }
const NiHalfSpaceVolume& AsHalfSpace(const NiBoundVolume& k) { return static_cast<const NiHalfSpaceVolume&>(k); }

bool CentreInBox(const NiOrientedBox& kBox, const NiPoint3& kPoint)
{
    // Projects the offset from the box centre onto each axis and compares it with that axis's
    // extent. The axes must be unit length for the two to be in the same units. A point exactly on
    // a face counts as inside.
    NiPoint3 kD = kPoint.Subtract(kBox.m_kCenter);
    for (int k = 0; k < 3; ++k)
    {
        if (std::fabs(kD.Dot(kBox.m_akAxis[k])) > kBox.m_afExtent[k])
            return false;
    }
    return true;
}

// Runs a solver's find and copies its results; normal B is the negated normal.
bool SolverResult(NiContactTimeSolver& kSolver, const NiPoint3& kVA, const NiPoint3& kVB, float& rfTime,
                  NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormalA, NiPoint3& rkNormalB)
{
    kSolver.Find(kVA, kVB);
    // The time is copied before the contact check, so a miss still overwrites rfTime while the
    // point and normals keep their old values. Callers may use the outputs only after a true
    // return.
    rfTime = kSolver.GetContactTime();
    if (!kSolver.HasContact())
        return false;
    rkPoint = kSolver.GetContactPoint();
    if (bNormals)
    {
        rkNormalA = kSolver.GetContactNormal();
        rkNormalB = rkNormalA.Scale(-1.0f);
    }
    return true;
}

// ---- Sphere-sphere ------------------------------------------------------------------------------

bool TestSphereSphere(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                      const NiPoint3& kVB)
{
    // Works on B's motion as seen from A. At time x the squared centre distance is a*x*x + 2*b*x +
    // fDD, lowest at x = -b/a. With centres 10 apart, closing speed 2 and radii summing to 2, a =
    // 4, b = -20 and fDD = 100, so the lowest point is at x = 5.
    const NiSphereVolume& kSA = AsSphere(kA);
    const NiSphereVolume& kSB = AsSphere(kB);
    NiPoint3 kD = kSB.m_kCenter.Subtract(kSA.m_kCenter);
    NiPoint3 kRel = kVB.Subtract(kVA);
    float a = kRel.SqrLength(), b = kRel.Dot(kD), fR = kSA.m_fRadius + kSB.m_fRadius;
    float fDD = kD.SqrLength();
    // A positive b means the centres are moving apart, and a zero a means no relative motion; in
    // both cases the start is the nearest moment and the last line decides.
    if (a > 0.0f && b <= 0.0f)
    {
        // The closest approach lies after the interval, so the distance at its end is the
        // smallest. In the example with t = 4 this gives 100 + 4 * (16 - 40) = 4, equal to the
        // squared radius sum, and touching counts as a hit.
        if (b < -a * t)
            return fR * fR >= fDD + t * (a * t + 2.0f * b);
        // The closest approach is inside the interval. Its squared distance is fDD - b*b/a; both
        // sides are multiplied by a, which is positive here, to avoid the division.
        return a * fR * fR >= a * fDD - b * b;
    }
    return fR * fR >= fDD;
}

bool FindSphereSphere(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                      const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                      NiPoint3& rkNB)
{
    // Uses the same quadratic as TestSphereSphere, but solves it for the moment when the distance
    // equals the radius sum.
    const NiSphereVolume& kSA = AsSphere(kA);
    const NiSphereVolume& kSB = AsSphere(kB);
    NiPoint3 kD = kSB.m_kCenter.Subtract(kSA.m_kCenter);
    NiPoint3 kRel = kVB.Subtract(kVA);
    float a = kRel.SqrLength(), b = kRel.Dot(kD), fR = kSA.m_fRadius + kSB.m_fRadius;
    float fDD = kD.SqrLength();
    NiPoint3 kNormal;
    if (a > 0.0f && b <= 0.0f)
    {
        // Rejects a pair that is still apart when the interval ends. The small slack lets a
        // grazing contact at the very end through to the root below instead of losing it to
        // rounding.
        if (b < -a * t && fDD + t * (a * t + 2.0f * b) > fR * fR + 0.00001f)
            return false;
        // A quarter of the quadratic's discriminant. When it is negative the distance never comes
        // down to the radius sum, so the spheres pass each other.
        float q = b * b - a * (fDD - fR * fR);
        if (q < 0.0f)
            return false;
        // Already overlapping at the start: contact is at time zero, at the midpoint between the
        // centres. Nearly coincident centres give no usable direction, so the x axis stands in for
        // the normal.
        if (fDD - fR * fR <= 0.0f)
        {
            rfTime = 0.0f;
            rkPoint = kSA.m_kCenter.Add(kSB.m_kCenter).Scale(0.5f);
            kNormal = fDD <= kTinySq ? NiPoint3(1.0f, 0.0f, 0.0f) : PairUnit(kD);
        }
        else
        {
            // The smaller root is the moment of first touch; the larger one is when the spheres
            // would part again. For a = 4, b = -20, fDD = 100 and a radius sum of 2, q is 16 and
            // the time is -(-20 + 4) / 4 = 4.
            float fT = -(b + std::sqrt(q)) / a;
            // The slack in the end-of-interval check can admit a root slightly beyond t, so the
            // time is held within the interval.
            fT = fT < 0.0f ? 0.0f : (fT > t ? t : fT);
            rfTime = fT;
            NiPoint3 kDT = kD.Add(kRel.Scale(fT));
            // The contact point divides the line between the centres in proportion to the radii:
            // with radii 1 and 3 it lies a quarter of the way from A to B. Two zero radii would
            // divide by zero, so the middle is used.
            float fShare = fR > 0.0f ? kSA.m_fRadius / fR : 0.5f;
            // Built from A's centre moved by A's own velocity, which puts the point in world space
            // at the contact time and not in A's frame.
            rkPoint = kSA.m_kCenter.Add(kVA.Scale(fT)).Add(kDT.Scale(fShare));
            kNormal = PairUnit(kDT);
        }
    }
    else
    {
        // With the centres parting or at relative rest, only an overlap at the start can be a
        // contact.
        if (fDD > fR * fR)
            return false;
        rfTime = 0.0f;
        NiPoint3 kDir = PairUnit(kD);
        // The point is placed on the surface of the slower sphere, measured by absolute velocity;
        // at equal speeds it goes on B.
        if (kVA.SqrLength() < kVB.SqrLength())
            rkPoint = kSA.m_kCenter.Add(kDir.Scale(kSA.m_fRadius));
        else
            rkPoint = kSB.m_kCenter.Subtract(kDir.Scale(kSB.m_fRadius));
        kNormal = kDir;
    }
    if (bNormals)
    {
        // The normal runs from A's centre towards B's, so A's normal points out of A and B's is
        // its opposite.
        rkNA = kNormal;
        rkNB = kNormal.Scale(-1.0f);
    }
    return true;
}

// ---- Box, capsule and sphere pairs --------------------------------------------------------------

bool TestBoxSphere(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                   const NiPoint3& kVB)
{
    // Holds the box still and gives the sphere the relative motion, so its centre sweeps a
    // segment. The volumes touch when that segment comes within one radius of the box.
    const NiOrientedBox& kBox = AsBox(kA).m_kBox;
    const NiSphereVolume& kSphere = AsSphere(kB);
    // A centre inside the box is a hit at the start whatever the motion, so the distance work is
    // skipped.
    if (CentreInBox(kBox, kSphere.m_kCenter))
        return true;
    NiPoint3 kRel = kVB.Subtract(kVA);
    float fR, b0, b1, b2, fD;
    // Without relative motion the swept segment would have no length, so the point distance is
    // used instead.
    if (kRel.SqrLength() > 0.0f)
        fD = DistanceSqSegmentBox(NiLineSegment{kSphere.m_kCenter, kRel.Scale(t)}, kBox, fR, b0, b1, b2);
    else
        fD = DistanceSqPointBox(kSphere.m_kCenter, kBox, b0, b1, b2);
    return fD <= kSphere.m_fRadius * kSphere.m_fRadius;
}

bool FindBoxSphere(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                   const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                   NiPoint3& rkNB)
{
    // The solver receives both velocities and SolverResult copies out what it finds. Unlike
    // TestBoxSphere, there is no early exit here for a centre inside the box.
    NiBoxSphereSolver kSolver(AsBox(kA), AsSphere(kB), t, kStep, kTolerance, kIterations);
    return SolverResult(kSolver, kVA, kVB, rfTime, rkPoint, bNormals, rkNA, rkNB);
}

bool TestBoxCapsule(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                    const NiPoint3& kVB)
{
    // An early yes for a capsule whose centre starts inside the box; other cases go to the solver,
    // of which only the yes or no answer is needed.
    if (CentreInBox(AsBox(kA).m_kBox, AsCapsule(kB).m_kCenter))
        return true;
    NiBoxCapsuleSolver kSolver(AsBox(kA), AsCapsule(kB), t, kStep, kTolerance, kIterations);
    kSolver.Test(kVA, kVB);
    return kSolver.HasContact();
}

bool FindBoxCapsule(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                    const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                    NiPoint3& rkNB)
{
    NiBoxCapsuleSolver kSolver(AsBox(kA), AsCapsule(kB), t, kStep, kTolerance, kIterations);
    return SolverResult(kSolver, kVA, kVB, rfTime, rkPoint, bNormals, rkNA, rkNB);
}

bool TestCapsuleSphere(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                       const NiPoint3& kVB)
{
    // The sphere's centre sweeps a segment relative to the capsule, so the test becomes a distance
    // between two segments, or between a point and a segment when nothing moves.
    const NiCapsuleShape& kCapsule = AsCapsule(kA).m_kCapsule;
    const NiSphereVolume& kSphere = AsSphere(kB);
    NiPoint3 kRel = kVB.Subtract(kVA);
    float r0, r1, fD;
    if (kRel.SqrLength() > 0.0f)
        fD = DistanceSqSegmentSegment(kCapsule.m_kSegment, NiLineSegment{kSphere.m_kCenter, kRel.Scale(t)}, r0, r1);
    else
        fD = DistanceSqPointSegment(kSphere.m_kCenter, kCapsule.m_kSegment, r0);
    // Both radii are added and compared against the core segment and the centre path, which treats
    // the pair as one thick segment and a point. Comparing squares avoids a square root.
    float fR = kCapsule.m_fRadius + kSphere.m_fRadius;
    return fD <= fR * fR;
}

bool FindCapsuleSphere(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                       const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                       NiPoint3& rkNB)
{
    NiCapsuleSphereSolver kSolver(AsCapsule(kA), AsSphere(kB), t, kStep, kTolerance, kIterations);
    return SolverResult(kSolver, kVA, kVB, rfTime, rkPoint, bNormals, rkNA, rkNB);
}

bool TestCapsuleCapsule(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                        const NiPoint3& kVB)
{
    const NiCapsuleShape& kCA = AsCapsule(kA).m_kCapsule;
    const NiCapsuleShape& kCB = AsCapsule(kB).m_kCapsule;
    NiPoint3 kRel = kVB.Subtract(kVA);
    float r, s, u, fD;
    if (kRel.SqrLength() > 0.0f)
    {
        // Moving B's core segment along the relative motion sweeps a parallelogram, with the
        // segment as one edge and the motion over t as the other. If A's core segment comes within
        // the summed radii of it, the capsules touch at some time in the interval.
        NiEdgeParallelogram kSwept{kCB.m_kSegment.m_kOrigin, kCB.m_kSegment.m_kDirection, kRel.Scale(t)};
        fD = DistanceSqSegmentParallelogram(kCA.m_kSegment, kSwept, r, s, u);
    }
    else
    {
        fD = DistanceSqSegmentSegment(kCA.m_kSegment, kCB.m_kSegment, r, s);
    }
    float fR = kCA.m_fRadius + kCB.m_fRadius;
    return fD <= fR * fR;
}

bool FindCapsuleCapsule(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                        const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                        NiPoint3& rkNB)
{
    NiCapsuleCapsuleSolver kSolver(AsCapsule(kA), AsCapsule(kB), t, kStep, kTolerance, kIterations);
    return SolverResult(kSolver, kVA, kVB, rfTime, rkPoint, bNormals, rkNA, rkNB);
}

bool TestBoxBoxCell(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                    const NiPoint3& kVB)
{
    // Adapts the box routine, which takes NiBoxVolume, to the signature the table needs.
    return TestBoxBox(t, AsBox(kA), kVA, AsBox(kB), kVB);
}

bool FindBoxBoxCell(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                    const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                    NiPoint3& rkNB)
{
    return FindBoxBox(t, AsBox(kA), kVA, AsBox(kB), kVB, rfTime, rkPoint, bNormals, rkNA, rkNB);
}

// ---- Half-space against convex shapes -----------------------------------------------------------

// Signed distance of B's centre and B's reach along the normal, for a sphere or a box.
void HalfSpaceReach(const NiHalfSpaceVolume& kHalf, const NiBoundVolume& kB, NiPoint3& rkCenter, float& rfReach)
{
    // The reach is how far the shape extends from its centre along the plane normal, which reduces
    // a sphere or a box to one number. Anything that is not a sphere is treated as a box, so only
    // these two kinds may be passed in.
    const NiPoint3& kN = kHalf.m_kPlane.m_kNormal;
    if (kB.GetKind() == NiBoundVolume::SPHERE_BV)
    {
        rkCenter = AsSphere(kB).m_kCenter;
        rfReach = AsSphere(kB).m_fRadius;
        return;
    }
    const NiOrientedBox& kBox = AsBox(kB).m_kBox;
    rkCenter = kBox.m_kCenter;
    rfReach = 0.0f;
    // Each axis adds its extent times the cosine of its angle to the normal. For extents 2, 1, 1
    // and a normal at 45 degrees between the first two axes, the reach is about 1.41 + 0.71 + 0 =
    // 2.12.
    for (int k = 0; k < 3; ++k)
        rfReach += std::fabs(kBox.m_akAxis[k].Dot(kN)) * kBox.m_afExtent[k];
}

bool TestHalfSpaceConvex(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                         const NiPoint3& kVB)
{
    const NiHalfSpaceVolume& kHalf = AsHalfSpace(kA);
    NiPoint3 kCenter;
    float s;
    HalfSpaceReach(kHalf, kB, kCenter, s);
    // The half-space is the side where normal . x >= constant, so a positive distance means the
    // centre is already inside the solid.
    float fDist = kHalf.m_kPlane.m_kNormal.Dot(kCenter) - kHalf.m_kPlane.m_fConstant;
    if (fDist >= -s)
        return true;
    // The speed at which B approaches the solid, relative to A. At zero or below the gap cannot
    // close, so a pair that starts apart stays apart.
    float fProj = kVB.Subtract(kVA).Dot(kHalf.m_kPlane.m_kNormal);
    if (fProj <= 0.0f)
        return false;
    // Because the gap changes linearly, checking the end of the interval is enough: distance -5,
    // reach 1, speed 2 and t = 2 give -1 >= -1, a touch.
    return fDist + t * fProj >= -s;
}

void HalfSpaceNormals(const NiHalfSpaceVolume& kHalf, bool bNormals, NiPoint3& rkNA, NiPoint3& rkNB)
{
    if (!bNormals)
        return;
    // The plane normal points into the solid, so A's outward normal is its negation and B's is the
    // plane normal itself.
    rkNA = kHalf.m_kPlane.m_kNormal.Scale(-1.0f);
    rkNB = kHalf.m_kPlane.m_kNormal;
}

bool FindHalfSpaceSphereAt(float t, const NiHalfSpaceVolume& kHalf, const NiPoint3& kVA, const NiPoint3& kCenter,
                           float fRadius, const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint)
{
    // Shared by the sphere routine and by the capsule routine, which passes a point of its core as
    // the centre. Normals are left to the callers.
    const NiPoint3& kN = kHalf.m_kPlane.m_kNormal;
    float fDist = kN.Dot(kCenter) - kHalf.m_kPlane.m_fConstant;
    if (fDist >= -fRadius)
    {
        rfTime = 0.0f;
        // For a contact at the start the centre is projected onto the boundary plane, so the point
        // lies on the plane even when the sphere is deep inside.
        rkPoint = kCenter.Subtract(kN.Scale(fDist));
        return true;
    }
    float fProj = kVB.Subtract(kVA).Dot(kN);
    if (fProj <= 0.0f || fDist + fProj * t < -fRadius)
        return false;
    // The gap left to close divided by the closing speed: distance -5, radius 1 and speed 2 give 4
    // / 2 = 2. The checks above guarantee a positive speed and a time no later than t, apart from
    // rounding.
    rfTime = -(fDist + fRadius) / fProj;
    // Moves the centre by the sphere's own velocity, then steps one radius along the normal to the
    // point of the sphere that meets the plane first.
    rkPoint = kCenter.Add(kVB.Scale(rfTime)).Add(kN.Scale(fRadius));
    return true;
}

bool FindHalfSpaceSphere(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                         const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                         NiPoint3& rkNB)
{
    const NiHalfSpaceVolume& kHalf = AsHalfSpace(kA);
    if (!FindHalfSpaceSphereAt(t, kHalf, kVA, AsSphere(kB).m_kCenter, AsSphere(kB).m_fRadius, kVB, rfTime, rkPoint))
        return false;
    HalfSpaceNormals(kHalf, bNormals, rkNA, rkNB);
    return true;
}

bool FindHalfSpaceBox(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                      const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                      NiPoint3& rkNB)
{
    const NiHalfSpaceVolume& kHalf = AsHalfSpace(kA);
    const NiOrientedBox& kBox = AsBox(kB).m_kBox;
    const NiPoint3& kN = kHalf.m_kPlane.m_kNormal;
    NiPoint3 kCenter;
    float s;
    // Same distance, reach and closing speed as in TestHalfSpaceConvex, so both routines reach the
    // same decision about a contact.
    HalfSpaceReach(kHalf, kB, kCenter, s);
    float fDist = kN.Dot(kCenter) - kHalf.m_kPlane.m_fConstant;
    if (fDist >= -s)
    {
        rfTime = 0.0f;
        rkPoint = kCenter.Subtract(kN.Scale(fDist));
    }
    else
    {
        float fProj = kVB.Subtract(kVA).Dot(kN);
        if (fProj <= 0.0f || fDist + fProj * t < -s)
            return false;
        rfTime = -(fDist + s) / fProj;
        // Starts from the moved box centre and walks along the axes towards the feature of the box
        // that meets the plane first.
        rkPoint = kCenter.Add(kVB.Scale(rfTime));
        for (int k = 0; k < 3; ++k)
        {
            float fAN = kBox.m_akAxis[k].Dot(kN);
            // An axis nearly parallel to the plane adds almost nothing to the reach and is
            // skipped, which centres the point along it. Three contributing axes give a corner,
            // two the middle of an edge and one the middle of a face.
            if (std::fabs(fAN) * kBox.m_afExtent[k] > 0.001f)
                rkPoint.AddInPlace(kBox.m_akAxis[k].Scale(fAN > 0.0f ? kBox.m_afExtent[k] : -kBox.m_afExtent[k]));
        }
    }
    HalfSpaceNormals(kHalf, bNormals, rkNA, rkNB);
    return true;
}

bool TestHalfSpaceCapsule(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                          const NiPoint3& kVB)
{
    const NiHalfSpaceVolume& kHalf = AsHalfSpace(kA);
    const NiCapsuleShape& kCap = AsCapsule(kB).m_kCapsule;
    const NiPoint3& kN = kHalf.m_kPlane.m_kNormal;
    // Signed distances of the two ends of the core segment. Distance varies linearly along the
    // segment, so the deepest point of the capsule is at one of the ends and the middle needs no
    // check.
    float d0 = kN.Dot(kCap.m_kSegment.m_kOrigin) - kHalf.m_kPlane.m_fConstant;
    float d1 = d0 + kN.Dot(kCap.m_kSegment.m_kDirection);
    float r = kCap.m_fRadius;
    if (d0 >= -r || d1 >= -r)
        return true;
    float fProj = kVB.Subtract(kVA).Dot(kN);
    if (fProj <= 0.0f)
        return false;
    // Each end may lie up to its radius plus the travel over the interval outside the plane and
    // still reach it.
    return d0 >= -(r + fProj * t) || d1 >= -(r + fProj * t);
}

bool FindHalfSpaceCapsule(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                          const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                          NiPoint3& rkNB)
{
    const NiHalfSpaceVolume& kHalf = AsHalfSpace(kA);
    const NiCapsuleVolume& kCapsule = AsCapsule(kB);
    const NiPoint3& kP = kCapsule.m_kCapsule.m_kSegment.m_kOrigin;
    const NiPoint3& kE = kCapsule.m_kCapsule.m_kSegment.m_kDirection;
    const NiPoint3& kN = kHalf.m_kPlane.m_kNormal;
    float r = kCapsule.m_kCapsule.m_fRadius;
    float d0 = kN.Dot(kP) - kHalf.m_kPlane.m_fConstant;
    float d1 = d0 + kN.Dot(kE);
    bool bHit = true;
    // The core segment itself crosses the plane, so contact is at time zero at the crossing.
    // Strict comparisons keep both differences nonzero, which makes the division below valid.
    if ((d0 > 0.0f && d1 < 0.0f) || (d0 < 0.0f && d1 > 0.0f))
    {
        rfTime = 0.0f;
        // The fraction of the segment at which the distance is zero: with ends at 3 and -1 it is 3
        // / 4 of the way from the first end.
        rkPoint = kP.Add(kE.Scale(d0 / (d0 - d1)));
    }
    else if (d0 >= -r)
    {
        // The first end touches already. When the second does too, the capsule's centre stands for
        // both, so the point falls between the ends and not at one of them.
        bHit = FindHalfSpaceSphereAt(t, kHalf, kVA, d1 >= -r ? kCapsule.m_kCenter : kP, r, kVB, rfTime, rkPoint);
    }
    else if (d1 >= -r)
    {
        bHit = FindHalfSpaceSphereAt(t, kHalf, kVA, kP.Add(kE), r, kVB, rfTime, rkPoint);
    }
    else
    {
        float fProj = kVB.Subtract(kVA).Dot(kN);
        // Neither end touches yet. It is a miss when the capsule is not approaching, or when both
        // ends still fall short at the end of the interval.
        if (fProj <= 0.0f || (d0 < -(fProj * t + r) && d1 < -(fProj * t + r)))
            return false;
        // The end with the larger distance is nearer the solid and arrives first. Ends at -6 and
        // -4 with radius 1 and speed 1.5 select the second end, at time 3 / 1.5 = 2.
        if (d0 > d1 + 0.000001f)
        {
            rfTime = -(d0 + r) / fProj;
            rkPoint = kP.Add(kVB.Scale(rfTime)).Add(kN.Scale(r));
        }
        else if (d1 > d0 + 0.000001f)
        {
            rfTime = -(d1 + r) / fProj;
            rkPoint = kP.Add(kE).Add(kVB.Scale(rfTime)).Add(kN.Scale(r));
        }
        else
        {
            // The ends are level to within the small margin, so the whole side lands at once and
            // the middle of the segment is used for the point.
            rfTime = -(d1 + r) / fProj;
            rkPoint = kP.Add(kE.Scale(0.5f)).Add(kVB.Scale(rfTime)).Add(kN.Scale(r));
        }
    }
    if (!bHit)
        return false;
    HalfSpaceNormals(kHalf, bNormals, rkNA, rkNB);
    return true;
}

bool TestHalfSpaceHalfSpace(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                            const NiPoint3& kVB)
{
    const NiPlaneEquation& kPA = AsHalfSpace(kA).m_kPlane;
    const NiPlaneEquation& kPB = AsHalfSpace(kB).m_kPlane;
    // Two unbounded half-spaces always share points unless their normals are opposed, so anything
    // short of nearly exact opposition is a hit without looking at the motion.
    if (kPA.m_kNormal.Dot(kPB.m_kNormal) > -0.999999f)
        return true;
    // With opposed normals B is the region nA . x <= -dB, so the two overlap when A's boundary is
    // not beyond B's.
    if (kPA.m_fConstant <= -kPB.m_fConstant)
        return true;
    float fProj = kVB.Subtract(kVA).Dot(kPA.m_kNormal);
    if (fProj <= 0.0f)
        return false;
    // Over the interval the relative motion shifts B's boundary by t * fProj along A's normal,
    // which must be enough to close the gap between the planes.
    return kPA.m_fConstant <= t * fProj - kPB.m_fConstant;
}

bool FindHalfSpaceHalfSpace(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                            const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                            NiPoint3& rkNB)
{
    const NiPlaneEquation& kPA = AsHalfSpace(kA).m_kPlane;
    const NiPlaneEquation& kPB = AsHalfSpace(kB).m_kPlane;
    float dA = kPA.m_fConstant, dB = kPB.m_fConstant;
    float k = kPA.m_kNormal.Dot(kPB.m_kNormal);
    if (k > -0.999999f)
    {
        rfTime = 0.0f;
        // Solves for the point on both boundary planes that is a combination of the two normals.
        // The denominator is the determinant of that two-by-two system; it shrinks to zero, or
        // just below through rounding, when the normals coincide.
        float fDen = 1.0f - k * k;
        if (fDen > 0.0f)
            rkPoint = kPA.m_kNormal.Scale((dA - dB * k) / fDen).Add(kPB.m_kNormal.Scale((dB - dA * k) / fDen));
        else // the same plane direction: a point on the deeper boundary
            rkPoint = kPA.m_kNormal.Scale(dA > dB ? dA : dB);
        if (bNormals)
        {
            rkNA = kPA.m_kNormal.Scale(-1.0f);
            rkNB = kPB.m_kNormal.Scale(-1.0f);
        }
        return true;
    }
    if (dA <= -dB)
    {
        // Opposite half-spaces overlapping in the slab dA <= nA . x <= -dB: its middle.
        rfTime = 0.0f;
        // The slab runs from dA to -dB along A's normal. With dA = 1 and dB = -3 it spans 1 to 3
        // and the point lies at (1 + 3) / 2 = 2.
        rkPoint = kPA.m_kNormal.Scale((dA - dB) * 0.5f);
    }
    else
    {
        float fProj = kVB.Subtract(kVA).Dot(kPA.m_kNormal);
        if (fProj <= 0.0f || t * fProj - dB < dA)
            return false;
        // The gap between the planes divided by the closing speed: dA = 3 and dB = -1 leave a gap
        // of 2, closed in 2 time units at speed 1. The point then rides on A's boundary, moved by
        // A's velocity.
        rfTime = (dA + dB) / fProj;
        rkPoint = kPA.m_kNormal.Scale(dA).Add(kVA.Scale(rfTime));
    }
    if (bNormals)
    {
        // The normals are opposed here, so B's normal serves as the negation of A's and the other
        // way round; both still point out of their own solid, as in the branch above.
        rkNA = kPB.m_kNormal;
        rkNB = kPA.m_kNormal;
    }
    return true;
}

// ---- Unions -------------------------------------------------------------------------------------

bool TestUnionAny(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                  const NiPoint3& kVB)
{
    const NiUnionVolume& kUnion = AsUnion(kA);
    // Children are tried in index order and the first hit ends the search. Going through
    // TestVolumes lets a child be of any kind, including another union. An empty union never hits,
    // and child pointers must not be null.
    for (uint32_t i = 0; i < kUnion.GetChildCount(); ++i)
    {
        if (TestVolumes(t, *kUnion.GetChild(i), kVA, kB, kVB))
        {
            // Records which child was hit on the union itself, which is why the const is cast
            // away: a query changes the volume it is given. A miss leaves the recorded index as it
            // was.
            const_cast<NiUnionVolume&>(kUnion).SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

bool FindUnionAny(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                  const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                  NiPoint3& rkNB)
{
    const NiUnionVolume& kUnion = AsUnion(kA);
    for (uint32_t i = 0; i < kUnion.GetChildCount(); ++i)
    {
        // The time, point and normals are those of the first child that hits in index order; later
        // children are not compared for an earlier time. Children that miss may already have
        // written rfTime through SolverResult, so it holds a meaningful value only on a hit.
        if (FindVolumes(t, *kUnion.GetChild(i), kVA, kB, kVB, rfTime, rkPoint, bNormals, rkNA, rkNB))
        {
            const_cast<NiUnionVolume&>(kUnion).SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

bool TestUnionUnion(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                    const NiPoint3& kVB)
{
    const NiUnionVolume& kUA = AsUnion(kA);
    const NiUnionVolume& kUB = AsUnion(kB);
    // Tries the child pairs in nested order, so the work grows with the product of the two child
    // counts. Both unions record their half of the first pair that hits.
    for (uint32_t i = 0; i < kUA.GetChildCount(); ++i)
    {
        for (uint32_t j = 0; j < kUB.GetChildCount(); ++j)
        {
            if (TestVolumes(t, *kUA.GetChild(i), kVA, *kUB.GetChild(j), kVB))
            {
                const_cast<NiUnionVolume&>(kUA).SetHitChild(static_cast<int32_t>(i));
                const_cast<NiUnionVolume&>(kUB).SetHitChild(static_cast<int32_t>(j));
                return true;
            }
        }
    }
    return false;
}

bool FindUnionUnion(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                    const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNA,
                    NiPoint3& rkNB)
{
    const NiUnionVolume& kUA = AsUnion(kA);
    const NiUnionVolume& kUB = AsUnion(kB);
    for (uint32_t i = 0; i < kUA.GetChildCount(); ++i)
    {
        for (uint32_t j = 0; j < kUB.GetChildCount(); ++j)
        {
            // As in FindUnionAny, the first pair in order supplies the outputs, not the pair with
            // the smallest time. Each child takes the velocity of its own union.
            if (FindVolumes(t, *kUA.GetChild(i), kVA, *kUB.GetChild(j), kVB, rfTime, rkPoint, bNormals, rkNA, rkNB))
            {
                const_cast<NiUnionVolume&>(kUA).SetHitChild(static_cast<int32_t>(i));
                const_cast<NiUnionVolume&>(kUB).SetHitChild(static_cast<int32_t>(j));
                return true;
            }
        }
    }
    return false;
}

// ---- Volumes against triangles ------------------------------------------------------------------

NiEdgeTriangle EdgeTriangle(const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2)
{
    // Turns three corners into an origin and two edges, the form the distance routines take; a
    // point on it is origin + s * edge0 + u * edge1.
    return NiEdgeTriangle{kP0, kP1.Subtract(kP0), kP2.Subtract(kP0)};
}

bool TestSphereTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                        const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT)
{
    const NiSphereVolume& kSphere = AsSphere(kV);
    NiEdgeTriangle kTri = EdgeTriangle(kP0, kP1, kP2);
    // The relative motion is volume minus triangle, so the triangle is held still and the volume
    // moves. The half-space routines below use the opposite sign.
    NiPoint3 kRel = kVV.Subtract(kVT);
    float r, s, u, fD;
    // The sphere's centre sweeps a segment, and a hit means that it passes within one radius of
    // the triangle. The sphere needs no plane cull here because this single distance settles the
    // answer.
    if (kRel.SqrLength() > 0.0f)
        fD = DistanceSqSegmentTriangle(NiLineSegment{kSphere.m_kCenter, kRel.Scale(t)}, kTri, r, s, u);
    else
        fD = DistanceSqPointTriangle(kSphere.m_kCenter, kTri, s, u);
    return fD <= kSphere.m_fRadius * kSphere.m_fRadius;
}

// The plane cull of the capsule and sphere triangle routines: true when a sphere of radius R
// around K stays clear of the triangle's plane over the interval or moves away from it.
bool PlaneCull(float t, const NiPoint3& kK, float fR, const NiPoint3& kRel, const NiPoint3& kP0,
               const NiPoint3& kP1, const NiPoint3& kP2)
{
    NiPoint3 kN = kP1.Subtract(kP0).Cross(kP2.Subtract(kP0));
    float fNK = kN.Dot(kK), fNV = kN.Dot(kP0);
    // Compares squares with the unnormalized normal, so the root in Unitize is spent only on
    // shapes clear of the plane at the start. A triangle without area has a zero normal, giving 0
    // < 0, and is not culled.
    if (!(fR * fR * kN.SqrLength() < (fNK - fNV) * (fNK - fNV)))
        return false;
    kN.Unitize();
    fNK = kN.Dot(kK);
    fNV = kN.Dot(kP0);
    NiPoint3 kNear;
    // In front of the plane. Moving away or parallel is an immediate cull; otherwise the lowest
    // point of the sphere is checked at both ends of the interval, which is enough because the
    // motion is linear.
    if (fNK > fNV)
    {
        if (kRel.Dot(kN) >= 0.0f)
            return true;
        kNear = kK.Subtract(kN.Scale(fR));
        // With the centre 5 above the plane, radius 1 and t = 1, a fall of 3 leaves the lowest
        // point at 1 and culls, while a fall of 4 brings it to 0 and does not. The margin keeps
        // near touches for the exact routines.
        return kN.Dot(kNear) > fNV + 0.001f && kN.Dot(kNear.Add(kRel.Scale(t))) > fNV + 0.001f;
    }
    if (kRel.Dot(kN) <= 0.0f)
        return true;
    kNear = kK.Add(kN.Scale(fR));
    // Behind the plane the shape must come up to it: clear while it stays below.
    return -kN.Dot(kNear) > -fNV + 0.001f && -kN.Dot(kNear.Add(kRel.Scale(t))) > -fNV + 0.001f;
}

bool TestCapsuleTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                         const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT)
{
    const NiCapsuleVolume& kCapsule = AsCapsule(kV);
    NiPoint3 kRel = kVV.Subtract(kVT);
    // The cull needs a sphere around the capsule's centre, and the larger of the two values is
    // taken so that its radius is never less than the capsule's own.
    float fR = kCapsule.m_fExtent > kCapsule.m_kCapsule.m_fRadius ? kCapsule.m_fExtent : kCapsule.m_kCapsule.m_fRadius;
    if (PlaneCull(t, kCapsule.m_kCenter, fR, kRel, kP0, kP1, kP2))
        return false;
    NiEdgeTriangle kTri = EdgeTriangle(kP0, kP1, kP2);
    float a, b, c, d, fD;
    if (kRel.SqrLength() > 0.0f)
    {
        // The core segment swept by the relative motion forms a parallelogram, whose distance to
        // the triangle is compared with the radius. Without motion the segment is compared
        // directly.
        NiEdgeParallelogram kSwept{kCapsule.m_kCapsule.m_kSegment.m_kOrigin,
                                   kCapsule.m_kCapsule.m_kSegment.m_kDirection, kRel.Scale(t)};
        fD = DistanceSqTriangleParallelogram(kTri, kSwept, a, b, c, d);
    }
    else
    {
        fD = DistanceSqSegmentTriangle(kCapsule.m_kCapsule.m_kSegment, kTri, a, b, c);
    }
    return fD <= kCapsule.m_kCapsule.m_fRadius * kCapsule.m_kCapsule.m_fRadius;
}

bool StaticTriangleContact(float fDistSq, float fRadius, const NiEdgeTriangle& kTri, float s, float u,
                           float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNV, NiPoint3& rkNT)
{
    // Handles a contact that exists before any motion, for both the sphere and the capsule.
    // Outputs are left alone on a miss so the caller can go on to the moving case.
    if (fDistSq > fRadius * fRadius)
        return false;
    rfTime = 0.0f;
    // The closest point on the triangle, rebuilt from the two edge weights that the distance
    // routine returned.
    rkPoint = kTri.m_kOrigin.Add(kTri.m_kEdge0.Scale(s)).Add(kTri.m_kEdge1.Scale(u));
    if (bNormals)
    {
        // The normal comes from the triangle alone and does not depend on which side the volume is
        // on.
        rkNT = TriangleUnitNormal(kTri);
        rkNV = rkNT.Scale(-1.0f);
    }
    return true;
}

bool FindSphereTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                        const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT, float& rfTime,
                        NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNV, NiPoint3& rkNT)
{
    const NiSphereVolume& kSphere = AsSphere(kV);
    NiEdgeTriangle kTri = EdgeTriangle(kP0, kP1, kP2);
    float s, u;
    // The start of the interval is checked first, because a contact there has time zero and needs
    // neither the cull nor the solver.
    float fD = DistanceSqPointTriangle(kSphere.m_kCenter, kTri, s, u);
    if (StaticTriangleContact(fD, kSphere.m_fRadius, kTri, s, u, rfTime, rkPoint, bNormals, rkNV, rkNT))
        return true;
    NiPoint3 kRel = kVV.Subtract(kVT);
    // Practically no relative motion, and the check above has shown that the shapes do not touch,
    // so there is nothing to solve. With t = 1 a relative speed of 0.003 gives 0.000009 and stops
    // here.
    if (kRel.SqrLength() * t <= 0.00001f)
        return false;
    // The cull is far cheaper than the solver and removes triangles whose plane the sphere cannot
    // reach in time.
    if (PlaneCull(t, kSphere.m_kCenter, kSphere.m_fRadius, kRel, kP0, kP1, kP2))
        return false;
    NiSphereTriangleSolver kSolver(kSphere, kP0, kP1, kP2, t, kStep, kTolerance, kIterations);
    return SolverResult(kSolver, kVV, kVT, rfTime, rkPoint, bNormals, rkNV, rkNT);
}

bool FindCapsuleTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                         const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT, float& rfTime,
                         NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNV, NiPoint3& rkNT)
{
    const NiCapsuleVolume& kCapsule = AsCapsule(kV);
    NiEdgeTriangle kTri = EdgeTriangle(kP0, kP1, kP2);
    float r, s, u;
    // The weights s and u give the closest point on the triangle; r is the parameter along the
    // capsule's core and is not used further.
    float fD = DistanceSqSegmentTriangle(kCapsule.m_kCapsule.m_kSegment, kTri, r, s, u);
    if (StaticTriangleContact(fD, kCapsule.m_kCapsule.m_fRadius, kTri, s, u, rfTime, rkPoint, bNormals, rkNV, rkNT))
        return true;
    NiPoint3 kRel = kVV.Subtract(kVT);
    if (kRel.SqrLength() * t <= 0.00001f)
        return false;
    float fR = kCapsule.m_fExtent > kCapsule.m_kCapsule.m_fRadius ? kCapsule.m_fExtent : kCapsule.m_kCapsule.m_fRadius;
    // As in TestCapsuleTriangle, the cull uses a sphere around the whole capsule, so some
    // triangles that the capsule itself would miss still go on to the solver.
    if (PlaneCull(t, kCapsule.m_kCenter, fR, kRel, kP0, kP1, kP2))
        return false;
    NiCapsuleTriangleSolver kSolver(kCapsule, kP0, kP1, kP2, t, kStep, kTolerance, kIterations);
    return SolverResult(kSolver, kVV, kVT, rfTime, rkPoint, bNormals, rkNV, rkNT);
}

bool TestBoxTriangleCell(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                         const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT)
{
    // Forwards to the box routine in the form the triangle table needs.
    return TestBoxTriangle(t, AsBox(kV), kVV, kP0, kP1, kP2, kVT);
}

bool FindBoxTriangleCell(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                         const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT, float& rfTime,
                         NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNV, NiPoint3& rkNT)
{
    return FindBoxTriangle(t, AsBox(kV), kVV, kP0, kP1, kP2, kVT, rfTime, rkPoint, bNormals, rkNV, rkNT);
}

bool TestHalfSpaceTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                           const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT)
{
    const NiPlaneEquation& kPlane = AsHalfSpace(kV).m_kPlane;
    const NiPoint3* apkV[3] = {&kP0, &kP1, &kP2};
    float afD[3];
    for (int i = 0; i < 3; ++i)
    {
        afD[i] = kPlane.m_kNormal.Dot(*apkV[i]) - kPlane.m_fConstant;
        // One corner inside the solid settles it, and corners are enough because the deepest point
        // of a triangle is at a corner. The later distances stay unset on this return, but the
        // code below runs only when all three are filled.
        if (afD[i] >= 0.0f)
            return true;
    }
    // Here the closing speed is triangle minus volume, the way round in which a positive value
    // moves the triangle into the solid.
    float fProj = kVT.Subtract(kVV).Dot(kPlane.m_kNormal);
    if (fProj <= 0.0f)
        return false;
    return afD[0] >= -fProj * t || afD[1] >= -fProj * t || afD[2] >= -fProj * t;
}

bool FindHalfSpaceTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                           const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT, float& rfTime,
                           NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNV, NiPoint3& rkNT)
{
    const NiPlaneEquation& kPlane = AsHalfSpace(kV).m_kPlane;
    const NiPoint3* apkV[3] = {&kP0, &kP1, &kP2};
    float afD[3];
    int iHit = -1;
    for (int i = 0; i < 3; ++i)
    {
        afD[i] = kPlane.m_kNormal.Dot(*apkV[i]) - kPlane.m_fConstant;
        // Keeps the first corner that is already inside, even if a later one is deeper; its
        // position becomes the contact point at time zero.
        if (iHit < 0 && afD[i] >= 0.0f)
            iHit = i;
    }
    if (iHit >= 0)
    {
        rfTime = 0.0f;
        rkPoint = *apkV[iHit];
    }
    else
    {
        float fProj = kVT.Subtract(kVV).Dot(kPlane.m_kNormal);
        if (fProj <= 0.0f || (afD[0] < -fProj * t && afD[1] < -fProj * t && afD[2] < -fProj * t))
            return false;
        int iBest = 0;
        for (int i = 1; i < 3; ++i)
        {
            // The corner nearest the plane arrives first. Distances -4, -2 and -6 at closing speed
            // 1 select the second corner at time 2; on a tie the lower index stays.
            if (afD[i] > afD[iBest])
                iBest = i;
        }
        rfTime = -(afD[iBest] / fProj);
        // The corner is moved by the triangle's own velocity to give its world position at the
        // contact time.
        rkPoint = apkV[iBest]->Add(kVT.Scale(rfTime));
    }
    if (bNormals)
    {
        rkNV = kPlane.m_kNormal.Scale(-1.0f);
        rkNT = kPlane.m_kNormal;
    }
    return true;
}

bool TestUnionTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                       const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT)
{
    const NiUnionVolume& kUnion = AsUnion(kV);
    for (uint32_t i = 0; i < kUnion.GetChildCount(); ++i)
    {
        // The same first-hit search as in TestUnionAny, through the triangle entry point so that
        // nested unions work as well.
        if (TestVolumeTriangle(t, *kUnion.GetChild(i), kVV, kP0, kP1, kP2, kVT))
        {
            const_cast<NiUnionVolume&>(kUnion).SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

bool FindUnionTriangle(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0,
                       const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT, float& rfTime,
                       NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNV, NiPoint3& rkNT)
{
    const NiUnionVolume& kUnion = AsUnion(kV);
    for (uint32_t i = 0; i < kUnion.GetChildCount(); ++i)
    {
        // The first child that hits supplies the time, point and normals, even if a later child
        // would touch the triangle sooner.
        if (FindVolumeTriangle(t, *kUnion.GetChild(i), kVV, kP0, kP1, kP2, kVT, rfTime, rkPoint, bNormals, rkNV,
                               rkNT))
        {
            const_cast<NiUnionVolume&>(kUnion).SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

// Guards the table index, so a kind outside the range gives "no contact" and not a read past the
// array.
bool ValidKind(int32_t iKind) { return iKind >= 0 && iKind < kKinds; }
} // namespace

void CreateCollisionPairTables()
{
    // A second call keeps the existing tables, so it neither leaks them nor refills them.
    if (g_pkTables != nullptr)
        return;
    PairTables* p = new PairTables;
    using K = NiBoundVolume;
    p->aapfnTest[K::SPHERE_BV][K::SPHERE_BV] = &TestSphereSphere;
    p->aapfnFind[K::SPHERE_BV][K::SPHERE_BV] = &FindSphereSphere;
    p->aapfnTest[K::BOX_BV][K::SPHERE_BV] = &TestBoxSphere;
    p->aapfnFind[K::BOX_BV][K::SPHERE_BV] = &FindBoxSphere;
    p->aapfnTest[K::BOX_BV][K::BOX_BV] = &TestBoxBoxCell;
    p->aapfnFind[K::BOX_BV][K::BOX_BV] = &FindBoxBoxCell;
    p->aapfnTest[K::BOX_BV][K::CAPSULE_BV] = &TestBoxCapsule;
    p->aapfnFind[K::BOX_BV][K::CAPSULE_BV] = &FindBoxCapsule;
    p->aapfnTest[K::CAPSULE_BV][K::SPHERE_BV] = &TestCapsuleSphere;
    p->aapfnFind[K::CAPSULE_BV][K::SPHERE_BV] = &FindCapsuleSphere;
    p->aapfnTest[K::CAPSULE_BV][K::CAPSULE_BV] = &TestCapsuleCapsule;
    p->aapfnFind[K::CAPSULE_BV][K::CAPSULE_BV] = &FindCapsuleCapsule;
    // Fills the union row for each kind, so a union in first place always finds a routine. The
    // union-union cell is replaced just below, and that assignment has to stay after this loop.
    for (int k = 0; k < kKinds; ++k)
    {
        p->aapfnTest[K::UNION_BV][k] = &TestUnionAny;
        p->aapfnFind[K::UNION_BV][k] = &FindUnionAny;
    }
    p->aapfnTest[K::UNION_BV][K::UNION_BV] = &TestUnionUnion;
    p->aapfnFind[K::UNION_BV][K::UNION_BV] = &FindUnionUnion;
    // Half-space pairs are entered with the half-space first, and its routines cast kA
    // accordingly. The half-space and union pair has no cell in this row; the lookup finds it in
    // the union row with the arguments swapped.
    p->aapfnTest[K::HALFSPACE_BV][K::SPHERE_BV] = &TestHalfSpaceConvex;
    p->aapfnFind[K::HALFSPACE_BV][K::SPHERE_BV] = &FindHalfSpaceSphere;
    p->aapfnTest[K::HALFSPACE_BV][K::BOX_BV] = &TestHalfSpaceConvex;
    p->aapfnFind[K::HALFSPACE_BV][K::BOX_BV] = &FindHalfSpaceBox;
    p->aapfnTest[K::HALFSPACE_BV][K::CAPSULE_BV] = &TestHalfSpaceCapsule;
    p->aapfnFind[K::HALFSPACE_BV][K::CAPSULE_BV] = &FindHalfSpaceCapsule;
    p->aapfnTest[K::HALFSPACE_BV][K::HALFSPACE_BV] = &TestHalfSpaceHalfSpace;
    p->aapfnFind[K::HALFSPACE_BV][K::HALFSPACE_BV] = &FindHalfSpaceHalfSpace;
    p->apfnTriTest[K::SPHERE_BV] = &TestSphereTriangle;
    p->apfnTriFind[K::SPHERE_BV] = &FindSphereTriangle;
    p->apfnTriTest[K::BOX_BV] = &TestBoxTriangleCell;
    p->apfnTriFind[K::BOX_BV] = &FindBoxTriangleCell;
    p->apfnTriTest[K::CAPSULE_BV] = &TestCapsuleTriangle;
    p->apfnTriFind[K::CAPSULE_BV] = &FindCapsuleTriangle;
    p->apfnTriTest[K::UNION_BV] = &TestUnionTriangle;
    p->apfnTriFind[K::UNION_BV] = &FindUnionTriangle;
    p->apfnTriTest[K::HALFSPACE_BV] = &TestHalfSpaceTriangle;
    p->apfnTriFind[K::HALFSPACE_BV] = &FindHalfSpaceTriangle;
    // Published last, once the cells are filled, so the dispatchers do not see a partly filled
    // table.
    g_pkTables = p;
}

void DestroyCollisionPairTables()
{
    // Deleting null does nothing, so this may be called without tables. Clearing the pointer sends
    // later queries to "no contact" and lets the tables be created again.
    delete g_pkTables;
    g_pkTables = nullptr;
}

bool AreCollisionPairTablesCreated() { return g_pkTables != nullptr; }

bool TestVolumes(float fTime, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                 const NiPoint3& kVB)
{
    int32_t a = kA.GetKind(), b = kB.GetKind();
    if (g_pkTables == nullptr || !ValidKind(a) || !ValidKind(b))
        return false;
    if (VolumeTestFunction pfn = g_pkTables->aapfnTest[a][b])
        return pfn(fTime, kA, kVA, kB, kVB);
    // Tries the stored order first and then the reverse, with each velocity kept beside its own
    // volume. A sphere against a box, for example, runs the box-sphere routine. The answer is the
    // same because only relative motion matters.
    if (VolumeTestFunction pfn = g_pkTables->aapfnTest[b][a])
        return pfn(fTime, kB, kVB, kA, kVA);
    return false;
}

bool FindVolumes(float fTime, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB,
                 const NiPoint3& kVB, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormalA,
                 NiPoint3& rkNormalB)
{
    int32_t a = kA.GetKind(), b = kB.GetKind();
    if (g_pkTables == nullptr || !ValidKind(a) || !ValidKind(b))
        return false;
    if (VolumeFindFunction pfn = g_pkTables->aapfnFind[a][b])
        return pfn(fTime, kA, kVA, kB, kVB, rfTime, rkPoint, bNormals, rkNormalA, rkNormalB);
    // The two normal outputs are swapped along with the volumes, so rkNormalA still receives the
    // normal of the caller's first volume. The time and the point are the same for both orders.
    if (VolumeFindFunction pfn = g_pkTables->aapfnFind[b][a])
        return pfn(fTime, kB, kVB, kA, kVA, rfTime, rkPoint, bNormals, rkNormalB, rkNormalA);
    return false;
}

bool TestVolumeTriangle(float fTime, const NiBoundVolume& kVolume, const NiPoint3& kVV, const NiPoint3& kP0,
                        const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT)
{
    int32_t k = kVolume.GetKind();
    // The triangle tables have one cell per kind, so there is no reverse order to try; a null cell
    // is a miss.
    if (g_pkTables == nullptr || !ValidKind(k) || g_pkTables->apfnTriTest[k] == nullptr)
        return false;
    return g_pkTables->apfnTriTest[k](fTime, kVolume, kVV, kP0, kP1, kP2, kVT);
}

bool FindVolumeTriangle(float fTime, const NiBoundVolume& kVolume, const NiPoint3& kVV, const NiPoint3& kP0,
                        const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kVT, float& rfTime,
                        NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormalVolume, NiPoint3& rkNormalTriangle)
{
    int32_t k = kVolume.GetKind();
    if (g_pkTables == nullptr || !ValidKind(k) || g_pkTables->apfnTriFind[k] == nullptr)
        return false;
    return g_pkTables->apfnTriFind[k](fTime, kVolume, kVV, kP0, kP1, kP2, kVT, rfTime, rkPoint, bNormals,
                                      rkNormalVolume, rkNormalTriangle);
}

NiPoint3 BoxContactNormal(const NiBoxVolume& kBox, int iSign0, int iSign1, int iSign2, const NiPoint3& kDirection)
{
    // Adds the signed axes of the faces that meet at the contact: one sign gives a face normal,
    // two an edge direction and three a corner direction. A sign of zero leaves its axis out.
    const int aiSign[3] = {iSign0, iSign1, iSign2};
    bool bZeroDirection = kDirection.x == 0.0f && kDirection.y == 0.0f && kDirection.z == 0.0f;
    NiPoint3 kNormal;
    int iCount = 0;
    for (int k = 0; k < 3; ++k)
    {
        const NiPoint3& kAxis = kBox.m_kBox.m_akAxis[k];
        // An axis almost perpendicular to the direction is dropped, since motion along the
        // direction does not press on its faces. A zero direction says nothing about that, so the
        // signs alone decide.
        if (aiSign[k] != 0 && (bZeroDirection || std::fabs(kDirection.Dot(kAxis)) > kTinySq))
        {
            kNormal.AddInPlace(kAxis.Scale(static_cast<float>(aiSign[k])));
            ++iCount;
        }
    }
    // A single unit axis with sign 1 or -1 already has unit length. Signs 1, 0, -1 with a zero
    // direction add up to a vector of length 1.414, which has to be scaled down.
    if (iCount != 1)
        kNormal.Unitize();
    return kNormal;
}

namespace
{
void SnapOnto(const NiOrientedBox& kBox, const NiPoint3& kV, float fContactTime, NiPoint3& rkPoint)
{
    // The contact point belongs to the contact time, so the box is moved there before the point is
    // expressed along its axes.
    NiPoint3 kCenter = kBox.m_kCenter.Add(kV.Scale(fContactTime));
    NiPoint3 kD = rkPoint.Subtract(kCenter);
    NiPoint3 kResult = kCenter;
    for (int k = 0; k < 3; ++k)
    {
        float u = kD.Dot(kBox.m_akAxis[k]);
        float e = kBox.m_afExtent[k];
        // A coordinate beyond 99 percent of the extent, outside the box included, is set exactly
        // onto the face; smaller ones are kept. With extent 10, both 9.95 and 12 become 10 while
        // 9.5 stays. The point is then rebuilt from the three coordinates.
        if (u > 0.99f * e)
            u = e;
        else if (u < -0.99f * e)
            u = -e;
        kResult.AddInPlace(kBox.m_akAxis[k].Scale(u));
    }
    rkPoint = kResult;
}
} // namespace

void SnapContactToBoxes(float fTime, const NiBoxVolume& kBoxA, const NiPoint3& kVA, const NiBoxVolume& kBoxB,
                        const NiPoint3& kVB, float fContactTime, NiPoint3& rkPoint)
{
    // A tiny resting sphere at the contact point asks whether a box comes within 0.01 of it during
    // the interval. It is built once, before either snap.
    NiSphereVolume kProbe(rkPoint, 0.01f);
    const NiPoint3 kRest;
    // Only a box that misses the probe has the point pulled onto it; a box that meets the probe
    // leaves the point unchanged.
    if (!TestBoxSphere(fTime, kBoxA, kVA, kProbe, kRest))
        SnapOnto(kBoxA.m_kBox, kVA, fContactTime, rkPoint);
    if (TestBoxSphere(fTime, kBoxB, kVB, kProbe, kRest))
        return;
    // Runs on the point as A's step left it, so when both boxes miss the probe the last adjustment
    // is the one to B.
    SnapOnto(kBoxB.m_kBox, kVB, fContactTime, rkPoint);
}
