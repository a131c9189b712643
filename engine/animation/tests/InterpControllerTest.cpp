/*
 * Exercises controllers that evaluate an interpolator at a given time and write the result to a
 * target value: a colour held in a node's extra data, and a plain flag in a small test class. The
 * colour tests share a fixture that wires node, extra data, keys and controller together, so a
 * call to Update can be checked by reading the colour back. They cover lookup by name,
 * manager-controlled blending, pose interpolators, saving and loading, cloning, and an older file
 * layout. The flag test repeats the pose, blend and acceptance checks, then drives the flag from
 * step keys.
 */
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/controllers/NiBoolInterpController.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/controllers/NiColorExtraDataController.h"
#include "engine/animation/interpolators/NiColorInterpolator.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

namespace
{
// A node carrying colour extra data "tint" (opaque white) driven by a colour controller over
// linear keys from red at 0 to blue at 1.
struct TintFixture
{
    // These initialisers run before the constructor body, so the body can wire up three objects
    // that already exist.
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiColorExtraData> spTint = new NiColorExtraData;
    NiRefPtr<NiColorExtraDataController> spController = new NiColorExtraDataController;

    // Sets only the name the controller searches for; the extra data itself is added as "tint"
    // regardless. Any other argument therefore builds a controller whose lookup fails.
    explicit TintFixture(const char* pcControllerName = "tint")
    {
        spTint->SetValue(NiColorRGBA(1, 1, 1, 1));
        spNode->AddExtraDataWithName("tint", spTint.get());
        NiRefPtr<NiColorData> spData = new NiColorData;
        spData->ReplaceKeys(MakeKeys<ColorKey>(KEYCONTENT_COLOR, LINKEY, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}), 2, LINKEY);
        // The name and the extra data are both in place before SetTarget at the end, because the
        // controller looks the extra data up by name on the node it is given.
        spController->SetExtraDataName(pcControllerName);
        spController->SetInterpolator(new NiColorInterpolator(spData.get()));
        spController->SetBeginKeyTime(0.0f);
        spController->SetEndKeyTime(1.0f);
        spController->SetTarget(spNode.get());
    }
};

TEST(ColorExtraDataControllerTest, UpdatesTheNamedColour)
{
    AnimationLoaderScope kScope;
    TintFixture kFixture;
    EXPECT_EQ(kFixture.spController->GetExtraData(), kFixture.spTint.get());
    EXPECT_TRUE(kFixture.spController->AcceptsTarget(kFixture.spNode.get()));
    // A quarter of the way from red to blue: red is 1 - 0.25 = 0.75 and blue is 0.25.
    kFixture.spController->Update(0.25f);
    EXPECT_FALSE(Float4Differs(kFixture.spTint->GetValue(), NiColorRGBA(0.75f, 0, 0.25f, 1)));

    // Manager-controlled: the controller's time is ignored and a manager-controlled blend
    // evaluates its source at the slot's own time.
    NiRefPtr<NiBlendInterpolator> spBlend = kFixture.spController->MakeBlendInterpolator(0, true, false, 0.0f, 2);
    // The source has to be fetched before SetInterpolator puts the blend in its place; afterwards
    // GetInterpolator would no longer return the keyed interpolator.
    const uint8_t ucSlot = spBlend->AddItem(kFixture.spController->GetInterpolator(), 1.0f, 0, 1.0f);
    // Slot time 1 is the blue end key, while the Update(0.5f) below would give half red and half
    // blue if the controller's time were used. Pure blue shows that the slot's time won.
    spBlend->SetItemTime(ucSlot, 1.0f);
    kFixture.spController->SetInterpolator(spBlend.get());
    kFixture.spController->SetManagerControlled(true);
    kFixture.spController->Update(0.5f);
    EXPECT_FALSE(Float4Differs(kFixture.spTint->GetValue(), NiColorRGBA(0, 0, 1, 1)));
    // The blend's cached time is still the invalid marker, so the 0.5 passed to Update was not
    // stored there.
    EXPECT_EQ(spBlend->GetCachedTime(), kInvalidFloat);

    // Another name: refused, and updates change nothing.
    TintFixture kOther("glow");
    EXPECT_EQ(kOther.spController->GetExtraData(), nullptr);
    EXPECT_FALSE(kOther.spController->AcceptsTarget(kOther.spNode.get()));
    // With a matching name this would turn the colour to half red, half blue; white shows nothing
    // was written.
    kOther.spController->Update(0.5f);
    EXPECT_FALSE(Float4Differs(kOther.spTint->GetValue(), NiColorRGBA(1, 1, 1, 1)));

    // Moving to another target looks the extra data up there.
    NiRefPtr<NiNode> spSecond = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiColorExtraData> spGlow = new NiColorExtraData;
    spSecond->AddExtraDataWithName("glow", spGlow.get());
    // The name "glow" was set before this node existed, so changing the target alone is enough to
    // repeat the lookup.
    kOther.spController->SetTarget(spSecond.get());
    EXPECT_EQ(kOther.spController->GetExtraData(), spGlow.get());
}

TEST(ColorExtraDataControllerTest, PoseBlendAndAcceptance)
{
    AnimationLoaderScope kScope;
    TintFixture kFixture;
    // The pose interpolator holds the extra data's present colour, white, and not a colour from
    // the controller's red and blue keys.
    NiRefPtr<NiInterpolator> spPose = kFixture.spController->MakePoseInterpolator();
    NiColorRGBA kColor;
    ASSERT_TRUE(spPose->UpdateColor(0.0f, nullptr, kColor));
    EXPECT_FALSE(Float4Differs(kColor, NiColorRGBA(1, 1, 1, 1)));
    // Green appears in no key, so finding it after the sync shows that the value was read from the
    // extra data into the existing pose interpolator.
    kFixture.spTint->SetValue(NiColorRGBA(0, 1, 0, 1));
    kFixture.spController->SyncPoseInterpolator(spPose.get());
    ASSERT_TRUE(spPose->UpdateColor(1.0f, nullptr, kColor));
    EXPECT_FALSE(Float4Differs(kColor, NiColorRGBA(0, 1, 0, 1)));

    NiRefPtr<NiBlendInterpolator> spBlend = kFixture.spController->MakeBlendInterpolator(0, true, true, 0.1f, 3);
    EXPECT_TRUE(IsExactKindOf(&NiBlendColorInterpolator::ms_kTypeRecord, spBlend.get()));
    EXPECT_TRUE(spBlend->GetManagerControlled());
    // The size comes from the last argument, 3, although no item has been added yet.
    EXPECT_EQ(spBlend->GetArraySize(), 3);
    EXPECT_TRUE(kFixture.spController->AcceptsInterpolatorAt(spPose.get()));
    // Acceptance depends on the kind of value produced: the colour pose is taken, a float
    // interpolator is refused.
    NiRefPtr<NiFloatInterpolator> spFloat = new NiFloatInterpolator(1.0f);
    EXPECT_FALSE(kFixture.spController->AcceptsInterpolatorAt(spFloat.get()));
}

TEST(ColorExtraDataControllerTest, RecordAndCopyKeepTheName)
{
    AnimationLoaderScope kScope;
    TintFixture kFixture;
    // The round trip starts from the node, so the controller must hang on it to be saved;
    // SetTarget in the fixture attached it.
    ASSERT_EQ(kFixture.spNode->GetControllerHead(), kFixture.spController.get());
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(kFixture.spNode.get());
    ASSERT_TRUE(spLoaded);
    NiNode* pkNode = static_cast<NiNode*>(spLoaded.get());
    NiColorExtraDataController* pkController = static_cast<NiColorExtraDataController*>(
        CastIfKindOf(&NiColorExtraDataController::ms_kTypeRecord, pkNode->GetControllerHead()));
    // CastIfKindOf gives null for an object of another type, so the test has to stop here before
    // using the pointer.
    ASSERT_NE(pkController, nullptr);
    EXPECT_STREQ(pkController->GetExtraDataName(), "tint");
    // The loaded controller must point at the loaded node's own extra data, not at the fixture's.
    EXPECT_EQ(pkController->GetExtraData(), pkNode->GetExtraData("tint"));
    EXPECT_TRUE(kFixture.spController->IsEqual(pkController));
    // Time 1 is the last key, so the loaded keys must turn the loaded colour blue.
    pkController->Update(1.0f);
    EXPECT_FALSE(Float4Differs(static_cast<NiColorExtraData*>(pkNode->GetExtraData("tint"))->GetValue(),
                               NiColorRGBA(0, 0, 1, 1)));

    NiRefPtr<NiObject> spCopy = kFixture.spController->Clone();
    EXPECT_STREQ(static_cast<NiColorExtraDataController*>(spCopy.get())->GetExtraDataName(), "tint");
}

TEST(ColorExtraDataControllerTest, OldFilesWrapTheColourDataInAnInterpolator)
{
    AnimationLoaderScope kScope;
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 1, 0, 103);
    // The body runs once with a single key and once with two; uiKeys is added to the messages to
    // tell which pass failed.
    for (uint32_t uiKeys : {1u, 2u})
    {
        SceneFileBuilder kFile(uiVersion);
        SceneFileBytes kData = kFile.ObjectPart();
        // Key count and key type come first, then five floats per key: the time followed by four
        // colour components. This key is red at time 0, and the optional second is blue at time 1.
        kData.U32(uiKeys).U32(LINKEY).Floats({0, 1, 0, 0, 1});
        if (uiKeys == 2)
            kData.Floats({1, 0, 0, 1, 1});
        // The data is added first because the controller's record needs the returned id as its
        // link.
        const uint32_t uiData = kFile.Add("NiColorData", kData);
        SceneFileBytes kBody = kFile.ObjectPart();
        // Both object links in this part are null, so the colour data linked after the name is the
        // only other object the controller refers to.
        kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 1}).U32(NiObjectStream::kNullLinkId);
        kBody.Text("tint").U32(uiData);
        kFile.Top(kFile.Add("NiColorExtraDataController", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << uiKeys;
        auto* pkController = static_cast<NiColorExtraDataController*>(kStream.GetObjectAt(0));
        EXPECT_STREQ(pkController->GetExtraDataName(), "tint");
        auto* pkInterp = static_cast<NiColorInterpolator*>(
            CastIfKindOf(&NiColorInterpolator::ms_kTypeRecord, pkController->GetInterpolator()));
        ASSERT_NE(pkInterp, nullptr) << uiKeys;
        // One key collapses to a constant colour; two different keys stay keys.
        EXPECT_EQ(pkInterp->GetData() == nullptr, uiKeys == 1) << uiKeys;
        NiColorRGBA kColor;
        // Time 0 gives red in both passes, either from the constant or from the first key.
        ASSERT_TRUE(pkInterp->UpdateColor(0.0f, nullptr, kColor));
        EXPECT_FALSE(Float4Differs(kColor, NiColorRGBA(1, 0, 0, 1)));
    }
}

// A flag controller over a plain flag member of a test class.
class TestFlagController : public NiBoolInterpController
{
    NI_DECLARE_TYPE_RECORD(TestFlagController, NiBoolInterpController)

public:
    // Starts at 1 so that the first pose value read from it differs from a zeroed byte.
    uint8_t m_ucTargetFlag = 1;
    // Supplies the current value from which the pose interpolator is made and later synced.
    void GetTargetBoolValue(uint8_t& rucValue) const override { rucValue = m_ucTargetFlag; }
    bool AcceptsTarget(NiObjectNET* pkTarget) const override { return pkTarget != nullptr; }
    void Update(float fTime) override
    {
        float fInterpTime = 0.0f;
        uint8_t ucValue = 0;
        // The order matters: the pointer is tested before it is used, and UpdateTime fills
        // fInterpTime before UpdateBool reads it. If any step fails, the flag keeps its old value,
        // since the result first lands in the local ucValue.
        if (m_spInterpolator && UpdateTime(fTime, m_spInterpolator.get(), fInterpTime) &&
            m_spInterpolator->UpdateBool(fInterpTime, m_pTarget, ucValue))
            m_ucTargetFlag = ucValue;
    }
};

TEST(BoolInterpControllerTest, PoseBlendAndAcceptance)
{
    AnimationLoaderScope kScope;
    NiRefPtr<TestFlagController> spController = new TestFlagController;
    NiRefPtr<NiInterpolator> spPose = spController->MakePoseInterpolator();
    ASSERT_TRUE(IsExactKindOf(&NiBoolInterpolator::ms_kTypeRecord, spPose.get()));
    // 9 is neither flag value, so reading 1 afterwards proves that UpdateBool wrote to it.
    uint8_t ucValue = 9;
    ASSERT_TRUE(spPose->UpdateBool(0.0f, nullptr, ucValue));
    EXPECT_EQ(ucValue, 1);
    // Changing the flag leaves the pose interpolator behind until SyncPoseInterpolator copies the
    // new value across.
    spController->m_ucTargetFlag = 0;
    spController->SyncPoseInterpolator(spPose.get());
    ASSERT_TRUE(spPose->UpdateBool(1.0f, nullptr, ucValue));
    EXPECT_EQ(ucValue, 0);

    NiRefPtr<NiBlendInterpolator> spBlend = spController->MakeBlendInterpolator(0, false, true, 0.0f, 2);
    EXPECT_TRUE(IsExactKindOf(&NiBlendBoolInterpolator::ms_kTypeRecord, spBlend.get()));
    EXPECT_TRUE(spController->AcceptsInterpolatorAt(spPose.get()));
    NiRefPtr<NiColorInterpolator> spColor = new NiColorInterpolator(NiColorRGBA(0, 0, 0, 1));
    EXPECT_FALSE(spController->AcceptsInterpolatorAt(spColor.get()));

    // Driven by step keys: off at 0, on at 1.
    NiRefPtr<NiBoolData> spData = new NiBoolData;
    // A step key holds its value until the next key's time, so 0.5 still yields 0 and the change
    // to 1 comes exactly at time 1, with no value in between.
    spData->ReplaceKeys(MakeKeys<BoolKey>(KEYCONTENT_BOOL, STEPKEY, {{0, 0}, {1, 1}}), 2, STEPKEY);
    spController->SetInterpolator(new NiBoolInterpolator(spData.get()));
    // The begin and end times span both keys, so the two updates below, at 0.5 and 1, fall within
    // the range.
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(1.0f);
    spController->Update(0.5f);
    EXPECT_EQ(spController->m_ucTargetFlag, 0);
    spController->Update(1.0f);
    EXPECT_EQ(spController->m_ucTargetFlag, 1);
}
} // namespace
