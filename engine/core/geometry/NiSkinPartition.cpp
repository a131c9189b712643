/*
 * Reads, writes and compares the pieces of a skin partition and frees them together with the
 * renderer's data for them. Loading takes the piece count, allocates the records, then fills them
 * one at a time: the five counts of a record come first because they size the arrays that follow.
 * Saving writes the same order, so a change to one side needs the same change on the other. A
 * failed check marks the stream malformed and stops the load at that record. Comparison goes from
 * counts to arrays, since the array lengths come from the counts.
 */
#include "engine/core/geometry/NiSkinPartition.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/RendererReleaseHooks.h"

#include <algorithm>

namespace
{
constexpr uint32_t kSkinPartitionFlagsFrom = NiObjectStream::PackVersion(10, 0, 1, 18);
// Bytes of a piece without arrays: five counts and the has-bone-palette byte.
constexpr uint32_t kSkinPartitionRecordBytes = 5 * 2 + 1;

// A presence byte of the current layout, or true for the files before them.
bool ReadSkinPartitionPresence(NiObjectStream& kStream)
{
    // Older files have no byte here, so nothing may be read; consuming one would shift every later
    // field.
    if (kStream.GetFileVersion() < kSkinPartitionFlagsFrom)
        return true;
    uint8_t ucPresent = 0;
    kStream.ReadUInt8(ucPresent);
    return ucPresent != 0;
}

// A new array of ulCount elements read from the file, or null for 0 elements; null (and the
// stream malformed) when the count does not fit in the file.
template <class T>
std::unique_ptr<T[]> ReadSkinPartitionArray(NiObjectStream& kStream, uint64_t ulCount)
{
    if (ulCount == 0)
        return nullptr;
    // The stream calls take 32-bit counts, so a larger value would be cut short by the casts
    // below.
    if (ulCount > UINT32_MAX)
    {
        kStream.SetMalformed("(a skin partition array is too large)");
        return nullptr;
    }
    // Checked before allocating: two corrupt 16-bit counts of 65535 would otherwise ask for
    // 4294836225 weights, about 17 GB of floats.
    if (!kStream.CheckReadCount(uint32_t(ulCount), sizeof(T)))
        return nullptr;
    std::unique_ptr<T[]> spArray(new T[ulCount]);
    kStream.ReadArray(spArray.get(), uint32_t(ulCount));
    return spArray;
}

// Both arrays must hold ulCount elements when present, so callers compare the counts first.
// Weights compare as floats: a not-a-number weight makes two arrays unequal, even a partition and
// itself.
template <class T>
bool SkinPartitionArraysEqual(const std::unique_ptr<T[]>& spA, const std::unique_ptr<T[]>& spB, uint64_t ulCount)
{
    if ((spA == nullptr) != (spB == nullptr))
        return false;
    return spA == nullptr || std::equal(spA.get(), spA.get() + ulCount, spB.get());
}

// Fills one piece and answers false once the stream is malformed. The record may then be partly
// filled, with some arrays still null.
bool LoadSkinPartitionRecord(NiObjectStream& kStream, SkinPartitionRecord& kRecord)
{
    kStream.ReadUInt16(kRecord.m_usVertices);
    kStream.ReadUInt16(kRecord.m_usTriangles);
    kStream.ReadUInt16(kRecord.m_usBones);
    kStream.ReadUInt16(kRecord.m_usStrips);
    kStream.ReadUInt16(kRecord.m_usBonesPerVertex);
    if (kStream.IsMalformed())
        return false;
    // Widened before multiplying, because two 16-bit values are promoted to int and 65535 * 65535
    // would overflow it. 3 vertices with 4 bones each give 12 weights.
    const uint64_t ulWeights = uint64_t(kRecord.m_usVertices) * kRecord.m_usBonesPerVertex;

    kRecord.m_pusBones = ReadSkinPartitionArray<uint16_t>(kStream, kRecord.m_usBones);
    if (ReadSkinPartitionPresence(kStream))
        kRecord.m_pusVertexMap = ReadSkinPartitionArray<uint16_t>(kStream, kRecord.m_usVertices);
    if (ReadSkinPartitionPresence(kStream))
        kRecord.m_pfWeights = ReadSkinPartitionArray<float>(kStream, ulWeights);
    // Strip lengths have no presence byte; the strip count alone tells whether they follow.
    if (kRecord.m_usStrips > 0)
        kRecord.m_pusStripLengths = ReadSkinPartitionArray<uint16_t>(kStream, kRecord.m_usStrips);
    // The index count below depends on the strip lengths, so these must have been read intact
    // first.
    if (kStream.IsMalformed())
        return false;

    if (ReadSkinPartitionPresence(kStream))
    {
        kRecord.m_pusTriList = ReadSkinPartitionArray<uint16_t>(kStream, kRecord.GetIndexCount());
        if (kStream.IsMalformed())
            return false;
        // A present list with an index count of 0 comes back as null, so the loop must not run on
        // it.
        const uint32_t uiIndices = kRecord.m_pusTriList ? kRecord.GetIndexCount() : 0;
        for (uint32_t i = 0; i < uiIndices; ++i)
        {
            if (kRecord.m_pusTriList[i] >= kRecord.m_usVertices)
            {
                kStream.SetMalformed("(a skin partition index names a vertex beyond the piece)");
                return false;
            }
        }
    }

    // This byte is read for every file version, unlike the presence bytes above.
    uint8_t ucHasPalette = 0;
    kStream.ReadUInt8(ucHasPalette);
    if (ucHasPalette != 0)
    {
        kRecord.m_pucBonePalette = ReadSkinPartitionArray<uint8_t>(kStream, ulWeights);
        if (kStream.IsMalformed())
            return false;
        // With no weights the palette stays null despite its byte being set. In a piece of 4
        // bones, entries 0 to 3 pass and 4 is refused.
        for (uint64_t i = 0; kRecord.m_pucBonePalette && i < ulWeights; ++i)
        {
            if (kRecord.m_pucBonePalette[i] >= kRecord.m_usBones)
            {
                kStream.SetMalformed("(a skin partition palette entry names a bone beyond the piece)");
                return false;
            }
        }
    }
    return !kStream.IsMalformed();
}

// Writes nothing for a null array, so the reader must learn of the absence from a presence byte
// written before it.
template <class T>
void WriteSkinPartitionArray(NiObjectStream& kStream, const std::unique_ptr<T[]>& spArray, uint64_t ulCount)
{
    if (spArray && ulCount > 0)
        kStream.WriteArray(spArray.get(), uint32_t(ulCount));
}

// A presence byte, then the array when held.
template <class T>
void WriteSkinPartitionOptional(NiObjectStream& kStream, const std::unique_ptr<T[]>& spArray, uint64_t ulCount)
{
    kStream.WriteUInt8(spArray ? 1 : 0);
    WriteSkinPartitionArray(kStream, spArray, ulCount);
}
} // namespace

NiSkinPartition::NiSkinPartition() = default;

NiSkinPartition::~NiSkinPartition()
{
    // Runs while the pieces still exist, since the hook is handed this object and can reach them
    // through it.
    RendererReleaseSkinPartition(this);
    m_spPartitions.reset();
}

NiObject* NiSkinPartition::CreateObject()
{
    return new NiSkinPartition;
}

void NiSkinPartition::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    uint32_t uiPartitions = 0;
    kStream.ReadUInt32(uiPartitions);
    // A count of 0 leaves the object without pieces. Otherwise each piece needs at least 11 bytes,
    // so 100 pieces need 1100, which bounds the allocation below.
    if (uiPartitions == 0 || !kStream.CheckReadCount(uiPartitions, kSkinPartitionRecordBytes))
        return;
    m_spPartitions.reset(new SkinPartitionRecord[uiPartitions]);
    // Set together with the array, so the count matches the allocated records even if a later one
    // fails to load.
    m_uiPartitions = uiPartitions;
    for (uint32_t i = 0; i < uiPartitions; ++i)
    {
        if (!LoadSkinPartitionRecord(kStream, m_spPartitions[i]))
            return;
    }
}

void NiSkinPartition::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiPartitions);
    for (uint32_t i = 0; i < m_uiPartitions; ++i)
    {
        const SkinPartitionRecord& kRecord = m_spPartitions[i];
        const uint64_t ulWeights = uint64_t(kRecord.m_usVertices) * kRecord.m_usBonesPerVertex;
        kStream.WriteUInt16(kRecord.m_usVertices);
        kStream.WriteUInt16(kRecord.m_usTriangles);
        kStream.WriteUInt16(kRecord.m_usBones);
        kStream.WriteUInt16(kRecord.m_usStrips);
        kStream.WriteUInt16(kRecord.m_usBonesPerVertex);
        // The bone indices are always present in a file.
        for (uint16_t b = 0; b < kRecord.m_usBones; ++b)
            kStream.WriteUInt16(kRecord.m_pusBones ? kRecord.m_pusBones[b] : uint16_t(0));
        WriteSkinPartitionOptional(kStream, kRecord.m_pusVertexMap, kRecord.m_usVertices);
        WriteSkinPartitionOptional(kStream, kRecord.m_pfWeights, ulWeights);
        // Without a presence byte, the reader expects exactly as many lengths as the strip count
        // says; zeros stand in for a missing array to keep the following fields in place.
        for (uint16_t s = 0; s < kRecord.m_usStrips; ++s)
            kStream.WriteUInt16(kRecord.m_pusStripLengths ? kRecord.m_pusStripLengths[s] : uint16_t(0));
        WriteSkinPartitionOptional(kStream, kRecord.m_pusTriList, kRecord.GetIndexCount());
        WriteSkinPartitionOptional(kStream, kRecord.m_pucBonePalette, ulWeights);
    }
}

bool NiSkinPartition::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiSkinPartition* pkPartition = static_cast<const NiSkinPartition*>(pkOther);
    // Must precede the loop, which indexes both arrays with one bound.
    if (m_uiPartitions != pkPartition->m_uiPartitions)
        return false;
    for (uint32_t i = 0; i < m_uiPartitions; ++i)
    {
        const SkinPartitionRecord& kA = m_spPartitions[i];
        const SkinPartitionRecord& kB = pkPartition->m_spPartitions[i];
        if (kA.m_usVertices != kB.m_usVertices || kA.m_usTriangles != kB.m_usTriangles ||
            kA.m_usBones != kB.m_usBones || kA.m_usStrips != kB.m_usStrips ||
            kA.m_usBonesPerVertex != kB.m_usBonesPerVertex)
            return false;
        // One product serves both pieces, as their vertex and bones-per-vertex counts were just
        // found equal.
        const uint64_t ulWeights = uint64_t(kA.m_usVertices) * kA.m_usBonesPerVertex;
        if (!SkinPartitionArraysEqual(kA.m_pusBones, kB.m_pusBones, kA.m_usBones) ||
            !SkinPartitionArraysEqual(kA.m_pusVertexMap, kB.m_pusVertexMap, kA.m_usVertices) ||
            !SkinPartitionArraysEqual(kA.m_pfWeights, kB.m_pfWeights, ulWeights) ||
            !SkinPartitionArraysEqual(kA.m_pusStripLengths, kB.m_pusStripLengths, kA.m_usStrips))
            return false;
        // The index count follows the strip lengths, which are equal by now.
        if (!SkinPartitionArraysEqual(kA.m_pusTriList, kB.m_pusTriList, kA.GetIndexCount()) ||
            !SkinPartitionArraysEqual(kA.m_pucBonePalette, kB.m_pucBonePalette, ulWeights))
            return false;
    }
    return true;
}
