/*
 * Loads, checks, saves, compares and lists extra per-vertex streams, whose descriptions point by
 * block index and byte offset into byte buffers owned by the object. LoadBinary reads the
 * descriptions first, then has LoadDataBlock fill the blocks group by group, and last tests that
 * each usable stream stays inside its block. GetDataStream repeats that test at use, through the
 * same AgdStreamReach, before it hands out a pointer. SaveBinary writes the same layout back;
 * since groups are not kept in memory, SaveDataBlock works them out again from the stream offsets.
 * The vertex count scales every size calculation, so it has to be read before the blocks.
 */
#include "engine/core/geometry/NiAdditionalGeometryData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Bytes of one description in a file: six 32-bit fields and the flags byte.
constexpr uint32_t kAgdDescriptionBytes = 6 * 4 + 1;

// Indexed directly by type code, so the order must follow the Types enum. The extra entry lets
// GetTypeName accept AGD_NITYPE_COUNT itself.
const char* const kAgdTypeNames[NiAdditionalGeometryData::AGD_NITYPE_COUNT + 1] = {
    "AGD_NITYPE_INVALID", "AGD_NITYPE_FLOAT1",  "AGD_NITYPE_FLOAT2",  "AGD_NITYPE_FLOAT3",  "AGD_NITYPE_FLOAT4",
    "AGD_NITYPE_LONG1",   "AGD_NITYPE_LONG2",   "AGD_NITYPE_LONG3",   "AGD_NITYPE_LONG4",   "AGD_NITYPE_ULONG1",
    "AGD_NITYPE_ULONG2",  "AGD_NITYPE_ULONG3",  "AGD_NITYPE_ULONG4",  "AGD_NITYPE_SHORT1",  "AGD_NITYPE_SHORT2",
    "AGD_NITYPE_SHORT3",  "AGD_NITYPE_SHORT4",  "AGD_NITYPE_USHORT1", "AGD_NITYPE_USHORT2", "AGD_NITYPE_USHORT3",
    "AGD_NITYPE_USHORT4", "AGD_NITYPE_BYTE1",   "AGD_NITYPE_BYTE2",   "AGD_NITYPE_BYTE3",   "AGD_NITYPE_BYTE4",
    "AGD_NITYPE_UBYTE1",  "AGD_NITYPE_UBYTE2",  "AGD_NITYPE_UBYTE3",  "AGD_NITYPE_UBYTE4",  "AGD_NITYPE_BLEND1",
    "AGD_NITYPE_BLEND2",  "AGD_NITYPE_BLEND3",  "AGD_NITYPE_BLEND4",  "AGD_NITYPE_COUNT",
};

// One past the last byte a reader of the stream touches: the last element's offset plus the
// larger of the unit size and the type's bytes. The offset itself for no vertices.
uint64_t AgdStreamReach(const NiAdditionalGeometryData::DataStream& kDesc, uint16_t usVertices)
{
    // Returning early also keeps usVertices - 1 from going negative in the sum below.
    if (usVertices == 0)
        return kDesc.m_uiBlockOffset;
    uint32_t auiSizes[4];
    const uint32_t uiCount = NiAdditionalGeometryData::GetTypeComponents(kDesc.m_uiType, auiSizes);
    uint64_t ulTypeBytes = 0;
    for (uint32_t i = 0; i < uiCount; ++i)
        ulTypeBytes += auiSizes[i];
    // The sum is done in 64 bits because offset and stride come from the file and could wrap in
    // 32. For example, offset 12, stride 20, unit size 8, type FLOAT2 and 3 vertices give 12 + 2 *
    // 20 + 8 = 60, exactly the end of three interleaved 20-byte vertices.
    return uint64_t(kDesc.m_uiBlockOffset) + uint64_t(usVertices - 1) * kDesc.m_uiStride +
           std::max<uint64_t>(kDesc.m_uiUnitSize, ulTypeBytes);
}

const char* AgdConsistencyName(uint8_t ucFlags)
{
    // The two consistency bits are compared as one value, so 0 and also 6 (both bits set) fall to
    // the default and read as STATIC. The keep bit is masked out first.
    switch (ucFlags & NiAdditionalGeometryData::AGD_CONSISTENCY_MASK)
    {
    case NiAdditionalGeometryData::AGD_MUTABLE:
        return "MUTABLE";
    case NiAdditionalGeometryData::AGD_VOLATILE:
        return "VOLATILE";
    default:
        return "STATIC";
    }
}
} // namespace

NiAdditionalGeometryData::NiAdditionalGeometryData() = default;

NiAdditionalGeometryData::~NiAdditionalGeometryData()
{
    // The descriptions must still exist here: RemoveDataBlock with clearing writes into them, so
    // they are released after the loop.
    for (uint32_t i = 0; i < m_aDataBlocks.GetSize(); ++i)
        RemoveDataBlock(i, true);
    m_spDataStreams.reset();
    m_uiDataStreamCount = 0;
}

NiObject* NiAdditionalGeometryData::CreateObject()
{
    return new NiAdditionalGeometryData;
}

const char* NiAdditionalGeometryData::GetTypeName(uint32_t uiType)
{
    // The comparison includes AGD_NITYPE_COUNT because the table has a name for it; larger codes,
    // which a file may contain, get the fallback text.
    return uiType <= AGD_NITYPE_COUNT ? kAgdTypeNames[uiType] : "UNKNOWN!!!";
}

uint32_t NiAdditionalGeometryData::GetTypeComponents(uint32_t uiType, uint32_t auiSizes[4])
{
    // auiSizes is left untouched in this case, so callers must read no more entries than the
    // returned count.
    if (uiType == AGD_NITYPE_INVALID || uiType >= AGD_NITYPE_COUNT)
        return 0;
    // Codes come in runs of four (1 to 4 components) per element kind.
    const uint32_t uiKind = (uiType - 1) / 4;
    // Subtracting 1 first makes FLOAT1 the start of run 0. For example, SHORT2 is code 14: 13 / 4
    // = 3 picks the 2-byte kind and 13 % 4 + 1 = 2 components, so the sizes are 2, 2.
    const uint32_t uiCount = (uiType - 1) % 4 + 1;
    static const uint32_t kauiKindBytes[8] = {4, 4, 4, 2, 2, 1, 1, 1};
    for (uint32_t i = 0; i < uiCount; ++i)
        auiSizes[i] = kauiKindBytes[uiKind];
    return uiCount;
}

const NiAdditionalGeometryData::DataStream* NiAdditionalGeometryData::GetDataStreamDescription(uint32_t uiStream) const
{
    // The pointer leads into the object's own array, so it must not be kept beyond the object's
    // life, and RemoveDataBlock with clearing changes what it shows.
    return uiStream < m_uiDataStreamCount ? &m_spDataStreams[uiStream] : nullptr;
}

// The outputs are filled step by step as the checks proceed, so after a false answer some of them
// may already be written while rpvData is unchanged. Callers must test the result before using any
// of them.
bool NiAdditionalGeometryData::GetDataStream(uint32_t uiStream, void*& rpvData, uint32_t& ruiType,
                                             uint16_t& rusVertexCount, uint32_t& ruiTotalSize, uint32_t& ruiUnitSize,
                                             uint32_t& ruiStride) const
{
    if (uiStream >= m_uiDataStreamCount || !m_spDataStreams)
        return false;
    const DataStream& kStream = m_spDataStreams[uiStream];
    ruiType = kStream.m_uiType;
    if (ruiType == AGD_NITYPE_INVALID)
        return false;
    rusVertexCount = m_usVertexCount;
    ruiTotalSize = kStream.m_uiTotalSize;
    ruiUnitSize = kStream.m_uiUnitSize;
    ruiStride = kStream.m_uiStride;
    const DataBlock* pkBlock = m_aDataBlocks.GetAt(kStream.m_uiBlockIndex);
    // An offset equal to the block size passes this test. With no vertices the stream is then
    // accepted and the pointer stands one past the last byte; with vertices the reach test below
    // rejects it, since a valid type takes at least one byte.
    if (kStream.m_uiBlockIndex >= m_aDataBlocks.GetSize() || pkBlock == nullptr ||
        kStream.m_uiBlockOffset > pkBlock->m_uiDataBlockSize)
        return false;
    // The renderer reads every vertex's element through the stride: all of them must lie inside
    // the block.
    if (AgdStreamReach(kStream, m_usVertexCount) > pkBlock->m_uiDataBlockSize)
        return false;
    // The pointer is borrowed: the block keeps ownership, and RemoveDataBlock or the destructor
    // ends its validity.
    rpvData = pkBlock->m_pucDataBlock.get() + kStream.m_uiBlockOffset;
    return true;
}

// With bClear false the descriptions go on naming the emptied slot; GetDataStream then answers
// false for them because the slot is null.
bool NiAdditionalGeometryData::RemoveDataBlock(uint32_t uiBlock, bool bClear)
{
    if (uiBlock >= m_aDataBlocks.GetSize() || m_aDataBlocks.GetAt(uiBlock) == nullptr)
        return false;
    delete m_aDataBlocks.GetAt(uiBlock);
    // The slot is nulled rather than taken out, so the indices of the other blocks, which
    // descriptions refer to, stay valid. It also makes a second removal of the same index answer
    // false instead of freeing twice.
    m_aDataBlocks.SetAt(uiBlock, nullptr);
    if (bClear)
    {
        for (uint32_t i = 0; i < m_uiDataStreamCount; ++i)
        {
            DataStream& kStream = m_spDataStreams[i];
            if (kStream.m_uiBlockIndex != uiBlock)
                continue;
            // A fresh DataStream carries AGD_MUTABLE as its flags, so the old byte is saved and
            // put back around the reset.
            const uint8_t ucFlags = kStream.m_ucFlags;
            kStream = DataStream();
            kStream.m_ucFlags = ucFlags;
        }
    }
    return true;
}

void NiAdditionalGeometryData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    kStream.ReadUInt16(m_usVertexCount);
    uint32_t uiStreams = 0;
    kStream.ReadUInt32(uiStreams);
    // The count is tested before it sizes an allocation: 100 descriptions, for instance, need 100
    // * 25 = 2500 bytes in the file.
    if (!kStream.CheckReadCount(uiStreams, kAgdDescriptionBytes))
        return;
    if (uiStreams > 0)
    {
        m_spDataStreams.reset(new DataStream[uiStreams]);
        // Count and array are set together, before the fields are read. If loading stops later,
        // descriptions not yet read still hold their defaults, whose type 0 makes GetDataStream
        // refuse them.
        m_uiDataStreamCount = uiStreams;
    }
    for (uint32_t i = 0; i < uiStreams; ++i)
    {
        DataStream& kDesc = m_spDataStreams[i];
        kStream.ReadUInt32(kDesc.m_uiType);
        kStream.ReadUInt32(kDesc.m_uiUnitSize);
        kStream.ReadUInt32(kDesc.m_uiTotalSize);
        kStream.ReadUInt32(kDesc.m_uiStride);
        kStream.ReadUInt32(kDesc.m_uiBlockIndex);
        kStream.ReadUInt32(kDesc.m_uiBlockOffset);
        kStream.ReadUInt8(kDesc.m_ucFlags);
    }

    uint32_t uiBlocks = 0;
    kStream.ReadUInt32(uiBlocks);
    // A block takes at least its one presence byte, even when the slot is empty, hence the element
    // size of 1.
    if (!kStream.CheckReadCount(uiBlocks, 1))
        return;
    m_aDataBlocks.SetSize(uiBlocks);
    for (uint32_t b = 0; b < uiBlocks; ++b)
    {
        uint8_t ucHasBlock = 0;
        if (!kStream.ReadUInt8(ucHasBlock))
            return;
        // An absent block leaves its slot null but still uses up an index, so later blocks keep
        // the numbers the descriptions use.
        if (ucHasBlock != 0 && !LoadDataBlock(kStream, b))
            return;
    }

    // Every element of a stream the renderer can reach must lie inside its block.
    for (uint32_t i = 0; i < m_uiDataStreamCount; ++i)
    {
        const DataStream& kDesc = m_spDataStreams[i];
        const DataBlock* pkBlock = m_aDataBlocks.GetAt(kDesc.m_uiBlockIndex);
        // Streams without a type or without a block are allowed in a file. They are skipped
        // because GetDataStream never gives out a pointer for them.
        if (kDesc.m_uiType == AGD_NITYPE_INVALID || pkBlock == nullptr)
            continue;
        if (AgdStreamReach(kDesc, m_usVertexCount) > pkBlock->m_uiDataBlockSize)
        {
            kStream.SetMalformed("(an extra vertex stream reaches beyond its data block)");
            return;
        }
    }
}

// Layout read: block size, group count, the offsets of the groups together, then for each group
// its component count, component sizes and bytes. SaveDataBlock must write the same order.
bool NiAdditionalGeometryData::LoadDataBlock(NiObjectStream& kStream, uint32_t uiBlock)
{
    uint32_t uiSize = 0;
    kStream.ReadUInt32(uiSize);
    // A block is filled from the file: one larger than what is left of it cannot be real.
    if (!kStream.CheckReadCount(uiSize, 1))
        return false;
    DataBlock* pkBlock = new DataBlock;
    pkBlock->m_uiDataBlockSize = uiSize;
    // The trailing parentheses zero the buffer, so bytes that no group covers have a defined
    // value. An empty block has a null pointer, which later code must not read through.
    pkBlock->m_pucDataBlock.reset(uiSize > 0 ? new unsigned char[uiSize]() : nullptr);
    // The block goes into its slot before its contents are read, so the array already owns it if a
    // check below fails, and the destructor frees it.
    m_aDataBlocks.SetAt(uiBlock, pkBlock);

    uint32_t uiGroups = 0;
    kStream.ReadUInt32(uiGroups);
    // This must come before the offsets are read, as they go into a fixed array of kMaxGroups
    // entries; the component test below protects auiSizes in the same way.
    if (uiGroups > kMaxGroups)
    {
        kStream.SetMalformed("(a data block holds more than 25 groups)");
        return false;
    }
    uint32_t auiOffsets[kMaxGroups] = {};
    if (!kStream.ReadArray(auiOffsets, uiGroups))
        return false;
    for (uint32_t g = 0; g < uiGroups; ++g)
    {
        uint32_t uiComponents = 0;
        kStream.ReadUInt32(uiComponents);
        if (uiComponents > kMaxComponents)
        {
            kStream.SetMalformed("(a data group holds more than 25 components)");
            return false;
        }
        uint32_t auiSizes[kMaxComponents] = {};
        if (!kStream.ReadArray(auiSizes, uiComponents))
            return false;
        // One vertex's share of the group: a FLOAT3 interleaved with a FLOAT2 gives five sizes of
        // 4, so 20 bytes, and 100 vertices make 2000. In 64 bits even 25 maximal sizes times 65535
        // vertices cannot overflow.
        uint64_t ulUnit = 0;
        for (uint32_t c = 0; c < uiComponents; ++c)
            ulUnit += auiSizes[c];
        const uint64_t ulBytes = ulUnit * m_usVertexCount;
        if (uint64_t(auiOffsets[g]) + ulBytes > uiSize)
        {
            kStream.SetMalformed("(a data group reaches beyond its data block)");
            return false;
        }
        // Nothing follows in the file for such a group, and SaveDataBlock likewise writes nothing.
        // The skip also avoids forming an address from the null buffer of an empty block.
        if (ulBytes == 0)
            continue;
        // Narrowing to 32 bits loses nothing, since the test above has shown ulBytes to be no
        // larger than uiSize. The component sizes go along so the stream can handle byte order per
        // component.
        if (!kStream.CheckReadCount(uint32_t(ulBytes), 1) ||
            !kStream.Read(pkBlock->m_pucDataBlock.get() + auiOffsets[g], uint32_t(ulBytes), auiSizes, uiComponents))
            return false;
    }
    return true;
}

// Writes fields in exactly the order LoadBinary reads them; a change to one needs the same change
// in the other.
void NiAdditionalGeometryData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteUInt16(m_usVertexCount);
    kStream.WriteUInt32(m_uiDataStreamCount);
    for (uint32_t i = 0; i < m_uiDataStreamCount; ++i)
    {
        const DataStream& kDesc = m_spDataStreams[i];
        kStream.WriteUInt32(kDesc.m_uiType);
        kStream.WriteUInt32(kDesc.m_uiUnitSize);
        kStream.WriteUInt32(kDesc.m_uiTotalSize);
        kStream.WriteUInt32(kDesc.m_uiStride);
        kStream.WriteUInt32(kDesc.m_uiBlockIndex);
        kStream.WriteUInt32(kDesc.m_uiBlockOffset);
        kStream.WriteUInt8(kDesc.m_ucFlags);
    }
    const uint32_t uiBlocks = m_aDataBlocks.GetSize();
    kStream.WriteUInt32(uiBlocks);
    for (uint32_t b = 0; b < uiBlocks; ++b)
    {
        // Empty slots are written as a 0 byte instead of being dropped, so the block indices in
        // the descriptions stay true after loading.
        const bool bPresent = m_aDataBlocks.GetAt(b) != nullptr;
        kStream.WriteUInt8(bPresent ? 1 : 0);
        if (bPresent)
            SaveDataBlock(kStream, b);
    }
}

void NiAdditionalGeometryData::SaveDataBlock(NiObjectStream& kStream, uint32_t uiBlock) const
{
    // The slot is dereferenced without a test, so the caller must have found a block in it, as
    // SaveBinary does.
    const DataBlock& kBlock = *m_aDataBlocks.GetAt(uiBlock);
    kStream.WriteUInt32(kBlock.m_uiDataBlockSize);

    std::vector<const DataStream*> kStreams;
    for (uint32_t i = 0; i < m_uiDataStreamCount; ++i)
    {
        if (m_spDataStreams[i].m_uiBlockIndex == uiBlock)
            kStreams.push_back(&m_spDataStreams[i]);
    }
    // Grouping below makes a single pass and relies on ascending offsets. The stable sort keeps
    // streams with equal offsets in description order, so the output is repeatable.
    std::stable_sort(kStreams.begin(), kStreams.end(), [](const DataStream* pkA, const DataStream* pkB) {
        return pkA->m_uiBlockOffset < pkB->m_uiBlockOffset;
    });

    // Groups: a stream that starts beyond the range of the stream that opened the current group
    // opens a new one; interleaved and adjoining streams share a group. The first group is
    // written at offset 0.
    struct Group
    {
        uint32_t uiOffset;
        std::vector<uint32_t> kSizes;
    };
    std::vector<Group> kGroups;
    uint64_t ulOpenerEnd = 0;
    for (const DataStream* pkDesc : kStreams)
    {
        // The end compared is the opener's and is not moved by streams that join. With an opener
        // at offset 0 and total size 1200, streams at 12 and at 1200 join it, while one at 1300
        // opens a new group.
        if (kGroups.empty() || pkDesc->m_uiBlockOffset > ulOpenerEnd)
        {
            kGroups.push_back({kGroups.empty() ? 0u : pkDesc->m_uiBlockOffset, {}});
            ulOpenerEnd = uint64_t(pkDesc->m_uiBlockOffset) + pkDesc->m_uiTotalSize;
        }
        uint32_t auiSizes[4];
        const uint32_t uiCount = GetTypeComponents(pkDesc->m_uiType, auiSizes);
        // Sizes are appended in offset order, which gives the component order within one
        // interleaved vertex. A stream of type 0 adds none, so a group may end up with no
        // components and no bytes.
        kGroups.back().kSizes.insert(kGroups.back().kSizes.end(), auiSizes, auiSizes + uiCount);
    }

    kStream.WriteUInt32(uint32_t(kGroups.size()));
    // The offsets are written together ahead of the groups, because LoadDataBlock reads them as
    // one array.
    for (const Group& kGroup : kGroups)
        kStream.WriteUInt32(kGroup.uiOffset);
    for (const Group& kGroup : kGroups)
    {
        kStream.WriteUInt32(uint32_t(kGroup.kSizes.size()));
        uint64_t ulUnit = 0;
        for (uint32_t uiSize : kGroup.kSizes)
        {
            kStream.WriteUInt32(uiSize);
            ulUnit += uiSize;
        }
        const uint64_t ulBytes = ulUnit * m_usVertexCount;
        if (ulBytes == 0)
            continue;
        // Bytes the descriptions claim beyond the block are written as zeros, so the file keeps
        // its layout without reading outside the block.
        std::vector<unsigned char> kBytes(size_t(ulBytes), 0);
        // Guards the unsigned subtraction below from wrapping, and keeps an empty block's null
        // buffer out of memcpy. For a block of 100 bytes and a group at offset 60 claiming 80, 40
        // bytes are copied and 40 stay zero.
        if (kGroup.uiOffset < kBlock.m_uiDataBlockSize)
        {
            const uint64_t ulAvailable = std::min<uint64_t>(ulBytes, kBlock.m_uiDataBlockSize - kGroup.uiOffset);
            std::memcpy(kBytes.data(), kBlock.m_pucDataBlock.get() + kGroup.uiOffset, size_t(ulAvailable));
        }
        kStream.Write(kBytes.data(), uint32_t(ulBytes), kGroup.kSizes.data(), uint32_t(kGroup.kSizes.size()));
    }
}

bool NiAdditionalGeometryData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiAdditionalGeometryData* pkData = static_cast<const NiAdditionalGeometryData*>(pkOther);
    // Equal stream counts are needed before the loop below, which uses one index for both
    // description arrays.
    if (m_usVertexCount != pkData->m_usVertexCount || m_uiDataStreamCount != pkData->m_uiDataStreamCount)
        return false;
    for (uint32_t i = 0; i < m_uiDataStreamCount; ++i)
    {
        const DataStream& kA = m_spDataStreams[i];
        const DataStream& kB = pkData->m_spDataStreams[i];
        // Fields are compared one at a time rather than as raw memory, since padding after the
        // flags byte could differ between equal descriptions.
        if (kA.m_uiType != kB.m_uiType || kA.m_uiUnitSize != kB.m_uiUnitSize || kA.m_uiTotalSize != kB.m_uiTotalSize ||
            kA.m_uiStride != kB.m_uiStride || kA.m_uiBlockIndex != kB.m_uiBlockIndex ||
            kA.m_uiBlockOffset != kB.m_uiBlockOffset || kA.m_ucFlags != kB.m_ucFlags)
            return false;
    }
    for (uint32_t b = 0; b < m_aDataBlocks.GetSize(); ++b)
    {
        const DataBlock* pkA = m_aDataBlocks.GetAt(b);
        const DataBlock* pkB = pkData->m_aDataBlocks.GetAt(b);
        if ((pkA == nullptr) != (pkB == nullptr))
            return false;
        if (pkA == nullptr)
            continue;
        if (pkA->m_uiDataBlockSize != pkB->m_uiDataBlockSize)
            return false;
        // Zero-sized blocks are equal without a look at their bytes, as their buffers may be null.
        // Otherwise the whole buffer counts, including bytes no stream describes.
        if (pkA->m_uiDataBlockSize > 0 &&
            std::memcmp(pkA->m_pucDataBlock.get(), pkB->m_pucDataBlock.get(), pkA->m_uiDataBlockSize) != 0)
            return false;
    }
    return true;
}

void NiAdditionalGeometryData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAdditionalGeometryData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("m_usVertexCount", m_usVertexCount));
    kLines.Add(ViewerStringUInt("m_uiDataStreamCount", m_uiDataStreamCount));
    for (uint32_t i = 0; i < m_uiDataStreamCount; ++i)
    {
        const DataStream& kDesc = m_spDataStreams[i];
        kLines.Add(ViewerStringUInt("    DataStream Index", i));
        kLines.Add(ViewerStringText("        m_uiType", GetTypeName(kDesc.m_uiType)));
        kLines.Add(ViewerStringUInt("        m_uiUnitSize", kDesc.m_uiUnitSize));
        kLines.Add(ViewerStringUInt("        m_uiTotalSize", kDesc.m_uiTotalSize));
        kLines.Add(ViewerStringUInt("        m_uiStride", kDesc.m_uiStride));
        kLines.Add(ViewerStringUInt("        m_uiBlockIndex", kDesc.m_uiBlockIndex));
        kLines.Add(ViewerStringUInt("        m_uiBlockOffset", kDesc.m_uiBlockOffset));
        kLines.Add(ViewerStringBool("        Keep", (kDesc.m_ucFlags & AGD_KEEP) != 0));
        kLines.Add(ViewerStringText("        Consistency", AgdConsistencyName(kDesc.m_ucFlags)));
    }
    kLines.Add(ViewerStringUInt("m_aDataBlocks.GetSize()", m_aDataBlocks.GetSize()));
    // Empty slots are listed too, so the printed index matches the m_uiBlockIndex values shown for
    // the streams above.
    for (uint32_t b = 0; b < m_aDataBlocks.GetSize(); ++b)
    {
        kLines.Add(ViewerStringUInt("    DataBlock Index", b));
        const DataBlock* pkBlock = m_aDataBlocks.GetAt(b);
        if (pkBlock)
        {
            kLines.Add(ViewerStringUInt("        m_uiDataBlockSize", pkBlock->m_uiDataBlockSize));
            kLines.Add(ViewerStringPointer("        m_pucDataBlock", pkBlock->m_pucDataBlock.get()));
        }
        else
        {
            kLines.Add(ViewerStringInt("        m_uiDataBlockSize", 0));
            kLines.Add(ViewerStringText("        m_pucDataBlock", "NULL"));
        }
    }
}
