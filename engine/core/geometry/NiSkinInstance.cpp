/*
 * Connects shared skin data to the scene objects that act as its bones and root parent, and uses
 * their world transforms to compute a bound and to deform vertices on the CPU. Loading runs in
 * three steps: LoadBinary queues link ids, ResolveLinks checks and stores the objects, and
 * PostResolveLinks settles the partition and checks its bone indices. Bone i of the pointer array
 * belongs to record i of the skin data, so the two counts have to agree. Bones and root parent are
 * plain pointers that this class does not keep alive, and bone entries may be null.
 */
#include "engine/core/geometry/NiSkinInstance.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/renderer/RendererReleaseHooks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kSkinInstancePartitionLinkFrom = NiObjectStream::PackVersion(10, 1, 0, 101);

// The transform from the root parent's space into skin space: the skin transform after the
// inverse of the root parent's world transform (identity root parent when there is none).
NiTransform3D SkinInstanceBaseTransform(const NiSkinData& kData, const NiAVObject* pkRootParent)
{
    // With unrotated, unscaled objects, an identity skin transform and the root parent at x = 10,
    // a bone at world x = 12 ends up at x = 2.
    const NiTransform3D kRootInverse = pkRootParent ? pkRootParent->GetWorldTransform().Invert() : NiTransform3D();
    return kData.GetSkinTransform().Compose(kRootInverse);
}

// The stride is in bytes, so index 3 with a stride of 32 lies 96 bytes after the base. Widening to
// size_t keeps the product from wrapping at 32 bits.
NiPoint3& SkinInstanceStrided(NiPoint3* pkBase, uint32_t uiIndex, uint32_t uiStride)
{
    return *reinterpret_cast<NiPoint3*>(reinterpret_cast<unsigned char*>(pkBase) + size_t(uiIndex) * uiStride);
}

void SkinInstanceClear(NiPoint3* pkOut, uint32_t uiVertices, uint32_t uiStride)
{
    // Tightly packed points can be cleared as one block, all-zero bytes being 0.0 in each float.
    if (uiStride == sizeof(NiPoint3))
    {
        std::memset(static_cast<void*>(pkOut), 0, size_t(uiVertices) * sizeof(NiPoint3));
        return;
    }
    // With a wider stride, only the point itself is written, so other vertex data interleaved in
    // the buffer survives.
    for (uint32_t i = 0; i < uiVertices; ++i)
        SkinInstanceStrided(pkOut, i, uiStride) = NiPoint3::ZERO;
}

// Byte-wise order of bone names, unnamed bones last.
bool SkinInstanceNameBefore(const char* pcA, const char* pcB)
{
    // A named bone precedes an unnamed one and two unnamed ones are equivalent; sorting needs this
    // consistent order, and strcmp must not receive null.
    if (pcA == nullptr || pcB == nullptr)
        return pcA != nullptr && pcB == nullptr;
    return std::strcmp(pcA, pcB) < 0;
}
} // namespace

NiSkinInstance::NiSkinInstance() = default;

NiSkinInstance::NiSkinInstance(NiSkinData* pkSkinData, NiAVObject* pkRootParent, NiAVObject* const* ppkBones)
    : m_spSkinData(pkSkinData), m_pkRootParent(pkRootParent)
{
    const uint32_t uiBones = pkSkinData ? pkSkinData->GetBoneCount() : 0;
    if (uiBones > 0)
    {
        // The trailing parentheses null every entry, so the bones are defined even when no list is
        // passed. A list that is passed must hold one pointer per bone record; without skin data
        // it is ignored.
        m_spBones.reset(new NiAVObject*[uiBones]());
        if (ppkBones)
            std::copy(ppkBones, ppkBones + uiBones, m_spBones.get());
        m_uiBones = uiBones;
    }
}

NiSkinInstance::~NiSkinInstance()
{
    m_spBones.reset();
    m_uiBones = 0;
    // Called while the partition and skin data are still referenced; they are let go only
    // afterwards.
    RendererReleaseSkinInstance(this);
    m_spSkinPartition = nullptr;
    m_spSkinData = nullptr;
}

NiObject* NiSkinInstance::CreateObject()
{
    return new NiSkinInstance;
}

void NiSkinInstance::SetSkinPartition(NiSkinPartition* pkPartition)
{
    m_spSkinPartition = pkPartition;
}

// Carries each bone's bound into world space, merges them there and converts the union to skin
// space once. The result is a default bound when there is no skin data or no bone is set.
void NiSkinInstance::ComputeModelBound(NiSphereBound& kBound) const
{
    kBound = NiSphereBound();
    if (!m_spSkinData)
        return;
    const NiSkinData::BoneData* pkRecords = m_spSkinData->GetBoneData();
    // The smaller count keeps the index inside both the bone pointers and the records.
    const uint32_t uiBones = std::min(m_uiBones, m_spSkinData->GetBoneCount());
    NiSphereBound kUnion;
    bool bFirst = true;
    for (uint32_t b = 0; b < uiBones; ++b)
    {
        if (m_spBones[b] == nullptr)
            continue;
        NiSphereBound kBoneBound;
        kBoneBound.Transform(pkRecords[b].m_kBound, m_spBones[b]->GetWorldTransform());
        // The first bound is copied instead of merged, so that the default-constructed kUnion does
        // not influence the result.
        if (bFirst)
            kUnion = kBoneBound;
        else
            kUnion.Merge(kBoneBound);
        bFirst = false;
    }
    if (bFirst)
        return;
    kBound.Transform(kUnion, SkinInstanceBaseTransform(*m_spSkinData, m_pkRootParent));
}

// Linear blend skinning: each output starts at zero and every bone adds its transformed vertex
// times the weight. Inputs are tightly packed, while outputs use uiStride. Input and output must
// not overlap, since the outputs are cleared before the inputs are read.
void NiSkinInstance::Deform(const NiPoint3* pkPositions, const NiPoint3* pkNormals, uint32_t uiVertices,
                            NiPoint3* pkOutPositions, NiPoint3* pkOutNormals, NiPoint3* pkOutBinormals,
                            NiPoint3* pkOutTangents, uint32_t uiStride) const
{
    if (pkPositions == nullptr || pkOutPositions == nullptr || uiVertices == 0)
        return;
    // A stride of 0 stands for tightly packed output.
    if (uiStride == 0)
        uiStride = sizeof(NiPoint3);
    // Normals need both their input and their output; binormals and tangents are produced only
    // along with normals and only when both of their outputs are given.
    const bool bNormals = pkNormals != nullptr && pkOutNormals != nullptr;
    const bool bTangentSpace = bNormals && pkOutBinormals != nullptr && pkOutTangents != nullptr;

    SkinInstanceClear(pkOutPositions, uiVertices, uiStride);
    if (bNormals)
        SkinInstanceClear(pkOutNormals, uiVertices, uiStride);
    if (bTangentSpace)
    {
        SkinInstanceClear(pkOutBinormals, uiVertices, uiStride);
        SkinInstanceClear(pkOutTangents, uiVertices, uiStride);
    }
    // Without skin data the outputs are left cleared, not filled with the undeformed input.
    if (!m_spSkinData)
        return;

    const NiTransform3D kBase = SkinInstanceBaseTransform(*m_spSkinData, m_pkRootParent);
    const NiSkinData::BoneData* pkRecords = m_spSkinData->GetBoneData();
    // Binormals and tangents follow the normals in the same input array. For 100 vertices they
    // start at entries 100 and 200, so pkNormals must hold 300 entries when tangent space is
    // requested.
    const NiPoint3* pkBinormals = bTangentSpace ? pkNormals + uiVertices : nullptr;
    const NiPoint3* pkTangents = bTangentSpace ? pkNormals + 2 * size_t(uiVertices) : nullptr;
    const uint32_t uiBones = std::min(m_uiBones, m_spSkinData->GetBoneCount());
    for (uint32_t b = 0; b < uiBones; ++b)
    {
        const NiSkinData::BoneData& kRecord = pkRecords[b];
        // Once the weights have been freed no bone contributes, and the output positions stay
        // zero.
        if (m_spBones[b] == nullptr || kRecord.m_spBoneVertData == nullptr)
            continue;
        // Read from right to left: skin space to bone space, bone to world, world back to skin
        // space. It is combined once per bone so that the inner loop applies a single transform.
        const NiTransform3D kM = kBase.Compose(m_spBones[b]->GetWorldTransform().Compose(kRecord.m_kSkinToBone));
        // Positions need the scale, directions only the rotation, because they are normalised at
        // the end.
        const NiMatrix3x3 kScaledRotate = kM.m_kRotate.Scale(kM.m_fScale);
        const NiMatrix3x3& kRotate = kM.m_kRotate;
        for (uint16_t w = 0; w < kRecord.m_usVerts; ++w)
        {
            const uint32_t v = kRecord.m_spBoneVertData[w].m_usVert;
            // Loading does not compare weight indices with a vertex count, so this test keeps
            // reads and writes inside the arrays.
            if (v >= uiVertices)
                continue;
            const float fWeight = kRecord.m_spBoneVertData[w].m_fWeight;
            const NiPoint3 kMoved = kScaledRotate.TimesPoint(pkPositions[v]).Add(kM.m_kTranslate);
            // Weights are used as stored, without rescaling. Bones that move a vertex to x = 4 and
            // x = 8 with weights 0.75 and 0.25 give 3 + 2 = 5; weights adding up to 0.5 would pull
            // the vertex halfway to the origin.
            SkinInstanceStrided(pkOutPositions, v, uiStride).AddInPlace(kMoved.Scale(fWeight));
            if (!bNormals)
                continue;
            SkinInstanceStrided(pkOutNormals, v, uiStride).AddInPlace(kRotate.TimesPoint(pkNormals[v]).Scale(fWeight));
            if (!bTangentSpace)
                continue;
            SkinInstanceStrided(pkOutBinormals, v, uiStride)
                .AddInPlace(kRotate.TimesPoint(pkBinormals[v]).Scale(fWeight));
            SkinInstanceStrided(pkOutTangents, v, uiStride).AddInPlace(kRotate.TimesPoint(pkTangents[v]).Scale(fWeight));
        }
    }

    // A weighted sum of unit vectors is usually shorter than one: two perpendicular normals at 0.5
    // each give a length of about 0.707.
    if (bNormals)
        NormalizePointArray(pkOutNormals, uiVertices, uiStride);
    if (bTangentSpace)
    {
        NormalizePointArray(pkOutBinormals, uiVertices, uiStride);
        NormalizePointArray(pkOutTangents, uiVertices, uiStride);
    }
}

NiObject* NiSkinInstance::NewCopy(NiCloningContext& kContext)
{
    NiObject* pkCopy = nullptr;
    // Looks for a root parent or bone that already has an entry in the clone map, so the scene
    // objects have to be copied before this runs. If none was, the instance is shared instead of
    // copied.
    bool bAnyCopied = m_pkRootParent != nullptr && kContext.m_kCloneMap.GetAt(m_pkRootParent, pkCopy);
    for (uint32_t b = 0; b < m_uiBones && !bAnyCopied; ++b)
        bAnyCopied = m_spBones[b] != nullptr && kContext.m_kCloneMap.GetAt(m_spBones[b], pkCopy);
    if (!bAnyCopied)
        return this;

    // The copy of a scene object in the map, or the object itself when it was not copied.
    auto kCopyOf = [&kContext](NiAVObject* pkObject) -> NiAVObject* {
        NiObject* pkFound = nullptr;
        if (pkObject == nullptr || !kContext.m_kCloneMap.GetAt(pkObject, pkFound))
            return pkObject;
        return static_cast<NiAVObject*>(pkFound);
    };

    NiSkinInstance* pkInstance = new NiSkinInstance;
    RecordClone(pkInstance, kContext);
    // The copy shares the skin data and partition; only the scene pointers are redirected, each
    // falling back to the original object if it has no copy.
    pkInstance->m_spSkinData = m_spSkinData;
    pkInstance->m_spSkinPartition = m_spSkinPartition;
    pkInstance->m_pkRootParent = kCopyOf(m_pkRootParent);
    if (m_uiBones > 0)
    {
        pkInstance->m_spBones.reset(new NiAVObject*[m_uiBones]);
        for (uint32_t b = 0; b < m_uiBones; ++b)
            pkInstance->m_spBones[b] = kCopyOf(m_spBones[b]);
        pkInstance->m_uiBones = m_uiBones;
    }
    return pkInstance;
}

void NiSkinInstance::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    // The ids are queued as skin data, partition (where the version has it), root parent and bone
    // list. ResolveLinks must fetch them in this same order.
    kStream.ReadLinkId();
    if (kStream.GetFileVersion() >= kSkinInstancePartitionLinkFrom)
        kStream.ReadLinkId();
    kStream.ReadLinkId();
    kStream.ReadLinkIdList();
}

void NiSkinInstance::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);

    NiObject* pkData = kStream.GetObjectFromLinkId();
    NiObject* pkPartition = nullptr;
    if (kStream.GetFileVersion() >= kSkinInstancePartitionLinkFrom)
        pkPartition = kStream.GetObjectFromLinkId();
    NiObject* pkRoot = kStream.GetObjectFromLinkId();
    const uint32_t uiBones = kStream.GetNextLinkCount();
    // Starts with null entries, so a bone of the wrong class leaves a null behind instead of an
    // undefined pointer.
    std::unique_ptr<NiAVObject*[]> spBones(uiBones > 0 ? new NiAVObject*[uiBones]() : nullptr);
    bool bBonesValid = true;
    for (uint32_t b = 0; b < uiBones; ++b)
    {
        NiObject* pkBone = kStream.GetObjectFromLinkId();
        // A null link is valid and leaves that bone unset. The loop goes on after a wrong class,
        // so every queued bone id is still consumed.
        if (pkBone != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkBone))
            bBonesValid = false;
        else
            spBones[b] = static_cast<NiAVObject*>(pkBone);
    }

    if ((pkData != nullptr && !IsKindOf(&NiSkinData::ms_kTypeRecord, pkData)) ||
        (pkPartition != nullptr && !IsKindOf(&NiSkinPartition::ms_kTypeRecord, pkPartition)) ||
        (pkRoot != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkRoot)) || !bBonesValid)
    {
        kStream.SetMalformed("(a skin instance links an object of the wrong class)");
        return;
    }
    NiSkinData* pkSkinData = static_cast<NiSkinData*>(pkData);
    // Checked only when there is skin data, because the bone pointers and bone records are matched
    // by index.
    if (pkSkinData != nullptr && pkSkinData->GetBoneCount() != uiBones)
    {
        kStream.SetMalformed("(a skin instance's bone count differs from its skin data's)");
        return;
    }
    // Members are assigned after all checks, so a refused file leaves the instance's previous
    // links untouched.
    m_spSkinData = pkSkinData;
    m_spSkinPartition = static_cast<NiSkinPartition*>(pkPartition);
    m_pkRootParent = static_cast<NiAVObject*>(pkRoot);
    m_spBones = std::move(spBones);
    m_uiBones = uiBones;
}

void NiSkinInstance::PostResolveLinks(NiObjectStream& kStream)
{
    NiObject::PostResolveLinks(kStream);
    // Depends on the skin data's own ResolveLinks having run, as that is what fills the old link
    // being taken here.
    if (kStream.GetFileVersion() < kSkinInstancePartitionLinkFrom && m_spSkinData)
        m_spSkinPartition = m_spSkinData->TakeOldSkinPartition();

    if (!m_spSkinPartition)
        return;
    // The renderer indexes the bone array with every piece's bone indices.
    const uint32_t uiBones = m_spSkinData ? m_spSkinData->GetBoneCount() : 0;
    const SkinPartitionRecord* pkPieces = m_spSkinPartition->GetPartitions();
    for (uint32_t p = 0; p < m_spSkinPartition->GetPartitionCount(); ++p)
    {
        const SkinPartitionRecord& kPiece = pkPieces[p];
        for (uint16_t b = 0; kPiece.m_pusBones && b < kPiece.m_usBones; ++b)
        {
            // With 20 bones the indices 0 to 19 pass and 20 refuses the file. Without skin data
            // the limit is 0, so any bone index is refused.
            if (kPiece.m_pusBones[b] >= uiBones)
            {
                kStream.SetMalformed("(a skin partition names a bone beyond the skin data's bones)");
                return;
            }
        }
    }
}

bool NiSkinInstance::RegisterForSave(NiObjectStream& kStream)
{
    // A false answer from the base class ends the walk before any linked object is visited.
    if (!NiObject::RegisterForSave(kStream))
        return false;
    if (m_spSkinData)
        m_spSkinData->RegisterForSave(kStream);
    if (m_spSkinPartition)
        m_spSkinPartition->RegisterForSave(kStream);
    if (m_pkRootParent)
        m_pkRootParent->RegisterForSave(kStream);
    for (uint32_t b = 0; b < m_uiBones; ++b)
    {
        if (m_spBones[b])
            m_spBones[b]->RegisterForSave(kStream);
    }
    return true;
}

void NiSkinInstance::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveLinkId(m_spSkinData.get());
    kStream.SaveLinkId(m_spSkinPartition.get());
    kStream.SaveLinkId(m_pkRootParent);
    // The bone array has the skin data's bone count by construction.
    kStream.WriteUInt32(m_uiBones);
    for (uint32_t b = 0; b < m_uiBones; ++b)
        kStream.SaveLinkId(m_spBones[b]);
}

// Skin data and partition are compared by content, so separate but identical objects are equal.
// Root parent and bones are not compared: instances attached to different skeletons can be equal.
bool NiSkinInstance::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiSkinInstance* pkInstance = static_cast<const NiSkinInstance*>(pkOther);
    if ((m_spSkinData == nullptr) != (pkInstance->m_spSkinData == nullptr))
        return false;
    if (m_spSkinData && !m_spSkinData->IsEqual(pkInstance->m_spSkinData.get()))
        return false;
    if ((m_spSkinPartition == nullptr) != (pkInstance->m_spSkinPartition == nullptr))
        return false;
    return !m_spSkinPartition || m_spSkinPartition->IsEqual(pkInstance->m_spSkinPartition.get());
}

void NiSkinInstance::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiSkinInstance::ms_kTypeRecord.GetName()));
    if (m_pkRootParent)
        kLines.Add(ViewerStringText("Root Parent", m_pkRootParent->GetName()));
    if (!m_spSkinData)
        return;
    kLines.Add(ViewerStringUInt("Hardware partitions",
                                m_spSkinPartition ? m_spSkinPartition->GetPartitionCount() : 0u));
    kLines.Add(ViewerStringUInt("Bone Count", m_spSkinData->GetBoneCount()));

    // Only name pointers are collected and sorted, leaving the bone array in its order. The number
    // printed is therefore the position in the sorted list, not the bone index; the stable sort
    // keeps bones of equal name in bone order.
    std::vector<const char*> kNames;
    kNames.reserve(m_uiBones);
    for (uint32_t b = 0; b < m_uiBones; ++b)
        kNames.push_back(m_spBones[b] ? m_spBones[b]->GetName() : nullptr);
    std::stable_sort(kNames.begin(), kNames.end(), SkinInstanceNameBefore);
    for (size_t i = 0; i < kNames.size(); ++i)
    {
        // Two spaces, up to ten digits and the terminator take 13 characters, so the label fits.
        char acLabel[16];
        FormatBounded(acLabel, sizeof(acLabel), "  %3d", int(i));
        kLines.Add(ViewerStringText(acLabel, kNames[i] ? kNames[i] : "<noname>"));
    }
}
