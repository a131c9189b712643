#pragma once
// NiCullingPlanes: the six planes of a view frustum in world space and the mask of the planes a
// culling pass must still test; a plain value. The inside of every plane is its positive side.
#include "engine/core/math/NiPlaneEquation.h"

#include <cstdint>

class NiTransform3D;
class NiViewFrustum;

class NiCullingPlanes
{
public:
    enum Plane : uint32_t
    {
        NEAR_PLANE = 0,
        FAR_PLANE = 1,
        LEFT_PLANE = 2,
        RIGHT_PLANE = 3,
        TOP_PLANE = 4,
        BOTTOM_PLANE = 5,
        MAX_PLANES = 6,
    };
    // Bit i set: plane i must still be tested.
    static constexpr uint32_t kAllPlanesMask = 63;

    // Six empty planes, every plane active.
    NiCullingPlanes() = default;

    // The planes of the frustum seen from the camera's world transform (eye = translation,
    // direction, up and right = the rotation's columns 0, 1 and 2); the mask is not changed.
    void Set(const NiViewFrustum& kFrustum, const NiTransform3D& kWorld);

    const NiPlaneEquation& GetPlane(uint32_t uiPlane) const { return m_akPlanes[uiPlane]; }
    uint32_t GetActiveMask() const { return m_uiActiveMask; }
    void SetActiveMask(uint32_t uiMask) { m_uiActiveMask = uiMask; }

private:
    NiPlaneEquation m_akPlanes[MAX_PLANES];
    uint32_t m_uiActiveMask = kAllPlanesMask;
};
