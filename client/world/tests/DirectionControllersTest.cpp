/*
 * Checks the direction and movement maths of the world's motion code in two layers. The free
 * functions come first, fed from tables of cases that include zero and unnormalised vectors. Two
 * time-driven controllers follow: one turns a direction about an axis, the other carries a point
 * along a straight line. A controller test gives a start time and end points, then calls Update
 * with absolute times rather than steps and reads the public state between calls. Speeds are set
 * before the start, since the expected arrival times follow from them. Two helpers record what a
 * controller sends out: its debug text and the positions it places.
 */
#include "client/world/motion/DirectionHelpers.h"
#include "client/world/motion/MoveController.h"
#include "client/world/motion/RotateControler.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Absolute tolerance on a single component, not on the distance between points. Positions of 10
// units and more that were multiplied up from a time are compared with a wider 1e-4 in places,
// since float rounding grows with the value.
constexpr float kDirTolerance = 1e-5f;

// Uses EXPECT rather than ASSERT, so one call can report three wrong components. A failure is
// reported at the lines in here, which is why the table loops set a SCOPED_TRACE with the case's
// name.
void ExpectDirPointNear(const NiPoint3& kActual, const NiPoint3& kExpected, float fTolerance = kDirTolerance)
{
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}

// Works on unit copies, so vectors of different length can be compared. The angle is an arc cosine
// and lies between 0 and pi with no sign: x to y and y to x both give pi/2. The turning sense has
// to be checked separately.
float DirAngleBetween(const NiPoint3& kA, const NiPoint3& kB)
{
    NiPoint3 kUnitA = kA;
    NiPoint3 kUnitB = kB;
    kUnitA.Unitize();
    kUnitB.Unitize();
    return ClampedACos(kUnitA.Dot(kUnitB));
}

// Collects the debugger output for the life of a test and puts the previous hook back.
class RotateDebugCapture
{
public:
    // Construct it before the call whose text is wanted; output from before that goes to the
    // previous hook.
    RotateDebugCapture()
    {
        // The hook keeps the address of this object, so the object must stay where it is until the
        // destructor has replaced the hook.
        m_kPreviousHook = os::SetDebugOutputHook([this](const char* pcText) { m_kLines.emplace_back(pcText); });
    }
    // Restores the saved hook rather than an empty one, so captures can nest as long as they end
    // in the reverse order of their start.
    ~RotateDebugCapture() { os::SetDebugOutputHook(m_kPreviousHook); }
    // A copy would have a second destructor restoring the hook, while the installed lambda still
    // wrote to the first object's lines.
    RotateDebugCapture(const RotateDebugCapture&) = delete;
    RotateDebugCapture& operator=(const RotateDebugCapture&) = delete;

    // One entry for a hook call, in call order. The text is copied into a string, so the caller's
    // buffer may go afterwards.
    std::vector<std::string> m_kLines;

private:
    os::DebugOutputHook m_kPreviousHook;
};

// A mover that records every position handed to OnMove, as the character movers place objects.
class RecordingMover : public MoveController
{
public:
    // Runs the base version first, so the applied position is kept as in a plain controller, then
    // appends the position. The tests can therefore compare the recorded list with
    // GetAppliedPositionPtr.
    void OnMove(const NiPoint3& kPosition) override
    {
        MoveController::OnMove(kPosition);
        m_kPlaced.push_back(kPosition);
    }
    // Grows by one with an OnMove call, so its size tells how many updates placed the object.
    // Start adds nothing: three moving updates in the twenty-unit test leave three entries.
    std::vector<NiPoint3> m_kPlaced;
};

// Right-handed axes: a turn from x to y about z counts as positive in the tests below.
const NiPoint3 kDirUnitX(1.0f, 0.0f, 0.0f);
const NiPoint3 kDirUnitY(0.0f, 1.0f, 0.0f);
const NiPoint3 kDirUnitZ(0.0f, 0.0f, 1.0f);
}  // namespace

// ---------------------------------------------------------------------------------------------
// SignedAngle

namespace
{
// One measurement of the signed angle from kA to kB about kAxis; none of the three vectors has to
// be of unit length.
struct SignedAngleCase
{
    const char* pcName;
    NiPoint3 kA;
    NiPoint3 kB;
    NiPoint3 kAxis;
    // When set, a negative angle is moved up by a full turn: y to x about z is -pi/2, and becomes
    // 3/2 pi. Positive angles stay as they are.
    bool bFullCircle;
    float fExpected;
};
}  // namespace

TEST(SignedAngleTest, TableOfCases)
{
    // Gives the diagonal case a start vector of unit length. Crossing (-1, 1, 0) with z gives (1,
    // 1, 0), which is the axis itself, so the quarter turn counts as positive.
    const float fRoot2 = std::sqrt(2.0f);
    // The sign comes from the side of the axis on which the cross product of the two vectors lies,
    // so reversing the axis reverses the result. For opposite vectors that product is zero and the
    // answer is +pi, not -pi. The vector (-1, -1, 0) lies 135 degrees behind x: -0.75 pi, or 1.25
    // pi as a full circle.
    const SignedAngleCase akCases[] = {
        {"x to y about z", kDirUnitX, kDirUnitY, kDirUnitZ, false, NI_HALF_PI},
        {"y to x about z", kDirUnitY, kDirUnitX, kDirUnitZ, false, -NI_HALF_PI},
        {"y to x about z, full circle", kDirUnitY, kDirUnitX, kDirUnitZ, true, 1.5f * NI_PI},
        {"x to y about z, full circle keeps positive", kDirUnitX, kDirUnitY, kDirUnitZ, true, NI_HALF_PI},
        {"x to y about -z", kDirUnitX, kDirUnitY, kDirUnitZ.Scale(-1.0f), false, -NI_HALF_PI},
        {"unnormalised inputs", NiPoint3(5.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.25f, 0.0f), NiPoint3(0.0f, 0.0f, 9.0f),
         false, NI_HALF_PI},
        {"same direction", kDirUnitX, NiPoint3(2.0f, 0.0f, 0.0f), kDirUnitZ, false, 0.0f},
        {"opposite direction", kDirUnitX, kDirUnitX.Scale(-1.0f), kDirUnitZ, false, NI_PI},
        {"45 degrees ahead", kDirUnitX, NiPoint3(1.0f, 1.0f, 0.0f), kDirUnitZ, false, NI_PI / 4.0f},
        {"135 degrees behind", kDirUnitX, NiPoint3(-1.0f, -1.0f, 0.0f), kDirUnitZ, false, -0.75f * NI_PI},
        {"135 degrees behind, full circle", kDirUnitX, NiPoint3(-1.0f, -1.0f, 0.0f), kDirUnitZ, true, 1.25f * NI_PI},
        // Out-of-plane parts are projected away before measuring.
        {"projected into the plane", NiPoint3(1.0f, 0.0f, 3.0f), NiPoint3(0.0f, 1.0f, -7.0f), kDirUnitZ, false,
         NI_HALF_PI},
        {"about x", kDirUnitY, kDirUnitZ, kDirUnitX, false, NI_HALF_PI},
        {"about a diagonal axis", NiPoint3(-1.0f / fRoot2, 1.0f / fRoot2, 0.0f), kDirUnitZ,
         NiPoint3(1.0f, 1.0f, 0.0f), false, NI_HALF_PI},
    };
    for (const SignedAngleCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        EXPECT_NEAR(SignedAngle(kCase.kA, kCase.kB, kCase.kAxis, kCase.bFullCircle), kCase.fExpected, 1e-5f);
    }
}

TEST(SignedAngleTest, DegenerateInputsGiveFiniteAnglesThroughZeroVectors)
{
    // a along the axis: its projection is the zero vector, so the cosine is 0 and the sign test 0.
    EXPECT_NEAR(SignedAngle(kDirUnitZ, kDirUnitX, kDirUnitZ, false), NI_HALF_PI, 1e-6f);
    // Zero vectors never give NaN.
    EXPECT_FALSE(std::isnan(SignedAngle(NiPoint3::ZERO, kDirUnitX, kDirUnitZ, true)));
    // With a zero axis there is no plane to measure in. Just the absence of NaN is required here;
    // no particular angle is promised.
    EXPECT_FALSE(std::isnan(SignedAngle(kDirUnitX, kDirUnitY, NiPoint3::ZERO, false)));
}

// ---------------------------------------------------------------------------------------------
// MakeLookRotation and MakeRotationAlong

namespace
{
// Holds the first two columns expected from MakeLookRotation. The third needs no field because it
// is +z in the degenerate rows as well.
struct LookRotationDirCase
{
    const char* pcName;
    NiPoint3 kDirection;
    // The up axis crossed with the flattened look direction: z cross x gives y for a look along
    // +x.
    NiPoint3 kSide;
    // Points against the flattened look direction, so looking along +x expects -x.
    NiPoint3 kAlong;
};
}  // namespace

TEST(MakeLookRotationTest, TurnsAboutTheVerticalOnly)
{
    // The component of a unit vector along a diagonal: (1, 1, 0) shrinks to (0.7071, 0.7071, 0),
    // and its side vector is (-0.7071, 0.7071, 0).
    const float fHalfRoot2 = std::sqrt(0.5f);
    // The height is dropped before the rest is normalised, so (3, 0, 4) behaves like (3, 0, 0) and
    // matches the first row. A vertical or zero direction leaves nothing to normalise: two columns
    // become zero and the matrix is then no rotation.
    const LookRotationDirCase akCases[] = {
        {"looking along +x", kDirUnitX, kDirUnitY, kDirUnitX.Scale(-1.0f)},
        {"looking along +y", kDirUnitY, kDirUnitX.Scale(-1.0f), kDirUnitY.Scale(-1.0f)},
        {"upward part ignored", NiPoint3(3.0f, 0.0f, 4.0f), kDirUnitY, kDirUnitX.Scale(-1.0f)},
        {"diagonal", NiPoint3(1.0f, 1.0f, 0.0f), NiPoint3(-fHalfRoot2, fHalfRoot2, 0.0f),
         NiPoint3(-fHalfRoot2, -fHalfRoot2, 0.0f)},
        {"straight down degenerates", kDirUnitZ.Scale(-1.0f), NiPoint3::ZERO, NiPoint3::ZERO},
        {"zero degenerates", NiPoint3::ZERO, NiPoint3::ZERO, NiPoint3::ZERO},
    };
    for (const LookRotationDirCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiMatrix3x3 kMatrix;
        kMatrix.FromDiagonal(7.0f, 7.0f, 7.0f);  // every element must be written
        MakeLookRotation(kCase.kDirection, kMatrix);
        ExpectDirPointNear(kMatrix.GetColumn(0), kCase.kSide);
        ExpectDirPointNear(kMatrix.GetColumn(1), kCase.kAlong);
        ExpectDirPointNear(kMatrix.GetColumn(2), kDirUnitZ);
    }
}

TEST(MakeRotationAlongTest, BuildsAnOrthonormalFrameAroundTheDirection)
{
    // The axis directions have two equal smallest components and so exercise the tie; the last two
    // have a single smallest one, x and z in turn. Lengths differ from 1 on purpose.
    const NiPoint3 akDirections[] = {
        kDirUnitX, kDirUnitY, kDirUnitZ, NiPoint3(0.0f, 0.0f, -5.0f), NiPoint3(1.0f, 2.0f, 3.0f), NiPoint3(-4.0f, 0.5f, 0.1f),
    };
    for (const NiPoint3& kDirection : akDirections)
    {
        SCOPED_TRACE(testing::Message() << kDirection.x << "," << kDirection.y << "," << kDirection.z);
        NiMatrix3x3 kMatrix;
        MakeRotationAlong(kDirection, kMatrix);
        NiPoint3 kUnit = kDirection;
        kUnit.Unitize();
        const NiPoint3 kP = kMatrix.GetColumn(0);
        const NiPoint3 kD = kMatrix.GetColumn(1);
        const NiPoint3 kQ = kMatrix.GetColumn(2);
        ExpectDirPointNear(kD, kUnit);
        EXPECT_NEAR(kP.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(kQ.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(kP.Dot(kD), 0.0f, 1e-5f);
        EXPECT_NEAR(kQ.Dot(kD), 0.0f, 1e-5f);
        EXPECT_NEAR(kP.Dot(kQ), 0.0f, 1e-5f);
        // Fixes the handedness. A mirrored frame would pass the length and right-angle checks
        // above, but its third column would point the other way.
        ExpectDirPointNear(kQ, kP.Cross(kD));
        // p comes from the coordinate axis of the smallest component.
        ExpectDirPointNear(kP, Perpendicular(kUnit));
    }
}

TEST(MakeRotationAlongTest, SpecificFrameAndZeroDirection)
{
    NiMatrix3x3 kMatrix;
    MakeRotationAlong(NiPoint3(0.0f, 0.0f, 2.0f), kMatrix);
    // Smallest component: x (first on a tie), so p = z x x = y and q = y x z = x.
    ExpectDirPointNear(kMatrix.GetColumn(0), kDirUnitY);
    ExpectDirPointNear(kMatrix.GetColumn(1), kDirUnitZ);
    ExpectDirPointNear(kMatrix.GetColumn(2), kDirUnitX);

    // Fills the matrix with values that cannot be the answer, so the comparison below fails if the
    // zero direction leaves the matrix unwritten.
    kMatrix.FromDiagonal(3.0f, 3.0f, 3.0f);
    MakeRotationAlong(NiPoint3::ZERO, kMatrix);
    // A zero direction has no frame around it; the result equals a default-constructed matrix
    // instead of holding NaN.
    EXPECT_TRUE(kMatrix.Equals(NiMatrix3x3()));
}

// ---------------------------------------------------------------------------------------------
// RotateControler

TEST(RotateControlerTest, StartsInactiveAndZeroed)
{
    const RotateControler kTurn;
    EXPECT_FALSE(kTurn.m_bActive);
    EXPECT_TRUE(kTurn.GetCurrent().Equals(NiPoint3::ZERO));
    EXPECT_EQ(kTurn.m_fTotalAngle, 0.0f);
    EXPECT_EQ(kTurn.m_fRemainingAngle, 0.0f);
    EXPECT_EQ(kTurn.m_fStartTime, 0.0f);
    EXPECT_EQ(kTurn.m_fCurrentTime, 0.0f);
    // The pointer leads to the controller's own field, so a holder sees later updates without
    // asking again and must not outlive the controller.
    EXPECT_EQ(kTurn.GetCurrentPtr(), &kTurn.m_kCurrent);
}

// The speed is pi/2 radians per second and the angle pi/2, so the turn runs from 10.0 to 11.0.
// Update takes the absolute time, and the controller subtracts its start time.
TEST(RotateControlerTest, QuarterTurnAboutZCompletesAfterOneSecond)
{
    RotateControler kTurn;
    kTurn.m_fAngularSpeed = NI_HALF_PI;
    kTurn.Start(10.0f, kDirUnitX, kDirUnitY, kDirUnitZ);
    EXPECT_TRUE(kTurn.m_bActive);
    EXPECT_NEAR(kTurn.m_fTotalAngle, NI_HALF_PI, 1e-6f);
    ExpectDirPointNear(kTurn.GetCurrent(), kDirUnitX);

    // Half a second at pi/2 per second covers pi/4, which leaves pi/4 to go.
    kTurn.Update(10.5f);
    EXPECT_TRUE(kTurn.m_bActive);
    EXPECT_NEAR(kTurn.m_fRemainingAngle, NI_PI / 4.0f, 1e-5f);
    EXPECT_NEAR(DirAngleBetween(kTurn.GetCurrent(), kDirUnitX), NI_PI / 4.0f, 1e-5f);
    EXPECT_NEAR(DirAngleBetween(kTurn.GetCurrent(), kDirUnitY), NI_PI / 4.0f, 1e-5f);
    // Halfway lies between the ends, in the turning sense of the axis.
    EXPECT_GT(kTurn.GetCurrent().x, 0.0f);
    EXPECT_GT(kTurn.GetCurrent().y, 0.0f);
    EXPECT_NEAR(kTurn.GetCurrent().Length(), 1.0f, 1e-5f);

    // The time used up equals the whole angle here, and that already counts as arrived. The
    // current direction is then the target itself, which lets the check use Equals without a
    // tolerance.
    kTurn.Update(11.0f);
    EXPECT_FALSE(kTurn.m_bActive);
    EXPECT_EQ(kTurn.m_fRemainingAngle, 0.0f);
    EXPECT_TRUE(kTurn.GetCurrent().Equals(kDirUnitY));
    EXPECT_EQ(kTurn.m_fCurrentTime, 11.0f);
}

namespace
{
struct RotateTurnCase
{
    const char* pcName;
    NiPoint3 kFrom;
    NiPoint3 kTo;
    NiPoint3 kAxis;
    // Stays positive for turns in the negative sense too; the sign is carried by the total angle.
    float fSpeed;
    float fTotal;     // expected signed total angle
    // The size of the total divided by the speed: 0.75 pi at 2 radians per second takes 0.375 pi
    // seconds.
    float fDuration;  // seconds until the turn ends
};
}  // namespace

TEST(RotateControlerTest, TurnsFollowTheShortWayAndEndExactlyOnTheTarget)
{
    const RotateTurnCase akCases[] = {
        {"positive quarter", kDirUnitX, kDirUnitY, kDirUnitZ, 1.0f, NI_HALF_PI, NI_HALF_PI},
        {"negative quarter", kDirUnitY, kDirUnitX, kDirUnitZ, 1.0f, -NI_HALF_PI, NI_HALF_PI},
        {"negative three-eighths", kDirUnitX, NiPoint3(-1.0f, -1.0f, 0.0f), kDirUnitZ, 2.0f, -0.75f * NI_PI,
         0.375f * NI_PI},
        {"long axis and target", NiPoint3(0.0f, 2.0f, 0.0f), NiPoint3(0.0f, 0.0f, 3.0f), NiPoint3(4.0f, 0.0f, 0.0f),
         0.5f, NI_HALF_PI, NI_PI},
    };
    for (const RotateTurnCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        RotateControler kTurn;
        kTurn.m_fAngularSpeed = kCase.fSpeed;
        // In the last row the start has length 2 and the target length 3. Intermediate directions
        // are expected at length 3, so the start vector's length is not carried into the turn.
        kTurn.Start(0.0f, kCase.kFrom, kCase.kTo, kCase.kAxis);
        EXPECT_NEAR(kTurn.m_fTotalAngle, kCase.fTotal, 1e-5f);
        EXPECT_EQ(kTurn.m_fRemainingAngle, kTurn.m_fTotalAngle);

        // Every intermediate direction stays the target's length and sweeps monotonically
        // from the start toward the target.
        float fLastAngleToTarget = DirAngleBetween(kCase.kFrom, kCase.kTo) + 1e-4f;
        // Stops at nine tenths of the duration, because at ten tenths float rounding would decide
        // whether the turn is still active.
        for (int iStep = 1; iStep < 10; ++iStep)
        {
            kTurn.Update(kCase.fDuration * static_cast<float>(iStep) / 10.0f);
            ASSERT_TRUE(kTurn.m_bActive) << iStep;
            const float fToTarget = DirAngleBetween(kTurn.GetCurrent(), kCase.kTo);
            // The remaining angle keeps the sign of the turn, so its size is compared. The two
            // agree because the turn takes the short way and no more than pi is ever left.
            EXPECT_NEAR(fToTarget, std::fabs(kTurn.m_fRemainingAngle), 1e-4f);
            EXPECT_LT(fToTarget, fLastAngleToTarget);
            EXPECT_NEAR(kTurn.GetCurrent().Length(), kCase.kTo.Length(), 1e-4f);
            // The turn stays in the plane of the axis.
            EXPECT_NEAR(kTurn.GetCurrent().Dot(kCase.kAxis), 0.0f, 1e-4f);
            fLastAngleToTarget = fToTarget;
        }
        // Five percent late, so that the turn has surely run out; overshooting must still end on
        // the target and not beyond it.
        kTurn.Update(kCase.fDuration * 1.05f);
        EXPECT_FALSE(kTurn.m_bActive);
        EXPECT_TRUE(kTurn.GetCurrent().Equals(kCase.kTo));
        EXPECT_EQ(kTurn.m_fRemainingAngle, 0.0f);

        // Finished turns ignore later updates except for the time.
        kTurn.Update(100.0f);
        EXPECT_TRUE(kTurn.GetCurrent().Equals(kCase.kTo));
        EXPECT_EQ(kTurn.m_fCurrentTime, 100.0f);
    }
}

// Start and target point the same way, so the total angle is 0 and no update counts as the
// arrival. The direction keeps the start's length of 2 instead of taking the target's length of 1.
// A set m_bActive therefore does not prove that the direction is changing.
TEST(RotateControlerTest, ZeroAngleTurnStaysActiveWithoutMoving)
{
    RotateControler kTurn;
    kTurn.m_fAngularSpeed = 1.0f;
    kTurn.Start(0.0f, NiPoint3(2.0f, 0.0f, 0.0f), kDirUnitX, kDirUnitZ);
    kTurn.Update(5.0f);
    EXPECT_TRUE(kTurn.m_bActive);
    EXPECT_TRUE(kTurn.GetCurrent().Equals(NiPoint3(2.0f, 0.0f, 0.0f)));
}

TEST(RotateControlerTest, ZeroVectorsAreRefusedWithTheDebugText)
{
    struct RefusedStart
    {
        const char* pcName;
        NiPoint3 kTo;
        NiPoint3 kAxis;
    };
    // Short vectors are refused like zero ones: (0.005, 0.005, 0) has a length of about 0.0071,
    // and the short axis is 0.0099 long.
    const RefusedStart akCases[] = {
        {"zero target", NiPoint3::ZERO, kDirUnitZ},
        {"short target", NiPoint3(0.005f, 0.005f, 0.0f), kDirUnitZ},
        {"zero axis", kDirUnitY, NiPoint3::ZERO},
        {"short axis", kDirUnitY, NiPoint3(0.0f, 0.0f, 0.0099f)},
    };
    for (const RefusedStart& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        RotateDebugCapture kCapture;
        RotateControler kTurn;
        // Gives the controller a known axis and then a time of 3, so the checks can tell a refused
        // Start from one that stored part of its input. A start time of 4 or a changed axis would
        // show that.
        kTurn.SetState(kDirUnitX, kDirUnitZ);
        kTurn.Update(3.0f);
        kTurn.Start(4.0f, kDirUnitX, kCase.kTo, kCase.kAxis);
        EXPECT_FALSE(kTurn.m_bActive);
        EXPECT_EQ(kTurn.m_fStartTime, 0.0f);
        EXPECT_TRUE(kTurn.m_kAxis.Equals(kDirUnitZ));
        EXPECT_TRUE(kTurn.m_kTo.Equals(NiPoint3::ZERO));
        // The capture is made anew for the case, so exactly one line belongs to this Start. ASSERT
        // guards the read of element 0.
        ASSERT_EQ(kCapture.m_kLines.size(), 1u);
        EXPECT_EQ(kCapture.m_kLines[0], "RotateControler - INPUT ZERO VECTOR");
    }
}

TEST(RotateControlerTest, SetStateStoresOrRefusesAndUncheckedStoresAnything)
{
    RotateDebugCapture kCapture;
    RotateControler kTurn;
    kTurn.m_fAngularSpeed = 1.0f;
    kTurn.Start(0.0f, kDirUnitX, kDirUnitY, kDirUnitZ);
    ASSERT_TRUE(kTurn.m_bActive);

    kTurn.SetState(NiPoint3(0.0f, 0.001f, 0.0f), kDirUnitZ);  // refused: active stays
    EXPECT_TRUE(kTurn.m_bActive);
    EXPECT_TRUE(kTurn.GetCurrent().Equals(kDirUnitX));
    // The direction is valid here, but the zero axis refuses the call as a whole. Two refusals so
    // far have written two debug lines.
    kTurn.SetState(kDirUnitY, NiPoint3::ZERO);
    EXPECT_TRUE(kTurn.m_kAxis.Equals(kDirUnitZ));
    EXPECT_EQ(kCapture.m_kLines.size(), 2u);

    // An accepted state ends the running turn at once and replaces direction and axis together,
    // without any debug text.
    kTurn.SetState(kDirUnitY, kDirUnitX);
    EXPECT_FALSE(kTurn.m_bActive);
    EXPECT_TRUE(kTurn.GetCurrent().Equals(kDirUnitY));
    EXPECT_TRUE(kTurn.m_kAxis.Equals(kDirUnitX));
    EXPECT_EQ(kCapture.m_kLines.size(), 2u);

    // The unchecked form takes the zero vectors that SetState refuses, and the line count stays at
    // 2.
    kTurn.SetStateUnchecked(NiPoint3::ZERO, NiPoint3::ZERO);
    EXPECT_TRUE(kTurn.GetCurrent().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(kTurn.m_kAxis.Equals(NiPoint3::ZERO));
    EXPECT_EQ(kCapture.m_kLines.size(), 2u);
}

TEST(RotateControlerTest, TurnToStartsFromTheCurrentDirectionAndTime)
{
    RotateControler kTurn;
    kTurn.m_fAngularSpeed = NI_HALF_PI;
    // TurnTo is given just a target; the axis comes from this call and the start time from the
    // last Update, which records 7.0 even though nothing is turning.
    kTurn.SetState(kDirUnitX, kDirUnitZ);
    kTurn.Update(7.0f);
    kTurn.TurnTo(kDirUnitY);
    EXPECT_EQ(kTurn.m_fStartTime, 7.0f);
    EXPECT_TRUE(kTurn.m_kFrom.Equals(kDirUnitX));
    EXPECT_NEAR(kTurn.m_fTotalAngle, NI_HALF_PI, 1e-6f);

    // Halfway, turn back to x at a given time: starts from where the turn had got to.
    kTurn.Update(7.5f);
    // A copy, because the next start and update overwrite the controller's current direction.
    const NiPoint3 kHalfway = kTurn.GetCurrent();
    kTurn.TurnToAt(9.0f, kDirUnitX);
    EXPECT_EQ(kTurn.m_fStartTime, 9.0f);
    EXPECT_TRUE(kTurn.m_kFrom.Equals(kHalfway));
    EXPECT_NEAR(kTurn.m_fTotalAngle, -NI_PI / 4.0f, 1e-5f);
    // Going back from 45 degrees is -pi/4 about z. Half a second at pi/2 per second covers exactly
    // that.
    kTurn.Update(9.5f);
    EXPECT_FALSE(kTurn.m_bActive);
    EXPECT_TRUE(kTurn.GetCurrent().Equals(kDirUnitX));
}

// ---------------------------------------------------------------------------------------------
// MoveController

TEST(MoveControllerTest, StartsStillAtTheDefaultSpeed)
{
    const MoveController kMove;
    EXPECT_FALSE(kMove.IsMoving());
    EXPECT_EQ(kMove.GetSpeed(), 10.0f);
    EXPECT_TRUE(kMove.GetCurrent().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(kMove.GetDirection().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(kMove.GetPrevious().Equals(NiPoint3::ZERO));
    EXPECT_EQ(kMove.GetAppliedPositionPtr(), &kMove.m_kAppliedPosition);
    EXPECT_EQ(kMove.GetCurrentPtr(), &kMove.m_kCurrent);
    EXPECT_EQ(kMove.GetDirectionPtr(), &kMove.m_kDirection);
    EXPECT_EQ(kMove.GetPreviousPtr(), &kMove.m_kPrevious);
}

// Starts at 1.0 with 20 units to go at the default speed of 10, so arrival is due at 3.0. Previous
// holds the position from before the latest update: 0 after the first and 10 after the second.
TEST(MoveControllerTest, TwentyUnitsAtSpeedTenArriveAfterTwoSeconds)
{
    RecordingMover kMove;
    kMove.Start(1.0f, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(20.0f, 0.0f, 0.0f));
    EXPECT_TRUE(kMove.IsMoving());
    ExpectDirPointNear(kMove.GetDirection(), kDirUnitX);
    EXPECT_EQ(kMove.m_fDistance, 20.0f);

    EXPECT_TRUE(kMove.Update(2.0f));
    ExpectDirPointNear(kMove.GetCurrent(), NiPoint3(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(kMove.GetPrevious().Equals(NiPoint3::ZERO));

    EXPECT_TRUE(kMove.Update(2.9f));
    ExpectDirPointNear(kMove.GetCurrent(), NiPoint3(19.0f, 0.0f, 0.0f), 1e-4f);

    // The arriving update overshoots: OnMove gets the computed position, current the target.
    EXPECT_FALSE(kMove.Update(3.5f));
    EXPECT_FALSE(kMove.IsMoving());
    ASSERT_EQ(kMove.m_kPlaced.size(), 3u);
    // 2.5 seconds at speed 10 gives 25, five units past the target. The placed and applied
    // positions keep that value, so code that needs the resting place must read the current
    // position.
    ExpectDirPointNear(kMove.m_kPlaced.back(), NiPoint3(25.0f, 0.0f, 0.0f), 1e-4f);
    ExpectDirPointNear(*kMove.GetAppliedPositionPtr(), NiPoint3(25.0f, 0.0f, 0.0f), 1e-4f);
    EXPECT_TRUE(kMove.GetCurrent().Equals(NiPoint3(20.0f, 0.0f, 0.0f)));
    ExpectDirPointNear(kMove.GetPrevious(), NiPoint3(19.0f, 0.0f, 0.0f), 1e-4f);

    // Still: updates only record previous and time.
    EXPECT_FALSE(kMove.Update(4.0f));
    EXPECT_EQ(kMove.m_kPlaced.size(), 3u);
    EXPECT_TRUE(kMove.GetPrevious().Equals(NiPoint3(20.0f, 0.0f, 0.0f)));
    EXPECT_EQ(kMove.m_fCurrentTime, 4.0f);
}

TEST(MoveControllerTest, ArrivesOnTheUpdateExactlyTwoSecondsIn)
{
    RecordingMover kMove;
    kMove.Start(0.0f, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, -20.0f, 0.0f));
    // 1.999 seconds cover 19.99 units and the move goes on; at 2.0 the distance equals 20 and that
    // counts as arrived. Both updates place the object.
    EXPECT_TRUE(kMove.Update(1.999f));
    EXPECT_FALSE(kMove.Update(2.0f));
    EXPECT_TRUE(kMove.GetCurrent().Equals(NiPoint3(0.0f, -20.0f, 0.0f)));
    EXPECT_EQ(kMove.m_kPlaced.size(), 2u);
}

namespace
{
struct StraightMoveCase
{
    const char* pcName;
    NiPoint3 kFrom;
    NiPoint3 kTo;
    float fSpeed;
    // Distance divided by speed: the 3-4-0 diagonal is 5 units long and takes 1 second at speed 5.
    float fArrival;  // seconds after the start
};
}  // namespace

TEST(MoveControllerTest, ArrivesAtTheTargetOnTimeInAnyDirection)
{
    const StraightMoveCase akCases[] = {
        {"along x at 10", NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(20.0f, 0.0f, 0.0f), 10.0f, 2.0f},
        {"diagonal 3-4-0 at 5", NiPoint3(1.0f, 1.0f, 1.0f), NiPoint3(4.0f, 5.0f, 1.0f), 5.0f, 1.0f},
        {"backward in z at 2", NiPoint3(0.0f, 0.0f, 10.0f), NiPoint3(0.0f, 0.0f, 4.0f), 2.0f, 3.0f},
        {"just over the minimum", NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.02f, 0.0f), 0.01f, 2.0f},
    };
    for (const StraightMoveCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        RecordingMover kMove;
        kMove.SetSpeed(kCase.fSpeed);
        kMove.Start(0.0f, kCase.kFrom, kCase.kTo);
        ASSERT_TRUE(kMove.IsMoving());
        EXPECT_NEAR(kMove.GetDirection().Length(), 1.0f, 1e-6f);

        EXPECT_TRUE(kMove.Update(kCase.fArrival * 0.5f));
        // The mean of the end points, (2.5, 3, 1) for the diagonal case, is where half the travel
        // time must lead.
        NiPoint3 kMid = kCase.kFrom.Add(kCase.kTo);
        kMid.ScaleInPlace(0.5f);
        ExpectDirPointNear(kMove.GetCurrent(), kMid, 1e-4f);

        // One percent on either side of the arrival keeps rounding from deciding the outcome.
        EXPECT_TRUE(kMove.Update(kCase.fArrival * 0.99f));
        EXPECT_FALSE(kMove.Update(kCase.fArrival * 1.01f));
        EXPECT_TRUE(kMove.GetCurrent().Equals(kCase.kTo));
    }
}

// A step of 0.005 is too short to give a direction, so the move does not begin. The current
// position is still set to the start point, and later updates place nothing.
TEST(MoveControllerTest, ShortStartDoesNotSetMoving)
{
    RecordingMover kMove;
    kMove.Start(0.0f, NiPoint3(1.0f, 1.0f, 1.0f), NiPoint3(1.005f, 1.0f, 1.0f));
    EXPECT_FALSE(kMove.IsMoving());
    EXPECT_TRUE(kMove.GetDirection().Equals(NiPoint3::ZERO));
    EXPECT_TRUE(kMove.GetCurrent().Equals(NiPoint3(1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(kMove.Update(1.0f));
    EXPECT_TRUE(kMove.m_kPlaced.empty());
}

TEST(MoveControllerTest, ShortRestartDuringAMoveEndsAtItsTarget)
{
    RecordingMover kMove;
    kMove.Start(0.0f, NiPoint3::ZERO, NiPoint3(10.0f, 0.0f, 0.0f));
    // Half a second at speed 10 brings the mover to x = 5.
    kMove.Update(0.5f);
    // Re-aimed at a point 0.005 away: moving stays set, so the next update must end it there
    // rather than leave the mover moving for ever in place.
    kMove.MoveTo(NiPoint3(5.005f, 0.0f, 0.0f));
    EXPECT_TRUE(kMove.IsMoving());
    EXPECT_FALSE(kMove.Update(0.6f));
    EXPECT_TRUE(kMove.GetCurrent().Equals(NiPoint3(5.005f, 0.0f, 0.0f)));
    EXPECT_FALSE(kMove.Update(0.7f));
}

TEST(MoveControllerTest, StartVariantsTakeTimeAndOriginFromTheController)
{
    struct StartVariant
    {
        const char* pcName;
        // A plain function pointer, which the lambdas in the table convert to because they capture
        // nothing.
        void (*pfnStart)(MoveController& kMove);
        float fExpectedStart;
        NiPoint3 kExpectedFrom;
    };
    const StartVariant akCases[] = {
        {"MoveTo", [](MoveController& kMove) { kMove.MoveTo(NiPoint3(10.0f, 5.0f, 0.0f)); }, 3.0f,
         NiPoint3(5.0f, 5.0f, 0.0f)},
        {"MoveFromTo", [](MoveController& kMove) { kMove.MoveFromTo(NiPoint3(0.0f, 5.0f, 0.0f), NiPoint3(10.0f, 5.0f, 0.0f)); },
         3.0f, NiPoint3(0.0f, 5.0f, 0.0f)},
        {"MoveToAt", [](MoveController& kMove) { kMove.MoveToAt(8.0f, NiPoint3(10.0f, 5.0f, 0.0f)); }, 8.0f,
         NiPoint3(5.0f, 5.0f, 0.0f)},
    };
    for (const StartVariant& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        MoveController kMove;
        // Puts the controller at (5, 5, 0) with a time of 3, the values a variant must fall back
        // on when it is not given a start point or a time.
        kMove.Teleport(NiPoint3(5.0f, 5.0f, 0.0f));
        kMove.Update(3.0f);
        kCase.pfnStart(kMove);
        EXPECT_EQ(kMove.m_fStartTime, kCase.fExpectedStart);
        EXPECT_TRUE(kMove.m_kFrom.Equals(kCase.kExpectedFrom));
        // The start itself moves the current position to the origin of the move, before any update
        // has run.
        EXPECT_TRUE(kMove.GetCurrent().Equals(kCase.kExpectedFrom));
        EXPECT_TRUE(kMove.m_kTo.Equals(NiPoint3(10.0f, 5.0f, 0.0f)));
        EXPECT_TRUE(kMove.IsMoving());
    }
}

TEST(MoveControllerTest, StopAndTeleportEndTheMove)
{
    RecordingMover kMove;
    kMove.Start(0.0f, NiPoint3::ZERO, NiPoint3(0.0f, 10.0f, 0.0f));
    kMove.Update(0.5f);
    // Stopping leaves the mover where the last update put it: half a second at speed 10 is y = 5,
    // not the target.
    kMove.Stop();
    EXPECT_FALSE(kMove.IsMoving());
    EXPECT_FALSE(kMove.Update(0.6f));
    ExpectDirPointNear(kMove.GetCurrent(), NiPoint3(0.0f, 5.0f, 0.0f));

    kMove.Start(1.0f, NiPoint3::ZERO, NiPoint3(0.0f, 10.0f, 0.0f));
    kMove.Teleport(NiPoint3(7.0f, 8.0f, 9.0f));
    EXPECT_FALSE(kMove.IsMoving());
    EXPECT_TRUE(kMove.GetCurrent().Equals(NiPoint3(7.0f, 8.0f, 9.0f)));
    ASSERT_FALSE(kMove.m_kPlaced.empty());
    // Teleport reports through OnMove like a moving update, so an object placed there follows the
    // jump.
    EXPECT_TRUE(kMove.m_kPlaced.back().Equals(NiPoint3(7.0f, 8.0f, 9.0f)));
    EXPECT_TRUE(kMove.GetAppliedPositionPtr()->Equals(NiPoint3(7.0f, 8.0f, 9.0f)));

    // Teleporting to a field of the controller itself is safe.
    kMove.Teleport(*kMove.GetPreviousPtr());
    EXPECT_TRUE(kMove.GetCurrent().Equals(kMove.GetPrevious()));
}
