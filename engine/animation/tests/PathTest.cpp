/*
 * Checks motion along a keyed path, from the bare curve up to a controller that moves a node. Time
 * first goes through the percent keys, which give a fraction of the path; the fraction then picks
 * a segment and a position in it, by key times or by arc length. With the follow flag set, the
 * path's direction also yields a rotation frame, which flipping and banking change. The last test
 * covers saving and loading, and a record in an older layout.
 */
#include "engine/animation/legacy/NiPathController.h"
#include "engine/animation/interpolators/NiPathInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

namespace
{
// Each key is a time and a point. The count passed to ReplaceKeys must match the array built from
// the same list.
NiRefPtr<NiPosData> LinearPath(std::initializer_list<PosKey> kKeys)
{
    NiRefPtr<NiPosData> spData = new NiPosData;
    spData->ReplaceKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
    return spData;
}

// Each key is a time and a fraction of the path, 0 at its start and 1 at its end.
NiRefPtr<NiFloatData> Percents(std::initializer_list<FloatKey> kKeys)
{
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
    return spData;
}

// The axes of a path frame are the matrix columns, so the tests compare one column at a time and
// print its index on failure.
void ExpectColumn(const NiMatrix3x3& kM, int iColumn, float fX, float fY, float fZ)
{
    const NiPoint3 kColumn = kM.GetColumn(iColumn);
    EXPECT_NEAR(kColumn.x, fX, 1e-5f) << iColumn;
    EXPECT_NEAR(kColumn.y, fY, 1e-5f) << iColumn;
    EXPECT_NEAR(kColumn.z, fZ, 1e-5f) << iColumn;
}

TEST(PathTest, InterpolatorMovesAlongTheSegment)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiPathInterpolator> spInterp =
        new NiPathInterpolator(LinearPath({{0, {0, 0, 0}}, {1, {10, 0, 0}}}).get(), Percents({{0, 0}, {2, 1}}).get());
    // Assigning the whole word, instead of adding a bit, guarantees that no follow flag is left
    // from construction; the rotation must then stay invalid.
    spInterp->GetCurve().m_usFlags = NiPathCurve::kOpenMask; // follow bit clear
    NiQuatTransform kValue;
    // Time 0.5 lies a quarter of the way through the percent keys (0 to 2), and a quarter of the
    // 10 units is 2.5.
    ASSERT_TRUE(spInterp->UpdateTransform(0.5f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 2.5f);
    EXPECT_FALSE(kValue.IsRotateValid());
    ASSERT_TRUE(spInterp->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 5.0f);
    float fBegin = 0.0f;
    float fEnd = 0.0f;
    spInterp->GetKeyTimeRange(fBegin, fEnd);
    // The end comes from the percent keys, which run to 2, and not from the path keys, which end
    // at 1.
    EXPECT_FLOAT_EQ(fEnd, 2.0f);
    EXPECT_EQ(spInterp->GetKeyContent(0), uint32_t(KEYCONTENT_POS));
    // Channel 0 is the path and channel 1 the percent data.
    EXPECT_EQ(spInterp->GetKeyCount(1), 2u);

    // Follow: the frame of a path along +x is the identity.
    spInterp->GetCurve().m_usFlags = NiPathCurve::kOpenMask | NiPathCurve::kFollowMask;
    ASSERT_TRUE(spInterp->UpdateTransform(1.5f, nullptr, kValue));
    ASSERT_TRUE(kValue.IsRotateValid());
    NiMatrix3x3 kRotate;
    // Comparing matrices avoids the sign question: a quaternion and its negative are the same
    // rotation.
    QuaternionToMatrix(kValue.m_kRotate, kRotate);
    ExpectColumn(kRotate, 0, 1, 0, 0);
    ExpectColumn(kRotate, 1, 0, 1, 0);
    ExpectColumn(kRotate, 2, 0, 0, 1);

    // Without percent data nothing is produced.
    NiRefPtr<NiPathInterpolator> spEmpty = new NiPathInterpolator(LinearPath({{0, {0, 0, 0}}, {1, {1, 0, 0}}}).get(), nullptr);
    EXPECT_FALSE(spEmpty->UpdateTransform(0.0f, nullptr, kValue));
}

TEST(PathTest, FrameFollowAxisFlipAndBank)
{
    AnimationLoaderScope kScope;
    NiPathCurve kCurve;
    kCurve.m_spPathData = LinearPath({{0, {0, 0, 0}}, {1, {10, 0, 0}}});
    kCurve.m_spPctData = Percents({{0, 0}, {1, 1}});
    kCurve.m_usFlags = NiPathCurve::kFollowMask;
    kCurve.m_sFollowAxis = 2;
    NiMatrix3x3 kM = kCurve.ComputePathFrame(0, 1, 0.5f);
    // The tangent +x now lies in column 2, and column 0 points along -z. In a right-handed frame
    // that leaves +y for column 1.
    ExpectColumn(kM, 0, 0, 0, -1);
    ExpectColumn(kM, 2, 1, 0, 0);

    kCurve.m_sFollowAxis = 0;
    kCurve.m_usFlags = NiPathCurve::kFollowMask | NiPathCurve::kFlipMask;
    kM = kCurve.ComputePathFrame(0, 1, 0.5f);
    // Flipping turns the tangent column to -x. Column 1 turns as well, which amounts to a half
    // turn about z and keeps the frame a proper rotation.
    ExpectColumn(kM, 0, -1, 0, 0);
    ExpectColumn(kM, 1, 0, -1, 0);

    // Straight keys: maximum curvature 0, the full bank angle about the tangent.
    kCurve.Refresh();
    EXPECT_FLOAT_EQ(kCurve.m_fMaxCurvature, 0.0f);
    // Assigning the flags drops the flip bit, so column 0 is +x again below.
    kCurve.m_usFlags = NiPathCurve::kFollowMask | NiPathCurve::kBankMask;
    kCurve.m_fMaxBankAngle = 1.5707964f;
    kM = kCurve.ComputePathFrame(0, 1, 0.5f);
    ExpectColumn(kM, 0, 1, 0, 0);
    // A quarter turn about the tangent moves column 1 from +y to -z.
    ExpectColumn(kM, 1, 0, 0, -1);
}

TEST(PathTest, SegmentsByKeyTimesOrByArcLength)
{
    AnimationLoaderScope kScope;
    struct Case
    {
        // Selects arc length for finding the segment; otherwise the key times of the path decide.
        bool bConstantVelocity;
        float fPercent;
        float fX;
    };
    // Keys at x 0, 1, 3 with key times 0, 0.5, 1 (total length 3).
    const Case akCases[] = {
        {false, 0.5f, 1.0f},  // an interior key time starts the next segment at u = 0
        {false, 0.75f, 2.0f}, // halfway through the second segment
        {true, 0.5f, 1.5f},   // half of the length
        {true, -0.25f, 2.25f},
        {true, 1.0f, 3.0f},
        {true, 0.0f, 0.0f},
    };
    // Worked by arc length: 0.5 of 3 is 1.5, which lies 0.5 into the second segment of length 2. A
    // fraction of -0.25 wraps to 0.75 and gives 2.25, while exactly 1 stays at the end of the path
    // and does not wrap to 0.
    for (const Case& kCase : akCases)
    {
        // A single percent key at time 0 makes the update at time 0 use exactly the fraction of
        // the case.
        NiRefPtr<NiPathInterpolator> spInterp =
            new NiPathInterpolator(LinearPath({{0, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {1, {3, 0, 0}}}).get(),
                                   Percents({{0, kCase.fPercent}}).get());
        spInterp->GetCurve().m_usFlags =
            uint16_t(NiPathCurve::kOpenMask | (kCase.bConstantVelocity ? NiPathCurve::kConstantVelocityMask : 0));
        NiQuatTransform kValue;
        ASSERT_TRUE(spInterp->UpdateTransform(0.0f, nullptr, kValue));
        EXPECT_NEAR(kValue.m_kTranslate.x, kCase.fX, 1e-4f) << kCase.fPercent << " " << kCase.bConstantVelocity;
    }
}

TEST(PathTest, ControllerAndRecords)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiPathController> spController = new NiPathController;
    spController->GetCurve().m_spPathData = LinearPath({{0, {0, 0, 0}}, {1, {0, 4, 0}}});
    spController->GetCurve().m_spPctData = Percents({{0, 0}, {2, 1}});
    spController->GetCurve().m_usFlags = NiPathCurve::kRebuildMask | NiPathCurve::kOpenMask | NiPathCurve::kFollowMask;
    // The range covers the percent keys, so time 1 passes through unchanged: fraction 0.5 of a
    // path 4 long gives y = 2.
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(2.0f);
    spController->SetTarget(spNode.get());
    spController->Update(1.0f);
    EXPECT_FLOAT_EQ(spNode->GetTranslate().y, 2.0f);
    // Along +y: the tangent is the first column.
    ExpectColumn(spNode->GetRotate(), 0, 0, 1, 0);

    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spNode.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(static_cast<NiNode*>(spLoaded.get())->GetControllerHead()->IsEqual(spController.get()));

    NiRefPtr<NiPathInterpolator> spInterp = new NiPathInterpolator(
        LinearPath({{0, {0, 0, 0}}, {1, {1, 0, 0}}}).get(), Percents({{0, 0}, {1, 1}}).get());
    spInterp->GetCurve().m_usFlags = NiPathCurve::kConstantVelocityMask | NiPathCurve::kFollowMask;
    spInterp->GetCurve().m_fSmoothing = 0.25f;
    spInterp->GetCurve().m_iBankDir = -1;
    NiRefPtr<NiObject> spLoadedInterp = AnimationRoundTrip(spInterp.get());
    ASSERT_TRUE(spLoadedInterp);
    auto* pkLoaded = static_cast<NiPathInterpolator*>(spLoadedInterp.get());
    EXPECT_EQ(pkLoaded->GetCurve().m_iBankDir, -1);
    // The loaded curve reports its length although no update has run on it.
    EXPECT_FLOAT_EQ(pkLoaded->GetCurve().GetPathLength(), 1.0f);

    // Old controller record: flags from the controller flags word (stored 0x0400 reads 0x0800:
    // path flags 0x40, flip).
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 0, 1, 1));
    SceneFileBytes kBody = kFile.ObjectPart();
    // Here the stored word 0x0408 reads as 0x0808: the low 0x0008 stays in place and the rest
    // moves up one bit. Shifting that right by 5 gives the path flags 0x40.
    kBody.U32(NiObjectStream::kNullLinkId).U16(0x0408).Floats({1, 0, 0, 1}).U32(NiObjectStream::kNullLinkId);
    kBody.U32(1).F32(0.5f).F32(0).U16(1).U32(NiObjectStream::kNullLinkId).U32(NiObjectStream::kNullLinkId);
    kFile.Top(kFile.Add("NiPathController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkOld = static_cast<NiPathController*>(kStream.GetObjectAt(0));
    // The mask limits the comparison to bits 1 to 6.
    EXPECT_EQ(pkOld->GetCurve().m_usFlags & 0x7E, NiPathCurve::kFlipMask);
    EXPECT_EQ(pkOld->GetCurve().m_sFollowAxis, 1);
    // The path bits have been taken out of the controller's own flags, leaving the low part.
    EXPECT_EQ(pkOld->GetFlags(), 0x0008);
}
} // namespace
