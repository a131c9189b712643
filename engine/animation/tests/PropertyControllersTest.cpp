/*
 * Checks the controllers that animate a single property of a material, node or light, and the
 * interpolator handling they have in common. The usual path is keys into an interpolator,
 * interpolator into a controller, controller onto a target; Update then samples at the scaled time
 * and writes the target. Revision counts show how many writes took place, and a repeated time is
 * skipped. Several tests also build records of older versions by hand, whose key data links must
 * end up as working interpolators. The last group covers time ranges, manager control, cloning and
 * a version-dependent byte.
 */
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/controllers/NiLightColorController.h"
#include "engine/animation/controllers/NiLightDimmerController.h"
#include "engine/animation/controllers/NiMaterialColorController.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/controllers/NiVisController.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/lights/NiPointLight.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Float data of linear keys (time, value).
NiRefPtr<NiFloatData> LinearFloats(std::initializer_list<FloatKey> kKeys)
{
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
    return spData;
}

// Each key is a time and a point; colour tests use x, y and z as red, green and blue.
NiRefPtr<NiPosData> LinearPoints(std::initializer_list<PosKey> kKeys)
{
    NiRefPtr<NiPosData> spData = new NiPosData;
    spData->ReplaceKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
    return spData;
}

// Key range 0 to 2, clamped, so the scaled time is the application time within it.
void SetRange(NiTimeController* pkController, float fEnd = 2.0f)
{
    // The default end of 2 is the last key time of the float and colour tracks used with it. The
    // visibility keys end at 1 and hold their last value up to 2.
    pkController->SetBeginKeyTime(0.0f);
    pkController->SetEndKeyTime(fEnd);
}

// Each channel has a small tolerance, since interpolated values such as 0.7 carry rounding.
void ExpectColor(const NiColorRGB& kColor, float fR, float fG, float fB)
{
    EXPECT_NEAR(kColor.r, fR, 1e-5f);
    EXPECT_NEAR(kColor.g, fG, 1e-5f);
    EXPECT_NEAR(kColor.b, fB, 1e-5f);
}

TEST(AlphaControllerTest, AnimatesTheMaterialAlphaOverTime)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiMaterialProperty> spMaterial = static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
    NiRefPtr<NiAlphaController> spController = new NiAlphaController;
    // The temporary pointer from LinearFloats is gone after this statement, so the data lives on
    // through the interpolator's own reference. Alpha is half the time: 0.25 at 0.5 and 0.75 at
    // 1.5.
    spController->SetInterpolator(new NiFloatInterpolator(LinearFloats({{0, 0}, {2, 1}}).get()));
    SetRange(spController.get());
    spController->SetTarget(spMaterial.get());
    EXPECT_TRUE(spController->IsTargetKindValid());

    // Later checks count from this value, so revisions caused by the set-up do not matter.
    const uint32_t uiRevision = spMaterial->GetRevisionID();
    spController->Update(0.5f);
    EXPECT_FLOAT_EQ(spMaterial->GetAlpha(), 0.25f);
    spController->Update(1.5f);
    EXPECT_FLOAT_EQ(spMaterial->GetAlpha(), 0.75f);
    EXPECT_EQ(spMaterial->GetRevisionID(), uiRevision + 2);
    spController->Update(1.5f); // same time: skipped
    EXPECT_EQ(spMaterial->GetRevisionID(), uiRevision + 2);

    // A constant beyond 1 is written as it is, and every update counts a revision.
    spController->SetInterpolator(new NiFloatInterpolator(1.5f));
    // The times must differ from 1.5 and from each other, or the updates would be skipped as
    // repeats.
    spController->Update(1.6f);
    spController->Update(1.7f);
    EXPECT_FLOAT_EQ(spMaterial->GetAlpha(), 1.5f);
    // Two more writes on top of the first two, although the second one stored the same 1.5.
    EXPECT_EQ(spMaterial->GetRevisionID(), uiRevision + 4);

    // Pose from the target; only float interpolators are accepted.
    NiRefPtr<NiInterpolator> spPose = spController->MakePoseInterpolator();
    float fValue = 0.0f;
    ASSERT_TRUE(spPose->UpdateFloat(0.0f, nullptr, fValue));
    // The pose takes the material's current alpha, which the last update left at 1.5.
    EXPECT_FLOAT_EQ(fValue, 1.5f);
    NiRefPtr<NiPoint3Interpolator> spPoint = new NiPoint3Interpolator(NiPoint3(0, 0, 0));
    EXPECT_FALSE(spController->AcceptsInterpolatorAt(spPoint.get()));
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    // A node has no material alpha to drive, so it is refused as a target.
    EXPECT_FALSE(spController->AcceptsTarget(spNode.get()));
}

TEST(AlphaControllerTest, RoundTripAndOldFloatDataLink)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiMaterialProperty> spMaterial = static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
    NiRefPtr<NiAlphaController> spController = new NiAlphaController;
    spController->SetInterpolator(new NiFloatInterpolator(LinearFloats({{0, 0}, {2, 1}}).get()));
    SetRange(spController.get());
    spController->SetTarget(spMaterial.get());
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spMaterial.get());
    ASSERT_TRUE(spLoaded);
    auto* pkMaterial = static_cast<NiMaterialProperty*>(spLoaded.get());
    // Gives null when the head is of another class, which the assertion below catches before the
    // pointer is used.
    auto* pkController = static_cast<NiAlphaController*>(
        CastIfKindOf(&NiAlphaController::ms_kTypeRecord, pkMaterial->GetControllerHead()));
    ASSERT_NE(pkController, nullptr);
    EXPECT_TRUE(spController->IsEqual(pkController));
    pkController->Update(1.0f);
    // Half of the 0 to 2 track, so the keys themselves survived the trip and not only the
    // controller.
    EXPECT_FLOAT_EQ(pkMaterial->GetAlpha(), 0.5f);

    // 10.1.0.103: the controller links old float data after its time-controller record.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 103));
    SceneFileBytes kData = kFile.ObjectPart();
    // Two linear keys as time and value pairs: 0 at time 0 and 1 at time 2.
    kData.U32(2).U32(LINKEY).Floats({0, 0, 2, 1});
    const uint32_t uiData = kFile.Add("NiFloatData", kData);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
    // In this version the data link comes directly after the time-controller fields.
    kBody.U32(uiData);
    kFile.Top(kFile.Add("NiAlphaController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkOld = static_cast<NiAlphaController*>(kStream.GetObjectAt(0));
    // Loading has to wrap the old key data in an interpolator, since the record itself holds none.
    ASSERT_NE(pkOld->GetInterpolator(), nullptr);
    float fValue = 0.0f;
    ASSERT_TRUE(pkOld->GetInterpolator()->UpdateFloat(1.0f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 0.5f);

    // A data link to an object of another class marks the file malformed.
    SceneFileBuilder kBad(NiObjectStream::PackVersion(10, 1, 0, 103));
    // Well formed on its own with zero keys, so the class of the linked object is the only thing
    // wrong in this file.
    const uint32_t uiWrong = kBad.Add("NiPosData", kBad.ObjectPart().U32(0));
    SceneFileBytes kBadBody = kBad.ObjectPart();
    kBadBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
    kBadBody.U32(uiWrong);
    kBad.Top(kBad.Add("NiAlphaController", kBadBody));
    NiObjectStream kBadStream;
    EXPECT_FALSE(SceneFileLoad(kBadStream, kBad.Build()));
}

TEST(MaterialColorControllerTest, WritesTheSelectedColourClamped)
{
    AnimationLoaderScope kScope;
    struct Case
    {
        // Set as it is on the controller; its low three bits choose the colour.
        uint16_t usSelector;
        // The expected controller id, or null where the selector names no colour.
        const char* pcId;
    };
    // The cases below keep a pointer into this string, so it must be a named object that outlives
    // them. It holds the first four letters, "SPEC".
    const std::string kSpecularId = std::string("SPECULAR").substr(0, 4);
    // Selectors 0 to 3 cover the four colours. 5 matches none of them, and 9 has the low bits 1
    // and so acts as diffuse.
    const Case akCases[] = {{0, "AMB"},       {1, "DIFF"}, {2, kSpecularId.c_str()}, {3, "SELF_ILLUM"},
                            {5, nullptr},     {9, "DIFF"}};
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiMaterialProperty> spMaterial =
            static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
        // Differs from the animated result in each channel, so a write to the wrong colour shows
        // up.
        const NiColorRGB kGrey(0.3f, 0.3f, 0.3f);
        spMaterial->SetAmbientColor(kGrey);
        spMaterial->SetDiffuseColor(kGrey);
        spMaterial->SetSpecularColor(kGrey);
        spMaterial->SetEmittance(kGrey);
        NiRefPtr<NiMaterialColorController> spController = new NiMaterialColorController;
        spController->SetSelector(kCase.usSelector);
        // (0.2, 0.4, 0.5) at 0 to (1.2, -0.1, 0.5) at 2.
        spController->SetInterpolator(
            new NiPoint3Interpolator(LinearPoints({{0, {0.2f, 0.4f, 0.5f}}, {2, {1.2f, -0.1f, 0.5f}}}).get()));
        SetRange(spController.get());
        spController->SetTarget(spMaterial.get());
        const uint32_t uiRevision = spMaterial->GetRevisionID();
        // Time 1 is halfway between the keys: (0.2 + 1.2) / 2 = 0.7, (0.4 - 0.1) / 2 = 0.15, and
        // 0.5 stays.
        spController->Update(1.0f);
        // The order follows the selector values. These point at the material's own colours, so
        // they show the second update as well.
        const NiColorRGB* apkColors[4] = {&spMaterial->GetAmbientColor(), &spMaterial->GetDiffuseColor(),
                                          &spMaterial->GetSpecularColor(), &spMaterial->GetEmittance()};
        // For selector 5 this equals no index in the loop, so all four colours are expected to
        // stay grey.
        const uint16_t usField = kCase.usSelector & 7;
        for (uint16_t i = 0; i < 4; ++i)
        {
            if (i == usField)
                ExpectColor(*apkColors[i], 0.7f, 0.15f, 0.5f);
            else
                ExpectColor(*apkColors[i], 0.3f, 0.3f, 0.3f);
        }
        if (kCase.pcId == nullptr)
            EXPECT_EQ(spController->GetControllerId(), nullptr);
        else
            EXPECT_STREQ(spController->GetControllerId(), kCase.pcId);
        // The remaining checks need a selected colour to read.
        if (usField >= 4)
            continue;
        EXPECT_EQ(spMaterial->GetRevisionID(), uiRevision + 1);
        spController->Update(2.0f);
        // At the last key (1.2, -0.1, 0.5) the out-of-range channels are clamped to 1 and 0.
        ExpectColor(*apkColors[usField], 1.0f, 0.0f, 0.5f);
        // Starts at an impossible colour, so a call that leaves it untouched is noticed.
        NiPoint3 kRead(9, 9, 9);
        spController->GetTargetPoint3Value(kRead);
        // Reads the clamped value stored in the material, not the 1.2 of the key.
        EXPECT_FLOAT_EQ(kRead.x, 1.0f);
    }
}

TEST(MaterialColorControllerTest, SelectorFromRecordOrOldFlags)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiMaterialProperty> spMaterial = static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
    NiRefPtr<NiMaterialColorController> spController = new NiMaterialColorController;
    spController->SetSelector(NiMaterialColorController::SELF_ILLUM);
    spController->SetInterpolator(new NiPoint3Interpolator(NiPoint3(0.5f, 0.5f, 0.5f)));
    spController->SetTarget(spMaterial.get());
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spMaterial.get());
    ASSERT_TRUE(spLoaded);
    auto* pkController = static_cast<NiMaterialColorController*>(
        static_cast<NiMaterialProperty*>(spLoaded.get())->GetControllerHead());
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetSelector(), NiMaterialColorController::SELF_ILLUM);
    EXPECT_TRUE(pkController->IsEqual(spController.get()));

    // 10.0.1.1: no selector field; stored flags 0x0018 read as 0x0028 once the play-backwards bit
    // is inserted, and bits 5 to 12 give 1 (diffuse). The old point data follows.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 0, 1, 1));
    SceneFileBytes kData = kFile.ObjectPart();
    // A single key at time 0, so its colour applies at any time, including the update at 0.5
    // below.
    kData.U32(1).U32(LINKEY).Floats({0, 0.25f, 0.5f, 0.75f});
    const uint32_t uiData = kFile.Add("NiPosData", kData);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(0x0018).Floats({1, 0, 0, 1}).U32(NiObjectStream::kNullLinkId);
    kBody.U32(uiData);
    kFile.Top(kFile.Add("NiMaterialColorController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkOld = static_cast<NiMaterialColorController*>(kStream.GetObjectAt(0));
    EXPECT_EQ(pkOld->GetSelector(), NiMaterialColorController::DIFFUSE);
    // The selector bit 0x0020 has moved into the selector, leaving 0x0008 of the 0x0028.
    EXPECT_EQ(pkOld->GetFlags(), 0x0008);
    NiRefPtr<NiMaterialProperty> spTarget = static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
    // The record's target link is null, so a material has to be attached before the update can
    // write anything.
    pkOld->SetTarget(spTarget.get());
    pkOld->Update(0.5f);
    ExpectColor(spTarget->GetDiffuseColor(), 0.25f, 0.5f, 0.75f);
}

TEST(VisControllerTest, ShowsAndHidesItsTarget)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiVisController> spController = new NiVisController;
    NiRefPtr<NiBoolData> spData = new NiBoolData;
    // Step keys hold their value until the next key: hidden from 0, visible from 1.
    spData->ReplaceKeys(MakeKeys<BoolKey>(KEYCONTENT_BOOL, STEPKEY, {{0, 0}, {1, 1}}), 2, STEPKEY);
    spController->SetInterpolator(new NiBoolInterpolator(spData.get()));
    SetRange(spController.get());
    spController->SetTarget(spNode.get());
    spController->Update(0.5f);
    // The controller stores the opposite of its value: visible 0 sets the culled flag.
    EXPECT_TRUE(spNode->GetAppCulled());
    // Neither 0 nor 1, so the check proves that the call wrote it.
    uint8_t ucVisible = 9;
    spController->GetTargetBoolValue(ucVisible);
    EXPECT_EQ(ucVisible, 0);
    spController->Update(1.5f);
    EXPECT_FALSE(spNode->GetAppCulled());
    NiRefPtr<NiMaterialProperty> spMaterial = static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
    EXPECT_FALSE(spController->AcceptsTarget(spMaterial.get()));

    // 10.1.0.103: the visibility keys (no key kind: step keys) come as "NiVisData" after the
    // record.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 103));
    SceneFileBytes kData = kFile.ObjectPart();
    // Each key is a time and one byte. The order is the reverse of the track above: visible from
    // 0, hidden from 1.
    kData.U32(2).F32(0).U8(1).F32(1).U8(0);
    const uint32_t uiData = kFile.Add("NiVisData", kData);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
    kBody.U32(uiData);
    kFile.Top(kFile.Add("NiVisController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkOld = static_cast<NiVisController*>(kStream.GetObjectAt(0));
    NiRefPtr<NiNode> spOther = static_cast<NiNode*>(NiNode::CreateObject());
    pkOld->SetTarget(spOther.get());
    pkOld->Update(0.5f);
    // The key at time 0 still holds at 0.5, so the node is shown; the second key hides it by 1.5.
    EXPECT_FALSE(spOther->GetAppCulled());
    pkOld->Update(1.5f);
    EXPECT_TRUE(spOther->GetAppCulled());
}

TEST(LightControllersTest, DimmerAndColourFollowTheirKeys)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiPointLight> spLight = static_cast<NiPointLight*>(NiPointLight::CreateObject());
    NiRefPtr<NiLightDimmerController> spDimmer = new NiLightDimmerController;
    // Falls from 1 to 0 over two units, so a quarter of the way in the dimmer is 0.75.
    spDimmer->SetInterpolator(new NiFloatInterpolator(LinearFloats({{0, 1}, {2, 0}}).get()));
    SetRange(spDimmer.get());
    spDimmer->SetTarget(spLight.get());
    uint32_t uiRevision = spLight->GetRevisionID();
    spDimmer->Update(0.5f);
    EXPECT_FLOAT_EQ(spLight->GetDimmer(), 0.75f);
    EXPECT_EQ(spLight->GetRevisionID(), uiRevision + 1);

    NiRefPtr<NiLightColorController> spColor = new NiLightColorController;
    // Two channels lie outside 0 to 1 and must be clamped before they reach the light.
    spColor->SetInterpolator(new NiPoint3Interpolator(NiPoint3(1.2f, 0.5f, -0.1f)));
    SetRange(spColor.get());
    spColor->SetTarget(spLight.get());
    EXPECT_STREQ(spColor->GetControllerId(), "Diffuse");
    // Read again, because the dimmer's update has already raised the count.
    uiRevision = spLight->GetRevisionID();
    spColor->Update(0.5f);
    ExpectColor(spLight->GetDiffuseColor(), 1.0f, 0.5f, 0.0f);
    ExpectColor(spLight->GetSpecularColor(), 1.0f, 0.5f, 0.0f);
    ExpectColor(spLight->GetAmbientColor(), 0.0f, 0.0f, 0.0f);
    // One revision for each of the three colours: diffuse and specular get the value, and ambient
    // is set to black.
    EXPECT_EQ(spLight->GetRevisionID(), uiRevision + 3);

    spColor->SetAmbient(true);
    EXPECT_STREQ(spColor->GetControllerId(), "Ambient");
    // A new time is needed here, as repeating 0.5 would be skipped and the changed mode would not
    // show. The colours now swap roles.
    spColor->Update(1.0f);
    ExpectColor(spLight->GetAmbientColor(), 1.0f, 0.5f, 0.0f);
    ExpectColor(spLight->GetDiffuseColor(), 0.0f, 0.0f, 0.0f);
    ExpectColor(spLight->GetSpecularColor(), 0.0f, 0.0f, 0.0f);

    // Both stream with the light; the colour mode survives.
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spLight.get());
    ASSERT_TRUE(spLoaded);
    auto* pkLight = static_cast<NiPointLight*>(spLoaded.get());
    // The colour controller was attached last yet is the head of the list, so attaching puts a
    // controller in front. The dimmer follows as its next.
    auto* pkColor = static_cast<NiLightColorController*>(
        CastIfKindOf(&NiLightColorController::ms_kTypeRecord, pkLight->GetControllerHead()));
    ASSERT_NE(pkColor, nullptr);
    EXPECT_TRUE(pkColor->GetAmbient());
    EXPECT_TRUE(pkColor->IsEqual(spColor.get()));
    ASSERT_NE(pkColor->GetNext(), nullptr);
    EXPECT_TRUE(IsExactKindOf(&NiLightDimmerController::ms_kTypeRecord, pkColor->GetNext()));
}

TEST(InterpControllerBaseTest, TimeRangeFollowsTheInterpolatorUnlessManagerControlled)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiAlphaController> spController = new NiAlphaController;
    spController->SetInterpolator(new NiFloatInterpolator(LinearFloats({{0.5f, 0}, {3, 1}}).get()));
    // False means that the controller set its range itself, here from the first and last key
    // times, 0.5 and 3. It does not signal a failure.
    EXPECT_FALSE(spController->ResetTimeRange());
    EXPECT_FLOAT_EQ(spController->GetBeginKeyTime(), 0.5f);
    EXPECT_FLOAT_EQ(spController->GetEndKeyTime(), 3.0f);
    EXPECT_EQ(spController->GetInterpolatorName(), nullptr);
    // With one unnamed interpolator, the name asked for does not matter and index 0 is returned.
    EXPECT_EQ(spController->FindInterpolatorIndex("any"), 0);

    // A value that no key has, so an untouched range can be told from a recomputed one.
    spController->SetBeginKeyTime(7.0f);
    spController->SetManagerControlled(true);
    EXPECT_TRUE(spController->ResetTimeRange());
    EXPECT_FLOAT_EQ(spController->GetBeginKeyTime(), 7.0f);

    spController->SetManagerControlled(false);
    spController->SetInterpolator(nullptr);
    // Without an interpolator the range falls back to 0 to 0, replacing the 7 set above.
    EXPECT_FALSE(spController->ResetTimeRange());
    EXPECT_FLOAT_EQ(spController->GetBeginKeyTime(), 0.0f);
    EXPECT_FLOAT_EQ(spController->GetEndKeyTime(), 0.0f);
}

TEST(InterpControllerBaseTest, AManagerControlledUpdateForgetsTheLastScaledTime)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiMaterialProperty> spMaterial = static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
    NiRefPtr<NiAlphaController> spController = new NiAlphaController;
    spController->SetInterpolator(new NiFloatInterpolator(LinearFloats({{0, 0}, {2, 1}}).get()));
    SetRange(spController.get());
    spController->SetTarget(spMaterial.get());
    spController->Update(3.0f); // clamped to the range end
    EXPECT_FLOAT_EQ(spController->GetLastScaledTime(), 2.0f);

    spController->SetManagerControlled(true);
    spController->Update(3.5f);
    // The lowest finite float marks that no time is remembered; no clamped time in the range
    // equals it.
    EXPECT_EQ(spController->GetLastScaledTime(), -3.4028235e38f);

    // Back on its own clock, a time that clamps to the same scaled time writes the target again.
    spMaterial->SetAlpha(0.2f);
    // Time 4 clamps to 2, the scaled time of the first update. Had that value been kept, this
    // update would be skipped and alpha would stay at 0.2.
    spController->SetManagerControlled(false);
    spController->Update(4.0f);
    EXPECT_FLOAT_EQ(spMaterial->GetAlpha(), 1.0f);
}

TEST(InterpControllerBaseTest, ClonesOfControllersSharingAnInterpolatorShareItsClone)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiMaterialProperty> spMaterial = static_cast<NiMaterialProperty*>(NiMaterialProperty::CreateObject());
    NiRefPtr<NiFloatInterpolator> spShared = new NiFloatInterpolator(0.5f);
    NiRefPtr<NiAlphaController> spFirst = new NiAlphaController;
    NiRefPtr<NiAlphaController> spSecond = new NiAlphaController;
    spFirst->SetInterpolator(spShared.get());
    spSecond->SetInterpolator(spShared.get());
    // Both controllers join the list of one material, so a single clone of the material copies the
    // two together.
    spFirst->SetTarget(spMaterial.get());
    spSecond->SetTarget(spMaterial.get());
    NiRefPtr<NiObject> spClone = spMaterial->Clone();
    NiTimeController* pkA = static_cast<NiMaterialProperty*>(spClone.get())->GetControllerHead();
    ASSERT_NE(pkA, nullptr);
    ASSERT_NE(pkA->GetNext(), nullptr);
    NiInterpolator* pkInterpA = static_cast<NiAlphaController*>(pkA)->GetInterpolator();
    NiInterpolator* pkInterpB = static_cast<NiAlphaController*>(pkA->GetNext())->GetInterpolator();
    // Without this, two null interpolators would pass the equality check below.
    ASSERT_NE(pkInterpA, nullptr);
    EXPECT_EQ(pkInterpA, pkInterpB);
    // The shared interpolator must be a new one, not the original still used by the source
    // material.
    EXPECT_NE(pkInterpA, spShared.get());
}

TEST(InterpControllerBaseTest, ManagerControlledByteOnlyInItsVersions)
{
    AnimationLoaderScope kScope;
    // One version that stores the byte and one that does not.
    for (uint32_t uiVersion : {NiObjectStream::PackVersion(10, 1, 0, 106), NiObjectStream::PackVersion(20, 0, 0, 4)})
    {
        const bool bByte = uiVersion == NiObjectStream::PackVersion(10, 1, 0, 106);
        SceneFileBuilder kFile(uiVersion);
        SceneFileBytes kBody = kFile.ObjectPart();
        kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
        // Its presence moves the link that follows by one byte, so a reader that misjudged the
        // version would misread the rest of the record.
        if (bByte)
            kBody.U8(1);
        kBody.U32(NiObjectStream::kNullLinkId);
        kFile.Top(kFile.Add("NiAlphaController", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << uiVersion;
        auto* pkController = static_cast<NiAlphaController*>(kStream.GetObjectAt(0));
        // When the version has no such byte, the controller must come out as not manager
        // controlled.
        EXPECT_EQ(pkController->GetManagerControlled(), bByte);
    }
}
} // namespace
