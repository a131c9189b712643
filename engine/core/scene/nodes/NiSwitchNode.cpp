/*
 * Shows one child out of many and, in update-only-active mode, spends update work on that child
 * alone. Each such update raises the node's stamp and gives it to the active child, so a child
 * whose stamp differs has missed something. OnVisible, RefreshStaleChildren and CacheModelBound
 * repair that by replaying the last update time and controller flag. Changes to the children reset
 * the stamp to 1 and clear the affected slot. With the mode off, the update methods hand over to
 * NiNode.
 */
#include "engine/core/scene/nodes/NiSwitchNode.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

namespace
{
constexpr uint32_t kSwitchFlagsVersion = NiObjectStream::PackVersion(10, 0, 1, 2);
} // namespace

NiSwitchNode::NiSwitchNode() = default;

NiSwitchNode::~NiSwitchNode() = default;

NiObject* NiSwitchNode::CreateObject()
{
    return new NiSwitchNode;
}

NiAVObject* NiSwitchNode::GetActiveChild() const
{
    // The sign test comes before the cast, which would turn -1 into 4294967295.
    return m_iIndex >= 0 ? GetAt(uint32_t(m_iIndex)) : nullptr;
}

void NiSwitchNode::SetUpdateOnlyActiveChild(bool bOnlyActive)
{
    m_usSwitchFlags = uint16_t(bOnlyActive ? (m_usSwitchFlags | kUpdateOnlyActiveMask)
                                           : (m_usSwitchFlags & ~kUpdateOnlyActiveMask));
}

void NiSwitchNode::RefreshStaleChildren()
{
    // The stamps run parallel to the child slots, so one index serves both arrays; empty slots are
    // skipped.
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild != nullptr && m_kChildStamps.GetAt(i) != m_uiUpdateStamp)
        {
            m_kChildStamps.SetAt(i, m_uiUpdateStamp);
            pkChild->UpdateSubtree(m_fLastUpdateTime, m_bLastUpdateControllers);
        }
    }
}

void NiSwitchNode::AttachChild(NiAVObject* pkChild, bool bIntoFirstEmpty)
{
    NiNode::AttachChild(pkChild, bIntoFirstEmpty);
    // The new child's stamp of 0 differs from the reset node stamp of 1, so it counts as stale
    // until it is first updated.
    m_uiUpdateStamp = 1;
    m_kChildStamps.Add(0);
}

NiRefPtr<NiAVObject> NiSwitchNode::DetachChild(NiAVObject* pkChild)
{
    m_uiUpdateStamp = 1;
    // The slot has to be found before the node step removes the child from it. The null test keeps
    // a null argument from matching an empty slot.
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (pkChild != nullptr && m_kChildren.GetAt(i) == pkChild)
        {
            if (i < m_kChildStamps.GetSize())
                m_kChildStamps.SetAt(i, 0);
            break;
        }
    }
    NiRefPtr<NiAVObject> spChild = NiNode::DetachChild(pkChild);
    // Runs after the node step, because only then does the active slot show whether it still holds
    // a child.
    ForgetLostIndex();
    return spChild;
}

NiRefPtr<NiAVObject> NiSwitchNode::DetachChildAt(uint32_t uiIndex)
{
    m_uiUpdateStamp = 1;
    if (uiIndex < m_kChildStamps.GetSize())
        m_kChildStamps.SetAt(uiIndex, 0);
    NiRefPtr<NiAVObject> spChild = NiNode::DetachChildAt(uiIndex);
    ForgetLostIndex();
    return spChild;
}

NiRefPtr<NiAVObject> NiSwitchNode::SetChildAt(uint32_t uiIndex, NiAVObject* pkChild)
{
    m_uiUpdateStamp = 1;
    m_kChildStamps.SetAt(uiIndex, 0);
    // The active index is left alone here: with a null child in the active slot the node shows
    // nothing until that slot is filled again.
    return NiNode::SetChildAt(uiIndex, pkChild);
}

void NiSwitchNode::ForgetLostIndex()
{
    // With index 2, detaching the child in slot 2 gives -1, while detaching another child changes
    // nothing as long as slot 2 still holds one.
    if (m_iIndex != -1 && GetActiveChild() == nullptr)
        m_iIndex = -1;
}

void NiSwitchNode::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    // Stored in both modes, since a later catch-up of a stale child replays exactly these two
    // values.
    m_fLastUpdateTime = fTime;
    m_bLastUpdateControllers = bUpdateControllers;
    if (!GetUpdateOnlyActiveChild())
    {
        NiNode::UpdateSubtree(fTime, bUpdateControllers);
        return;
    }
    // Raising the stamp makes the other children stale without visiting them. From stamp 1, two
    // updates lead to 3: the active child holds 3 and a child never updated still holds 0, so it
    // catches up when it is selected and culled.
    ++m_uiUpdateStamp;
    if (bUpdateControllers)
        UpdateObjectControllers(fTime, true);
    // The node's world transform has to be current before the child's update, and the child's
    // bound is read only after that update.
    UpdateWorldTransform();
    if (NiAVObject* pkChild = GetActiveChild())
    {
        pkChild->UpdateSubtree(fTime, bUpdateControllers);
        m_kChildStamps.SetAt(uint32_t(m_iIndex), m_uiUpdateStamp);
        m_kWorldBound = pkChild->GetWorldBound();
    }
}

void NiSwitchNode::UpdateActiveSelected(float fTime, bool bSecondary)
{
    ++m_uiUpdateStamp;
    UpdateObjectControllers(fTime, GetSelectiveUpdatePropertyControllers());
    UpdateWorldTransform();
    NiAVObject* pkChild = GetActiveChild();
    if (pkChild == nullptr)
        return;
    if (pkChild->GetSelectiveUpdate())
    {
        // A child with the rigid flag takes the secondary form even when this node is in the
        // primary pass.
        if (bSecondary || pkChild->GetSelectiveUpdateRigid())
            pkChild->UpdateSelectedSecondary(fTime);
        else
            pkChild->UpdateSelected(fTime);
    }
    m_kChildStamps.SetAt(uint32_t(m_iIndex), m_uiUpdateStamp);
    m_kWorldBound = pkChild->GetWorldBound();
}

void NiSwitchNode::UpdateSelected(float fTime)
{
    // Only the time is recorded; a later catch-up keeps using the controller flag of the last
    // UpdateSubtree.
    m_fLastUpdateTime = fTime;
    if (!GetUpdateOnlyActiveChild())
    {
        NiNode::UpdateSelected(fTime);
        return;
    }
    UpdateActiveSelected(fTime, false);
}

void NiSwitchNode::UpdateSelectedSecondary(float fTime)
{
    m_fLastUpdateTime = fTime;
    if (!GetUpdateOnlyActiveChild())
    {
        NiNode::UpdateSelectedSecondary(fTime);
        return;
    }
    UpdateActiveSelected(fTime, true);
}

void NiSwitchNode::UpdateControllersRecursive(float fTime)
{
    if (!GetUpdateOnlyActiveChild())
    {
        NiNode::UpdateControllersRecursive(fTime);
        return;
    }
    // With a negative index not even the node's own controllers run; a non-negative index that
    // names no child still runs them.
    if (m_iIndex < 0)
        return;
    UpdateObjectControllers(fTime, true);
    if (NiAVObject* pkChild = GetActiveChild())
        pkChild->UpdateControllersRecursive(fTime);
}

void NiSwitchNode::UpdateWorldBound()
{
    if (!GetUpdateOnlyActiveChild())
    {
        NiNode::UpdateWorldBound();
        return;
    }
    if (NiAVObject* pkChild = GetActiveChild())
        m_kWorldBound = pkChild->GetWorldBound();
    else
        m_kWorldBound.m_fRadius = 0.0f;
}

void NiSwitchNode::CacheModelBound()
{
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(i);
        if (pkChild == nullptr)
            continue;
        // Inactive children may have missed updates, so they catch up before their model bounds
        // are cached.
        if (m_kChildStamps.GetAt(i) != m_uiUpdateStamp)
        {
            m_kChildStamps.SetAt(i, m_uiUpdateStamp);
            pkChild->UpdateSubtree(m_fLastUpdateTime, m_bLastUpdateControllers);
        }
        pkChild->CacheModelBound();
    }
    m_kModelBound.Transform(m_kWorldBound, m_kWorld.Invert());
}

void NiSwitchNode::OnVisible(NiSceneCuller* pkCuller)
{
    NiAVObject* pkChild = GetActiveChild();
    if (pkChild == nullptr)
        return;
    const uint32_t uiIndex = uint32_t(m_iIndex);
    // Catch-up for a child that became active since the last update. Stamping it means that
    // further culls at the same node stamp go straight to Cull.
    if (m_kChildStamps.GetAt(uiIndex) != m_uiUpdateStamp)
    {
        m_kChildStamps.SetAt(uiIndex, m_uiUpdateStamp);
        pkChild->UpdateSubtree(m_fLastUpdateTime, m_bLastUpdateControllers);
    }
    pkChild->Cull(pkCuller);
}

NiObject* NiSwitchNode::NewCopy(NiCloningContext& kContext)
{
    NiSwitchNode* pkCopy = new NiSwitchNode;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiSwitchNode::CopyInto(NiSwitchNode* pkCopy, NiCloningContext& kContext)
{
    NiNode::CopyInto(pkCopy, kContext);
    // The stamps and the last update time are not copied here; they describe updates of the
    // original's children.
    pkCopy->m_usSwitchFlags = m_usSwitchFlags;
    pkCopy->m_iIndex = m_iIndex;
}

void NiSwitchNode::LoadBinary(NiObjectStream& kStream)
{
    NiNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    if (kStream.GetFileVersion() >= kSwitchFlagsVersion)
        kStream.ReadUInt16(m_usSwitchFlags);
    else
        m_usSwitchFlags = uint16_t(kStream.GetLegacyObjectFlags() >> 8);
    kStream.ReadInt32(m_iIndex);
}

void NiSwitchNode::SaveBinary(NiObjectStream& kStream)
{
    NiNode::SaveBinary(kStream);
    kStream.WriteUInt16(m_usSwitchFlags);
    kStream.WriteInt32(m_iIndex);
}

bool NiSwitchNode::IsEqual(const NiObject* pkOther) const
{
    if (!NiNode::IsEqual(pkOther))
        return false;
    const NiSwitchNode* pkSwitch = static_cast<const NiSwitchNode*>(pkOther);
    // Only the update-only-active bit of the flags counts; differences in other bits are ignored.
    return m_iIndex == pkSwitch->m_iIndex &&
           (m_usSwitchFlags & kUpdateOnlyActiveMask) == (pkSwitch->m_usSwitchFlags & kUpdateOnlyActiveMask);
}

void NiSwitchNode::GetDebugLines(DebugLineArray& kLines) const
{
    NiNode::GetDebugLines(kLines);
    kLines.Add(ViewerStringInt("m_iIndex", m_iIndex));
    kLines.Add(ViewerStringBool("m_bUpdateOnlyActive", GetUpdateOnlyActiveChild()));
}
