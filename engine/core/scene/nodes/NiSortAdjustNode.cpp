/*
 * Lets the subtree cull as an ordinary node and then marks the geometries that this added to the
 * culler's visible set, according to the sorting mode. The mode is copied, streamed and compared
 * along with the node part.
 */
#include "engine/core/scene/nodes/NiSortAdjustNode.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"

namespace
{
// Files older than this carry one link id after the mode; LoadBinary and ResolveLinks must test
// the same version so that each id read is also fetched.
constexpr uint32_t kSortAdjustNoLinkVersion = NiObjectStream::PackVersion(20, 0, 0, 4);
} // namespace

NiSortAdjustNode::NiSortAdjustNode() = default;

NiSortAdjustNode::~NiSortAdjustNode() = default;

NiObject* NiSortAdjustNode::CreateObject()
{
    return new NiSortAdjustNode;
}

void NiSortAdjustNode::OnVisible(NiSceneCuller* pkCuller)
{
    NiVisibleSet* pkSet = pkCuller->GetVisibleSet();
    // Remembers where this subtree's entries begin: if the set holds 5 entries before the children
    // are culled and 8 after, only entries 5 to 7 are touched, and geometry added by earlier nodes
    // keeps its flag.
    const uint32_t uiFirst = pkSet ? pkSet->GetCount() : 0;
    NiNode::OnVisible(pkCuller);
    if (pkSet == nullptr)
        return;
    const bool bNoSort = m_iSortingMode == SORTING_OFF;
    for (uint32_t i = uiFirst; i < pkSet->GetCount(); ++i)
    {
        if (NiGeometry* pkGeometry = pkSet->GetAt(i))
            pkGeometry->SetNoSort(bNoSort);
    }
}

NiObject* NiSortAdjustNode::NewCopy(NiCloningContext& kContext)
{
    NiSortAdjustNode* pkCopy = new NiSortAdjustNode;
    CopyInto(pkCopy, kContext);
    pkCopy->m_iSortingMode = m_iSortingMode;
    return pkCopy;
}

void NiSortAdjustNode::LoadBinary(NiObjectStream& kStream)
{
    NiNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    // An out-of-range mode of 2 or more falls back to SORTING_INHERIT instead of failing the load.
    kStream.ReadInt32(m_iSortingMode);
    if (m_iSortingMode >= 2)
        m_iSortingMode = SORTING_INHERIT;
    if (kStream.GetFileVersion() < kSortAdjustNoLinkVersion)
        kStream.ReadLinkId();
}

void NiSortAdjustNode::ResolveLinks(NiObjectStream& kStream)
{
    NiNode::ResolveLinks(kStream);
    if (kStream.GetFileVersion() < kSortAdjustNoLinkVersion)
        kStream.GetObjectFromLinkId(); // the old accumulator link is dropped
}

void NiSortAdjustNode::SaveBinary(NiObjectStream& kStream)
{
    NiNode::SaveBinary(kStream);
    kStream.WriteInt32(m_iSortingMode);
}

bool NiSortAdjustNode::IsEqual(const NiObject* pkOther) const
{
    return NiNode::IsEqual(pkOther) &&
           m_iSortingMode == static_cast<const NiSortAdjustNode*>(pkOther)->m_iSortingMode;
}
