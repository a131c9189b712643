/*
 * Turns the level chosen by the LOD data into the active index of a switch node at each culling
 * pass. The data is owned through a counted pointer, refreshed after each world transform and
 * duplicated for clones. Its place in a file depends on the version: a link fetched in
 * ResolveLinks, or inline ranges read at once in LoadBinary.
 */
#include "engine/core/scene/nodes/NiLODNode.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/scene/nodes/NiRangeLODData.h"
#include "engine/core/scene/culling/NiSceneCuller.h"

#include <cstring>

namespace
{
constexpr uint32_t kLODDataLinkVersion = NiObjectStream::PackVersion(10, 0, 1, 12);
} // namespace

NiLODNode::NiLODNode()
{
    m_iIndex = 0;
}

NiLODNode::~NiLODNode() = default;

NiObject* NiLODNode::CreateObject()
{
    return new NiLODNode;
}

void NiLODNode::UpdateWorldTransform()
{
    // Must come first: the LOD data derives its world values from the transform computed here.
    NiAVObject::UpdateWorldTransform();
    if (m_spLODData)
        m_spLODData->UpdateWorldData(this);
}

void NiLODNode::OnVisible(NiSceneCuller* pkCuller)
{
    // When selection is off, or data or camera is missing, the index set earlier stays in force.
    if (m_bLODActive && m_spLODData && pkCuller->GetCamera() != nullptr)
    {
        int32_t iIndex = m_spLODData->GetLODLevel(pkCuller->GetCamera(), this);
        if (iIndex >= 0)
        {
            // With 4 slots a level of 7 becomes 3; if slots 3 and 2 are empty the walk stops at 1.
            // With no child at or below the level it ends at -1, as it does for an empty array.
            if (uint32_t(iIndex) >= GetArrayCount())
                iIndex = int32_t(GetArrayCount()) - 1;
            while (iIndex >= 0 && GetAt(uint32_t(iIndex)) == nullptr)
                --iIndex;
        }
        m_iIndex = iIndex;
    }
    NiSwitchNode::OnVisible(pkCuller);
}

NiObject* NiLODNode::NewCopy(NiCloningContext& kContext)
{
    NiLODNode* pkCopy = new NiLODNode;
    CopyInto(pkCopy, kContext);
    if (m_spLODData)
        pkCopy->m_spLODData = m_spLODData->Duplicate();
    return pkCopy;
}

void NiLODNode::LoadBinary(NiObjectStream& kStream)
{
    NiSwitchNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    if (kStream.GetFileVersion() >= kLODDataLinkVersion)
    {
        // Only consumes the link. ResolveLinks fetches it under the same version test, so the two
        // tests must stay in step.
        kStream.ReadLinkId();
        return;
    }
    NiRefPtr<NiRangeLODData> spRanges = new NiRangeLODData;
    // On failure the counted pointer frees the new ranges and the node keeps no LOD data.
    if (spRanges->LoadInlineRanges(kStream))
        m_spLODData = spRanges;
}

void NiLODNode::ResolveLinks(NiObjectStream& kStream)
{
    NiSwitchNode::ResolveLinks(kStream);
    if (kStream.GetFileVersion() < kLODDataLinkVersion)
        return;
    NiObject* pkLinked = kStream.GetObjectFromLinkId();
    // A null link passes this test and leaves the node without data.
    if (pkLinked != nullptr && !IsKindOf(&NiLODData::ms_kTypeRecord, pkLinked))
    {
        kStream.SetMalformed("(a LOD node links an object that is not LOD data)");
        return;
    }
    m_spLODData = static_cast<NiLODData*>(pkLinked);
}

bool NiLODNode::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiSwitchNode::RegisterForSave(kStream))
        return false;
    // The result is ignored: whether the data was newly registered does not change the answer for
    // this node.
    if (m_spLODData)
        m_spLODData->RegisterForSave(kStream);
    return true;
}

void NiLODNode::SaveBinary(NiObjectStream& kStream)
{
    NiSwitchNode::SaveBinary(kStream);
    kStream.SaveLinkId(m_spLODData.get());
}

bool NiLODNode::IsEqual(const NiObject* pkOther) const
{
    if (!NiSwitchNode::IsEqual(pkOther))
        return false;
    const NiLODData* pkOtherData = static_cast<const NiLODNode*>(pkOther)->m_spLODData.get();
    if (!m_spLODData || pkOtherData == nullptr)
        return !m_spLODData && pkOtherData == nullptr;
    if (m_spLODData->GetTypeRecord() != pkOtherData->GetTypeRecord())
        return true;
    return m_spLODData->IsEqual(pkOtherData);
}

void NiLODNode::GetDebugLines(DebugLineArray& kLines) const
{
    NiSwitchNode::GetDebugLines(kLines);
    if (m_spLODData)
    {
        m_spLODData->GetDebugLines(kLines);
        return;
    }
    const char acNoData[] = "NULL LOD Data";
    // The line array takes ownership, so the text goes into its own heap buffer; sizeof counts the
    // terminator, 14 bytes here.
    std::unique_ptr<char[]> spLine(new char[sizeof(acNoData)]);
    std::memcpy(spLine.get(), acNoData, sizeof(acNoData));
    kLines.Add(std::move(spLine));
}
