#pragma once
// Rotation, translation and uniform scale; a point p maps to rotate x (scale p) + translate.
// A plain value.
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"

class NiObjectStream;

class NiTransform3D
{
public:
    NiMatrix3x3 m_kRotate;
    NiPoint3 m_kTranslate;
    float m_fScale = 1.0f;

    // Identity rotation, zero translation, scale 1.0.
    NiTransform3D();

    // This transform applied after kInner: rotate = R Ri, scale = s si,
    // translate = R (s ti) + t.
    [[nodiscard]] NiTransform3D Compose(const NiTransform3D& kInner) const;
    // The inverse: rotate' = R^T, scale' = 1 / s, translate' = scale' (R^T (-t)). A zero scale
    // gives infinite values (callers never pass one).
    [[nodiscard]] NiTransform3D Invert() const;
    // True when rotation, translation or scale differ in any element (exact comparison).
    [[nodiscard]] bool Differs(const NiTransform3D& kOther) const;
    // rotate x point x scale + translate.
    [[nodiscard]] NiPoint3 TransformPoint(const NiPoint3& kPoint) const;

    // Scene-file layout (52 bytes): rotation as nine floats (the writer snaps tiny rotation
    // elements to 0 in this transform first), translation as three floats, scale. False when the
    // stream has no open file or the transfer fails.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream);
};
