#pragma once
// NiDX9VertexBufferManager: packs engine geometry into device vertex buffers and counts frames.
// The renderer owns one. It computes the fixed-function vertex layout of a geometry, creates a
// stream's vertex buffer space through the geometry's buffer group, maps a range of a vertex
// buffer through a staging copy (held under a lock from LockVertexBuffer to UnlockVertexBuffer)
// and writes positions, normals, colours and texture coordinates. The frame counter is used by
// the frame end and the bone-matrix calculation.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <mutex>
#include <vector>

class GeometryBufferData;
class NiGeometryData;
class NiSkinInstance;
class SkinPartitionRecord;
struct VertexBufferRange;

// Fixed-function layout of a geometry's vertices: format code, stride and byte offsets.
struct DX9VertexLayout
{
    d3d9::DWORD uiFVF = 0;
    uint32_t uiStride = 0;
    uint32_t uiWeightOffset = 0;  // 0: none (skin partitions with bones: three floats)
    uint32_t uiNormalOffset = 0;  // 0: none
    uint32_t uiColorOffset = 0;   // 0: none
    uint32_t uiTextureOffset = 0;
    uint32_t uiTextureSets = 0;
};

class NiDX9VertexBufferManager
{
public:
    // Dirty bits of geometry data.
    static constexpr uint32_t DIRTY_VERTICES = 0x1;
    static constexpr uint32_t DIRTY_NORMALS = 0x2;
    static constexpr uint32_t DIRTY_COLORS = 0x4;
    static constexpr uint32_t DIRTY_TEXTURES = 0x8;
    static constexpr uint32_t DIRTY_ALL = 0x0FFF;

    // Holds the device.
    explicit NiDX9VertexBufferManager(d3d9::IDirect3DDevice9* pkDevice);
    ~NiDX9VertexBufferManager();
    NiDX9VertexBufferManager(const NiDX9VertexBufferManager&) = delete;
    NiDX9VertexBufferManager& operator=(const NiDX9VertexBufferManager&) = delete;

    uint32_t GetFrameCounter() const { return m_uiFrameCounter; }
    // Called at the end of every frame.
    void AdvanceFrame() { ++m_uiFrameCounter; }
    // Called before every device reset; the vertex buffers belong to the buffer groups, so there
    // is nothing to release here.
    void ReleaseAllVertexBuffers() {}

    // The layout of the data's vertices: position (with three blend weights for a skin partition
    // with bones), normal when it has normals, colour when it has colours, its texture sets capped
    // at uiMaxSets (at least one slot).
    static DX9VertexLayout GetVertexLayout(const NiGeometryData& kData, uint32_t uiMaxSets,
                                           const SkinPartitionRecord* pkPartition = nullptr);
    // Releases the stream's range through the record's group and creates a new one; false when it
    // cannot.
    bool CreateStream(GeometryBufferData& kRecord, uint32_t uiStream);
    // Maps bytes of the vertex buffer through the staging copy (read back first unless discard or
    // no-overwrite is asked); null when the lock fails. Holds the manager's lock until unlocked.
    void* LockVertexBuffer(d3d9::IDirect3DVertexBuffer9* pkBuffer, uint32_t uiOffset, uint32_t uiLength,
                           d3d9::DWORD uiLockFlags);
    // Copies the staging bytes into the locked range and unlocks; false when the device fails.
    bool UnlockVertexBuffer(d3d9::IDirect3DVertexBuffer9* pkBuffer);
    // Writes the active vertices of the data into stream 0 of the record (or at pucDestination
    // without locking): the parts the dirty bits name. With a skin instance the positions (and
    // normals) are the skin's deformation of the data's (software skinning). Answers the range
    // used, or null.
    VertexBufferRange* PackUntransformedVertices(const NiGeometryData& kData, const NiSkinInstance* pkSkin,
                                                 uint32_t uiDirty, GeometryBufferData& kRecord, uint32_t uiMaxSets,
                                                 uint8_t* pucDestination = nullptr);
    // Writes the partition's vertices (partition vertex i is data vertex map[i]) with their blend
    // weights into stream 0 of the record (or at pucDestination). A vertex whose weights do not
    // sum to 1 is reported on the debug output and still written. Null when the partition's
    // arrays do not fit the data's.
    VertexBufferRange* PackSkinnedVertices(const NiGeometryData& kData, const SkinPartitionRecord& kPartition,
                                           uint32_t uiDirty, GeometryBufferData& kRecord, uint32_t uiMaxSets,
                                           uint8_t* pucDestination = nullptr);
    // Writes uiCount screen-space vertices (x, y, 0, 1 from pfPositions, two floats each; ARGB
    // colours from pfColors, four floats each, when given; texture coordinates, two floats each,
    // when given) into stream 0 of the record (or at pucDestination). Bits: 0x1 positions, 0x4
    // colours, 0x2 texture coordinates. A count of 0 or no positions writes nothing.
    VertexBufferRange* PackScreenVertices(GeometryBufferData& kRecord, uint32_t uiCount, const float* pfPositions,
                                          const float* pfColors, const float* pfTexCoords, uint32_t uiDirty,
                                          uint8_t* pucDestination = nullptr);

private:
    // The buffer the pack writes: pucDestination as given, else the record's stream 0 mapped
    // (reused when it is not volatile and holds the format and bytes, else made again, all bits
    // dirty). Null when no buffer could be mapped.
    uint8_t* BeginPack(GeometryBufferData& kRecord, d3d9::DWORD uiFVF, uint32_t uiStride, uint32_t uiCount,
                       bool bMayReuse, uint32_t& uiDirty, uint8_t* pucDestination);
    bool EndPack(GeometryBufferData& kRecord, uint8_t* pucDestination);

    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    uint32_t m_uiFrameCounter = 0;
    std::recursive_mutex m_kLock;
    std::vector<uint8_t> m_kStaging;
    d3d9::IDirect3DVertexBuffer9* m_pkLocked = nullptr;
    void* m_pvLockedPointer = nullptr;
    uint32_t m_uiLockedLength = 0;
};
