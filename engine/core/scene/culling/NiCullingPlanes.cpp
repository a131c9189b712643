/*
 * Turns a frustum and the camera's world transform into six world-space planes whose normals point
 * into the view volume. Near and far lie across the view direction at their distances from the
 * eye. The side planes are parallel to that direction for an orthographic camera and pass through
 * the eye for a perspective one.
 */
#include "engine/core/scene/culling/NiCullingPlanes.h"

#include "engine/core/math/NiTransform3D.h"
#include "engine/core/scene/culling/NiViewFrustum.h"

#include <cmath>

void NiCullingPlanes::Set(const NiViewFrustum& kFrustum, const NiTransform3D& kWorld)
{
    const NiPoint3 kDir = kWorld.m_kRotate.GetColumn(0);
    const NiPoint3 kUp = kWorld.m_kRotate.GetColumn(1);
    const NiPoint3 kRight = kWorld.m_kRotate.GetColumn(2);
    const NiPoint3& kEye = kWorld.m_kTranslate;
    const float l = kFrustum.m_fLeft;
    const float r = kFrustum.m_fRight;
    const float t = kFrustum.m_fTop;
    const float b = kFrustum.m_fBottom;

    m_akPlanes[NEAR_PLANE].SetFromPoint(kDir, kEye.Add(kDir.Scale(kFrustum.m_fNear)));
    m_akPlanes[FAR_PLANE].SetFromPoint(kDir.Scale(-1.0f), kEye.Add(kDir.Scale(kFrustum.m_fFar)));
    if (kFrustum.m_bOrtho)
    {
        m_akPlanes[LEFT_PLANE].SetFromPoint(kRight, kEye.Add(kRight.Scale(l)));
        m_akPlanes[RIGHT_PLANE].SetFromPoint(kRight.Scale(-1.0f), kEye.Add(kRight.Scale(r)));
        m_akPlanes[TOP_PLANE].SetFromPoint(kUp.Scale(-1.0f), kEye.Add(kUp.Scale(t)));
        m_akPlanes[BOTTOM_PLANE].SetFromPoint(kUp, kEye.Add(kUp.Scale(b)));
    }
    else
    {
        // The left edge runs along dir + l * right, and right - l * dir is perpendicular to it.
        // Dividing by sqrt(1 + l * l) restores unit length, which the culler needs to compare
        // distances with radii. With l = -1 a point one unit straight ahead lies 0.707 inside.
        m_akPlanes[LEFT_PLANE].SetFromPoint(kRight.Subtract(kDir.Scale(l)).Scale(1.0f / std::sqrt(1.0f + l * l)),
                                            kEye);
        m_akPlanes[RIGHT_PLANE].SetFromPoint(kDir.Scale(r).Subtract(kRight).Scale(1.0f / std::sqrt(1.0f + r * r)),
                                             kEye);
        m_akPlanes[TOP_PLANE].SetFromPoint(kDir.Scale(t).Subtract(kUp).Scale(1.0f / std::sqrt(1.0f + t * t)), kEye);
        m_akPlanes[BOTTOM_PLANE].SetFromPoint(kUp.Subtract(kDir.Scale(b)).Scale(1.0f / std::sqrt(1.0f + b * b)),
                                              kEye);
    }
}
