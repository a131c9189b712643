/*
 * Keeps two children on either side of a plane and culls them in an order that depends on where
 * the camera lies. The plane is stored in the node's own space, and that copy is the one streamed,
 * compared and cloned. UpdateWorldTransform derives the world copy from it, and OnVisible reads
 * only the world copy, so a changed model plane affects the order only after the next transform
 * update.
 */
#include "engine/core/scene/nodes/NiBSPNode.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/scene/culling/NiSceneCuller.h"

namespace
{
constexpr uint32_t kBSPChildSlots = 2;
} // namespace

NiBSPNode::NiBSPNode() : NiNode(kBSPChildSlots)
{
    // A full array must not make room for a third slot, because OnVisible visits slots 0 and 1
    // only.
    m_kChildren.SetGrowBy(0);
}

NiBSPNode::~NiBSPNode() = default;

NiObject* NiBSPNode::CreateObject()
{
    return new NiBSPNode;
}

void NiBSPNode::AttachChild(NiAVObject* pkChild, bool /*bIntoFirstEmpty*/)
{
    if (GetAt(0) != nullptr && GetAt(1) != nullptr)
        return;
    // The caller's flag is ignored: passing true fills a gap in slot 0 before slot 1 is used.
    NiNode::AttachChild(pkChild, true);
}

NiRefPtr<NiAVObject> NiBSPNode::SetChildAt(uint32_t uiIndex, NiAVObject* pkChild)
{
    if (uiIndex >= kBSPChildSlots)
        return nullptr;
    return NiNode::SetChildAt(uiIndex, pkChild);
}

void NiBSPNode::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    const NiPoint3 kNormal = m_kWorld.m_kRotate.TimesPoint(m_kModelPlane.m_kNormal);
    // Points x on the plane satisfy normal . x = constant, so the constant is scaled and then
    // shifted by the translation along the turned normal. Unrotated, with normal (1, 0, 0),
    // constant 2, scale 3 and translation (10, 0, 0), it becomes 2 * 3 + 10 = 16.
    m_kWorldPlane.Set(kNormal, m_kModelPlane.m_fConstant * m_kWorld.m_fScale + kNormal.Dot(m_kWorld.m_kTranslate));
}

void NiBSPNode::ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace)
{
    NiMatrix3x3 kMatrix = kRotate;
    NiPoint3 kOffset = kTranslate;
    if (bInParentSpace)
    {
        // The plane lives in the node's space, so a parent-space move is rewritten for it: out
        // through the local transform, through the move, and back. The scale cancels in the matrix
        // but still divides the offset.
        const NiMatrix3x3& kLocal = m_kLocal.m_kRotate;
        const NiPoint3& kLocalTranslate = m_kLocal.m_kTranslate;
        kMatrix = kLocal.TransposeTimesMatrix(kRotate.TimesMatrix(kLocal));
        const NiPoint3 kMoved = kRotate.TimesPoint(kLocalTranslate).Add(kTranslate).Subtract(kLocalTranslate);
        kOffset = kLocal.TransposeTimesPoint(kMoved).DivideByScalar(m_kLocal.m_fScale);
    }
    NiMatrix3x3 kInverse;
    kMatrix.Invert(kInverse);
    const NiPoint3 kNormal = kInverse.Transpose().TimesPoint(m_kModelPlane.m_kNormal);
    m_kModelPlane.Set(kNormal, m_kModelPlane.m_fConstant + kNormal.Dot(kOffset));
    // The node passes the same local-space transform to its children.
    NiNode::ApplyTransform(kRotate, kTranslate, bInParentSpace);
}

void NiBSPNode::OnVisible(NiSceneCuller* pkCuller)
{
    const NiCamera* pkCamera = pkCuller->GetCamera();
    // Without a camera this default stands, and child 0 is culled first.
    int iSide = 1;
    if (pkCamera != nullptr)
    {
        iSide = m_kWorldPlane.SideOf(pkCamera->GetWorldLocation());
        if (iSide == 0)
            iSide = m_kWorldPlane.SideOf(pkCamera->GetWorldDirection());
    }
    const uint32_t uiFirst = iSide == 2 ? 1 : 0;
    if (NiAVObject* pkChild = GetAt(uiFirst))
        pkChild->Cull(pkCuller);
    if (NiAVObject* pkChild = GetAt(1 - uiFirst))
        pkChild->Cull(pkCuller);
}

NiObject* NiBSPNode::NewCopy(NiCloningContext& kContext)
{
    NiBSPNode* pkCopy = new NiBSPNode;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kModelPlane = m_kModelPlane;
    return pkCopy;
}

void NiBSPNode::LoadBinary(NiObjectStream& kStream)
{
    NiNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    m_kModelPlane.m_kNormal.LoadBinary(kStream);
    kStream.ReadFloat(m_kModelPlane.m_fConstant);
}

void NiBSPNode::SaveBinary(NiObjectStream& kStream)
{
    NiNode::SaveBinary(kStream);
    m_kModelPlane.m_kNormal.SaveBinary(kStream);
    kStream.WriteFloat(m_kModelPlane.m_fConstant);
}

bool NiBSPNode::IsEqual(const NiObject* pkOther) const
{
    return NiNode::IsEqual(pkOther) &&
           !Float4Differs(m_kModelPlane, static_cast<const NiBSPNode*>(pkOther)->m_kModelPlane);
}

void NiBSPNode::GetDebugLines(DebugLineArray& kLines) const
{
    NiNode::GetDebugLines(kLines);
    kLines.Add(m_kModelPlane.GetViewerString("m_kModelPlane"));
    kLines.Add(m_kWorldPlane.GetViewerString("m_kWorldPlane"));
}
