/*
 * Does the rotation arithmetic behind smooth interpolation between orientations. Conversions from
 * an angle and axis or from a matrix produce the quaternions; Log and ExpOfPure move between unit
 * quaternions and plain vectors that can be added and scaled. Intermediate uses that pair to
 * derive control points from neighbouring keys, and Squad then blends keys and control points
 * through three FastSlerp calls. Most of these formulas assume unit length, which FastSlerp
 * restores only approximately through FastNormalize.
 */
#include "engine/core/math/NiQuaternion.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/math/NiMath.h"
#include "engine/core/math/NiMatrix3x3.h"

NiQuaternion NiQuaternion::Add(const NiQuaternion& kOther) const
{
    return NiQuaternion(w + kOther.w, x + kOther.x, y + kOther.y, z + kOther.z);
}

NiQuaternion NiQuaternion::Subtract(const NiQuaternion& kOther) const
{
    return NiQuaternion(w - kOther.w, x - kOther.x, y - kOther.y, z - kOther.z);
}

NiQuaternion NiQuaternion::Negate() const
{
    return NiQuaternion(-w, -x, -y, -z);
}

NiQuaternion NiQuaternion::Multiply(const NiQuaternion& q) const
{
    return NiQuaternion(w * q.w - x * q.x - y * q.y - z * q.z,
                        w * q.x + x * q.w + y * q.z - z * q.y,
                        w * q.y + y * q.w + z * q.x - x * q.z,
                        w * q.z + z * q.w + x * q.y - y * q.x);
}

// Equals the inverse only for a unit quaternion; Intermediate relies on this.
NiQuaternion NiQuaternion::Conjugate() const
{
    return NiQuaternion(w, -x, -y, -z);
}

NiQuaternion NiQuaternion::ScaledBy(float fScale) const
{
    return NiQuaternion(w * fScale, x * fScale, y * fScale, z * fScale);
}

NiQuaternion ScaledBy(float fScale, const NiQuaternion& kQuat)
{
    return kQuat.ScaledBy(fScale);
}

float NiQuaternion::Dot(const NiQuaternion& q) const
{
    return w * q.w + x * q.x + y * q.y + z * q.z;
}

void NiQuaternion::Normalize()
{
    const float fInvLength = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
    w *= fInvLength;
    x *= fInvLength;
    y *= fInvLength;
    z *= fInvLength;
}

void NiQuaternion::FastNormalize()
{
    constexpr float kG = 1.0214351f;
    constexpr float kF = -0.5325156f;
    constexpr float kCentre = 0.959066f;
    const float fSqrLength = w * w + x * x + y * y + z * z;
    // A straight-line estimate of 1 / sqrt(s) around kCentre. For s = 1 it gives about 0.99964, so
    // an already unit quaternion shrinks very slightly.
    float h = (fSqrLength - kCentre) * kF + kG;
    if (fSqrLength <= 0.915212f)
    {
        // s h^2 is the squared length the current h would leave, so the same line applied to it
        // yields a correcting factor. Smaller inputs lie further from kCentre and get a second
        // correction.
        h = h * (kG + kF * (fSqrLength * h * h - kCentre));
        if (fSqrLength <= 0.6521197f)
            h = h * (kG + kF * (fSqrLength * h * h - kCentre));
    }
    w *= h;
    x *= h;
    y *= h;
    z *= h;
}

void NiQuaternion::FromAngleAxis(float fAngle, const NiPoint3& kAxis)
{
    const float fHalf = fAngle * 0.5f;
    const float fSin = std::sin(fHalf);
    w = std::cos(fHalf);
    x = fSin * kAxis.x;
    y = fSin * kAxis.y;
    z = fSin * kAxis.z;
}

void NiQuaternion::ToAngleAxis(float& fAngle, NiPoint3& kAxis) const
{
    const float fLength = std::sqrt(x * x + y * y + z * z);
    if (fLength < 0.001f)
    {
        fAngle = 0.0f;
        kAxis = NiPoint3(0.0f, 0.0f, 0.0f);
        return;
    }
    // Here w must be the cosine of the half angle, so the quaternion has to be unit length; the
    // axis is normalised separately.
    fAngle = 2.0f * ClampedACos(w);
    kAxis = NiPoint3(x / fLength, y / fLength, z / fLength);
}

void NiQuaternion::FromRotation(const NiMatrix3x3& kMatrix)
{
    const float (&m)[3][3] = kMatrix.m_afEntry;
    const float fTrace = m[0][0] + m[1][1] + m[2][2];
    if (fTrace > 0.0f)
    {
        // For a rotation the trace plus 1 is 4 w^2, so r is 2|w|. The identity has trace 3, giving
        // r = 2, w = 1 and a zero vector part.
        const float r = std::sqrt(fTrace + 1.0f);
        const float f = 0.5f / r;
        w = r * 0.5f;
        x = (m[2][1] - m[1][2]) * f;
        y = (m[0][2] - m[2][0]) * f;
        z = (m[1][0] - m[0][1]) * f;
        return;
    }
    // With a trace of 0 or less w may be near zero, so dividing by it would be unstable. The
    // largest diagonal element selects the largest of x, y, z instead, which keeps r at 1 or more
    // for a rotation matrix.
    int i = m[1][1] > m[0][0] ? 1 : 0;
    if (m[2][2] > m[i][i])
        i = 2;
    // Cyclic order keeps the sign of w consistent with the trace branch: i = 0 gives m[2][1] -
    // m[1][2], the same difference used for x there.
    static constexpr int kNext[3] = {1, 2, 0};
    const int j = kNext[i];
    const int k = kNext[j];
    const float r = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    const float f = 0.5f / r;
    float afVector[3];
    afVector[i] = r * 0.5f;
    afVector[j] = (m[i][j] + m[j][i]) * f;
    afVector[k] = (m[i][k] + m[k][i]) * f;
    w = (m[k][j] - m[j][k]) * f;
    x = afVector[0];
    y = afVector[1];
    z = afVector[2];
}

NiQuaternion NiQuaternion::Log() const
{
    // The result is the axis times half the rotation angle. A quarter turn about z has w = 0.7071,
    // so the angle is 0.7854, f is 1.1107 and z becomes 0.7854.
    const float fAngle = ClampedACos(w);
    const float fSin = std::sin(fAngle);
    const float f = std::fabs(fSin) < 0.001f ? 1.0f : fAngle / fSin;
    return NiQuaternion(0.0f, f * x, f * y, f * z);
}

NiQuaternion NiQuaternion::ExpOfPure(const NiQuaternion& q)
{
    const float fAngle = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float fSin = std::sin(fAngle);
    // Also keeps a zero vector from dividing 0 by 0; it maps to (1, 0, 0, 0).
    const float f = std::fabs(fSin) < 0.001f ? 1.0f : fSin / fAngle;
    return NiQuaternion(std::cos(fAngle), f * q.x, f * q.y, f * q.z);
}

NiQuaternion NiQuaternion::Intermediate(const NiQuaternion& kPrevious, const NiQuaternion& kCurrent,
                                        const NiQuaternion& kNext)
{
    // Both neighbours are expressed relative to kCurrent before their logarithms are added.
    // Neighbours lying symmetrically around it cancel, and the result is then kCurrent itself.
    const NiQuaternion kInverse = kCurrent.Conjugate();
    const NiQuaternion kSum =
        kInverse.Multiply(kNext).Log().Add(kInverse.Multiply(kPrevious).Log());
    return kCurrent.Multiply(ExpOfPure(kSum.ScaledBy(-0.25f)));
}

NiQuaternion NiQuaternion::FastSlerp(float fT, const NiQuaternion& kP, const NiQuaternion& kQ)
{
    // A straight blend followed by normalising does not turn at constant speed, so the parameter
    // is bent first. The correction k grows as the inputs move apart: about 0.018 for a dot of 1
    // and 0.585 for a dot of 0.
    const float fDot = kP.Dot(kQ);
    const float fBase = 1.0f - 0.8227969f * fDot;
    const float k = fBase * fBase * 0.5854922f;
    float fCorrected;
    if (fT <= 0.5f)
    {
        // The cubic vanishes at t = 0.5 and the factor t removes it at 0, so those points stay
        // put. With a dot of 0, t = 0.25 becomes about 0.305.
        fCorrected = fT * ((fT * (2.0f * fT - 3.0f) + 1.0f) * k + 1.0f);
    }
    else
    {
        // Mirrors the first half about t = 0.5, so swapping the inputs and using 1 - t follows the
        // same path.
        const float u = 1.0f - fT;
        fCorrected = 1.0f - u * (k * (u * (2.0f * u - 3.0f) + 1.0f) + 1.0f);
    }
    NiQuaternion kResult = kP.Add(kQ.Subtract(kP).ScaledBy(fCorrected));
    kResult.FastNormalize();
    return kResult;
}

NiQuaternion NiQuaternion::Squad(float fT, const NiQuaternion& kP, const NiQuaternion& kA,
                                 const NiQuaternion& kB, const NiQuaternion& kQ)
{
    // The outer parameter is 0 at both ends, so the curve meets kP and kQ there, and peaks at 0.5
    // halfway, where the control points pull hardest.
    return FastSlerp(2.0f * fT * (1.0f - fT), FastSlerp(fT, kP, kQ), FastSlerp(fT, kA, kB));
}

void NiQuaternion::ZeroTinyElements()
{
    for (float* pfValue : {&w, &x, &y, &z})
        if (std::fabs(*pfValue) <= 1e-8f)
            *pfValue = 0.0f;
}

bool Float4Differs(const NiQuaternion& kA, const NiQuaternion& kB)
{
    const float afA[4] = {kA.w, kA.x, kA.y, kA.z};
    const float afB[4] = {kB.w, kB.x, kB.y, kB.z};
    // The array arguments select another overload, so this does not call itself.
    return Float4Differs(afA, afB);
}
