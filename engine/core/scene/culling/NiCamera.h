#pragma once
// NiCamera: a view into the scene graph. Its world transform gives the eye (the translation) and
// the axes (the columns of the rotation: viewing direction, up, right; with an identity rotation
// the camera looks along +x with +y up and +z right); it adds a view frustum, a port (the part of
// the render target it draws into), near-distance limits and a level-of-detail distance scale.
//
// The view-projection matrix is recomputed by every world-transform update of the camera (its
// own or an ancestor's), not by SetFrustum. Operations that can fail answer false and leave the
// camera unchanged. Main thread only.
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/culling/NiCameraPort.h"
#include "engine/core/scene/culling/NiViewFrustum.h"

#include <cstdint>

class NiCamera : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(NiCamera, NiAVObject)

public:
    // Frustum (-0.5, 0.5, 0.5, -0.5, near 1, far 2, perspective), minimum near distance 0.1,
    // maximum far/near ratio 10000, the whole target as port, LOD distance scale 1; the world
    // transform and the view-projection matrix computed, the bound centred at the eye.
    NiCamera();
    ~NiCamera() override;

    static NiObject* CreateObject();

    // ---- Frustum, port and limits ---------------------------------------------------------------

    const NiViewFrustum& GetViewFrustum() const { return m_kViewFrustum; }
    // Stores the frustum with the near distance raised to at least far / the maximum ratio and
    // then to at least the minimum near distance. The matrix follows at the next update.
    void SetFrustum(const NiViewFrustum& kFrustum);
    const NiCameraPort& GetViewPort() const { return m_kPort; }
    void SetViewPort(const NiCameraPort& kPort) { m_kPort = kPort; }
    float GetMinNearPlaneDist() const { return m_fMinNearPlaneDist; }
    void SetMinNearPlaneDist(float fDist) { m_fMinNearPlaneDist = fDist; }
    float GetMaxFarNearRatio() const { return m_fMaxFarNearRatio; }
    void SetMaxFarNearRatio(float fRatio) { m_fMaxFarNearRatio = fRatio; }
    // Multiplies the distances that LOD data measure from this camera.
    float GetLODAdjust() const { return m_fLODAdjust; }
    void SetLODAdjust(float fScale) { m_fLODAdjust = fScale; }

    // ---- Axes -----------------------------------------------------------------------------------

    // Column 0 of the world rotation: the viewing direction.
    NiPoint3 GetWorldDirection() const { return GetWorldXAxis(); }
    // Column 1: the up vector.
    NiPoint3 GetWorldUpAxis() const { return m_kWorld.m_kRotate.GetColumn(1); }
    NiPoint3 GetWorldUpVector() const { return GetWorldUpAxis(); }
    // Column 2: the right vector.
    NiPoint3 GetWorldRightAxis() const { return m_kWorld.m_kRotate.GetColumn(2); }
    // The eye: the world translation.
    const NiPoint3& GetWorldLocation() const { return m_kWorld.m_kTranslate; }

    // ---- View projection ------------------------------------------------------------------------

    // Recomputes the world-to-clip matrix from the world transform and the frustum.
    void UpdateViewProjection();
    // The same under the name other parts use.
    void UpdateViewData() { UpdateViewProjection(); }
    // Row i (0-3): three factors and a constant; clip coordinate i = row . point + constant.
    const float (&GetWorldToCameraMatrix() const)[4][4] { return m_aafWorldToCam; }

    // The point's position in port fractions (0..1 for the whole target, y upwards). False when
    // the point is not in front of the eye by more than the tolerance, or outside the frustum.
    bool WorldToScreen(const NiPoint3& kPoint, float& rfX, float& rfY, float fTolerance) const;
    // Turns the camera to look at the point with the given up vector (the local rotation is
    // rewritten, translation and scale stay), then updates its world transform and bound. False,
    // with nothing changed, when the point is at the eye or the up vector lies along the line of
    // sight.
    bool LookAtPoint(const NiPoint3& kPoint, const NiPoint3& kUp);
    // The world ray through a window pixel (rows counting downwards). False when there is no
    // current renderer, its current target group has an empty buffer 0, or the pixel lies outside
    // the port.
    bool WindowPointToRay(int32_t iPixelX, int32_t iPixelY, NiPoint3& kOrigin, NiPoint3& kDirection) const;
    // The world ray through a point of the frustum's near rectangle given in frustum units.
    void FrustumPointToRay(float fX, float fY, NiPoint3& kOrigin, NiPoint3& kDirection) const;

    // ---- Scene-graph operations -----------------------------------------------------------------

    // The scene-object step, then UpdateViewProjection.
    void UpdateWorldTransform() override;
    // The bound's centre becomes the eye; the radius (0 for a camera) is not touched.
    void UpdateWorldBound() override;

    // ---- NiObject operations --------------------------------------------------------------------

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the scene-object part: camera flags (from 10.0.1.2, ignored), the frustum (without
    // the near clamp), the orthographic byte (from 10.0.1.5), the port, the LOD scale, a scene
    // link and two link lists (a third from 10.0.1.7 to 10.0.1.14), all dropped after linking.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // The current layout; flags 0, the null scene link and empty link lists.
    void SaveBinary(NiObjectStream& kStream) override;
    // The scene-object part, the six frustum values, the port, both limits and the LOD scale.
    bool IsEqual(const NiObject* pkOther) const override;
    // The scene-object lines, the header, "m_kViewFrustum", "m_kPort", "m_kWorldDir",
    // "m_kWorldUp", "m_kWorldRight", "m_fMinNearPlaneDist", "m_fMaxFarNearRatio".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The scene-object clone step, then the matrix, the world translation, the frustum, the port,
    // the LOD scale and both limits.
    void CopyInto(NiCamera* pkCopy, NiCloningContext& kContext);

private:
    float m_aafWorldToCam[4][4] = {};
    NiViewFrustum m_kViewFrustum{-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 2.0f, false};
    float m_fMinNearPlaneDist = 0.1f;
    float m_fMaxFarNearRatio = 10000.0f;
    NiCameraPort m_kPort;
    float m_fLODAdjust = 1.0f;
};
