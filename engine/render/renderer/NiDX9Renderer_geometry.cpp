// Geometry of the renderer: buffer data of triangle shapes, strips and skin partitions (vertices
// packed by the vertex-buffer manager into their group's buffers, indices by the index-buffer
// manager), and their drawing through the geometry's shader (the default shader when it has
// none): per pass the shader's states, transforms, streams and programs, then one indexed draw
// per strip (or for the whole list); skin partitions get their bone matrices and vertex blending
// first; batches; the geometry purges.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/render/shaders/NiGenericShaderDeclaration.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/geometry/NiDX9IndexBufferManager.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/geometry/NiDX9GeometryState.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>

using namespace d3d9;

namespace
{
constexpr uint16_t kConsistencyStatic = 0x4000;
constexpr uint16_t kConsistencyVolatile = 0x8000;
constexpr uint32_t kDirtyIndices = 0x10;
constexpr uint32_t kDirtyBones = 0x20;
// Twelve bits, which include 0x10 and 0x20 above. As a mask it keeps whatever else the flag word
// holds out of the test; assigned whole it asks for every part.
constexpr uint32_t kDirtyAll = 0x0FFF;

// A valid record of static data without change marks needs no packing unless forced.
bool PackIsCurrent(bool bValid, const NiGeometryData& kData, bool bForce)
{
    // Data whose consistency is neither static nor volatile never counts as current here, even
    // without marks. It goes on to the packers, where an unmarked valid record ends with no dirty
    // bits and so has nothing packed.
    return !bForce && bValid && kData.GetConsistency() == kConsistencyStatic && (kData.GetDirtyFlags() & kDirtyAll) == 0;
}

// The parts to pack: the data's change marks and the skin's new-frame bits; all of them for
// volatile data, a forced pack, or a record without valid streams, which starts again as one stream.
uint32_t DirtyBitsToPack(GeometryBufferData& kRecord, const NiGeometryData& kData, uint32_t uiSkinBits, bool bValid,
                         bool bForce)
{
    uint32_t uiDirty = (kData.GetDirtyFlags() & kDirtyAll) | uiSkinBits;
    // This replaces the collected bits instead of adding to them, since a full pack needs no
    // knowledge of what changed.
    if (kData.GetConsistency() == kConsistencyVolatile || bForce)
        uiDirty = kDirtyAll;
    // Runs last so that it wins over the marks: a record without valid streams holds nothing that
    // a partial pack could update. The base vertex goes back to 0 because the old position
    // belonged to the streams just released.
    if (!bValid)
    {
        kRecord.ReleaseStreams();
        kRecord.SetStreamCount(1);
        kRecord.m_uiBaseVertexIndex = 0;
        uiDirty = kDirtyAll;
    }
    return uiDirty;
}

// The counts of a triangle-based data as the record keeps them, checked against its arrays:
// false when the indices, strip lengths or active counts do not fit together.
bool ReadTriangleCounts(const NiGeometryData& kData, GeometryBufferData& kRecord, uint32_t& uiIndexCount,
                        uint32_t& uiCapacity)
{
    // Every result is reset before the type is known, so a record used earlier keeps no strip
    // lengths, indices or primitive count of its former contents when a check below fails.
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
        // The 3ull makes the product 64-bit, so a huge triangle count cannot wrap round and pass.
        // With 10 triangles the list must hold at least 30 entries; 29 are refused, as are 11
        // active triangles out of 10.
        if (uiActive > uiTotal || 3ull * uiTotal > pkShape->GetTriListLength())
            return false;
        kRecord.m_uiPrimitiveCount = uiActive;
        kRecord.m_uiTriangleCount = uiTotal;
        kRecord.m_pusIndices = pkShape->GetTriList();
        // The count covers the active triangles and the capacity all of them: 4 active of 10 give
        // 12 indices and a capacity of 30.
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
        // Summed in 64 bits and narrowed only at the end, after it has been compared with the sum
        // the data declares.
        uint64_t uiSum = 0;
        for (uint32_t i = 0; i < uiStrips; ++i)
        {
            // A strip needs three indices for its first triangle. One shorter strip refuses the
            // whole data, not just that strip.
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
        // The lengths are copied, and the pointer below is taken from the copy. It must be set
        // again after each assign, which may move the vector's storage. The indices are not
        // copied: the record points into the data's own list, which has to stay alive as long as
        // that pointer is used.
        kRecord.m_kStripLengths.assign(pusLengths, pusLengths + uiStrips);
        kRecord.m_pusStripLengths = kRecord.m_kStripLengths.data();
        kRecord.m_pusIndices = pkStrips->GetStripLists();
        // Strips have no spare room: lengths of 5 and 4 give 9 for both the count and the
        // capacity.
        uiIndexCount = uiCapacity = static_cast<uint32_t>(uiSum);
        return true;
    }
    // Data that is neither shape nor strips is accepted with no indices and no primitives, so its
    // vertices can still be packed, while PackIndices is never reached.
    return true;
}
} // namespace

bool NiDX9Renderer::ReadGeometryCounts(const NiGeometryData& kData, GeometryBufferData& kRecord,
                                       uint32_t& uiIndexCount, uint32_t& uiCapacity)
{
    return ReadTriangleCounts(kData, kRecord, uiIndexCount, uiCapacity);
}

// Hands the record's present index buffer to the manager, which returns the one to use, and then
// notes the new range. The record's counts are changed only on success; on failure it keeps its
// former buffer, size and index count.
bool NiDX9Renderer::PackIndices(GeometryBufferData& kRecord, uint32_t uiIndexCount, uint32_t uiCapacity)
{
    uint32_t uiSize = 0;
    // Direct3D 9 wants buffers that take part in software vertex processing on a mixed device to
    // be created for it, so the index buffer follows the record's own setting.
    const DWORD uiUsage = D3DUSAGE_WRITEONLY | (kRecord.m_bSoftwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0);
    IDirect3DIndexBuffer9* pkIndices = m_spIBManager->PackBuffer(kRecord.m_pusIndices, uiIndexCount, uiCapacity,
                                                                kRecord.m_kIndexBuffer.Get(), uiSize,
                                                                D3DPOOL_MANAGED, uiUsage);
    if (!pkIndices)
        return false;
    // Getting the same pointer back means the buffer was reused, so neither the reference nor the
    // stored size has to change.
    if (pkIndices != kRecord.m_kIndexBuffer.Get())
    {
        kRecord.m_kIndexBuffer.Reset(pkIndices);
        kRecord.m_uiIndexBufferSize = uiSize;
    }
    kRecord.m_uiIndexCount = uiIndexCount;
    // The indices of a record start at the beginning of its buffer; DrawPrimitives counts its
    // strip starts from this value.
    kRecord.m_uiBaseIndex = 0;
    return true;
}

// Gives the vertex and normal bits once per skin and frame. The first call of a frame stamps the
// skin with the counter, so with counter 7 and a skin stamped 6 the bits come back and the stamp
// becomes 7; a second call in that frame returns 0. Although the method is const, it changes the
// skin, so a call must not be made just to look.
uint32_t NiDX9Renderer::TakeSkinFrameBits(NiSkinInstance* pkSkin) const
{
    const uint32_t uiCounter = m_spVBManager->GetFrameCounter();
    if (!pkSkin || pkSkin->GetFrameID() == uiCounter)
        return 0;
    pkSkin->SetFrameID(uiCounter);
    return NiDX9VertexBufferManager::DIRTY_VERTICES | NiDX9VertexBufferManager::DIRTY_NORMALS;
}

// Checks the counts, works out the dirty parts, then packs vertices and indices in turn. The
// data's change marks are cleared only at the very end, so a failure on the way leaves them set
// and the next call tries those parts again.
bool NiDX9Renderer::PackGeometryBuffer(GeometryBufferData* pkRecord, NiGeometryData* pkData, NiSkinInstance* pkSkin,
                                       bool bForce, NiGenericShaderDeclaration* pkDeclaration)
{
    if (!pkRecord || !pkData || !m_spVBManager || !m_spIBManager)
        return false;
    const bool bValid = pkRecord->IsValid();
    if (PackIsCurrent(bValid, *pkData, bForce))
        return true;

    uint32_t uiIndexCount = 0, uiCapacity = 0;
    // Comes before TakeSkinFrameBits, so data refused here does not use up the skin's bits for
    // this frame.
    if (!ReadTriangleCounts(*pkData, *pkRecord, uiIndexCount, uiCapacity))
        return false;
    const uint32_t uiDirty = DirtyBitsToPack(*pkRecord, *pkData, TakeSkinFrameBits(pkSkin), bValid, bForce);
    pkRecord->m_uiVertexCount = pkData->GetActiveVertexCount();
    pkRecord->m_uiActiveVertexCount = pkData->GetActiveVertexCount();

    // Any mark other than the index one needs vertex work; with 0x10 alone both branches are
    // passed over and only the indices are packed. A declaration packs its own layout stream by
    // stream, each into the record's range of the same number; without one the vertex-buffer
    // manager chooses the layout.
    if ((uiDirty & ~kDirtyIndices) && pkDeclaration)
    {
        // A declaration without streams would otherwise run through the loop below without packing
        // anything and be reported as a success.
        if (pkDeclaration->GetStreamCount() == 0)
            return false;
        for (uint32_t s = 0; s < pkDeclaration->GetStreamCount(); ++s)
            if (!pkDeclaration->PackStream(pkData, pkSkin, nullptr, uiDirty, pkRecord->GetRange(s), s, nullptr))
                return false;
    }
    else if (uiDirty & ~kDirtyIndices)
    {
        if (!m_spVBManager->PackUntransformedVertices(*pkData, pkSkin, uiDirty, *pkRecord, MaxTextureSets()))
            return false;
    }
    // The test is on the capacity, not the count, so a shape of 10 triangles with none active
    // still gets here and packs 0 indices with a capacity of 30.
    if (pkRecord->m_pusIndices && uiCapacity && (uiDirty & (kDirtyIndices | kDirtyBones)))
        if (!PackIndices(*pkRecord, uiIndexCount, uiCapacity))
            return false;
    pkData->ClearChangeMarks();
    return true;
}

// The counterpart of PackGeometryBuffer for one partition, with counts, strips and indices taken
// from the partition instead of the data. It does not clear the data's change marks: all
// partitions of a skin share the same data, and clearing them after the first would make the
// remaining ones look current. DrawSkinnedPrimitive and EndBatch clear them once their partitions
// are done.
bool NiDX9Renderer::PackSkinnedGeometryBuffer(GeometryBufferData* pkRecord, NiGeometryData* pkData,
                                              NiSkinInstance* pkSkin, SkinPartitionRecord* pkPartition, bool bForce,
                                              NiGenericShaderDeclaration* pkDeclaration)
{
    if (!pkRecord || !pkData || !pkPartition || !m_spVBManager || !m_spIBManager)
        return false;
    const bool bValid = pkRecord->IsValid();
    if (PackIsCurrent(bValid, *pkData, bForce))
        return true;

    // The partition's counts, checked against its arrays.
    const SkinPartitionRecord& kPart = *pkPartition;
    const uint32_t uiStrips = kPart.m_usStrips;
    // This holds for a triangle list, where each triangle has three indices of its own; strips
    // replace it below.
    uint32_t uiIndexCount = 3u * kPart.m_usTriangles;
    if (uiStrips)
    {
        if (!kPart.m_pusStripLengths)
            return false;
        uint32_t uiSum = 0;
        for (uint32_t i = 0; i < uiStrips; ++i)
        {
            if (kPart.m_pusStripLengths[i] < 3)
                return false;
            uiSum += kPart.m_pusStripLengths[i];
        }
        // A strip of n indices has n - 2 triangles, so all strips together have the triangles plus
        // two indices per strip. Lengths 5 and 4 give 3 + 2 = 5 triangles, and 5 + 2 * 2 = 9
        // matches the sum 5 + 4. Any other sum means that the lengths and the triangle count
        // disagree.
        uiIndexCount = kPart.m_usTriangles + 2u * uiStrips;
        if (uiSum != uiIndexCount)
            return false;
    }
    const uint16_t* pusIndices = kPart.m_pusTriList.get();
    if (uiIndexCount && !pusIndices)
        return false;
    // Indices count within the partition's own vertices, not those of the whole data. One at or
    // above that number would make the draw reach past the vertices packed for this partition, as
    // DrawPrimitives tells the device to expect just that many.
    for (uint32_t i = 0; i < uiIndexCount; ++i)
        if (pusIndices[i] >= kPart.m_usVertices)
            return false;

    // A partition is packed in model space with its weights (the device blends it with the bones
    // of the frame), so a new frame changes nothing in it: only the data's own change marks
    // (and volatile data, a forced pack or a record without streams) pack it again. The skin's
    // new-frame bits are left to the processor's deformation, whose output follows the bones.
    const uint32_t uiDirty = DirtyBitsToPack(*pkRecord, *pkData, 0, bValid, bForce);
    pkRecord->m_uiVertexCount = kPart.m_usVertices;
    pkRecord->m_uiActiveVertexCount = kPart.m_usVertices;
    pkRecord->m_uiPrimitiveCount = kPart.m_usTriangles;
    pkRecord->m_uiTriangleCount = kPart.m_usTriangles;
    // A list counts as one strip, so the record never shows zero strips.
    pkRecord->m_uiStripCount = uiStrips ? uiStrips : 1;
    if (uiStrips)
    {
        // As with plain strips, the record owns a copy of the lengths, and its pointer must be
        // taken again after the assign.
        pkRecord->m_kStripLengths.assign(kPart.m_pusStripLengths.get(), kPart.m_pusStripLengths.get() + uiStrips);
        pkRecord->m_pusStripLengths = pkRecord->m_kStripLengths.data();
    }
    else
    {
        // A null length pointer is what makes DrawPrimitives issue a single draw, so lengths from
        // an earlier strip pack must not remain.
        pkRecord->m_kStripLengths.clear();
        pkRecord->m_pusStripLengths = nullptr;
    }
    pkRecord->m_pusIndices = pusIndices;

    if ((uiDirty & ~kDirtyIndices) && pkDeclaration)
    {
        if (pkDeclaration->GetStreamCount() == 0)
            return false;
        // The partition is passed along here, where PackGeometryBuffer passes null, so that the
        // declaration can pack this partition's vertices instead of the whole data's.
        for (uint32_t s = 0; s < pkDeclaration->GetStreamCount(); ++s)
            if (!pkDeclaration->PackStream(pkData, pkSkin, pkPartition, uiDirty, pkRecord->GetRange(s), s, nullptr))
                return false;
    }
    else if (uiDirty & ~kDirtyIndices)
    {
        if (!m_spVBManager->PackSkinnedVertices(*pkData, kPart, uiDirty, *pkRecord, MaxTextureSets()))
            return false;
    }
    // A partition has no inactive triangles, so its index count also serves as the capacity.
    if (pusIndices && uiIndexCount && (uiDirty & (kDirtyIndices | kDirtyBones)))
        if (!PackIndices(*pkRecord, uiIndexCount, uiIndexCount))
            return false;
    return true;
}

uint32_t NiDX9Renderer::MaxTextureSets() const
{
    // A device that reports no blend stages still counts as having one texture set, so the packers
    // are never given a limit of zero.
    return m_kDeviceCaps.MaxTextureBlendStages ? m_kDeviceCaps.MaxTextureBlendStages : 1;
}

// Draws a record straight from its first stream with its fixed vertex format, without any shader
// passes. The caller must have set the states and transforms. A record whose stream 0 has no
// vertex buffer or a zero stride is silently left out.
void NiDX9Renderer::DrawBufferData(const GeometryBufferData& kRecord)
{
    VertexBufferRange* pkRange = kRecord.GetRange(0);
    if (!pkRange || !pkRange->pkVertexBuffer || kRecord.GetStride(0) == 0)
        return;
    m_spRenderState->SetFVF(kRecord.m_uiFVF);
    m_kDevice->SetStreamSource(0, pkRange->pkVertexBuffer, 0, kRecord.GetStride(0));
    if (kRecord.m_kIndexBuffer)
        m_kDevice->SetIndices(kRecord.m_kIndexBuffer.Get());
    DrawPrimitives(kRecord);
}

// Decides whether a geometry is drawn by partitions on the device or as one deformed record. The
// tests run in order: data that already has a record of its own stays with that path, partitions
// that already have records stay with theirs, and only then do the renderer's flag, the shader and
// the mixed device decide.
bool NiDX9Renderer::IsHardwareSkinned(NiGeometry* pkGeometry, NiShader* pkShader) const
{
    NiGeometryData* pkData = pkGeometry ? pkGeometry->GetModelData() : nullptr;
    NiSkinInstance* pkSkin = pkGeometry ? pkGeometry->GetSkinInstance() : nullptr;
    if (!pkData || pkData->GetRendererData() || !pkSkin)
        return false;
    NiSkinPartition* pkPartition = pkSkin->GetSkinPartition();
    if (!pkPartition || pkPartition->GetPartitionCount() == 0)
        return false;
    // The first partition stands for them all.
    if (pkPartition->GetPartitions()[0].m_pvRendererData || (m_uiRendererFlags & HW_SKINNING) != 0)
        return true;
    // Without fixed-function blending: a shader whose every pass has a vertex program skins on
    // the device, as does one whose declaration asks for software processing on a mixed device.
    if (pkShader == nullptr)
        pkShader = pkGeometry->GetShader();
    if (pkShader == nullptr || !IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader))
        return false;
    const auto* pkD3DShader = static_cast<const NiD3DShaderInterface*>(pkShader);
    // The low word of the capability holds the shader version and the high word a fixed tag, so
    // the mask is needed: 0xFFFE0200 leaves 0x0200, while 0xFFFE0000 leaves 0 and means no vertex
    // shaders.
    if ((m_kDeviceCaps.VertexShaderVersion & 0xFFFF) != 0 && pkD3DShader->AllPassesHaveVertexProgram())
        return true;
    const NiGenericShaderDeclaration* pkDeclaration = pkD3DShader->GetShaderDeclaration();
    return m_bMixedVertexProcessing && pkDeclaration != nullptr && pkDeclaration->GetSoftwareVertexProcessing();
}

// Has to agree with ShaderFor: a shader that is no NiD3DShaderInterface is replaced there by the
// default one, so here it counts as using it. PackSkinnedPartition relies on this for its bone
// limit and its vertex layout.
bool NiDX9Renderer::UsesDefaultShader(NiGeometry* pkGeometry) const
{
    NiShader* pkShader = pkGeometry ? pkGeometry->GetShader() : nullptr;
    return !IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader) ||
           pkShader == static_cast<NiShader*>(m_spDefaultShader.get());
}

// Expects a geometry with model data, which both callers check first. They fetch the renderer data
// only after this call, when the geometry has been given to its group.
bool NiDX9Renderer::AddGeometryToGroup(NiGeometry* pkGeometry, bool& rbHardwareSkinned)
{
    NiGeometryData* pkData = pkGeometry->GetModelData();
    NiSkinInstance* pkSkin = pkGeometry->GetSkinInstance();
    rbHardwareSkinned = IsHardwareSkinned(pkGeometry, nullptr);
    // Volatile data and skins deformed on the processor are rewritten often and go to the volatile
    // group. A skin blended on the device keeps its packed vertices from frame to frame and goes
    // to the private group with the unskinned data.
    NiDX9BufferGroup* pkGroup = (pkData->GetConsistency() == kConsistencyVolatile || (pkSkin && !rbHardwareSkinned))
                                    ? m_pkVolatileGroup
                                    : m_pkPrivateGroup;
    m_spBufferGroupManager->AddToGroup(pkGroup, pkData, pkSkin, rbHardwareSkinned);
    return true;
}

NiDX9SkinInstanceData& NiDX9Renderer::PrepareBoneMatrices(NiGeometry* pkGeometry)
{
    // The fixed-function form: 4 x 4 row-vector matrices with the world applied.
    return ComputeSkinBoneMatrices(*pkGeometry->GetSkinInstance(), pkGeometry, 4, true, false);
}

// Lets the caller choose the registers per matrix, the transposition and the space. The result
// points to the skin's entry in the geometry state: the next calculation for the same skin
// overwrites it, and PurgeSkinInstance removes it.
const NiDX9SkinInstanceData* NiDX9Renderer::CalculateSkinBoneMatrices(NiGeometry* pkGeometry, uint32_t uiRegisters,
                                                                      bool bTransposed, bool bWorldSpace)
{
    NiSkinInstance* pkSkin = pkGeometry ? pkGeometry->GetSkinInstance() : nullptr;
    if (pkSkin == nullptr || !m_spGeometryState)
        return nullptr;
    return &ComputeSkinBoneMatrices(*pkSkin, pkGeometry, uiRegisters, bTransposed, bWorldSpace);
}

// Gathers the transforms of root parent, skin and bones, has the matrices calculated into the
// skin's own entry, and publishes them on the skin. The entry is created on the first use of a
// skin and filled again on every later one.
NiDX9SkinInstanceData& NiDX9Renderer::ComputeSkinBoneMatrices(NiSkinInstance& kSkin, NiGeometry* pkGeometry,
                                                              uint32_t uiRegisters, bool bTransposed, bool bWorldSpace)
{
    NiSkinInstance* pkSkin = &kSkin;
    NiDX9SkinInstanceData& kBones = m_spGeometryState->kSkinData[pkSkin];
    kBones.pkPublishedTo = pkSkin;
    NiDX9SkinBones kInput;
    // Without a root parent the input keeps the transform it was constructed with.
    if (const NiAVObject* pkRoot = pkSkin->GetRootParent())
        kInput.kRootParentWorld = pkRoot->GetWorldTransform();
    const NiSkinData* pkSkinData = pkSkin->GetSkinData();
    if (pkSkinData)
    {
        kInput.kSkinRoot = pkSkinData->GetSkinTransform();
        // The skin instance and the skin data each have a bone count; the smaller one keeps both
        // arrays within bounds.
        const uint32_t uiBones = std::min(pkSkin->GetBoneCount(), pkSkinData->GetBoneCount());
        kInput.kBoneWorlds.resize(uiBones);
        kInput.kBoneOffsets.resize(uiBones);
        for (uint32_t b = 0; b < uiBones; ++b)
        {
            // A missing bone keeps its default world transform but still takes its place and its
            // offset, so the numbers of the bones after it do not shift.
            if (const NiAVObject* pkBone = pkSkin->GetBones()[b])
                kInput.kBoneWorlds[b] = pkBone->GetWorldTransform();
            kInput.kBoneOffsets[b] = pkSkinData->GetBoneData()[b].m_kSkinToBone;
        }
    }
    CalculateBoneMatrices(kBones, kInput, pkGeometry->GetWorldTransform(), bTransposed, uiRegisters, bWorldSpace);
    // Published for the constant maps' bone-matrix and skin-world values.
    pkSkin->SetBoneMatrices(kBones.kBoneMatrices.empty() ? nullptr : kBones.kBoneMatrices.data());
    pkSkin->SetBoneMatrixCount(kBones.uiMatrixCount);
    pkSkin->SetBoneMatrixLayout(kBones.uiLayout);
    pkSkin->SetSkinToWorldMatrix(kBones.bWorldSpace ? kBones.spSkinToWorld.get() : nullptr);
    return kBones;
}

// Packs one partition and tells its callers apart two kinds of failure. Too many bones for the
// default shader returns false with rbStop untouched, so only this partition is skipped. A failed
// pack also sets rbStop, and the callers then pack no further ones but still draw those already
// collected.
bool NiDX9Renderer::PackSkinnedPartition(NiGeometry* pkGeometry, SkinPartitionRecord& kPart, const char* pcCaller,
                                         bool& rbStop)
{
    if (UsesDefaultShader(pkGeometry) && kPart.m_usBones > m_uiMaxBonesPerPartition)
    {
        EngineDebugOutput("%s> Cannot render partition with %d bones without a shader!\n", pcCaller,
                          static_cast<int>(kPart.m_usBones));
        return false;
    }
    auto* pkRecord = static_cast<GeometryBufferData*>(kPart.m_pvRendererData);
    // A shader with its own vertex layout packs the partition in that layout.
    NiD3DShaderInterface* pkShader = UsesDefaultShader(pkGeometry) ? nullptr : ShaderFor(pkGeometry);
    if (!PackSkinnedGeometryBuffer(pkRecord, pkGeometry->GetModelData(), pkGeometry->GetSkinInstance(), &kPart,
                                   false, pkShader ? pkShader->GetShaderDeclaration() : nullptr))
    {
        rbStop = true;
        return false;
    }
    return true;
}

// Runs one shader over a list of draws with the passes outside and the draws inside, so that each
// pass's states are applied once for the whole list. Two passes over three partitions mean two
// state changes and six draws. All items must therefore suit the same shader and the pass setup of
// the first item.
void NiDX9Renderer::DrawPipeline(NiD3DShaderInterface* pkShader, const std::vector<NiDX9PipelineItem>& kItems)
{
    if (pkShader == nullptr || kItems.empty())
        return;
    // The passes come from the first draw; every draw of the list runs inside each pass.
    const NiD3DDrawCall& kFirst = kItems.front().kCall;
    // Any result other than 0 ends the pipeline before a pass has begun, so FinishPipeline is not
    // called either.
    if (pkShader->PreProcessPipeline(kFirst) != 0)
        return;

    pkShader->PreparePasses(kFirst);
    uint32_t uiPass = 0;
    for (uint32_t uiLeft = pkShader->FirstPass(); uiLeft != 0; uiLeft = pkShader->AdvancePass(), ++uiPass)
    {
        pkShader->ApplyPassStates(kFirst);
        for (const NiDX9PipelineItem& kItem : kItems)
        {
            const NiD3DDrawCall& kCall = kItem.kCall;
            // Both are needed: the partition names the bones it uses, and the item's matrices
            // supply their values.
            if (const SkinPartitionRecord* pkPart = kCall.pkPartition; pkPart && kItem.pkBones)
            {
                // The partition's bone matrices, loaded for it in every pass, and vertex blending by its
                // weights per vertex.
                SetSkinnedModelTransforms(*kItem.pkBones, pkPart->m_pusBones.get(), pkPart->m_usBones);
                m_spRenderState->SetVertexBlend(pkPart->m_usBonesPerVertex);
            }
            else if (uiPass > 0 && kItems.size() > 1 && kCall.pkWorld)
            {
                // The shader loads the world on the first pass only; later passes of a list of
                // draws must load each one's again.
                m_spRenderState->SetVertexBlend(0);
                SetModelTransform(*kCall.pkWorld, true);
            }
            pkShader->SetupTransformations(kCall);
            // A null result leaves out this draw alone; the other items and the end of the pass go
            // on as usual.
            GeometryBufferData* pkDrawn = pkShader->BindGeometryStreams(kCall);
            pkShader->SetupShaderPrograms(kCall);
            if (pkDrawn)
            {
                // Must follow SetupShaderPrograms and come directly before the draw, so that the
                // constants set for this item reach the device in time for it.
                m_spRenderState->CommitShaderConstants();
                DrawPrimitives(*pkDrawn);
            }
        }
        // Once per pass, after the last item, and not once per draw as in RunShaderPasses.
        pkShader->PostRender(kFirst);
    }
    pkShader->FinishPipeline(kFirst);
    // Blending left on would also apply to unskinned geometry drawn next, whose vertices carry no
    // weights.
    m_spRenderState->SetVertexBlend(0);
}

void NiDX9Renderer::DrawSkinnedPrimitive(NiGeometry* pkGeometry)
{
    NiSkinInstance* pkSkin = pkGeometry->GetSkinInstance();
    NiSkinPartition* pkPartition = pkSkin ? pkSkin->GetSkinPartition() : nullptr;
    if (!pkPartition)
        return;
    // Calculated once and shared: every item below points to this same entry, which must stay in
    // place until DrawPipeline returns.
    const NiDX9SkinInstanceData& kBones = PrepareBoneMatrices(pkGeometry);
    m_kModelWorld = pkGeometry->GetWorldTransform();
    // Every partition packed first; then the shader's passes outside and the partitions inside.
    std::vector<NiDX9PipelineItem> kItems;
    bool bStop = false;
    for (uint32_t i = 0; i < pkPartition->GetPartitionCount() && !bStop; ++i)
    {
        SkinPartitionRecord& kPart = pkPartition->GetPartitions()[i];
        if (PackSkinnedPartition(pkGeometry, kPart, "DrawSkinnedPrimitive", bStop))
            kItems.push_back({MakeDrawCall(pkGeometry, &kPart, static_cast<GeometryBufferData*>(kPart.m_pvRendererData)),
                              &kBones});
    }
    DrawPipeline(ShaderFor(pkGeometry), kItems);
    m_spRenderState->SetVertexBlend(0);
    // Comes after the loop because the partitions share this data, and each of them has to see the
    // marks when it is packed.
    pkGeometry->GetModelData()->ClearChangeMarks();
}

// The common path of shapes and strips. Nothing is drawn on a lost device or for data without
// active vertices. Otherwise the geometry joins its buffer group first, because that step also
// tells which of the two ways of drawing applies.
void NiDX9Renderer::DrawTriangleGeometry(NiGeometry* pkGeometry)
{
    NiGeometryData* pkData = pkGeometry ? pkGeometry->GetModelData() : nullptr;
    if (m_bDeviceLost || !pkData || pkData->GetActiveVertexCount() == 0 || !m_spBufferGroupManager)
        return;
    bool bHardwareSkinned = false;
    AddGeometryToGroup(pkGeometry, bHardwareSkinned);
    if (bHardwareSkinned)
    {
        DrawSkinnedPrimitive(pkGeometry);
    }
    else
    {
        // Read after AddGeometryToGroup, not before; if there is still no record, the geometry is
        // left out without an error.
        auto* pkRecord = static_cast<GeometryBufferData*>(pkData->GetRendererData());
        if (pkRecord)
            DrawThroughShader(ShaderFor(pkGeometry), MakeDrawCall(pkGeometry, nullptr, pkRecord));
    }
    // Reset after either branch, so that the setting does not carry over to the next geometry.
    m_spRenderState->SetSkinnedNormalizeNormals(false);
}

// ---- Batches ------------------------------------------------------------------------------------

void NiDX9Renderer::BeginBatch(NiInheritedProperties* pkPropertyState, NiInheritedEffects* pkEffectState)
{
    NiRenderer::BeginBatch(pkPropertyState, pkEffectState);
    // These states apply to every draw of the batch: EndBatch puts them in place of the current
    // ones and then drops them.
    m_spGeometryState->pkBatchProperties = pkPropertyState;
    m_spGeometryState->pkBatchEffects = pkEffectState;
}

void NiDX9Renderer::BatchRenderShape(NiTriShape* pkShape, NiInheritedProperties*, NiInheritedEffects*)
{
    // The states given per shape are ignored here; those from BeginBatch count for the whole
    // batch.
    BatchGeometry(pkShape);
}

void NiDX9Renderer::BatchRenderStrips(NiTriStrips* pkStrips, NiInheritedProperties*, NiInheritedEffects*)
{
    BatchGeometry(pkStrips);
}

// Only collects: the geometry joins its group and its records are queued, but packing partitions,
// calculating bones and drawing wait for EndBatch.
void NiDX9Renderer::BatchGeometry(NiGeometry* pkGeometry)
{
    NiDX9GeometryState& kState = *m_spGeometryState;
    if (!pkGeometry)
        return;
    // The first geometry picks the shader for the whole batch, even if it has no vertices itself
    // and is not queued. Later ones are drawn with that shader whatever their own is, so a batch
    // should hold geometry of one shader.
    if (!kState.spBatchShader)
    {
        NiShader* pkShader = pkGeometry->GetShader();
        kState.spBatchShader = pkShader ? pkShader : static_cast<NiShader*>(m_spDefaultShader.get());
    }
    NiGeometryData* pkData = pkGeometry->GetModelData();
    if (!pkData || pkData->GetActiveVertexCount() == 0 || !m_spBufferGroupManager)
        return;
    bool bHardwareSkinned = false;
    AddGeometryToGroup(pkGeometry, bHardwareSkinned);
    if (bHardwareSkinned)
    {
        NiSkinPartition* pkPartition = pkGeometry->GetSkinInstance()->GetSkinPartition();
        // One record per partition: a skin with three partitions adds three records that share the
        // same geometry.
        for (uint32_t i = 0; i < pkPartition->GetPartitionCount(); ++i)
        {
            SkinPartitionRecord& kPart = pkPartition->GetPartitions()[i];
            kState.kBatch.push_back({pkGeometry, &kPart, static_cast<GeometryBufferData*>(kPart.m_pvRendererData)});
        }
        return;
    }
    kState.kBatch.push_back({pkGeometry, nullptr, static_cast<GeometryBufferData*>(pkData->GetRendererData())});
}

// Turns the queued records into one item list, draws it with the batch shader, and then resets the
// batch state. A lost device or an empty batch skips the drawing but not the reset.
void NiDX9Renderer::EndBatch()
{
    NiDX9GeometryState& kState = *m_spGeometryState;
    if (!kState.kBatch.empty() && !m_bDeviceLost)
    {
        // The whole batch is one pipeline of the batch shader with the batch's states: skinned
        // partitions are packed and get their bones first, like every other record.
        std::vector<NiDX9PipelineItem> kItems;
        kItems.reserve(kState.kBatch.size());
        bool bStop = false;
        for (const NiDX9BatchRecord& kRecord : kState.kBatch)
        {
            NiGeometry* pkGeometry = kRecord.pkGeometry;
            const NiDX9SkinInstanceData* pkBones = nullptr;
            if (kRecord.pkPartition)
            {
                if (!PackSkinnedPartition(pkGeometry, *kRecord.pkPartition, "EndBatch", bStop))
                {
                    // A failed pack ends the collecting, while a partition with too many bones is
                    // merely skipped; in both cases the items gathered so far are still drawn.
                    if (bStop)
                        break;
                    continue;
                }
                // Repeated for each partition, but partitions of one skin get the same entry. The
                // pointer stays in the list while other skins may add entries of their own, so
                // kSkinData must keep its elements in place when it grows.
                pkBones = &PrepareBoneMatrices(pkGeometry);
            }
            else if (!kRecord.pkBuffer)
            {
                continue;
            }
            NiD3DDrawCall kCall = MakeDrawCall(pkGeometry, kRecord.pkPartition, kRecord.pkBuffer);
            // MakeDrawCall has filled in the renderer's current states; the batch was opened with
            // its own, which must replace them.
            kCall.pkProperties = kState.pkBatchProperties;
            kCall.pkEffects = kState.pkBatchEffects;
            kItems.push_back({kCall, pkBones});
        }
        NiShader* pkBatchShader = kState.spBatchShader.get();
        // A batch shader of another kind cannot run these passes, so the default shader takes
        // over, as in ShaderFor.
        DrawPipeline(pkBatchShader && IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkBatchShader)
                         ? static_cast<NiD3DShaderInterface*>(pkBatchShader)
                         : m_spDefaultShader.get(),
                     kItems);
        // Cleared only after the whole batch, since several records can share the same data. Data
        // met more than once is simply cleared again.
        for (const NiDX9BatchRecord& kRecord : kState.kBatch)
            if (NiGeometryData* pkData = kRecord.pkGeometry->GetModelData())
                pkData->ClearChangeMarks();
    }
    // Done on every path, so that the next batch picks its shader afresh and starts with an empty
    // queue.
    kState.spBatchShader = nullptr;
    kState.pkBatchProperties = nullptr;
    kState.pkBatchEffects = nullptr;
    kState.kBatch.clear();
    m_spRenderState->SetSkinnedNormalizeNormals(false);
}

NiD3DDrawCall NiDX9Renderer::MakeDrawCall(NiGeometry* pkGeometry, SkinPartitionRecord* pkPartition,
                                          GeometryBufferData* pkRecord) const
{
    NiD3DDrawCall kCall;
    kCall.pkGeometry = pkGeometry;
    kCall.pkSkin = pkGeometry->GetSkinInstance();
    kCall.pkPartition = pkPartition;
    kCall.pkBufferData = pkRecord;
    kCall.pkProperties = GetCurrentPropertyState();
    kCall.pkEffects = GetCurrentEffectState();
    // World transform and bound are pointers into the geometry, not copies, so the call must not
    // outlive it, and a change made before the draw shows up in it.
    kCall.pkWorld = &pkGeometry->GetWorldTransform();
    kCall.pkWorldBound = &pkGeometry->GetWorldBound();
    return kCall;
}

// A shader of another kind, or none, gives the default shader, which has to stay in step with
// UsesDefaultShader.
NiD3DShaderInterface* NiDX9Renderer::ShaderFor(NiGeometry* pkGeometry) const
{
    NiShader* pkShader = pkGeometry ? pkGeometry->GetShader() : nullptr;
    if (pkShader && IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader))
        return static_cast<NiD3DShaderInterface*>(pkShader);
    return m_spDefaultShader.get();
}

// The form of DrawPipeline for a single draw without partitions. PreProcessPipeline,
// PreparePasses, the passes and FinishPipeline must run in this order, and a nonzero result of the
// first skips all the rest.
void NiDX9Renderer::DrawThroughShader(NiD3DShaderInterface* pkShader, const NiD3DDrawCall& kCall)
{
    if (pkShader == nullptr || pkShader->PreProcessPipeline(kCall) != 0)
        return;
    pkShader->PreparePasses(kCall);
    RunShaderPasses(pkShader, kCall);
    pkShader->FinishPipeline(kCall);
}

void NiDX9Renderer::RunShaderPasses(NiD3DShaderInterface* pkShader, const NiD3DDrawCall& kCall)
{
    // Both calls return 0 when no pass is left, so a shader without passes draws nothing.
    for (uint32_t uiLeft = pkShader->FirstPass(); uiLeft != 0; uiLeft = pkShader->AdvancePass())
    {
        pkShader->ApplyPassStates(kCall);
        pkShader->SetupTransformations(kCall);
        GeometryBufferData* pkDrawn = pkShader->BindGeometryStreams(kCall);
        pkShader->SetupShaderPrograms(kCall);
        if (pkDrawn)
        {
            m_spRenderState->CommitShaderConstants();
            DrawPrimitives(*pkDrawn);
        }
        pkShader->PostRender(kCall);
    }
}

// Issues the device draws for a record whose streams are already bound. There are three ways:
// without an index buffer, as one indexed draw, or as one indexed draw per strip.
void NiDX9Renderer::DrawPrimitives(const GeometryBufferData& kRecord)
{
    const auto eType = static_cast<D3DPRIMITIVETYPE>(kRecord.m_uiPrimitiveType);
    if (!kRecord.m_kIndexBuffer)
    {
        if (kRecord.m_uiPrimitiveCount)
            m_kDevice->DrawPrimitive(eType, kRecord.m_uiBaseVertexIndex, kRecord.m_uiPrimitiveCount);
        return;
    }
    // Strips or a list, decided once for the whole draw: strips only for a strip record with its
    // lengths; anything else is one draw of its primitive count.
    if (eType != D3DPT_TRIANGLESTRIP || kRecord.m_pusStripLengths == nullptr)
    {
        if (kRecord.m_uiPrimitiveCount)
            m_kDevice->DrawIndexedPrimitive(eType, static_cast<INT>(kRecord.m_uiBaseVertexIndex), 0,
                                            kRecord.m_uiVertexCount, kRecord.m_uiBaseIndex,
                                            kRecord.m_uiPrimitiveCount);
        return;
    }
    // Moves through the buffer strip by strip. Lengths 5 and 4 from base 0 give a draw at index 0
    // with 3 triangles and one at index 5 with 2.
    uint32_t uiStart = kRecord.m_uiBaseIndex;
    for (uint32_t i = 0; i < kRecord.m_uiStripCount; ++i)
    {
        const uint32_t uiLength = kRecord.m_pusStripLengths[i];
        // A strip of fewer than three indices has no triangle.
        if (uiLength >= 3)
            m_kDevice->DrawIndexedPrimitive(eType, static_cast<INT>(kRecord.m_uiBaseVertexIndex), 0,
                                            kRecord.m_uiVertexCount, uiStart, uiLength - 2u);
        // Moves on for a strip that was not drawn too, because its indices still take up room in
        // the buffer.
        uiStart += uiLength;
    }
}

void NiDX9Renderer::Do_RenderShape(NiTriShape* pkShape) { DrawTriangleGeometry(pkShape); }

void NiDX9Renderer::Do_RenderTristrips(NiTriStrips* pkStrips) { DrawTriangleGeometry(pkStrips); }

void NiDX9Renderer::PurgeGeometryData(NiGeometryData* pkData)
{
    if (!pkData)
        return;
    NiRendererLockScope kLocks(*this);
    // Records waiting to be precached are removed first, under the lock, so that none of them
    // still names this data once its buffers are gone. This happens even without a group manager.
    RemovePrecacheRecords([pkData](const NiDX9PrecacheRecord& kRecord) { return kRecord.pkData == pkData; });
    if (m_spBufferGroupManager)
        m_spBufferGroupManager->RemoveGeometry(pkData, nullptr);
}

void NiDX9Renderer::PurgeSkinPartitionRendererData(NiSkinPartition* pkPartition)
{
    if (!pkPartition)
        return;
    NiRendererLockScope kLocks(*this);
    SkinPartitionRecord* pkFirst = pkPartition->GetPartitions();
    SkinPartitionRecord* pkEnd = pkFirst + pkPartition->GetPartitionCount();
    // The partitions lie in one array, so a half-open address range finds all their waiting
    // records. With no partitions both ends are equal and nothing matches.
    RemovePrecacheRecords([pkFirst, pkEnd](const NiDX9PrecacheRecord& kRecord) {
        return kRecord.pkPartition >= pkFirst && kRecord.pkPartition < pkEnd;
    });
    if (!m_spBufferGroupManager)
        return;
    for (uint32_t i = 0; i < pkPartition->GetPartitionCount(); ++i)
    {
        SkinPartitionRecord& kPart = pkPartition->GetPartitions()[i];
        auto* pkRecord = static_cast<GeometryBufferData*>(kPart.m_pvRendererData);
        if (pkRecord && pkRecord->m_pkGroup)
        {
            // The group is fetched before RemoveObject, and the record is not touched after it. A
            // group left without objects is purged at once.
            NiDX9BufferGroup* pkGroup = pkRecord->m_pkGroup;
            pkGroup->RemoveObject(&kPart);
            if (pkGroup->GetObjectCount() == 0)
                pkGroup->Purge();
        }
    }
}

void NiDX9Renderer::PurgeSkinInstance(NiSkinInstance* pkSkinInstance)
{
    if (!m_spGeometryState || pkSkinInstance == nullptr)
        return;
    // The skin's published matrix pointer leads into the entry erased here, so it must be cleared
    // along with it. A skin without an entry has nothing of this renderer's to forget and is left
    // alone.
    if (m_spGeometryState->kSkinData.erase(pkSkinInstance) != 0)
        ForgetPublishedBoneMatrices(*pkSkinInstance);
}

void NiDX9Renderer::PurgeScreenTextureRendererData(NiScreenTexture* pkScreenTexture)
{
    if (m_spBufferGroupManager && pkScreenTexture && pkScreenTexture->GetRendererData())
        m_spBufferGroupManager->RemoveScreenTexture(pkScreenTexture);
}

void NiDX9Renderer::ForgetPublishedBoneMatrices(NiSkinInstance& kSkin)
{
    kSkin.SetBoneMatrices(nullptr);
    kSkin.SetBoneMatrixCount(0);
    kSkin.SetSkinToWorldMatrix(nullptr);
}

// Only looks the entry up and never creates one, unlike ComputeSkinBoneMatrices. Null means that
// no matrices have been calculated for the skin or that its entry was purged.
const NiDX9SkinInstanceData* NiDX9Renderer::GetSkinInstanceData(const NiSkinInstance* pkSkinInstance) const
{
    if (!m_spGeometryState)
        return nullptr;
    auto kIt = m_spGeometryState->kSkinData.find(pkSkinInstance);
    return kIt == m_spGeometryState->kSkinData.end() ? nullptr : &kIt->second;
}
