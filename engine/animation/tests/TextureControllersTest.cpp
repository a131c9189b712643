/*
 * Checks controllers that write animated values into the maps of a texturing property or into
 * named float extra data on a node. The usual path is to give a controller an interpolator and a
 * key time range, attach it with SetTarget, call Update with a time and read the target back.
 * Several tests then save and reload the target to see that the controller's identifying fields
 * survive. State carries over from step to step within a test, so moving or removing a step
 * changes what later expectations should be.
 */
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/controllers/NiFlipController.h"
#include "engine/animation/controllers/NiFloatExtraDataController.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/controllers/NiFloatsExtraDataControllers.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/controllers/NiTextureTransformController.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/property/NiTextureTransform.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiTexturingShaderMap.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <gtest/gtest.h>

namespace
{
// Builds float data whose value runs linearly between the given keys. Callers pass the result on
// with .get() from a temporary, so the interpolator has to take its own reference before that
// statement ends.
NiRefPtr<NiFloatData> LinearFloatKeys(std::initializer_list<FloatKey> kKeys)
{
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    // The key buffer carries no length of its own here, so the count is taken from the same list
    // to keep the two in step.
    spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
    return spData;
}

// A texturing property with a base map (no transform) and three shader maps.
NiRefPtr<NiTexturingProperty> MakeTexturing()
{
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    // Maps are handed over as unique_ptr, so the property owns them and the raw pointers the tests
    // read back last only as long as the property.
    spProperty->SetMap(NiTexturingProperty::BASE_INDEX, std::make_unique<NiTexturingMap>());
    // Fills shader indices 0 to 2, which makes 3 the first index that resolves to no shader map.
    for (uint32_t i = 0; i < 3; ++i)
        spProperty->SetShaderMap(i, std::make_unique<NiTexturingShaderMap>());
    return spProperty;
}

// Follows one controller through changes of interpolator, operation and map, checking after each
// that only the selected component of the selected map has moved.
TEST(TextureTransformControllerTest, ScrollsTheSelectedMap)
{
    // Declared first so that it is destroyed last, after the smart pointers below have let go of
    // their objects.
    AnimationLoaderScope kScope;
    NiRefPtr<NiTexturingProperty> spProperty = MakeTexturing();
    NiRefPtr<NiTextureTransformController> spController = new NiTextureTransformController;
    spController->SetOperation(NiTextureTransformController::TT_TRANSLATE_V);
    // The keys rise from 0 to 1 over two seconds, so the value is half the time: 0.25 at time 0.5.
    spController->SetInterpolator(new NiFloatInterpolator(LinearFloatKeys({{0, 0}, {2, 1}}).get()));
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(2.0f);
    spController->SetTarget(spProperty.get());
    // The identifier joins the shader map flag, the map index and the operation name. Here that is
    // the ordinary map 0, the base map.
    EXPECT_STREQ(spController->GetControllerId(), "0-0-TT_TRANSLATE_V");

    // The first update gives the map a default transform and writes v only.
    spController->Update(0.5f);
    NiTextureTransform* pkTransform = spProperty->GetBaseMap()->GetTextureTransform();
    ASSERT_NE(pkTransform, nullptr);
    EXPECT_FLOAT_EQ(pkTransform->GetTranslate().x, 0.0f);
    EXPECT_FLOAT_EQ(pkTransform->GetTranslate().y, 0.25f);
    EXPECT_FLOAT_EQ(pkTransform->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(pkTransform->GetCenter().x, 0.5f);
    // -1 lies outside the keyed range 0 to 1, so a read that leaves its output untouched can be
    // told from one that delivers a value.
    float fRead = -1.0f;
    spController->GetTargetFloatValue(fRead);
    EXPECT_FLOAT_EQ(fRead, 0.25f);

    // The same value again leaves a rebuilt matrix clean; a new one marks it.
    pkTransform->GetMatrix();
    // A constant is needed here because the keys would give 0.375 at time 0.75, which is a real
    // change and would mark the matrix.
    spController->SetInterpolator(new NiFloatInterpolator(0.25f));
    spController->Update(0.75f);
    EXPECT_FALSE(pkTransform->IsMatrixDirty());
    spController->SetInterpolator(new NiFloatInterpolator(0.5f));
    spController->Update(1.0f);
    EXPECT_TRUE(pkTransform->IsMatrixDirty());
    EXPECT_FLOAT_EQ(pkTransform->GetTranslate().y, 0.5f);

    // Scale u on shader map 1 keeps scale v.
    spController->SetOperation(NiTextureTransformController::TT_SCALE_U);
    spController->SetMapSelection(true, 1);
    spController->SetInterpolator(new NiFloatInterpolator(3.0f));
    spController->Update(1.25f);
    // MakeTexturing gives shader maps no transform either, so a non-null pointer shows that the
    // update created one on the newly selected map.
    NiTextureTransform* pkShader = spProperty->GetShaderMap(1)->GetTextureTransform();
    ASSERT_NE(pkShader, nullptr);
    EXPECT_FLOAT_EQ(pkShader->GetScale().x, 3.0f);
    EXPECT_FLOAT_EQ(pkShader->GetScale().y, 1.0f);

    // An index beyond the maps resolves to nothing: the update changes nothing.
    spController->SetMapSelection(false, 40);
    EXPECT_EQ(spController->ResolveMap(), nullptr);
    spController->Update(1.5f);
    // Put back to -1 because the earlier read left 0.25 in it; without the reset the check could
    // not show that this read writes nothing.
    fRead = -1.0f;
    spController->GetTargetFloatValue(fRead);
    EXPECT_FLOAT_EQ(fRead, -1.0f);
    // One past the last shader map, the tightest out-of-range case for the other kind of map.
    spController->SetMapSelection(true, 3);
    EXPECT_EQ(spController->ResolveMap(), nullptr);
}

// Covers selecting a map by pointer, which is stored as flag and index, and so can be found again
// on another property, in a saved record and in a clone.
TEST(TextureTransformControllerTest, IdentifierSelectionAndTargetChange)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTexturingProperty> spProperty = MakeTexturing();
    NiRefPtr<NiTextureTransformController> spController = new NiTextureTransformController;
    spController->SetOperation(NiTextureTransformController::TT_ROTATE);
    // Without a target there is no property to search for the map, so the selection fails. The
    // second form passes the property along and also makes it the target.
    EXPECT_FALSE(spController->SelectMap(spProperty->GetShaderMap(2)));
    EXPECT_TRUE(spController->SelectMap(spProperty->GetShaderMap(2), spProperty.get()));
    EXPECT_EQ(spController->GetTarget(), spProperty.get());
    EXPECT_STREQ(spController->GetControllerId(), "1-2-TT_ROTATE");
    EXPECT_TRUE(spController->SelectMap(spProperty->GetBaseMap()));
    EXPECT_STREQ(spController->GetControllerId(), "0-0-TT_ROTATE");
    NiTexturingMap kForeign;
    // The map belongs to no property, so it cannot be turned into a flag and index. The failed
    // call leaves the earlier base map selection in place.
    EXPECT_FALSE(spController->SelectMap(&kForeign));
    EXPECT_EQ(spController->ResolveMap(), spProperty->GetBaseMap());
    // An operation value without a name yields a null identifier rather than a partial string.
    spController->SetOperation(7);
    EXPECT_EQ(spController->GetControllerId(), nullptr);
    // Restored because the rotation written below and the later identifiers depend on it.
    spController->SetOperation(NiTextureTransformController::TT_ROTATE);

    // Another target: the map is found again there by flag and index.
    NiRefPtr<NiTexturingProperty> spOther = MakeTexturing();
    spController->SetInterpolator(new NiFloatInterpolator(1.5f));
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(1.0f);
    spController->SetTarget(spOther.get());
    spController->Update(0.5f);
    ASSERT_NE(spOther->GetBaseMap()->GetTextureTransform(), nullptr);
    EXPECT_FLOAT_EQ(spOther->GetBaseMap()->GetTextureTransform()->GetRotate(), 1.5f);
    // The first property still has no transform on its base map, so the update reached only the
    // new target.
    EXPECT_EQ(spProperty->GetBaseMap()->GetTextureTransform(), nullptr);

    // The record keeps flag, index and operation.
    spController->SetMapSelection(true, 2);
    // SetTarget has also put the controller on the property's controller chain, so saving the
    // property brings the controller along and it comes back as the chain head.
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spOther.get());
    ASSERT_TRUE(spLoaded);
    auto* pkController = static_cast<NiTextureTransformController*>(
        static_cast<NiTexturingProperty*>(spLoaded.get())->GetControllerHead());
    ASSERT_NE(pkController, nullptr);
    EXPECT_TRUE(pkController->IsEqual(spController.get()));
    EXPECT_STREQ(pkController->GetControllerId(), "1-2-TT_ROTATE");
    NiRefPtr<NiObject> spCopy = spOther->Clone();
    EXPECT_TRUE(spCopy->IsEqual(spOther.get()));
    auto* pkCopied = static_cast<NiTextureTransformController*>(
        static_cast<NiTexturingProperty*>(spCopy.get())->GetControllerHead());
    ASSERT_NE(pkCopied, nullptr);
    EXPECT_STREQ(pkCopied->GetControllerId(), "1-2-TT_ROTATE");
    // The cloned controller must point at the cloned property; if it kept the old target,
    // animating the copy would change the original.
    EXPECT_EQ(pkCopied->GetTarget(), spCopy.get());
}

// Checks how an interpolated float becomes a texture index and which map receives that texture.
TEST(FlipControllerTest, IndexFromTheInterpolatorValue)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTexturingProperty> spProperty = MakeTexturing();
    NiRefPtr<NiFlipController> spController = new NiFlipController;
    NiRefPtr<NiTexture> aspTextures[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        aspTextures[i] = static_cast<NiSourceTexture*>(NiSourceTexture::CreateObject());
        spController->SetTextureAt(aspTextures[i].get(), i);
    }
    spController->SetAffectedMap(NiFlipController::kShaderMapBase + 1);
    // Shader maps share one number range with ordinary maps, offset by 1024, so shader map 1 is
    // identified as 1025.
    EXPECT_STREQ(spController->GetControllerId(), "1025");
    spController->SetAffectedMap(NiTexturingProperty::BASE_INDEX);
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(100.0f);
    spController->SetTarget(spProperty.get());
    struct Case
    {
        float fValue;
        uint32_t uiIndex;
    };
    // With three textures the valid indices are 0 to 2. Values just under a whole number go up to
    // it (0.99 gives 1, 1.995 gives 2), and 7 ends at the last index instead of wrapping, which
    // would give 1. Negative input is not simply clamped to 0: -0.5 gives 0 but -2 gives 2.
    const Case akCases[] = {{1.995f, 2}, {7.0f, 2}, {-0.5f, 0}, {-2.0f, 2}, {0.99f, 1}, {1.0f, 1}};
    float fTime = 0.0f;
    for (const Case& kCase : akCases)
    {
        spController->SetInterpolator(new NiFloatInterpolator(kCase.fValue));
        // Each case gets its own time, 1 to 6, inside the key range of 0 to 100.
        spController->Update(fTime += 1.0f);
        EXPECT_EQ(spController->GetCurrentIndex(), kCase.uiIndex) << kCase.fValue;
        EXPECT_EQ(spProperty->GetBaseTexture(), aspTextures[kCase.uiIndex].get()) << kCase.fValue;
    }
    // Shader maps from 1024 on.
    spController->SetAffectedMap(NiFlipController::kShaderMapBase + 2);
    // The interpolator of the last case is still set and answers 1.0, hence texture 1 on shader
    // map 2.
    spController->Update(fTime += 1.0f);
    EXPECT_EQ(spProperty->GetShaderMap(2)->GetTexture(), aspTextures[1].get());
    NiRefPtr<NiBlendInterpolator> spBlend = spController->MakeBlendInterpolator(0, false, false, 0.0f, 2);
    // Indices cannot be averaged: mixing 0 and 2 evenly would show texture 1, which neither source
    // asked for. The blend therefore follows the source with the highest weight.
    EXPECT_TRUE(spBlend->GetOnlyUseHighestWeight());

    // The record keeps the map index and the textures.
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spProperty.get());
    ASSERT_TRUE(spLoaded);
    auto* pkController =
        static_cast<NiFlipController*>(static_cast<NiTexturingProperty*>(spLoaded.get())->GetControllerHead());
    ASSERT_NE(pkController, nullptr);
    EXPECT_TRUE(pkController->IsEqual(spController.get()));
    EXPECT_EQ(pkController->GetTextureCount(), 3u);
    EXPECT_NE(pkController->GetTextureAt(2), nullptr);
}

// Loads a record that has a start time and a step length instead of an interpolator, and checks
// that the keys made from them switch textures at the right times.
TEST(FlipControllerTest, OldFilesBuildStepKeysFromStartAndDelta)
{
    AnimationLoaderScope kScope;
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 103));
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 0}).U32(NiObjectStream::kNullLinkId);
    // Map index 0, start 0, delta 0.5 and a count of four textures, followed by one link per
    // texture.
    kBody.U32(0).F32(0.0f).F32(0.5f).U32(4);
    for (int i = 0; i < 4; ++i)
        kBody.U32(NiObjectStream::kNullLinkId);
    kFile.Top(kFile.Add("NiFlipController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    // The reference keeps the controller alive independently of the stream. The cast is unchecked
    // and relies on the flip controller being the first object.
    NiRefPtr<NiFlipController> spController = static_cast<NiFlipController*>(kStream.GetObjectAt(0));
    EXPECT_EQ(spController->GetTextureCount(), 4u);
    EXPECT_FLOAT_EQ(spController->GetBeginKeyTime(), 0.0f);
    // No float in the record is 2, so the end time is derived: 0 + 4 * 0.5.
    EXPECT_FLOAT_EQ(spController->GetEndKeyTime(), 2.0f);
    NiRefPtr<NiTexture> aspTextures[4];
    for (uint32_t i = 0; i < 4; ++i)
    {
        aspTextures[i] = static_cast<NiSourceTexture*>(NiSourceTexture::CreateObject());
        // The record's links were null, so the four slots exist but are empty until filled here.
        spController->SetTextureAt(aspTextures[i].get(), i);
    }
    NiRefPtr<NiTexturingProperty> spProperty = MakeTexturing();
    spController->SetTarget(spProperty.get());
    // A key takes effect exactly at its time: 0.5 already shows texture 1. At 0.99 texture 1
    // stays, because the step key holds a whole 1 until time 1.0; the rounding up of near-whole
    // numbers applies to the value, not to the time.
    const std::pair<float, uint32_t> akSteps[] = {{0.25f, 0}, {0.5f, 1}, {0.99f, 1}, {1.0f, 2}, {1.5f, 3}, {1.99f, 3}};
    for (const auto& [fTime, uiIndex] : akSteps)
    {
        spController->Update(fTime);
        EXPECT_EQ(spProperty->GetBaseTexture(), aspTextures[uiIndex].get()) << fTime;
    }
}

// Three kinds of controllers share one node: one writes a single float, one writes an array
// element and one writes three neighbouring elements.
TEST(FloatExtraDataControllersTest, WriteValuesAndElements)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spNode = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiFloatExtraData> spFloat = new NiFloatExtraData;
    spFloat->SetValue(4.0f);
    spNode->AddExtraDataWithName("glow", spFloat.get());
    NiRefPtr<NiFloatsExtraData> spFloats = new NiFloatsExtraData;
    // Each element equals its own index, so a write to the wrong place shows up at once.
    const float afValues[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    spFloats->SetArray(8, afValues);
    spNode->AddExtraDataWithName("params", spFloats.get());

    NiRefPtr<NiFloatExtraDataController> spSingle = new NiFloatExtraDataController;
    spSingle->SetExtraDataName("glow");
    spSingle->SetInterpolator(new NiFloatInterpolator(LinearFloatKeys({{0, 0}, {2, 1}}).get()));
    spSingle->SetBeginKeyTime(0.0f);
    spSingle->SetEndKeyTime(2.0f);
    NiRefPtr<NiInterpolator> spPose;
    spSingle->SetTarget(spNode.get());
    // Taken before the first update, while the extra data still holds 4; afterwards the pose would
    // pick up the animated value.
    spPose = spSingle->MakePoseInterpolator();
    float fPose = 0.0f;
    ASSERT_TRUE(spPose->UpdateFloat(0.0f, nullptr, fPose));
    EXPECT_FLOAT_EQ(fPose, 4.0f);
    spSingle->Update(1.5f);
    EXPECT_FLOAT_EQ(spFloat->GetValue(), 0.75f);
    EXPECT_STREQ(spSingle->GetControllerId(), "glow");

    NiRefPtr<NiFloatsExtraDataPoint3Controller> spPoint = new NiFloatsExtraDataPoint3Controller;
    spPoint->SetExtraDataName("params");
    // A point covers three elements from its index on: x, y and z go to 4, 5 and 6.
    spPoint->SetFloatsExtraDataIndex(4);
    spPoint->SetInterpolator(new NiPoint3Interpolator(NiPoint3(-1, -2, -3)));
    spPoint->SetBeginKeyTime(0.0f);
    spPoint->SetEndKeyTime(2.0f);
    spPoint->SetTarget(spNode.get());
    EXPECT_STREQ(spPoint->GetControllerId(), "params[4]");
    // Also made before the update, so it reads the original 4, 5, 6 and not the -1, -2, -3 about
    // to be written.
    NiRefPtr<NiInterpolator> spPointPose = spPoint->MakePoseInterpolator();
    NiPoint3 kPose;
    ASSERT_TRUE(spPointPose->UpdatePoint3(0.0f, nullptr, kPose));
    EXPECT_FLOAT_EQ(kPose.x, 4.0f);
    EXPECT_FLOAT_EQ(kPose.z, 6.0f);
    spPoint->Update(1.0f);
    // Elements 3 and 7, on either side of the written range, must keep their values.
    const float afAfterPoint[8] = {0, 1, 2, 3, -1, -2, -3, 7};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(spFloats->GetValue(i), afAfterPoint[i]) << i;

    // Element 7 is the last one: the point controller writes only what is in the array.
    spPoint->SetFloatsExtraDataIndex(7);
    spPoint->Update(2.0f);
    EXPECT_FLOAT_EQ(spFloats->GetValue(7), -1.0f);
    // The y and z parts have no element to go to and are dropped; the array does not grow to hold
    // them.
    EXPECT_EQ(spFloats->GetSize(), 8u);

    NiRefPtr<NiFloatsExtraDataController> spElement = new NiFloatsExtraDataController;
    spElement->SetExtraDataName("params");
    // Far beyond the eight elements. The pose is still valid but reads 0, and since fPose held 4
    // from before, the 0 must have been written by this call.
    spElement->SetFloatsExtraDataIndex(20);
    spElement->SetBeginKeyTime(0.0f);
    spElement->SetEndKeyTime(2.0f);
    spElement->SetTarget(spNode.get());
    NiRefPtr<NiInterpolator> spElementPose = spElement->MakePoseInterpolator();
    ASSERT_TRUE(spElementPose->UpdateFloat(0.0f, nullptr, fPose));
    EXPECT_FLOAT_EQ(fPose, 0.0f);
    spElement->SetFloatsExtraDataIndex(1);
    spElement->SetInterpolator(new NiFloatInterpolator(9.0f));
    spElement->Update(1.0f);
    EXPECT_FLOAT_EQ(spFloats->GetValue(1), 9.0f);
    EXPECT_STREQ(spElement->GetControllerId(), "params[1]");

    // A float controller does not sync a point pose.
    NiRefPtr<NiPoint3Interpolator> spForeign = new NiPoint3Interpolator(NiPoint3(5, 5, 5));
    // The interpolator keeps its own (5, 5, 5). kPose.x was 4 from the earlier pose, so reading 5
    // also shows that it was evaluated afresh.
    spSingle->SyncPoseInterpolator(spForeign.get());
    ASSERT_TRUE(spForeign->UpdatePoint3(0.0f, nullptr, kPose));
    EXPECT_FLOAT_EQ(kPose.x, 5.0f);
    EXPECT_FALSE(spSingle->AcceptsInterpolatorAt(spForeign.get()));
    EXPECT_TRUE(spPoint->AcceptsInterpolatorAt(spForeign.get()));

    // A name the target does not carry: nothing is written anywhere.
    NiRefPtr<NiFloatsExtraDataController> spMissing = new NiFloatsExtraDataController;
    spMissing->SetExtraDataName("absent");
    spMissing->SetFloatsExtraDataIndex(0);
    // 100 appears nowhere else in the test, so a stray write would be easy to recognise.
    spMissing->SetInterpolator(new NiFloatInterpolator(100.0f));
    spMissing->SetBeginKeyTime(0.0f);
    spMissing->SetEndKeyTime(5.0f);
    spMissing->SetTarget(spNode.get());
    spMissing->Update(3.0f);
    EXPECT_FLOAT_EQ(spFloats->GetValue(0), 0.0f);
    EXPECT_FLOAT_EQ(spFloat->GetValue(), 0.75f);

    // The records keep name and index.
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spNode.get());
    ASSERT_TRUE(spLoaded);
    // Counts matches over every pairing of loaded and source controllers, so the result does not
    // depend on chain order. The controller named "absent" targets the node too, but is left out
    // of the comparison list and equals none of the three.
    uint32_t uiMatched = 0;
    for (NiTimeController* pkController = static_cast<NiNode*>(spLoaded.get())->GetControllerHead();
         pkController != nullptr; pkController = pkController->GetNext())
    {
        // The casts give the braced list a single element type, which the loop needs in order to
        // deduce it.
        for (NiTimeController* pkSource : {static_cast<NiTimeController*>(spSingle.get()),
                                           static_cast<NiTimeController*>(spPoint.get()),
                                           static_cast<NiTimeController*>(spElement.get())})
            uiMatched += pkController->IsEqual(pkSource) ? 1 : 0;
    }
    EXPECT_EQ(uiMatched, 3u);
}
} // namespace
