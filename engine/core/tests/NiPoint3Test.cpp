/*
 * Covers the vector arithmetic and both ways of normalising. Unitize is exact to float precision,
 * returns the old length and turns vectors no longer than 1e-6 into zero. FastUnitize trades
 * accuracy for a square root table and is held to about one percent. That table is shared state
 * which can be built, freed and built again on demand, and the last test walks through this cycle.
 */
#include "engine/core/math/NiPoint3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/math/NiMath.h"

namespace
{
// With a tolerance of 0 this demands equal components, which several callers use for results that
// floats represent exactly.
void ExpectPoint3Near(const NiPoint3& kActual, const NiPoint3& kExpected, float fTolerance)
{
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}
}  // namespace

TEST(NiPoint3, UnitizeTable)
{
    struct Case
    {
        NiPoint3 kIn;
        NiPoint3 kOut;
        float fLength;
    };
    // The rows lie on both sides of the 1e-6 limit. 2e-6 is still normalised, whereas the last row
    // has a length of about 8.7e-7 and becomes zero, with a returned length of 0.
    const Case akCases[] = {
        {{1e-7f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
        {{3.0f, 4.0f, 0.0f}, {0.6f, 0.8f, 0.0f}, 5.0f},
        {{0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -1.0f}, 2.0f},
        {{2e-6f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2e-6f},
        {{-5e-7f, 5e-7f, 5e-7f}, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& kCase : akCases)
    {
        NiPoint3 kPoint = kCase.kIn;
        const float fLength = kPoint.Unitize();
        EXPECT_FLOAT_EQ(fLength, kCase.fLength);
        ExpectPoint3Near(kPoint, kCase.kOut, 1e-6f);
    }
}

TEST(NiPoint3, CrossAndUnitCross)
{
    // By components: 2 x 6 - 3 x 5 = -3, 3 x 4 - 1 x 6 = 6 and 1 x 5 - 2 x 4 = -3.
    ExpectPoint3Near(NiPoint3(1, 2, 3).Cross(NiPoint3(4, 5, 6)), NiPoint3(-3, 6, -3), 0.0f);
    ExpectPoint3Near(NiPoint3(1, 0, 0).Cross(NiPoint3(0, 1, 0)), NiPoint3(0, 0, 1), 0.0f);
    ExpectPoint3Near(NiPoint3(0, 1, 0).Cross(NiPoint3(1, 0, 0)), NiPoint3(0, 0, -1), 0.0f);

    ExpectPoint3Near(NiPoint3(2, 0, 0).UnitCross(NiPoint3(0, 3, 0)), NiPoint3(0, 0, 1), 1e-7f);
    // Parallel vectors and a cross product no longer than 1e-6 give the zero vector.
    ExpectPoint3Near(NiPoint3(1, 2, 3).UnitCross(NiPoint3(2, 4, 6)), NiPoint3(0, 0, 0), 0.0f);
    // Both inputs are longer than the limit, but their cross product has a length of 1e-8, and
    // that is the length that counts.
    const NiPoint3 kTiny = NiPoint3(1e-4f, 0, 0).UnitCross(NiPoint3(0, 1e-4f, 0));
    EXPECT_TRUE(kTiny.Equals(NiPoint3(0, 0, 0)));
}

TEST(NiPoint3, ArithmeticAndLengths)
{
    const NiPoint3 kA(1.0f, -2.0f, 3.0f);
    const NiPoint3 kB(0.5f, 4.0f, -1.0f);
    ExpectPoint3Near(kA.Add(kB), NiPoint3(1.5f, 2.0f, 2.0f), 0.0f);
    ExpectPoint3Near(kA.Subtract(kB), NiPoint3(0.5f, -6.0f, 4.0f), 0.0f);
    ExpectPoint3Near(kA.Scale(2.0f), NiPoint3(2.0f, -4.0f, 6.0f), 0.0f);
    ExpectPoint3Near(ScalePoint3(-1.0f, kA), NiPoint3(-1.0f, 2.0f, -3.0f), 0.0f);
    ExpectPoint3Near(kA.DivideByScalar(4.0f), NiPoint3(0.25f, -0.5f, 0.75f), 0.0f);
    EXPECT_FLOAT_EQ(kA.Dot(kB), 0.5f - 8.0f - 3.0f);
    EXPECT_FLOAT_EQ(NiPoint3(2, 3, 6).Length(), 7.0f);
    EXPECT_FLOAT_EQ(NiPoint3(2, 3, 6).SqrLength(), 49.0f);

    NiPoint3 kC = kA;
    kC.AddInPlace(kB);
    ExpectPoint3Near(kC, NiPoint3(1.5f, 2.0f, 2.0f), 0.0f);
    kC.ScaleInPlace(2.0f);
    ExpectPoint3Near(kC, NiPoint3(3.0f, 4.0f, 4.0f), 0.0f);
    EXPECT_TRUE(NiPoint3::ZERO.Equals(NiPoint3(0, 0, 0)));
}

TEST(NiPoint3, EqualsIsExact)
{
    const NiPoint3 kA(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(kA.Equals(NiPoint3(1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(kA.NotEquals(NiPoint3(1.0f, 2.0f, 3.0f)));
    // The first two differ from kA by a single float step in one component, the third by a sign.
    const NiPoint3 akOthers[] = {{std::nextafter(1.0f, 2.0f), 2, 3}, {1, 2.0000002f, 3}, {1, 2, -3}};
    for (const NiPoint3& kOther : akOthers)
    {
        EXPECT_FALSE(kA.Equals(kOther));
        EXPECT_TRUE(kA.NotEquals(kOther));
    }
}

TEST(NiPoint3, FastUnitizeEdgeCases)
{
    NiPoint3 kZero(0, 0, 0);
    kZero.FastUnitize();
    EXPECT_TRUE(kZero.Equals(NiPoint3(0, 0, 0)));

    NiPoint3 kTwo(2, 0, 0);
    kTwo.FastUnitize();
    // The approximate root allows one percent of error in x, while the zero components must stay
    // exactly zero.
    EXPECT_NEAR(kTwo.x, 1.0f, 0.01f);
    EXPECT_EQ(kTwo.y, 0.0f);
    EXPECT_EQ(kTwo.z, 0.0f);
}

TEST(NiPoint3, FastUnitizeStaysWithinOnePercentOverExponents)
{
    // Both parities of the exponent and a spread of mantissas, from tiny to huge vectors.
    const NiPoint3 akDirections[] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 3}, {-0.3f, 0.9f, -0.2f}, {0.01f, 0, 5}};
    for (const NiPoint3& kDirection : akDirections)
    {
        // Squared lengths run from about 1e-30 to below 1e32, which keeps them within the normal
        // range of a float.
        for (float fScale = 1e-15f; fScale < 1e15f; fScale *= 3.7f)
        {
            NiPoint3 kPoint = kDirection.Scale(fScale);
            // The reference is normalised from the unscaled direction, since Unitize would turn
            // the smallest scaled vectors into zero.
            NiPoint3 kExact = kDirection;
            kExact.Unitize();
            kPoint.FastUnitize();
            EXPECT_NEAR(kPoint.Length(), 1.0f, 0.01f) << "scale " << fScale;
            EXPECT_GT(kPoint.Dot(kExact), 0.999f);
        }
    }
}

TEST(NiPoint3, FastSqrtTableHoldsRootMantissas)
{
    BuildFastSqrtTable();
    const uint32_t* puiTable = GetFastSqrtTable();
    ASSERT_NE(puiTable, nullptr);
    // Copies the float's bits into an integer and drops sign and exponent, leaving the 23 mantissa
    // bits that the table stores.
    auto mantissa = [](float f) {
        uint32_t ui;
        std::memcpy(&ui, &f, sizeof(ui));
        return ui & 0x7FFFFFu;
    };
    EXPECT_EQ(puiTable[0], 0u);  // sqrt(1)
    // The sampled entries fit two halves: entry i below 128 belongs to 1 + i / 128, so 64 stands
    // for 1.5, and from 128 on the same steps are doubled to cover 2 up to 4.
    EXPECT_EQ(puiTable[64], mantissa(std::sqrt(1.5f)));
    EXPECT_EQ(puiTable[128], mantissa(std::sqrt(2.0f)));
    EXPECT_EQ(puiTable[255], mantissa(std::sqrt(2.0f * (1.0f + 127.0f / 128.0f))));

    // Exact squares of powers of two come back exactly, both exponent parities.
    const float afValues[] = {4.0f, 0.25f, 1.0f, 16.0f, 2.0f, 8.0f};
    // 4, 0.25, 1 and 16 have even exponents and whole powers of two as roots; 2 and 8 have odd
    // exponents and use the other half of the table.
    const float afRoots[] = {2.0f, 0.5f, 1.0f, 4.0f, std::sqrt(2.0f), std::sqrt(8.0f)};
    for (size_t i = 0; i < std::size(afValues); ++i)
    {
        uint32_t uiBits;
        std::memcpy(&uiBits, &afValues[i], sizeof(uiBits));
        EXPECT_NEAR(FastSqrtOfBits(uiBits), afRoots[i], afRoots[i] * 1e-6f);
    }

    // Freed, the table is rebuilt on demand by the first fast normalisation.
    FreeFastSqrtTable();
    EXPECT_EQ(GetFastSqrtTable(), nullptr);
    NiPoint3 kPoint(0, 3, 4);
    kPoint.FastUnitize();
    EXPECT_NE(GetFastSqrtTable(), nullptr);
    // The vector has length 5, so y is 3 / 5, with one percent of that as tolerance.
    EXPECT_NEAR(kPoint.y, 0.6f, 0.006f);
}
