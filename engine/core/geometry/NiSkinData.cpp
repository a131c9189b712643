/*
 * Stores the bind transform, bound and vertex weights of each bone of a skin and moves them to and
 * from scene files. Loading fills the bone records directly but only queues the id of an old
 * partition link; ResolveLinks turns that id into an object, which waits here until
 * TakeOldSkinPartition hands it over. The bone count and the record array change together, so
 * loops over m_uiBones need no null test on the array. A record's weights may be absent while its
 * weight count remains, and code that reads weights has to test the pointer.
 */
#include "engine/core/geometry/NiSkinData.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/geometry/NiSkinPartition.h"

namespace
{
constexpr uint32_t kSkinDataOldPartitionFrom = NiObjectStream::PackVersion(4, 0, 0, 1);
constexpr uint32_t kSkinDataOldPartitionUpTo = NiObjectStream::PackVersion(10, 1, 0, 100);
constexpr uint32_t kSkinDataHasWeightsFrom = NiObjectStream::PackVersion(4, 1, 0, 13);
constexpr uint32_t kSkinDataSpareByteVersion = NiObjectStream::PackVersion(4, 1, 0, 9);

// Bytes of one bone record without its weights: bind transform, bound, weight count.
constexpr uint32_t kSkinDataBoneRecordBytes = 13 * 4 + 4 * 4 + 2;
// Bytes of one weight entry in a file: vertex index and weight.
constexpr uint32_t kSkinDataWeightBytes = 2 + 4;

// LoadBinary and ResolveLinks must share this test: an id queued by one and not fetched by the
// other would shift the links resolved after it. Both end versions are included.
bool SkinDataHasOldPartitionLink(uint32_t uiVersion)
{
    return uiVersion >= kSkinDataOldPartitionFrom && uiVersion <= kSkinDataOldPartitionUpTo;
}
} // namespace

NiSkinData::NiSkinData() = default;

NiSkinData::~NiSkinData()
{
    // Has to come before the records are released, because it indexes them by m_uiBones, which is
    // not reset here.
    FreeVertexWeights();
    m_spBoneData.reset();
    m_spOldPartition = nullptr;
}

NiObject* NiSkinData::CreateObject()
{
    return new NiSkinData;
}

void NiSkinData::SetBoneData(uint32_t uiBones, std::unique_ptr<BoneData[]> spBoneData)
{
    m_spBoneData = std::move(spBoneData);
    // A null array forces the count to 0, whatever was passed, which keeps the loops over the
    // bones from dereferencing null. Otherwise the array must hold at least uiBones records.
    m_uiBones = m_spBoneData ? uiBones : 0;
}

void NiSkinData::FreeVertexWeights()
{
    for (uint32_t i = 0; i < m_uiBones; ++i)
        m_spBoneData[i].m_spBoneVertData.reset();
}

// Moves the reference out, so a second call answers null.
NiRefPtr<NiSkinPartition> NiSkinData::TakeOldSkinPartition()
{
    NiRefPtr<NiSkinPartition> spPartition = std::move(m_spOldPartition);
    m_spOldPartition = nullptr;
    return spPartition;
}

void NiSkinData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    const uint32_t uiVersion = kStream.GetFileVersion();

    m_kSkinTransform.LoadBinary(kStream);
    // Held in a local until the check has passed and the array exists, so a refused count never
    // reaches m_uiBones.
    uint32_t uiBones = 0;
    kStream.ReadUInt32(uiBones);
    if (SkinDataHasOldPartitionLink(uiVersion))
        kStream.ReadLinkId();

    bool bHasWeights = true;
    if (uiVersion >= kSkinDataHasWeightsFrom)
    {
        uint8_t ucHasWeights = 0;
        kStream.ReadUInt8(ucHasWeights);
        bHasWeights = ucHasWeights != 0;
    }
    // A record takes at least 52 + 16 + 2 = 70 bytes, so a count of 10 bones claims 700 bytes of
    // the file.
    if (kStream.IsMalformed() || !kStream.CheckReadCount(uiBones, kSkinDataBoneRecordBytes))
        return;

    if (uiBones > 0)
    {
        m_spBoneData.reset(new BoneData[uiBones]);
        m_uiBones = uiBones;
    }
    for (uint32_t i = 0; i < uiBones; ++i)
    {
        BoneData& kBone = m_spBoneData[i];
        kBone.m_kSkinToBone.LoadBinary(kStream);
        kBone.m_kBound.LoadBinary(kStream);
        kStream.ReadUInt16(kBone.m_usVerts);
        if (kStream.IsMalformed())
            return;
        // The weight count is kept even when the weights are missing, leaving a null array beside
        // a non-zero count.
        if (!bHasWeights || kBone.m_usVerts == 0)
            continue;
        if (!kStream.CheckReadCount(kBone.m_usVerts, kSkinDataWeightBytes))
            return;
        kBone.m_spBoneVertData.reset(new BoneVertData[kBone.m_usVerts]);
        for (uint16_t w = 0; w < kBone.m_usVerts; ++w)
        {
            kStream.ReadUInt16(kBone.m_spBoneVertData[w].m_usVert);
            kStream.ReadFloat(kBone.m_spBoneVertData[w].m_fWeight);
        }
        if (kStream.IsMalformed())
            return;
    }

    // Present in exactly this one version; the value is dropped.
    if (uiVersion == kSkinDataSpareByteVersion)
    {
        uint8_t ucSpare = 0;
        kStream.ReadUInt8(ucSpare);
    }
}

void NiSkinData::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    if (!SkinDataHasOldPartitionLink(kStream.GetFileVersion()))
        return;
    NiObject* pkLinked = kStream.GetObjectFromLinkId();
    // A null link is accepted and means no partition; the class is tested before the cast below
    // relies on it.
    if (pkLinked != nullptr && !IsKindOf(&NiSkinPartition::ms_kTypeRecord, pkLinked))
    {
        kStream.SetMalformed("(skin data links an object that is not a skin partition)");
        return;
    }
    m_spOldPartition = static_cast<NiSkinPartition*>(pkLinked);
}

void NiSkinData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    m_kSkinTransform.SaveBinary(kStream);
    kStream.WriteUInt32(m_uiBones);

    // Weights travel when any record holds them: a first bone that moves no vertex (as a
    // skeleton's root often does) must not make the writer drop every other bone's weights.
    bool bHasWeights = false;
    for (uint32_t i = 0; i < m_uiBones && !bHasWeights; ++i)
        bHasWeights = m_spBoneData[i].m_spBoneVertData != nullptr;
    kStream.WriteUInt8(bHasWeights ? 1 : 0);

    for (uint32_t i = 0; i < m_uiBones; ++i)
    {
        BoneData& kBone = m_spBoneData[i];
        kBone.m_kSkinToBone.SaveBinary(kStream);
        kBone.m_kBound.SaveBinary(kStream);
        kStream.WriteUInt16(kBone.m_usVerts);
        if (!bHasWeights)
            continue;
        // The reader takes m_usVerts entries of every record: a record whose weights were
        // freed writes zero entries so the file stays readable.
        for (uint16_t w = 0; w < kBone.m_usVerts; ++w)
        {
            // The substitute entry is vertex 0 with weight 0, which adds nothing when a mesh is
            // deformed.
            const BoneVertData kEntry = kBone.m_spBoneVertData ? kBone.m_spBoneVertData[w] : BoneVertData{};
            kStream.WriteUInt16(kEntry.m_usVert);
            kStream.WriteFloat(kEntry.m_fWeight);
        }
    }
}

bool NiSkinData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiSkinData* pkData = static_cast<const NiSkinData*>(pkOther);
    if (m_kSkinTransform.Differs(pkData->m_kSkinTransform) || m_uiBones != pkData->m_uiBones)
        return false;
    for (uint32_t i = 0; i < m_uiBones; ++i)
    {
        const BoneData& kA = m_spBoneData[i];
        const BoneData& kB = pkData->m_spBoneData[i];
        if (kA.m_kSkinToBone.Differs(kB.m_kSkinToBone) || !kA.m_kBound.Equals(kB.m_kBound) ||
            kA.m_usVerts != kB.m_usVerts)
            return false;
        // Freed weights count as a difference, even if the weight counts still agree.
        if ((kA.m_spBoneVertData == nullptr) != (kB.m_spBoneVertData == nullptr))
            return false;
        if (kA.m_spBoneVertData == nullptr)
            continue;
        // Entries are compared by position, so the same weights in another order are unequal.
        for (uint16_t w = 0; w < kA.m_usVerts; ++w)
        {
            if (kA.m_spBoneVertData[w].m_usVert != kB.m_spBoneVertData[w].m_usVert ||
                kA.m_spBoneVertData[w].m_fWeight != kB.m_spBoneVertData[w].m_fWeight)
                return false;
        }
    }
    return true;
}
