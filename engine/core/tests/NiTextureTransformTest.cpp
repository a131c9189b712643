// Texture-coordinate transforms: the matrix of each method, the dirty mark, comparison and the
// stream layout.
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/property/NiTextureTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// afExpected holds the upper two rows, row by row. They come from sines and products, so they are
// compared within 1e-6, while the last row must be exactly 0, 0, 1.
void ExpectTransformMatrix(const NiMatrix3x3& kM, const float afExpected[6])
{
    EXPECT_NEAR(kM.m_afEntry[0][0], afExpected[0], 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[0][1], afExpected[1], 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[0][2], afExpected[2], 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[1][0], afExpected[3], 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[1][1], afExpected[4], 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[1][2], afExpected[5], 1e-6f);
    EXPECT_EQ(kM.m_afEntry[2][0], 0.0f);
    EXPECT_EQ(kM.m_afEntry[2][1], 0.0f);
    EXPECT_EQ(kM.m_afEntry[2][2], 1.0f);
}
} // namespace

TEST(NiTextureTransformTest, DefaultsGiveTheIdentity)
{
    NiTextureTransform kTransform;
    EXPECT_EQ(kTransform.GetTranslate().x, 0.0f);
    EXPECT_EQ(kTransform.GetScale().y, 1.0f);
    EXPECT_EQ(kTransform.GetCenter().x, 0.5f);
    EXPECT_EQ(kTransform.GetRotate(), 0.0f);
    EXPECT_EQ(kTransform.GetMethod(), 0u);
    // A new transform starts marked; the GetMatrix call below builds the matrix and clears the
    // mark.
    EXPECT_TRUE(kTransform.IsMatrixDirty());
    const float afIdentity[6] = {1, 0, 0, 0, 1, 0};
    ExpectTransformMatrix(kTransform.GetMatrix(), afIdentity);
    EXPECT_FALSE(kTransform.IsMatrixDirty());
}

TEST(NiTextureTransformTest, MatrixOfEachMethod)
{
    const float fRot = 0.5f;
    const float c = std::cos(fRot);
    const float s = std::sin(fRot);
    const float tx = 0.25f, ty = -0.5f, kx = 2.0f, ky = 3.0f, ox = 0.5f, oy = 0.25f;

    NiTextureTransform kMethod0(NiFloatPair(tx, ty), fRot, NiFloatPair(kx, ky), NiFloatPair(ox, oy), 0);
    // Method 0 scales first: kx and ky multiply whole columns and leave the offset alone. The
    // offset rotates translation minus center, here (-0.25, -0.75), and then adds the center back.
    const float afMethod0[6] = {c * kx,
                                -s * ky,
                                ox + (c * (tx - ox) - s * (ty - oy)),
                                s * kx,
                                c * ky,
                                oy + (s * (tx - ox) + c * (ty - oy))};
    ExpectTransformMatrix(kMethod0.GetMatrix(), afMethod0);

    NiTextureTransform kMethod1(NiFloatPair(tx, ty), fRot, NiFloatPair(kx, ky), NiFloatPair(ox, oy), 1);
    // Here h is -0.25 - 0.5 = -0.75. Method 1 turns the other way and scales last, so kx and ky
    // multiply whole rows, including the rotated part of the offset.
    const float h = -tx - ox;
    const float afMethod1[6] = {c * kx, s * kx, ox + kx * (c * h + s * (ty - oy)), -s * ky, c * ky,
                                oy + ky * (c * (ty - oy) - s * h)};
    ExpectTransformMatrix(kMethod1.GetMatrix(), afMethod1);
}

TEST(NiTextureTransformTest, AnotherMethodKeepsTheMatrixAndClearsTheMark)
{
    NiTextureTransform kTransform(NiFloatPair(0.0f, 0.0f), 0.0f, NiFloatPair(2.0f, 2.0f), NiFloatPair(0.5f, 0.5f), 0);
    // Taken as a copy, because the matrix from the later GetMatrix call is compared with these
    // entries.
    const NiMatrix3x3 kBefore = kTransform.GetMatrix();
    // With method 2 the new scale does not reach the matrix: its diagonal keeps the old 2 instead
    // of 5, yet GetMatrix still clears the mark.
    kTransform.StoreMethod(2);
    kTransform.StoreScale(5.0f, 5.0f);
    EXPECT_TRUE(kTransform.IsMatrixDirty());
    EXPECT_TRUE(kTransform.GetMatrix().Equals(kBefore));
    EXPECT_FALSE(kTransform.IsMatrixDirty());
}

TEST(NiTextureTransformTest, StoresMarkTheMatrixOnlyWhenAValueChanges)
{
    NiTextureTransform kTransform;
    // Clears the mark a new transform starts with; otherwise the check after the unchanged stores
    // would fail.
    kTransform.GetMatrix();
    kTransform.StoreTranslation(0.0f, 0.0f);
    kTransform.StoreRotation(0.0f);
    kTransform.StoreScale(1.0f, 1.0f);
    EXPECT_FALSE(kTransform.IsMatrixDirty());
    kTransform.StoreTranslation(0.0f, 0.5f);
    EXPECT_TRUE(kTransform.IsMatrixDirty());
    // Without rotation and with scale 1 the center cancels out: oy + (0.5 - oy) = 0.5.
    EXPECT_NEAR(kTransform.GetMatrix().m_afEntry[1][2], 0.5f, 1e-6f);
    kTransform.StoreRotation(1.0f);
    EXPECT_TRUE(kTransform.IsMatrixDirty());
    kTransform.StoreScale(1.0f, 1.0f); // unchanged: a mark already set stays set
    EXPECT_TRUE(kTransform.IsMatrixDirty());
}

TEST(NiTextureTransformTest, EqualityIgnoresTheMatrix)
{
    NiTextureTransform kA(NiFloatPair(0.1f, 0.2f), 0.3f, NiFloatPair(1.5f, 2.5f), NiFloatPair(0.4f, 0.6f), 1);
    NiTextureTransform kB(kA);
    EXPECT_TRUE(kB.IsMatrixDirty());
    // From here on kA has a built matrix and kB does not, yet they must compare equal.
    kA.GetMatrix();
    EXPECT_TRUE(kA == kB);
    kB.StoreCenter(0.4f, 0.7f);
    EXPECT_FALSE(kA == kB);
    kB = kA;
    EXPECT_TRUE(kA == kB);
    kB.StoreMethod(0);
    EXPECT_TRUE(kA != kB);
}
