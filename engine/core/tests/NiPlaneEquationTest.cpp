/*
 * Pins down the plane convention: a point lies on the plane when its dot product with the normal
 * equals the constant. SideOf answers 1 where the product is larger, 2 where it is smaller and 0
 * on the plane.
 */
#include "engine/core/math/NiPlaneEquation.h"

#include <gtest/gtest.h>

TEST(NiPlaneEquation, ConstructionAndSetters)
{
    const NiPlaneEquation kEmpty;
    EXPECT_TRUE(kEmpty.m_kNormal.Equals(NiPoint3(0, 0, 0)));
    EXPECT_EQ(kEmpty.m_fConstant, 0.0f);

    // The constant is the dot product of normal and point: 0 x 5 + 0 x -3 + 1 x 2 = 2.
    const NiPlaneEquation kThroughPoint(NiPoint3(0, 0, 1), NiPoint3(5, -3, 2));
    EXPECT_TRUE(kThroughPoint.m_kNormal.Equals(NiPoint3(0, 0, 1)));
    EXPECT_EQ(kThroughPoint.m_fConstant, 2.0f);

    NiPlaneEquation kPlane;
    kPlane.Set(NiPoint3(1, 0, 0), -4.0f);
    EXPECT_EQ(kPlane.m_fConstant, -4.0f);
    kPlane.SetFromPoint(NiPoint3(0.6f, 0.8f, 0), NiPoint3(1, 2, 3));
    EXPECT_FLOAT_EQ(kPlane.m_fConstant, 0.6f + 1.6f);
    EXPECT_TRUE(kPlane.m_kNormal.Equals(NiPoint3(0.6f, 0.8f, 0)));
}

TEST(NiPlaneEquation, SideOfTable)
{
    NiPlaneEquation kPlane;
    kPlane.Set(NiPoint3(0, 1, 0), 2.0f);  // y = 2
    struct Case
    {
        NiPoint3 kPoint;
        int iSide;
    };
    const Case akCases[] = {
        {{0, 3, 0}, 1}, {{100, 2.0001f, -7}, 1}, {{0, 1, 0}, 2}, {{0, -2, 0}, 2}, {{5, 2, 9}, 0},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(kPlane.SideOf(kCase.kPoint), kCase.iSide) << kCase.kPoint.y;

    // The empty plane holds every point.
    EXPECT_EQ(NiPlaneEquation().SideOf(NiPoint3(1, 2, 3)), 0);
}

TEST(NiPlaneEquation, Float4DiffersComparesNormalAndConstant)
{
    NiPlaneEquation kA, kB;
    kA.Set(NiPoint3(0, 0, 1), 3.0f);
    kB.Set(NiPoint3(0, 0, 1), 3.0f);
    EXPECT_FALSE(Float4Differs(kA, kB));
    // The neighbouring float above 3 already counts as different, so the comparison has no
    // tolerance.
    kB.m_fConstant = 3.0000002f;
    EXPECT_TRUE(Float4Differs(kA, kB));
    kB.m_fConstant = 3.0f;
    kB.m_kNormal.x = -0.0000001f;
    EXPECT_TRUE(Float4Differs(kA, kB));
}
