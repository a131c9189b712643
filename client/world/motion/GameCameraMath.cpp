/*
 * Pure camera arithmetic. ApplyFieldOfView fills the frustum sides as tangents, that is, half
 * extents at distance 1, and both position corrections rely on this when they multiply by the near
 * distance to get the size of the near plane.
 */
#include "client/world/motion/GameCameraMath.h"

#include <cmath>

void ApplyFieldOfView(float fDegrees, float fWidth, float fHeight, NiViewFrustum& rkFrustum)
{
    // Degrees / 180 x pi, halved. For 90 degrees the tangent is 1, so an 800 x 600 window gets
    // half extents 1.333 and 1.
    const float fTan = std::tan(fDegrees * 0.0055555557f * 0.5f * 3.1415927f);
    float fHalfX = fTan;
    float fHalfY = fTan;
    if (fWidth > fHeight && fHeight > 0.0f)
        fHalfX = fTan * fWidth / fHeight;
    else if (fWidth > 0.0f)
        fHalfY = fTan * fHeight / fWidth;
    rkFrustum.m_fLeft = -fHalfX;
    rkFrustum.m_fRight = fHalfX;
    rkFrustum.m_fTop = fHalfY;
    rkFrustum.m_fBottom = -fHalfY;
}

NiPoint3 PullCameraIn(const NiPoint3& kTarget, const NiPoint3& kWanted, const NiViewFrustum& kFrustum, bool bHit,
                      const NiPoint3& kHit, const NiPoint3& kNormal)
{
    const NiPoint3 kDelta = kWanted.Subtract(kTarget);
    const float fLength = kDelta.Length();
    if (fLength == 0.0f || !bHit)
        return kWanted;
    const NiPoint3 kUnit = kDelta.Scale(1.0f / fLength);
    // The wanted distance less the near distance: 100 with near 1 gives 99, the farthest a
    // pulled-in camera may stand.
    const float fShort = kDelta.Subtract(kUnit.Scale(kFrustum.m_fNear)).Length();
    NiPoint3 kPoint = kHit;
    if (kPoint.Subtract(kTarget).Length() >= 1.5f * fShort)
        return kWanted;
    if (kNormal.Length() > 0.1f)
    {
        NiPoint3 kUnitNormal = kNormal;
        kUnitNormal.Unitize();
        const float fRadius = std::sqrt(kFrustum.m_fTop * kFrustum.m_fTop + kFrustum.m_fRight * kFrustum.m_fRight);
        // Pushes off the surface by 1.5 times the near plane's centre-to-corner reach, so its
        // corners stay clear of the wall: extents 1.333 and 1 with near 1 give 2.5.
        kPoint = kPoint.Add(kUnitNormal.Scale(fRadius * kFrustum.m_fNear * 1.5f));
    }
    const NiPoint3 kV = kPoint.Subtract(kTarget);
    const float fV = kV.Length();
    if (fV < fShort)
        return kTarget.Add(kV);
    return kTarget.Add(kV.Scale(fShort / fV));
}

NiPoint3 KeepCameraAboveGround(const NiPoint3& kWanted, float fGround, const NiViewFrustum& kFrustum)
{
    const float fRadius = std::sqrt(kFrustum.m_fTop * kFrustum.m_fTop + kFrustum.m_fRight * kFrustum.m_fRight);
    const float fLowest = fGround + fRadius * kFrustum.m_fNear * 1.5f;
    NiPoint3 kPoint = kWanted;
    if (kPoint.z < fLowest)
        kPoint.z = fLowest;
    return kPoint;
}

NiPoint3 CameraShakeOffset(int32_t iKind, float fAmplitude, const NiMatrix3x3& kCameraWorldRotate)
{
    // The amplitude may be negative, which reverses the offset.
    return kCameraWorldRotate.GetColumn(iKind == 1 ? 1 : 2).Scale(fAmplitude);
}
