/*
 * Checks when, where and with which normals two moving bound volumes, or a volume and a moving
 * triangle, first meet within a time interval. Find and FindTri run the search functions and
 * gather their outputs in a FindResult, while the Test calls give a plain yes or no for the same
 * setups. Velocities are constant, so the expected times follow from gap divided by closing speed.
 * The solver test bypasses these dispatch functions: it builds a solver, runs its Find with two
 * velocities and then reads state, time, point and normal.
 */
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionPairs.h"
#include "engine/collision/NiContactTimeSolver.h"
#include "engine/collision/tests/CollisionTestSupport.h"

#include <cmath>

namespace
{
// Zero velocity for the side that stands still, so the other side's velocity is the relative one.
// BoxContactNormal also receives it as a zero direction.
const NiPoint3 kRest(0, 0, 0);

// Outputs of one search. The time starts at -1, which no expected contact time equals, so a hit
// that leaves the time unwritten fails its check. Read the point and normals only once bHit has
// been asserted.
struct FindResult
{
    bool bHit = false;
    float fTime = -1.0f;
    NiPoint3 kPoint, kNormalA, kNormalB;
};

// Runs FindVolumes with normals requested. kNormalA belongs to kA and kNormalB to kB in whichever
// order the two shapes are passed.
FindResult Find(float t, const NiBoundVolume& kA, const NiPoint3& kVA, const NiBoundVolume& kB, const NiPoint3& kVB)
{
    FindResult r;
    r.bHit = FindVolumes(t, kA, kVA, kB, kVB, r.fTime, r.kPoint, true, r.kNormalA, r.kNormalB);
    return r;
}

// The triangle counterpart of Find: one velocity, kVT, moves all three vertices, kNormalA is the
// volume's normal and kNormalB the triangle's.
FindResult FindTri(float t, const NiBoundVolume& kV, const NiPoint3& kVV, const NiPoint3& kP0, const NiPoint3& kP1,
                   const NiPoint3& kP2, const NiPoint3& kVT)
{
    FindResult r;
    r.bHit = FindVolumeTriangle(t, kV, kVV, kP0, kP1, kP2, kVT, r.fTime, r.kPoint, true, r.kNormalA, r.kNormalB);
    return r;
}

// Sets the centre only and relies on the default axes and extents of NiOrientedBox. The expected
// numbers below need these to be the coordinate axes with half-extents of 1, so a box at x = 3 has
// its near face at x = 2.
NiOrientedBox UnitBoxShape(const NiPoint3& kCenter)
{
    NiOrientedBox kBox;
    kBox.m_kCenter = kCenter;
    return kBox;
}
// Expands to a constructor expression where it is used, so no function has to return an
// NiBoxVolume. The commas of an NiPoint3(...) argument sit inside parentheses and do not split the
// macro argument.
#define UnitBox(c) NiBoxVolume(UnitBoxShape(c))
} // namespace

// Adds nothing to CollisionTest and only gives this suite its own name; each TEST_F below runs on
// a fresh instance of it.
class NiCollisionPairsTest : public CollisionTest
{
};

TEST_F(NiCollisionPairsTest, ApproachingSpheres)
{
    // The centres are 3 apart and the radii add up to 2, so the gap of 1 closes at speed 1 at time
    // 1.
    NiSphereVolume kA(NiPoint3(0, 0, 0), 1.0f), kB(NiPoint3(3, 0, 0), 1.0f);
    NiPoint3 kVB(-1, 0, 0);
    EXPECT_FALSE(TestVolumes(0.5f, kA, kRest, kB, kVB));
    EXPECT_TRUE(TestVolumes(1.0f, kA, kRest, kB, kVB)); // touching counts
    EXPECT_TRUE(TestVolumes(1.5f, kA, kRest, kB, kVB));
    FindResult r = Find(1.5f, kA, kRest, kB, kVB);
    ASSERT_TRUE(r.bHit);
    EXPECT_NEAR(r.fTime, 1.0f, 1e-6f);
    // At time 1 the second sphere's centre has reached x = 2, so the surfaces meet at x = 1.
    EXPECT_POINT_NEAR(r.kPoint, 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(r.kNormalA, 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(r.kNormalB, -1.0f, 0.0f, 0.0f, 1e-6f);
    // The search has to respect the interval as the yes/no test does: after 0.5 half of the gap is
    // still open.
    EXPECT_FALSE(Find(0.5f, kA, kRest, kB, kVB).bHit);

    // Overlapping, A at rest and B moving away: time 0, the point on A's surface toward B.
    NiSphereVolume kNear(NiPoint3(1.5f, 0, 0), 1.0f);
    // The centres are 1.5 apart, less than the radii's sum of 2. Moving apart must not cancel an
    // overlap that exists at the start.
    FindResult kAway = Find(1.0f, kA, kRest, kNear, NiPoint3(1, 0, 0));
    ASSERT_TRUE(kAway.bHit);
    EXPECT_FLOAT_EQ(kAway.fTime, 0.0f);
    EXPECT_POINT_NEAR(kAway.kPoint, 1.0f, 0.0f, 0.0f, 1e-6f);
}

TEST_F(NiCollisionPairsTest, SwappedDispatchKeepsEachNormalWithItsSide)
{
    // A sphere falling onto the half-space y <= 0 (normal (0, -1, 0), constant 0) at speed 1.
    NiHalfSpaceVolume kGround(NiPoint3(0, 0, 0), NiPoint3(0, -1, 0));
    // The ball's lowest point is at y = 4, so at speed 1 it reaches the ground at time 4; 3.5 is
    // too short and 4.0 just touches.
    NiSphereVolume kBall(NiPoint3(0, 5, 0), 1.0f);
    NiPoint3 kFall(0, -1, 0);
    EXPECT_FALSE(TestVolumes(3.5f, kGround, kRest, kBall, kFall));
    EXPECT_TRUE(TestVolumes(4.0f, kBall, kFall, kGround, kRest));
    FindResult r = Find(5.0f, kGround, kRest, kBall, kFall);
    ASSERT_TRUE(r.bHit);
    EXPECT_FLOAT_EQ(r.fTime, 4.0f);
    EXPECT_POINT_NEAR(r.kPoint, 0.0f, 0.0f, 0.0f, 1e-6f);
    // The half-space is built with a normal pointing into its solid side, (0, -1, 0), but the
    // contact report gives the outward one, (0, 1, 0).
    EXPECT_POINT_NEAR(r.kNormalA, 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_POINT_NEAR(r.kNormalB, 0.0f, -1.0f, 0.0f, 0.0f);
    FindResult s = Find(5.0f, kBall, kFall, kGround, kRest);
    ASSERT_TRUE(s.bHit);
    EXPECT_FLOAT_EQ(s.fTime, 4.0f);
    EXPECT_POINT_NEAR(s.kNormalA, 0.0f, -1.0f, 0.0f, 0.0f); // the sphere's normal first
    EXPECT_POINT_NEAR(s.kNormalB, 0.0f, 1.0f, 0.0f, 0.0f);

    // A sphere coming at a box from +x: the box's normal points at the sphere in either order.
    NiBoxVolume kBox = UnitBox(NiPoint3(0, 0, 0));
    NiSphereVolume kSphere(NiPoint3(3, 0, 0), 1.0f);
    NiPoint3 kVS(-1, 0, 0);
    EXPECT_TRUE(TestVolumes(2.0f, kSphere, kVS, kBox, kRest));
    // The sphere's near side is at x = 2 and the box face at x = 1, so the gap of 1 is not quite
    // closed after 0.9.
    EXPECT_FALSE(TestVolumes(0.9f, kBox, kRest, kSphere, kVS));
    FindResult b = Find(2.0f, kBox, kRest, kSphere, kVS);
    ASSERT_TRUE(b.bHit);
    EXPECT_NEAR(b.fTime, 1.0f, 1e-3f);
    EXPECT_POINT_NEAR(b.kPoint, 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(b.kNormalA, 1.0f, 0.0f, 0.0f, 1e-5f);
    FindResult c = Find(2.0f, kSphere, kVS, kBox, kRest);
    ASSERT_TRUE(c.bHit);
    // The contact time itself is allowed an error of 1e-3, but the two argument orders must agree
    // to 1e-6.
    EXPECT_NEAR(c.fTime, b.fTime, 1e-6f);
    EXPECT_POINT_NEAR(c.kNormalA, -1.0f, 0.0f, 0.0f, 1e-5f);
    EXPECT_POINT_NEAR(c.kNormalB, 1.0f, 0.0f, 0.0f, 1e-5f);
}

TEST_F(NiCollisionPairsTest, HalfSpacePairs)
{
    // A box resting with a face parallel to the plane: the point is that face's centre.
    NiHalfSpaceVolume kGround(NiPoint3(0, 0, 0), NiPoint3(0, -1, 0));
    NiBoxVolume kBox = UnitBox(NiPoint3(2, 4, 0));
    // The lower face starts at y = 3 and falls at speed 1, which gives time 3. The whole face
    // touches at once, so one point has to be chosen from it.
    FindResult r = Find(5.0f, kGround, kRest, kBox, NiPoint3(0, -1, 0));
    ASSERT_TRUE(r.bHit);
    EXPECT_FLOAT_EQ(r.fTime, 3.0f);
    EXPECT_POINT_NEAR(r.kPoint, 2.0f, 0.0f, 0.0f, 1e-6f);

    // Two planes at right angles meet at time 0 on both planes, closest to the origin.
    NiHalfSpaceVolume kX(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0)), kY(NiPoint3(0, 2, 0), NiPoint3(0, 1, 0));
    // Half-spaces whose planes are not parallel share points however they are placed, so they hit
    // at time 0 without any motion.
    FindResult h = Find(1.0f, kX, kRest, kY, kRest);
    ASSERT_TRUE(h.bHit);
    EXPECT_FLOAT_EQ(h.fTime, 0.0f);
    EXPECT_POINT_NEAR(h.kPoint, 1.0f, 2.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(h.kNormalA, -1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_POINT_NEAR(h.kNormalB, 0.0f, -1.0f, 0.0f, 0.0f);

    // Opposite half-spaces overlapping in the slab 1 <= x <= 5: the point lies inside the slab.
    NiHalfSpaceVolume kLow(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0)), kHigh(NiPoint3(5, 0, 0), NiPoint3(-1, 0, 0));
    FindResult o = Find(1.0f, kLow, kRest, kHigh, kRest);
    ASSERT_TRUE(o.bHit);
    EXPECT_FLOAT_EQ(o.fTime, 0.0f);
    // Only the range is fixed here; a change that picks another point within the slab still
    // passes.
    EXPECT_GE(o.kPoint.x, 1.0f);
    EXPECT_LE(o.kPoint.x, 5.0f);
    EXPECT_POINT_NEAR(o.kNormalA, -1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_POINT_NEAR(o.kNormalB, 1.0f, 0.0f, 0.0f, 0.0f);

    // Opposite half-spaces apart (x >= 5 and x <= 1) close at relative speed 2.
    NiHalfSpaceVolume kFar(NiPoint3(5, 0, 0), NiPoint3(1, 0, 0)), kNear(NiPoint3(1, 0, 0), NiPoint3(-1, 0, 0));
    // The gap is 4. After time 1 the moving plane has come from x = 1 to x = 3, and it reaches x =
    // 5 at time 2.
    EXPECT_FALSE(TestVolumes(1.0f, kFar, kRest, kNear, NiPoint3(2, 0, 0)));
    FindResult m = Find(3.0f, kFar, kRest, kNear, NiPoint3(2, 0, 0));
    ASSERT_TRUE(m.bHit);
    EXPECT_FLOAT_EQ(m.fTime, 2.0f);

    // A triangle falling onto the ground.
    FindResult t = FindTri(5.0f, kGround, kRest, NiPoint3(0, 3, 0), NiPoint3(1, 2, 0), NiPoint3(0, 4, 1),
                           NiPoint3(0, -1, 0));
    ASSERT_TRUE(t.bHit);
    // The lowest vertex, (1, 2, 0), is the first to arrive: 2 units at speed 1, landing at (1, 0,
    // 0).
    EXPECT_FLOAT_EQ(t.fTime, 2.0f);
    EXPECT_POINT_NEAR(t.kPoint, 1.0f, 0.0f, 0.0f, 1e-6f);
}

TEST_F(NiCollisionPairsTest, CapsulePairs)
{
    // Radius 1 around the z axis. The expected values below fit a second argument that runs from
    // the centre to the tip, cap included, so this capsule spans z = -3 to 3.
    NiCapsuleVolume kCapsule(1.0f, 3.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    NiSphereVolume kSphere(NiPoint3(4, 0, 1), 1.0f);
    EXPECT_FALSE(TestVolumes(1.0f, kCapsule, kRest, kSphere, NiPoint3(-1, 0, 0)));
    EXPECT_TRUE(TestVolumes(2.0f, kSphere, NiPoint3(-1, 0, 0), kCapsule, kRest));
    FindResult r = Find(3.0f, kCapsule, kRest, kSphere, NiPoint3(-1, 0, 0));
    ASSERT_TRUE(r.bHit);
    // At z = 1 the sphere meets the capsule's straight side at x = 1. Its own near side starts at
    // x = 3, so the gap is 2 at speed 1.
    EXPECT_NEAR(r.fTime, 2.0f, 1e-3f);
    EXPECT_POINT_NEAR(r.kPoint, 1.0f, 0.0f, 1.0f, 1e-3f);
    EXPECT_POINT_NEAR(r.kNormalA, 1.0f, 0.0f, 0.0f, 1e-3f);

    NiCapsuleVolume kOther(1.0f, 3.0f, NiPoint3(5, 0, 0), NiPoint3(0, 1, 0));
    EXPECT_FALSE(TestVolumes(1.0f, kCapsule, kRest, kOther, NiPoint3(-2, 0, 0)));
    EXPECT_TRUE(TestVolumes(1.5f, kCapsule, kRest, kOther, NiPoint3(-2, 0, 0)));
    FindResult c = Find(3.0f, kCapsule, kRest, kOther, NiPoint3(-2, 0, 0));
    ASSERT_TRUE(c.bHit);
    // The axes cross at right angles 5 apart and the radii take 2, so the gap of 3 closes at speed
    // 2 in 1.5.
    EXPECT_NEAR(c.fTime, 1.5f, 1e-3f);

    NiBoxVolume kBox = UnitBox(NiPoint3(0, 0, 10));
    EXPECT_TRUE(TestVolumes(10.0f, kBox, NiPoint3(0, 0, -1), kCapsule, kRest));
    FindResult b = Find(10.0f, kCapsule, kRest, kBox, NiPoint3(0, 0, -1));
    ASSERT_TRUE(b.bHit);
    // The box's lower face starts at z = 9 and the capsule's tip is at z = 3: 6 units at speed 1.
    EXPECT_NEAR(b.fTime, 6.0f, 1e-3f);
    EXPECT_POINT_NEAR(b.kNormalB, 0.0f, 0.0f, -1.0f, 1e-5f); // the box's normal points down at the capsule
}

TEST_F(NiCollisionPairsTest, UnionsReportTheFirstChildThatMeetsTheOtherShape)
{
    NiUnionVolume kUnion;
    kUnion.AddChild(new NiSphereVolume(NiPoint3(0, 0, 0), 1.0f));
    kUnion.AddChild(new NiSphereVolume(NiPoint3(0.5f, 0, 0), 1.0f));
    NiSphereVolume kOther(NiPoint3(1.5f, 0, 0), 1.0f);
    // 7 is no child's index, so the check below shows that the test writes the hit child.
    kUnion.SetHitChild(7);
    EXPECT_TRUE(TestVolumes(1.0f, kOther, kRest, kUnion, kRest));
    // Both children overlap the other sphere and child 1 is nearer, 1.0 against 1.5. The result is
    // still 0, because the order of the children decides, not the distance.
    EXPECT_EQ(kUnion.GetHitChild(), 0);

    // The centre is 2.3 from child 0, beyond the radii's sum of 2, but 1.8 from child 1.
    NiSphereVolume kFar(NiPoint3(2.3f, 0, 0), 1.0f); // reaches only the second child
    FindResult r = Find(1.0f, kUnion, kRest, kFar, kRest);
    ASSERT_TRUE(r.bHit);
    EXPECT_EQ(kUnion.GetHitChild(), 1);

    NiUnionVolume kOtherUnion;
    kOtherUnion.AddChild(new NiSphereVolume(NiPoint3(100, 0, 0), 1.0f));
    kOtherUnion.AddChild(new NiSphereVolume(NiPoint3(-1.5f, 0, 0), 1.0f));
    // Each union records its own index. Child 0 here is 1.5 from the other union's child 1, whose
    // sibling at x = 100 is out of reach.
    EXPECT_TRUE(TestVolumes(1.0f, kUnion, kRest, kOtherUnion, kRest));
    EXPECT_EQ(kUnion.GetHitChild(), 0);
    EXPECT_EQ(kOtherUnion.GetHitChild(), 1);

    // The triangle lies in the plane x = 1.4, which is 1.4 from child 0's centre but 0.9 from
    // child 1's, against a radius of 1.
    EXPECT_TRUE(TestVolumeTriangle(1.0f, kUnion, kRest, NiPoint3(1.4f, -1, 0), NiPoint3(1.4f, 1, 0), NiPoint3(1.4f, 0, 2),
                                   kRest));
    EXPECT_EQ(kUnion.GetHitChild(), 1);
}

TEST_F(NiCollisionPairsTest, BoxBoxWorkedExamples)
{
    NiBoxVolume kA = UnitBox(NiPoint3(0, 0, 0));
    // Equal boxes at the same place.
    FindResult s = Find(1.0f, kA, kRest, kA, kRest);
    ASSERT_TRUE(s.bHit);
    EXPECT_FLOAT_EQ(s.fTime, 0.0f);
    EXPECT_POINT_NEAR(s.kPoint, 0.0f, 0.0f, 0.0f, 0.0f);
    // Coinciding centres favour no direction, so these values pin the fixed choice: A's normal
    // along +x and B's opposite, with zero tolerance.
    EXPECT_POINT_NEAR(s.kNormalA, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_POINT_NEAR(s.kNormalB, -1.0f, 0.0f, 0.0f, 0.0f);

    NiBoxVolume kB = UnitBox(NiPoint3(3, 0, 0));
    EXPECT_TRUE(TestVolumes(1.0f, kA, kRest, kB, NiPoint3(-2, 0, 0)));
    FindResult r = Find(1.0f, kA, kRest, kB, NiPoint3(-2, 0, 0));
    ASSERT_TRUE(r.bHit);
    // The faces at x = 1 and x = 2 are 1 apart and close at speed 2.
    EXPECT_FLOAT_EQ(r.fTime, 0.5f);
    EXPECT_POINT_NEAR(r.kPoint, 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(r.kNormalA, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_POINT_NEAR(r.kNormalB, -1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(TestVolumes(1.0f, kA, kRest, kB, NiPoint3(2, 0, 0)));
    EXPECT_FALSE(Find(1.0f, kA, kRest, kB, NiPoint3(2, 0, 0)).bHit);

    // Exactly touching at the start and the end counts.
    NiBoxVolume kTouch = UnitBox(NiPoint3(2, 0, 0));
    EXPECT_TRUE(TestVolumes(1.0f, kA, kRest, kTouch, NiPoint3(0, 1, 0)));
    EXPECT_TRUE(Find(1.0f, kA, kRest, kTouch, NiPoint3(0, 1, 0)).bHit);

    // Passing diagonally by a corner: the standard axes all admit an entry, the velocity-cross
    // axis separates them for the whole interval.
    NiBoxVolume kPass = UnitBox(NiPoint3(-3, 1.5f, 0));
    NiPoint3 kDiagonal(6, 6, 0);
    // Measured along (-1, 1, 0), across the motion, the centres are 4.5 apart while the boxes
    // cover 2 each. Motion along (6, 6, 0) does not change that distance, so the boxes stay apart
    // throughout.
    EXPECT_FALSE(TestVolumes(1.0f, kA, kRest, kPass, kDiagonal));
    EXPECT_TRUE(Find(1.0f, kA, kRest, kPass, kDiagonal).bHit);

    // With t = 0 both act as static overlap tests.
    EXPECT_FALSE(TestVolumes(0.0f, kA, kRest, kB, NiPoint3(-2, 0, 0)));
}

TEST_F(NiCollisionPairsTest, BoxBoxNormalsAreLeftAloneWhenNotAsked)
{
    NiBoxVolume kA = UnitBox(NiPoint3(0, 0, 0)), kB = UnitBox(NiPoint3(3, 0, 0));
    float fTime;
    // The two normals get different marker values, so both a write and a swap would show.
    NiPoint3 kPoint, kN0(7, 7, 7), kN1(8, 8, 8);
    // Calls FindBoxBox directly because the Find helper asks for normals. The hit is asserted
    // first, since untouched normals after a miss would prove nothing.
    ASSERT_TRUE(FindBoxBox(1.0f, kA, kRest, kB, NiPoint3(-2, 0, 0), fTime, kPoint, false, kN0, kN1));
    EXPECT_POINT_NEAR(kN0, 7.0f, 7.0f, 7.0f, 0.0f);
    EXPECT_POINT_NEAR(kN1, 8.0f, 8.0f, 8.0f, 0.0f);
}

TEST_F(NiCollisionPairsTest, BoxTriangleWorkedExamples)
{
    NiBoxVolume kBox = UnitBox(NiPoint3(0, 0, 0));
    NiPoint3 q0(3, -1, -1), q1(3, 1, -1), q2(3, 0, 1);
    EXPECT_TRUE(TestVolumeTriangle(1.0f, kBox, kRest, q0, q1, q2, NiPoint3(-4, 0, 0)));
    FindResult r = FindTri(1.0f, kBox, kRest, q0, q1, q2, NiPoint3(-4, 0, 0));
    ASSERT_TRUE(r.bHit);
    // The triangle's plane x = 3 is 2 away from the box face at x = 1 and comes at speed 4.
    EXPECT_FLOAT_EQ(r.fTime, 0.5f);
    EXPECT_POINT_NEAR(r.kPoint, 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(r.kNormalA, 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_POINT_NEAR(r.kNormalB, -1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_FALSE(TestVolumeTriangle(1.0f, kBox, kRest, q0, q1, q2, NiPoint3(4, 0, 0)));
    EXPECT_FALSE(FindTri(1.0f, kBox, kRest, q0, q1, q2, NiPoint3(4, 0, 0)).bHit);

    // Overlapping at the start: time 0, halfway between the centroid and the box centre.
    FindResult o = FindTri(1.0f, kBox, kRest, NiPoint3(0, -1, 0), NiPoint3(3, -1, 0), NiPoint3(0, 2, 0), kRest);
    ASSERT_TRUE(o.bHit);
    EXPECT_FLOAT_EQ(o.fTime, 0.0f);
    // The centroid is ((0 + 3 + 0) / 3, (-1 - 1 + 2) / 3, 0) = (1, 0, 0), and halfway to the box
    // centre is (0.5, 0, 0).
    EXPECT_POINT_NEAR(o.kPoint, 0.5f, 0.0f, 0.0f, 1e-6f);

    // A box falling on a triangle vertex that points up: the vertex is the contact.
    FindResult v = FindTri(4.0f, kBox, NiPoint3(0, 0, -1), NiPoint3(0.2f, 0.1f, -3), NiPoint3(-5, -5, -6),
                           NiPoint3(5, -5, -6), kRest);
    ASSERT_TRUE(v.bHit);
    // The box's lower face goes from z = -1 to the vertex at z = -3 at speed 1. The triangle is at
    // rest, so the contact is the vertex's own position.
    EXPECT_NEAR(v.fTime, 2.0f, 1e-5f);
    EXPECT_POINT_NEAR(v.kPoint, 0.2f, 0.1f, -3.0f, 1e-5f);
}

TEST_F(NiCollisionPairsTest, DegenerateTrianglesGiveFiniteReports)
{
    // Both shapes have zero area, hence no usable plane normal, and the second has zero-length
    // edges as well. Each starts at x = 0.5, inside all four volumes, so a hit is due whatever the
    // velocity.
    NiPoint3 p0(0.5f, 0, 0), p1(1.5f, 0, 0), p2(2.5f, 0, 0); // collinear
    NiPoint3 akCollapsed[] = {NiPoint3(0.5f, 0, 0), NiPoint3(0.5f, 0, 0), NiPoint3(0.5f, 0, 0)};
    NiBoxVolume kBox = UnitBox(NiPoint3(0, 0, 0));
    NiSphereVolume kSphere(NiPoint3(0, 0, 0), 1.0f);
    NiCapsuleVolume kCapsule(1.0f, 2.0f, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    NiHalfSpaceVolume kHalf(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0));
    const NiBoundVolume* apkVolumes[] = {&kBox, &kSphere, &kCapsule, &kHalf};
    for (const NiBoundVolume* pkVolume : apkVolumes)
    {
        for (int iShape = 0; iShape < 2; ++iShape)
        {
            const NiPoint3& a = iShape ? akCollapsed[0] : p0;
            const NiPoint3& b = iShape ? akCollapsed[1] : p1;
            const NiPoint3& c = iShape ? akCollapsed[2] : p2;
            for (const NiPoint3& kVT : {kRest, NiPoint3(-1, 0, 0), NiPoint3(0, 3, 0)})
            {
                FindResult r = FindTri(1.0f, *pkVolume, kRest, a, b, c, kVT);
                // Run only to exercise the yes/no path on the same input; its result is not
                // compared.
                TestVolumeTriangle(1.0f, *pkVolume, kRest, a, b, c, kVT);
                ASSERT_TRUE(r.bHit) << pkVolume->GetKind();
                EXPECT_TRUE(std::isfinite(r.fTime));
                EXPECT_TRUE(std::isfinite(r.kPoint.x) && std::isfinite(r.kPoint.y) && std::isfinite(r.kPoint.z));
                EXPECT_TRUE(std::isfinite(r.kNormalA.x) && std::isfinite(r.kNormalB.y));
            }
        }
    }
}

TEST_F(NiCollisionPairsTest, SphereAndCapsuleTriangleFinds)
{
    NiPoint3 p0(-5, -5, 0), p1(5, -5, 0), p2(0, 5, 0);
    NiSphereVolume kSphere(NiPoint3(0, 0, 4), 1.0f);
    EXPECT_FALSE(TestVolumeTriangle(2.0f, kSphere, NiPoint3(0, 0, -1), p0, p1, p2, kRest));
    EXPECT_TRUE(TestVolumeTriangle(3.0f, kSphere, NiPoint3(0, 0, -1), p0, p1, p2, kRest));
    FindResult r = FindTri(5.0f, kSphere, NiPoint3(0, 0, -1), p0, p1, p2, kRest);
    ASSERT_TRUE(r.bHit);
    // The sphere's lowest point starts at z = 3 above the inside of the triangle and sinks at
    // speed 1.
    EXPECT_NEAR(r.fTime, 3.0f, 1e-3f);
    EXPECT_POINT_NEAR(r.kPoint, 0.0f, 0.0f, 0.0f, 1e-4f);
    EXPECT_POINT_NEAR(r.kNormalA, 0.0f, 0.0f, -1.0f, 1e-5f); // the sphere's normal points at the triangle
    EXPECT_POINT_NEAR(r.kNormalB, 0.0f, 0.0f, 1.0f, 1e-5f);
    // Not touching and hardly moving: no contact.
    EXPECT_FALSE(FindTri(1.0f, kSphere, NiPoint3(0, 0, -0.001f), p0, p1, p2, kRest).bHit);
    // Moving away from the plane.
    EXPECT_FALSE(FindTri(10.0f, kSphere, NiPoint3(0, 0, 1), p0, p1, p2, kRest).bHit);

    NiCapsuleVolume kCapsule(0.5f, 2.0f, NiPoint3(0, 0, 5), NiPoint3(0, 0, 1));
    EXPECT_TRUE(TestVolumeTriangle(3.0f, kCapsule, NiPoint3(0, 0, -1), p0, p1, p2, kRest));
    FindResult c = FindTri(5.0f, kCapsule, NiPoint3(0, 0, -1), p0, p1, p2, kRest);
    ASSERT_TRUE(c.bHit);
    // The lower tip is 2 below the centre at z = 5, so it also starts at z = 3 and arrives at time
    // 3.
    EXPECT_NEAR(c.fTime, 3.0f, 1e-3f);
}

TEST_F(NiCollisionPairsTest, SolverStates)
{
    // Overlapping capsule and sphere: penetrating, the point between segment point and centre.
    NiCapsuleVolume kCapsule(1.0f, 3.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    NiSphereVolume kInside(NiPoint3(1, 0, 1), 1.0f);
    NiCapsuleSphereSolver kPenetrating(kCapsule, kInside, 1.0f, 0.001f, 0.0001f, 32);
    // Find takes the two velocities in the order of the constructor's shapes, and it has to run
    // before the state, time and point are read.
    kPenetrating.Find(kRest, kRest);
    EXPECT_EQ(kPenetrating.GetState(), NiContactTimeSolver::PENETRATING);
    EXPECT_FLOAT_EQ(kPenetrating.GetContactTime(), 0.0f);
    // The capsule's nearest axis point is (0, 0, 1) and the sphere's centre is (1, 0, 1); the
    // expected point is their midpoint.
    EXPECT_POINT_NEAR(kPenetrating.GetContactPoint(), 0.5f, 0.0f, 1.0f, 1e-6f);

    // A sphere touching a triangle exactly at the start.
    NiSphereVolume kTouching(NiPoint3(0.25f, 0.25f, 1), 1.0f);
    NiSphereTriangleSolver kTouch(kTouching, NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(0, 2, 0), 1.0f, 0.001f,
                                  0.0001f, 32);
    kTouch.Find(kRest, kRest);
    // The centre is exactly one radius above the triangle, which counts as CONTACT and not as
    // PENETRATING, although the time is 0 in both cases.
    EXPECT_EQ(kTouch.GetState(), NiContactTimeSolver::CONTACT);
    EXPECT_FLOAT_EQ(kTouch.GetContactTime(), 0.0f);

    // Moving parallel to the plane at constant distance: no contact.
    NiSphereVolume kAbove(NiPoint3(0.25f, 0.25f, 2), 1.0f);
    NiSphereTriangleSolver kParallel(kAbove, NiPoint3(-9, -9, 0), NiPoint3(9, -9, 0), NiPoint3(0, 9, 0), 1.0f, 0.001f,
                                     0.0001f, 32);
    kParallel.Find(NiPoint3(1, 0, 0), kRest);
    EXPECT_EQ(kParallel.GetState(), NiContactTimeSolver::NO_CONTACT);
    // This is the largest finite float. Without a contact the time holds this value, so read the
    // state before using the time.
    EXPECT_FLOAT_EQ(kParallel.GetContactTime(), 3.4028235e38f);

    // Same velocity, apart: no contact at once.
    NiBoxVolume kBox = UnitBox(NiPoint3(0, 0, 0));
    NiSphereVolume kFar(NiPoint3(5, 0, 0), 1.0f);
    NiBoxSphereSolver kSame(kBox, kFar, 10.0f, 0.001f, 0.0001f, 32);
    // With equal velocities the relative motion is zero, and the gap of 3 stays open for the whole
    // interval.
    kSame.Find(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0));
    EXPECT_EQ(kSame.GetState(), NiContactTimeSolver::NO_CONTACT);

    // Approaching: contact at the time the gap closes.
    NiBoxSphereSolver kApproach(kBox, kFar, 10.0f, 0.001f, 0.0001f, 32);
    kApproach.Find(kRest, NiPoint3(-1, 0, 0));
    EXPECT_EQ(kApproach.GetState(), NiContactTimeSolver::CONTACT);
    EXPECT_NEAR(kApproach.GetContactTime(), 3.0f, 1e-3f);
    // The normal points from the box towards the sphere.
    EXPECT_POINT_NEAR(kApproach.GetContactNormal(), 1.0f, 0.0f, 0.0f, 1e-5f);
}

TEST_F(NiCollisionPairsTest, BoxContactNormalCountsItsAxes)
{
    NiBoxVolume kBox = UnitBox(NiPoint3(0, 0, 0));
    // The three numbers are signs for the box axes: 0 leaves an axis out and -1 reverses it. The
    // signed axes are added and the sum is normalised. A zero direction, as here, excludes no
    // axis.
    EXPECT_POINT_NEAR(BoxContactNormal(kBox, 1, 0, 0, kRest), 1.0f, 0.0f, 0.0f, 0.0f);
    float f = 1.0f / std::sqrt(2.0f);
    EXPECT_POINT_NEAR(BoxContactNormal(kBox, 1, -1, 0, kRest), f, -f, 0.0f, 1e-6f);
    // An axis across the direction does not contribute.
    EXPECT_POINT_NEAR(BoxContactNormal(kBox, 1, -1, 0, NiPoint3(1, 0, 0)), 1.0f, 0.0f, 0.0f, 1e-6f);
}
