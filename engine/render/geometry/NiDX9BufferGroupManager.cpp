/*
 * Owns the buffer groups and routes geometry, skin partitions and screen textures into and out of
 * them. An add leaves a record in the object's renderer data; a pointer already there makes a
 * further add fail, so an object must be removed before it can change groups. Removal takes only
 * the object and finds the group through the record. Groups handed out are raw pointers into
 * m_kGroups and stay valid until the group is destroyed or released.
 */
#include "engine/render/geometry/NiDX9BufferGroupManager.h"

#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/screen/NiScreenTexture.h"

#include <algorithm>

NiDX9BufferGroupManager::NiDX9BufferGroupManager(d3d9::IDirect3DDevice9* pkDevice, bool bPartitionSkinning)
    : m_bPartitionSkinning(bPartitionSkinning)
{
    m_kDevice.Assign(pkDevice);
}

NiDX9BufferGroupManager::~NiDX9BufferGroupManager()
{
    // Runs while all groups still exist, before the members are destroyed, so no object keeps a
    // pointer to a record whose group is gone.
    for (auto& spGroup : m_kGroups)
        spGroup->DetachAll();
}

NiDX9BufferGroup* NiDX9BufferGroupManager::CreateGroup(uint32_t uiKind)
{
    switch (uiKind)
    {
    case NiDX9BufferGroup::KIND_PACKED:
        m_kGroups.push_back(std::make_unique<NiDX9PackedBufferGroup>(m_kDevice.Get()));
        m_kGroups.back()->SetRecordLists(&m_kRecordLists);
        return m_kGroups.back().get();
    case NiDX9BufferGroup::KIND_PRIVATE:
        if (!m_pkPrivateGroup)
        {
            m_kGroups.push_back(std::make_unique<NiDX9PrivateBufferGroup>(m_kDevice.Get()));
            m_kGroups.back()->SetRecordLists(&m_kRecordLists);
            m_pkPrivateGroup = m_kGroups.back().get();
        }
        return m_pkPrivateGroup;
    case NiDX9BufferGroup::KIND_VOLATILE:
        if (!m_pkVolatileGroup)
        {
            m_kGroups.push_back(std::make_unique<NiDX9VolatileBufferGroup>(m_kDevice.Get()));
            // This group gets no record lists: it holds its ranges itself through unique_ptr
            // members.
            m_pkVolatileGroup = m_kGroups.back().get();
        }
        return m_pkVolatileGroup;
    }
    return nullptr;
}

bool NiDX9BufferGroupManager::DestroyGroup(NiDX9BufferGroup* pkGroup)
{
    // The object count guards live records; ReleaseGroup is the way to drop a group that still has
    // some.
    if (!pkGroup || pkGroup->GetObjectCount() != 0)
        return false;
    ReleaseGroup(pkGroup);
    return true;
}

void NiDX9BufferGroupManager::ReleaseGroup(NiDX9BufferGroup* pkGroup)
{
    auto kIt = std::find_if(m_kGroups.begin(), m_kGroups.end(),
                            [pkGroup](const std::unique_ptr<NiDX9BufferGroup>& spGroup) { return spGroup.get() == pkGroup; });
    if (kIt == m_kGroups.end())
        return;
    (*kIt)->DetachAll();
    (*kIt)->Purge();
    // The cached pointers must be cleared with the group, or the next CreateGroup of that kind
    // would return a destroyed one. After this it makes a fresh group.
    if (pkGroup == m_pkPrivateGroup)
        m_pkPrivateGroup = nullptr;
    if (pkGroup == m_pkVolatileGroup)
        m_pkVolatileGroup = nullptr;
    // The last entry takes the place of the one removed.
    std::iter_swap(kIt, m_kGroups.end() - 1);
    // Group order is not kept, but only the owning pointers were swapped, so addresses of the
    // other groups held by callers stay good.
    m_kGroups.pop_back();
}

bool NiDX9BufferGroupManager::AddGeometry(NiDX9BufferGroup* pkGroup, NiGeometryData* pkData, NiSkinInstance* pkSkin)
{
    return AddToGroup(pkGroup, pkData, pkSkin, m_bPartitionSkinning);
}

bool NiDX9BufferGroupManager::AddToGroup(NiDX9BufferGroup* pkGroup, NiGeometryData* pkData, NiSkinInstance* pkSkin,
                                         bool bPartitionSkinning)
{
    if (!pkGroup)
        return false;
    NiSkinPartition* pkPartition = pkSkin ? pkSkin->GetSkinPartition() : nullptr;
    if (bPartitionSkinning && pkPartition && pkPartition->GetPartitionCount() > 0)
    {
        SkinPartitionRecord* pkParts = pkPartition->GetPartitions();
        // The first partition stands for the whole set, since one call adds them all.
        if (pkParts[0].m_pvRendererData)
            return false;
        for (uint32_t i = 0; i < pkPartition->GetPartitionCount(); ++i)
            pkGroup->AddObject(pkData, pkSkin, &pkParts[i]);
        return true;
    }
    // Reached for unskinned geometry, for a skin without partitions and with partition skinning
    // off: the data gets one record as a whole.
    if (!pkData || pkData->GetRendererData())
        return false;
    pkGroup->AddObject(pkData, pkSkin, nullptr);
    return true;
}

bool NiDX9BufferGroupManager::AddScreenTexture(NiDX9BufferGroup* pkGroup, NiScreenTexture* pkScreenTexture)
{
    if (!pkGroup || !pkScreenTexture || pkScreenTexture->GetRendererData())
        return false;
    pkGroup->AddObject(pkScreenTexture);
    return true;
}

bool NiDX9BufferGroupManager::RemoveScreenTexture(NiScreenTexture* pkScreenTexture)
{
    auto* pkRecord = pkScreenTexture ? static_cast<GeometryBufferData*>(pkScreenTexture->GetRendererData()) : nullptr;
    if (!pkRecord || !pkRecord->m_pkGroup)
        return false;
    // The group is read out first because RemoveObject frees the record that names it.
    NiDX9BufferGroup* pkGroup = pkRecord->m_pkGroup;
    pkGroup->RemoveObject(pkScreenTexture);
    // Purging frees the device buffers only; the group stays in the manager and can take objects
    // again.
    if (pkGroup->GetObjectCount() == 0)
        pkGroup->Purge();
    return true;
}

bool NiDX9BufferGroupManager::RemoveGeometry(NiGeometryData* pkData, NiSkinInstance* pkSkin)
{
    // The skinning flag is not consulted, because it may have changed since the geometry was
    // added; the records found decide which path applies.
    NiSkinPartition* pkPartition = pkSkin ? pkSkin->GetSkinPartition() : nullptr;
    if (pkPartition)
    {
        bool bRemoved = false;
        for (uint32_t i = 0; i < pkPartition->GetPartitionCount(); ++i)
        {
            SkinPartitionRecord& kPart = pkPartition->GetPartitions()[i];
            auto* pkRecord = static_cast<GeometryBufferData*>(kPart.m_pvRendererData);
            if (!pkRecord || !pkRecord->m_pkGroup)
                continue;
            NiDX9BufferGroup* pkGroup = pkRecord->m_pkGroup;
            pkGroup->RemoveObject(&kPart);
            if (pkGroup->GetObjectCount() == 0)
                pkGroup->Purge();
            bRemoved = true;
        }
        // The data's own record is looked at only when no partition had one, as with a skin that
        // was added whole.
        if (bRemoved)
            return true;
    }
    auto* pkRecord = pkData ? static_cast<GeometryBufferData*>(pkData->GetRendererData()) : nullptr;
    if (!pkRecord || !pkRecord->m_pkGroup)
        return false;
    NiDX9BufferGroup* pkGroup = pkRecord->m_pkGroup;
    pkGroup->RemoveObject(pkData);
    if (pkGroup->GetObjectCount() == 0)
        pkGroup->Purge();
    return true;
}
