#pragma once
// Plane {p : normal . p = constant}; a plain value. The normal is not normalised here.
#include "engine/core/math/NiPoint3.h"
#include <memory>

class NiPlaneEquation
{
public:
    NiPoint3 m_kNormal;
    float m_fConstant = 0.0f;

    // Empty plane: zero normal, constant 0.
    constexpr NiPlaneEquation() = default;
    // Plane through kPoint with the (unit) normal: constant = normal . point.
    NiPlaneEquation(const NiPoint3& kNormal, const NiPoint3& kPoint);

    // Stores the normal and the constant.
    void Set(const NiPoint3& kNormal, float fConstant);
    // Stores the normal; constant = normal . point.
    void SetFromPoint(const NiPoint3& kNormal, const NiPoint3& kPoint);

    // Side of a point, with d = normal . p - constant: 2 when d < 0 (negative side), 1 when
    // d > 0 (positive side), 0 on the plane.
    [[nodiscard]] int SideOf(const NiPoint3& kPoint) const;

    // The label, " = ", then "(%g,%g,%g), %g" (normal, constant) in a buffer of
    // strlen(label) + 56 bytes; the caller owns the text.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};

// True when any of normal x, y, z or the constant differs (exact comparison): the planes'
// inequality test.
[[nodiscard]] bool Float4Differs(const NiPlaneEquation& kA, const NiPlaneEquation& kB);
