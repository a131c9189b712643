/*
 * Checks bounding-sphere arithmetic against results worked out by hand: fitting points, merging,
 * transforming, exact comparison and contact between moving spheres. Spheres are built through one
 * helper, and the fitting, merging and transform results are compared through another with an
 * absolute tolerance. The moving-sphere tests cover both a plain yes or no and a full contact with
 * time, point and normals, under one rule: spheres touch once their centres are no farther apart
 * than the sum of the radii. The tables run in loops with non-fatal checks, so a failing row does
 * not hide the rows after it.
 */
#include "engine/core/math/NiSphereBound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/NiTransform3D.h"

namespace
{
NiSphereBound MakeSphereTestBound(float fX, float fY, float fZ, float fRadius)
{
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(fX, fY, fZ);
    kBound.m_fRadius = fRadius;
    return kBound;
}

void ExpectSphereNear(const NiSphereBound& kActual, const NiSphereBound& kExpected, float fTolerance)
{
    EXPECT_NEAR(kActual.m_kCenter.x, kExpected.m_kCenter.x, fTolerance);
    EXPECT_NEAR(kActual.m_kCenter.y, kExpected.m_kCenter.y, fTolerance);
    EXPECT_NEAR(kActual.m_kCenter.z, kExpected.m_kCenter.z, fTolerance);
    EXPECT_NEAR(kActual.m_fRadius, kExpected.m_fRadius, fTolerance);
}

// A sphere lies inside another when the distance between the centres plus its own radius does not
// exceed the outer radius. The factor allows for float rounding in proportion to the outer radius,
// so an outer sphere of radius zero gets no slack at all.
bool SphereTestEncloses(const NiSphereBound& kOuter, const NiSphereBound& kInner)
{
    return kOuter.m_kCenter.Subtract(kInner.m_kCenter).Length() + kInner.m_fRadius <= kOuter.m_fRadius * 1.00001f;
}
}  // namespace

TEST(NiSphereBound, DefaultIsEmpty)
{
    const NiSphereBound kBound;
    EXPECT_TRUE(kBound.m_kCenter.Equals(NiPoint3(0, 0, 0)));
    EXPECT_EQ(kBound.m_fRadius, 0.0f);
}

TEST(NiSphereBound, ComputeFromPointsTable)
{
    const NiPoint3 akLine[] = {{-1, 0, 0}, {3, 0, 0}};
    const NiPoint3 akSingle[] = {{5, 6, 7}};
    // The centre is the midpoint of the extremes, not the mean.
    const NiPoint3 akSkewed[] = {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {10, 0, 0}, {0, 4, 0}};
    struct Case
    {
        int32_t iCount;
        const NiPoint3* pkPoints;
        NiSphereBound kExpected;
    };
    // A count of zero or below gives the zero sphere even though the pointer is valid. For
    // akSkewed the extremes are 0 to 10 in x and 0 to 4 in y, so the centre is (5, 2, 0) and the
    // farthest points lie sqrt(25 + 4) away; the mean would have put the centre near (2.06, 0.8,
    // 0).
    const Case akCases[] = {
        {0, akLine, MakeSphereTestBound(0, 0, 0, 0)},
        {-3, akLine, MakeSphereTestBound(0, 0, 0, 0)},
        {1, akSingle, MakeSphereTestBound(5, 6, 7, 0)},
        {2, akLine, MakeSphereTestBound(1, 0, 0, 2)},
        {5, akSkewed, MakeSphereTestBound(5, 2, 0, std::sqrt(29.0f))},
    };
    for (const Case& kCase : akCases)
    {
        // Starts from values that no row expects, so a call that returned without writing would
        // fail, also for the counts 0 and -3.
        NiSphereBound kBound = MakeSphereTestBound(9, 9, 9, 9);
        kBound.ComputeFromPoints(kCase.iCount, kCase.pkPoints);
        ExpectSphereNear(kBound, kCase.kExpected, 1e-5f);
    }
}

TEST(NiSphereBound, MergeTable)
{
    struct Case
    {
        NiSphereBound kThis, kOther, kExpected;
    };
    // For the disjoint pair the spheres cover x from -1 to 12, which gives radius 13 / 2 = 6.5 and
    // centre -1 + 6.5 = 5.5. A radius of zero is treated as a point in the same way: -1 to 100
    // gives radius 50.5 and centre 49.5.
    const Case akCases[] = {
        // The other encloses this: copied.
        {MakeSphereTestBound(1, 0, 0, 1), MakeSphereTestBound(0, 0, 0, 5), MakeSphereTestBound(0, 0, 0, 5)},
        // This encloses the other: unchanged.
        {MakeSphereTestBound(0, 0, 0, 5), MakeSphereTestBound(1, 0, 0, 1), MakeSphereTestBound(0, 0, 0, 5)},
        // Disjoint spheres: the smallest sphere around both.
        {MakeSphereTestBound(0, 0, 0, 1), MakeSphereTestBound(10, 0, 0, 2), MakeSphereTestBound(5.5f, 0, 0, 6.5f)},
        // Equal spheres: the other is copied (same values).
        {MakeSphereTestBound(1, 2, 3, 4), MakeSphereTestBound(1, 2, 3, 4), MakeSphereTestBound(1, 2, 3, 4)},
        // An empty bound far away is not ignored: the result encloses both centres.
        {MakeSphereTestBound(100, 0, 0, 0), MakeSphereTestBound(0, 0, 0, 1), MakeSphereTestBound(49.5f, 0, 0, 50.5f)},
        {MakeSphereTestBound(0, 0, 0, 1), MakeSphereTestBound(0, 100, 0, 0), MakeSphereTestBound(0, 49.5f, 0, 50.5f)},
    };
    for (const Case& kCase : akCases)
    {
        // Merge writes into the object it is called on, so it works on a copy and the row's own
        // sphere stays available for the enclosure check.
        NiSphereBound kBound = kCase.kThis;
        kBound.Merge(kCase.kOther);
        ExpectSphereNear(kBound, kCase.kExpected, 1e-4f);
        EXPECT_TRUE(SphereTestEncloses(kBound, kCase.kThis));
        EXPECT_TRUE(SphereTestEncloses(kBound, kCase.kOther));
    }
}

TEST(NiSphereBound, TransformCarriesCentreAndScalesRadius)
{
    NiTransform3D kTransform;
    // A quarter turn, which under this matrix convention carries +x to -y. The centre (1, 0, 0) is
    // scaled to (3, 0, 0), turned to (0, -3, 0) and moved to (1, -2, 1); the radius only takes the
    // scale, 2 * 3 = 6.
    kTransform.m_kRotate.FromZAngle(1.5707964f);
    kTransform.m_kTranslate = NiPoint3(1, 1, 1);
    kTransform.m_fScale = 3.0f;
    NiSphereBound kBound;
    kBound.Transform(MakeSphereTestBound(1, 0, 0, 2), kTransform);
    ExpectSphereNear(kBound, MakeSphereTestBound(1, -2, 1, 6), 1e-5f);
}

TEST(NiSphereBound, EqualsAndFloat4Differs)
{
    const NiSphereBound kA = MakeSphereTestBound(1, 2, 3, 4);
    EXPECT_TRUE(kA.Equals(MakeSphereTestBound(1, 2, 3, 4)));
    EXPECT_FALSE(Float4Differs(kA, MakeSphereTestBound(1, 2, 3, 4)));
    // The first two differ from kA by a single float step in one field, so any tolerance in either
    // comparison would show up here. The third differs only in the sign of z.
    const NiSphereBound akOthers[] = {MakeSphereTestBound(1.0000001f, 2, 3, 4), MakeSphereTestBound(1, 2, 3, 4.0000005f),
                                      MakeSphereTestBound(1, 2, -3, 4)};
    for (const NiSphereBound& kOther : akOthers)
    {
        EXPECT_FALSE(kA.Equals(kOther));
        EXPECT_TRUE(Float4Differs(kA, kOther));
    }
}

TEST(NiSphereBound, MovingSpheresTouchTable)
{
    const NiPoint3 kStill(0, 0, 0);
    struct Case
    {
        const char* pcName;
        float fTime;
        NiSphereBound kSphere0;
        NiPoint3 kVelocity0;
        NiSphereBound kSphere1;
        NiPoint3 kVelocity1;
        bool bTouch;
    };
    // All radii are 1, so touching means centres at most 2 apart. From 10 apart the gap is 8: a
    // speed of 9 closes it within one second and 7 does not. With both moving at 2 the gap closes
    // exactly at the end of the 2 second span, which still counts. The passing spheres are closest
    // at t = 5, at distance 3 or 1.9; with a span of 1 that moment is never reached.
    const Case akCases[] = {
        {"overlap now, still", 1, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(1.5f, 0, 0, 1), kStill, true},
        {"apart, still", 1, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(3, 0, 0, 1), kStill, false},
        {"approach within span", 1, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(10, 0, 0, 1), {-9, 0, 0}, true},
        {"approach, too slow", 1, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(10, 0, 0, 1), {-7, 0, 0}, false},
        {"both move, meet", 2, MakeSphereTestBound(0, 0, 0, 1), {2, 0, 0}, MakeSphereTestBound(10, 0, 0, 1), {-2, 0, 0}, true},
        {"moving apart", 5, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(3, 0, 0, 1), {1, 0, 0}, false},
        {"pass by, miss", 10, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(-10, 3, 0, 1), {2, 0, 0}, false},
        {"pass by, graze", 10, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(-10, 1.9f, 0, 1), {2, 0, 0}, true},
        {"closest after span", 1, MakeSphereTestBound(0, 0, 0, 1), kStill, MakeSphereTestBound(-10, 1.9f, 0, 1), {2, 0, 0}, false},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_EQ(NiSphereBound::MovingSpheresTouch(kCase.fTime, kCase.kSphere0, kCase.kVelocity0, kCase.kSphere1,
                                                    kCase.kVelocity1),
                  kCase.bTouch)
            << kCase.pcName;
    }
}

TEST(NiSphereBound, MovingSpheresContactFindsFirstTouch)
{
    float fTime = -1;
    NiPoint3 kPoint, kNormal0, kNormal1;
    // Sphere 1 approaches along -x at 9 units per second: the gap of 8 closes at t = 8/9.
    ASSERT_TRUE(NiSphereBound::MovingSpheresContact(1, MakeSphereTestBound(0, 0, 0, 1), NiPoint3(0, 0, 0),
                                                    MakeSphereTestBound(10, 0, 0, 1), NiPoint3(-9, 0, 0), fTime, kPoint,
                                                    true, kNormal0, kNormal1));
    // At that time sphere 1 is centred at x = 2, so the surfaces meet at x = 1. Each normal points
    // out of its own sphere towards the other one.
    EXPECT_NEAR(fTime, 8.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(kPoint.x, 1.0f, 1e-4f);
    EXPECT_NEAR(kNormal0.x, 1.0f, 1e-6f);
    EXPECT_NEAR(kNormal1.x, -1.0f, 1e-6f);

    // Unequal radii put the point on sphere 0's surface.
    ASSERT_TRUE(NiSphereBound::MovingSpheresContact(2, MakeSphereTestBound(0, 0, 0, 3), NiPoint3(1, 0, 0),
                                                    MakeSphereTestBound(0, 10, 0, 1), NiPoint3(1, -4, 0), fTime, kPoint,
                                                    false, kNormal0, kNormal1));
    // Only the relative velocity (0, -4, 0) closes the gap of 10 - 4 = 6, hence 1.5 seconds. The
    // shared x motion has carried sphere 0 to (1.5, 0, 0) by then, and its radius of 3 puts the
    // point at y = 3.
    EXPECT_NEAR(fTime, 1.5f, 1e-5f);
    EXPECT_NEAR(kPoint.x, 1.5f, 1e-4f);
    EXPECT_NEAR(kPoint.y, 3.0f, 1e-4f);

    // Already overlapping: time 0 and the midpoint of the centres.
    ASSERT_TRUE(NiSphereBound::MovingSpheresContact(1, MakeSphereTestBound(0, 0, 0, 2), NiPoint3(0, 0, 0),
                                                    MakeSphereTestBound(0, 0, 2, 1), NiPoint3(0, 0, 5), fTime, kPoint, true,
                                                    kNormal0, kNormal1));
    // The centres are 2 apart with radii summing to 3. Sphere 1 is moving away, but an overlap at
    // the start is reported whatever the velocities are.
    EXPECT_EQ(fTime, 0.0f);
    EXPECT_TRUE(kPoint.Equals(NiPoint3(0, 0, 1)));
    EXPECT_TRUE(kNormal0.Equals(NiPoint3(0, 0, 1)));
    EXPECT_TRUE(kNormal1.Equals(NiPoint3(0, 0, -1)));
}

TEST(NiSphereBound, MovingSpheresContactMisses)
{
    float fTime = -1;
    NiPoint3 kPoint(7, 7, 7), kNormal0, kNormal1;
    struct Case
    {
        const char* pcName;
        float fSpan;
        NiSphereBound kSphere1;
        NiPoint3 kVelocity1;
    };
    const Case akCases[] = {
        {"still and apart", 1, MakeSphereTestBound(5, 0, 0, 1), {0, 0, 0}},
        {"moving away", 1, MakeSphereTestBound(5, 0, 0, 1), {1, 0, 0}},
        {"too slow", 1, MakeSphereTestBound(10, 0, 0, 1), {-7, 0, 0}},
        {"passes wide", 10, MakeSphereTestBound(-10, 3, 0, 1), {2, 0, 0}},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_FALSE(NiSphereBound::MovingSpheresContact(kCase.fSpan, MakeSphereTestBound(0, 0, 0, 1), NiPoint3(0, 0, 0),
                                                         kCase.kSphere1, kCase.kVelocity1, fTime, kPoint, true,
                                                         kNormal0, kNormal1))
            << kCase.pcName;
    }
    // A miss must leave the time and the point as the caller set them. The variables are shared by
    // all rows, so one check after the loop covers the whole table.
    EXPECT_EQ(fTime, -1.0f);
    EXPECT_TRUE(kPoint.Equals(NiPoint3(7, 7, 7)));
}

TEST(NiSphereBound, MovingPointSpheresGiveAFiniteContact)
{
    float fTime = -1;
    NiPoint3 kPoint, kNormal0, kNormal1;
    // With both radii zero the points meet only when the centres coincide, after 4 / 4 = 1 second.
    // At that moment neither the centre difference nor the radius sum is usable as a divisor, yet
    // the contact point must still be the meeting place at the origin.
    ASSERT_TRUE(NiSphereBound::MovingSpheresContact(2, MakeSphereTestBound(0, 0, 0, 0), NiPoint3(0, 0, 0),
                                                    MakeSphereTestBound(4, 0, 0, 0), NiPoint3(-4, 0, 0), fTime, kPoint, true,
                                                    kNormal0, kNormal1));
    EXPECT_NEAR(fTime, 1.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(kPoint.x));
    EXPECT_NEAR(kPoint.x, 0.0f, 1e-6f);
}
