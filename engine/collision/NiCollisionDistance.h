#pragma once
// Closest-point routines of the collision library and the shape value types they measure.
//
// Each routine returns the squared distance between two shapes (never negative) and writes the
// parameters of the closest points through its out-arguments, so callers can rebuild the points.
// Degenerate shapes (zero-length segments, zero-area triangles or parallelograms, flat boxes)
// are measured through their edges and end points; no routine divides by zero.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>

class NiObjectStream;

// Points O + r M, r in [0, 1]; M is the whole segment.
struct NiLineSegment
{
    NiPoint3 m_kOrigin;
    NiPoint3 m_kDirection;
    [[nodiscard]] bool Equals(const NiLineSegment& kOther) const;
};

// Points B + s E0 + t E1 with s, t >= 0 and s + t <= 1.
struct NiEdgeTriangle
{
    NiPoint3 m_kOrigin;
    NiPoint3 m_kEdge0;
    NiPoint3 m_kEdge1;
};

// Points B + s E0 + t E1 with s, t in [0, 1].
struct NiEdgeParallelogram
{
    NiPoint3 m_kOrigin;
    NiPoint3 m_kEdge0;
    NiPoint3 m_kEdge1;
};

// Centre, unit axes and half-extents; box coordinates (b0, b1, b2) name C + sum b_k A_k.
struct NiOrientedBox
{
    NiPoint3 m_kCenter;
    NiPoint3 m_akAxis[3] = {NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)};
    float m_afExtent[3] = {1.0f, 1.0f, 1.0f};

    [[nodiscard]] bool Equals(const NiOrientedBox& kOther) const;
    // 60 bytes: centre, three axes, the three half-extents.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream) const;
};

struct NiCapsuleShape
{
    NiLineSegment m_kSegment;
    float m_fRadius = 0.0f;
    [[nodiscard]] bool Equals(const NiCapsuleShape& kOther) const;
};

float DistanceSqPointSegment(const NiPoint3& kP, const NiLineSegment& kSegment, float& rfR);
float DistanceSqSegmentSegment(const NiLineSegment& kSeg0, const NiLineSegment& kSeg1, float& rfR0, float& rfR1);
float DistanceSqPointTriangle(const NiPoint3& kP, const NiEdgeTriangle& kTri, float& rfS, float& rfT);
float DistanceSqSegmentTriangle(const NiLineSegment& kSeg, const NiEdgeTriangle& kTri, float& rfR, float& rfS,
                                float& rfT);
float DistanceSqPointParallelogram(const NiPoint3& kP, const NiEdgeParallelogram& kPgm, float& rfS, float& rfT);
float DistanceSqSegmentParallelogram(const NiLineSegment& kSeg, const NiEdgeParallelogram& kPgm, float& rfR,
                                     float& rfS, float& rfT);
float DistanceSqTriangleParallelogram(const NiEdgeTriangle& kTri, const NiEdgeParallelogram& kPgm, float& rfS0,
                                      float& rfT0, float& rfS1, float& rfT1);
float DistanceSqPointBox(const NiPoint3& kP, const NiOrientedBox& kBox, float& rfB0, float& rfB1, float& rfB2);
float DistanceSqSegmentBox(const NiLineSegment& kSeg, const NiOrientedBox& kBox, float& rfR, float& rfB0, float& rfB1,
                           float& rfB2);

// O + r M.
NiPoint3 SegmentPointAt(const NiLineSegment& kSegment, float fR);
// unit(E0 x E1); zero for a degenerate triangle.
NiPoint3 TriangleUnitNormal(const NiEdgeTriangle& kTri);
// Weights (w0, w1, w2) of X in the plane of P0 P1 P2; a degenerate triangle gives (1/3, 1/3, 1/3).
void BarycentricCoordinates(const NiPoint3& kP0, const NiPoint3& kP1, const NiPoint3& kP2, const NiPoint3& kX,
                            float afWeight[3]);
// Box around the points: axis-aligned (zero extents become 0.1) when the points lie in an axis
// plane, else along the eigenvectors of their covariance. Count 0 gives the default box.
NiOrientedBox FitBoxToPoints(uint32_t uiCount, const NiPoint3* pkPoints);
