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
    NiTransform3D() { m_kRotate.m_afEntry[0][0] = m_kRotate.m_afEntry[1][1] = m_kRotate.m_afEntry[2][2] = 1.0f; }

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

// Composition and point mapping run once per node and per vertex; defined here to compile in place.
inline NiTransform3D NiTransform3D::Compose(const NiTransform3D& kInner) const
{
    NiTransform3D kResult;
    kResult.m_kRotate = m_kRotate.TimesMatrix(kInner.m_kRotate);
    kResult.m_fScale = m_fScale * kInner.m_fScale;
    kResult.m_kTranslate = m_kRotate.TimesPoint(kInner.m_kTranslate.Scale(m_fScale)).Add(m_kTranslate);
    return kResult;
}

inline NiPoint3 NiTransform3D::TransformPoint(const NiPoint3& kPoint) const
{
    return m_kRotate.TimesPoint(kPoint).Scale(m_fScale).Add(m_kTranslate);
}
