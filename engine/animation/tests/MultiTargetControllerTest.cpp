/*
 * Checks a controller that drives several scene nodes from one root, with a blend interpolator and
 * a target node for each slot. The fixture builds a root with four bones and wires one bone to
 * each slot. The first test adds source interpolators to the slots' blend interpolators, runs a
 * single update and reads the bones back. The second sends the same tree through a save and load
 * and through a clone, then loads hand-built records to see which target links are accepted.
 */
#include "engine/animation/controllers/NiMultiTargetTransformController.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

namespace
{
// A root with four named bones under a multi-target controller of four slots.
struct BoneFixture
{
    // Holds the bones as children, so the raw pointers in apkBones are valid only while this root
    // lives and keeps them attached.
    NiRefPtr<NiNode> spRoot = static_cast<NiNode*>(NiNode::CreateObject());
    NiNode* apkBones[4] = {};
    NiRefPtr<NiMultiTargetTransformController> spController = new NiMultiTargetTransformController;

    BoneFixture()
    {
        spRoot->SetName("root");
        // The slots have to exist before the loop fills them by index.
        spController->SetSlotCount(4);
        for (uint16_t i = 0; i < 4; ++i)
        {
            NiRefPtr<NiNode> spBone = static_cast<NiNode*>(NiNode::CreateObject());
            // Gives "b0" to "b3". Adding i to '0' yields a single digit, so this works for at most
            // ten bones; the final 0 ends the string.
            const char acName[] = {'b', char('0' + i), 0};
            spBone->SetName(acName);
            // Bone i sits at x = i, so a later look at x shows whether its translation was left
            // alone.
            spBone->SetTranslate(float(i), 0, 0);
            spBone->SetScale(1.0f);
            spBone->SetSelectiveUpdate(true);
            spRoot->AttachChild(spBone.get());
            apkBones[i] = spBone.get();
            spController->SetSlotTarget(i, spBone.get());
        }
        spController->SetTarget(spRoot.get());
    }
};

TEST(MultiTargetTransformControllerTest, WritesEachSlotIntoItsTarget)
{
    AnimationLoaderScope kScope;
    BoneFixture kFixture;
    NiMultiTargetTransformController* pkController = kFixture.spController.get();
    EXPECT_EQ(pkController->FindInterpolatorIndex("b3"), 3);
    EXPECT_EQ(pkController->FindInterpolatorIndex(nullptr), NiInterpController::kInvalidIndex);
    EXPECT_EQ(pkController->FindInterpolatorIndex("none"), NiInterpController::kInvalidIndex);
    EXPECT_STREQ(pkController->GetInterpolatorName(1), "b1");
    // The slot already has a blend interpolator, and asking for one returns that same object
    // instead of replacing it.
    EXPECT_EQ(pkController->MakeBlendInterpolator(2, false, false, 0, 2).get(), pkController->GetInterpolator(2));

    // Slot 0: rotation only. Slot 1: scale -2. Slot 2: a full pose, but its bone is not
    // selectively updated. Slot 3: no source.
    NiQuaternion kQuarter;
    // A quarter turn about z in radians: it takes (1, 0, 0) to (0, 1, 0), hence the y of 1
    // expected after the update.
    kQuarter.FromAngleAxis(1.5707964f, NiPoint3(0, 0, 1));
    NiRefPtr<NiTransformInterpolator> spRotate = new NiTransformInterpolator;
    // The invalid translation and scale mark channels this source does not supply, so bone 0 must
    // keep its x of 0 and its scale of 1.
    spRotate->SetPoseValue(NiQuatTransform(kInvalidPoint3, kQuarter, kInvalidFloat));
    static_cast<NiBlendInterpolator*>(pkController->GetInterpolator(0))->AddItem(spRotate.get(), 1, 0, 1);
    NiRefPtr<NiTransformInterpolator> spScale = new NiTransformInterpolator;
    spScale->SetPoseValue(NiQuatTransform(kInvalidPoint3, InvalidQuaternion, -2.0f));
    static_cast<NiBlendInterpolator*>(pkController->GetInterpolator(1))->AddItem(spScale.get(), 1, 0, 1);
    NiRefPtr<NiTransformInterpolator> spFull =
        new NiTransformInterpolator(NiPoint3(9, 9, 9), NiQuaternion(1, 0, 0, 0), 3.0f);
    static_cast<NiBlendInterpolator*>(pkController->GetInterpolator(2))->AddItem(spFull.get(), 1, 0, 1);
    // The slot has a complete pose to give, so this flag alone holds it back.
    kFixture.apkBones[2]->SetSelectiveUpdate(false);

    pkController->Update(0.5f);
    EXPECT_FLOAT_EQ(kFixture.apkBones[0]->GetTranslate().x, 0.0f);
    EXPECT_FLOAT_EQ(kFixture.apkBones[0]->GetScale(), 1.0f);
    EXPECT_NEAR(kFixture.apkBones[0]->GetRotate().TimesPoint(NiPoint3(1, 0, 0)).y, 1.0f, 1e-5f);
    // The source scale of -2 arrives as its magnitude, 2.
    EXPECT_FLOAT_EQ(kFixture.apkBones[1]->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(kFixture.apkBones[1]->GetTranslate().x, 1.0f);
    // Still the starting 2, not the 9 of the source pose.
    EXPECT_FLOAT_EQ(kFixture.apkBones[2]->GetTranslate().x, 2.0f);
    EXPECT_FLOAT_EQ(kFixture.apkBones[3]->GetTranslate().x, 3.0f);

    // The pose of a slot is its target's local transform.
    NiRefPtr<NiInterpolator> spPose = pkController->MakePoseInterpolator(3);
    NiQuatTransform kPose;
    ASSERT_TRUE(spPose->UpdateTransform(0.0f, nullptr, kPose));
    EXPECT_FLOAT_EQ(kPose.m_kTranslate.x, 3.0f);
}

TEST(MultiTargetTransformControllerTest, RecordAndClone)
{
    AnimationLoaderScope kScope;
    BoneFixture kFixture;
    // Leaves a gap between used slots: the record must keep the null in its place and not move
    // slot 3 down.
    kFixture.spController->SetSlotTarget(2, nullptr);
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(kFixture.spRoot.get());
    ASSERT_TRUE(spLoaded);
    auto* pkRoot = static_cast<NiNode*>(spLoaded.get());
    auto* pkController = static_cast<NiMultiTargetTransformController*>(pkRoot->GetControllerHead());
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetInterpolatorCount(), 4);
    // The link must lead to the bone of the loaded tree, which the name search finds
    // independently.
    EXPECT_EQ(pkController->GetSlotTarget(1), pkRoot->FindObjectByName("b1"));
    EXPECT_EQ(pkController->GetSlotTarget(2), nullptr);
    EXPECT_TRUE(pkController->IsEqual(kFixture.spController.get()));

    NiRefPtr<NiObject> spClone = kFixture.spRoot->Clone();
    auto* pkCloneRoot = static_cast<NiNode*>(spClone.get());
    auto* pkCloned = static_cast<NiMultiTargetTransformController*>(pkCloneRoot->GetControllerHead());
    ASSERT_NE(pkCloned, nullptr);
    // The bones were attached in slot order, so child 3 of the cloned root is the clone of "b3".
    EXPECT_EQ(pkCloned->GetSlotTarget(3), pkCloneRoot->GetAt(3));
    EXPECT_NE(pkCloned->GetSlotTarget(3), kFixture.apkBones[3]);
    EXPECT_NE(pkCloned->GetInterpolator(0), kFixture.spController->GetInterpolator(0));

    // Two null target links: two slots whose updates do nothing. A link to a non-scene object
    // is malformed.
    for (bool bBad : {false, true})
    {
        SceneFileBuilder kFile(NiObjectStream::PackVersion(20, 0, 0, 4));
        // Added in both passes but linked only in the bad one, so the link is the sole difference
        // between the two files.
        const uint32_t uiData = kFile.Add("NiFloatData", kFile.ObjectPart().U32(0));
        SceneFileBytes kBody = kFile.ObjectPart();
        kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
        // The slot count of 2, followed by one target link for each slot.
        kBody.U16(2).U32(bBad ? uiData : NiObjectStream::kNullLinkId).U32(NiObjectStream::kNullLinkId);
        kFile.Top(kFile.Add("NiMultiTargetTransformController", kBody));
        NiObjectStream kStream;
        const bool bLoaded = SceneFileLoad(kStream, kFile.Build());
        EXPECT_EQ(bLoaded, !bBad);
        if (!bLoaded)
            continue;
        auto* pkEmpty = static_cast<NiMultiTargetTransformController*>(kStream.GetObjectAt(0));
        EXPECT_EQ(pkEmpty->GetInterpolatorCount(), 2);
        pkEmpty->Update(1.0f);
        EXPECT_EQ(pkEmpty->GetSlotTarget(0), nullptr);
    }
}
} // namespace
