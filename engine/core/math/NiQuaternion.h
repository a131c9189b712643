#pragma once
// Rotation quaternion of four single-precision floats in the order w, x, y, z; a plain value.
// The operations the animation library builds on; the rest of quaternion arithmetic lives
// with animation.
#include "engine/core/math/NiPoint3.h"
#include <memory>

class NiMatrix3x3;
class NiObjectStream;

class NiQuaternion
{
public:
    float w = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr NiQuaternion() = default;
    constexpr NiQuaternion(float fW, float fX, float fY, float fZ) : w(fW), x(fX), y(fY), z(fZ) {}

    // Component-wise sum, difference (this - other) and negation.
    [[nodiscard]] NiQuaternion Add(const NiQuaternion& kOther) const;
    [[nodiscard]] NiQuaternion Subtract(const NiQuaternion& kOther) const;
    [[nodiscard]] NiQuaternion Negate() const;
    // this x other (Hamilton product, w first).
    [[nodiscard]] NiQuaternion Multiply(const NiQuaternion& kOther) const;
    // (w, -x, -y, -z).
    [[nodiscard]] NiQuaternion Conjugate() const;
    // Each component times fScale.
    [[nodiscard]] NiQuaternion ScaledBy(float fScale) const;
    // Four-component dot product.
    [[nodiscard]] float Dot(const NiQuaternion& kOther) const;

    // In place: all four times 1 / sqrt(w^2 + x^2 + y^2 + z^2); no guard against zero.
    void Normalize();
    // In place: a polynomial approximation of 1 / length with one to three refinement steps
    // chosen by the squared length; close to unit length for inputs near unit length.
    void FastNormalize();

    // Sets w = cos(angle / 2), (x, y, z) = sin(angle / 2) axis.
    void FromAngleAxis(float fAngle, const NiPoint3& kAxis);
    // len = |(x, y, z)|; below 0.001 gives angle 0 and axis (0, 0, 0); otherwise
    // angle = 2 ClampedACos(w) and axis = (x, y, z) / len.
    void ToAngleAxis(float& fAngle, NiPoint3& kAxis) const;
    // Sets the quaternion of a rotation matrix (trace branch when the trace is positive, else
    // the branch of the largest diagonal element, ties keeping the lower index).
    void FromRotation(const NiMatrix3x3& kMatrix);

    // Logarithm of a unit quaternion: (0, f x, f y, f z) with a = ClampedACos(w),
    // f = a / sin a, or 1 when |sin a| < 0.001.
    [[nodiscard]] NiQuaternion Log() const;
    // Exponential of a pure quaternion (x, y, z): a = |(x, y, z)|, (cos a, f x, f y, f z) with
    // f = sin a / a, or 1 when |sin a| < 0.001.
    [[nodiscard]] static NiQuaternion ExpOfPure(const NiQuaternion& kQuat);
    // Squad control point between the neighbours of kCurrent.
    [[nodiscard]] static NiQuaternion Intermediate(const NiQuaternion& kPrevious, const NiQuaternion& kCurrent,
                                                   const NiQuaternion& kNext);
    // Approximate spherical interpolation from kP (t = 0) to kQ (t = 1) with a corrected
    // parameter, then FastNormalize; no hemisphere test.
    [[nodiscard]] static NiQuaternion FastSlerp(float fT, const NiQuaternion& kP, const NiQuaternion& kQ);
    // FastSlerp(2t(1 - t), FastSlerp(t, p, q), FastSlerp(t, a, b)).
    [[nodiscard]] static NiQuaternion Squad(float fT, const NiQuaternion& kP, const NiQuaternion& kA,
                                            const NiQuaternion& kB, const NiQuaternion& kQ);

    // In place: each component of magnitude at most 1e-8 becomes exactly 0.
    void ZeroTinyElements();

    // Scene-file layout: four 4-byte floats w, x, y, z (the same reader serves four-float
    // colours). SaveBinaryFlushed first applies ZeroTinyElements to this quaternion. False when
    // the stream has no open file or the transfer fails.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream) const;
    bool SaveBinaryFlushed(NiObjectStream& kStream);

    // "%s: (w=%g,x=%g,y=%g,z=%g)" in a buffer of strlen(label) + 128 bytes; the caller owns it.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};

// fScale times each of w, x, y, z.
[[nodiscard]] NiQuaternion ScaledBy(float fScale, const NiQuaternion& kQuat);

// True when any of w, x, y, z differs (exact comparison).
[[nodiscard]] bool Float4Differs(const NiQuaternion& kA, const NiQuaternion& kB);

// Marks a rotation as holding no value: every component is -3.4028235e38.
inline constexpr NiQuaternion InvalidQuaternion(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
