/*
 * Finds when two moving shapes first touch as a root in time of a scaled squared distance, then
 * derives a contact point and normal. The base class search in Find calls the pair's Distance at
 * each trial time. Distance leaves the stored shapes at their time 0 position, moves local copies,
 * and as a side effect keeps the closest-point parameters in members. SetContact ends a successful
 * search by evaluating Distance at the final time, so that ComputeContact works from matching
 * parameters. Velocity 0 belongs to the shape given first to the constructor, velocity 1 to the
 * other.
 */
#include "engine/collision/NiContactTimeSolver.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionPairs.h"

#include <cmath>

namespace
{
constexpr float kMaxFloat = 3.4028235e38f;

NiPoint3 SolverUnit(NiPoint3 kV)
{
    kV.Unitize();
    return kV;
}

// A scale of 1 / r^2 that stays finite for a zero radius.
float InverseSquare(float fRadius)
{
    // A radius of 2 gives 0.25, so a distance of 2 scores 0.25 * 4 - 1 = 0, the value that means
    // touching.
    float fSq = fRadius * fRadius;
    return fSq > 0.0f ? 1.0f / fSq : kMaxFloat;
}
} // namespace

// The step is inverted here and must not be zero; a positive one makes the slopes in Find backward
// differences. The largest float marks results that have not been computed.
NiContactTimeSolver::NiContactTimeSolver(float fTMax, float fStep, float fTolerance, int32_t iMaxIterations)
    : m_fTMax(fTMax), m_fStep(fStep), m_fInvStep(1.0f / fStep), m_fTolerance(fTolerance),
      m_iMaxIterations(iMaxIterations), m_fContactTime(kMaxFloat),
      m_kContactPoint(kMaxFloat, kMaxFloat, kMaxFloat), m_kContactNormal(kMaxFloat, kMaxFloat, kMaxFloat)
{
}

void NiContactTimeSolver::Test(const NiPoint3& kV0, const NiPoint3& kV1) { Find(kV0, kV1); }

// State and time are stored first because ComputeContact reads them. Distance is called for its
// side effect: when Find runs out of iterations, its last call was one step before the contact
// time, and the parameters kept from it would describe that earlier moment.
void NiContactTimeSolver::SetContact(int32_t iState, float fTime, const NiPoint3& kV0, const NiPoint3& kV1)
{
    m_iState = iState;
    m_fContactTime = fTime;
    Distance(kV0, kV1, fTime); // the closest parameters at the contact time
    ComputeContact(kV0, kV1);
}

// Only the state and time are reset. Point and normal keep what they held, so the state has to be
// checked before they are read.
void NiContactTimeSolver::SetNoContact()
{
    m_iState = NO_CONTACT;
    m_fContactTime = kMaxFloat;
}

// Rests on the squared distance between two convex shapes in linear motion being a convex function
// of time: it falls, then rises. That justifies each early exit and lets Newton's method approach
// the first zero from the left.
void NiContactTimeSolver::Find(const NiPoint3& kV0, const NiPoint3& kV1)
{
    float fF0 = Distance(kV0, kV1, 0.0f);
    if (fF0 <= -m_fTolerance)
        return SetContact(PENETRATING, 0.0f, kV0, kV1);
    // Values between -m_fTolerance and this small epsilon count as touching at the start, not as
    // penetration.
    if (fF0 <= 1.1920929e-07f)
        return SetContact(CONTACT, 0.0f, kV0, kV1);
    // Equal velocities keep the distance constant, and it is positive here. Leaving now also
    // avoids a slope made only of rounding noise.
    if (kV0.Equals(kV1))
        return SetNoContact();
    float fSlope = (fF0 - Distance(kV0, kV1, -m_fStep)) * m_fInvStep;
    // The slope looks back to time -m_fStep. If the distance is not falling at the start,
    // convexity means it will not fall later.
    if (fSlope >= 0.0f)
        return SetNoContact();
    float fF1 = Distance(kV0, kV1, m_fTMax);
    // Still positive and still falling at the end of the interval: a touch could only come after
    // m_fTMax.
    if (fF1 > 0.0f && (fF1 - Distance(kV0, kV1, m_fTMax - m_fStep)) * m_fInvStep < 0.0f)
        return SetNoContact();
    float fT = 0.0f, fF = fF0;
    for (int32_t i = 1; i <= m_iMaxIterations; ++i)
    {
        // For a unit sphere closing from distance 3 at speed 1, the value is (3 - t)^2 - 1. With a
        // tiny step, time 0 gives 8 and slope -6, so t = 1.33; there 1.78 and slope -3.33 give t =
        // 1.87, closing on 2 from below. The backward slope is at least as steep as the tangent,
        // so steps fall short of the root rather than pass it.
        fT -= fF / fSlope;
        if (fT > m_fTMax)
            return SetNoContact();
        fF = Distance(kV0, kV1, fT);
        if (fF <= m_fTolerance)
            return SetContact(CONTACT, fT, kV0, kV1);
        fSlope = (fF - Distance(kV0, kV1, fT - m_fStep)) * m_fInvStep;
        // The distance stopped falling while above the tolerance, so the shapes pass each other
        // without touching.
        if (fSlope >= 0.0f)
            return SetNoContact();
    }
    // Reaching the iteration limit reports contact at the last estimate.
    SetContact(CONTACT, fT, kV0, kV1);
}

// ---- Sphere and capsule against a triangle ------------------------------------------------------

namespace
{
// Both edges start at P0, so parameter s weights P1 and t weights P2. Moving the triangle then
// needs only its origin changed.
NiEdgeTriangle MakeTriangle(const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2)
{
    return NiEdgeTriangle{kP0, kP1.Subtract(kP0), kP2.Subtract(kP0)};
}

// Rebuilds the closest triangle point from s and t. Only a contact is carried along by the
// triangle's velocity; penetration is reported at time 0, where there is no motion to add.
void TriangleContact(int32_t iState, float fTime, const NiEdgeTriangle& kTri, float fS, float fT,
                     const NiPoint3& kV1, NiPoint3& rkPoint, NiPoint3& rkNormal)
{
    rkPoint = kTri.m_kOrigin.Add(kTri.m_kEdge0.Scale(fS)).Add(kTri.m_kEdge1.Scale(fT));
    if (iState == NiContactTimeSolver::CONTACT)
        rkPoint.AddInPlace(kV1.Scale(fTime));
    // The normal comes from the triangle's plane alone and does not depend on which side the
    // volume lies.
    rkNormal = TriangleUnitNormal(kTri).Scale(-1.0f);
}
} // namespace

NiSphereTriangleSolver::NiSphereTriangleSolver(const NiSphereVolume& kSphere, const NiPoint3& kP0,
                                               const NiPoint3& kP1, const NiPoint3& kP2, float fTMax, float fStep,
                                               float fTolerance, int32_t iMaxIterations)
    : NiContactTimeSolver(fTMax, fStep, fTolerance, iMaxIterations), m_kSphere(kSphere),
      m_kTriangle(MakeTriangle(kP0, kP1, kP2))
{
}

float NiSphereTriangleSolver::Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime)
{
    NiEdgeTriangle kTri = m_kTriangle;
    kTri.m_kOrigin.AddInPlace(kV1.Scale(fTime));
    NiPoint3 kCenter = m_kSphere.m_kCenter.Add(kV0.Scale(fTime));
    return InverseSquare(m_kSphere.m_fRadius) * DistanceSqPointTriangle(kCenter, kTri, m_fS, m_fT) - 1.0f;
}

void NiSphereTriangleSolver::ComputeContact(const NiPoint3&, const NiPoint3& kV1)
{
    TriangleContact(m_iState, m_fContactTime, m_kTriangle, m_fS, m_fT, kV1, m_kContactPoint, m_kContactNormal);
}

NiCapsuleTriangleSolver::NiCapsuleTriangleSolver(const NiCapsuleVolume& kCapsule, const NiPoint3& kP0,
                                                 const NiPoint3& kP1, const NiPoint3& kP2, float fTMax, float fStep,
                                                 float fTolerance, int32_t iMaxIterations)
    : NiContactTimeSolver(fTMax, fStep, fTolerance, iMaxIterations), m_kCapsule(kCapsule),
      m_kTriangle(MakeTriangle(kP0, kP1, kP2))
{
}

float NiCapsuleTriangleSolver::Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime)
{
    NiEdgeTriangle kTri = m_kTriangle;
    kTri.m_kOrigin.AddInPlace(kV1.Scale(fTime));
    NiLineSegment kSeg = m_kCapsule.m_kCapsule.m_kSegment;
    kSeg.m_kOrigin.AddInPlace(kV0.Scale(fTime));
    // The position along the capsule's segment is dropped, because the contact is built from the
    // triangle's parameters.
    float fR;
    return InverseSquare(m_kCapsule.m_kCapsule.m_fRadius) * DistanceSqSegmentTriangle(kSeg, kTri, fR, m_fS, m_fT) -
           1.0f;
}

void NiCapsuleTriangleSolver::ComputeContact(const NiPoint3&, const NiPoint3& kV1)
{
    TriangleContact(m_iState, m_fContactTime, m_kTriangle, m_fS, m_fT, kV1, m_kContactPoint, m_kContactNormal);
}

// ---- Capsule against sphere and capsule ---------------------------------------------------------

namespace
{
// Takes the closest points of the two axes at time 0, by value, so they can be moved to the
// contact time in place. A sphere passes its centre as its axis point.
void SegmentPairContact(int32_t iState, float fTime, NiPoint3 kP0, NiPoint3 kP1, const NiPoint3& kV0,
                        const NiPoint3& kV1, float fRadius0, NiPoint3& rkPoint, NiPoint3& rkNormal)
{
    if (iState == NiContactTimeSolver::CONTACT)
    {
        kP0.AddInPlace(kV0.Scale(fTime));
        kP1.AddInPlace(kV1.Scale(fTime));
        rkNormal = SolverUnit(kP1.Subtract(kP0));
        // At contact the axis points are a radius sum apart, so this point lies on both surfaces.
        // Points (0,0,0) and (3,0,0) with radii 1 and 2 give normal (1,0,0) and point (1,0,0), 2
        // away from the second.
        rkPoint = kP0.Add(rkNormal.Scale(fRadius0));
        return;
    }
    // Overlapping shapes share no single surface point, so the midpoint is used. Coincident axis
    // points have no direction between them and get a fixed z normal.
    rkPoint = kP0.Add(kP1).Scale(0.5f);
    rkNormal = kP0.Equals(kP1) ? NiPoint3(0.0f, 0.0f, 1.0f) : SolverUnit(kP1.Subtract(kP0));
}
} // namespace

NiCapsuleSphereSolver::NiCapsuleSphereSolver(const NiCapsuleVolume& kCapsule, const NiSphereVolume& kSphere,
                                             float fTMax, float fStep, float fTolerance, int32_t iMaxIterations)
    : NiContactTimeSolver(fTMax, fStep, fTolerance, iMaxIterations), m_kCapsule(kCapsule), m_kSphere(kSphere)
{
}

float NiCapsuleSphereSolver::Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime)
{
    NiLineSegment kSeg = m_kCapsule.m_kCapsule.m_kSegment;
    kSeg.m_kOrigin.AddInPlace(kV0.Scale(fTime));
    NiPoint3 kCenter = m_kSphere.m_kCenter.Add(kV1.Scale(fTime));
    // Scaling by the radius sum makes the result zero when the surfaces, not the axes, meet.
    float fK = InverseSquare(m_kCapsule.m_kCapsule.m_fRadius + m_kSphere.m_fRadius);
    return fK * DistanceSqPointSegment(kCenter, kSeg, m_fU) - 1.0f;
}

void NiCapsuleSphereSolver::ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1)
{
    SegmentPairContact(m_iState, m_fContactTime, SegmentPointAt(m_kCapsule.m_kCapsule.m_kSegment, m_fU),
                       m_kSphere.m_kCenter, kV0, kV1, m_kCapsule.m_kCapsule.m_fRadius, m_kContactPoint,
                       m_kContactNormal);
}

NiCapsuleCapsuleSolver::NiCapsuleCapsuleSolver(const NiCapsuleVolume& kCapsule0, const NiCapsuleVolume& kCapsule1,
                                               float fTMax, float fStep, float fTolerance, int32_t iMaxIterations)
    : NiContactTimeSolver(fTMax, fStep, fTolerance, iMaxIterations), m_kCapsule0(kCapsule0), m_kCapsule1(kCapsule1)
{
}

float NiCapsuleCapsuleSolver::Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime)
{
    NiLineSegment kSeg0 = m_kCapsule0.m_kCapsule.m_kSegment;
    NiLineSegment kSeg1 = m_kCapsule1.m_kCapsule.m_kSegment;
    kSeg0.m_kOrigin.AddInPlace(kV0.Scale(fTime));
    kSeg1.m_kOrigin.AddInPlace(kV1.Scale(fTime));
    float fK = InverseSquare(m_kCapsule0.m_kCapsule.m_fRadius + m_kCapsule1.m_kCapsule.m_fRadius);
    return fK * DistanceSqSegmentSegment(kSeg0, kSeg1, m_fU0, m_fU1) - 1.0f;
}

void NiCapsuleCapsuleSolver::ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1)
{
    SegmentPairContact(m_iState, m_fContactTime, SegmentPointAt(m_kCapsule0.m_kCapsule.m_kSegment, m_fU0),
                       SegmentPointAt(m_kCapsule1.m_kCapsule.m_kSegment, m_fU1), kV0, kV1,
                       m_kCapsule0.m_kCapsule.m_fRadius, m_kContactPoint, m_kContactNormal);
}

// ---- Box against capsule and sphere -------------------------------------------------------------

namespace
{
// Converts coordinates along the box's axes, measured from its centre, into a world point for the
// unmoved box.
NiPoint3 BoxPoint(const NiOrientedBox& kBox, const float afB[3])
{
    NiPoint3 kP = kBox.m_kCenter;
    for (int k = 0; k < 3; ++k)
        kP.AddInPlace(kBox.m_akAxis[k].Scale(afB[k]));
    return kP;
}
} // namespace

NiBoxCapsuleSolver::NiBoxCapsuleSolver(const NiBoxVolume& kBox, const NiCapsuleVolume& kCapsule, float fTMax,
                                       float fStep, float fTolerance, int32_t iMaxIterations)
    : NiContactTimeSolver(fTMax, fStep, fTolerance, iMaxIterations), m_kBox(kBox), m_kCapsule(kCapsule)
{
}

// Only the centre moves; axes and extents are kept, as the motion has no rotation. The radius
// scale is the capsule's alone because the box is measured from its surface.
float NiBoxCapsuleSolver::Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime)
{
    NiOrientedBox kBox = m_kBox.m_kBox;
    kBox.m_kCenter.AddInPlace(kV0.Scale(fTime));
    NiLineSegment kSeg = m_kCapsule.m_kCapsule.m_kSegment;
    kSeg.m_kOrigin.AddInPlace(kV1.Scale(fTime));
    float fR;
    float fD = DistanceSqSegmentBox(kSeg, kBox, fR, m_afB[0], m_afB[1], m_afB[2]);
    return InverseSquare(m_kCapsule.m_kCapsule.m_fRadius) * fD - 1.0f;
}

void NiBoxCapsuleSolver::ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1)
{
    const NiOrientedBox& kBox = m_kBox.m_kBox;
    m_kContactPoint = BoxPoint(kBox, m_afB).Add(kV0.Scale(m_fContactTime));
    int aiSign[3];
    // The comparison is exact: a coordinate counts as on a face only when it equals the extent.
    // Extents (1,2,3) with point (1,0,-3) give signs (1,0,-1), an edge. A zero extent matches the
    // negative side first.
    for (int k = 0; k < 3; ++k)
        aiSign[k] = m_afB[k] == -kBox.m_afExtent[k] ? -1 : (m_afB[k] == kBox.m_afExtent[k] ? 1 : 0);
    m_kContactNormal = BoxContactNormal(m_kBox, aiSign[0], aiSign[1], aiSign[2], kV1.Subtract(kV0));
}

NiBoxSphereSolver::NiBoxSphereSolver(const NiBoxVolume& kBox, const NiSphereVolume& kSphere, float fTMax,
                                     float fStep, float fTolerance, int32_t iMaxIterations)
    : NiContactTimeSolver(fTMax, fStep, fTolerance, iMaxIterations), m_kBox(kBox), m_kSphere(kSphere)
{
}

float NiBoxSphereSolver::Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime)
{
    NiOrientedBox kBox = m_kBox.m_kBox;
    kBox.m_kCenter.AddInPlace(kV0.Scale(fTime));
    NiPoint3 kCenter = m_kSphere.m_kCenter.Add(kV1.Scale(fTime));
    float fD = DistanceSqPointBox(kCenter, kBox, m_afB[0], m_afB[1], m_afB[2]);
    return InverseSquare(m_kSphere.m_fRadius) * fD - 1.0f;
}

// A contact uses the closest box point, with the normal towards the sphere's centre. Penetration
// uses the time 0 positions and chooses the point by which shape is faster.
void NiBoxSphereSolver::ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1)
{
    const NiOrientedBox& kBox = m_kBox.m_kBox;
    const NiPoint3& kCenter = m_kSphere.m_kCenter;
    if (m_iState == CONTACT)
    {
        m_kContactPoint = BoxPoint(kBox, m_afB).Add(kV0.Scale(m_fContactTime));
        m_kContactNormal = SolverUnit(kCenter.Add(kV1.Scale(m_fContactTime)).Subtract(m_kContactPoint));
        return;
    }
    float fQ = kV1.SqrLength() - kV0.SqrLength();
    // The box is faster. Its centre is pulled back one sphere diameter against its motion, and the
    // contact is put on the sphere's surface facing that spot. Box centre at the origin moving
    // along +x, still sphere at (1.5,0,0) with radius 1: the spot is (-2,0,0), the point (0.5,0,0)
    // and the normal (1,0,0).
    if (fQ < -0.00001f)
    {
        NiPoint3 kU = SolverUnit(kV0);
        NiPoint3 kW = SolverUnit(kBox.m_kCenter.Subtract(kU.Scale(2.0f * m_kSphere.m_fRadius)).Subtract(kCenter));
        m_kContactPoint = kCenter.Add(kW.Scale(m_kSphere.m_fRadius));
        m_kContactNormal = kW.Scale(-1.0f);
        return;
    }
    // A faster sphere takes the closest box point; nearly equal speeds favour neither shape and
    // take the midpoint of the centres.
    if (fQ > 0.00001f)
        m_kContactPoint = BoxPoint(kBox, m_afB);
    else
        m_kContactPoint = kBox.m_kCenter.Add(kCenter).Scale(0.5f);
    m_kContactNormal = SolverUnit(kCenter.Subtract(m_kContactPoint));
}
