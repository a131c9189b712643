#pragma once
// NiBillboardNode: a node that turns its subtree towards the camera each time it is culled (only
// billboards that pass the frustum test pay for it). Its bound is a sphere about its own origin
// that holds the subtree in any orientation.
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>

class NiCamera;

class NiBillboardNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD(NiBillboardNode, NiNode)

public:
    enum FaceMode : uint16_t
    {
        ALWAYS_FACE_CAMERA = 0,
        ROTATE_ABOUT_UP = 1,
        RIGID_FACE_CAMERA = 2,
        ALWAYS_FACE_CENTER = 3,
        RIGID_FACE_CENTER = 4,
    };
    static constexpr uint16_t kModeMask = 0x0007;

    // Mode ROTATE_ABOUT_UP.
    NiBillboardNode();
    ~NiBillboardNode() override;

    static NiObject* CreateObject();

    uint16_t GetMode() const { return uint16_t(m_usBillboardMode & kModeMask); }
    // Sets bits 0-2 of the mode word; the others stay.
    void SetMode(uint16_t usMode) { m_usBillboardMode = uint16_t((m_usBillboardMode & ~kModeMask) | (usMode & kModeMask)); }
    uint16_t GetModeWord() const { return m_usBillboardMode; }

    // Turns the node towards the camera: the world transform is recomputed from the parent and
    // the local transform, its rotation composed with the turn of the mode, and every child
    // updated (with the last update time and controller flag).
    void RotateToCamera(const NiCamera& kCamera);

    // Each stores the time (and the controller flag), runs the node behaviour, then recomputes
    // the bound.
    void UpdateSubtree(float fTime, bool bUpdateControllers) override;
    void UpdateSelected(float fTime) override;
    void UpdateSelectedSecondary(float fTime) override;
    // Nothing without children; otherwise the children's union, replaced by a sphere about the
    // node's world translation that still holds it: radius + distance from its centre.
    void UpdateWorldBound() override;
    // Turns towards the culler's camera, then culls the children.
    void OnVisible(NiSceneCuller* pkCuller) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the node part: the mode word (from 10.0.1.2; older files take bits 8-15 of the legacy
    // object flags).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The node part and the mode bits 0-2.
    bool IsEqual(const NiObject* pkOther) const override;
    // The node lines and "m_eMode".
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // The mode word: bits 0-2 the mode, the other bits kept.
    uint16_t m_usBillboardMode = ROTATE_ABOUT_UP;
    float m_fLastUpdateTime = 0.0f;
    bool m_bLastUpdateControllers = true;
};
