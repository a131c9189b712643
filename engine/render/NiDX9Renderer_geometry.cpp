// Geometry of the renderer: buffer data of triangle shapes and strips (vertices packed by the
// vertex-buffer manager into their group's buffers, indices by the index-buffer manager), and
// their drawing through the geometry's shader (the default shader when it has none): per pass
// the shader's states, transforms, streams and programs, then one indexed draw per strip (or for
// the whole list).
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/render/DX9RenderState.h"
#include "engine/render/GeometryBufferData.h"
#include "engine/render/NiD3DDefaultShader.h"
#include "engine/render/NiDX9BufferGroupManager.h"
#include "engine/render/NiDX9IndexBufferManager.h"
#include "engine/render/NiDX9Renderer.h"

using namespace d3d9;

namespace
{
// Both consistency values lie outside the 0x0FFF mask that is applied to the dirty flags below.
constexpr uint16_t kConsistencyStatic = 0x4000;
constexpr uint16_t kConsistencyVolatile = 0x8000;
constexpr uint32_t kDirtyIndices = 0x10;
constexpr uint32_t kDirtyBones = 0x20;

// The counts of a triangle-based data as the record keeps them, checked against its arrays:
// false when the indices, strip lengths or active counts do not fit together.
bool ReadTriangleCounts(const NiGeometryData& kData, GeometryBufferData& kRecord, uint32_t& uiIndexCount,
                        uint32_t& uiCapacity)
{
    // The record is reset before any check, so after a false result it holds no indices and a
    // primitive count of zero. Data of neither triangle kind returns true in this same state. The
    // strip count of 1 lets a plain list go once through the strip loop when drawn.
    kRecord.m_uiStripCount = 1;
    kRecord.m_pusStripLengths = nullptr;
    kRecord.m_pusIndices = nullptr;
    kRecord.m_uiPrimitiveCount = 0;
    uiIndexCount = uiCapacity = 0;
    if (IsKindOf(&NiTriShapeData::ms_kTypeRecord, &kData))
    {
        const auto* pkShape = static_cast<const NiTriShapeData*>(&kData);
        const uint32_t uiActive = pkShape->GetActiveTriangleCount();
        const uint32_t uiTotal = pkShape->GetTriangleCount();
        // The product is formed in 64 bits so that a huge triangle count cannot wrap round and
        // pass the test.
        if (uiActive > uiTotal || 3ull * uiTotal > pkShape->GetTriListLength())
            return false;
        kRecord.m_uiPrimitiveCount = uiActive;
        kRecord.m_uiTriangleCount = uiTotal;
        kRecord.m_pusIndices = pkShape->GetTriList();
        // The count covers the active triangles, the capacity all of them: 60 active of 100 gives
        // 180 indices in room for 300, so the active count can grow without a larger buffer.
        uiIndexCount = 3 * uiActive;
        uiCapacity = 3 * uiTotal;
        return true;
    }
    if (IsKindOf(&NiTriStripsData::ms_kTypeRecord, &kData))
    {
        const auto* pkStrips = static_cast<const NiTriStripsData*>(&kData);
        const uint32_t uiStrips = pkStrips->GetStripCount();
        const uint16_t* pusLengths = pkStrips->GetStripLengths();
        if (uiStrips == 0 || !pusLengths)
            return false;
        uint64_t uiSum = 0;
        for (uint32_t i = 0; i < uiStrips; ++i)
        {
            // A strip needs three indices for its first triangle. Drawing also computes length - 2
            // unsigned, which would wrap to a huge count for a length of 0 or 1.
            if (pusLengths[i] < 3)
                return false;
            uiSum += pusLengths[i];
        }
        // The lengths must add up to the triangles the data declares.
        if (uiSum != pkStrips->GetStripLengthSum())
            return false;
        kRecord.m_uiPrimitiveCount = pkStrips->GetActiveTriangleCount();
        kRecord.m_uiTriangleCount = pkStrips->GetTriangleCount();
        kRecord.m_uiStripCount = uiStrips;
        kRecord.m_pusStripLengths = pusLengths;
        kRecord.m_pusIndices = pkStrips->GetStripLists();
        // Strips are stored whole, so count and capacity agree: lengths 5 and 4 give 9 indices.
        uiIndexCount = uiCapacity = static_cast<uint32_t>(uiSum);
        return true;
    }
    return true;
}
} // namespace

// Brings the record's vertex and index buffers up to date with the geometry data, packing just the
// parts marked as changed. False means a manager or argument is missing, the counts do not fit, or
// a buffer could not be packed.
bool NiDX9Renderer::PackGeometryBuffer(GeometryBufferData* pkRecord, NiGeometryData* pkData, NiSkinInstance* pkSkin,
                                       bool bForce)
{
    if (!pkRecord || !pkData || !m_spVBManager || !m_spIBManager)
        return false;
    const bool bValid = pkRecord->IsValid();
    const uint16_t usConsistency = pkData->GetConsistency();
    // Static data with a valid record and no change marks is already in its buffers; bForce
    // overrides this shortcut.
    if (!bForce && bValid && usConsistency == kConsistencyStatic && (pkData->GetDirtyFlags() & 0x0FFF) == 0)
        return true;

    uint32_t uiIndexCount = 0, uiCapacity = 0;
    if (!ReadTriangleCounts(*pkData, *pkRecord, uiIndexCount, uiCapacity))
        return false;
    uint32_t uiDirty = pkData->GetDirtyFlags() & 0x0FFF;
    // Volatile, forced and skinned data is packed in full, whatever its marks say.
    if (usConsistency == kConsistencyVolatile || bForce || pkSkin)
        uiDirty = 0x0FFF;
    // A record that is not valid has no contents to update, so it starts again with one stream and
    // everything marked as changed.
    if (!bValid)
    {
        pkRecord->ReleaseStreams();
        pkRecord->SetStreamCount(1);
        pkRecord->m_uiBaseVertexIndex = 0;
        uiDirty = 0x0FFF;
    }
    pkRecord->m_uiVertexCount = pkData->GetActiveVertexCount();
    pkRecord->m_uiActiveVertexCount = pkData->GetActiveVertexCount();

    // Vertices are skipped when nothing but the index bit is set: 0x10 leaves 0 here, while 0x30
    // leaves 0x20 and packs them.
    if (uiDirty & ~kDirtyIndices)
    {
        const uint32_t uiMaxSets = m_kDeviceCaps.MaxTextureBlendStages ? m_kDeviceCaps.MaxTextureBlendStages : 1;
        if (!m_spVBManager->PackUntransformedVertices(*pkData, uiDirty, *pkRecord, uiMaxSets))
            return false;
    }
    if (pkRecord->m_pusIndices && uiCapacity && (uiDirty & (kDirtyIndices | kDirtyBones)))
    {
        uint32_t uiSize = 0;
        const DWORD uiUsage = D3DUSAGE_WRITEONLY | (pkRecord->m_bSoftwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0);
        // PackBuffer receives the present buffer and may hand it back; the record's buffer and
        // size are replaced only when a different one is returned.
        IDirect3DIndexBuffer9* pkIndices =
            m_spIBManager->PackBuffer(pkRecord->m_pusIndices, uiIndexCount, uiCapacity,
                                      pkRecord->m_kIndexBuffer.Get(), uiSize, D3DPOOL_MANAGED, uiUsage);
        if (!pkIndices)
            return false;
        if (pkIndices != pkRecord->m_kIndexBuffer.Get())
        {
            pkRecord->m_kIndexBuffer.Reset(pkIndices);
            pkRecord->m_uiIndexBufferSize = uiSize;
        }
        pkRecord->m_uiIndexCount = uiIndexCount;
        pkRecord->m_uiBaseIndex = 0;
    }
    // The marks are cleared only after both packs succeeded, so after a failure the next call
    // still sees what has changed.
    pkData->ClearChangeMarks();
    return true;
}

// Draws a record without a shader, binding the vertex format, stream and indices itself. A record
// with no vertex buffer or a zero stride is skipped.
void NiDX9Renderer::DrawBufferData(const GeometryBufferData& kRecord)
{
    VertexBufferRange* pkRange = kRecord.GetRange(0);
    if (!pkRange || !pkRange->pkVertexBuffer || kRecord.GetStride(0) == 0)
        return;
    m_spRenderState->SetFVF(kRecord.m_uiFVF);
    // The stream is bound from byte 0; the base vertex index passed to the draw calls selects the
    // first vertex.
    m_kDevice->SetStreamSource(0, pkRange->pkVertexBuffer, 0, kRecord.GetStride(0));
    const auto eType = static_cast<D3DPRIMITIVETYPE>(kRecord.m_uiPrimitiveType);
    if (!kRecord.m_kIndexBuffer)
    {
        if (kRecord.m_uiPrimitiveCount)
            m_kDevice->DrawPrimitive(eType, kRecord.m_uiBaseVertexIndex, kRecord.m_uiPrimitiveCount);
        return;
    }
    m_kDevice->SetIndices(kRecord.m_kIndexBuffer.Get());
    uint32_t uiStart = kRecord.m_uiBaseIndex;
    for (uint32_t i = 0; i < kRecord.m_uiStripCount; ++i)
    {
        const uint32_t uiPrimitives =
            kRecord.m_pusStripLengths ? kRecord.m_pusStripLengths[i] - 2u : kRecord.m_uiPrimitiveCount;
        if (uiPrimitives)
            m_kDevice->DrawIndexedPrimitive(eType, static_cast<INT>(kRecord.m_uiBaseVertexIndex), 0,
                                            kRecord.m_uiVertexCount, uiStart, uiPrimitives);
        // A strip uses two more indices than it has triangles, so this steps to the start of the
        // next strip. A plain list makes one pass and does not use the result.
        uiStart += uiPrimitives + 2;
    }
}

// Packs the geometry through its buffer group and draws it with its shader. Nothing happens while
// the device is lost or when there are no active vertices.
void NiDX9Renderer::DrawTriangleGeometry(NiGeometry* pkGeometry)
{
    NiGeometryData* pkData = pkGeometry ? pkGeometry->GetModelData() : nullptr;
    if (m_bDeviceLost || !pkData || pkData->GetActiveVertexCount() == 0 || !m_spBufferGroupManager)
        return;
    NiSkinInstance* pkSkin = pkGeometry->GetSkinInstance();
    // Volatile and skinned geometry, which PackGeometryBuffer packs in full, goes to the volatile
    // group and the rest to the private one.
    NiDX9BufferGroup* pkGroup =
        (pkData->GetConsistency() == kConsistencyVolatile || pkSkin) ? m_pkVolatileGroup : m_pkPrivateGroup;
    m_spBufferGroupManager->AddToGroup(pkGroup, pkData, pkSkin, false);
    // The record is read after AddToGroup, and geometry that still has none is not drawn.
    auto* pkRecord = static_cast<GeometryBufferData*>(pkData->GetRendererData());
    if (pkRecord == nullptr)
        return;
    NiD3DDrawCall kCall;
    kCall.pkGeometry = pkGeometry;
    kCall.pkSkin = pkSkin;
    kCall.pkBufferData = pkRecord;
    // Properties and effects come from the renderer's current state, so they must be set before
    // the geometry is drawn.
    kCall.pkProperties = GetCurrentPropertyState();
    kCall.pkEffects = GetCurrentEffectState();
    kCall.pkWorld = &pkGeometry->GetWorldTransform();
    kCall.pkWorldBound = &pkGeometry->GetWorldBound();
    DrawThroughShader(ShaderFor(pkGeometry), kCall);
}

// The type test guards the cast: a shader of another kind, like no shader at all, falls back to
// the default one. The result may be null, which DrawThroughShader accepts.
NiD3DShaderInterface* NiDX9Renderer::ShaderFor(NiGeometry* pkGeometry) const
{
    NiShader* pkShader = pkGeometry ? pkGeometry->GetShader() : nullptr;
    if (pkShader && IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader))
        return static_cast<NiD3DShaderInterface*>(pkShader);
    return m_spDefaultShader.get();
}

void NiDX9Renderer::DrawThroughShader(NiD3DShaderInterface* pkShader, const NiD3DDrawCall& kCall)
{
    // A non-zero result from PreProcessPipeline drops the whole draw, and FinishPipeline is not
    // called then.
    if (pkShader == nullptr || pkShader->PreProcessPipeline(kCall) != 0)
        return;
    pkShader->PreparePasses(kCall);
    // FirstPass and AdvancePass return zero when no pass is left; FinishPipeline still runs if
    // there was none.
    for (uint32_t uiLeft = pkShader->FirstPass(); uiLeft != 0; uiLeft = pkShader->AdvancePass())
    {
        pkShader->ApplyPassStates(kCall);
        pkShader->SetupTransformations(kCall);
        // The shader decides which record is drawn. Null skips the draw of this pass, but
        // PostRender still follows.
        GeometryBufferData* pkDrawn = pkShader->BindGeometryStreams(kCall);
        pkShader->SetupShaderPrograms(kCall);
        if (pkDrawn)
        {
            // Constants are committed after the shader has set its states, transforms and
            // programs, so the draw sees the values of this pass.
            m_spRenderState->CommitShaderConstants();
            DrawPrimitives(*pkDrawn);
        }
        pkShader->PostRender(kCall);
    }
    pkShader->FinishPipeline(kCall);
}

// Issues the draw calls only: vertex format, streams and indices must already be bound on the
// device, unlike in DrawBufferData.
void NiDX9Renderer::DrawPrimitives(const GeometryBufferData& kRecord)
{
    const auto eType = static_cast<D3DPRIMITIVETYPE>(kRecord.m_uiPrimitiveType);
    if (!kRecord.m_kIndexBuffer)
    {
        if (kRecord.m_uiPrimitiveCount)
            m_kDevice->DrawPrimitive(eType, kRecord.m_uiBaseVertexIndex, kRecord.m_uiPrimitiveCount);
        return;
    }
    uint32_t uiStart = kRecord.m_uiBaseIndex;
    // With strip lengths 5 and 4 and base index 0, this draws 3 triangles from index 0, then 2
    // from index 5.
    for (uint32_t i = 0; i < kRecord.m_uiStripCount; ++i)
    {
        const uint32_t uiPrimitives =
            kRecord.m_pusStripLengths ? kRecord.m_pusStripLengths[i] - 2u : kRecord.m_uiPrimitiveCount;
        if (uiPrimitives)
            m_kDevice->DrawIndexedPrimitive(eType, static_cast<INT>(kRecord.m_uiBaseVertexIndex), 0,
                                            kRecord.m_uiVertexCount, uiStart, uiPrimitives);
        uiStart += uiPrimitives + 2;
    }
}

// Lists and strips share one path; the record's primitive type and strip lengths tell them apart
// when drawn.
void NiDX9Renderer::Do_RenderShape(NiTriShape* pkShape) { DrawTriangleGeometry(pkShape); }

void NiDX9Renderer::Do_RenderTristrips(NiTriStrips* pkStrips) { DrawTriangleGeometry(pkStrips); }

void NiDX9Renderer::PurgeGeometryData(NiGeometryData* pkData)
{
    if (m_spBufferGroupManager && pkData)
        m_spBufferGroupManager->RemoveGeometry(pkData, nullptr);
}

// Takes each partition's record out of its buffer group and purges a group once it holds no
// objects. Partitions without a record or group are passed over.
void NiDX9Renderer::PurgeSkinPartitionRendererData(NiSkinPartition* pkPartition)
{
    if (!m_spBufferGroupManager || !pkPartition)
        return;
    for (uint32_t i = 0; i < pkPartition->GetPartitionCount(); ++i)
    {
        SkinPartitionRecord& kPart = pkPartition->GetPartitions()[i];
        auto* pkRecord = static_cast<GeometryBufferData*>(kPart.m_pvRendererData);
        if (pkRecord && pkRecord->m_pkGroup)
        {
            // The group is copied out first, so the record is not read again after RemoveObject.
            NiDX9BufferGroup* pkGroup = pkRecord->m_pkGroup;
            pkGroup->RemoveObject(&kPart);
            if (pkGroup->GetObjectCount() == 0)
                pkGroup->Purge();
        }
    }
}
