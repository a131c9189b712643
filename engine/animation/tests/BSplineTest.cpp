/*
 * Checks cubic B-spline curves from the bottom up: the basis weights first, then the shared point
 * store, then the interpolators over it and their file records. A basis object turns a parameter
 * into four weights and the index of the first point they apply to. The store combines these with
 * its float or 16-bit points, counted from a channel's handle, and an interpolator turns time into
 * the parameter through its time range. Expected values come from small curves worked out by hand.
 * The tests that use interpolators hold an AnimationLoaderScope for their whole length, so the
 * animation loaders are registered while they run.
 */
#include "engine/animation/interpolators/NiBSplineInterpolators.h"
#include "engine/animation/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One row of the basis test. The four values in af belong, in order, to the points iFirst to
// iFirst + 3, since a cubic curve is shaped by four points at a time.
struct BasisCase
{
    uint32_t n;
    float u;
    int32_t iFirst;
    float af[4];
};

TEST(BSplineTest, BasisValuesAtChosenParameters)
{
    // With n points there are n - 3 spans, and u is stretched over them. For n = 10, u = 0.5 the
    // position is 0.5 x 7 = 3.5: span 3, half-way in, so the first point is 3 and the weights are
    // those of a uniform cubic, 1/48, 23/48, 23/48, 1/48. At u = 1 the last span is used with its
    // end value, so the first point is 10 - 4 = 6 and not 7, which would reach past the last
    // point.
    const BasisCase akCases[] = {
        {4, 0.0f, 0, {1, 0, 0, 0}},
        {4, 1.0f, 0, {0, 0, 0, 1}},
        {4, 0.5f, 0, {1.0f / 8, 3.0f / 8, 3.0f / 8, 1.0f / 8}},
        {10, 0.5f, 3, {1.0f / 48, 23.0f / 48, 23.0f / 48, 1.0f / 48}},
        {10, 1.0f, 6, {0, 0, 0, 1}},
        {10, 0.0f, 0, {1, 0, 0, 0}},
        // n = 5, u = 0.25: d = 0.5 in the first span of knots 0,0,0,0,1,2,2,2,2:
        // N0 = (1 - d)^3 = 1/8, N1 = d (1 - d)^2 + (2 - d) / 2 (d (1 - d) + (2 - d) d / 2) = 0.59375,
        // N3 = d^3 / 4 = 0.03125, N2 = 1 - the others = 0.25.
        {5, 0.25f, 0, {0.125f, 0.59375f, 0.25f, 0.03125f}},
        // Below the curve's start: the start.
        {6, -0.5f, 0, {1, 0, 0, 0}},
    };
    for (const BasisCase& c : akCases)
    {
        NiRefPtr<NiBSplineBasisData> spBasis = new NiBSplineBasisData(c.n);
        NiBSplineBasisData& kBasis = *spBasis;
        // No row expects -1 for either index, so an output that ComputeBasis leaves unwritten
        // shows up as a failure.
        int32_t iFirst = -1, iLast = -1;
        // The weights are kept inside the basis object and read back through GetValues, so they
        // mean something only after a successful call.
        ASSERT_TRUE(kBasis.ComputeBasis(c.u, iFirst, iLast));
        EXPECT_EQ(iFirst, c.iFirst) << c.n << " " << c.u;
        EXPECT_EQ(iLast, c.iFirst + 3);
        float fSum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(kBasis.GetValues()[i], c.af[i], 1e-6f) << c.n << " " << c.u << " #" << i;
            fSum += kBasis.GetValues()[i];
        }
        // The weights must add up to 1. Without that, a curve whose points are all equal would not
        // give that point back.
        EXPECT_NEAR(fSum, 1.0f, 1e-6f);
    }
    // Three points are one short of the four a cubic needs. The object can still be built; it is
    // ComputeBasis that answers false.
    NiRefPtr<NiBSplineBasisData> spTooFew = new NiBSplineBasisData(3);
    NiBSplineBasisData& kTooFew = *spTooFew;
    int32_t iFirst = 0, iLast = 0;
    EXPECT_FALSE(kTooFew.ComputeBasis(0.5f, iFirst, iLast));
}

TEST(BSplineTest, EvaluationUsesTheChannelsPoints)
{
    // Two channels in one store: a 1-D curve of 4 points at handle 0 and a 3-D one at handle 4.
    NiRefPtr<NiBSplineData> spData = new NiBSplineData;
    // The first 4 floats are the 1-D curve and the other 12 are four 3-D points. Handles count
    // floats, not points, which is why the second curve starts at 4.
    const float afPoints[] = {0, 1, 2, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 4, 4, 4};
    spData->SetControlPoints(afPoints, 16);
    NiRefPtr<NiBSplineBasisData> spBasis = new NiBSplineBasisData(4);
    float fValue = 0.0f;
    // The weights at 0.5 are 1/8, 3/8, 3/8, 1/8, so the points 0, 1, 2, 3 give 3/8 + 6/8 + 3/8 =
    // 1.5.
    ASSERT_TRUE(spData->EvaluateFloat(0.5f, &fValue, 1, spBasis.get(), 0));
    EXPECT_FLOAT_EQ(fValue, 1.5f);
    float afPoint[3];
    ASSERT_TRUE(spData->EvaluateFloat(1.0f, afPoint, 3, spBasis.get(), 4));
    EXPECT_EQ(afPoint[0], 4.0f);
    // Points beyond the store are refused.
    EXPECT_FALSE(spData->EvaluateFloat(0.5f, afPoint, 3, spBasis.get(), 8));
    // Here the handle is valid but the basis is too long for the store: 40 points make 37 spans,
    // 0.9 x 37 = 33.3, so the points needed are 33 to 36 while the store holds 16 floats.
    NiRefPtr<NiBSplineBasisData> spLong = new NiBSplineBasisData(40);
    EXPECT_FALSE(spData->EvaluateFloat(0.9f, &fValue, 1, spLong.get(), 0));

    // Compact values expand as offset + half-range x v / 32767.
    const int16_t asCompact[] = {32767, 32767, 32767, 32767, -32767, -32767, -32767, -32767};
    // Each curve has four equal points, so the parameter 0.3 has no influence and the result shows
    // the scaling alone: 10 + 2 x 1 = 12 for the first curve and 10 - 2 x 1 = 8 for the one at
    // handle 4.
    spData->SetCompactControlPoints(asCompact, 8);
    ASSERT_TRUE(spData->EvaluateCompact(0.3f, &fValue, 1, spBasis.get(), 0, 10.0f, 2.0f));
    EXPECT_NEAR(fValue, 12.0f, 1e-4f);
    ASSERT_TRUE(spData->EvaluateCompact(0.3f, &fValue, 1, spBasis.get(), 4, 10.0f, 2.0f));
    EXPECT_NEAR(fValue, 8.0f, 1e-4f);
}

TEST(BSplineTest, InterpolatorsOverTheirRange)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiBSplineData> spData = new NiBSplineData;
    // Rotation points (w, x, y, z) all the identity; float points 0, 1, 2, 3.
    const float afPoints[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3};
    spData->SetControlPoints(afPoints, 20);
    NiRefPtr<NiBSplineBasisData> spBasis = new NiBSplineBasisData(4);

    // Only a rotation channel: translation and scale stay invalid, the update succeeds.
    NiRefPtr<NiBSplineTransformInterpolator> spTransform =
        new NiBSplineTransformInterpolator(spData.get(), NiBSplineData::kInvalidHandle, 0, NiBSplineData::kInvalidHandle, spBasis.get());
    spTransform->SetTimeRange(0.0f, 2.0f);
    NiQuatTransform kValue;
    // A null handle for translation or scale must not fail the update. The caller has to test each
    // part for validity before using it.
    ASSERT_TRUE(spTransform->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_NEAR(kValue.m_kRotate.w, 1.0f, 1e-3f);
    EXPECT_FALSE(kValue.IsTranslateValid());
    EXPECT_FALSE(kValue.IsScaleValid());
    // Channel 1 is the rotation and channel 0 the translation. A channel without a handle counts
    // no points. The rotation takes 4 points x 4 floats x 4 bytes = 64 bytes.
    EXPECT_EQ(spTransform->GetControlPointCount(1), 4u);
    EXPECT_EQ(spTransform->GetControlPointCount(0), 0u);
    EXPECT_EQ(spTransform->GetAllocatedSize(1), 64u);

    // Start 0, end 2: time 1 is u = 0.5.
    NiRefPtr<NiBSplineFloatInterpolator> spFloat = new NiBSplineFloatInterpolator(spData.get(), 16, spBasis.get());
    spFloat->SetTimeRange(0.0f, 2.0f);
    float fValue = 0.0f;
    ASSERT_TRUE(spFloat->UpdateFloat(1.0f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 1.5f);
    float fBegin = 0, fEnd = 0;
    spFloat->GetKeyTimeRange(fBegin, fEnd);
    EXPECT_EQ(fEnd, 2.0f);
    // The float interpolator answers null when asked for a copy of part of its range, even though
    // 0 to 1 lies inside 0 to 2, so callers must be ready for null.
    EXPECT_EQ(spFloat->CopyForRange(0.0f, 1.0f).get(), nullptr);
    // fEnd still holds 2 from the call above, so reading 0 proves that an interpolator whose range
    // was never set writes its outputs.
    NiRefPtr<NiBSplineFloatInterpolator> spUnset = new NiBSplineFloatInterpolator;
    spUnset->GetKeyTimeRange(fBegin, fEnd);
    EXPECT_EQ(fBegin, 0.0f);
    EXPECT_EQ(fEnd, 0.0f);

    // Without control points a point interpolator answers its own point and is posed.
    NiRefPtr<NiBSplinePoint3Interpolator> spPoint = new NiBSplinePoint3Interpolator;
    spPoint->SetValue(NiPoint3(1, 2, 3));
    NiPoint3 kPoint;
    ASSERT_TRUE(spPoint->UpdatePoint3(0.7f, nullptr, kPoint));
    EXPECT_TRUE(kPoint.Equals(NiPoint3(1, 2, 3)));
    EXPECT_TRUE(spPoint->IsChannelPosed(0));

    // A clone shares the points and has its own basis.
    NiRefPtr<NiBSplineFloatInterpolator> spClone = static_cast<NiBSplineFloatInterpolator*>(spFloat->Clone());
    // The points are shared, but the basis holds the weights of its last evaluation. With a common
    // basis, two clones updated at different times would overwrite each other's weights.
    EXPECT_EQ(spClone->GetData(), spData.get());
    EXPECT_NE(spClone->GetBasisData(), spBasis.get());
}

// Saves and reloads one object of each interpolator class and compares it with the source. Curves
// are not evaluated here, so the handles may overlap within the store or need more floats than it
// has.
TEST(BSplineTest, RecordsRoundTrip)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiBSplineData> spData = new NiBSplineData;
    const float afPoints[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    spData->SetControlPoints(afPoints, 12);
    const int16_t asCompact[] = {1, -2, 3, -4};
    spData->SetCompactControlPoints(asCompact, 4);
    NiRefPtr<NiBSplineBasisData> spBasis = new NiBSplineBasisData(4);

    NiRefPtr<NiBSplineCompTransformInterpolator> spCompTransform = new NiBSplineCompTransformInterpolator;
    // The values differ from channel to channel, so a record that mixed up the channels, or the
    // offset with the half-range, would not compare equal. Channel 1 keeps its default and has to
    // survive the trip as well.
    spCompTransform->SetCompactParams(0, 1.0f, 2.0f);
    spCompTransform->SetCompactParams(2, 3.0f, 4.0f);
    NiRefPtr<NiBSplineCompFloatInterpolator> spCompFloat = new NiBSplineCompFloatInterpolator;
    spCompFloat->SetCompactParams(0, 0.5f, 0.25f);
    NiRefPtr<NiBSplineInterpolator> aspInterps[] = {
        new NiBSplineTransformInterpolator(spData.get(), 0, NiBSplineData::kInvalidHandle, 3, spBasis.get()),
        new NiBSplinePoint3Interpolator(spData.get(), 0, spBasis.get()),
        new NiBSplineFloatInterpolator(spData.get(), 2, spBasis.get()),
        new NiBSplineColorInterpolator(spData.get(), 4, spBasis.get()),
        spCompTransform.get(),
        new NiBSplineCompPoint3Interpolator,
        spCompFloat.get(),
        new NiBSplineCompColorInterpolator,
    };
    for (const NiRefPtr<NiBSplineInterpolator>& spInterp : aspInterps)
    {
        spInterp->SetTimeRange(0.5f, 1.5f);
        NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spInterp.get());
        ASSERT_TRUE(spLoaded) << spInterp->GetTypeRecord()->GetName();
        // Checked apart from equality, so that a loader registered under the name of another class
        // is reported as such.
        EXPECT_EQ(spLoaded->GetTypeRecord(), spInterp->GetTypeRecord());
        EXPECT_TRUE(spInterp->IsEqual(spLoaded.get())) << spInterp->GetTypeRecord()->GetName();
    }
    // Equal times but other control points: not equal.
    NiRefPtr<NiBSplineData> spOther = new NiBSplineData;
    spOther->SetControlPoints(afPoints, 8);
    // Both curves use the floats 2 to 5, which are the same in the two stores. They still compare
    // unequal, because the comparison covers the stores and not just the points a curve touches.
    NiRefPtr<NiBSplineFloatInterpolator> spA = new NiBSplineFloatInterpolator(spData.get(), 2, spBasis.get());
    NiRefPtr<NiBSplineFloatInterpolator> spB = new NiBSplineFloatInterpolator(spOther.get(), 2, spBasis.get());
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // A control-point count beyond the file is malformed.
    SceneFileBuilder kFile(NiObjectStream::kHighestVersion);
    // The record announces 1000 floats and carries two. The load must end with the malformed-file
    // code instead of reading on past the data.
    kFile.Top(kFile.Add("NiBSplineData", SceneFileBytes().U32(1000).Floats({1, 2})));
    NiObjectStream kStream;
    EXPECT_FALSE(SceneFileLoad(kStream, kFile.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
}
} // namespace

namespace
{
TEST(BSplineTest, HandBuiltRecordsLoad)
{
    AnimationLoaderScope kScope;
    SceneFileBuilder kFile(NiObjectStream::kHighestVersion);
    // Layout of the store: the float count and the floats, then the compact count and the 16-bit
    // values.
    const uint32_t uiData = kFile.Add("NiBSplineData", SceneFileBytes().U32(4).Floats({0, 1, 2, 3}).U32(4).U16s({32767, 0, 0, 32767}));
    const uint32_t uiBasis = kFile.Add("NiBSplineBasisData", SceneFileBytes().U32(4));
    // Float: start, end, points link, basis link, value, handle.
    kFile.Top(kFile.Add("NiBSplineFloatInterpolator", SceneFileBytes().Floats({0, 2}).U32(uiData).U32(uiBasis).F32(9).U32(0)));
    // Compact float: the same record, then offset and half-range.
    kFile.Top(kFile.Add("NiBSplineCompFloatInterpolator",
                        SceneFileBytes().Floats({0, 1}).U32(uiData).U32(uiBasis).F32(9).U32(0).Floats({10, 2})));
    // Transform: the base record, the cached transform, three handles (only scale at 0).
    kFile.Top(kFile.Add("NiBSplineTransformInterpolator", SceneFileBytes()
                                                               .Floats({0, 1})
                                                               .U32(uiData)
                                                               .U32(uiBasis)
                                                               .Floats({1, 2, 3, 1, 0, 0, 0, kInvalidFloat})
                                                               .U32(0xFFFF)
                                                               .U32(0xFFFF)
                                                               .U32(0)));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    float fValue = 0.0f;
    // Objects come back in the order in which they were given to Top: float, compact float,
    // transform. The casts are unchecked, so these indices must follow that order.
    auto* pkFloat = static_cast<NiBSplineFloatInterpolator*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(pkFloat->UpdateFloat(1.0f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 1.5f);
    auto* pkCompact = static_cast<NiBSplineCompFloatInterpolator*>(kStream.GetObjectAt(1));
    // Time 0 is the first compact point, 32767, which gives 10 + 2 = 12. The stored value 9
    // appears in neither float result, so both answers come from the curves.
    ASSERT_TRUE(pkCompact->UpdateFloat(0.0f, nullptr, fValue));
    EXPECT_NEAR(fValue, 12.0f, 1e-4f);
    auto* pkTransform = static_cast<NiBSplineTransformInterpolator*>(kStream.GetObjectAt(2));
    NiQuatTransform kValue;
    ASSERT_TRUE(pkTransform->UpdateTransform(1.0f, nullptr, kValue));
    // Translation has no curve and comes from the cached transform in the record. Scale is invalid
    // there and has a curve, whose last point, 3, is reached at time 1.
    EXPECT_TRUE(kValue.m_kTranslate.Equals(NiPoint3(1, 2, 3)));
    EXPECT_FLOAT_EQ(kValue.m_fScale, 3.0f);
}
} // namespace
