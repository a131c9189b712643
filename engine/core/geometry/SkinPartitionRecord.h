#pragma once
// SkinPartitionRecord: one piece of a skin partition, a part of a skinned mesh that the graphics
// hardware can skin with one bone palette: its bones, its local vertices (mapped to the vertices
// of the whole mesh) with their weights and bone palette entries, and its triangles or strips
// over the local vertices.
//
// The record owns its six arrays. The renderer data is created and dropped by the renderer
// (NiRenderer::PurgeSkinPartitionRendererData) and never freed here. Main thread only.
#include <cstdint>
#include <memory>

class SkinPartitionRecord
{
public:
    SkinPartitionRecord() = default;
    // Frees the six arrays.
    virtual ~SkinPartitionRecord();
    SkinPartitionRecord(const SkinPartitionRecord&) = delete;
    SkinPartitionRecord& operator=(const SkinPartitionRecord&) = delete;

    // Entries of the index array: the sum of the strip lengths with strips, else 3 x triangles.
    uint32_t GetIndexCount() const;

    // m_usBones indices into the skin instance's bones: the piece's bone palette.
    std::unique_ptr<uint16_t[]> m_pusBones;
    // m_usVertices x m_usBonesPerVertex weights, or null.
    std::unique_ptr<float[]> m_pfWeights;
    // m_usVertices vertices of the whole mesh, one per local vertex, or null.
    std::unique_ptr<uint16_t[]> m_pusVertexMap;
    // m_usVertices x m_usBonesPerVertex positions in m_pusBones, or null.
    std::unique_ptr<uint8_t[]> m_pucBonePalette;
    // Local vertex indices: 3 x triangles, or the strips one after another; or null.
    std::unique_ptr<uint16_t[]> m_pusTriList;
    // m_usStrips strip lengths, or null.
    std::unique_ptr<uint16_t[]> m_pusStripLengths;
    uint16_t m_usVertices = 0;
    uint16_t m_usTriangles = 0;
    uint16_t m_usBones = 0;
    // 0 for a triangle list.
    uint16_t m_usStrips = 0;
    uint16_t m_usBonesPerVertex = 0;
    // Owned by the renderer; null at construction.
    void* m_pvRendererData = nullptr;
};
