// NiNode: scene-file streaming, cloning, comparison and debug lines.
#include "engine/core/scene/nodes/NiNode.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/stream/NiObjectStream.h"

#include <utility>
#include <vector>

namespace
{
// Whether attaching the child below the node closes a loop (the child is the node or one of its
// ancestors) or nests the node deeper than the limit; the walk up stops at the limit.
bool NodeLinkRefused(const NiNode* pkNode, const NiAVObject* pkChild, const char*& rpcWhy)
{
    // Counts the nodes from pkNode up to its root, pkNode included. A node sitting exactly at
    // kMaxLoadedDepth may still take children; one level further down is refused.
    uint32_t uiDepth = 0;
    // Only the ancestors linked so far are visible here. A file whose links resolve from the
    // leaves up can pass this test at every step and still end up too deep, which is why
    // PostResolveLinks measures the finished tree again.
    for (const NiAVObject* pkWalk = pkNode; pkWalk != nullptr; pkWalk = pkWalk->GetParent())
    {
        if (pkWalk == pkChild)
        {
            rpcWhy = "node links itself or an ancestor as a child";
            return true;
        }
        if (++uiDepth > NiNode::kMaxLoadedDepth)
        {
            rpcWhy = "nodes nested too deeply";
            return true;
        }
    }
    return false;
}
} // namespace

// ---- Cloning ------------------------------------------------------------------------------------

NiObject* NiNode::NewCopy(NiCloningContext& kContext)
{
    // The copy is built with the same number of child slots, so that CopyInto can store each child
    // copy at its original index.
    NiNode* pkCopy = new NiNode(m_kChildren.GetSize());
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

// Copies the base part and the children, keeping indices so that a hole in the source stays a hole
// in the copy. Effects are left to FixupClone, because an effect's own copy may not have been made
// yet at this point.
void NiNode::CopyInto(NiNode* pkCopy, NiCloningContext& kContext)
{
    NiAVObject::CopyInto(pkCopy, kContext);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild == nullptr)
            continue;
        NiObject* pkChildCopy = pkChild->NewCopy(kContext);
        // A class without a copy of its own answers itself; storing it would take the child away
        // from this node.
        if (pkChildCopy == pkChild || !IsKindOf(&NiAVObject::ms_kTypeRecord, pkChildCopy))
        {
            // Holding an unusable copy in a ref pointer releases it at the end of the iteration.
            // When the child answered itself the pointer stays null, so the live child's reference
            // count is not touched.
            NiRefPtr<NiObject> spDrop(pkChildCopy == pkChild ? nullptr : pkChildCopy);
            continue;
        }
        pkCopy->SetChildAt(i, static_cast<NiAVObject*>(pkChildCopy));
    }
}

// Runs on the original, not on the copy, and finds the copy through the clone map. It therefore
// has to run after the NewCopy pass has gone over the whole tree, when the map knows every object
// that was cloned.
void NiNode::FixupClone(NiCloningContext& kContext)
{
    NiAVObject::FixupClone(kContext);

    if (!m_kEffectList.IsEmpty())
    {
        NiObject* pkCopyObject = nullptr;
        // Without a recorded copy, or with one that is the node itself, there is no separate
        // effect list to fill.
        if (kContext.m_kCloneMap.GetAt(this, pkCopyObject) && pkCopyObject != this &&
            IsKindOf(&NiNode::ms_kTypeRecord, pkCopyObject))
        {
            NiNode* pkCopy = static_cast<NiNode*>(pkCopyObject);
            // AddEffect puts each at the head: walk from the tail so the order comes out the same.
            std::vector<NiDynamicEffect*> kEffects;
            for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr;)
                kEffects.push_back(m_kEffectList.GetNext(kPos));
            // A list A, B, C is added as C, B, A, and each insertion at the head restores A, B, C.
            for (auto kIt = kEffects.rbegin(); kIt != kEffects.rend(); ++kIt)
            {
                NiDynamicEffect* pkEffect = *kIt;
                NiObject* pkEffectCopy = nullptr;
                // An effect cloned in the same operation is replaced by its clone. An effect from
                // outside the cloned tree has no entry in the map, so the original and the copy
                // share it.
                if (kContext.m_kCloneMap.GetAt(pkEffect, pkEffectCopy) &&
                    IsKindOf(&NiDynamicEffect::ms_kTypeRecord, pkEffectCopy))
                    pkCopy->AddEffect(static_cast<NiDynamicEffect*>(pkEffectCopy));
                else
                    pkCopy->AddEffect(pkEffect);
            }
        }
    }

    // The recursion follows the original's children, since each of them looks up its own copy. It
    // runs even when this node has no effects, as nodes further down may have some.
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->FixupClone(kContext);
    }
}

// ---- Streaming ----------------------------------------------------------------------------------

void NiNode::LoadBinary(NiObjectStream& kStream)
{
    // The base part comes first, then children, then effects. SaveBinary writes this order and
    // ResolveLinks consumes it, so the three must change together. Only link ids are read here;
    // they become pointers in ResolveLinks.
    NiAVObject::LoadBinary(kStream);
    kStream.ReadLinkIdList(); // children
    kStream.ReadLinkIdList(); // effects
}

void NiNode::ResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::ResolveLinks(kStream);

    // The count was checked against the file when it was read.
    const uint32_t uiChildCount = kStream.GetNextLinkCount();
    // Makes room for all the slots at once; the array is grown here but not shrunk.
    if (uiChildCount != 0 && uiChildCount > m_kChildren.GetAllocatedSize())
        m_kChildren.SetSize(uiChildCount);
    for (uint32_t i = 0; i < uiChildCount; ++i)
    {
        // The id is taken before any test, so a refused entry still uses up its place and the
        // links after it stay matched to their indices. For the same reason the error branches
        // continue instead of returning.
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject == nullptr)
        {
            // A null link is a hole at its index.
            SetChildAt(i, nullptr);
            continue;
        }
        if (!IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("node links a child that is not a scene object");
            continue;
        }
        NiAVObject* pkChild = static_cast<NiAVObject*>(pkObject);
        const char* pcWhy = nullptr;
        // Has to come before SetChildAt: once a loop is attached, the recursive updates over the
        // children would never end.
        if (NodeLinkRefused(this, pkChild, pcWhy))
        {
            kStream.SetMalformed(pcWhy);
            continue;
        }
        SetChildAt(i, pkChild);
    }

    const uint32_t uiEffectCount = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiEffectCount; ++i)
    {
        // A null effect link is skipped rather than kept as a hole, because effects are held in a
        // list and have no index to preserve.
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject == nullptr)
            continue;
        if (!IsKindOf(&NiDynamicEffect::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("node links an effect that is not a dynamic effect");
            continue;
        }
        AddEffect(static_cast<NiDynamicEffect*>(pkObject));
    }
}

void NiNode::PostResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::PostResolveLinks(kStream);
    // Only a node without a parent goes on, so a tree is measured from its root rather than again
    // from each node inside it.
    if (m_pkParent != nullptr)
        return;

    // Depth-first without recursion: the depth itself is what is being checked.
    std::vector<std::pair<NiNode*, uint32_t>> kStack{{this, 1}};
    std::vector<NiNode*> kNodes;
    bool bTooDeep = false;
    while (!kStack.empty())
    {
        const auto [pkNode, uiDepth] = kStack.back();
        kStack.pop_back();
        kNodes.push_back(pkNode);
        // The walk carries on after the limit is passed, because kNodes must list every node for
        // the teardown below.
        if (uiDepth > kMaxLoadedDepth)
            bTooDeep = true;
        for (uint32_t i = 0; i < pkNode->m_kChildren.GetSize(); ++i)
        {
            NiAVObject* pkChild = pkNode->m_kChildren.GetAt(i);
            // Only nodes add depth; other scene objects are leaves for this purpose.
            if (IsKindOf(&NiNode::ms_kTypeRecord, pkChild))
                kStack.emplace_back(static_cast<NiNode*>(pkChild), uiDepth + 1);
        }
    }
    if (!bTooDeep)
        return;

    kStream.SetMalformed("nodes nested too deeply");
    // Every node of the file is still held by the stream's object table, so letting go of the
    // children destroys nothing now; the failed load then releases each node on its own.
    for (NiNode* pkNode : kNodes)
        pkNode->RemoveAllChildren();
}

bool NiNode::RegisterForSave(NiObjectStream& kStream)
{
    // When the base declines, the children and effects are not visited from here either.
    if (!NiAVObject::RegisterForSave(kStream))
        return false;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        // The result is ignored on purpose: a child that declines must not keep its siblings from
        // being registered. Children and effects are registered because SaveBinary writes a link
        // id for each of them.
        if (NiAVObject* pkChild = m_kChildren.GetAt(i))
            pkChild->RegisterForSave(kStream);
    }
    for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr;)
    {
        if (NiDynamicEffect* pkEffect = m_kEffectList.GetNext(kPos))
            pkEffect->RegisterForSave(kStream);
    }
    return true;
}

void NiNode::SaveBinary(NiObjectStream& kStream)
{
    NiAVObject::SaveBinary(kStream);

    const uint32_t uiChildCount = m_kChildren.GetSize();
    // The count includes the holes, and a hole is saved as a null link, so that ResolveLinks can
    // put every child back at its old index.
    kStream.WriteUInt32(uiChildCount);
    for (uint32_t i = 0; i < uiChildCount; ++i)
        kStream.SaveLinkId(m_kChildren.GetAt(i));

    // Written tail first: the loader puts each effect at the head of its list.
    std::vector<NiDynamicEffect*> kEffects;
    for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr;)
        kEffects.push_back(m_kEffectList.GetNext(kPos));
    kStream.WriteUInt32(static_cast<uint32_t>(kEffects.size()));
    // A list A, B is written as B, A; the loader adds B, then A in front of it, and gets A, B
    // again.
    for (auto kIt = kEffects.rbegin(); kIt != kEffects.rend(); ++kIt)
        kStream.SaveLinkId(*kIt);
}

bool NiNode::IsEqual(const NiObject* pkOther) const
{
    if (!NiAVObject::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having turned away an object of another type.
    const NiNode* pkNode = static_cast<const NiNode*>(pkOther);

    if (m_kChildren.GetSize() != pkNode->m_kChildren.GetSize())
        return false;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        const NiAVObject* pkChild = m_kChildren.GetAt(i);
        const NiAVObject* pkOtherChild = pkNode->m_kChildren.GetAt(i);
        // Holes must match by index; past this test both pointers are null or both are set.
        if ((pkChild == nullptr) != (pkOtherChild == nullptr))
            return false;
        if (pkChild != nullptr && !pkChild->IsEqual(pkOtherChild))
            return false;
    }

    if (m_kEffectList.GetCount() != pkNode->m_kEffectList.GetCount())
        return false;
    // The counts are equal, so the second position can be advanced in step with the first without
    // running out. The comparison depends on order: the same effects in another order make the
    // nodes unequal.
    NiPosition kOtherPos = pkNode->m_kEffectList.GetHeadPos();
    for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr;)
    {
        const NiDynamicEffect* pkEffect = m_kEffectList.GetNext(kPos);
        const NiDynamicEffect* pkOtherEffect = pkNode->m_kEffectList.GetNext(kOtherPos);
        if ((pkEffect == nullptr) != (pkOtherEffect == nullptr))
            return false;
        if (pkEffect != nullptr && !pkEffect->IsEqual(pkOtherEffect))
            return false;
    }
    return true;
}

void NiNode::GetDebugLines(DebugLineArray& kLines) const
{
    NiAVObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiNode::ms_kTypeRecord.GetName()));
    // The flag is derived from the world bound: a radius of zero means an empty bound, the same
    // test that makes OnVisible skip the node.
    kLines.Add(ViewerStringBool("m_bVisual", m_kWorldBound.m_fRadius != 0.0f));
    int32_t iIndex = 0;
    for (NiPosition kPos = m_kEffectList.GetHeadPos(); kPos != nullptr; ++iIndex)
    {
        char acLabel[64];
        FormatBounded(acLabel, sizeof(acLabel), "effect[%d]", iIndex);
        kLines.Add(ViewerStringPointer(acLabel, m_kEffectList.GetNext(kPos)));
    }
}
