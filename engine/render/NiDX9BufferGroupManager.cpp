/*
 * Owns the buffer groups and hands out raw pointers, which callers must not delete and which
 * dangle after ReleaseGroup or the manager's destruction.
 */
#include "engine/render/NiDX9BufferGroupManager.h"

#include <algorithm>

NiDX9BufferGroupManager::NiDX9BufferGroupManager(d3d9::IDirect3DDevice9* pkDevice, bool bPartitionSkinning)
    : m_bPartitionSkinning(bPartitionSkinning)
{
    m_kDevice.Assign(pkDevice);
}

NiDX9BufferGroupManager::~NiDX9BufferGroupManager() = default;

NiDX9BufferGroup* NiDX9BufferGroupManager::CreateGroup(uint32_t uiKind)
{
    m_kGroups.push_back(std::make_unique<NiDX9BufferGroup>(uiKind));
    return m_kGroups.back().get();
}

void NiDX9BufferGroupManager::ReleaseGroup(NiDX9BufferGroup* pkGroup)
{
    auto kIt = std::find_if(m_kGroups.begin(), m_kGroups.end(),
                            [pkGroup](const std::unique_ptr<NiDX9BufferGroup>& spGroup) { return spGroup.get() == pkGroup; });
    // A pointer not in the list, null included, is ignored.
    if (kIt == m_kGroups.end())
        return;
    (*kIt)->Purge();
    // Erasing destroys the group, so Purge must come first.
    m_kGroups.erase(kIt);
}
