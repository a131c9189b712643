#include "engine/collision/NiCollisionDistance.h"
#include "engine/collision/tests/CollisionTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

TEST(NiCollisionDistance, PointSegmentClampsToTheEndsAndMeasuresTheInterior)
{
    NiLineSegment kSeg{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0)};
    struct Case
    {
        NiPoint3 kP;
        float fDist, fR;
    } akCases[] = {
        {NiPoint3(3, 1, 0), 2.0f, 1.0f},  // beyond the end
        {NiPoint3(-1, 0, 2), 5.0f, 0.0f}, // before the origin
        {NiPoint3(1, 2, 0), 4.0f, 0.5f},  // beside the middle
    };
    for (const Case& c : akCases)
    {
        float r = -1.0f;
        EXPECT_FLOAT_EQ(DistanceSqPointSegment(c.kP, kSeg, r), c.fDist);
        EXPECT_FLOAT_EQ(r, c.fR);
    }
}

TEST(NiCollisionDistance, SegmentSegmentCoversSkewClampedAndParallelSegments)
{
    float r0, r1;
    // Skew segments crossing above each other at distance 1.
    EXPECT_NEAR(DistanceSqSegmentSegment({NiPoint3(-1, 0, 0), NiPoint3(4, 0, 0)}, {NiPoint3(0, -1, 1), NiPoint3(0, 2, 0)},
                                         r0, r1),
                1.0f, 1e-6f);
    EXPECT_NEAR(r0, 0.25f, 1e-6f);
    EXPECT_NEAR(r1, 0.5f, 1e-6f);
    // The closest approach of the lines lies beyond the first segment's end.
    EXPECT_NEAR(DistanceSqSegmentSegment({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0)}, {NiPoint3(3, -1, 0), NiPoint3(0, 2, 0)},
                                         r0, r1),
                4.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r0, 1.0f);
    EXPECT_NEAR(r1, 0.5f, 1e-6f);
    // Parallel overlapping segments one apart.
    EXPECT_NEAR(DistanceSqSegmentSegment({NiPoint3(0, 0, 0), NiPoint3(2, 0, 0)}, {NiPoint3(1, 1, 0), NiPoint3(2, 0, 0)},
                                         r0, r1),
                1.0f, 1e-6f);
    EXPECT_GE(r0, 0.0f);
    EXPECT_LE(r0, 1.0f);
    EXPECT_GE(r1, 0.0f);
    EXPECT_LE(r1, 1.0f);
}

TEST(NiCollisionDistance, PointTriangleRegions)
{
    NiEdgeTriangle kTri{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(0, 2, 0)};
    struct Case
    {
        NiPoint3 kP;
        float fDist, fS, fT;
    } akCases[] = {
        {NiPoint3(0.5f, 0.5f, 3), 9.0f, 0.25f, 0.25f}, // above the interior
        {NiPoint3(-1, -1, 0), 2.0f, 0.0f, 0.0f},       // beyond the origin corner
        {NiPoint3(2, 2, 0), 2.0f, 0.5f, 0.5f},         // beyond the hypotenuse
        {NiPoint3(1, -2, 0), 4.0f, 0.5f, 0.0f},        // below edge E0
        {NiPoint3(-3, 1, 0), 9.0f, 0.0f, 0.5f},        // left of edge E1
    };
    for (const Case& c : akCases)
    {
        float s = -1, t = -1;
        EXPECT_NEAR(DistanceSqPointTriangle(c.kP, kTri, s, t), c.fDist, 1e-5f);
        EXPECT_NEAR(s, c.fS, 1e-6f);
        EXPECT_NEAR(t, c.fT, 1e-6f);
    }
}

TEST(NiCollisionDistance, DegenerateTrianglesAreMeasuredThroughTheirEdges)
{
    // Collinear vertices: no division by zero, the distance to the line piece.
    NiEdgeTriangle kFlat{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(4, 0, 0)};
    float s, t;
    float fD = DistanceSqPointTriangle(NiPoint3(1, 1, 0), kFlat, s, t);
    EXPECT_TRUE(std::isfinite(fD) && std::isfinite(s) && std::isfinite(t));
    EXPECT_NEAR(fD, 1.0f, 1e-6f);
    NiEdgeTriangle kPoint{NiPoint3(1, 1, 1), NiPoint3(0, 0, 0), NiPoint3(0, 0, 0)};
    EXPECT_NEAR(DistanceSqPointTriangle(NiPoint3(1, 1, 3), kPoint, s, t), 4.0f, 1e-6f);
    float afW[3];
    BarycentricCoordinates(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(2, 0, 0), NiPoint3(1, 0, 0), afW);
    EXPECT_TRUE(std::isfinite(afW[0]) && std::isfinite(afW[1]) && std::isfinite(afW[2]));
}

TEST(NiCollisionDistance, SegmentTriangleAndParallelogram)
{
    NiEdgeTriangle kTri{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(0, 2, 0)};
    float r, s, t;
    // Piercing segment.
    EXPECT_FLOAT_EQ(DistanceSqSegmentTriangle({NiPoint3(0.5f, 0.5f, -1), NiPoint3(0, 0, 2)}, kTri, r, s, t), 0.0f);
    EXPECT_NEAR(r, 0.5f, 1e-6f);
    EXPECT_NEAR(s, 0.25f, 1e-6f);
    // A segment parallel to the plane, 2 above it.
    EXPECT_NEAR(DistanceSqSegmentTriangle({NiPoint3(0.2f, 0.2f, 2), NiPoint3(0.5f, 0, 0)}, kTri, r, s, t), 4.0f, 1e-5f);
    // A segment above, not reaching the plane: its lower end counts.
    EXPECT_NEAR(DistanceSqSegmentTriangle({NiPoint3(0.5f, 0.5f, 5), NiPoint3(0, 0, -2)}, kTri, r, s, t), 9.0f, 1e-5f);
    EXPECT_FLOAT_EQ(r, 1.0f);

    NiEdgeParallelogram kPgm{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(1, 2, 0)};
    EXPECT_NEAR(DistanceSqPointParallelogram(NiPoint3(1.5f, 1, 1), kPgm, s, t), 1.0f, 1e-6f);
    EXPECT_NEAR(s, 0.5f, 1e-6f);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    EXPECT_NEAR(DistanceSqPointParallelogram(NiPoint3(5, 2, 0), kPgm, s, t), 4.0f, 1e-5f); // beside the far edge
    EXPECT_NEAR(DistanceSqSegmentParallelogram({NiPoint3(1.5f, 1, 3), NiPoint3(0, 0, -1)}, kPgm, r, s, t), 4.0f, 1e-5f);
    float s0, t0, s1, t1;
    NiEdgeParallelogram kAbove{NiPoint3(-1, -1, 2), NiPoint3(4, 0, 0), NiPoint3(0, 4, 0)};
    EXPECT_NEAR(DistanceSqTriangleParallelogram(kTri, kAbove, s0, t0, s1, t1), 4.0f, 1e-5f);
}

TEST(NiCollisionDistance, PointAndSegmentAgainstABox)
{
    NiOrientedBox kBox;
    kBox.m_afExtent[0] = 1;
    kBox.m_afExtent[1] = 2;
    kBox.m_afExtent[2] = 3;
    float b0, b1, b2;
    EXPECT_FLOAT_EQ(DistanceSqPointBox(NiPoint3(0.5f, -1, 2), kBox, b0, b1, b2), 0.0f);
    EXPECT_FLOAT_EQ(b0, 0.5f);
    EXPECT_FLOAT_EQ(b1, -1.0f);
    EXPECT_FLOAT_EQ(b2, 2.0f);
    EXPECT_FLOAT_EQ(DistanceSqPointBox(NiPoint3(2, 4, -5), kBox, b0, b1, b2), 9.0f);
    EXPECT_FLOAT_EQ(b0, 1.0f);
    EXPECT_FLOAT_EQ(b1, 2.0f);
    EXPECT_FLOAT_EQ(b2, -3.0f);

    float r;
    // The closest approach of the line lies beyond the segment's end: measured from O + M.
    EXPECT_NEAR(DistanceSqSegmentBox({NiPoint3(5, 4, 0), NiPoint3(-1, 0, 0)}, kBox, r, b0, b1, b2), 13.0f, 1e-4f);
    EXPECT_FLOAT_EQ(r, 1.0f);
    // A segment through the box.
    EXPECT_NEAR(DistanceSqSegmentBox({NiPoint3(-3, 0.5f, 0), NiPoint3(6, 0, 0)}, kBox, r, b0, b1, b2), 0.0f, 1e-6f);
    // A segment passing a corner diagonally.
    EXPECT_NEAR(DistanceSqSegmentBox({NiPoint3(3, 0, 4), NiPoint3(0, 6, 0)}, kBox, r, b0, b1, b2), 5.0f, 1e-4f);
}

TEST(NiCollisionDistance, FitBoxToPoints)
{
    // Points in the plane z = 0: axis-aligned, the flat extent becomes 0.1.
    NiPoint3 akFlat[] = {NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(0, 4, 0), NiPoint3(2, 4, 0)};
    NiOrientedBox kFlat = FitBoxToPoints(4, akFlat);
    EXPECT_POINT_NEAR(kFlat.m_kCenter, 1.0f, 2.0f, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(kFlat.m_afExtent[0], 1.0f);
    EXPECT_FLOAT_EQ(kFlat.m_afExtent[1], 2.0f);
    EXPECT_FLOAT_EQ(kFlat.m_afExtent[2], 0.1f);

    // The corners of a box with half-extents 1, 2, 3 around (5, 0, 0): the fit finds that box.
    std::vector<NiPoint3> kCorners;
    for (int i = 0; i < 8; ++i)
        kCorners.emplace_back(5.0f + ((i & 1) ? 1.0f : -1.0f), (i & 2) ? 2.0f : -2.0f, (i & 4) ? 3.0f : -3.0f);
    NiOrientedBox kBox = FitBoxToPoints(8, kCorners.data());
    EXPECT_POINT_NEAR(kBox.m_kCenter, 5.0f, 0.0f, 0.0f, 1e-4f);
    std::vector<float> kExtents(kBox.m_afExtent, kBox.m_afExtent + 3);
    std::sort(kExtents.begin(), kExtents.end());
    EXPECT_NEAR(kExtents[0], 1.0f, 1e-4f);
    EXPECT_NEAR(kExtents[1], 2.0f, 1e-4f);
    EXPECT_NEAR(kExtents[2], 3.0f, 1e-4f);
    for (const NiPoint3& kP : kCorners)
    {
        float b0, b1, b2;
        EXPECT_NEAR(DistanceSqPointBox(kP, kBox, b0, b1, b2), 0.0f, 1e-6f);
    }
}
