/*
 * Checks the blending of morph targets into a triangle's vertices and the reading of morpher
 * records. Each target has a weight fed by its own interpolator: Update only refreshes the
 * weights, and the next RenderImmediate writes the weighted sum into the shape's vertex array. A
 * test must therefore draw before it looks at vertices. The record test covers a round trip, an
 * older layout with weight keys inside the morph data, and a count that does not fit.
 */
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/controllers/NiGeomMorpherController.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"

#include <gtest/gtest.h>

namespace
{
NiRefPtr<NiTriShape> MakeTriangle()
{
    // Both arrays are handed to the shape data and not freed here.
    NiPoint3* pkVertices = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    uint16_t* pusTriangles = new uint16_t[3]{0, 1, 2};
    NiRefPtr<NiTriShapeData> spData = new NiTriShapeData(3, pkVertices, nullptr, nullptr, nullptr, 0, 0, 1, pusTriangles);
    return new NiTriShape(spData.get());
}

// Three targets of three vertices: a base triangle, a lift of every vertex by (0, 0, 2) and a
// shift by (4, 0, 0); names "base", "lift", "shift".
NiRefPtr<NiMorphData> MakeMorphData(bool bRelative)
{
    NiRefPtr<NiMorphData> spData = new NiMorphData;
    // The layout is three targets of three vertices. It has to come first, because the names and
    // vertices below are written into the targets it sets up.
    spData->SetTargetLayout(3, 3);
    // Relative targets hold offsets that are added to the base. The numbers below are the same
    // either way; the flag alone decides how they are read.
    spData->SetRelativeTargets(bRelative);
    const NiPoint3 akBase[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const char* apcNames[3] = {"base", "lift", "shift"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        spData->SetTargetName(i, apcNames[i]);
        for (uint32_t v = 0; v < 3; ++v)
        {
            NiPoint3& kVertex = spData->GetTarget(i)->m_spVertices[v];
            kVertex = i == 0 ? akBase[v] : (i == 1 ? NiPoint3(0, 0, 2) : NiPoint3(4, 0, 0));
        }
    }
    return spData;
}

TEST(GeomMorpherControllerTest, WeightedSumOfTheTargetsAtDrawTime)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTriShape> spShape = MakeTriangle();
    NiRefPtr<NiGeomMorpherController> spController = new NiGeomMorpherController;
    spController->SetTarget(spShape.get());
    spController->SetMorphData(MakeMorphData(true).get());
    // One interpolator slot per target, the base included, and a slot is found by its target's
    // name.
    EXPECT_EQ(spController->GetInterpolatorCount(), 3);
    EXPECT_EQ(spController->FindInterpolatorIndex("shift"), 2);
    EXPECT_EQ(spController->FindInterpolatorIndex("none"), NiInterpController::kInvalidIndex);
    EXPECT_EQ(spController->FindInterpolatorIndex(nullptr), NiInterpController::kInvalidIndex);
    // The bound encloses every target.
    EXPECT_GT(spShape->GetModelData()->GetBound().m_fRadius, 0.0f);

    // Lift: 0 at 0 to 1 at 2; shift weighted 0.0005 contributes nothing.
    NiRefPtr<NiFloatData> spLift = new NiFloatData;
    // Linear keys from weight 0 at time 0 to weight 1 at time 2, so the weight at time t is t / 2.
    spLift->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {2, 1}}), 2, LINKEY);
    spController->SetInterpolator(new NiFloatInterpolator(spLift.get()), 1);
    // If this weight were applied, x would move by 4 * 0.0005 = 0.002 and the check for exactly 1
    // at vertex 1 would fail.
    spController->SetInterpolator(new NiFloatInterpolator(0.0005f), 2);
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(2.0f);
    // Two updates without a draw between them: only the weights of the later one count, so the
    // lift is 0.5 and not 0.25.
    spController->Update(0.5f);
    spController->Update(1.0f);
    // The pointer is read again after every draw below, which relies on the blend writing into
    // this same array.
    const NiPoint3* pkVertices = spShape->GetModelData()->GetVertices();
    EXPECT_FLOAT_EQ(pkVertices[1].z, 0.0f); // nothing moves before the draw
    spShape->RenderImmediate(nullptr);
    // Relative: base plus half of the lift.
    EXPECT_FLOAT_EQ(pkVertices[1].x, 1.0f);
    // Base z is 0 and the lift adds 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(pkVertices[1].z, 1.0f);
    EXPECT_FLOAT_EQ(pkVertices[2].y, 1.0f);
    EXPECT_FLOAT_EQ(spController->GetMorphData()->GetTarget(1)->m_fWeight, 0.5f);

    // A weight of -0.002 is subtracted.
    spController->SetInterpolator(new NiFloatInterpolator(-0.002f), 2);
    // The lift weight is now 0.75, so z is 0.75 * 2 = 1.5, and the shift moves x by 4 * -0.002 =
    // -0.008. Small weights are thus dropped by size and not by sign.
    spController->Update(1.5f);
    spShape->RenderImmediate(nullptr);
    EXPECT_NEAR(pkVertices[0].x, -0.008f, 1e-6f);
    EXPECT_FLOAT_EQ(pkVertices[0].z, 1.5f);

    // A target whose interpolator fails keeps its weight.
    spController->SetInterpolator(new NiFloatInterpolator, 1);
    // With the earlier keys, time 0.25 would give a weight of 0.125 and z = 0.25; z stays 1.5
    // because the weight 0.75 is kept.
    spController->Update(0.25f);
    spShape->RenderImmediate(nullptr);
    EXPECT_FLOAT_EQ(pkVertices[0].z, 1.5f);

    // Pose from the current weight.
    NiRefPtr<NiInterpolator> spPose = spController->MakePoseInterpolator(1);
    float fWeight = 0.0f;
    ASSERT_TRUE(spPose->UpdateFloat(0.0f, nullptr, fWeight));
    // The pose holds the weight kept from the update at 1.5, not a value sampled from the empty
    // interpolator now in the slot.
    EXPECT_FLOAT_EQ(fWeight, 0.75f);
}

TEST(GeomMorpherControllerTest, MismatchedVertexCountsAreLeftAlone)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTriShape> spShape = MakeTriangle();
    NiRefPtr<NiMorphData> spData = new NiMorphData;
    spData->SetTargetLayout(1, 5);
    // Full weight, so that any blending of the five-vertex target into the three-vertex shape
    // would have an effect.
    spData->GetTarget(0)->m_fWeight = 1.0f;
    NiRefPtr<NiGeomMorpherController> spController = new NiGeomMorpherController;
    spController->SetTarget(spShape.get());
    spController->SetMorphData(spData.get());
    spController->SetEndKeyTime(1.0f);
    spController->SetBeginKeyTime(0.0f);
    spController->Update(0.5f);
    spShape->RenderImmediate(nullptr);
    EXPECT_FLOAT_EQ(spShape->GetModelData()->GetVertices()[1].x, 1.0f);
}

TEST(GeomMorpherControllerTest, RecordsOldAndNew)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTriShape> spShape = MakeTriangle();
    NiRefPtr<NiGeomMorpherController> spController = new NiGeomMorpherController;
    spController->SetTarget(spShape.get());
    spController->SetMorphData(MakeMorphData(false).get());
    spController->SetInterpolator(new NiFloatInterpolator(0.25f), 1);
    spController->SetAlwaysUpdate(true);
    // The shape is saved, not the controller, so the controller comes back through the shape's
    // controller list.
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spShape.get());
    ASSERT_TRUE(spLoaded);
    auto* pkController = static_cast<NiGeomMorpherController*>(
        static_cast<NiTriShape*>(spLoaded.get())->GetControllerHead());
    ASSERT_NE(pkController, nullptr);
    EXPECT_TRUE(pkController->IsEqual(spController.get()));
    EXPECT_TRUE(pkController->GetAlwaysUpdate());
    EXPECT_STREQ(pkController->GetInterpolatorName(2), "shift");

    // 10.1.0.103 morph data: weight keys instead of names; the targets are named "MT <i>".
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 103));
    SceneFileBytes kData = kFile.ObjectPart();
    // Three targets of one vertex each, not relative. Each target below is a key count, a key
    // type, the keys as time and value, and the vertex.
    kData.U32(3).U32(1).U8(0);
    kData.U32(0).U32(LINKEY).Floats({1, 1, 1});
    // Two keys, weight 0 at time 0 and weight 1 at time 1, which give 0.5 when sampled at 0.5
    // below.
    kData.U32(2).U32(LINKEY).Floats({0, 0, 1, 1}).Floats({2, 2, 2});
    kData.U32(1).U32(LINKEY).Floats({0, 0.5f}).Floats({3, 3, 3});
    const uint32_t uiData = kFile.Add("NiMorphData", kData);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 1}).U32(NiObjectStream::kNullLinkId);
    // The link uses the number returned by Add, so the morph data must be added before this body
    // is written.
    kBody.U16(0).U32(uiData).U8(0);
    kFile.Top(kFile.Add("NiGeomMorpherController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkOld = static_cast<NiGeomMorpherController*>(kStream.GetObjectAt(0));
    ASSERT_EQ(pkOld->GetInterpolatorCount(), 3);
    EXPECT_STREQ(pkOld->GetInterpolatorName(0), "MT 0");
    EXPECT_STREQ(pkOld->GetInterpolatorName(2), "MT 2");
    // Target 0 has no keys, so it gets no interpolator but still counts as a slot with a name.
    EXPECT_EQ(pkOld->GetInterpolator(0), nullptr);
    ASSERT_NE(pkOld->GetInterpolator(1), nullptr);
    float fWeight = 0.0f;
    ASSERT_TRUE(pkOld->GetInterpolator(1)->UpdateFloat(0.5f, nullptr, fWeight));
    EXPECT_FLOAT_EQ(fWeight, 0.5f);

    // A current record whose interpolator count differs from the targets is malformed.
    SceneFileBuilder kBad(NiObjectStream::PackVersion(20, 0, 0, 4));
    SceneFileBytes kBadData = kBad.ObjectPart();
    kBadData.U32(1).U32(1).U8(0).Text("only").F32(0).Floats({0, 0, 0});
    const uint32_t uiBadData = kBad.Add("NiMorphData", kBadData);
    SceneFileBytes kBadBody = kBad.ObjectPart();
    kBadBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 1}).U32(NiObjectStream::kNullLinkId);
    // Two interpolator links, both null, for morph data with a single target: the count alone must
    // make the load fail.
    kBadBody.U16(0).U32(uiBadData).U8(0).U32(2).U32(NiObjectStream::kNullLinkId).U32(NiObjectStream::kNullLinkId);
    kBad.Top(kBad.Add("NiGeomMorpherController", kBadBody));
    NiObjectStream kBadStream;
    EXPECT_FALSE(SceneFileLoad(kBadStream, kBad.Build()));
}
} // namespace
