#pragma once
// NiSkinData: the skinning data of one skinned mesh as stored in a scene file: the transform
// from the mesh's root parent into the skin's reference space and, per bone, its bind transform,
// a bound in the bone's space and the vertices it moves with their weights.
//
// Shared by every skin instance made from the same file object (clones share it). Weight arrays
// are owned by their bone record; FreeVertexWeights drops them once the renderer has packed
// STATIC data. Loaded counts are checked against the file; vertex indices of the weights are
// checked where they meet a vertex array (NiSkinInstance::Deform, NiSkinPartition::MakePartitions).
// Main thread only, except reference counting.
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"

#include <cstdint>
#include <memory>

class NiSkinPartition;

class NiSkinData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiSkinData, NiObject)

public:
    // One weight of a bone: the vertex of the whole mesh it moves and how much.
    struct BoneVertData
    {
        uint16_t m_usVert = 0;
        float m_fWeight = 0.0f;
    };

    // One bone record.
    struct BoneData
    {
        // From skin space into the bone's space.
        NiTransform3D m_kSkinToBone;
        // In the bone's space.
        NiSphereBound m_kBound;
        // m_usVerts entries, or null (not saved, or freed by FreeVertexWeights).
        std::unique_ptr<BoneVertData[]> m_spBoneVertData;
        uint16_t m_usVerts = 0;
    };

    // No partition, no bone records, identity skin transform (the loader's form).
    NiSkinData();
    // Frees every bone's weights, then the records, then releases the old partition.
    ~NiSkinData() override;
    NiSkinData(const NiSkinData&) = delete;
    NiSkinData& operator=(const NiSkinData&) = delete;

    static NiObject* CreateObject();

    // From the root parent's space into the skin's reference space.
    const NiTransform3D& GetSkinTransform() const { return m_kSkinTransform; }
    void SetSkinTransform(const NiTransform3D& kTransform) { m_kSkinTransform = kTransform; }

    uint32_t GetBoneCount() const { return m_uiBones; }
    // The bone records (GetBoneCount of them); null without bones.
    const BoneData* GetBoneData() const { return m_spBoneData.get(); }
    // Replaces every bone record (the old ones and their weights are freed); the records are
    // owned from now on. Null with a count of 0 leaves no bones.
    void SetBoneData(uint32_t uiBones, std::unique_ptr<BoneData[]> spBoneData);

    // Frees every bone record's weight array and clears its pointer; the weight counts stay.
    void FreeVertexWeights();

    // Partition of files from 4.0.0.1 to 10.1.0.100, held here until the skin instance that
    // uses this data takes it (NiSkinInstance::PostResolveLinks); null otherwise.
    NiSkinPartition* GetOldSkinPartition() const { return m_spOldPartition.get(); }
    // Hands the old partition to the caller (reference included) and clears the link.
    NiRefPtr<NiSkinPartition> TakeOldSkinPartition();

    // ---- NiObject operations --------------------------------------------------------------------

    // Skin transform, bone count, the old partition link (4.0.0.1 to 10.1.0.100), has-weights
    // (from 4.1.0.13), per bone its bind transform, bound, weight count and weights, the spare
    // byte of 4.1.0.9. Bone and weight counts are checked against the file.
    void LoadBinary(NiObjectStream& kStream) override;
    // The old partition link of the versions that have it; another class refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The current layout, without the old partition link.
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal skin transforms, bone counts and, per record, bind transforms, bounds, weight counts
    // and identical entries.
    bool IsEqual(const NiObject* pkOther) const override;

private:
    NiRefPtr<NiSkinPartition> m_spOldPartition;
    NiTransform3D m_kSkinTransform;
    uint32_t m_uiBones = 0;
    std::unique_ptr<BoneData[]> m_spBoneData;
};
