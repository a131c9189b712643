// The processor's vertex blending: positions and normals mixed over the world matrices by the
// vertices' weights, bit for bit as the plain per-lane sum, for every count of weights, with and
// without normals, leaving the vertices' other bytes alone.
#include "platform/gfx/gl/GLVertexBlend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace d3d9;

namespace
{
// The move sits in the fourth row because the blend multiplies row vectors and adds m[3][c] to
// output component c.
D3DMATRIX Translation(float fX, float fY, float fZ)
{
    D3DMATRIX kM{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {fX, fY, fZ, 1}}};
    return kM;
}

// The blend written the plain way, one output component at a time.
void ReferenceBlend(uint8_t* pucVertex, const VertexBlendLayout& kLayout, const D3DMATRIX* pkWorlds)
{
    // afWeights has room for three stored weights and the derived last one, so uiWeights may be at
    // most 3 here; a fourth would put the derived weight past the end of the array.
    float afPosition[3], afWeights[4] = {}, afNormal[3] = {};
    std::memcpy(afPosition, pucVertex, 12);
    std::memcpy(afWeights, pucVertex + kLayout.uiWeightOffset, 4 * kLayout.uiWeights);
    if (kLayout.iNormal >= 0)
        std::memcpy(afNormal, pucVertex + kLayout.iNormal, 12);
    float fLast = 1.0f;
    // The weights are subtracted one at a time because float rounding depends on the order, and
    // the result is later compared byte for byte. With no stored weights the last one stays 1 and
    // the first matrix applies in full.
    for (uint32_t i = 0; i < kLayout.uiWeights; ++i)
        fLast -= afWeights[i];
    afWeights[kLayout.uiWeights] = fLast;
    float afOutPosition[3] = {}, afOutNormal[3] = {};
    // The bound is inclusive: n stored weights use n + 1 matrices.
    for (uint32_t i = 0; i <= kLayout.uiWeights; ++i)
        for (int c = 0; c < 3; ++c)
        {
            const auto& m = pkWorlds[i].m;
            afOutPosition[c] +=
                afWeights[i] * (afPosition[0] * m[0][c] + afPosition[1] * m[1][c] + afPosition[2] * m[2][c] + m[3][c]);
            afOutNormal[c] += afWeights[i] * (afNormal[0] * m[0][c] + afNormal[1] * m[1][c] + afNormal[2] * m[2][c]);
        }
    // The results are written only now, since each output component needs all three old input
    // components.
    std::memcpy(pucVertex, afOutPosition, 12);
    if (kLayout.iNormal >= 0)
        std::memcpy(pucVertex + kLayout.iNormal, afOutNormal, 12);
}
} // namespace

TEST(GLVertexBlendTest, MixesTranslationsByTheWeightsWithTheLastTakingTheRest)
{
    // Position, three weights, normal: 40 bytes.
    const VertexBlendLayout kLayout{40, 12, 24, 3};
    const D3DMATRIX akWorlds[4] = {Translation(4, 0, 0), Translation(0, 8, 0), Translation(0, 0, 16),
                                   Translation(-32, 0, 0)};
    // Floats 0 to 2 are the position, 3 to 5 the weights, 6 to 8 the normal, and 9 is a spare that
    // fills the 40-byte stride. The fourth matrix gets 1 - 0.75 = 0.25.
    const float afVertex[10] = {1, 2, 3, 0.25f, 0.25f, 0.25f, 0, 0, 1, 0};
    std::vector<uint8_t> kBytes(40);
    std::memcpy(kBytes.data(), afVertex, 40);
    BlendVerticesInPlace(kBytes.data(), 1, kLayout, akWorlds);
    float afOut[10];
    std::memcpy(afOut, kBytes.data(), 40);
    // 0.25 of each move: +1 x, +2 y, +4 z, -8 x; the normal has no translation.
    EXPECT_FLOAT_EQ(afOut[0], 1 + 1 - 8);
    EXPECT_FLOAT_EQ(afOut[1], 2 + 2);
    EXPECT_FLOAT_EQ(afOut[2], 3 + 4);
    EXPECT_FLOAT_EQ(afOut[6], 0);
    EXPECT_FLOAT_EQ(afOut[7], 0);
    EXPECT_FLOAT_EQ(afOut[8], 1);
    // The weights and the spare float stay.
    EXPECT_EQ(std::memcmp(afOut + 3, afVertex + 3, 12), 0);
    EXPECT_EQ(std::memcmp(afOut + 9, afVertex + 9, 4), 0);
}

TEST(GLVertexBlendTest, MatchesThePlainSumToTheBitForEveryWeightCount)
{
    std::mt19937 kRandom(7);
    std::uniform_real_distribution<float> kValue(-50.0f, 50.0f);
    // Three weights can add up to more than 1, so the derived last weight is sometimes negative:
    // 0.4 three times leaves about -0.2.
    std::uniform_real_distribution<float> kWeight(0.0f, 0.5f);
    D3DMATRIX akWorlds[4];
    for (D3DMATRIX& kM : akWorlds)
        for (auto& afRow : kM.m)
            for (float& f : afRow)
                f = kValue(kRandom);
    for (uint32_t uiWeights = 0; uiWeights <= 3; ++uiWeights)
        for (const bool bNormal : {false, true})
        {
            SCOPED_TRACE(testing::Message() << uiWeights << " weights, normal " << bNormal);
            // Position, weights, maybe a normal, a colour, odd-sized padding.
            VertexBlendLayout kLayout;
            kLayout.uiWeights = uiWeights;
            kLayout.uiWeightOffset = 12;
            kLayout.iNormal = bNormal ? int32_t(12 + 4 * uiWeights) : -1;
            // Two weights and a normal give 12 + 8 + 12 + 4 + 2 = 38 bytes, so later vertices do
            // not all start on a 4-byte boundary and floats are copied with memcpy.
            kLayout.uiStride = 12 + 4 * uiWeights + (bNormal ? 12 : 0) + 4 + 2;
            // An odd count leaves a vertex over for a loop that takes them in even-sized groups.
            constexpr size_t kCount = 257;
            std::vector<uint8_t> kBytes(kCount * kLayout.uiStride);
            for (size_t v = 0; v < kCount; ++v)
            {
                uint8_t* pucVertex = kBytes.data() + v * kLayout.uiStride;
                for (uint32_t f = 0; f < (kLayout.uiStride - 2) / 4; ++f)
                {
                    const bool bIsWeight = f >= 3 && f < 3 + uiWeights;
                    const float fValue = bIsWeight ? kWeight(kRandom) : kValue(kRandom);
                    std::memcpy(pucVertex + 4 * f, &fValue, 4);
                }
                // The two tail bytes vary with the vertex index, so a write that spills past the
                // colour shows in the comparison.
                pucVertex[kLayout.uiStride - 2] = uint8_t(v);
                pucVertex[kLayout.uiStride - 1] = uint8_t(v * 3);
            }
            // Copied before either blend runs, because both overwrite their input.
            std::vector<uint8_t> kExpected = kBytes;
            for (size_t v = 0; v < kCount; ++v)
                ReferenceBlend(kExpected.data() + v * kLayout.uiStride, kLayout, akWorlds);
            BlendVerticesInPlace(kBytes.data(), kCount, kLayout, akWorlds);
            EXPECT_EQ(kBytes, kExpected);
        }
}

TEST(GLVertexBlendTest, MoreWeightsThanMatricesLeaveTheVerticesAlone)
{
    // Four stored weights would need a fifth matrix for the rest, one more than akWorlds holds.
    const VertexBlendLayout kLayout{28, 12, -1, 4};
    const D3DMATRIX akWorlds[4] = {Translation(1, 0, 0), Translation(1, 0, 0), Translation(1, 0, 0),
                                   Translation(1, 0, 0)};
    // Every float made of 0x3F bytes is about 0.747, so blending with these translations would
    // change x and be noticed.
    std::vector<uint8_t> kBytes(2 * 28, 0x3F);
    const std::vector<uint8_t> kBefore = kBytes;
    BlendVerticesInPlace(kBytes.data(), 2, kLayout, akWorlds);
    EXPECT_EQ(kBytes, kBefore);
}
