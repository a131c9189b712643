#pragma once
// NiDX9BufferGroup: where the vertices of a group of geometry live. Every geometry data or skin
// partition drawn is added to one group, which gives it a GeometryBufferData record and hands out
// vertex buffer space for each of its streams:
// - packed groups (kind 0): static geometry of one vertex format shares 64 KB managed vertex
//   buffers (blocks of a pool per format); the tightest block with room is taken first;
// - the private group (kind 1): each stream gets a managed vertex buffer of its own;
// - the volatile group (kind 2): geometry rewritten every frame shares dynamic default-pool
//   buffers, filled behind the used part with no-overwrite locks and restarted with a discard
//   lock when full.
// Main thread only (object counts are atomic).
#include "engine/render/geometry/GeometryBufferData.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class NiGeometryData;
class NiScreenTexture;
class NiSkinInstance;
class SkinPartitionRecord;
class VertexBufferPool;

// One device vertex buffer of a pool and the ranges cut from it.
class VertexBufferBlock
{
public:
    VertexBufferPool* pkPool = nullptr;
    uint32_t uiIndex = 0;
    d3d9::D3DRef<d3d9::IDirect3DVertexBuffer9> kVertexBuffer;
    uint32_t uiSize = 0;
    uint32_t uiUsedEnd = 0;
    uint32_t uiFreeAtEnd = 0;
    uint32_t uiTotalFree = 0;
    std::vector<VertexBufferRange*> kRanges;  // released slots are null and reused
};

// The free lists of block and range records shared by the groups of one manager: an empty list
// is refilled 32 records at a time; the records are freed with the lists. Without lists (null)
// records are plain allocations.
class BufferRecordLists
{
public:
    static constexpr uint32_t kBatchSize = 32;
    BufferRecordLists() = default;
    BufferRecordLists(const BufferRecordLists&) = delete;
    BufferRecordLists& operator=(const BufferRecordLists&) = delete;

    // A record in its initial state.
    VertexBufferBlock* TakeBlock();
    VertexBufferRange* TakeRange();
    // The record goes back to its list (its vertex buffer is released).
    void GiveBlock(VertexBufferBlock* pkBlock);
    void GiveRange(VertexBufferRange* pkRange);
    // Records made so far (in use or free).
    uint32_t GetBlockRecordCount() const { return static_cast<uint32_t>(m_kBlockBatches.size()) * kBatchSize; }
    uint32_t GetRangeRecordCount() const { return static_cast<uint32_t>(m_kRangeBatches.size()) * kBatchSize; }

private:
    std::vector<std::unique_ptr<VertexBufferBlock[]>> m_kBlockBatches;
    std::vector<std::unique_ptr<VertexBufferRange[]>> m_kRangeBatches;
    std::vector<VertexBufferBlock*> m_kFreeBlocks;
    std::vector<VertexBufferRange*> m_kFreeRanges;
};

// The blocks of one vertex format in a packed group.
class VertexBufferPool
{
public:
    static constexpr uint32_t kBlockSize = 65536;
    static constexpr uint32_t kRoomThreshold = 128;
    static constexpr uint32_t FLAG_SOFTWARE = 1u << 31;
    static constexpr uint32_t FLAG_EXACT_SIZE = 1u << 28;

    VertexBufferPool(d3d9::IDirect3DDevice9* pkDevice, d3d9::DWORD uiFVF, uint32_t uiFlags,
                     BufferRecordLists* pkLists = nullptr);
    ~VertexBufferPool();
    VertexBufferPool(const VertexBufferPool&) = delete;
    VertexBufferPool& operator=(const VertexBufferPool&) = delete;

    // A range of uiSize bytes: in the tightest block with room at its end, or (forced, or none
    // has room) a new block of at least the block size. Null when the buffer cannot be made.
    VertexBufferRange* Allocate(uint32_t uiSize, bool bForceNewBlock);
    // Gives the range back; a block left empty releases its vertex buffer.
    void Release(VertexBufferRange* pkRange);

    uint32_t GetBlockCount() const;
    // Blocks with room, ascending by free space at their end.
    const std::vector<VertexBufferBlock*>& GetRoomList() const { return m_kRoom; }

private:
    void InsertRoom(VertexBufferBlock* pkBlock);
    void UnlinkRoom(VertexBufferBlock* pkBlock);
    VertexBufferBlock* NewBlock();
    void FreeBlock(VertexBufferBlock* pkBlock);
    VertexBufferRange* NewRange();
    void FreeRange(VertexBufferRange* pkRange);

    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    d3d9::DWORD m_uiFVF;
    uint32_t m_uiFlags;
    d3d9::DWORD m_uiUsage;
    BufferRecordLists* m_pkLists;
    std::vector<VertexBufferBlock*> m_kBlocks;  // released slots are null and reused
    std::vector<VertexBufferBlock*> m_kRoom;
};

// A dynamic default-pool vertex buffer filled front to back.
class DynamicVertexBuffer
{
public:
    static constexpr uint32_t kInitialSize = 2048;
    DynamicVertexBuffer(d3d9::IDirect3DDevice9* pkDevice, d3d9::DWORD uiFVF) : m_uiFVF(uiFVF)
    {
        m_kDevice.Assign(pkDevice);
    }
    // Space for uiSize bytes: behind the used part (no-overwrite) or, when asked or full, from the
    // start (discard). A buffer too small grows (the size when a multiple of 16, else rounded down
    // to 16 plus 32). Null when the buffer cannot be made.
    d3d9::IDirect3DVertexBuffer9* Allocate(uint32_t uiSize, uint32_t& uiOffsetOut, d3d9::DWORD& uiLockFlagsOut,
                                           bool bDiscard, bool bSoftware);
    void ReleaseBuffer() { m_kVertexBuffer.Reset(); }
    uint32_t GetCapacity() const { return m_uiCapacity; }

private:
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    d3d9::D3DRef<d3d9::IDirect3DVertexBuffer9> m_kVertexBuffer;
    d3d9::DWORD m_uiFVF;
    uint32_t m_uiCapacity = kInitialSize;
    uint32_t m_uiUsed = 0;
};

class NiDX9BufferGroup
{
public:
    enum Kind : uint32_t
    {
        KIND_PACKED = 0,
        KIND_PRIVATE = 1,
        KIND_VOLATILE = 2,
    };

    NiDX9BufferGroup(uint32_t uiKind, d3d9::IDirect3DDevice9* pkDevice);
    virtual ~NiDX9BufferGroup() = default;
    NiDX9BufferGroup(const NiDX9BufferGroup&) = delete;
    NiDX9BufferGroup& operator=(const NiDX9BufferGroup&) = delete;

    uint32_t GetKind() const { return m_uiKind; }
    // The manager's record free lists (null: plain allocations); set before any range is made.
    void SetRecordLists(BufferRecordLists* pkLists) { m_pkLists = pkLists; }
    uint32_t GetObjectCount() const { return m_uiObjectCount.load(); }

    // Releases every device buffer of the group.
    virtual void Purge() {}
    // Gives a geometry data (or, with a partition, the partition) a record in this group; one
    // that already has a record keeps it.
    virtual void AddObject(NiGeometryData* pkData, NiSkinInstance* pkSkin, SkinPartitionRecord* pkPartition);
    // Gives a screen texture a record (colours and one texture set) in this group; one that
    // already has a record keeps it.
    virtual void AddObject(NiScreenTexture* pkScreenTexture);
    // Releases the object's streams and index buffer and frees its record.
    void RemoveObject(NiGeometryData* pkData);
    void RemoveObject(SkinPartitionRecord* pkPartition);
    void RemoveObject(NiScreenTexture* pkScreenTexture);
    // Frees every record of the group and clears the renderer-data member of its object, so that
    // no object keeps a record of a group that goes away (renderer shut-down).
    void DetachAll();
    // Vertex buffer space for one stream of a record (stride x vertex count bytes); null when it
    // cannot be made.
    virtual VertexBufferRange* CreateRange(GeometryBufferData& kRecord, uint32_t uiStream) = 0;
    virtual void ReleaseRange(GeometryBufferData& kRecord, uint32_t uiStream) = 0;
    virtual bool SharesVertexBuffers() const { return false; }

    // The pool key of a stream: the format code, else the stride with bit 31; bit 30 for
    // software processing.
    static uint32_t PoolKey(d3d9::DWORD uiFVF, uint32_t uiStride, bool bSoftware);

protected:
    GeometryBufferData* MakeRecord(void* pvOwner, uint8_t ucOwnerKind);
    void FreeRecord(GeometryBufferData* pkRecord);

    GeometryBufferData* m_pkRecords = nullptr;
    BufferRecordLists* m_pkLists = nullptr;

    uint32_t m_uiKind;
    std::atomic<uint32_t> m_uiObjectCount{0};
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
};

class NiDX9PackedBufferGroup final : public NiDX9BufferGroup
{
public:
    explicit NiDX9PackedBufferGroup(d3d9::IDirect3DDevice9* pkDevice) : NiDX9BufferGroup(KIND_PACKED, pkDevice) {}
    ~NiDX9PackedBufferGroup() override { Purge(); }
    void Purge() override;
    VertexBufferRange* CreateRange(GeometryBufferData& kRecord, uint32_t uiStream) override;
    void ReleaseRange(GeometryBufferData& kRecord, uint32_t uiStream) override;
    VertexBufferPool* FindPool(uint32_t uiKey) const;

private:
    std::map<uint32_t, std::unique_ptr<VertexBufferPool>> m_kPools;
};

class NiDX9PrivateBufferGroup final : public NiDX9BufferGroup
{
public:
    explicit NiDX9PrivateBufferGroup(d3d9::IDirect3DDevice9* pkDevice) : NiDX9BufferGroup(KIND_PRIVATE, pkDevice) {}
    VertexBufferRange* CreateRange(GeometryBufferData& kRecord, uint32_t uiStream) override;
    void ReleaseRange(GeometryBufferData& kRecord, uint32_t uiStream) override;
};

class NiDX9VolatileBufferGroup final : public NiDX9BufferGroup
{
public:
    explicit NiDX9VolatileBufferGroup(d3d9::IDirect3DDevice9* pkDevice) : NiDX9BufferGroup(KIND_VOLATILE, pkDevice) {}
    ~NiDX9VolatileBufferGroup() override;
    // Also makes geometry data volatile (and marks it all changed when it gets a new record).
    void AddObject(NiGeometryData* pkData, NiSkinInstance* pkSkin, SkinPartitionRecord* pkPartition) override;
    // Also marks the screen texture all changed.
    void AddObject(NiScreenTexture* pkScreenTexture) override;
    void Purge() override;
    VertexBufferRange* CreateRange(GeometryBufferData& kRecord, uint32_t uiStream) override;
    void ReleaseRange(GeometryBufferData& kRecord, uint32_t uiStream) override;
    bool SharesVertexBuffers() const override { return true; }

private:
    std::map<uint32_t, std::unique_ptr<DynamicVertexBuffer>> m_kBuffers;
    std::map<uint32_t, std::unique_ptr<VertexBufferRange>> m_kSharedRanges;
    std::vector<std::unique_ptr<DynamicVertexBuffer>> m_kRollingBuffers;
    std::vector<std::unique_ptr<VertexBufferRange>> m_kRollingRanges;
    uint32_t m_uiRollingCounter = 0;
};
