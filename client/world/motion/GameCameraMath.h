#pragma once
// The game camera's arithmetic, kept apart from the scene so that it can be checked alone: the
// frustum of a field of view at a window size, the pull-in that keeps a wall from coming between
// the camera and its target, and the shake offset along the camera's up or right axis.
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/culling/NiViewFrustum.h"

// Left, right, top and bottom of the frustum for the field of view (degrees) at the window size:
// the vertical half angle is the field of view's when the window is wider than high, the
// horizontal one otherwise. Near, far and the orthographic flag are kept.
void ApplyFieldOfView(float fDegrees, float fWidth, float fHeight, NiViewFrustum& rkFrustum);

// The camera position after the pull-in: kWanted is where the follow controller wants the
// camera, kTarget the point it looks at, bHit/kHit/kNormal the first hit of the segment between
// them. A hit no nearer than 1.5 times the near-shortened distance leaves the position.
NiPoint3 PullCameraIn(const NiPoint3& kTarget, const NiPoint3& kWanted, const NiViewFrustum& kFrustum, bool bHit,
                      const NiPoint3& kHit, const NiPoint3& kNormal);

// Keeps the camera out of the ground: a position lower than the ground height under it plus the
// near plane's reach (the pull-in's push-off from a surface) is raised to that height. The
// segment test from the look-at point misses the ground where that point lies on or just under
// the drawn triangles (a character's feet), which would let the camera sink below them.
NiPoint3 KeepCameraAboveGround(const NiPoint3& kWanted, float fGround, const NiViewFrustum& kFrustum);

// The camera parent's offset for a shake: along the camera's world up (second column) for kind
// 1, its right (third column) for every other kind, times the amplitude.
NiPoint3 CameraShakeOffset(int32_t iKind, float fAmplitude, const NiMatrix3x3& kCameraWorldRotate);
