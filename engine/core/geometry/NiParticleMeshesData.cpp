/*
 * Keeps a container node in step with the particle arrays, so that the child in slot i belongs to
 * particle i. UpdateMeshes copies particle positions, rotations and sizes into the children, while
 * SetActiveVertexCount and RemoveParticle edit the slots before the base class edits the
 * particles. Loading runs in stages: the link id is read, then resolved to a node, then the
 * finished graph is searched for a path back to this data. Most operations accept a null container
 * and skip the mesh part.
 */
#include "engine/core/geometry/NiParticleMeshesData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cmath>
#include <unordered_set>
#include <vector>

NiParticleMeshesData::NiParticleMeshesData() : m_spContainerNode(new NiNode) {}

NiParticleMeshesData::~NiParticleMeshesData()
{
    m_spContainerNode = nullptr;
}

NiObject* NiParticleMeshesData::CreateObject()
{
    NiParticleMeshesData* pkData = new NiParticleMeshesData;
    // Set only on objects made by the loader, before anything is read into them; data built
    // through the constructor keeps the base setting.
    pkData->m_bOldRotationLayout = true;
    return pkData;
}

void NiParticleMeshesData::UpdateMeshes()
{
    if (!m_spContainerNode)
        return;
    const uint16_t usActive = GetActiveVertexCount();
    // Both limits are needed, because the container may have fewer slots than there are live
    // particles. A slot may also be empty, which the null test below skips.
    for (uint16_t i = 0; i < usActive && i < m_spContainerNode->GetArrayCount(); ++i)
    {
        NiAVObject* pkMesh = m_spContainerNode->GetAt(i);
        if (pkMesh == nullptr)
            continue;
        if (m_pkVertex)
            pkMesh->SetTranslate(m_pkVertex[i]);
        if (m_pkRotations)
        {
            NiMatrix3x3 kRotate;
            QuaternionToMatrix(m_pkRotations[i], kRotate);
            pkMesh->SetRotate(kRotate);
        }
        const float fSize = m_pfSizes ? m_pfSizes[i] : 1.0f;
        const float fRadius = m_pfRadii ? m_pfRadii[i] : 1.0f;
        // The absolute value keeps the mesh scale from going negative: size 2 and radius -0.5 give
        // 1, not -1.
        pkMesh->SetScale(std::fabs(fSize * fRadius));
    }
}

void NiParticleMeshesData::SetActiveVertexCount(uint16_t usActive)
{
    if (m_spContainerNode)
    {
        // This must run before the base call, while m_usActive still holds the old count. Going
        // from 5 live particles to 3 detaches slots 3 and 4; raising the count detaches nothing.
        for (uint32_t i = usActive; i < m_usActive; ++i)
            m_spContainerNode->DetachChildAt(i);
    }
    NiParticlesData::SetActiveVertexCount(usActive);
}

uint16_t NiParticleMeshesData::RemoveParticle(uint16_t usIndex)
{
    const uint16_t usActive = GetActiveVertexCount();
    // An index outside the live range changes nothing and returns the current count. This also
    // covers zero live particles, so the subtraction below cannot wrap around.
    if (usIndex >= usActive)
        return m_usActive;
    const uint16_t usLast = uint16_t(usActive - 1);
    if (m_spContainerNode)
    {
        // The reference held here keeps the last mesh alive between leaving its old slot and
        // entering the new one. With 5 live particles and index 1, the mesh from slot 4 moves to
        // slot 1 and slot 4 ends up empty. If the last particle itself is removed, detaching it is
        // all that is needed.
        NiRefPtr<NiAVObject> spLastMesh = m_spContainerNode->DetachChildAt(usLast);
        if (usIndex != usLast)
        {
            m_spContainerNode->DetachChildAt(usIndex);
            m_spContainerNode->SetChildAt(usIndex, spLastMesh.get());
        }
    }
    return NiParticlesData::RemoveParticle(usIndex);
}

bool NiParticleMeshesData::NodeReachesThis(NiNode* pkNode) const
{
    std::vector<NiAVObject*> kPending{pkNode};
    // Objects are marked when queued, so shared subtrees are walked once and the search ends even
    // if the graph contains a loop.
    std::unordered_set<const NiObject*> kSeen{pkNode};
    while (!kPending.empty())
    {
        NiAVObject* pkObject = kPending.back();
        kPending.pop_back();
        if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        {
            NiNode* pkChildNode = static_cast<NiNode*>(pkObject);
            for (uint32_t i = 0; i < pkChildNode->GetArrayCount(); ++i)
            {
                NiAVObject* pkChild = pkChildNode->GetAt(i);
                if (pkChild != nullptr && kSeen.insert(pkChild).second)
                    kPending.push_back(pkChild);
            }
            continue;
        }
        if (!IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
            continue;
        const NiGeometryData* pkData = static_cast<NiGeometry*>(pkObject)->GetModelData();
        if (pkData == this)
            return true;
        if (!IsKindOf(&NiParticleMeshesData::ms_kTypeRecord, pkData))
            continue;
        // A loop can pass through other mesh data: this container may hold particles whose own
        // data has a container with geometry that draws this data. Following those containers
        // finds such indirect paths too.
        NiNode* pkContainer = static_cast<const NiParticleMeshesData*>(pkData)->m_spContainerNode.get();
        if (pkContainer != nullptr && kSeen.insert(pkContainer).second)
            kPending.push_back(pkContainer);
    }
    return false;
}

void NiParticleMeshesData::LoadBinary(NiObjectStream& kStream)
{
    NiParticlesData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    kStream.ReadLinkId();
}

void NiParticleMeshesData::ResolveLinks(NiObjectStream& kStream)
{
    NiParticlesData::ResolveLinks(kStream);
    // The base class resolves its links first, matching the order in which LoadBinary read them. A
    // null link is accepted and replaces the constructor's node with no container.
    NiObject* pkLinked = kStream.GetObjectFromLinkId();
    if (pkLinked != nullptr && !IsKindOf(&NiNode::ms_kTypeRecord, pkLinked))
    {
        kStream.SetMalformed("(mesh particle data links a container that is not a node)");
        return;
    }
    m_spContainerNode = static_cast<NiNode*>(pkLinked);
}

void NiParticleMeshesData::PostResolveLinks(NiObjectStream& kStream)
{
    NiParticlesData::PostResolveLinks(kStream);
    // The search waits for this stage because it follows the links of other objects, which have to
    // be resolved first.
    if (m_spContainerNode && NodeReachesThis(m_spContainerNode.get()))
    {
        // Dropping the reference breaks the ownership loop; otherwise the data and its container
        // would keep each other alive through their reference counts.
        m_spContainerNode = nullptr;
        kStream.SetMalformed("(mesh particle data contains itself)");
    }
}

bool NiParticleMeshesData::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiParticlesData::RegisterForSave(kStream))
        return false;
    if (m_spContainerNode)
        m_spContainerNode->RegisterForSave(kStream);
    return true;
}

void NiParticleMeshesData::SaveBinary(NiObjectStream& kStream)
{
    NiParticlesData::SaveBinary(kStream);
    kStream.SaveLinkId(m_spContainerNode.get());
}

bool NiParticleMeshesData::IsEqual(const NiObject* pkOther) const
{
    if (!NiParticlesData::IsEqual(pkOther))
        return false;
    const NiParticleMeshesData* pkData = static_cast<const NiParticleMeshesData*>(pkOther);
    // Two absent containers count as equal, but one absent and one present do not. Past this test,
    // checking one side for null covers both.
    if ((m_spContainerNode == nullptr) != (pkData->m_spContainerNode == nullptr))
        return false;
    return !m_spContainerNode || m_spContainerNode->IsEqual(pkData->m_spContainerNode.get());
}

void NiParticleMeshesData::GetDebugLines(DebugLineArray& kLines) const
{
    NiParticlesData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiParticleMeshesData::ms_kTypeRecord.GetName()));
}
