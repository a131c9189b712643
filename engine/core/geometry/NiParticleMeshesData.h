#pragma once
// NiParticleMeshesData: particle data whose particles are drawn as copies of a small scene
// subtree instead of sprites. It owns a container node whose child i is the mesh of particle i;
// removing particles and lowering the live count detach the meshes with their particles.
//
// Whoever changes the container node's children sets the meshes-changed flag; NiParticleMeshes
// then pushes property and effect states to the new meshes and clears it. A file whose container
// node reaches back to this data through the scene graph (which would make the data own itself)
// is refused. Main thread only, except reference counting.
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/object/NiRefPtr.h"

class NiNode;

class NiParticleMeshesData : public NiParticlesData
{
    NI_DECLARE_TYPE_RECORD(NiParticleMeshesData, NiParticlesData)

public:
    // The particle-data part, a new empty container node, meshes changed false.
    NiParticleMeshesData();
    // Releases the node, then the particle-data part.
    ~NiParticleMeshesData() override;

    // Loader of "NiParticleMeshesData": the old-rotation layout.
    static NiObject* CreateObject();

    // Child i is the mesh of particle i. Null only after a refused file.
    NiNode* GetContainerNode() const { return m_spContainerNode.get(); }
    bool GetMeshesChanged() const { return m_bMeshesChanged; }
    void SetMeshesChanged(bool bChanged) { m_bMeshesChanged = bChanged; }

    // For each live particle with a mesh at its index: the mesh's local translation becomes the
    // particle's position, its rotation the particle's quaternion (when rotations exist) and its
    // scale |size x radius| (missing sizes or radii count as 1).
    void UpdateMeshes();

    // ---- Particle-data operations ----------------------------------------------------------------

    // The meshes at positions count to live count - 1 are detached and released; then the live
    // count becomes the smaller of count and the vertex count.
    void SetActiveVertexCount(uint16_t usActive) override;
    // The mesh of the last live particle moves into the removed particle's place (whose mesh is
    // detached and released), then the particle data moves the same way, so that mesh i keeps
    // following particle i.
    uint16_t RemoveParticle(uint16_t usIndex) override;

    // ---- NiObject operations --------------------------------------------------------------------

    // After the particle-data record: the container node's link id.
    void LoadBinary(NiObjectStream& kStream) override;
    // The container node; a link to another class refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The data, then the container node.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // Refuses (and drops the node of) a file whose container node's subtree draws this data.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The particle-data part and equal container nodes.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // Whether the subtree of the node, following the container nodes of mesh-particle data drawn
    // inside it, reaches this data.
    bool NodeReachesThis(NiNode* pkNode) const;

    NiRefPtr<NiNode> m_spContainerNode;
    bool m_bMeshesChanged = false;
};
