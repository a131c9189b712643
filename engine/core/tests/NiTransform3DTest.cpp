/*
 * Checks NiTransform3D, which scales and rotates a point and then translates it, along with the
 * routines that do the same for whole arrays. Composition and inversion are judged mainly by what
 * they do to points, within a tolerance, because the rotations are rounded. The array routines are
 * picked through global function pointers, so the last test runs both variants and then selects
 * the loop variant again.
 */
#include "engine/core/math/NiTransform3D.h"

#include <gtest/gtest.h>

#include "engine/core/math/NiMath.h"

namespace
{
void ExpectTransformPointNear(const NiPoint3& kActual, const NiPoint3& kExpected, float fTolerance)
{
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}

NiTransform3D MakeTransformTestValue(float fAngle, const NiPoint3& kAxis, const NiPoint3& kTranslate, float fScale)
{
    NiTransform3D kTransform;
    NiPoint3 kUnit = kAxis;
    // Lets callers pass axes of any length except zero, such as (1, 2, 3). A unit axis keeps the
    // matrix a pure rotation, and the inverse test relies on this when it expects the transpose.
    kUnit.Unitize();
    kTransform.m_kRotate.FromAngleAxis(fAngle, kUnit.x, kUnit.y, kUnit.z);
    kTransform.m_kTranslate = kTranslate;
    kTransform.m_fScale = fScale;
    return kTransform;
}
}  // namespace

TEST(NiTransform3D, DefaultIsIdentity)
{
    const NiTransform3D kTransform;
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    EXPECT_TRUE(kTransform.m_kRotate.Equals(kIdentity));
    EXPECT_TRUE(kTransform.m_kTranslate.Equals(NiPoint3(0, 0, 0)));
    EXPECT_EQ(kTransform.m_fScale, 1.0f);
    EXPECT_TRUE(kTransform.TransformPoint(NiPoint3(1, 2, 3)).Equals(NiPoint3(1, 2, 3)));
}

TEST(NiTransform3D, TransformPointRotatesScalesThenTranslates)
{
    NiTransform3D kTransform;
    kTransform.m_kRotate.FromZAngle(NI_HALF_PI);
    kTransform.m_kTranslate = NiPoint3(10, 20, 30);
    kTransform.m_fScale = 2.0f;
    // The z-angle matrix takes x to -y (the engine's transposed convention).
    ExpectTransformPointNear(kTransform.TransformPoint(NiPoint3(1, 0, 0)), NiPoint3(10, 18, 30), 1e-5f);
}

TEST(NiTransform3D, ComposeAppliesOuterAfterInner)
{
    const NiTransform3D kOuter = MakeTransformTestValue(0.8f, NiPoint3(1, 2, 3), NiPoint3(1, -2, 0.5f), 2.0f);
    const NiTransform3D kInner = MakeTransformTestValue(-1.3f, NiPoint3(0, 1, 0), NiPoint3(4, 0, -1), 0.5f);
    const NiTransform3D kComposed = kOuter.Compose(kInner);
    // The scales multiply, and 2 * 0.5 is exact in floats.
    EXPECT_EQ(kComposed.m_fScale, 1.0f);
    const NiPoint3 akPoints[] = {{0, 0, 0}, {1, 0, 0}, {-3, 2, 7}};
    for (const NiPoint3& kPoint : akPoints)
    {
        ExpectTransformPointNear(kComposed.TransformPoint(kPoint),
                                 kOuter.TransformPoint(kInner.TransformPoint(kPoint)), 1e-5f);
    }
    // translate = R (s ti) + t.
    const NiPoint3 kExpected =
        kOuter.m_kRotate.TimesPoint(kInner.m_kTranslate.Scale(2.0f)).Add(kOuter.m_kTranslate);
    EXPECT_TRUE(kComposed.m_kTranslate.Equals(kExpected));
}

TEST(NiTransform3D, InvertUndoesTheTransform)
{
    const NiTransform3D kTransform = MakeTransformTestValue(2.1f, NiPoint3(-1, 0.5f, 2), NiPoint3(3, 4, 5), 4.0f);
    const NiTransform3D kInverse = kTransform.Invert();
    // 1 / 4 is exact, so no tolerance is needed here.
    EXPECT_EQ(kInverse.m_fScale, 0.25f);
    EXPECT_TRUE(kInverse.m_kRotate.Equals(kTransform.m_kRotate.Transpose()));
    const NiTransform3D kBoth = kTransform.Compose(kInverse);
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(kBoth.m_kRotate.m_afEntry[r][c], kIdentity.m_afEntry[r][c], 1e-6f);
    ExpectTransformPointNear(kBoth.m_kTranslate, NiPoint3(0, 0, 0), 1e-5f);
    const NiPoint3 kPoint(7, -8, 9);
    ExpectTransformPointNear(kInverse.TransformPoint(kTransform.TransformPoint(kPoint)), kPoint, 1e-4f);
}

TEST(NiTransform3D, DiffersIsExactPerPart)
{
    const NiTransform3D kBase = MakeTransformTestValue(0.3f, NiPoint3(0, 0, 1), NiPoint3(1, 2, 3), 1.5f);
    EXPECT_FALSE(kBase.Differs(kBase));
    NiTransform3D kRotation = kBase;
    // This entry is 0 for a rotation about z, so the small amount is not lost in rounding.
    kRotation.m_kRotate.m_afEntry[1][2] += 1e-6f;
    NiTransform3D kTranslation = kBase;
    // This and the scale below are the next floats above 2 and 1.5, the smallest upward change
    // there is; a comparison with a tolerance would miss them.
    kTranslation.m_kTranslate.y = 2.0000002f;
    NiTransform3D kScale = kBase;
    kScale.m_fScale = 1.5000001f;
    EXPECT_TRUE(kBase.Differs(kRotation));
    EXPECT_TRUE(kBase.Differs(kTranslation));
    EXPECT_TRUE(kBase.Differs(kScale));
}

TEST(NiTransform3D, PointArrayRoutinesAgree)
{
    const NiTransform3D kTransform = MakeTransformTestValue(1.7f, NiPoint3(1, 1, -1), NiPoint3(-5, 6, 0.25f), 3.0f);
    // Seven is prime, so a routine that works in blocks of two to six points has some left over
    // and its remainder code runs too.
    NiPoint3 akIn[7];
    for (int i = 0; i < 7; ++i)
        akIn[i] = NiPoint3(static_cast<float>(i), static_cast<float>(i * i) - 3.0f, 1.0f / (i + 1));

    for (bool bUnrolled : {false, true})
    {
        SelectPointArrayRoutines(bUnrolled);
        NiPoint3 akOut[7];
        TransformPointArray(7, akIn, akOut, kTransform);
        NiPoint3 akRotated[7];
        RotateVectorArray(7, akIn, akRotated, kTransform.m_kRotate);
        for (int i = 0; i < 7; ++i)
        {
            ExpectTransformPointNear(akOut[i], kTransform.TransformPoint(akIn[i]), 1e-4f);
            ExpectTransformPointNear(akRotated[i], kTransform.m_kRotate.TimesPoint(akIn[i]), 1e-6f);
        }
        // In place, and a zero count touches nothing.
        NiPoint3 akInPlace[7];
        // Works on a copy, because akIn is needed unchanged for the next pass.
        std::copy(std::begin(akIn), std::end(akIn), akInPlace);
        // Input and output are the same array, so a routine must read all of a point before
        // writing it; storing x too early would spoil y and z.
        TransformPointArray(7, akInPlace, akInPlace, kTransform);
        for (int i = 0; i < 7; ++i)
            ExpectTransformPointNear(akInPlace[i], akOut[i], 1e-4f);
        NiPoint3 kUntouched(9, 9, 9);
        TransformPointArray(0, akIn, &kUntouched, kTransform);
        EXPECT_TRUE(kUntouched.Equals(NiPoint3(9, 9, 9)));
    }
    // Holds because true comes last in the loop's list.
    EXPECT_EQ(g_pfnTransformPointArray, &TransformPointArrayUnrolled);
    // The selection is global and outlasts this test, so the loop variant is put in place for
    // whatever runs next.
    SelectPointArrayRoutines(false);
    EXPECT_EQ(g_pfnTransformPointArray, &TransformPointArrayLoop);
    EXPECT_EQ(g_pfnRotateVectorArray, &RotateVectorArrayLoop);
}
