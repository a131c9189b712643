#pragma once
// NiDX9BufferGroupManager: the renderer's vertex buffer groups (not reference-counted; owned by
// the renderer). Main thread only.
#include "engine/render/NiDX9BufferGroup.h"
#include "platform/gfx/Direct3D9.h"

#include <memory>
#include <vector>

class NiDX9BufferGroupManager
{
public:
    // Holds the device; bPartitionSkinning tells whether skin partitions are drawn by the device.
    NiDX9BufferGroupManager(d3d9::IDirect3DDevice9* pkDevice, bool bPartitionSkinning);
    ~NiDX9BufferGroupManager();
    NiDX9BufferGroupManager(const NiDX9BufferGroupManager&) = delete;
    NiDX9BufferGroupManager& operator=(const NiDX9BufferGroupManager&) = delete;

    // A new group of the kind, owned by the manager until released.
    NiDX9BufferGroup* CreateGroup(uint32_t uiKind);
    // Purges and destroys a group made here.
    void ReleaseGroup(NiDX9BufferGroup* pkGroup);
    bool GetPartitionSkinning() const { return m_bPartitionSkinning; }
    uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_kGroups.size()); }

private:
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    bool m_bPartitionSkinning;
    std::vector<std::unique_ptr<NiDX9BufferGroup>> m_kGroups;
};
