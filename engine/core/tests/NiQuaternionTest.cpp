/*
 * Checks quaternion arithmetic against values worked out by hand or against slower reference
 * formulas. The helpers supply three kinds of comparison: component by component, as rotations
 * regardless of sign, and by length. A zero tolerance demands exact floats and is used mostly
 * where the inputs are exactly representable or both sides make the same calls, while approximate
 * routines get a looser limit. Rotations are built from an angle and an axis through one helper,
 * so the results are unit quaternions, which the comparison as rotations relies on.
 */
#include "engine/core/math/NiQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/NiMath.h"
#include "engine/core/math/NiMatrix3x3.h"

namespace
{
// Sign matters here: q against -q fails although both describe one rotation. A tolerance of 0
// passes only when the components are equal.
void ExpectQuatNear(const NiQuaternion& kActual, const NiQuaternion& kExpected, float fTolerance)
{
    EXPECT_NEAR(kActual.w, kExpected.w, fTolerance);
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}

// Equal as rotations: q and -q are the same rotation.
void ExpectSameRotation(const NiQuaternion& kActual, const NiQuaternion& kExpected, float fTolerance)
{
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, so 1 and -1 both mean no difference. Inputs of another length would distort the
    // result, so callers check the length separately where it is in doubt.
    EXPECT_NEAR(std::fabs(kActual.Dot(kExpected)), 1.0f, fTolerance);
}

float QuatTestLength(const NiQuaternion& q)
{
    return std::sqrt(q.Dot(q));
}

// The axis is taken by value, so normalising it leaves the caller's vector alone and callers may
// pass something like (1, 2, 3). With a longer axis the vector part would exceed sin(angle / 2)
// and the result would not be a unit quaternion.
NiQuaternion QuatFromAngleAxis(float fAngle, NiPoint3 kAxis)
{
    kAxis.Unitize();
    NiQuaternion kQuat;
    kQuat.FromAngleAxis(fAngle, kAxis);
    return kQuat;
}

// Reference slerp in double precision.
NiQuaternion QuatTestExactSlerp(float fT, const NiQuaternion& p, const NiQuaternion& q)
{
    // The inputs are used with the signs they have, so a negative dot product would take the long
    // way round. The clamp keeps a dot product rounded just above 1 from making acos return NaN.
    // Equal inputs give dSin = 0 and a division 0 / 0, so callers must handle that case
    // themselves.
    const double dDot = p.Dot(q);
    const double dAngle = std::acos(std::fmin(1.0, dDot));
    const double dSin = std::sin(dAngle);
    // From the identity to a quarter turn about z the dot product is 0.7071 and dAngle is pi / 4.
    // At fT = 0.5 both weights are 0.3827 / 0.7071 = 0.5412, and w becomes 0.5412 * 1.7071 =
    // 0.9239, the cosine of pi / 8.
    const double a = std::sin((1.0 - fT) * dAngle) / dSin;
    const double b = std::sin(fT * dAngle) / dSin;
    return NiQuaternion(static_cast<float>(a * p.w + b * q.w), static_cast<float>(a * p.x + b * q.x),
                        static_cast<float>(a * p.y + b * q.y), static_cast<float>(a * p.z + b * q.z));
}
}  // namespace

TEST(NiQuaternion, ConstructorKeepsWxyzOrder)
{
    const NiQuaternion kQuat(1, 2, 3, 4);
    EXPECT_EQ(kQuat.w, 1.0f);
    EXPECT_EQ(kQuat.x, 2.0f);
    EXPECT_EQ(kQuat.y, 3.0f);
    EXPECT_EQ(kQuat.z, 4.0f);
    // The marker value is the most negative finite float, which no unit quaternion can contain.
    EXPECT_EQ(InvalidQuaternion.w, -3.4028235e38f);
    EXPECT_EQ(InvalidQuaternion.z, -3.4028235e38f);
}

TEST(NiQuaternion, ComponentWiseOperations)
{
    const NiQuaternion kA(1, 2, 3, 4);
    const NiQuaternion kB(0.5f, -1, 2, 0);
    ExpectQuatNear(kA.Add(kB), NiQuaternion(1.5f, 1, 5, 4), 0.0f);
    ExpectQuatNear(kA.Subtract(kB), NiQuaternion(0.5f, 3, 1, 4), 0.0f);
    ExpectQuatNear(kA.Negate(), NiQuaternion(-1, -2, -3, -4), 0.0f);
    ExpectQuatNear(kA.Conjugate(), NiQuaternion(1, -2, -3, -4), 0.0f);
    ExpectQuatNear(kA.ScaledBy(2), NiQuaternion(2, 4, 6, 8), 0.0f);
    ExpectQuatNear(ScaledBy(-0.5f, kA), NiQuaternion(-0.5f, -1, -1.5f, -2), 0.0f);
    // 1 * 0.5 + 2 * -1 + 3 * 2 + 4 * 0 = 4.5, which a float holds exactly.
    EXPECT_EQ(kA.Dot(kB), 0.5f - 2 + 6);
    EXPECT_FALSE(Float4Differs(kA, NiQuaternion(1, 2, 3, 4)));
    // Floats between 4 and 8 are about 4.8e-7 apart, so this literal is the very next float after
    // 4. The comparison therefore has no tolerance at all.
    EXPECT_TRUE(Float4Differs(kA, NiQuaternion(1, 2, 3, 4.0000005f)));
}

TEST(NiQuaternion, MultiplyIsTheHamiltonProduct)
{
    const NiQuaternion kI(0, 1, 0, 0), kJ(0, 0, 1, 0), kK(0, 0, 0, 1);
    // The product depends on the order: i * j is k but j * i is -k. Swapped operands inside
    // Multiply would fail on these lines, while i * i alone would not notice.
    ExpectQuatNear(kI.Multiply(kJ), kK, 0.0f);
    ExpectQuatNear(kJ.Multiply(kI), kK.Negate(), 0.0f);
    ExpectQuatNear(kJ.Multiply(kK), kI, 0.0f);
    ExpectQuatNear(kI.Multiply(kI), NiQuaternion(-1, 0, 0, 0), 0.0f);
    // The w part is 1*5 - 2*6 - 3*7 - 4*8 = -60 and the x part is 1*6 + 2*5 + 3*8 - 4*7 = 12. With
    // no zero among the inputs, a wrong sign in a single term shows up.
    ExpectQuatNear(NiQuaternion(1, 2, 3, 4).Multiply(NiQuaternion(5, 6, 7, 8)), NiQuaternion(-60, 12, 30, 24), 0.0f);
}

TEST(NiQuaternion, NormalizeAndFastNormalize)
{
    NiQuaternion kQuat(2, 0, 0, 0);
    kQuat.Normalize();
    ExpectQuatNear(kQuat, NiQuaternion(1, 0, 0, 0), 0.0f);

    // One, two and three refinement stages, chosen by the squared length.
    const float afSqrLengths[] = {1.05f, 1.0f, 0.95f, 0.915212f, 0.8f, 0.6521197f, 0.6f, 0.5f};
    for (float fSqrLength : afSqrLengths)
    {
        // Four components of equal size each contribute a quarter of the squared length. For 0.8
        // each is about 0.4472, and 4 * 0.2 gives 0.8 again.
        const float fComponent = std::sqrt(fSqrLength / 4.0f);
        NiQuaternion kNear(fComponent, -fComponent, fComponent, fComponent);
        kNear.FastNormalize();
        EXPECT_NEAR(QuatTestLength(kNear), 1.0f, 0.01f) << "squared length " << fSqrLength;
        // One common factor scales the components, so w and x must keep equal size and opposite
        // sign even though the length is only approximately 1.
        EXPECT_NEAR(kNear.w, -kNear.x, 1e-7f);
    }
    // The first stage alone is the linear term around 0.959066.
    NiQuaternion kUnit(1, 0, 0, 0);
    kUnit.FastNormalize();
    // The factor works out at about 0.99964, so a quaternion that is already unit length comes out
    // slightly short.
    EXPECT_FLOAT_EQ(kUnit.w, (1.0f - 0.959066f) * -0.5325156f + 1.0214351f);
}

TEST(NiQuaternion, AngleAxisRoundTrip)
{
    const NiQuaternion kQuat = QuatFromAngleAxis(1.2f, NiPoint3(0, 0, 1));
    // The quaternion stores half the angle: a turn of 1.2 gives cos(0.6) in w and sin(0.6) along
    // the axis.
    EXPECT_NEAR(kQuat.w, std::cos(0.6f), 1e-7f);
    EXPECT_NEAR(kQuat.z, std::sin(0.6f), 1e-7f);
    float fAngle;
    NiPoint3 kAxis;
    kQuat.ToAngleAxis(fAngle, kAxis);
    EXPECT_NEAR(fAngle, 1.2f, 1e-5f);
    EXPECT_NEAR(kAxis.z, 1.0f, 1e-6f);

    // A vector part shorter than 0.001 gives angle 0 and the zero axis.
    NiQuaternion(1, 0.0005f, 0, 0).ToAngleAxis(fAngle, kAxis);
    // Both variables still hold the results of the previous call, 1.2 and the z axis, so these
    // checks prove that the outputs are overwritten.
    EXPECT_EQ(fAngle, 0.0f);
    EXPECT_TRUE(kAxis.Equals(NiPoint3(0, 0, 0)));
    // w slightly above 1 is clamped rather than giving NaN.
    NiQuaternion(1.0001f, 0.01f, 0, 0).ToAngleAxis(fAngle, kAxis);
    // The vector part is 0.01 long, above the 0.001 limit, so an axis is still produced while the
    // clamped w gives angle 0.
    EXPECT_EQ(fAngle, 0.0f);
    EXPECT_EQ(kAxis.x, 1.0f);
}

TEST(NiQuaternion, MatrixRoundTripsThroughAllBranches)
{
    // Trace positive, then the largest diagonal element at x, y and z (half turns and near).
    const NiQuaternion akQuats[] = {
        QuatFromAngleAxis(0.4f, NiPoint3(1, 2, 3)),   QuatFromAngleAxis(3.0f, NiPoint3(1, 0.1f, 0.2f)),
        QuatFromAngleAxis(3.0f, NiPoint3(0.1f, 1, 0.2f)), QuatFromAngleAxis(3.1f, NiPoint3(0.2f, 0.1f, 1)),
        QuatFromAngleAxis(NI_PI, NiPoint3(0, 1, 0)),   NiQuaternion(1, 0, 0, 0),
    };
    // The trace of the matrix is 4w² - 1. An angle of 0.4 gives about 2.84, but an angle of 3.0
    // has w = cos(1.5) = 0.07 and a trace near -0.98, so the conversion has to start from the
    // largest diagonal element.
    for (const NiQuaternion& kQuat : akQuats)
    {
        NiMatrix3x3 kMatrix;
        QuaternionToMatrix(kQuat, kMatrix);
        NiQuaternion kBack;
        kBack.FromRotation(kMatrix);
        // The matrix is the same for q and -q, so the sign of the original cannot be recovered and
        // only the rotation is compared.
        ExpectSameRotation(kBack, kQuat, 1e-5f);
        EXPECT_NEAR(QuatTestLength(kBack), 1.0f, 1e-5f);
    }
}

TEST(NiQuaternion, QuaternionMatrixIsTheTransposeOfTheAngleAxisMatrix)
{
    NiPoint3 kAxis(1, -2, 0.5f);
    // The matrix call below receives the bare components, so the axis has to be unit length before
    // it gets there.
    kAxis.Unitize();
    const NiQuaternion kQuat = QuatFromAngleAxis(0.7f, kAxis);
    NiMatrix3x3 kFromQuat, kFromAxis;
    NiMatrix3x3& kReturned = QuaternionToMatrix(kQuat, kFromQuat);
    EXPECT_EQ(&kReturned, &kFromQuat);
    kFromAxis.FromAngleAxis(0.7f, kAxis.x, kAxis.y, kAxis.z);
    // The transpose of a rotation matrix is its inverse, so the two constructions turn in opposite
    // directions for the same angle and axis.
    const NiMatrix3x3 kTransposed = kFromAxis.Transpose();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(kFromQuat.m_afEntry[r][c], kTransposed.m_afEntry[r][c], 1e-6f);

    // Not normalised first: a doubled quaternion gives a different matrix.
    NiMatrix3x3 kDoubled;
    QuaternionToMatrix(NiQuaternion(2, 0, 0, 0), kDoubled);
    EXPECT_EQ(kDoubled.m_afEntry[0][0], 1.0f);
    QuaternionToMatrix(NiQuaternion(0, 2, 0, 0), kDoubled);
    // This diagonal element is 1 - 2(x² + z²), which is 1 - 2 * 4 = -7 for x = 2. A normalised
    // input would have given -1. The element above has no x or w in it and stays 1.
    EXPECT_EQ(kDoubled.m_afEntry[1][1], -7.0f);
}

TEST(NiQuaternion, LogAndExp)
{
    ExpectQuatNear(NiQuaternion(1, 0, 0, 0).Log(), NiQuaternion(0, 0, 0, 0), 0.0f);
    ExpectQuatNear(NiQuaternion::ExpOfPure(NiQuaternion(0, 0, 0, 0)), NiQuaternion(1, 0, 0, 0), 0.0f);

    const NiQuaternion kQuat = QuatFromAngleAxis(1.0f, NiPoint3(0, 1, 0));
    // The logarithm of a unit quaternion is the axis times half the angle, with w = 0: an angle of
    // 1.0 about y gives y = 0.5.
    ExpectQuatNear(kQuat.Log(), NiQuaternion(0, 0, 0.5f, 0), 1e-6f);
    ExpectQuatNear(NiQuaternion::ExpOfPure(kQuat.Log()), kQuat, 1e-6f);
    // |sin a| below 0.001 uses the factor 1.
    ExpectQuatNear(NiQuaternion::ExpOfPure(NiQuaternion(0, 0.0005f, 0, 0)),
                   NiQuaternion(std::cos(0.0005f), 0.0005f, 0, 0), 0.0f);
}

TEST(NiQuaternion, IntermediateOfEvenlySpacedKeysIsTheKeyItself)
{
    const NiPoint3 kAxis(0, 0, 1);
    const NiQuaternion kPrevious = QuatFromAngleAxis(0.2f, kAxis);
    const NiQuaternion kCurrent = QuatFromAngleAxis(0.5f, kAxis);
    const NiQuaternion kNext = QuatFromAngleAxis(0.8f, kAxis);
    // Seen from the middle key, the neighbours lie at -0.3 and +0.3 about the same axis. Their
    // logarithms cancel, so no correction is left.
    ExpectQuatNear(NiQuaternion::Intermediate(kPrevious, kCurrent, kNext), kCurrent, 1e-6f);

    // Uneven keys bend the control point away from the key.
    const NiQuaternion kFar = QuatFromAngleAxis(1.5f, NiPoint3(1, 0, 0));
    const NiQuaternion kControl = NiQuaternion::Intermediate(kPrevious, kCurrent, kFar);
    // A dot product below 0.9999 means the two differ by more than about 0.028 radians as
    // rotations, well beyond rounding.
    EXPECT_LT(std::fabs(kControl.Dot(kCurrent)), 0.9999f);
    EXPECT_NEAR(QuatTestLength(kControl), 1.0f, 1e-5f);
}

TEST(NiQuaternion, FastSlerpTable)
{
    const NiQuaternion kP = QuatFromAngleAxis(0.0f, NiPoint3(0, 0, 1));
    const NiQuaternion kQ = QuatFromAngleAxis(NI_HALF_PI, NiPoint3(0, 0, 1));
    const NiQuaternion kR = QuatFromAngleAxis(1.0f, NiPoint3(1, 1, 0));
    struct Case
    {
        NiQuaternion kFrom, kTo;
        float fT;
    };
    const Case akCases[] = {{kP, kQ, 0.0f}, {kP, kQ, 0.25f}, {kP, kQ, 0.5f}, {kP, kQ, 0.75f},
                            {kP, kQ, 1.0f}, {kQ, kR, 0.3f},  {kQ, kR, 0.9f}, {kR, kR, 0.4f}};
    // The pairs have positive dot products, so the reference needs no sign handling to follow the
    // short way.
    for (const Case& kCase : akCases)
    {
        const NiQuaternion kFast = NiQuaternion::FastSlerp(kCase.fT, kCase.kFrom, kCase.kTo);
        // For the pair of equal ends the reference formula would divide by zero, so the start key
        // itself is the expected value.
        const NiQuaternion kExact = kCase.kFrom.Dot(kCase.kTo) >= 0.99999f
                                        ? kCase.kFrom
                                        : QuatTestExactSlerp(kCase.fT, kCase.kFrom, kCase.kTo);
        ExpectQuatNear(kFast, kExact, 2e-3f);
        // Symmetric in the ends.
        ExpectQuatNear(NiQuaternion::FastSlerp(1.0f - kCase.fT, kCase.kTo, kCase.kFrom), kFast, 1e-5f);
    }
}

TEST(NiQuaternion, SquadMeetsTheEndKeys)
{
    const NiQuaternion kP = QuatFromAngleAxis(0.1f, NiPoint3(0, 1, 0));
    const NiQuaternion kA = QuatFromAngleAxis(0.3f, NiPoint3(0, 1, 0.2f));
    const NiQuaternion kB = QuatFromAngleAxis(0.6f, NiPoint3(0.1f, 1, 0));
    const NiQuaternion kQ = QuatFromAngleAxis(0.9f, NiPoint3(0, 1, 0));
    // The weight of the inner pair is 2t(1 - t), which is 0 at both ends, so kA and kB drop out
    // there. The tolerance covers the fast slerp's error.
    ExpectQuatNear(NiQuaternion::Squad(0.0f, kP, kA, kB, kQ), kP, 2e-3f);
    ExpectQuatNear(NiQuaternion::Squad(1.0f, kP, kA, kB, kQ), kQ, 2e-3f);
    const NiQuaternion kMiddle = NiQuaternion::Squad(0.5f, kP, kA, kB, kQ);
    // At t = 0.5 that weight is also 0.5, so the three slerps can be written out with the same
    // arguments and the match must be exact.
    const NiQuaternion kExpected = NiQuaternion::FastSlerp(
        0.5f, NiQuaternion::FastSlerp(0.5f, kP, kQ), NiQuaternion::FastSlerp(0.5f, kA, kB));
    ExpectQuatNear(kMiddle, kExpected, 0.0f);
}

TEST(NiQuaternion, ZeroTinyElements)
{
    // The values lie on both sides of the limit: 1e-8 is cleared and 2e-8 survives. The negative
    // entries show that the magnitude is tested, since a signed comparison would also wipe out
    // -0.5.
    NiQuaternion kQuat(1e-9f, -1e-8f, 2e-8f, -0.5f);
    kQuat.ZeroTinyElements();
    EXPECT_EQ(kQuat.w, 0.0f);
    EXPECT_EQ(kQuat.x, 0.0f);
    EXPECT_EQ(kQuat.y, 2e-8f);
    EXPECT_EQ(kQuat.z, -0.5f);
}
