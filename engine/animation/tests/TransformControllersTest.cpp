#include "engine/animation/interpolators/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const NiQuaternion kIdentityQuat(1.0f, 0.0f, 0.0f, 0.0f);

// A transform interpolator posed at the identity whose translation runs linearly through the keys.
NiRefPtr<NiTransformInterpolator> MovingInterpolator(std::initializer_list<PosKey> kKeys)
{
    NiRefPtr<NiTransformData> spData = new NiTransformData;
    spData->ReplacePositionKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
    NiRefPtr<NiTransformInterpolator> spInterp =
        new NiTransformInterpolator(NiPoint3(0, 0, 0), kIdentityQuat, 1.0f);
    spInterp->SetData(spData.get());
    return spInterp;
}

// An interpolator that answers a fixed transform and records the times it was asked for.
class FixedTransformInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD(FixedTransformInterpolator, NiInterpolator)

public:
    explicit FixedTransformInterpolator(const NiQuatTransform& kValue) : m_kValue(kValue) {}
    bool UpdateTransform(float fTime, NiObjectNET*, NiQuatTransform& rkValue) override
    {
        m_fLastAsked = fTime;
        rkValue = m_kValue;
        return true;
    }
    bool SupportsTransform() const override { return true; }
    NiQuatTransform m_kValue;
    float m_fLastAsked = 0.0f;
};

TEST(TransformControllerTest, WritesOnlyTheValidParts)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    spNode->SetTranslate(1, 2, 3);
    spNode->SetScale(2.0f);
    NiRefPtr<NiTransformController> spController = new NiTransformController;
    EXPECT_TRUE(spController->TargetsTransform());
    NiQuatTransform kRotationOnly;
    kRotationOnly.m_kRotate.FromAngleAxis(1.5707964f, NiPoint3(0, 0, 1));
    NiRefPtr<FixedTransformInterpolator> spFixed = new FixedTransformInterpolator(kRotationOnly);
    spController->SetInterpolator(spFixed.get());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(5.0f);
    spController->SetTarget(spNode.get());
    spController->Update(1.0f);
    EXPECT_FLOAT_EQ(spNode->GetTranslate().x, 1.0f);
    EXPECT_FLOAT_EQ(spNode->GetScale(), 2.0f);
    // A quarter turn about z maps x onto y.
    const NiPoint3 kTurned = spNode->GetRotate().TimesPoint(NiPoint3(1, 0, 0));
    EXPECT_NEAR(kTurned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(kTurned.y, 1.0f, 1e-5f);

    // A negative scale is written as its absolute value.
    spFixed->m_kValue = NiQuatTransform();
    spFixed->m_kValue.m_fScale = -2.5f;
    spController->Update(2.0f);
    EXPECT_FLOAT_EQ(spNode->GetScale(), 2.5f);
    EXPECT_FLOAT_EQ(spFixed->m_fLastAsked, 2.0f);

    // Manager-controlled: no time of its own, the invalid time is handed on.
    spController->SetManagerControlled(true);
    spController->Update(3.0f);
    EXPECT_EQ(spFixed->m_fLastAsked, kInvalidFloat);
}

TEST(TransformControllerTest, PoseBlendsAndOldKeyframeRecords)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    spNode->SetTranslate(4, 5, 6);
    NiRefPtr<NiTransformController> spController = new NiTransformController;
    spController->SetTarget(spNode.get());
    NiRefPtr<NiInterpolator> spPose = spController->MakePoseInterpolator();
    NiQuatTransform kValue;
    ASSERT_TRUE(spPose->UpdateTransform(0.0f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 5.0f);
    EXPECT_FLOAT_EQ(kValue.m_fScale, 1.0f);

    // Syncing poses the interpolator and drops the keys of the parts it sets.
    NiRefPtr<NiTransformInterpolator> spMoving = MovingInterpolator({{0, {0, 0, 0}}, {1, {1, 0, 0}}});
    spController->SyncPoseInterpolator(spMoving.get());
    EXPECT_FALSE(spMoving->GetData()->GetPositionChannel().HasKeys());
    ASSERT_TRUE(spMoving->UpdateTransform(0.5f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 4.0f);

    EXPECT_TRUE(IsExactKindOf(&NiBlendAccumTransformInterpolator::ms_kTypeRecord,
                              spController->MakeBlendInterpolator(0, true, true, 0.0f, 2).get()));
    EXPECT_TRUE(IsExactKindOf(&NiBlendTransformInterpolator::ms_kTypeRecord,
                              spController->MakeBlendInterpolator(0, true, false, 0.0f, 2).get()));

    // 10.1.0.103: "NiKeyframeController" linking "NiKeyframeData" loads as a transform
    // controller over a transform interpolator.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 103));
    SceneFileBytes kData = kFile.ObjectPart();
    kData.U32(0).U32(2).U32(LINKEY).Floats({0, 0, 0, 0, 2, 2, 0, 0}).U32(0);
    const uint32_t uiData = kFile.Add("NiKeyframeData", kData);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
    kBody.U32(uiData);
    kFile.Top(kFile.Add("NiKeyframeController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkOld = static_cast<NiTransformController*>(
        CastIfKindOf(&NiTransformController::ms_kTypeRecord, kStream.GetObjectAt(0)));
    ASSERT_NE(pkOld, nullptr);
    ASSERT_NE(pkOld->GetInterpolator(), nullptr);
    ASSERT_TRUE(pkOld->GetInterpolator()->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.0f);

    // Round trip at the current version.
    spController->SetInterpolator(MovingInterpolator({{0, {0, 0, 0}}, {1, {1, 0, 0}}}).get());
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spNode.get());
    ASSERT_TRUE(spLoaded);
    NiTimeController* pkLoaded = static_cast<NiNode*>(spLoaded.get())->GetControllerHead();
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsEqual(spController.get()));
}

TEST(BlendAccumTransformTest, SingleSourceAccumulatesEachLoop)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiBlendAccumTransformInterpolator> spBlend = new NiBlendAccumTransformInterpolator(false, 0.0f, 2);
    NiQuatTransform kValue;
    EXPECT_FALSE(spBlend->GetAccumulatedTransform(kValue));
    spBlend->AddItem(MovingInterpolator({{0, {0, 0, 0}}, {1, {2, 0, 0}}}).get(), 1.0f, 0, 1.0f);
    // The first evaluation places the source relative to itself.
    ASSERT_TRUE(spBlend->UpdateTransform(0.25f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 0.0f);
    ASSERT_TRUE(spBlend->UpdateTransform(0.75f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.0f);
    // Wrapping to 0.5 adds one loop (2) to the accumulation: -0.5 + 2 + 1.
    ASSERT_TRUE(spBlend->UpdateTransform(0.5f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 2.5f);
    ASSERT_TRUE(spBlend->UpdateTransform(0.25f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 4.0f);
    ASSERT_TRUE(spBlend->GetAccumulatedTransform(kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 4.0f);

    // The record keeps the slots' records and the accumulation.
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spBlend.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spLoaded->IsEqual(spBlend.get()));
    auto* pkLoaded = static_cast<NiBlendAccumTransformInterpolator*>(spLoaded.get());
    ASSERT_NE(pkLoaded->GetAccumEntry(0), nullptr);
    EXPECT_FLOAT_EQ(pkLoaded->GetAccumEntry(0)->m_kLastValue.m_kTranslate.x, 0.5f);
}

TEST(BlendAccumTransformTest, TwoSourcesMixTheirMotion)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiBlendAccumTransformInterpolator> spBlend = new NiBlendAccumTransformInterpolator(false, 0.0f, 1);
    spBlend->AddItem(MovingInterpolator({{0, {0, 0, 0}}, {1, {2, 0, 0}}}).get(), 1.0f, 0, 1.0f);
    spBlend->AddItem(MovingInterpolator({{0, {0, 0, 0}}, {1, {0, 4, 0}}}).get(), 1.0f, 0, 1.0f);
    EXPECT_EQ(spBlend->GetArraySize(), 3);
    ASSERT_NE(spBlend->GetAccumEntry(2), nullptr);
    NiQuatTransform kValue;
    // First frame: the mixed current pose (half of each source at 0.5).
    ASSERT_TRUE(spBlend->UpdateTransform(0.5f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 0.5f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 1.0f);
    // Then the mixed motion since the last frame: (0.5, 1) more.
    ASSERT_TRUE(spBlend->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.0f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 2.0f);
    // A wrap to 0.25 carries on: to the end (0, 0) then from the start (0.25, 0.5).
    ASSERT_TRUE(spBlend->UpdateTransform(0.25f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.25f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 2.5f);
}
} // namespace

namespace
{
TEST(BlendAccumTransformTest, UnchangedTimesAndSourceChangesKeepThePosition)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiBlendAccumTransformInterpolator> spBlend = new NiBlendAccumTransformInterpolator(false, 0.0f, 2);
    NiRefPtr<NiTransformInterpolator> spWalk = MovingInterpolator({{0, {0, 0, 0}}, {1, {2, 0, 0}}});
    NiRefPtr<NiTransformInterpolator> spSide = MovingInterpolator({{0, {0, 0, 0}}, {1, {0, 4, 0}}});
    const uint8_t ucWalk = spBlend->AddItem(spWalk.get(), 1.0f, 0, 1.0f);
    NiQuatTransform kValue;
    ASSERT_TRUE(spBlend->UpdateTransform(0.25f, nullptr, kValue));
    ASSERT_TRUE(spBlend->UpdateTransform(0.75f, nullptr, kValue));
    ASSERT_FLOAT_EQ(kValue.m_kTranslate.x, 1.0f);
    // One source asked twice at the same time: nothing moves.
    ASSERT_TRUE(spBlend->UpdateTransform(0.75f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.0f);

    // A second source joins: the single source's pose is folded into the accumulation, so the
    // next frame starts where the model stood.
    const uint8_t ucSide = spBlend->AddItem(spSide.get(), 1.0f, 0, 1.0f);
    ASSERT_TRUE(spBlend->UpdateTransform(0.75f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.0f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 0.0f);
    // Then the mixed motion: half of (0.5, 0) and half of (0, 1).
    ASSERT_TRUE(spBlend->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.25f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 0.5f);
    // Two sources at an unchanged time add an identity delta.
    ASSERT_TRUE(spBlend->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.25f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 0.5f);

    // Back to one source: it goes on from the accumulated position, then moves by its own motion.
    spBlend->RemoveItem(ucSide);
    ASSERT_TRUE(spBlend->UpdateTransform(0.5f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.25f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 0.5f);
    ASSERT_TRUE(spBlend->UpdateTransform(0.75f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.75f);
    ASSERT_TRUE(spBlend->GetAccumulatedTransform(kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.75f);

    // The last source leaves: its pose stays in the accumulation for the next one.
    spBlend->RemoveItem(ucWalk);
    spBlend->AddItem(spSide.get(), 1.0f, 0, 1.0f);
    ASSERT_TRUE(spBlend->UpdateTransform(0.5f, nullptr, kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 1.75f);
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.y, 0.5f);
}
} // namespace
