#pragma once
// NiDX9BufferGroupManager: the renderer's vertex buffer groups (not reference-counted; owned by
// the renderer). It makes packed groups on request and the one private and one volatile group on
// first request, adds geometry (whole, or skin partition by skin partition when the device skins
// partitions) to a group and removes it again, purging a group its last object leaves. Main
// thread only.
#include "engine/render/geometry/NiDX9BufferGroup.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <vector>

class NiGeometryData;
class NiScreenTexture;
class NiSkinInstance;

class NiDX9BufferGroupManager
{
public:
    // Holds the device; bPartitionSkinning tells whether skin partitions are drawn by the device.
    NiDX9BufferGroupManager(d3d9::IDirect3DDevice9* pkDevice, bool bPartitionSkinning);
    // Detaches every object from its group (their renderer data is freed and cleared), then
    // destroys every group.
    ~NiDX9BufferGroupManager();
    NiDX9BufferGroupManager(const NiDX9BufferGroupManager&) = delete;
    NiDX9BufferGroupManager& operator=(const NiDX9BufferGroupManager&) = delete;

    // Kind 0: a new packed group; 1 and 2: the private and the volatile group (the same one on
    // every request); other kinds: null.
    NiDX9BufferGroup* CreateGroup(uint32_t uiKind);
    // False for null or a group that still has objects; otherwise removes and destroys it.
    bool DestroyGroup(NiDX9BufferGroup* pkGroup);
    // Detaches its objects, purges and destroys a group made here whatever it holds (renderer
    // shut-down).
    void ReleaseGroup(NiDX9BufferGroup* pkGroup);
    bool IsGroupEmpty(const NiDX9BufferGroup* pkGroup) const { return pkGroup && pkGroup->GetObjectCount() == 0; }

    // AddToGroup with the manager's partition skinning flag.
    bool AddGeometry(NiDX9BufferGroup* pkGroup, NiGeometryData* pkData, NiSkinInstance* pkSkin);
    // With partition skinning and a skin partition: every partition gets a record (false when the
    // first already has one); otherwise the data does (false when it already has one).
    bool AddToGroup(NiDX9BufferGroup* pkGroup, NiGeometryData* pkData, NiSkinInstance* pkSkin,
                    bool bPartitionSkinning);
    // False when the screen texture already has a record; else the group's AddObject; true.
    bool AddScreenTexture(NiDX9BufferGroup* pkGroup, NiScreenTexture* pkScreenTexture);
    // False without a record; else removes it from its group (purged when left empty); true.
    bool RemoveScreenTexture(NiScreenTexture* pkScreenTexture);
    // Removes the partitions (when the skin has them) or the data from their groups, purging each
    // group left empty; false when nothing had a record.
    bool RemoveGeometry(NiGeometryData* pkData, NiSkinInstance* pkSkin);

    void SetPartitionSkinning(bool bOn) { m_bPartitionSkinning = bOn; }
    bool GetPartitionSkinning() const { return m_bPartitionSkinning; }
    uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_kGroups.size()); }
    // The block and range record lists the groups share.
    const BufferRecordLists& GetRecordLists() const { return m_kRecordLists; }

private:
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    bool m_bPartitionSkinning;
    // Declared before the groups, so that it outlives them.
    BufferRecordLists m_kRecordLists;
    std::vector<std::unique_ptr<NiDX9BufferGroup>> m_kGroups;
    NiDX9BufferGroup* m_pkPrivateGroup = nullptr;
    NiDX9BufferGroup* m_pkVolatileGroup = nullptr;
};
