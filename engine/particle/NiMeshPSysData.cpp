/*
 * Keeps one scene-graph mesh per particle as children of a container node, where the child index
 * equals the particle index. Meshes of removed particles go into per-generation pools, from which
 * they can be taken again. Removing particles or lowering the active count must therefore change
 * the container in step with the base class arrays. Loading restores pool capacities but no pooled
 * meshes, and the container itself is connected later, when links are resolved.
 */
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiPSysVersions.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysModifier.h"

#include <algorithm>


bool IsMeshData(const NiPSysData* pkData)
{
    return IsKindOf(&NiMeshPSysData::ms_kTypeRecord, pkData);
}

NiMeshPSysData::NiMeshPSysData() = default;

// Creates the container node up front, unlike the default constructor, which leaves that to link
// resolving or cloning.
NiMeshPSysData::NiMeshPSysData(uint16_t usCapacity, bool bColors, bool bRotations)
    : NiPSysData(usCapacity, bColors, bRotations), m_spParticleMeshes(new NiNode)
{
}

NiMeshPSysData::~NiMeshPSysData()
{
    while (!m_kPools.empty())
        m_kPools.pop_back();
    m_spParticleMeshes = nullptr;
}

NiObject* NiMeshPSysData::CreateObject()
{
    return new NiMeshPSysData;
}

// Shrinking drops the highest generations along with the mesh references they hold. Growing keeps
// existing pools untouched and gives each new one the current default size, so that default must
// be set beforehand.
void NiMeshPSysData::SetPoolCount(uint32_t uiCount)
{
    while (m_kPools.size() > uiCount)
        m_kPools.pop_back();
    if (m_kPools.size() < uiCount)
    {
        m_kPools.reserve(uiCount);
        while (m_kPools.size() < uiCount)
        {
            Pool kPool;
            kPool.uiCapacity = m_uiDefaultPoolSize;
            m_kPools.push_back(std::move(kPool));
        }
    }
}

uint32_t NiMeshPSysData::GetPoolCapacity(uint32_t uiGeneration) const
{
    return uiGeneration < m_kPools.size() ? m_kPools[uiGeneration].uiCapacity : 0;
}

uint32_t NiMeshPSysData::GetPoolSize(uint32_t uiGeneration) const
{
    return uiGeneration < m_kPools.size() ? uint32_t(m_kPools[uiGeneration].kMeshes.size()) : 0;
}

// A null mesh, an unknown generation or a full pool is ignored. In those cases no reference is
// stored, so the mesh lives on only if something else holds it.
void NiMeshPSysData::ReturnMeshToPool(uint32_t uiGeneration, NiAVObject* pkMesh)
{
    if (pkMesh == nullptr || uiGeneration >= m_kPools.size())
        return;
    Pool& kPool = m_kPools[uiGeneration];
    if (kPool.kMeshes.size() < kPool.uiCapacity)
        kPool.kMeshes.emplace_back(pkMesh);
}

NiRefPtr<NiAVObject> NiMeshPSysData::TakeMeshFromPool(uint32_t uiGeneration)
{
    if (uiGeneration >= m_kPools.size() || m_kPools[uiGeneration].kMeshes.empty())
        return nullptr;
    // Copy the reference before popping, otherwise the pool's entry could be the last one keeping
    // the mesh alive.
    NiRefPtr<NiAVObject> spMesh = m_kPools[uiGeneration].kMeshes.back();
    m_kPools[uiGeneration].kMeshes.pop_back();
    return spMesh;
}

// Fills the gap with the last mesh to keep indices dense. With 5 active particles, removing index
// 1 detaches child 4, then child 1, and puts the former child 4 into slot 1. An index past the
// active range changes nothing.
uint16_t NiMeshPSysData::RemoveParticle(uint16_t usIndex)
{
    const uint16_t usActive = GetActiveVertexCount();
    if (usIndex >= usActive)
        return usActive;
    // Read before the base removal, while the index still refers to the particle being removed.
    // Without particle info, the mesh goes to generation 0.
    const uint16_t usGeneration = m_pkParticleInfo ? m_pkParticleInfo[usIndex].m_usGeneration : 0;
    const uint16_t usLast = uint16_t(usActive - 1);
    NiPSysData::RemoveParticle(usIndex);
    NiRefPtr<NiAVObject> spRemoved;
    if (m_spParticleMeshes)
    {
        if (usIndex == usLast)
        {
            spRemoved = m_spParticleMeshes->DetachChildAt(usLast);
        }
        else
        {
            // This local reference holds the last mesh while it belongs to no slot.
            NiRefPtr<NiAVObject> spLastMesh = m_spParticleMeshes->DetachChildAt(usLast);
            spRemoved = m_spParticleMeshes->DetachChildAt(usIndex);
            m_spParticleMeshes->SetChildAt(usIndex, spLastMesh.get());
        }
    }
    ReturnMeshToPool(usGeneration, spRemoved.get());
    return GetActiveVertexCount();
}

void NiMeshPSysData::ResolveAddedParticles()
{
    if (m_spParticleMeshes)
    {
        // Summed in 32 bits, so a base of 65000 plus 1000 added gives 66000 instead of wrapping.
        const uint32_t uiEnd = uint32_t(m_usAddedParticlesBase) + m_usNumAddedParticles;
        for (uint32_t i = m_usAddedParticlesBase; i < uiEnd; ++i)
        {
            if (NiAVObject* pkMesh = m_spParticleMeshes->GetAt(i))
                pkMesh->SetAppCulled(false);
        }
    }
    NiPSysData::ResolveAddedParticles();
}

void NiMeshPSysData::SetActiveVertexCount(uint16_t usActive)
{
    if (m_spParticleMeshes)
    {
        // Must run before the base call, because the loop's bound is the old count. Going from 8
        // to 5 detaches children 5, 6 and 7; raising the count detaches nothing. These meshes are
        // not pooled.
        for (uint32_t i = usActive; i < GetActiveVertexCount(); ++i)
            m_spParticleMeshes->DetachChildAt(i);
    }
    NiPSysData::SetActiveVertexCount(usActive);
}

void NiMeshPSysData::LoadBinary(NiObjectStream& kStream)
{
    NiPSysData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    m_kPools.clear();
    if (kStream.GetFileVersion() > kPSysVersion10100)
    {
        kStream.ReadUInt32(m_uiDefaultPoolSize);
        // Capacities are capped at the vertex count: with 100 vertices, a stored 500 becomes 100.
        m_uiDefaultPoolSize = std::min<uint32_t>(m_uiDefaultPoolSize, m_usVertices);
        kStream.ReadBool(m_bFillPoolsOnLoad);
        uint32_t uiCount = 0;
        kStream.ReadUInt32(uiCount);
        // Each pool entry takes 4 bytes, so the count is checked before it sizes the array.
        if (!kStream.CheckReadCount(uiCount, 4))
            return;
        m_kPools.resize(uiCount);
        for (Pool& kPool : m_kPools)
        {
            kStream.ReadUInt32(kPool.uiCapacity);
            kPool.uiCapacity = std::min<uint32_t>(kPool.uiCapacity, m_usVertices);
        }
    }
    else
    {
        // Older streams carry no pool settings and get a single pool sized to the vertex count.
        // The default is assigned first because SetPoolCount copies it into the new pool.
        m_uiDefaultPoolSize = m_usVertices;
        SetPoolCount(1);
    }
    kStream.ReadLinkId();
}

void NiMeshPSysData::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysData::ResolveLinks(kStream);
    m_spParticleMeshes = ParticleResolveLinkAs<NiNode>(kStream, "(mesh container link of another class)");
}

bool NiMeshPSysData::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiPSysData::RegisterForSave(kStream))
        return false;
    if (m_spParticleMeshes)
        m_spParticleMeshes->RegisterForSave(kStream);
    return true;
}

// The field order must match the newer branch of LoadBinary, with the container link last. Only
// capacities are written, not the pooled meshes.
void NiMeshPSysData::SaveBinary(NiObjectStream& kStream)
{
    NiPSysData::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiDefaultPoolSize);
    kStream.WriteBool(m_bFillPoolsOnLoad);
    kStream.WriteUInt32(uint32_t(m_kPools.size()));
    for (const Pool& kPool : m_kPools)
        kStream.WriteUInt32(kPool.uiCapacity);
    kStream.SaveLinkId(m_spParticleMeshes.get());
}

bool NiMeshPSysData::IsEqual(const NiObject* pkOther) const
{
    // The cast is reached only once the base comparison has succeeded. Pool settings are not
    // compared here.
    return NiPSysData::IsEqual(pkOther) &&
           ParticleObjectsEqual(m_spParticleMeshes.get(), static_cast<const NiMeshPSysData*>(pkOther)->m_spParticleMeshes.get());
}

void NiMeshPSysData::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiMeshPSysData::ms_kTypeRecord.GetName()));
}

NiObject* NiMeshPSysData::NewCopy(NiCloningContext& kContext)
{
    NiMeshPSysData* pkCopy = new NiMeshPSysData;
    CopyInto(pkCopy, kContext);
    if (m_spParticleMeshes)
        pkCopy->m_spParticleMeshes = static_cast<NiNode*>(m_spParticleMeshes->NewCopy(kContext));
    pkCopy->m_bFillPoolsOnLoad = m_bFillPoolsOnLoad;
    return pkCopy;
}

void NiMeshPSysData::FixupClone(NiCloningContext& kContext)
{
    NiPSysData::FixupClone(kContext);
    if (m_spParticleMeshes)
        m_spParticleMeshes->FixupClone(kContext);
}
