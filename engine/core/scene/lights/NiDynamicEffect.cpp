/*
 * Maintains the two-way link between an effect and the nodes it affects, and the one-way list of
 * nodes it excludes. Attaching and removing change the effect's list first and then tell the node.
 * A change to the exclusions marks the affected nodes as changed instead. Loading takes two steps:
 * LoadBinary reads the link ids, and ResolveLinks later turns them into node pointers, so both
 * must apply the same version limit.
 */
#include "engine/core/scene/lights/NiDynamicEffect.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <atomic>
#include <vector>

namespace
{
constexpr uint32_t kEffectUnaffectedVersion = NiObjectStream::PackVersion(10, 0, 1, 14);
constexpr uint32_t kEffectSwitchVersion = NiObjectStream::PackVersion(10, 1, 0, 102);

// The last index handed out; the first effect takes 2.
std::atomic<int32_t> g_iLastEffectIndex{1};

bool EffectListHoldsNode(const NiPtrList<NiNode>& kList, const NiNode* pkNode)
{
    // GetNext returns the current entry and advances kPos, so the loop header has no step of its
    // own.
    for (NiPosition kPos = kList.GetHeadPos(); kPos != nullptr;)
    {
        if (kList.GetNext(kPos) == pkNode)
            return true;
    }
    return false;
}
} // namespace

// fetch_add returns the old value, hence the + 1: the first effect sees 1 and takes 2. Relaxed
// order is enough because only uniqueness matters and no other data are published through the
// counter.
NiDynamicEffect::NiDynamicEffect() : m_iIndex(g_iLastEffectIndex.fetch_add(1, std::memory_order_relaxed) + 1) {}

NiDynamicEffect::~NiDynamicEffect()
{
    // Affected nodes go first, so the clearing that follows finds none left to mark.
    RemoveAllAffectedNodes();
    ClearUnaffectedNodes();
}

// ---- Affected and unaffected nodes --------------------------------------------------------------

void NiDynamicEffect::AttachAffectedNode(NiNode* pkNode)
{
    if (pkNode == nullptr || EffectListHoldsNode(m_kAffectedNodeList, pkNode))
        return;
    // The list is changed before the node is called, so a nested attach of the same node would
    // find it listed and stop.
    m_kAffectedNodeList.AddHead(pkNode);
    pkNode->AddEffect(this);
}

void NiDynamicEffect::RemoveAffectedNode(NiNode* pkNode)
{
    if (pkNode == nullptr || !EffectListHoldsNode(m_kAffectedNodeList, pkNode))
        return;
    // Unlinked before the node is told, so a nested removal finds nothing to do.
    m_kAffectedNodeList.Remove(pkNode);
    pkNode->RemoveEffect(this);
}

void NiDynamicEffect::RemoveAllAffectedNodes()
{
    while (!m_kAffectedNodeList.IsEmpty())
    {
        // Each node leaves the list before its call, so no list position is held across
        // RemoveEffect and the loop always works from the current head.
        NiNode* pkNode = m_kAffectedNodeList.RemoveHead();
        if (pkNode != nullptr)
            pkNode->RemoveEffect(this);
    }
}

void NiDynamicEffect::ClearUnaffectedNodes()
{
    // An already empty list returns here, which spares the affected nodes a needless change mark.
    if (m_kUnaffectedNodeList.IsEmpty())
        return;
    m_kUnaffectedNodeList.RemoveAll();
    MarkAffectedNodesChanged();
}

void NiDynamicEffect::MarkAffectedNodesChanged()
{
    for (NiPosition kPos = m_kAffectedNodeList.GetHeadPos(); kPos != nullptr;)
    {
        if (NiNode* pkNode = m_kAffectedNodeList.GetNext(kPos))
            pkNode->MarkStateChanged();
    }
}

bool NiDynamicEffect::ExcludesNode(const NiNode* pkNode) const
{
    return EffectListHoldsNode(m_kUnaffectedNodeList, pkNode);
}

// ---- Cloning ------------------------------------------------------------------------------------

void NiDynamicEffect::CopyInto(NiDynamicEffect* pkCopy, NiCloningContext& kContext)
{
    NiAVObject::CopyInto(pkCopy, kContext);
    // The index is left out on purpose: the copy keeps the one from its own construction, because
    // the sorted effect lists treat equal indices as the same effect.
    pkCopy->m_uiSpareWord = m_uiSpareWord;
    pkCopy->m_uiRevisionID = m_uiRevisionID;
    pkCopy->m_bOn = m_bOn;
}

// ---- Streaming ----------------------------------------------------------------------------------

void NiDynamicEffect::LoadBinary(NiObjectStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    // For older files the switch keeps its current value, which is on for a new effect.
    if (kStream.GetFileVersion() >= kEffectSwitchVersion)
    {
        uint8_t ucOn = 1;
        kStream.ReadUInt8(ucOn);
        m_bOn = ucOn != 0;
    }
    if (kStream.GetFileVersion() >= kEffectUnaffectedVersion)
        kStream.ReadLinkIdList();
}

void NiDynamicEffect::ResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::ResolveLinks(kStream);
    // Older files had no id list read for this class, so no link count may be taken from the
    // stream for them.
    if (kStream.GetFileVersion() < kEffectUnaffectedVersion)
        return;
    // The count was checked against the file when it was read.
    const uint32_t uiCount = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // One link is taken per pass, even when the entry is then skipped, so the loop uses up
        // exactly the stored count.
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject == nullptr)
            continue;
        // The type must be checked before the static_cast below, which does no checking itself.
        if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("effect excludes an object that is not a node");
            continue;
        }
        m_kUnaffectedNodeList.AddHead(static_cast<NiNode*>(pkObject));
    }
    MarkAffectedNodesChanged();
}

void NiDynamicEffect::SaveBinary(NiObjectStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    kStream.WriteUInt8(m_bOn ? 1 : 0);

    // The list is walked forwards into a vector so that it can be written backwards. A list A, B,
    // C is saved as C, B, A; ResolveLinks puts each at the head and ends with A, B, C again.
    std::vector<NiNode*> kNodes;
    for (NiPosition kPos = m_kUnaffectedNodeList.GetHeadPos(); kPos != nullptr;)
        kNodes.push_back(m_kUnaffectedNodeList.GetNext(kPos));
    kStream.WriteUInt32(static_cast<uint32_t>(kNodes.size()));
    for (auto kIt = kNodes.rbegin(); kIt != kNodes.rend(); ++kIt)
        kStream.SaveLinkId(*kIt);
}

// ---- Comparison and debug lines -----------------------------------------------------------------

bool NiDynamicEffect::IsEqual(const NiObject* pkOther) const
{
    // Beyond the base part only list lengths count: effects with one affected node each match even
    // if the nodes differ, and switch, spare word and revision are not looked at.
    if (!NiAVObject::IsEqual(pkOther))
        return false;
    const NiDynamicEffect* pkEffect = static_cast<const NiDynamicEffect*>(pkOther);
    // The lists never hold null, so equal counts mean pairwise presence.
    return m_kAffectedNodeList.GetCount() == pkEffect->m_kAffectedNodeList.GetCount() &&
           m_kUnaffectedNodeList.GetCount() == pkEffect->m_kUnaffectedNodeList.GetCount();
}

void NiDynamicEffect::GetDebugLines(DebugLineArray& kLines) const
{
    NiAVObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiDynamicEffect::ms_kTypeRecord.GetName()));
    // The number runs on across both lists: after two affected nodes the first unaffected one is
    // labelled 2.
    int32_t iIndex = 0;
    char acLabel[64];
    for (NiPosition kPos = m_kAffectedNodeList.GetHeadPos(); kPos != nullptr; ++iIndex)
    {
        FormatBounded(acLabel, sizeof(acLabel), "affected node[%d]", iIndex);
        kLines.Add(ViewerStringPointer(acLabel, m_kAffectedNodeList.GetNext(kPos)));
    }
    for (NiPosition kPos = m_kUnaffectedNodeList.GetHeadPos(); kPos != nullptr; ++iIndex)
    {
        FormatBounded(acLabel, sizeof(acLabel), "unaffected node[%d]", iIndex);
        kLines.Add(ViewerStringPointer(acLabel, m_kUnaffectedNodeList.GetNext(kPos)));
    }
}
