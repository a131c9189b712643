#pragma once
// NiMeshPSysData: the particle data of a mesh particle system: the NiPSysData arrays plus a
// container node whose child i is the mesh drawn at particle slot i (a missing child is allowed)
// and one pool of spare meshes per generation, from which meshes of removed particles are
// reused.
//
// The meshes follow their particles through every swap-with-last removal; a removed particle's
// mesh goes back to its generation's pool while there is room, else it is released. Shrinking
// the live count (a reset among others) releases the meshes beyond it without pooling them.
// Pool sizes read from a file are clamped to the particle capacity (a pool never needs more
// spares than there are particles). Main thread only, except reference counting.
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysData.h"

#include <vector>

class NiMeshPSysData : public NiPSysData
{
    NI_DECLARE_TYPE_RECORD(NiMeshPSysData, NiPSysData)

public:
    // No arrays, no container, no pools (the loader's form).
    NiMeshPSysData();
    // The NiPSysData arrays of the capacity and an empty container node.
    NiMeshPSysData(uint16_t usCapacity, bool bColors, bool bRotations);
    // The pools go last first, then the container node.
    ~NiMeshPSysData() override;
    static NiObject* CreateObject();

    NiNode* GetContainerNode() const { return m_spParticleMeshes.get(); }
    void SetContainerNode(NiNode* pkNode) { m_spParticleMeshes = pkNode; }
    bool GetFillPoolsOnLoad() const { return m_bFillPoolsOnLoad; }
    void SetFillPoolsOnLoad(bool bFill) { m_bFillPoolsOnLoad = bFill; }
    uint32_t GetDefaultPoolSize() const { return m_uiDefaultPoolSize; }
    void SetDefaultPoolSize(uint32_t uiSize) { m_uiDefaultPoolSize = uiSize; }

    // Shrinking deletes pools from the end; growing appends pools of the default size.
    void SetPoolCount(uint32_t uiCount);
    uint32_t GetPoolCount() const { return uint32_t(m_kPools.size()); }
    // The capacity of a generation's pool (0 without one) and its spare meshes.
    uint32_t GetPoolCapacity(uint32_t uiGeneration) const;
    uint32_t GetPoolSize(uint32_t uiGeneration) const;
    // Appends the mesh to the generation's pool when it exists and has room; otherwise the mesh
    // is simply released. Null is ignored.
    void ReturnMeshToPool(uint32_t uiGeneration, NiAVObject* pkMesh);
    // Takes the last spare mesh of the generation's pool (null when there is none).
    NiRefPtr<NiAVObject> TakeMeshFromPool(uint32_t uiGeneration);
    // Fills the pool to its capacity with the meshes the function makes (null ends the fill).
    template <class Make>
    void FillPool(uint32_t uiGeneration, Make fnMake)
    {
        if (uiGeneration >= m_kPools.size())
            return;
        Pool& kPool = m_kPools[uiGeneration];
        while (kPool.kMeshes.size() < kPool.uiCapacity)
        {
            NiRefPtr<NiAVObject> spMesh = fnMake();
            if (!spMesh)
                return;
            kPool.kMeshes.push_back(spMesh);
        }
    }

    // The NiPSysData removal; the container's children move like the records and the removed
    // particle's mesh goes back to its pool.
    uint16_t RemoveParticle(uint16_t usIndex) override;
    // Shows the meshes of the reserved particles, then the NiPSysData resolve.
    void ResolveAddedParticles() override;
    // Releases the meshes from the new count on, then sets the count.
    void SetActiveVertexCount(uint16_t usActive) override;

    // After the NiPSysData part: from 10.1.0.1 the default pool size, fill flag and pool sizes;
    // then the container link. Older files get one pool of the capacity.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // The NiPSysData copy, a copy of the container node and the fill flag; no pools.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    struct Pool
    {
        uint32_t uiCapacity = 0;
        std::vector<NiRefPtr<NiAVObject>> kMeshes;
    };

    NiRefPtr<NiNode> m_spParticleMeshes;
    bool m_bFillPoolsOnLoad = false;
    uint32_t m_uiDefaultPoolSize = 0;
    std::vector<Pool> m_kPools;
};

// Whether the data is mesh particle data.
bool IsMeshData(const NiPSysData* pkData);
