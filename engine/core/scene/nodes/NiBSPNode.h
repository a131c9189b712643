#pragma once
// NiBSPNode: a node with exactly two child slots ordered by a plane, so that they are culled, and
// therefore drawn, back to front: the child on the camera's side of the plane comes last. The
// children go into slots 0 and 1 (SetChildAt); a third child is refused.
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/math/NiPlaneEquation.h"

class NiBSPNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD(NiBSPNode, NiNode)

public:
    // Two child slots that do not grow; empty planes.
    NiBSPNode();
    ~NiBSPNode() override;

    static NiObject* CreateObject();

    const NiPlaneEquation& GetModelPlane() const { return m_kModelPlane; }
    void SetModelPlane(const NiPlaneEquation& kPlane) { m_kModelPlane = kPlane; }
    const NiPlaneEquation& GetWorldPlane() const { return m_kWorldPlane; }

    // Into the first empty of the two slots; ignored when both are taken.
    void AttachChild(NiAVObject* pkChild, bool bIntoFirstEmpty = false) override;
    // Slots 0 and 1 only; another index is refused (null handed back).
    NiRefPtr<NiAVObject> SetChildAt(uint32_t uiIndex, NiAVObject* pkChild) override;

    // The scene-object step, then the world plane from the model plane.
    void UpdateWorldTransform() override;
    // The model plane moves with the transform (the inverse transpose carries the normal); the
    // children get it as a node passes it on.
    void ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace) override;
    // Culls child 1 before child 0 when the camera is on the plane's negative side, otherwise
    // child 0 first; missing children are skipped. The node's own bound is not tested here.
    void OnVisible(NiSceneCuller* pkCuller) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the node part: the model plane (normal, constant).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The node part and the model plane.
    bool IsEqual(const NiObject* pkOther) const override;
    // The node lines, "m_kModelPlane", "m_kWorldPlane".
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    NiPlaneEquation m_kModelPlane;
    NiPlaneEquation m_kWorldPlane;
};
