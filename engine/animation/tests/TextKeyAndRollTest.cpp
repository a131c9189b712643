/*
 * Tests text key records and a controller that adds a roll to a node's rotation. Each test builds
 * its object in memory, checks its behaviour, sends it through a save and load round trip and
 * compares the result by content. Both then clone the object, to show that key texts are copied
 * while float data is shared. Hand-built records for particular stream versions cover input the
 * round trips do not produce: no keys, an impossible key count and a null data link.
 */
#include "engine/animation/legacy/NiRollController.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(TextKeyExtraDataTest, RecordsCopiesAndEquality)
{
    AnimationLoaderScope kScope;
    const TextKey akKeys[] = {TextKey(0.0f, "start"), TextKey(1.5f, "hit"), TextKey(2.0f, "end")};
    NiRefPtr<NiTextKeyExtraData> spData = new NiTextKeyExtraData;
    spData->SetKeys(akKeys, 3);
    float fTime = 0.0f;
    ASSERT_TRUE(spData->FindKeyTime("hit", fTime));
    EXPECT_FLOAT_EQ(fTime, 1.5f);
    EXPECT_FALSE(spData->FindKeyTime("missing", fTime));

    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spLoaded->IsEqual(spData.get()));
    EXPECT_EQ(static_cast<NiTextKeyExtraData*>(spLoaded.get())->GetKeyCount(), 3u);

    // Same texts at other times are not equal.
    const TextKey akLater[] = {TextKey(0.5f, "start"), TextKey(1.5f, "hit"), TextKey(2.0f, "end")};
    // Only the first time differs, 0.5 against 0.0, so a comparison that looks at the texts alone,
    // or skips the first key, would fail here.
    NiRefPtr<NiTextKeyExtraData> spLater = new NiTextKeyExtraData;
    spLater->SetKeys(akLater, 3);
    EXPECT_FALSE(spLater->IsEqual(spData.get()));
    EXPECT_FALSE(spData->IsEqual(nullptr));

    // A clone owns its texts.
    NiRefPtr<NiObject> spClone = spData->Clone();
    // Writing through the clone exposes a shared text: the original would then read "begin" as
    // well.
    static_cast<NiTextKeyExtraData*>(spClone.get())->GetKeys()[0].AssignText("begin");
    EXPECT_STREQ(spData->GetKeys()[0].GetText(), "start");

    // A record with no keys is the count alone; keys stay null.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(20, 0, 0, 4));
    SceneFileBytes kEmpty = kFile.ObjectPart();
    kEmpty.Text("keys").U32(0);
    kFile.Top(kFile.Add("NiTextKeyExtraData", kEmpty));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkEmpty = static_cast<NiTextKeyExtraData*>(kStream.GetObjectAt(0));
    // Zero keys is a valid record, so the load succeeds, but code that walks the keys must go by
    // the count because there is no array.
    EXPECT_EQ(pkEmpty->GetKeyCount(), 0u);
    EXPECT_EQ(pkEmpty->GetKeys(), nullptr);

    // A count the file cannot hold is malformed.
    SceneFileBuilder kBad(NiObjectStream::PackVersion(20, 0, 0, 4));
    SceneFileBytes kHuge = kBad.ObjectPart();
    // The count claims 268,435,456 keys while only 8 bytes follow it, so the load has to fail
    // instead of returning a partly filled object.
    kHuge.Text("keys").U32(0x10000000).F32(0).U32(0);
    kBad.Top(kBad.Add("NiTextKeyExtraData", kHuge));
    NiObjectStream kBadStream;
    EXPECT_FALSE(SceneFileLoad(kBadStream, kBad.Build()));
}

TEST(RollControllerTest, RollsOnTopOfTheCurrentRotation)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiRollController> spController = new NiRollController;
    // The outputs start at 9 so that the zeros checked below can only come from GetKeys, which
    // must write them even when there is no data.
    uint32_t uiCount = 9;
    uint32_t eType = 9;
    uint8_t ucStride = 9;
    EXPECT_EQ(spController->GetKeys(uiCount, eType, ucStride), nullptr);
    EXPECT_EQ(uiCount, 0u);
    EXPECT_EQ(ucStride, 0);

    const float fQuarter = 1.5707964f;
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    // Linear keys run from 0 at time 0 to pi at time 2, so time 1 gives pi/2.
    spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {2, 2 * fQuarter}}), 2, LINKEY);
    spController->SetFloatData(spData.get());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(2.0f);
    spController->SetTarget(spNode.get());
    // A quarter turn at 1; the roll maps x onto y.
    spController->Update(1.0f);
    NiPoint3 kX = spNode->GetRotate().TimesPoint(NiPoint3(1, 0, 0));
    EXPECT_NEAR(kX.x, 0.0f, 1e-5f);
    EXPECT_NEAR(kX.y, 1.0f, 1e-5f);
    // Another update at 1.0 is skipped; at 0.999... the roll is applied again on top (half turn).
    spController->Update(1.0f);
    // The total shows which updates counted: pi/2 from the first and about pi/2 from this one make
    // pi, so x maps to -1. Had the repeat at 1.0 been applied too, the total would be 3pi/2 and x
    // would be near 0.
    spController->Update(1.0001f);
    kX = spNode->GetRotate().TimesPoint(NiPoint3(1, 0, 0));
    EXPECT_NEAR(kX.x, -1.0f, 1e-3f);

    // A clone shares the data; the record keeps the link.
    NiRefPtr<NiObject> spClone = spNode->Clone();
    auto* pkCloned = static_cast<NiRollController*>(static_cast<NiNode*>(spClone.get())->GetControllerHead());
    ASSERT_NE(pkCloned, nullptr);
    EXPECT_EQ(pkCloned->GetFloatData(), spData.get());
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spNode.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(static_cast<NiNode*>(spLoaded.get())->GetControllerHead()->IsEqual(spController.get()));

    // A data link of -1 loads with no data.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 103));
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
    kBody.U32(NiObjectStream::kNullLinkId);
    kFile.Top(kFile.Add("NiRollController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    EXPECT_EQ(static_cast<NiRollController*>(kStream.GetObjectAt(0))->GetFloatData(), nullptr);
}
} // namespace
