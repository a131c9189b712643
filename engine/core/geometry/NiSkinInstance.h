#pragma once
// NiSkinInstance: binds one skin data object to the bone objects of one scene. A skinned
// geometry points to it; it computes the skinned mesh's model bound and deforms vertices on the
// processor for meshes the renderer does not skin on the graphics hardware.
//
// Lifetime: skin data and partition are owned (shared with clones); the root parent and the
// bones are plain back pointers into the scene that holds the geometry, which must outlive the
// instance. The bone array has exactly one entry per bone record of the skin data: a loaded
// instance whose bone count differs from its data's is refused, as is a partition naming a bone
// beyond the data's bones. The renderer words belong to the renderer, which drops what they
// point to through NiRenderer::PurgeSkinInstance. Main thread only, except reference counting.
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>

class NiAVObject;
class NiPoint3;
class NiSkinData;
class NiSkinPartition;
class NiSphereBound;

class NiSkinInstance : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiSkinInstance, NiObject)

public:
    // Everything null, no bones, the renderer words at their start values (the loader's form).
    NiSkinInstance();
    // Shares the skin data; the root parent and the first bone-count entries of the bone array
    // (the data's bone count; none without data) are copied as plain pointers. No partition.
    NiSkinInstance(NiSkinData* pkSkinData, NiAVObject* pkRootParent, NiAVObject* const* ppkBones);
    // Frees the bone array, asks the current renderer to drop its data for this instance, then
    // releases partition and data.
    ~NiSkinInstance() override;
    NiSkinInstance(const NiSkinInstance&) = delete;
    NiSkinInstance& operator=(const NiSkinInstance&) = delete;

    static NiObject* CreateObject();

    NiSkinData* GetSkinData() const { return m_spSkinData.get(); }
    NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition.get(); }
    // Replaces the partition (references adjusted; null allowed).
    void SetSkinPartition(NiSkinPartition* pkPartition);
    NiAVObject* GetRootParent() const { return m_pkRootParent; }
    // Entries of the bone array (the skin data's bone count).
    uint32_t GetBoneCount() const { return m_uiBones; }
    // The bone array; null without bones. Entries from a file may be null.
    NiAVObject* const* GetBones() const { return m_spBones.get(); }

    // The skinned mesh's model-space bound: the bones' bounds carried into world space by the
    // bones and merged in bone order, then carried by the skin transform after the inverse of
    // the root parent's world transform (identity without a root parent). Without skin data or
    // bones: the empty bound. Null bones are skipped.
    void ComputeModelBound(NiSphereBound& kBound) const;

    // Processor skinning of uiVertices vertices into outputs whose elements lie uiStride bytes
    // apart (0 means 12). Positions are always written; normals when input and output normals
    // are given; binormals and tangents as well when both of their outputs are given (the input
    // normal array then holds normals, binormals and tangents, uiVertices each). Each output is
    // the weighted sum of the bones' transforms of the input (rotation only for the normal
    // vectors), the normal vectors made unit afterwards. Vertices no bone moves end at zero;
    // weights naming a vertex at or beyond uiVertices and null bones are skipped.
    void Deform(const NiPoint3* pkPositions, const NiPoint3* pkNormals, uint32_t uiVertices, NiPoint3* pkOutPositions,
                NiPoint3* pkOutNormals, NiPoint3* pkOutBinormals, NiPoint3* pkOutTangents, uint32_t uiStride) const;

    // ---- Renderer words (used by the renderer only) ---------------------------------------------

    // 0xFFFFFFFF at construction.
    uint32_t GetFrameID() const { return m_uiFrameID; }
    void SetFrameID(uint32_t uiFrameID) { m_uiFrameID = uiFrameID; }
    uint32_t GetBoneMatrixCount() const { return m_uiBoneMatrixCount; }
    void SetBoneMatrixCount(uint32_t uiCount) { m_uiBoneMatrixCount = uiCount; }
    uint32_t GetBoneMatrixLayout() const { return m_uiBoneMatrixLayout; }
    void SetBoneMatrixLayout(uint32_t uiLayout) { m_uiBoneMatrixLayout = uiLayout; }
    void* GetBoneMatrices() const { return m_pvBoneMatrices; }
    void SetBoneMatrices(void* pvMatrices) { m_pvBoneMatrices = pvMatrices; }
    void* GetSkinToWorldMatrix() const { return m_pvSkinToWorldMatrix; }
    void SetSkinToWorldMatrix(void* pvMatrix) { m_pvSkinToWorldMatrix = pvMatrix; }

    // ---- NiObject operations --------------------------------------------------------------------

    // The instance itself when the context holds a copy of neither the root parent nor any
    // bone; otherwise a new instance sharing data and partition whose root parent and bones are
    // the copies from the clone map (or the same objects where there are none).
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // Skin data link, partition link (from 10.1.0.101), root parent link, bone links.
    void LoadBinary(NiObjectStream& kStream) override;
    // The links in reading order; a link to an object of the wrong class, or a bone count that
    // differs from the skin data's, refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The instance, then skin data, partition, root parent and every bone.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The three links, the bone count and the bone links.
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal skin data and partitions (both absent or both present and equal); root parent and
    // bones are not compared.
    bool IsEqual(const NiObject* pkOther) const override;
    // "Root Parent", then with skin data "Hardware partitions", "Bone Count" and the bone names
    // sorted byte-wise (unnamed last, as "<noname>").
    void GetDebugLines(DebugLineArray& kLines) const override;
    // Files before 10.1.0.101: the skin data's partition moves to the instance. Then every
    // partition bone index is checked against the skin data's bones.
    void PostResolveLinks(NiObjectStream& kStream) override;

private:
    NiRefPtr<NiSkinData> m_spSkinData;
    NiRefPtr<NiSkinPartition> m_spSkinPartition;
    NiAVObject* m_pkRootParent = nullptr;
    uint32_t m_uiBones = 0;
    std::unique_ptr<NiAVObject*[]> m_spBones;

    uint32_t m_uiFrameID = 0xFFFFFFFFu;
    uint32_t m_uiBoneMatrixCount = 0;
    uint32_t m_uiBoneMatrixLayout = 0;
    void* m_pvBoneMatrices = nullptr;
    void* m_pvSkinToWorldMatrix = nullptr;
};
