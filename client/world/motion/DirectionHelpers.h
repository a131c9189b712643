#pragma once
// Vector helpers shared by the direction and movement controllers and other game code: the signed
// angle between two directions about an axis, and two ways of building a rotation from a
// direction. Pure functions over the engine's single-precision math; degenerate vectors give zero
// vectors (through NiPoint3::UnitCross) instead of failing.
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"

// Angle in radians from kA to kB measured about kAxis, after projecting both into the plane of
// the axis (the three inputs need not be unit length). Positive when kB lies ahead of kA in the
// turning sense of the axis, in [0, pi]; behind it the result is negative in [-pi, 0), or
// 2 pi minus the unsigned angle when bFullCircle is set.
[[nodiscard]] float SignedAngle(const NiPoint3& kA, const NiPoint3& kB, const NiPoint3& kAxis, bool bFullCircle);

// A turn about the vertical axis only: columns s, u and Z = (0, 0, 1), where s = unit(v x Z) with
// v = unit(-kDirection) and u = unit(Z x s), the unit horizontal part of -kDirection. A vertical
// or zero direction gives zero first and second columns. Writes kOut.
void MakeLookRotation(const NiPoint3& kDirection, NiMatrix3x3& kOut);

// A frame whose second column is the unit kDirection: columns p, d and q with p a unit vector
// perpendicular to d (d crossed with the coordinate axis of d's smallest component) and
// q = unit(p x d). A zero direction gives the zero matrix. Writes kOut.
void MakeRotationAlong(const NiPoint3& kDirection, NiMatrix3x3& kOut);
