#pragma once
// GeometryBufferData: the renderer data of one geometry data or skin partition — where its
// vertex streams live (ranges of device vertex buffers handed out by its buffer group), its
// vertex format, index buffer and the counts a draw needs. Made and freed by its buffer group.
// VertexBufferRange is one stream's share of a vertex buffer. Main thread only.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <vector>

class NiDX9BufferGroup;
class VertexBufferBlock;
class DynamicVertexBuffer;

struct VertexBufferRange
{
    uint32_t uiIndex = 0;                        // slot in its block's range array
    VertexBufferBlock* pkBlock = nullptr;        // packed groups
    DynamicVertexBuffer* pkDynamic = nullptr;    // volatile group
    d3d9::IDirect3DVertexBuffer9* pkVertexBuffer = nullptr;  // private groups hold a reference
    uint32_t uiOffset = 0;
    d3d9::DWORD uiLockFlags = 0;
    uint32_t uiSize = 0;
};

class GeometryBufferData
{
public:
    // Layout key bits.
    static constexpr uint32_t LAYOUT_COLORS = 1u << 22;
    static constexpr uint32_t LAYOUT_NORMALS = 1u << 23;
    static constexpr uint32_t LAYOUT_SETS_SHIFT = 24;

    GeometryBufferData() = default;
    // Releases the streams through the group and the index buffer.
    ~GeometryBufferData();
    GeometryBufferData(const GeometryBufferData&) = delete;
    GeometryBufferData& operator=(const GeometryBufferData&) = delete;

    // At least one stream and every stream has a range with a vertex buffer.
    bool IsValid() const;
    // Resizes the per-stream arrays; streams beyond a smaller count are released through the
    // group, new ones start empty.
    void SetStreamCount(uint32_t uiCount);
    // Releases every stream's range through the group.
    void ReleaseStreams();
    void ReleaseIndexBuffer();
    // A vertex format replaces the declaration the streams were packed for.
    void SetFVF(d3d9::DWORD uiFVF)
    {
        m_uiFVF = uiFVF;
        m_kDeclaration.Reset();
    }
    // The drawing shader's declaration whose layout the streams hold (a counted reference).
    void SetDeclaration(d3d9::IDirect3DVertexDeclaration9* pkDeclaration) { m_kDeclaration.Assign(pkDeclaration); }
    d3d9::IDirect3DVertexDeclaration9* GetDeclaration() const { return m_kDeclaration.Get(); }

    uint32_t GetStreamCount() const { return static_cast<uint32_t>(m_kRanges.size()); }
    uint32_t GetStride(uint32_t uiStream) const { return uiStream < m_kStrides.size() ? m_kStrides[uiStream] : 0; }
    VertexBufferRange* GetRange(uint32_t uiStream) const
    {
        return uiStream < m_kRanges.size() ? m_kRanges[uiStream] : nullptr;
    }

    uint32_t m_uiLayoutKey = 0;
    NiDX9BufferGroup* m_pkGroup = nullptr;
    d3d9::DWORD m_uiFVF = 0;
    d3d9::D3DRef<d3d9::IDirect3DVertexDeclaration9> m_kDeclaration;
    bool m_bSoftwareVP = false;
    uint32_t m_uiVertexCount = 0;
    uint32_t m_uiActiveVertexCount = 0;
    std::vector<uint32_t> m_kStrides;
    std::vector<VertexBufferRange*> m_kRanges;
    uint32_t m_uiBaseVertexIndex = 0;
    uint32_t m_uiPrimitiveType = 4;  // 4 triangle list, 5 triangle strip

    d3d9::D3DRef<d3d9::IDirect3DIndexBuffer9> m_kIndexBuffer;
    uint32_t m_uiIndexBufferSize = 0;
    uint32_t m_uiIndexCount = 0;
    uint32_t m_uiBaseIndex = 0;
    uint32_t m_uiPrimitiveCount = 0;
    uint32_t m_uiTriangleCount = 0;
    uint32_t m_uiStripCount = 1;
    // Points into m_kStripLengths (the record's own copy, so that drawing never reads arrays the
    // geometry released after precaching), or null for a list.
    const uint16_t* m_pusStripLengths = nullptr;
    std::vector<uint16_t> m_kStripLengths;
    // The source indices, read only while packing.
    const uint16_t* m_pusIndices = nullptr;

    // The object whose renderer-data member holds this record, so that a group going away can
    // clear that member (kept by the group).
    enum OwnerKind : uint8_t
    {
        OWNER_NONE = 0,
        OWNER_DATA = 1,
        OWNER_PARTITION = 2,
        OWNER_SCREEN_TEXTURE = 3,
    };
    void* m_pvOwner = nullptr;
    uint8_t m_ucOwnerKind = OWNER_NONE;
    // The group's list of its records.
    GeometryBufferData* m_pkPrevInGroup = nullptr;
    GeometryBufferData* m_pkNextInGroup = nullptr;
};
