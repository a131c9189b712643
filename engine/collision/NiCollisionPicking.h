#pragma once
// Ray tests of the engine's pick query: a ray against an object's world bound sphere, and a ray
// against one triangle with its barycentric coordinates. Rays have no length limit and the
// direction need not be unit length. Reentrant.
#include "engine/core/math/NiPoint3.h"

class NiAVObject;

// True when the ray from the origin along the direction meets the object's world bound sphere
// (an origin inside or on the sphere counts).
bool RayHitsWorldBound(const NiAVObject& kObject, const NiPoint3& kOrigin, const NiPoint3& kDirection);

// Ray against triangle P0 P1 P2 (determinant tolerance 0.00001). On a hit: the point
// origin + t direction, t >= 0, and the weights u of P1 and v of P2 (P0 has 1 - u - v). With
// bFrontOnly a triangle seen from behind ((P1 - P0) x (P2 - P0) facing away from the ray's
// source) is missed. Outputs are unspecified on a miss.
bool IntersectRayTriangle(const NiPoint3& kOrigin, const NiPoint3& kDirection, const NiPoint3& kP0,
                          const NiPoint3& kP1, const NiPoint3& kP2, bool bFrontOnly, NiPoint3& rkPoint, float& rfT,
                          float& rfU, float& rfV);
