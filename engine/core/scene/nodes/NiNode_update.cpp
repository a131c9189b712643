// NiNode: the recursion of updates, selective updates, bounds, state hand-down, culling and
// search over the children.
#include "engine/core/scene/nodes/NiNode.h"

#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/renderer/RendererReleaseHooks.h"
#include "engine/core/object/NiTimeController.h"

// Grows this node's world bound by one child's. A radius of zero stands for "empty", so callers
// reset the radius alone before merging and leave the old centre behind.
void NiNode::MergeChildBound(const NiAVObject* pkChild)
{
    const NiSphereBound& kChildBound = pkChild->GetWorldBound();
    if (kChildBound.m_fRadius == 0.0f)
        return;
    // The first child with a bound is copied, not merged, since merging would pull in the leftover
    // centre of the empty sphere.
    if (m_kWorldBound.m_fRadius == 0.0f)
        m_kWorldBound = kChildBound;
    else
        m_kWorldBound.Merge(kChildBound);
}

void NiNode::UpdateControllersRecursive(float fTime)
{
    UpdateObjectControllers(fTime, true);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->UpdateControllersRecursive(fTime);
    }
}

// Stores the world bound in the node's own space by undoing the world transform.
// UpdateSelectedSecondary applies the opposite step, so m_kWorld and m_kWorldBound must be current
// and belong together when this runs.
void NiNode::CacheModelBound()
{
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->CacheModelBound();
    }
    m_kModelBound.Transform(m_kWorldBound, m_kWorld.Invert());
}

// Leaves the node's own local transform alone and hands the change down to the children. When the
// change is given in the parent's space it is first rewritten in this node's space, so that
// applying it below has the same effect as applying it above.
void NiNode::ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace)
{
    NiMatrix3x3 kChildRotate = kRotate;
    NiPoint3 kChildTranslate = kTranslate;
    if (bInParentSpace)
    {
        // Lt M L and (Lt (M tL + t - tL)) / s, with the local rotation L, translation tL, scale s.
        const NiMatrix3x3& kLocalRotate = m_kLocal.m_kRotate;
        const NiPoint3& kLocalTranslate = m_kLocal.m_kTranslate;
        kChildRotate = kLocalRotate.TransposeTimesMatrix(kRotate.TimesMatrix(kLocalRotate));
        // With no rotations, scale 2, local translation (1,0,0) and a move of (4,0,0), kMoved is 1
        // + 4 - 1 = 4 and the children move by 2, which the node's scale turns back into 4. The
        // scale must not be zero.
        const NiPoint3 kMoved =
            kRotate.TimesPoint(kLocalTranslate).Add(kTranslate).Subtract(kLocalTranslate);
        kChildTranslate = kLocalRotate.TransposeTimesPoint(kMoved).DivideByScalar(m_kLocal.m_fScale);
    }
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        // This node's space is the children's parent space, hence true whatever the caller passed.
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->ApplyTransform(kChildRotate, kChildTranslate, true);
    }
}

// Searches depth first, the node itself before its children, so with duplicate names the first
// match in child order wins.
NiAVObject* NiNode::FindObjectByName(const char* pcName)
{
    if (NiAVObject* pkFound = NiAVObject::FindObjectByName(pcName))
        return pkFound;
    if (pcName == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild == nullptr)
            continue;
        if (NiAVObject* pkFound = pkChild->FindObjectByName(pcName))
            return pkFound;
    }
    return nullptr;
}

// Sets the flags that UpdateSelected and UpdateSelectedSecondary follow. "Transforms" travels
// down: once an ancestor has a transform controller, every node below must recompute its world
// transform. "Selective" and "rigid" travel up from the children.
void NiNode::ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid)
{
    const bool bHasTransformController = HasTransformController();
    const bool bTransforms = bTransformsIn ? true : bHasTransformController;
    bool bSelective = bTransforms;
    bool bRigid = true;

    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild == nullptr)
            continue;
        bool bChildSelective = false;
        bool bChildRigid = true;
        pkChild->ComputeSelectiveUpdateFlags(bChildSelective, bTransforms, bChildRigid);
        if (bChildSelective)
            bSelective = true;
        // A child that can move relative to this node makes this node's cached model bound
        // useless, so its world bound has to be merged afresh from the children.
        if (!bChildRigid)
            bRigid = false;
    }

    const bool bPropertyControllers = HasPropertyController();
    // A controller of whatever kind is enough to have the node visited, even if it moves nothing.
    if (bPropertyControllers || GetControllerHead() != nullptr)
        bSelective = true;

    SetSelectiveUpdate(bSelective);
    SetSelectiveUpdateTransforms(bTransforms);
    SetSelectiveUpdatePropertyControllers(bPropertyControllers);
    SetSelectiveUpdateRigid(bRigid);

    // For a node with a transform controller over a still subtree, the stored bit is rigid, as
    // everything below moves with it, but the parent is told false.
    rbSelectiveUpdate = bSelective;
    // The node's own bit does not see its own transform controller; its parent does.
    rbRigid = bRigid && !bHasTransformController;
}

// The order matters: controllers may change the local transform, the world transform is built from
// it, the children build theirs on this one, and the bound is gathered last.
void NiNode::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    if (bUpdateControllers)
        UpdateObjectControllers(fTime, true);
    UpdateWorldTransform();

    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild == nullptr)
            continue;
        pkChild->UpdateSubtree(fTime, bUpdateControllers);
        // The child's bound is valid only after its own update, so the merge follows it.
        MergeChildBound(pkChild);
    }
}

// Rebuilds the bound from the direct children's present bounds without updating the children, so
// those must already be current.
void NiNode::UpdateWorldBound()
{
    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            MergeChildBound(pkChild);
    }
}

// Does the work of UpdateSubtree but descends only into children flagged by
// ComputeSelectiveUpdateFlags, whose results must be up to date.
void NiNode::UpdateSelected(float fTime)
{
    UpdateObjectControllers(fTime, GetSelectiveUpdatePropertyControllers());
    if (GetSelectiveUpdateTransforms())
        UpdateWorldTransform();

    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild == nullptr)
            continue;
        if (pkChild->GetSelectiveUpdate())
        {
            // Nothing moves within a rigid child, so the cheaper pass can carry its cached bound
            // along instead of merging it again.
            if (pkChild->GetSelectiveUpdateRigid())
                pkChild->UpdateSelectedSecondary(fTime);
            else
                pkChild->UpdateSelected(fTime);
        }
        // Children that were not updated are merged as well, since the bound was reset and has to
        // cover them all.
        MergeChildBound(pkChild);
    }
}

void NiNode::UpdateSelectedSecondary(float fTime)
{
    UpdateObjectControllers(fTime, GetSelectiveUpdatePropertyControllers());
    if (GetSelectiveUpdateTransforms())
    {
        UpdateWorldTransform();
        // Replaces the merge over the children. It needs the model bound from an earlier
        // CacheModelBound; without moving transforms the world bound is still right and is left as
        // it is.
        m_kWorldBound.Transform(m_kModelBound, m_kWorld);
    }
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        // There is no need to test for rigidity again: a non-rigid child makes its parent
        // non-rigid, so everything below a rigid node is rigid too.
        if (pkChild != nullptr && pkChild->GetSelectiveUpdate())
            pkChild->UpdateSelectedSecondary(fTime);
    }
}

void NiNode::ApplyPropertyState(NiInheritedProperties* pkState)
{
    // The ref pointer keeps the merged state alive while the children work with the raw pointer.
    NiRefPtr<NiInheritedProperties> spState = MergeOwnProperties(pkState, true);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->ApplyPropertyState(spState.get());
    }
}

void NiNode::ApplyEffectState(NiInheritedEffects* pkState)
{
    // Held for the length of the loop for the same reason as in ApplyPropertyState.
    NiRefPtr<NiInheritedEffects> spState = MergeOwnEffects(pkState, true);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->ApplyEffectState(spState.get());
    }
}

void NiNode::OnVisible(NiSceneCuller* pkCuller)
{
    // An empty bound means that no child has any extent, so the whole subtree is passed over
    // without culling each child.
    if (m_kWorldBound.m_fRadius == 0.0f)
        return;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->Cull(pkCuller);
    }
}

void NiNode::ReleaseRendererData(NiRenderer* pkRenderer)
{
    NiAVObject::ReleaseRendererData(pkRenderer);
    // Effects hang in their own list and the loop over the children would not reach them through
    // this node.
    for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr;)
    {
        if (NiDynamicEffect* pkEffect = m_kEffectList.GetNext(kPos))
            RendererReleaseEffect(pkEffect);
    }
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->ReleaseRendererData(pkRenderer);
    }
}
