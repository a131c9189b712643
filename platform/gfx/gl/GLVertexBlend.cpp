#include "platform/gfx/gl/GLVertexBlend.h"

#include <cstring>

namespace d3d9
{
namespace
{
// Four floats in one vector register (GCC and clang vector extension): a matrix row, or a
// blended position or normal with a spare fourth lane.
using Float4 = float __attribute__((vector_size(16)));

// Each lane is worked out with the same operations in the same order as the scalar form
// sum_i w_i * (((p0 * m0c + p1 * m1c) + p2 * m2c) + m3c), so the result is the same to the bit;
// the count of weights and whether there is a normal are fixed per run of vertices, which lets
// the compiler unroll the matrices and keep their rows in registers.
template <uint32_t Weights, bool HasNormal>
void BlendRun(uint8_t* pucVertices, size_t uiCount, const VertexBlendLayout& kLayout, const D3DMATRIX* pkWorlds)
{
    constexpr uint32_t kMatrices = Weights + 1;
    Float4 akRows[kMatrices][4];
    for (uint32_t i = 0; i < kMatrices; ++i)
        for (int r = 0; r < 4; ++r)
            std::memcpy(&akRows[i][r], pkWorlds[i].m[r], sizeof(Float4));
    const size_t uiStride = kLayout.uiStride;
    const size_t uiWeightOffset = kLayout.uiWeightOffset;
    const size_t uiNormal = HasNormal ? size_t(kLayout.iNormal) : 0;
    for (size_t v = 0; v < uiCount; ++v)
    {
        uint8_t* pucVertex = pucVertices + v * uiStride;
        float afPosition[3], afWeights[kMatrices], afNormal[3] = {};
        std::memcpy(afPosition, pucVertex, 12);
        std::memcpy(afWeights, pucVertex + uiWeightOffset, 4 * Weights);
        if constexpr (HasNormal)
            std::memcpy(afNormal, pucVertex + uiNormal, 12);
        float fLast = 1.0f;
        for (uint32_t i = 0; i < Weights; ++i)
            fLast -= afWeights[i];
        afWeights[Weights] = fLast;
        Float4 kPosition = {0.0f, 0.0f, 0.0f, 0.0f};
        Float4 kNormal = {0.0f, 0.0f, 0.0f, 0.0f};
        for (uint32_t i = 0; i < kMatrices; ++i)
        {
            const Float4* pkRow = akRows[i];
            kPosition += afWeights[i] * (afPosition[0] * pkRow[0] + afPosition[1] * pkRow[1] +
                                         afPosition[2] * pkRow[2] + pkRow[3]);
            if constexpr (HasNormal)
                kNormal += afWeights[i] * (afNormal[0] * pkRow[0] + afNormal[1] * pkRow[1] + afNormal[2] * pkRow[2]);
        }
        float afOut[4];
        std::memcpy(afOut, &kPosition, sizeof(afOut));
        std::memcpy(pucVertex, afOut, 12);
        if constexpr (HasNormal)
        {
            std::memcpy(afOut, &kNormal, sizeof(afOut));
            std::memcpy(pucVertex + uiNormal, afOut, 12);
        }
    }
}

template <uint32_t Weights>
void BlendRunOfWeights(uint8_t* pucVertices, size_t uiCount, const VertexBlendLayout& kLayout,
                       const D3DMATRIX* pkWorlds)
{
    if (kLayout.iNormal >= 0)
        BlendRun<Weights, true>(pucVertices, uiCount, kLayout, pkWorlds);
    else
        BlendRun<Weights, false>(pucVertices, uiCount, kLayout, pkWorlds);
}
} // namespace

void BlendVerticesInPlace(uint8_t* pucVertices, size_t uiCount, const VertexBlendLayout& kLayout,
                          const D3DMATRIX* pkWorlds)
{
    switch (kLayout.uiWeights)
    {
    case 0: BlendRunOfWeights<0>(pucVertices, uiCount, kLayout, pkWorlds); break;
    case 1: BlendRunOfWeights<1>(pucVertices, uiCount, kLayout, pkWorlds); break;
    case 2: BlendRunOfWeights<2>(pucVertices, uiCount, kLayout, pkWorlds); break;
    case 3: BlendRunOfWeights<3>(pucVertices, uiCount, kLayout, pkWorlds); break;
    default: break;
    }
}
} // namespace d3d9
