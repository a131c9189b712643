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

// Parallel segments: the fixed parameter is chosen by the sense of the directions and by where
// the second origin lies along the first segment, so overlapping pairs give one definite closest
// pair (opposite senses included).
TEST(NiCollisionDistance, ParallelSegmentsFixTheParameterTheSensesAndOriginsChoose)
{
    const NiLineSegment kFirst{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0)};
    const struct
    {
        const char* pcName;
        NiLineSegment kSecond;
        float fDist, fR0, fR1;
    } akCases[] = {
        {"opposite, overlapping past the end", {NiPoint3(3, 1, 0), NiPoint3(-2, 0, 0)}, 1.0f, 1.0f, 0.5f},
        {"opposite, origin before the first", {NiPoint3(-1, 1, 0), NiPoint3(-2, 0, 0)}, 2.0f, 0.0f, 0.0f},
        {"opposite, origin inside the first", {NiPoint3(1, 1, 0), NiPoint3(-2, 0, 0)}, 1.0f, 0.5f, 0.0f},
        {"opposite, wholly beyond the end", {NiPoint3(5, 1, 0), NiPoint3(-1, 0, 0)}, 5.0f, 1.0f, 1.0f},
        {"same sense, origin beyond the end", {NiPoint3(3, 1, 0), NiPoint3(2, 0, 0)}, 2.0f, 1.0f, 0.0f},
        {"same sense, origin inside the first", {NiPoint3(0.5f, 1, 0), NiPoint3(2, 0, 0)}, 1.0f, 0.25f, 0.0f},
        {"same sense, origin before the first", {NiPoint3(-1, 1, 0), NiPoint3(2, 0, 0)}, 1.0f, 0.0f, 0.5f},
    };
    for (const auto& c : akCases)
    {
        float r0 = -1.0f, r1 = -1.0f;
        EXPECT_NEAR(DistanceSqSegmentSegment(kFirst, c.kSecond, r0, r1), c.fDist, 1e-6f) << c.pcName;
        EXPECT_FLOAT_EQ(r0, c.fR0) << c.pcName;
        EXPECT_FLOAT_EQ(r1, c.fR1) << c.pcName;
    }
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

// The closed-form line-box answer: exact parameters and box points for lines passing an edge, a
// corner, crossing a face, reflected, and in a turned and moved box.
TEST(NiCollisionDistance, SegmentBoxGivesTheClosestParametersExactly)
{
    // Unit half-extents; the turned box is the same box turned 30 degrees about z and moved.
    NiOrientedBox kBox;
    NiOrientedBox kTurned;
    const float fC = std::cos(0.5235988f), fS = std::sin(0.5235988f);
    kTurned.m_kCenter = NiPoint3(10, -5, 3);
    kTurned.m_akAxis[0] = NiPoint3(fC, fS, 0);
    kTurned.m_akAxis[1] = NiPoint3(-fS, fC, 0);
    auto Turn = [&](const NiPoint3& kLocal, bool bPoint) {
        NiPoint3 kOut(kLocal.x * fC - kLocal.y * fS, kLocal.x * fS + kLocal.y * fC, kLocal.z);
        return bPoint ? NiPoint3(kOut.x + 10, kOut.y - 5, kOut.z + 3) : kOut;
    };
    const struct
    {
        const char* pcName;
        NiPoint3 kOrigin, kDirection;
        float fDist, fR, fB0, fB1, fB2;
    } akCases[] = {
        {"past an edge, one still axis", NiPoint3(4, 0, 0.5f), NiPoint3(-4, 4, 0), 2.0f, 0.5f, 1, 1, 0.5f},
        {"past an edge, every axis moving", NiPoint3(0, 4, -0.5f), NiPoint3(4, -4, 1), 2.0f, 0.5f, 1, 1, 0},
        {"past a corner", NiPoint3(0, 0, 6), NiPoint3(4, 4, -8), 3.0f, 0.5f, 1, 1, 1},
        {"past a corner, reversed", NiPoint3(4, 4, -2), NiPoint3(-4, -4, 8), 3.0f, 0.5f, 1, 1, 1},
        {"through a face, one moving axis", NiPoint3(-3, 0.2f, 0.1f), NiPoint3(6, 0, 0), 0.0f, 2.0f / 3.0f, 1, 0.2f,
         0.1f},
        {"moving away from a corner", NiPoint3(3, 3, 3), NiPoint3(1, 1, 1), 12.0f, 0.0f, 1, 1, 1},
    };
    for (const auto& c : akCases)
    {
        for (bool bTurned : {false, true})
        {
            const NiLineSegment kSeg = bTurned ? NiLineSegment{Turn(c.kOrigin, true), Turn(c.kDirection, false)}
                                               : NiLineSegment{c.kOrigin, c.kDirection};
            float r = -1.0f, b0 = 9.0f, b1 = 9.0f, b2 = 9.0f;
            const float fDist = DistanceSqSegmentBox(kSeg, bTurned ? kTurned : kBox, r, b0, b1, b2);
            EXPECT_NEAR(fDist, c.fDist, 1e-5f) << c.pcName << (bTurned ? " turned" : "");
            EXPECT_NEAR(r, c.fR, 1e-6f) << c.pcName << (bTurned ? " turned" : "");
            EXPECT_NEAR(b0, c.fB0, 1e-5f) << c.pcName << (bTurned ? " turned" : "");
            EXPECT_NEAR(b1, c.fB1, 1e-5f) << c.pcName << (bTurned ? " turned" : "");
            EXPECT_NEAR(b2, c.fB2, 1e-5f) << c.pcName << (bTurned ? " turned" : "");
        }
    }
}

// Any segment and box: the answer is no farther than the best of a dense sampling of the
// segment, and it is the distance between the segment's point at r and the box point it reports.
TEST(NiCollisionDistance, SegmentBoxAgreesWithASampledSegment)
{
    uint32_t uiState = 12345u;
    auto Next = [&]() {
        uiState = uiState * 1664525u + 1013904223u;
        return float(uiState >> 8) / float(1u << 24) * 2.0f - 1.0f;
    };
    for (int iCase = 0; iCase < 300; ++iCase)
    {
        NiOrientedBox kBox;
        kBox.m_kCenter = NiPoint3(Next(), Next(), Next());
        const float fAngle = 3.0f * Next();
        kBox.m_akAxis[0] = NiPoint3(std::cos(fAngle), 0, std::sin(fAngle));
        kBox.m_akAxis[1] = NiPoint3(0, 1, 0);
        kBox.m_akAxis[2] = NiPoint3(-std::sin(fAngle), 0, std::cos(fAngle));
        for (float& fExtent : kBox.m_afExtent)
            fExtent = 0.2f + std::fabs(Next());
        // Some directions keep one or two box axes still.
        NiPoint3 kDir(4 * Next(), 4 * Next(), 4 * Next());
        if (iCase % 5 == 1)
            kDir = kBox.m_akAxis[1].Scale(4 * Next());
        if (iCase % 5 == 2)
            kDir = kBox.m_akAxis[0].Scale(4 * Next()).Add(kBox.m_akAxis[2].Scale(4 * Next()));
        const NiLineSegment kSeg{NiPoint3(3 * Next(), 3 * Next(), 3 * Next()), kDir};
        float r, b0, b1, b2;
        const float fDist = DistanceSqSegmentBox(kSeg, kBox, r, b0, b1, b2);
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        float fSampled = 1e30f;
        for (int i = 0; i <= 2000; ++i)
        {
            float c0, c1, c2;
            fSampled = std::min(fSampled, DistanceSqPointBox(SegmentPointAt(kSeg, i / 2000.0f), kBox, c0, c1, c2));
        }
        EXPECT_LE(fDist, fSampled + 1e-4f) << iCase;
        EXPECT_LE(std::fabs(b0), kBox.m_afExtent[0] * (1 + 1e-5f)) << iCase;
        EXPECT_LE(std::fabs(b1), kBox.m_afExtent[1] * (1 + 1e-5f)) << iCase;
        EXPECT_LE(std::fabs(b2), kBox.m_afExtent[2] * (1 + 1e-5f)) << iCase;
        const NiPoint3 kBoxPoint = kBox.m_kCenter.Add(kBox.m_akAxis[0].Scale(b0))
                                       .Add(kBox.m_akAxis[1].Scale(b1))
                                       .Add(kBox.m_akAxis[2].Scale(b2));
        EXPECT_NEAR(SegmentPointAt(kSeg, r).Subtract(kBoxPoint).SqrLength(), fDist, 1e-4f) << iCase;
    }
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
