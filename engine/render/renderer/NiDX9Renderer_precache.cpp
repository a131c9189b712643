// Geometry precaching: buffer data made ahead of drawing and filled at the next frame start (or
// when the world loader asks), one lock per shared vertex buffer; static data then releases the
// arrays its keep flags do not keep.
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/geometry/NiDX9BufferGroup.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/geometry/NiDX9GeometryState.h"
#include "engine/render/geometry/NiDX9IndexBufferManager.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>

using namespace d3d9;

namespace
{
// Precaching handles indexed shapes and strips, including types derived from them; other geometry
// is turned away by PrecacheGeometry.
bool IsTriangleData(const NiGeometryData* pkData)
{
    return IsKindOf(&NiTriShapeData::ms_kTypeRecord, pkData) || IsKindOf(&NiTriStripsData::ms_kTypeRecord, pkData);
}

// Frees the arrays of static data that its keep flags do not keep.
void ReleaseUnkeptArrays(const NiDX9PrecacheRecord& kRecord)
{
    NiGeometryData* pkData = kRecord.pkData;
    const uint8_t ucKeep = pkData->GetKeepFlags();
    // One flag decides over the coordinates and the number of sets, so the count drops to zero
    // together with the array.
    const bool bKeepSets = (ucKeep & NiGeometryData::KEEP_UV) != 0;
    // An array stays when its own pointer is passed back and goes when null is passed. The vertex
    // count is kept even if the positions go.
    pkData->ReplaceArrays(pkData->GetVertexCount(),
                          (ucKeep & NiGeometryData::KEEP_XYZ) ? pkData->GetVertices() : nullptr,
                          (ucKeep & NiGeometryData::KEEP_NORM) ? pkData->GetNormals() : nullptr,
                          (ucKeep & NiGeometryData::KEEP_COLOR) ? pkData->GetColors() : nullptr,
                          bKeepSets ? pkData->GetTextures() : nullptr, bKeepSets ? pkData->GetTextureSets() : 0,
                          pkData->GetNormalBinormalTangentMethod());
    // For a partition the bone weights are the further data to free, under their own keep flag.
    // The triangle lists below are left alone, because a partition draws with its own indices.
    if (kRecord.pkPartition)
    {
        if (!(ucKeep & NiGeometryData::KEEP_BONEDATA) && kRecord.pkSkin && kRecord.pkSkin->GetSkinData())
            kRecord.pkSkin->GetSkinData()->FreeVertexWeights();
        return;
    }
    if (ucKeep & NiGeometryData::KEEP_INDICES)
        return;
    if (IsKindOf(&NiTriShapeData::ms_kTypeRecord, pkData))
    {
        auto* pkShape = static_cast<NiTriShapeData*>(pkData);
        // Only the index list goes; the triangle count stays in the data.
        pkShape->SetTriangleList(pkShape->GetTriangleCount(), nullptr);
    }
    else if (IsKindOf(&NiTriStripsData::ms_kTypeRecord, pkData))
    {
        auto* pkStrips = static_cast<NiTriStripsData*>(pkData);
        pkStrips->ReplaceStripData(pkStrips->GetStripCount(), nullptr, nullptr);
    }
}
} // namespace

// Chooses the vertex layout for a record and reserves one range per stream in its group; nothing
// is packed here. The record's vertex count must be set first, because CreateRange receives just
// the record and the stream number. On false the caller must not queue the record.
bool NiDX9Renderer::CreateBufferStreams(GeometryBufferData& kRecord, const NiGeometryData& kData,
                                        const SkinPartitionRecord* pkPartition,
                                        NiGenericShaderDeclaration* pkDeclaration)
{
    IDirect3DVertexDeclaration9* pkD3DDeclaration = nullptr;
    uint32_t uiDeclaredStreams = 0;
    // The declaration is used only if it reports at least one stream. Otherwise the code falls
    // back to the fixed-function layout, as if no declaration had been passed.
    if (pkDeclaration && pkDeclaration->GetDeclarationAndStreamCount(pkD3DDeclaration, uiDeclaredStreams) &&
        uiDeclaredStreams > 0)
    {
        // The drawing shader's layout: its streams and strides, no fixed-function format.
        kRecord.SetStreamCount(uiDeclaredStreams);
        kRecord.SetFVF(0);
        kRecord.SetDeclaration(pkD3DDeclaration);
        for (uint32_t uiStream = 0; uiStream < uiDeclaredStreams; ++uiStream)
            kRecord.m_kStrides[uiStream] = pkDeclaration->GetStreamStride(uiStream);
        // Software vertex processing is taken from the declaration only where the renderer has it;
        // elsewhere the record's flag is not touched.
        if (GetSWVertexCapable())
            kRecord.m_bSoftwareVP = pkDeclaration->GetSoftwareVertexProcessing();
    }
    else
    {
        // Without a declaration the vertices are one stream in the fixed-function layout; a
        // partition with more bones than four cannot be blended that way.
        if (pkPartition && pkPartition->m_usBones > 4)
            return false;
        const DX9VertexLayout kLayout = NiDX9VertexBufferManager::GetVertexLayout(kData, MaxTextureSets(), pkPartition);
        kRecord.SetStreamCount(1);
        kRecord.SetFVF(kLayout.uiFVF);
        kRecord.m_kStrides[0] = kLayout.uiStride;
    }
    // The number of texture sets is held in six bits, and the mask keeps a larger count from
    // spilling over into other bits of the key.
    uint32_t uiKey = (kData.GetTextureSets() & 0x3Fu) << GeometryBufferData::LAYOUT_SETS_SHIFT;
    if (kData.GetNormals())
        uiKey |= GeometryBufferData::LAYOUT_NORMALS;
    if (kData.GetColors())
        uiKey |= GeometryBufferData::LAYOUT_COLORS;
    kRecord.m_uiLayoutKey = uiKey;
    // The group is what hands out the ranges, so the data must have gone through AddToGroup
    // before.
    if (!kRecord.m_pkGroup)
        return false;
    for (uint32_t uiStream = 0; uiStream < kRecord.GetStreamCount(); ++uiStream)
    {
        // The old range is given back before a new one is asked for, so a record being made again
        // does not hold two for one stream.
        kRecord.m_pkGroup->ReleaseRange(kRecord, uiStream);
        if (!kRecord.m_pkGroup->CreateRange(kRecord, uiStream))
        {
            // Undoes the streams already made, so that a record does not stay half supplied. If
            // stream 2 fails, the loop releases 1 and then 0; the test comes before the decrement,
            // which lets the unsigned counter stop at zero.
            for (uint32_t uiMade = uiStream; uiMade-- > 0;)
                kRecord.m_pkGroup->ReleaseRange(kRecord, uiMade);
            return false;
        }
    }
    return true;
}

// Queues one record per stream, grouped by the memory block its range lies in, so that
// PerformPrecache can fill a block under one lock. The stream number in the template is
// overwritten.
void NiDX9Renderer::QueuePrecache(const NiDX9PrecacheRecord& kTemplate)
{
    for (uint32_t uiStream = 0; uiStream < kTemplate.pkBuffer->GetStreamCount(); ++uiStream)
    {
        NiDX9PrecacheRecord kRecord = kTemplate;
        kRecord.uiStream = uiStream;
        const VertexBufferRange* pkRange = kRecord.pkBuffer->GetRange(uiStream);
        // A stream without a range, or whose range has no block, goes under the null key, and
        // PerformPrecache packs that chain by another path.
        m_spGeometryState->kPrecache[pkRange ? static_cast<const void*>(pkRange->pkBlock) : nullptr].push_back(kRecord);
    }
}

// Reserves the buffers and queues the filling; the vertices are written later by PerformPrecache.
// True also covers cases with nothing to do, such as volatile data or a buffer that is already
// valid. The source arrays must stay in place until the queue has been worked off.
bool NiDX9Renderer::PrecacheGeometry(NiGeometry* pkGeometry, uint32_t, uint32_t)
{
    NiGeometryData* pkData = pkGeometry ? pkGeometry->GetModelData() : nullptr;
    if (!pkData || !IsTriangleData(pkData) || !m_spBufferGroupManager)
        return false;
    NiSkinInstance* pkSkin = pkGeometry->GetSkinInstance();
    const bool bHardwareSkinned = IsHardwareSkinned(pkGeometry, nullptr);
    // Skinning without the hardware changes the vertices on the processor, so a buffer filled
    // ahead would soon be out of date. Marking the data volatile makes the next test leave it to
    // be packed when drawn.
    if (pkSkin && !bHardwareSkinned)
        pkData->SetConsistency(NiGeometryData::VOLATILE);
    if (pkData->GetConsistency() == NiGeometryData::VOLATILE)
        return true;

    NiRendererLockScope kLocks(*this);
    // Attaches the buffer records that are read below, for a skinned geometry one in each
    // partition.
    m_spBufferGroupManager->AddToGroup(m_pkPrivateGroup, pkData, pkSkin, bHardwareSkinned);
    // Packed in the layout of the shader that will draw it.
    NiD3DShaderInterface* pkShader = UsesDefaultShader(pkGeometry) ? nullptr : ShaderFor(pkGeometry);
    // A null declaration, for the default shader or a shader without one, leads to the
    // fixed-function layout in CreateBufferStreams.
    NiGenericShaderDeclaration* pkDeclaration = pkShader ? pkShader->GetShaderDeclaration() : nullptr;
    bool bMade = true;
    if (bHardwareSkinned)
    {
        NiSkinPartition* pkPartition = pkSkin->GetSkinPartition();
        for (uint32_t i = 0; i < pkPartition->GetPartitionCount(); ++i)
        {
            SkinPartitionRecord& kPart = pkPartition->GetPartitions()[i];
            auto* pkRecord = static_cast<GeometryBufferData*>(kPart.m_pvRendererData);
            // A partition without a record or with a valid buffer is passed over and does not
            // count as a failure.
            if (!pkRecord || pkRecord->IsValid())
                continue;
            pkRecord->m_uiVertexCount = pkRecord->m_uiActiveVertexCount = kPart.m_usVertices;
            if (!CreateBufferStreams(*pkRecord, *pkData, &kPart, pkDeclaration))
            {
                // One failed partition does not stop the others; they are still queued, and the
                // caller learns of the failure from the result.
                bMade = false;
                continue;
            }
            QueuePrecache({pkData, pkSkin, &kPart, pkRecord, 0, pkDeclaration});
        }
        return bMade;
    }
    auto* pkRecord = static_cast<GeometryBufferData*>(pkData->GetRendererData());
    if (!pkRecord)
        return false;
    if (pkRecord->IsValid())
        return true;
    uint32_t uiIndexCount = 0, uiCapacity = 0;
    // The active vertices must number at least one and no more than the data holds, as packing
    // reads that many from the arrays.
    if (!ReadGeometryCounts(*pkData, *pkRecord, uiIndexCount, uiCapacity) || pkData->GetActiveVertexCount() == 0 ||
        pkData->GetActiveVertexCount() > pkData->GetVertexCount())
        return false;
    pkRecord->m_uiVertexCount = pkRecord->m_uiActiveVertexCount = pkData->GetActiveVertexCount();
    if (!CreateBufferStreams(*pkRecord, *pkData, nullptr, pkDeclaration))
        return false;
    QueuePrecache({pkData, nullptr, nullptr, pkRecord, 0, pkDeclaration});
    return true;
}

// Works off the whole queue in two rounds: first every chain is packed, then static data gives up
// arrays. The rounds must stay apart, because several partitions or streams can read from the same
// arrays.
void NiDX9Renderer::PerformPrecache()
{
    if (!m_spGeometryState || !m_spVBManager)
        return;
    NiRendererLockScope kLocks(*this);
    // Collects the records whose data reached the buffers; the others keep their arrays.
    std::vector<NiDX9PrecacheRecord> kWorked;
    for (auto& kChain : m_spGeometryState->kPrecache)
    {
        std::vector<NiDX9PrecacheRecord>& kRecords = kChain.second;
        if (kChain.first)
        {
            // One lock of the shared vertex buffer over every record's part.
            uint32_t uiStart = UINT32_MAX, uiEnd = 0;
            IDirect3DVertexBuffer9* pkBuffer = nullptr;
            for (const NiDX9PrecacheRecord& kRecord : kRecords)
            {
                const VertexBufferRange* pkRange = kRecord.pkBuffer->GetRange(kRecord.uiStream);
                pkBuffer = pkRange->pkVertexBuffer;
                // The lock spans from the lowest start to the highest end of all records. Parts at
                // offset 1024 with 512 bytes and at 4096 with 1024 bytes give a lock at 1024 of
                // 4096 bytes.
                uiStart = std::min(uiStart, pkRange->uiOffset);
                uiEnd = std::max(uiEnd, pkRange->uiOffset + pkRange->uiSize);
            }
            auto* pucBase = static_cast<uint8_t*>(
                pkBuffer ? m_spVBManager->LockVertexBuffer(pkBuffer, uiStart, uiEnd - uiStart, 0) : nullptr);
            // When the lock fails the chain is skipped, so its data keeps its arrays, although the
            // queue is still cleared below.
            if (!pucBase)
                continue;
            for (const NiDX9PrecacheRecord& kRecord : kRecords)
            {
                GeometryBufferData& kBuffer = *kRecord.pkBuffer;
                // The locked pointer stands at uiStart, so each record's place is its offset less
                // that start: with a lock from 1024, a range at 4096 is written 3072 bytes in.
                uint8_t* pucOut = pucBase + (kBuffer.GetRange(kRecord.uiStream)->uiOffset - uiStart);
                if (kRecord.pkPartition)
                {
                    // Each stream has its own record, but only stream 0 enters the list, so a
                    // buffer with several streams is listed once.
                    if (PackSkinnedGeometryBufferInto(kRecord, pucOut) && kRecord.uiStream == 0)
                        kWorked.push_back(kRecord);
                    continue;
                }
                uint32_t uiIndexCount = 0, uiCapacity = 0;
                if (!ReadGeometryCounts(*kRecord.pkData, kBuffer, uiIndexCount, uiCapacity))
                    continue;
                // A declaration's record is packed in its layout only: the fixed-function one
                // would not fit the range made for it.
                constexpr uint32_t kAll = NiDX9VertexBufferManager::DIRTY_ALL;
                // With a declaration every stream is packed by it. Without one there is a single
                // stream, so only stream 0 is accepted.
                const bool bVertices =
                    kRecord.spDeclaration
                        ? kRecord.spDeclaration->PackStream(kRecord.pkData, nullptr, nullptr, kAll,
                                                            kBuffer.GetRange(kRecord.uiStream), kRecord.uiStream,
                                                            pucOut) != nullptr
                        : kRecord.uiStream == 0 && m_spVBManager->PackUntransformedVertices(
                                                       *kRecord.pkData, nullptr, kAll, kBuffer, MaxTextureSets(), pucOut);
                if (!bVertices)
                    continue;
                if (kRecord.uiStream == 0)
                {
                    // Indices belong to the buffer and not to a stream, so they are packed once,
                    // along with stream 0.
                    if (kBuffer.m_pusIndices && uiCapacity)
                        PackIndices(kBuffer, uiIndexCount, uiCapacity);
                    kWorked.push_back(kRecord);
                }
            }
            // The paths inside the loop go on to the next record and do not leave it, so this
            // unlock is reached after every successful lock.
            m_spVBManager->UnlockVertexBuffer(pkBuffer);
            continue;
        }
        for (const NiDX9PrecacheRecord& kRecord : kRecords)
        {
            // The calls below take the whole buffer and no stream number, so one call per buffer
            // is enough and the records of the other streams are passed over.
            if (kRecord.uiStream != 0)
                continue;
            const bool bPacked =
                kRecord.pkPartition
                    ? PackSkinnedGeometryBuffer(kRecord.pkBuffer, kRecord.pkData, kRecord.pkSkin, kRecord.pkPartition,
                                                true, kRecord.spDeclaration.get())
                    : PackGeometryBuffer(kRecord.pkBuffer, kRecord.pkData, nullptr, true, kRecord.spDeclaration.get());
            if (bPacked)
                kWorked.push_back(kRecord);
        }
    }
    // Everything leaves the queue here, packed or not; a record that failed is not tried again
    // from this queue.
    m_spGeometryState->kPrecache.clear();
    for (const NiDX9PrecacheRecord& kRecord : kWorked)
    {
        // Data that is not static may change and be packed again from its arrays, so it keeps them
        // whatever its keep flags say.
        if (kRecord.pkData->GetConsistency() != NiGeometryData::STATIC)
            continue;
        // The buffers now hold the full contents, so no pending change is left to pack.
        kRecord.pkData->ClearChangeMarks();
        ReleaseUnkeptArrays(kRecord);
    }
}

bool NiDX9Renderer::PackSkinnedGeometryBufferInto(const NiDX9PrecacheRecord& kRecord, uint8_t* pucOut)
{
    // The counts and indices as a forced pack sets them (with stream 0), the vertices into the
    // locked memory in the declaration's layout when there is one.
    GeometryBufferData& kBuffer = *kRecord.pkBuffer;
    if (kRecord.spDeclaration)
    {
        if (!kRecord.spDeclaration->PackStream(kRecord.pkData, kRecord.pkSkin, kRecord.pkPartition, NiDX9VertexBufferManager::DIRTY_ALL,
                                               kBuffer.GetRange(kRecord.uiStream), kRecord.uiStream, pucOut))
            return false;
    }
    else if (kRecord.uiStream != 0 ||
             !m_spVBManager->PackSkinnedVertices(*kRecord.pkData, *kRecord.pkPartition,
                                                 NiDX9VertexBufferManager::DIRTY_ALL, kBuffer, MaxTextureSets(), pucOut))
    {
        return false;
    }
    // Counts and indices are set once per buffer, with stream 0; the other streams bring vertices
    // only.
    if (kRecord.uiStream != 0)
        return true;
    const SkinPartitionRecord& kPart = *kRecord.pkPartition;
    // A strip needs two indices more than it has triangles, a list three for each triangle. Ten
    // triangles in two strips take 14 indices, as a list 30.
    const uint32_t uiIndexCount = kPart.m_usStrips ? kPart.m_usTriangles + 2u * kPart.m_usStrips
                                                   : 3u * kPart.m_usTriangles;
    // The computed count must match the partition's own, and the list must exist. Failing that,
    // only a partition without indices still counts as packed.
    if (uiIndexCount != kPart.GetIndexCount() || !kPart.m_pusTriList)
        return uiIndexCount == 0;
    // Each index must name a vertex of this partition. One that does not makes the call fail
    // before the indices are packed, though the vertices have already been written.
    for (uint32_t i = 0; i < uiIndexCount; ++i)
        if (kPart.m_pusTriList[i] >= kPart.m_usVertices)
            return false;
    kBuffer.m_uiPrimitiveCount = kBuffer.m_uiTriangleCount = kPart.m_usTriangles;
    // A plain triangle list counts as one strip.
    kBuffer.m_uiStripCount = kPart.m_usStrips ? kPart.m_usStrips : 1;
    if (kPart.m_usStrips)
    {
        // The record keeps its own copy of the strip lengths. The pointer must be set again after
        // each assign, because the copy may have moved.
        kBuffer.m_kStripLengths.assign(kPart.m_pusStripLengths.get(), kPart.m_pusStripLengths.get() + kPart.m_usStrips);
        kBuffer.m_pusStripLengths = kBuffer.m_kStripLengths.data();
    }
    // This points into the partition and is no copy, so the triangle list has to outlive its use
    // by PackIndices.
    kBuffer.m_pusIndices = kPart.m_pusTriList.get();
    return PackIndices(kBuffer, uiIndexCount, uiIndexCount);
}

// Takes queued records out by the caller's test, so that PerformPrecache does not touch them any
// more.
void NiDX9Renderer::RemovePrecacheRecords(const std::function<bool(const NiDX9PrecacheRecord&)>& kMatches)
{
    if (!m_spGeometryState)
        return;
    for (auto kIt = m_spGeometryState->kPrecache.begin(); kIt != m_spGeometryState->kPrecache.end();)
    {
        std::vector<NiDX9PrecacheRecord>& kRecords = kIt->second;
        // remove_if moves the records to keep to the front in their old order, and erase cuts off
        // the rest.
        kRecords.erase(std::remove_if(kRecords.begin(), kRecords.end(), kMatches), kRecords.end());
        // Erasing makes the iterator invalid, so the next one comes from erase itself. Emptied
        // chains must go, because PerformPrecache takes the vertex buffer to lock from a chain's
        // records.
        kIt = kRecords.empty() ? m_spGeometryState->kPrecache.erase(kIt) : std::next(kIt);
    }
}

// Counts one entry per stream, not per geometry: a buffer with two streams adds 2. Without a
// geometry state the answer is 0.
uint32_t NiDX9Renderer::GetPrecacheQueueLength() const
{
    uint32_t uiCount = 0;
    if (m_spGeometryState)
        for (const auto& kChain : m_spGeometryState->kPrecache)
            uiCount += static_cast<uint32_t>(kChain.second.size());
    return uiCount;
}
