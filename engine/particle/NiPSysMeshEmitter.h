#pragma once
// NiPSysMeshEmitter: starts particles on the surface of one of a list of meshes: at a vertex, at
// the centre or a random point of a face or an edge, for static or skinned meshes; the velocity
// may follow the surface normal, a random direction or a fixed axis. Positions and velocities end
// in the particle system's frame.
//
// Indices taken from meshes and skin partitions are checked against the arrays they address:
// an element that would reach outside them gives no position (the particle keeps what the
// emission gave it), as do empty meshes, empty slots and meshes of other classes. Main thread only.
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/particle/NiPSysEmitter.h"

#include <vector>

class NiPSysMeshEmitter : public NiPSysEmitter
{
    NI_DECLARE_TYPE_RECORD(NiPSysMeshEmitter, NiPSysEmitter)

public:
    enum EmissionType : uint32_t
    {
        NI_EMIT_FROM_VERTICES = 0,
        NI_EMIT_FROM_FACE_CENTER = 1,
        NI_EMIT_FROM_EDGE_CENTER = 2,
        NI_EMIT_FROM_FACE_SURFACE = 3,
        NI_EMIT_FROM_EDGE_SURFACE = 4
    };
    enum InitVelocityType : uint32_t
    {
        NI_VELOCITY_USE_NORMALS = 0,
        NI_VELOCITY_USE_RANDOM = 1,
        NI_VELOCITY_USE_DIRECTION = 2
    };

    NiPSysMeshEmitter();
    NiPSysMeshEmitter(const char* pcName, uint32_t uiOrder);
    ~NiPSysMeshEmitter() override;
    static NiObject* CreateObject();

    // Puts the mesh in the first empty slot with its skin partition (when skinned and it has
    // one) and marks the arrays the mesh data must keep (0x33). Null is ignored.
    void AddGeometry(NiGeometry* pkMesh);
    uint32_t GetGeometryCount() const { return uint32_t(m_kMeshes.size()); }
    NiGeometry* GetGeometryAt(uint32_t uiIndex) const;
    // Empties the slot (and its skin record).
    void ClearGeometryAt(uint32_t uiIndex);

    void ComputeInitialPositionAndVelocity(NiPoint3& rkPosition, NiPoint3& rkVelocity) override;

    uint32_t m_eInitVelocityType = NI_VELOCITY_USE_NORMALS;
    uint32_t m_eEmissionType = NI_EMIT_FROM_VERTICES;
    NiPoint3 m_kEmissionAxis{1.0f, 0.0f, 0.0f};

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // A mesh that is the emitter's own system (which would then own itself) refuses the file.
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    // A point on the chosen element and its normal; false when the mesh gives none.
    bool PickStatic(NiGeometry* pkMesh, NiPoint3& rkPoint, NiPoint3& rkNormal, bool& rbHasNormal);
    bool PickSkinned(NiGeometry* pkMesh, NiSkinPartition* pkPartition, NiPoint3& rkPoint, NiPoint3& rkNormal);
    // Position and normal of local vertex k of the partition piece; false for indices outside
    // the arrays.
    bool SkinVertex(NiGeometry* pkMesh, const SkinPartitionRecord& kPiece, uint32_t uiLocal, NiPoint3& rkPoint,
                    NiPoint3& rkNormal) const;
    // The position on a vertex, edge or face from its corners and normals.
    void PlaceOnElement(uint32_t uiCorners, const NiPoint3* pkCorners, const NiPoint3* pkNormals, NiPoint3& rkPoint,
                        NiPoint3& rkNormal) const;

    std::vector<NiRefPtr<NiGeometry>> m_kMeshes;
    std::vector<NiRefPtr<NiSkinPartition>> m_kSkinPartitions;
};
