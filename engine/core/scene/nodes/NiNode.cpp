/*
 * Maintains the links between a node, its children and its effects, and gathers the state
 * inherited from the ancestors. Changes to the children keep the counted slot and the child's raw
 * parent pointer in agreement, and mark the subtree as changed. Effects are linked both ways
 * without references, so both sides are undone together. Bounds travel up the parent chain, either
 * at once or, while a NiBoundUpdateBatch is open, when it closes. Property and effect states are
 * built by recursing to the root and merging on the way back down.
 */
#include "engine/core/scene/nodes/NiNode.h"

#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/lights/NiTextureEffect.h"

NiNode::NiNode(uint32_t uiInitialCapacity) : m_kChildren(uiInitialCapacity, 1)
{
    // Built after every walk recorded so far (the scene-object part took a new count).
    m_uiOwnStateChange = GetStateChangeCount();
}

NiNode::~NiNode()
{
    // Effects hold a raw pointer to this node and must drop it before the node is gone. Virtual
    // calls made from here reach NiNode's versions, not those of a subclass.
    RemoveAllEffects();
    // Taken once, since removals can shrink the used size during the loop; DetachChildAt ignores
    // an index that has fallen outside it.
    const uint32_t uiUsed = m_kChildren.GetSize();
    for (uint32_t i = 0; i < uiUsed; ++i)
        DetachChildAt(i);
}

NiObject* NiNode::CreateObject()
{
    return new NiNode(0);
}

// ---- Children -----------------------------------------------------------------------------------

bool NiNode::IsSelfOrAncestor(const NiAVObject* pkObject) const
{
    // Walks up the parents, so the cost depends on the depth of this node and not on the size of
    // its subtree.
    for (const NiAVObject* pkWalk = this; pkWalk != nullptr; pkWalk = pkWalk->GetParent())
    {
        if (pkWalk == pkObject)
            return true;
    }
    return false;
}

void NiNode::AttachChild(NiAVObject* pkChild, bool bIntoFirstEmpty)
{
    // A node below itself would own itself: never freed, and every traversal would loop.
    if (pkChild == nullptr || IsSelfOrAncestor(pkChild))
        return;
    // Keeps the child alive while its old parent lets go of it.
    NiRefPtr<NiAVObject> spChild(pkChild);
    // Runs before the store: a child already in this node leaves its old slot first and so ends up
    // in one slot only.
    pkChild->SetParentNode(this);
    if (bIntoFirstEmpty)
        m_kChildren.AddFirstEmpty(pkChild);
    else
        m_kChildren.Add(pkChild);
    MarkSubtreeChanged();
}

NiRefPtr<NiAVObject> NiNode::DetachChild(NiAVObject* pkChild)
{
    if (pkChild == nullptr)
        return NiRefPtr<NiAVObject>();
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (m_kChildren.GetAt(i) == pkChild)
        {
            pkChild->m_pkParent = nullptr;
            MarkSubtreeChanged();
            // The array's reference moves to the caller. If the result is dropped and nothing else
            // holds the child, it is freed.
            return m_kChildren.RemoveAt(i);
        }
    }
    return NiRefPtr<NiAVObject>();
}

NiRefPtr<NiAVObject> NiNode::DetachChildAt(uint32_t uiIndex)
{
    if (uiIndex >= m_kChildren.GetSize())
        return NiRefPtr<NiAVObject>();
    NiAVObject* pkChild = m_kChildren.GetAt(uiIndex);
    if (pkChild == nullptr)
        return NiRefPtr<NiAVObject>();
    pkChild->m_pkParent = nullptr;
    MarkSubtreeChanged();
    return m_kChildren.RemoveAt(uiIndex);
}

NiRefPtr<NiAVObject> NiNode::SetChildAt(uint32_t uiIndex, NiAVObject* pkChild)
{
    if (pkChild != nullptr && IsSelfOrAncestor(pkChild))
        return NiRefPtr<NiAVObject>();
    NiRefPtr<NiAVObject> spChild(pkChild);

    if (uiIndex < m_kChildren.GetSize())
    {
        // Holds the occupant past the overwrite of its slot, so that it can be handed back alive.
        NiRefPtr<NiAVObject> spPrevious(m_kChildren.GetAt(uiIndex));
        // Also true for null put into an empty slot; in both cases nothing is marked as changed.
        if (spPrevious.get() == pkChild)
            return spPrevious;
        if (spPrevious)
            spPrevious->m_pkParent = nullptr;
        if (pkChild != nullptr)
            pkChild->SetParentNode(this);
        // Detaching the child from another slot of this node may have shrunk the used size; the
        // store below restores it.
        m_kChildren.SetAt(uiIndex, pkChild);
        MarkSubtreeChanged();
        return spPrevious;
    }

    if (pkChild != nullptr)
        pkChild->SetParentNode(this);
    // The new size always takes in the index: for index 9, a grow-by of 4 gives 13 slots, and a
    // grow-by of 0 counts as 1 and gives 10.
    if (uiIndex >= m_kChildren.GetAllocatedSize())
        m_kChildren.SetSize(uiIndex + (m_kChildren.GetGrowBy() ? m_kChildren.GetGrowBy() : 1));
    m_kChildren.SetAt(uiIndex, pkChild);
    MarkSubtreeChanged();
    return NiRefPtr<NiAVObject>();
}

void NiNode::RemoveAllChildren()
{
    const uint32_t uiUsed = m_kChildren.GetSize();
    for (uint32_t i = 0; i < uiUsed; ++i)
        DetachChildAt(i);
    m_kChildren.RemoveAll();
}

void NiNode::CompactChildArray()
{
    uint32_t uiTarget = 0;
    const uint32_t uiUsed = m_kChildren.GetSize();
    for (uint32_t i = 0; i < uiUsed; ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild == nullptr)
            continue;
        // Slots A, empty, B, empty, C: A stays, B moves from 2 to 1 and C from 4 to 2. The target
        // never passes i, so no child is overwritten.
        if (i != uiTarget)
        {
            // Keeps the child alive between the two slots, where the array holds no reference to
            // it. The parent is unchanged, so its pointer needs no update.
            NiRefPtr<NiAVObject> spChild = m_kChildren.RemoveAt(i);
            m_kChildren.SetAt(uiTarget, spChild.get());
        }
        ++uiTarget;
    }
    // Removing an empty last slot lowers the used size by one.
    while (m_kChildren.GetSize() > uiTarget)
        m_kChildren.RemoveAt(m_kChildren.GetSize() - 1);
    MarkSubtreeChanged();
}

void NiNode::PropagateBoundUp()
{
    // Goes from the bottom up, because each node's bound is a union of its children's bounds,
    // which must be current first.
    for (NiNode* pkNode = this; pkNode != nullptr; pkNode = pkNode->GetParent())
        pkNode->UpdateWorldBound();
}

namespace
{
// Top of a per-thread stack linked through m_pkOuter. Batches must therefore close in the reverse
// of their opening order, as scoped locals do.
thread_local NiBoundUpdateBatch* t_pkOpenBoundBatch = nullptr;
} // namespace

NiBoundUpdateBatch::NiBoundUpdateBatch() : m_pkOuter(t_pkOpenBoundBatch) { t_pkOpenBoundBatch = this; }

NiBoundUpdateBatch::~NiBoundUpdateBatch()
{
    // Restored before the merging, so that GetOpen already answers the outer batch, or null, while
    // the chains are merged.
    t_pkOpenBoundBatch = m_pkOuter;
    // Each chain merged after every Update of the batch: a node's last merge, by the chain of
    // the last noted node below or at it, reads its children as they were left.
    for (const NiRefPtr<NiNode>& spNode : m_kNoted)
        spNode->PropagateBoundUp();
}

NiBoundUpdateBatch* NiBoundUpdateBatch::GetOpen() { return t_pkOpenBoundBatch; }

void NiBoundUpdateBatch::Note(NiNode* pkParent)
{
    if (pkParent == nullptr)
        return;
    // Searched from the newest entry: siblings updated in a row share a parent and match at the
    // first step. The list holds counted references, which keep a noted node alive until the batch
    // closes.
    for (auto it = m_kNoted.rbegin(); it != m_kNoted.rend(); ++it)
        if (it->get() == pkParent)
            return;
    m_kNoted.emplace_back(pkParent);
}

// ---- Effects ------------------------------------------------------------------------------------

bool NiNode::HasEffect(const NiDynamicEffect* pkEffect) const
{
    for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr;)
    {
        if (m_kEffectList.GetNext(kPos) == pkEffect)
            return true;
    }
    return false;
}

void NiNode::AddEffect(NiDynamicEffect* pkEffect)
{
    if (pkEffect == nullptr || HasEffect(pkEffect))
        return;
    m_kEffectList.AddHead(pkEffect);
    MarkStateChanged();
    pkEffect->AttachAffectedNode(this);
}

void NiNode::RemoveEffect(NiDynamicEffect* pkEffect)
{
    if (pkEffect == nullptr || !HasEffect(pkEffect))
        return;
    m_kEffectList.Remove(pkEffect);
    MarkStateChanged();
    pkEffect->RemoveAffectedNode(this);
}

void NiNode::RemoveAllEffects()
{
    while (!m_kEffectList.IsEmpty())
    {
        // The effect leaves the list before it is told, so a call back into RemoveEffect would
        // find nothing to do, and the loop shortens the list at each pass.
        NiDynamicEffect* pkEffect = m_kEffectList.RemoveHead();
        MarkStateChanged();
        if (pkEffect != nullptr)
            pkEffect->RemoveAffectedNode(this);
    }
}

// ---- State gathering ----------------------------------------------------------------------------

NiRefPtr<NiInheritedProperties> NiNode::GatherPropertyState()
{
    NiRefPtr<NiInheritedProperties> spState;
    // The recursion reaches the root before anything is merged, so properties go in from the root
    // down to this node.
    if (m_pkParent != nullptr)
        spState = m_pkParent->GatherPropertyState();
    else
        spState = new NiInheritedProperties;
    // The state belongs to this build only, so this node's properties go into it in place.
    return MergeOwnProperties(spState.get(), false);
}

NiRefPtr<NiInheritedEffects> NiNode::GatherEffectState()
{
    NiRefPtr<NiInheritedEffects> spState;
    // At the root the state stays null, and MergeOwnEffects creates one only when a node has
    // effects to add.
    if (m_pkParent != nullptr)
        spState = m_pkParent->GatherEffectState();
    return MergeOwnEffects(spState.get(), false);
}

NiRefPtr<NiInheritedEffects> NiNode::MergeOwnEffects(NiInheritedEffects* pkState, bool bCopy)
{
    NiRefPtr<NiInheritedEffects> spState(pkState);
    bool bPrivate = false;

    if (spState)
    {
        // Collect first: removing while walking the lists would disturb the walk.
        NiInheritedEffects::EffectList kExcluded;
        // Both passes collect exclusions: the three lists here, then the single environment and
        // fog maps.
        for (const NiInheritedEffects::EffectList* pkList :
             {&spState->GetLights(), &spState->GetProjectedLights(), &spState->GetProjectedShadows()})
        {
            for (NiDynamicEffect* pkEffect : *pkList)
            {
                if (pkEffect->ExcludesNode(this))
                    kExcluded.push_back(pkEffect);
            }
        }
        for (NiDynamicEffect* pkEffect : {static_cast<NiDynamicEffect*>(spState->GetEnvironmentMap()),
                                          static_cast<NiDynamicEffect*>(spState->GetFogMap())})
        {
            if (pkEffect != nullptr && pkEffect->ExcludesNode(this))
                kExcluded.push_back(pkEffect);
        }
        for (NiDynamicEffect* pkEffect : kExcluded)
        {
            // Copies at most once, however many effects are excluded. The copy is made even when
            // bCopy is false, so the caller's state never loses an effect.
            if (!bPrivate)
            {
                spState = new NiInheritedEffects(*spState);
                bPrivate = true;
            }
            spState->Remove(pkEffect);
        }
    }

    if (!m_kEffectList.IsEmpty())
    {
        // A private copy left by the exclusions is reused. Without one, bCopy decides whether the
        // caller's state is copied or receives the effects itself.
        if (!spState)
            spState = new NiInheritedEffects;
        else if (!bPrivate && bCopy)
            spState = new NiInheritedEffects(*spState);
        for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr;)
            spState->Add(m_kEffectList.GetNext(kPos));
    }
    // With no exclusions and no effects of its own, the node hands the given state on unchanged,
    // null included.
    return spState;
}
