#pragma once
// The processor's vertex blending of the fixed-function device: positions (and normals) mixed
// over up to four row-vector world matrices by the weights each vertex carries, the last matrix
// taking one minus the sum of the others.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstddef>
#include <cstdint>

namespace d3d9
{
struct VertexBlendLayout
{
    uint32_t uiStride = 0;
    // Position at offset 0, then the weights; a normal where iNormal says (-1: none).
    uint32_t uiWeightOffset = 12;
    int32_t iNormal = -1;
    // Weights read from each vertex (0 to 3); the matrices used are one more.
    uint32_t uiWeights = 0;
};

// Blends uiCount vertices in place: each position becomes sum_i w_i * (p * M_i), each normal
// sum_i w_i * (n * M_i without the translation). The weights are read, the other bytes of a
// vertex are left as they are. Every vertex must hold uiWeights floats at the weight offset and
// pkWorlds uiWeights + 1 matrices; more than 3 weights leave the vertices as they are.
void BlendVerticesInPlace(uint8_t* pucVertices, size_t uiCount, const VertexBlendLayout& kLayout,
                          const D3DMATRIX* pkWorlds);
} // namespace d3d9
