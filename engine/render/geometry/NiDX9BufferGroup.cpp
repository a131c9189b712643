/*
 * Gives geometry, skin partitions and screen textures a renderer record and finds vertex buffer
 * space for the record's streams. AddObject links a new record into the group's list and stores it
 * in the owner; CreateRange then fills one stream slot, and ReleaseRange empties it. The packed
 * group cuts ranges from blocks shared through keyed pools, the private group makes one buffer per
 * stream, and the volatile group reuses dynamic buffers whose contents are short-lived. Stream
 * count, strides and vertex count must be set before CreateRange, which returns null when they
 * give no usable size.
 */
#include "engine/render/geometry/NiDX9BufferGroup.h"

#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/screen/NiScreenTexture.h"

#include <algorithm>

using namespace d3d9;

// ---- GeometryBufferData ------------------------------------------------------------------------

GeometryBufferData::~GeometryBufferData()
{
    ReleaseStreams();
    ReleaseIndexBuffer();
}

bool GeometryBufferData::IsValid() const
{
    // Both pointers are tested because a range can outlast its buffer: the volatile group's Purge
    // nulls pkVertexBuffer in ranges that records may still point at.
    if (m_kRanges.empty())
        return false;
    for (const VertexBufferRange* pkRange : m_kRanges)
        if (!pkRange || !pkRange->pkVertexBuffer)
            return false;
    return true;
}

void GeometryBufferData::SetStreamCount(uint32_t uiCount)
{
    // The surplus ranges go back before the arrays shrink, since ReleaseRange finds a range
    // through its slot. New streams get stride 0, which CreateRange rejects until a real stride is
    // stored.
    for (uint32_t i = uiCount; i < m_kRanges.size(); ++i)
        if (m_kRanges[i] && m_pkGroup)
            m_pkGroup->ReleaseRange(*this, i);
    m_kRanges.resize(uiCount, nullptr);
    m_kStrides.resize(uiCount, 0);
}

void GeometryBufferData::ReleaseStreams()
{
    for (uint32_t i = 0; i < m_kRanges.size(); ++i)
    {
        if (m_kRanges[i] && m_pkGroup)
            m_pkGroup->ReleaseRange(*this, i);
        // Also clears the slot of a record without a group. The array keeps its size, so the
        // stream count survives and the streams can be given new ranges.
        m_kRanges[i] = nullptr;
    }
}

void GeometryBufferData::ReleaseIndexBuffer()
{
    m_kIndexBuffer.Reset();
    m_uiIndexBufferSize = 0;
}

// ---- VertexBufferPool --------------------------------------------------------------------------

// ---- BufferRecordLists ------------------------------------------------------------------------

VertexBufferBlock* BufferRecordLists::TakeBlock()
{
    if (m_kFreeBlocks.empty())
    {
        // Each batch is its own heap array, so pointers to its elements stay valid when the batch
        // vector grows. Filling the free list from the last element down makes the batch come out
        // in ascending order, element 0 first.
        m_kBlockBatches.push_back(std::make_unique<VertexBufferBlock[]>(kBatchSize));
        for (uint32_t i = kBatchSize; i-- > 0;)
            m_kFreeBlocks.push_back(&m_kBlockBatches.back()[i]);
    }
    VertexBufferBlock* pkBlock = m_kFreeBlocks.back();
    m_kFreeBlocks.pop_back();
    return pkBlock;
}

VertexBufferRange* BufferRecordLists::TakeRange()
{
    if (m_kFreeRanges.empty())
    {
        m_kRangeBatches.push_back(std::make_unique<VertexBufferRange[]>(kBatchSize));
        for (uint32_t i = kBatchSize; i-- > 0;)
            m_kFreeRanges.push_back(&m_kRangeBatches.back()[i]);
    }
    VertexBufferRange* pkRange = m_kFreeRanges.back();
    m_kFreeRanges.pop_back();
    return pkRange;
}

// TakeBlock hands out a block as it finds it, so everything is reset here. Clearing kRanges drops
// pointers without freeing the ranges; the pool must have returned them already.
void BufferRecordLists::GiveBlock(VertexBufferBlock* pkBlock)
{
    pkBlock->kVertexBuffer.Reset();
    pkBlock->kRanges.clear();
    pkBlock->pkPool = nullptr;
    pkBlock->uiIndex = pkBlock->uiSize = pkBlock->uiUsedEnd = pkBlock->uiFreeAtEnd = pkBlock->uiTotalFree = 0;
    m_kFreeBlocks.push_back(pkBlock);
}

// The reset overwrites pkVertexBuffer without calling Release on it. An owner that holds a
// reference through the range, as the private group does, must release it first.
void BufferRecordLists::GiveRange(VertexBufferRange* pkRange)
{
    *pkRange = VertexBufferRange();
    m_kFreeRanges.push_back(pkRange);
}

// ---- VertexBufferPool --------------------------------------------------------------------------

VertexBufferPool::VertexBufferPool(IDirect3DDevice9* pkDevice, DWORD uiFVF, uint32_t uiFlags,
                                   BufferRecordLists* pkLists)
    : m_uiFVF(uiFVF), m_uiFlags(uiFlags),
      m_uiUsage(D3DUSAGE_WRITEONLY | ((uiFlags & FLAG_SOFTWARE) ? D3DUSAGE_SOFTWAREPROCESSING : 0)),
      m_pkLists(pkLists)
{
    m_kDevice.Assign(pkDevice);
}

// Ranges that are still handed out are freed along with their blocks, so no record may use a range
// of this pool afterwards. The record lists, when there are any, must outlive the pool because
// ranges and blocks return to them here.
VertexBufferPool::~VertexBufferPool()
{
    for (VertexBufferBlock* pkBlock : m_kBlocks)
    {
        if (!pkBlock)
            continue;
        for (VertexBufferRange* pkRange : pkBlock->kRanges)
            if (pkRange)
                FreeRange(pkRange);
        FreeBlock(pkBlock);
    }
}

VertexBufferBlock* VertexBufferPool::NewBlock() { return m_pkLists ? m_pkLists->TakeBlock() : new VertexBufferBlock; }

void VertexBufferPool::FreeBlock(VertexBufferBlock* pkBlock)
{
    if (m_pkLists)
        m_pkLists->GiveBlock(pkBlock);
    else
        delete pkBlock;
}

VertexBufferRange* VertexBufferPool::NewRange() { return m_pkLists ? m_pkLists->TakeRange() : new VertexBufferRange; }

void VertexBufferPool::FreeRange(VertexBufferRange* pkRange)
{
    if (m_pkLists)
        m_pkLists->GiveRange(pkRange);
    else
        delete pkRange;
}

uint32_t VertexBufferPool::GetBlockCount() const
{
    // Slots of released blocks stay in the vector as null, which keeps the uiIndex of the other
    // blocks right; they are not counted.
    return static_cast<uint32_t>(
        std::count_if(m_kBlocks.begin(), m_kBlocks.end(), [](const auto& spBlock) { return spBlock != nullptr; }));
}

// Keeps m_kRoom in ascending order of uiFreeAtEnd, so that the first block that fits in Allocate
// is also the tightest fit. With 500, 900 and 4000 bytes free, a request for 800 takes the block
// with 900.
void VertexBufferPool::InsertRoom(VertexBufferBlock* pkBlock)
{
    auto kIt = std::find_if(m_kRoom.begin(), m_kRoom.end(), [pkBlock](const VertexBufferBlock* pkOther) {
        return pkOther->uiFreeAtEnd > pkBlock->uiFreeAtEnd;
    });
    m_kRoom.insert(kIt, pkBlock);
}

void VertexBufferPool::UnlinkRoom(VertexBufferBlock* pkBlock)
{
    auto kIt = std::find(m_kRoom.begin(), m_kRoom.end(), pkBlock);
    // A block with little room left is not in the list, so not finding it is a normal case.
    if (kIt != m_kRoom.end())
        m_kRoom.erase(kIt);
}

// Cuts a range from the unused tail of a block, or from a new block if none fits or one is forced.
// Gaps between live ranges are not reused. Returns null for size 0 or when the device can't create
// the buffer, in which case no pool state has changed.
VertexBufferRange* VertexBufferPool::Allocate(uint32_t uiSize, bool bForceNewBlock)
{
    if (uiSize == 0)
        return nullptr;
    VertexBufferBlock* pkBlock = nullptr;
    if (!bForceNewBlock)
    {
        for (VertexBufferBlock* pkCandidate : m_kRoom)
        {
            if (pkCandidate->uiFreeAtEnd >= uiSize)
            {
                pkBlock = pkCandidate;
                // The block leaves the list before its free size changes and goes back at its new
                // place below. The loop must end right after this call, because erasing the
                // element invalidates the iterator it walks with.
                UnlinkRoom(pkBlock);
                break;
            }
        }
    }
    if (!pkBlock)
    {
        const uint32_t uiBlockSize = (m_uiFlags & FLAG_EXACT_SIZE) ? uiSize : std::max(uiSize, kBlockSize);
        IDirect3DVertexBuffer9* pkBuffer = nullptr;
        if (Failed(m_kDevice->CreateVertexBuffer(uiBlockSize, m_uiUsage, m_uiFVF, D3DPOOL_MANAGED, &pkBuffer,
                                                 nullptr)) ||
            !pkBuffer)
            return nullptr;
        pkBlock = NewBlock();
        pkBlock->pkPool = this;
        // Takes over the reference that CreateVertexBuffer returned; ranges copy the bare pointer
        // and add none, so the buffer lives as long as its block.
        pkBlock->kVertexBuffer.Reset(pkBuffer);
        pkBlock->uiSize = uiBlockSize;
        pkBlock->uiFreeAtEnd = uiBlockSize;
        pkBlock->uiTotalFree = uiBlockSize;
        // Reuses the first null slot before growing the vector. The slot number is stored in the
        // block so that Release can clear the slot without a search.
        auto kSlot = std::find(m_kBlocks.begin(), m_kBlocks.end(), nullptr);
        if (kSlot == m_kBlocks.end())
            kSlot = m_kBlocks.insert(m_kBlocks.end(), nullptr);
        pkBlock->uiIndex = static_cast<uint32_t>(kSlot - m_kBlocks.begin());
        *kSlot = pkBlock;
    }

    VertexBufferRange* pkRange = NewRange();
    pkRange->pkBlock = pkBlock;
    pkRange->pkVertexBuffer = pkBlock->kVertexBuffer.Get();
    pkRange->uiOffset = pkBlock->uiUsedEnd;
    pkRange->uiSize = uiSize;
    pkBlock->uiUsedEnd += uiSize;
    pkBlock->uiFreeAtEnd -= uiSize;
    pkBlock->uiTotalFree -= uiSize;
    auto kSlot = std::find(pkBlock->kRanges.begin(), pkBlock->kRanges.end(), nullptr);
    if (kSlot == pkBlock->kRanges.end())
        kSlot = pkBlock->kRanges.insert(pkBlock->kRanges.end(), nullptr);
    pkRange->uiIndex = static_cast<uint32_t>(kSlot - pkBlock->kRanges.begin());
    *kSlot = pkRange;

    // Blocks at or below the threshold stay out of the list, which keeps the search in Allocate
    // short; Release puts them back once enough of their tail is free.
    if (pkBlock->uiFreeAtEnd > kRoomThreshold)
        InsertRoom(pkBlock);
    return pkRange;
}

// Returns a range to its block and drops the block when nothing in it is live. For ranges at
// 0-100, 100-300 and 300-400, freeing the middle one raises uiTotalFree by 200 but leaves the tail
// alone. Freeing the last one then moves uiUsedEnd from 400 to 100, so the old gap becomes usable
// too.
void VertexBufferPool::Release(VertexBufferRange* pkRange)
{
    if (!pkRange || !pkRange->pkBlock)
        return;
    VertexBufferBlock* pkBlock = pkRange->pkBlock;
    // The block must list this very range in the given slot; otherwise clearing the slot would
    // lose track of a different range.
    if (pkRange->uiIndex >= pkBlock->kRanges.size() || pkBlock->kRanges[pkRange->uiIndex] != pkRange)
        return;
    const uint32_t uiOldFree = pkBlock->uiFreeAtEnd;
    pkBlock->kRanges[pkRange->uiIndex] = nullptr;
    if (pkRange->uiOffset + pkRange->uiSize == pkBlock->uiUsedEnd)
    {
        uint32_t uiEnd = 0;
        for (const VertexBufferRange* pkLive : pkBlock->kRanges)
            if (pkLive)
                uiEnd = std::max(uiEnd, pkLive->uiOffset + pkLive->uiSize);
        pkBlock->uiUsedEnd = uiEnd;
    }
    pkBlock->uiFreeAtEnd = pkBlock->uiSize - pkBlock->uiUsedEnd;
    // The size is read before FreeRange, which resets or deletes the range.
    pkBlock->uiTotalFree += pkRange->uiSize;
    FreeRange(pkRange);
    // An unchanged tail means the block keeps its place in the room list. It also means the block
    // is not empty, because the last live range always ends at uiUsedEnd and freeing it would have
    // enlarged the tail.
    if (pkBlock->uiFreeAtEnd == uiOldFree)
        return;
    UnlinkRoom(pkBlock);
    // All bytes free means no range is live, so the block can go. Its slot becomes null instead of
    // being erased, since erasing would shift the indices stored in later blocks.
    if (pkBlock->uiTotalFree == pkBlock->uiSize)
    {
        m_kBlocks[pkBlock->uiIndex] = nullptr;
        FreeBlock(pkBlock);  // releases the vertex buffer
        return;
    }
    if (pkBlock->uiFreeAtEnd > kRoomThreshold)
        InsertRoom(pkBlock);
}

// ---- DynamicVertexBuffer -----------------------------------------------------------------------

IDirect3DVertexBuffer9* DynamicVertexBuffer::Allocate(uint32_t uiSize, uint32_t& uiOffsetOut, DWORD& uiLockFlagsOut,
                                                      bool bDiscard, bool bSoftware)
{
    // The upper limit keeps the rounded capacity computed below under 2^31.
    if (uiSize == 0 || uiSize > 0x7FFFFFC0u)
        return nullptr;
    if (m_uiCapacity < uiSize)
    {
        m_kVertexBuffer.Reset();
        // A multiple of 16 is kept as it is; other sizes are rounded down and get 32 added, so 100
        // becomes 96 + 32 = 128. If creation then fails, the capacity stands but the buffer is
        // null, and the next call tries again.
        m_uiCapacity = (uiSize % 16 == 0) ? uiSize : (uiSize & ~15u) + 32;
    }
    if (!m_kVertexBuffer)
    {
        IDirect3DVertexBuffer9* pkBuffer = nullptr;
        const DWORD uiUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | (bSoftware ? D3DUSAGE_SOFTWAREPROCESSING : 0);
        if (Failed(m_kDevice->CreateVertexBuffer(m_uiCapacity, uiUsage, m_uiFVF, D3DPOOL_DEFAULT, &pkBuffer, nullptr)) ||
            !pkBuffer)
            return nullptr;
        m_kVertexBuffer.Reset(pkBuffer);
        m_uiUsed = 0;
    }
    // Starts over at offset 0 with DISCARD, or appends with NOOVERWRITE, which promises the driver
    // that earlier data stays untouched. In an unused 128-byte buffer, three requests of 48 bytes
    // give offset 0 with DISCARD, offset 48 with NOOVERWRITE, and offset 0 with DISCARD again, as
    // just 32 bytes were left.
    if (bDiscard || m_uiCapacity - m_uiUsed < uiSize || m_uiUsed == 0)
    {
        uiOffsetOut = 0;
        m_uiUsed = uiSize;
        uiLockFlagsOut = D3DLOCK_DISCARD;
    }
    else
    {
        uiOffsetOut = m_uiUsed;
        m_uiUsed += uiSize;
        uiLockFlagsOut = D3DLOCK_NOOVERWRITE;
    }
    return m_kVertexBuffer.Get();
}

// ---- NiDX9BufferGroup --------------------------------------------------------------------------

NiDX9BufferGroup::NiDX9BufferGroup(uint32_t uiKind, IDirect3DDevice9* pkDevice) : m_uiKind(uiKind)
{
    m_kDevice.Assign(pkDevice);
}

// Buffers are shared by vertex format or, when the format is 0, by stride with the top bit set. A
// stride of 32 gives 0x80000020, and 0xC0000020 with software processing.
uint32_t NiDX9BufferGroup::PoolKey(DWORD uiFVF, uint32_t uiStride, bool bSoftware)
{
    const uint32_t uiKey = uiFVF ? uiFVF : (uiStride | 0x80000000u);
    return bSoftware ? (uiKey | 0x40000000u) : uiKey;
}

// Puts the record at the head of the group's list. The owner's pointer to the record is left to
// the caller, which must store it, as RemoveObject finds the record through the owner.
GeometryBufferData* NiDX9BufferGroup::MakeRecord(void* pvOwner, uint8_t ucOwnerKind)
{
    auto* pkRecord = new GeometryBufferData;
    pkRecord->m_pkGroup = this;
    pkRecord->m_pvOwner = pvOwner;
    pkRecord->m_ucOwnerKind = ucOwnerKind;
    pkRecord->m_pkNextInGroup = m_pkRecords;
    if (m_pkRecords)
        m_pkRecords->m_pkPrevInGroup = pkRecord;
    m_pkRecords = pkRecord;
    ++m_uiObjectCount;
    return pkRecord;
}

// Unlinks and deletes a record of this group; the count and list head changed here are this
// group's own. The owner's pointer is not touched, so callers clear it first to keep it from
// pointing at freed memory.
void NiDX9BufferGroup::FreeRecord(GeometryBufferData* pkRecord)
{
    --m_uiObjectCount;
    if (pkRecord->m_pkPrevInGroup)
        pkRecord->m_pkPrevInGroup->m_pkNextInGroup = pkRecord->m_pkNextInGroup;
    else if (m_pkRecords == pkRecord)
        m_pkRecords = pkRecord->m_pkNextInGroup;
    if (pkRecord->m_pkNextInGroup)
        pkRecord->m_pkNextInGroup->m_pkPrevInGroup = pkRecord->m_pkPrevInGroup;
    // The streams must go while m_pkGroup is still set, since they are released through it. After
    // that the destructor finds empty slots and has just the index buffer left to drop.
    pkRecord->ReleaseStreams();
    pkRecord->m_pkGroup = nullptr;
    delete pkRecord;
}

void NiDX9BufferGroup::DetachAll()
{
    // FreeRecord unlinks the head, so each pass sees the next record until the list is empty. The
    // casts rely on MakeRecord having stored a pointer of the type that the owner kind names.
    while (GeometryBufferData* pkRecord = m_pkRecords)
    {
        switch (pkRecord->m_ucOwnerKind)
        {
        case GeometryBufferData::OWNER_DATA:
            static_cast<NiGeometryData*>(pkRecord->m_pvOwner)->SetRendererData(nullptr);
            break;
        case GeometryBufferData::OWNER_PARTITION:
            static_cast<SkinPartitionRecord*>(pkRecord->m_pvOwner)->m_pvRendererData = nullptr;
            break;
        case GeometryBufferData::OWNER_SCREEN_TEXTURE:
            static_cast<NiScreenTexture*>(pkRecord->m_pvOwner)->SetRendererData(nullptr);
            break;
        default:
            break;
        }
        FreeRecord(pkRecord);
    }
}

void NiDX9BufferGroup::AddObject(NiScreenTexture* pkScreenTexture)
{
    if (!pkScreenTexture || pkScreenTexture->GetRendererData())
        return;
    GeometryBufferData* pkRecord = MakeRecord(pkScreenTexture, GeometryBufferData::OWNER_SCREEN_TEXTURE);
    // Colours plus one texture set: 0x00400000 | 0x01000000 = 0x01400000.
    pkRecord->m_uiLayoutKey = GeometryBufferData::LAYOUT_COLORS | (1u << GeometryBufferData::LAYOUT_SETS_SHIFT);
    pkScreenTexture->SetRendererData(pkRecord);
}

void NiDX9BufferGroup::RemoveObject(NiScreenTexture* pkScreenTexture)
{
    auto* pkRecord = pkScreenTexture ? static_cast<GeometryBufferData*>(pkScreenTexture->GetRendererData()) : nullptr;
    if (!pkRecord)
        return;
    pkScreenTexture->SetRendererData(nullptr);
    FreeRecord(pkRecord);
}

void NiDX9BufferGroup::AddObject(NiGeometryData* pkData, NiSkinInstance*, SkinPartitionRecord* pkPartition)
{
    // A partition takes precedence over the geometry data: the record hangs on the partition,
    // pkData is not read and the layout key stays 0. An owner that already has a record is left as
    // it is, here and below.
    if (pkPartition)
    {
        if (pkPartition->m_pvRendererData)
            return;
        GeometryBufferData* pkRecord = MakeRecord(pkPartition, GeometryBufferData::OWNER_PARTITION);
        pkRecord->m_uiPrimitiveType = pkPartition->m_usStrips ? 5 : 4;
        pkPartition->m_pvRendererData = pkRecord;
        return;
    }
    if (!pkData || pkData->GetRendererData())
        return;
    GeometryBufferData* pkRecord = MakeRecord(pkData, GeometryBufferData::OWNER_DATA);
    if (IsKindOf(&NiTriShapeData::ms_kTypeRecord, pkData))
        pkRecord->m_uiPrimitiveType = 4;
    else if (IsKindOf(&NiTriStripsData::ms_kTypeRecord, pkData))
        pkRecord->m_uiPrimitiveType = 5;
    // The set count takes six bits from bit 24 up. Two sets with normals and no colours give
    // 0x02000000 | 0x00800000 = 0x02800000.
    uint32_t uiKey = (pkData->GetTextureSets() & 0x3Fu) << GeometryBufferData::LAYOUT_SETS_SHIFT;
    if (pkData->GetNormals())
        uiKey |= GeometryBufferData::LAYOUT_NORMALS;
    if (pkData->GetColors())
        uiKey |= GeometryBufferData::LAYOUT_COLORS;
    pkRecord->m_uiLayoutKey = uiKey;
    pkData->SetRendererData(pkRecord);
}

// Must be called on the group that made the record, because FreeRecord updates this group's count
// and list. Data without a record is ignored, so a second call does nothing.
void NiDX9BufferGroup::RemoveObject(NiGeometryData* pkData)
{
    auto* pkRecord = pkData ? static_cast<GeometryBufferData*>(pkData->GetRendererData()) : nullptr;
    if (!pkRecord)
        return;
    pkData->SetRendererData(nullptr);
    FreeRecord(pkRecord);
}

void NiDX9BufferGroup::RemoveObject(SkinPartitionRecord* pkPartition)
{
    auto* pkRecord = pkPartition ? static_cast<GeometryBufferData*>(pkPartition->m_pvRendererData) : nullptr;
    if (!pkRecord)
        return;
    pkPartition->m_pvRendererData = nullptr;
    FreeRecord(pkRecord);
}

// ---- Packed ------------------------------------------------------------------------------------

VertexBufferPool* NiDX9PackedBufferGroup::FindPool(uint32_t uiKey) const
{
    auto kIt = m_kPools.find(uiKey);
    return kIt == m_kPools.end() ? nullptr : kIt->second.get();
}

// Finds or makes the pool for the record's format and takes a range from it. The slot is
// overwritten without a release, so an earlier range must have been released first.
VertexBufferRange* NiDX9PackedBufferGroup::CreateRange(GeometryBufferData& kRecord, uint32_t uiStream)
{
    const uint32_t uiStride = kRecord.GetStride(uiStream);
    // Multiplied in 64 bits so that a large count can't wrap: 64 bytes times 67,108,864 vertices
    // is 2^32, which would be 0 in 32 bits.
    const uint64_t uiSize = static_cast<uint64_t>(uiStride) * kRecord.m_uiVertexCount;
    if (uiStride == 0 || uiSize == 0 || uiSize > 0x7FFFFFFFu || uiStream >= kRecord.GetStreamCount())
        return nullptr;
    const uint32_t uiKey = PoolKey(kRecord.m_uiFVF, uiStride, kRecord.m_bSoftwareVP);
    std::unique_ptr<VertexBufferPool>& rspPool = m_kPools[uiKey];
    if (!rspPool)
        rspPool = std::make_unique<VertexBufferPool>(m_kDevice.Get(), kRecord.m_uiFVF,
                                                     kRecord.m_bSoftwareVP ? VertexBufferPool::FLAG_SOFTWARE : 0,
                                                     m_pkLists);
    // A record has a single base vertex index for all its streams. With several streams each one
    // therefore gets a new block and starts at offset 0, while a single stream may start anywhere
    // in a shared block.
    VertexBufferRange* pkRange = rspPool->Allocate(static_cast<uint32_t>(uiSize), kRecord.GetStreamCount() > 1);
    if (!pkRange)
        return nullptr;
    kRecord.m_kRanges[uiStream] = pkRange;
    // Expects the offset to be a whole number of vertices, which holds while the ranges in a pool
    // share one stride: offset 3200 with stride 32 gives base vertex 100.
    kRecord.m_uiBaseVertexIndex = pkRange->uiOffset / uiStride;
    return pkRange;
}

void NiDX9PackedBufferGroup::ReleaseRange(GeometryBufferData& kRecord, uint32_t uiStream)
{
    VertexBufferRange* pkRange = kRecord.GetRange(uiStream);
    if (!pkRange)
        return;
    kRecord.m_kRanges[uiStream] = nullptr;
    if (pkRange->pkBlock && pkRange->pkBlock->pkPool)
        pkRange->pkBlock->pkPool->Release(pkRange);
}

// Destroying the pools frees their ranges and blocks, so records must have released their streams
// before this.
void NiDX9PackedBufferGroup::Purge() { m_kPools.clear(); }

// ---- Private -----------------------------------------------------------------------------------

VertexBufferRange* NiDX9PrivateBufferGroup::CreateRange(GeometryBufferData& kRecord, uint32_t uiStream)
{
    const uint32_t uiStride = kRecord.GetStride(uiStream);
    const uint64_t uiSize = static_cast<uint64_t>(uiStride) * kRecord.m_uiVertexCount;
    if (uiStride == 0 || uiSize == 0 || uiSize > 0x7FFFFFFFu || uiStream >= kRecord.GetStreamCount())
        return nullptr;
    IDirect3DVertexBuffer9* pkBuffer = nullptr;
    const DWORD uiUsage = D3DUSAGE_WRITEONLY | (kRecord.m_bSoftwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0);
    if (Failed(m_kDevice->CreateVertexBuffer(static_cast<uint32_t>(uiSize), uiUsage, kRecord.m_uiFVF, D3DPOOL_MANAGED,
                                             &pkBuffer, nullptr)) ||
        !pkBuffer)
        return nullptr;
    VertexBufferRange* pkRange = m_pkLists ? m_pkLists->TakeRange() : new VertexBufferRange;
    // No block is set and the offset stays 0, so the range stands for the whole buffer.
    pkRange->pkVertexBuffer = pkBuffer;  // the range holds the reference
    pkRange->uiSize = static_cast<uint32_t>(uiSize);
    kRecord.m_kRanges[uiStream] = pkRange;
    kRecord.m_uiBaseVertexIndex = 0;
    return pkRange;
}

void NiDX9PrivateBufferGroup::ReleaseRange(GeometryBufferData& kRecord, uint32_t uiStream)
{
    VertexBufferRange* pkRange = kRecord.GetRange(uiStream);
    if (!pkRange)
        return;
    kRecord.m_kRanges[uiStream] = nullptr;
    // Has to come before the range is recycled, since GiveRange wipes the pointer and the
    // reference would be lost.
    if (pkRange->pkVertexBuffer)
        pkRange->pkVertexBuffer->Release();
    if (m_pkLists)
        m_pkLists->GiveRange(pkRange);
    else
        delete pkRange;
}

// ---- Volatile ----------------------------------------------------------------------------------

NiDX9VolatileBufferGroup::~NiDX9VolatileBufferGroup() { Purge(); }

void NiDX9VolatileBufferGroup::AddObject(NiGeometryData* pkData, NiSkinInstance* pkSkin,
                                         SkinPartitionRecord* pkPartition)
{
    if (pkData && !pkPartition)
    {
        // Read before the base call, which attaches a record and would make the data look old. The
        // consistency is set on every such call, the change mark just on the first.
        const bool bNew = pkData->GetRendererData() == nullptr;
        pkData->SetConsistency(0x8000);
        if (bNew)
            pkData->MarkAsChanged(0x0FFF);
    }
    NiDX9BufferGroup::AddObject(pkData, pkSkin, pkPartition);
}

void NiDX9VolatileBufferGroup::AddObject(NiScreenTexture* pkScreenTexture)
{
    if (pkScreenTexture)
        pkScreenTexture->SetChangeFlags(0xFFFF);
    NiDX9BufferGroup::AddObject(pkScreenTexture);
}

// Fills a range object that the group owns and reuses. Single-stream records with the same key
// share one range, so the offset and lock flags hold only until the next call with that key.
VertexBufferRange* NiDX9VolatileBufferGroup::CreateRange(GeometryBufferData& kRecord, uint32_t uiStream)
{
    const uint32_t uiStride = kRecord.GetStride(uiStream);
    const uint64_t uiSize = static_cast<uint64_t>(uiStride) * kRecord.m_uiVertexCount;
    if (uiStride == 0 || uiSize == 0 || uiSize > 0x7FFFFFC0u || uiStream >= kRecord.GetStreamCount())
        return nullptr;
    DynamicVertexBuffer* pkDynamic = nullptr;
    std::unique_ptr<VertexBufferRange>* pspRange = nullptr;
    bool bDiscard = false;
    if (kRecord.GetStreamCount() == 1)
    {
        const uint32_t uiKey = PoolKey(kRecord.m_uiFVF, uiStride, false);
        std::unique_ptr<DynamicVertexBuffer>& rspBuffer = m_kBuffers[uiKey];
        if (!rspBuffer)
            rspBuffer = std::make_unique<DynamicVertexBuffer>(m_kDevice.Get(), kRecord.m_uiFVF);
        pkDynamic = rspBuffer.get();
        pspRange = &m_kSharedRanges[uiKey];
    }
    else
    {
        const uint32_t uiCount = kRecord.GetStreamCount();
        // The ring grows to the largest stream count seen. Since it has at least as many buffers
        // as the record has streams, consecutive calls for one record get different buffers: with
        // three buffers and the counter at 2, the streams use 2, 0 and 1.
        if (m_kRollingBuffers.size() < uiCount)
        {
            m_kRollingBuffers.resize(uiCount);
            m_kRollingRanges.resize(uiCount);
        }
        if (m_uiRollingCounter >= m_kRollingBuffers.size())
            m_uiRollingCounter = 0;
        std::unique_ptr<DynamicVertexBuffer>& rspBuffer = m_kRollingBuffers[m_uiRollingCounter];
        // Created with format 0 because a ring buffer serves streams of differing layouts over
        // time.
        if (!rspBuffer)
            rspBuffer = std::make_unique<DynamicVertexBuffer>(m_kDevice.Get(), 0);
        pkDynamic = rspBuffer.get();
        pspRange = &m_kRollingRanges[m_uiRollingCounter];
        // Starting at offset 0 every time lets all streams share base vertex 0.
        bDiscard = true;
        ++m_uiRollingCounter;
    }
    uint32_t uiOffset = 0;
    DWORD uiLockFlags = 0;
    IDirect3DVertexBuffer9* pkBuffer =
        pkDynamic->Allocate(static_cast<uint32_t>(uiSize), uiOffset, uiLockFlags, bDiscard, kRecord.m_bSoftwareVP);
    if (!pkBuffer)
        return nullptr;
    if (!*pspRange)
        *pspRange = std::make_unique<VertexBufferRange>();
    VertexBufferRange* pkRange = pspRange->get();
    pkRange->pkDynamic = pkDynamic;
    pkRange->pkVertexBuffer = pkBuffer;
    pkRange->uiOffset = uiOffset;
    pkRange->uiSize = static_cast<uint32_t>(uiSize);
    pkRange->uiLockFlags = uiLockFlags;
    kRecord.m_kRanges[uiStream] = pkRange;
    kRecord.m_uiBaseVertexIndex = kRecord.GetStreamCount() == 1 ? uiOffset / uiStride : 0;
    return pkRange;
}

// Just forgets the pointer: the range and its buffer belong to the group and may be in use by
// other records.
void NiDX9VolatileBufferGroup::ReleaseRange(GeometryBufferData& kRecord, uint32_t uiStream)
{
    if (uiStream < kRecord.m_kRanges.size())
        kRecord.m_kRanges[uiStream] = nullptr;
}

// Drops the dynamic buffers, which are in the default pool and so must be released before a
// Direct3D 9 device reset. The range objects are kept because records may still point at them.
void NiDX9VolatileBufferGroup::Purge()
{
    m_kBuffers.clear();
    m_kRollingBuffers.clear();
    for (auto& kEntry : m_kSharedRanges)
        kEntry.second->pkVertexBuffer = nullptr;
    for (auto& spRange : m_kRollingRanges)
        if (spRange)
            spRange->pkVertexBuffer = nullptr;
}
