/*
 * Checks the free math helpers: constants, clamped arc cosine, exact comparisons, strided and
 * scaled array operations, short-to-float conversion and the choice of a perpendicular vector.
 * Most tests run a small table through one function, with edge cases such as zero vectors, ties
 * and empty arrays next to ordinary values. Exact checks are used where the result must match bit
 * for bit, and tolerances where rounding may differ.
 */
#include "engine/core/math/NiMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"

TEST(NiMath, ConstantsComeFromFourAtanOne)
{
    EXPECT_EQ(NI_PI, 4.0f * std::atan(1.0f));
    EXPECT_EQ(NI_HALF_PI, NI_PI / 2.0f);
    EXPECT_EQ(NI_TWO_PI, NI_PI * 2.0f);
}

TEST(NiMath, ClampedACosTable)
{
    struct Case
    {
        float fIn, fOut;
    };
    // Inputs beyond -1 and 1, where std::acos gives NaN, must act like the nearest end: -2 gives
    // pi and 1.5 gives 0. Inside the range the result equals std::acos exactly.
    const Case akCases[] = {{-2.0f, NI_PI}, {-1.0f, NI_PI}, {1.0f, 0.0f}, {1.5f, 0.0f}, {0.0f, std::acos(0.0f)},
                            {0.5f, std::acos(0.5f)}, {-0.999f, std::acos(-0.999f)}};
    for (const Case& kCase : akCases)
        EXPECT_EQ(ClampedACos(kCase.fIn), kCase.fOut) << kCase.fIn;
}

TEST(NiMath, Float4DiffersTable)
{
    const float afBase[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
    {
        float afOther[4] = {1, 2, 3, 4};
        EXPECT_FALSE(Float4Differs(afBase, afOther));
        // Moves one component to the next float up, the smallest possible change, so a comparison
        // with a tolerance would fail here.
        afOther[i] = std::nextafter(afOther[i], 100.0f);
        EXPECT_TRUE(Float4Differs(afBase, afOther)) << "component " << i;
    }
    EXPECT_FALSE(Float4Differs(NiColorRGBA(0.1f, 0.2f, 0.3f, 1), NiColorRGBA(0.1f, 0.2f, 0.3f, 1)));
    EXPECT_TRUE(Float4Differs(NiColorRGBA(0.1f, 0.2f, 0.3f, 1), NiColorRGBA(0.1f, 0.2f, 0.3f, 0.5f)));
}

TEST(NiMath, PointPairDiffersTable)
{
    EXPECT_FALSE(PointPairDiffers(NiFloatPair(1, 2), NiFloatPair(1, 2)));
    EXPECT_TRUE(PointPairDiffers(NiFloatPair(1, 2), NiFloatPair(1.0000001f, 2)));
    EXPECT_TRUE(PointPairDiffers(NiFloatPair(1, 2), NiFloatPair(1, -2)));
}

TEST(NiMath, NormalizePointArrayFollowsTheStride)
{
    // Interleaved vertices of 16 bytes: a vector, then a marker float that must stay untouched.
    float afData[4 * 4] = {3, 0, 4, 111, 0, 0, 0, 222, 0, -2, 0, 333, 1, 1, 1, 444};
    // The stride is in bytes and larger than the 12-byte vector, so the step must come from it and
    // not from the pointer type. The zero vector must stay zero rather than become NaN, and the
    // tolerances accept about one per cent of error.
    NormalizePointArray(reinterpret_cast<NiPoint3*>(afData), 4, 16);
    EXPECT_NEAR(afData[0], 0.6f, 0.006f);
    EXPECT_NEAR(afData[2], 0.8f, 0.008f);
    EXPECT_EQ(afData[4], 0.0f);
    EXPECT_EQ(afData[5], 0.0f);
    EXPECT_EQ(afData[6], 0.0f);
    EXPECT_NEAR(afData[9], -1.0f, 0.01f);
    EXPECT_NEAR(afData[12], 1.0f / std::sqrt(3.0f), 0.006f);
    EXPECT_EQ(afData[3], 111.0f);
    EXPECT_EQ(afData[7], 222.0f);
    EXPECT_EQ(afData[11], 333.0f);
    EXPECT_EQ(afData[15], 444.0f);
}

TEST(NiMath, AddScaledPointArray)
{
    NiPoint3 akDest[2] = {{1, 1, 1}, {0, 0, 0}};
    const NiPoint3 akSource[2] = {{1, 2, 3}, {-4, 0, 0.5f}};
    // The scale applies to the source only: 1 + 2 * 1 = 3, 1 + 2 * 2 = 5, 1 + 2 * 3 = 7.
    AddScaledPointArray(akDest, 2.0f, akSource, 2);
    EXPECT_TRUE(akDest[0].Equals(NiPoint3(3, 5, 7)));
    EXPECT_TRUE(akDest[1].Equals(NiPoint3(-8, 0, 1)));
}

TEST(NiMath, DequantizeShortArrayTable)
{
    // Six values cover the four-at-a-time part and the rest.
    const int16_t asValues[6] = {0, 32767, -32767, -32768, 16384, 1};
    float afOut[6] = {};
    DequantizeShortArray(asValues, 10.0f, 2.0f, afOut, 6);
    for (int i = 0; i < 6; ++i)
    {
        // Exact equality depends on the order of operations: value times constant, then the scale,
        // then the offset. For 32767 the inner product is about 1, giving 10 + 2 = 12.
        const float fExpected = 10.0f + 2.0f * (static_cast<float>(asValues[i]) * 3.0518509e-05f);
        EXPECT_EQ(afOut[i], fExpected) << i;
    }
    EXPECT_NEAR(afOut[1], 12.0f, 1e-5f);
    EXPECT_NEAR(afOut[2], 8.0f, 1e-5f);

    float fUntouched = 5.0f;
    // A count of zero must write nothing.
    DequantizeShortArray(asValues, 0.0f, 1.0f, &fUntouched, 0);
    EXPECT_EQ(fUntouched, 5.0f);
}

TEST(NiMath, PerpendicularUsesTheSmallestComponent)
{
    struct Case
    {
        NiPoint3 kIn, kOut;
    };
    // The input is crossed with the axis of its smallest component by magnitude, then made unit
    // length. For (3, 0, 4) the cross product with y is (-4, 0, 3), and dividing by 5 gives (-0.8,
    // 0, 0.6). A zero input gives zero.
    const Case akCases[] = {
        {{0, 0, 1}, {0, 1, 0}},       // x and y tie: x is taken, z cross x = y
        {{0, 0, -5}, {0, -1, 0}},
        {{3, 0, 4}, {-0.8f, 0, 0.6f}},  // y smallest: (3, 0, 4) cross y, unit
        {{2, 5, -1}, {0.928477f, -0.371391f, 0}},  // z smallest by magnitude: cross z
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& kCase : akCases)
    {
        const NiPoint3 kPerp = Perpendicular(kCase.kIn);
        EXPECT_NEAR(kPerp.x, kCase.kOut.x, 1e-5f);
        EXPECT_NEAR(kPerp.y, kCase.kOut.y, 1e-5f);
        EXPECT_NEAR(kPerp.z, kCase.kOut.z, 1e-5f);
    }

    // These check only the properties callers need, unit length and a right angle; (1, 1, 1) adds
    // a three-way tie.
    const NiPoint3 akGeneral[] = {{1, 2, 3}, {-5, 0.1f, 2}, {0.3f, -7, 0.2f}, {1, 1, 1}};
    for (const NiPoint3& kVector : akGeneral)
    {
        const NiPoint3 kPerp = Perpendicular(kVector);
        EXPECT_NEAR(kPerp.Length(), 1.0f, 1e-6f);
        EXPECT_NEAR(kPerp.Dot(kVector), 0.0f, 1e-5f);
    }
}
