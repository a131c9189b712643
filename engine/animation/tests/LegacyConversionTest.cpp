/*
 * Puts old look-at, roll and path controllers on a small scene, runs the legacy conversion over it
 * and checks which controllers and interpolators the actor has afterwards. The conversion is
 * called directly with a new stream, whose version 0 makes the scene count as old. Results are
 * read back from the controller chain, where order matters, and by evaluating the new
 * interpolators at chosen times. Two further tests cover the moving of key arrays between objects
 * and a save and load in the current format, which must leave old controllers alone.
 */
#include "engine/animation/legacy/LegacyControllerConversion.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/legacy/NiLookAtController.h"
#include "engine/animation/interpolators/NiLookAtInterpolator.h"
#include "engine/animation/legacy/NiPathController.h"
#include "engine/animation/interpolators/NiPathInterpolator.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/legacy/NiRollController.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/controllers/NiVisController.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Lists the controllers from the head on. The pointers are plain and keep nothing alive, so a list
// taken before the conversion may be stale afterwards; the tests take a new one.
std::vector<NiTimeController*> Chain(NiObjectNET* pkObject)
{
    std::vector<NiTimeController*> kChain;
    for (NiTimeController* pkController = pkObject->GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
        kChain.push_back(pkController);
    return kChain;
}

// The pairs are time and value, with linear interpolation between them. The data object takes over
// the array that MakeKeys returns, so callers have nothing to free.
NiRefPtr<NiFloatData> FloatKeys(std::initializer_list<FloatKey> kKeys)
{
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
    return spData;
}

// A root with a child that carries the controllers and a second child it looks at.
struct OldScene
{
    NiRefPtr<NiNode> spRoot = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiNode> spActor = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiNode> spEye = static_cast<NiNode*>(NiNode::CreateObject());
    // The actor is attached first and so becomes child 0, the index at which the round-trip test
    // looks for it.
    OldScene()
    {
        spEye->SetName("eye");
        spRoot->AttachChild(spActor.get());
        spRoot->AttachChild(spEye.get());
    }
};

TEST(LegacyConversionTest, LookAtAndRollBecomeOneTransformController)
{
    AnimationLoaderScope kScope;
    OldScene kScene;
    NiRefPtr<NiRollController> spRoll = new NiRollController;
    spRoll->SetFloatData(FloatKeys({{0, 0}, {4, 1}}).get());
    spRoll->SetFrequency(2.0f);
    // SetTarget puts a controller at the front of the target's chain. The roll is attached first
    // and therefore ends up behind the look-at, so the conversion meets the look-at first and the
    // roll last.
    spRoll->SetTarget(kScene.spActor.get());
    NiRefPtr<NiLookAtController> spLookAt = new NiLookAtController;
    spLookAt->SetLookAt(kScene.spEye.get());
    spLookAt->SetLookAtFlags(0x0003); // flip, axis 1
    spLookAt->SetFrequency(3.0f);
    // This range of 0 to 3 and the frequency of 3 differ from the roll's on purpose, so the checks
    // can tell which of the two controllers the merged one got its timing from.
    spLookAt->SetBeginKeyTime(0.0f);
    spLookAt->SetEndKeyTime(3.0f);
    spLookAt->SetTarget(kScene.spActor.get()); // look-at first in the chain
    ASSERT_EQ(Chain(kScene.spActor.get()).size(), 2u);

    NiObjectStream kOldStream; // version 0: older than any current file
    ConvertLegacyControllers(kOldStream, kScene.spRoot.get());
    const std::vector<NiTimeController*> kChain = Chain(kScene.spActor.get());
    ASSERT_EQ(kChain.size(), 1u);
    // CastIfKindOf gives null for an object of another type, and the static cast keeps that null.
    // The ASSERT after it thus checks the type before the pointer is used.
    auto* pkTransform = static_cast<NiTransformController*>(
        CastIfKindOf(&NiTransformController::ms_kTypeRecord, kChain[0]));
    ASSERT_NE(pkTransform, nullptr);
    // The roll's timing came last.
    EXPECT_FLOAT_EQ(pkTransform->GetFrequency(), 2.0f);
    auto* pkInterp = static_cast<NiLookAtInterpolator*>(
        CastIfKindOf(&NiLookAtInterpolator::ms_kTypeRecord, pkTransform->GetInterpolator()));
    ASSERT_NE(pkInterp, nullptr);
    EXPECT_EQ(pkInterp->GetLookAt(), kScene.spEye.get());
    EXPECT_EQ(pkInterp->GetFlags(), 0x0003);
    ASSERT_NE(pkInterp->GetRollChannel(), nullptr);
    // The key range follows the roll keys.
    EXPECT_FLOAT_EQ(pkTransform->GetEndKeyTime(), 4.0f);
    EXPECT_EQ(pkTransform->GetTarget(), kScene.spActor.get());
}

TEST(LegacyConversionTest, LookAtKeepsPositionAndScaleKeys)
{
    AnimationLoaderScope kScope;
    OldScene kScene;
    // The test keeps its own reference, so the data can still be looked at after the conversion
    // has replaced the interpolator that used it. The key arrays are moved and not copied; two
    // owners of one array would both free it.
    NiRefPtr<NiTransformData> spData = new NiTransformData;
    spData->ReplacePositionKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0, {0, 0, 0}}, {1, {2, 0, 0}}}), 2, LINKEY);
    spData->ReplaceScaleKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 1}, {1, 3}}), 2, LINKEY);
    spData->ReplaceRotationKeys(MakeKeys<RotKey>(KEYCONTENT_ROT, LINKEY, {{0, {1, 0, 0, 0}}, {1, {0, 1, 0, 0}}}), 2, LINKEY);
    NiRefPtr<NiTransformController> spTransform = new NiTransformController;
    spTransform->SetInterpolator(new NiTransformInterpolator(spData.get()));
    spTransform->SetTarget(kScene.spActor.get());
    NiRefPtr<NiLookAtController> spLookAt = new NiLookAtController;
    spLookAt->SetLookAt(kScene.spEye.get());
    spLookAt->SetTarget(kScene.spActor.get());

    NiObjectStream kOldStream;
    ConvertLegacyControllers(kOldStream, kScene.spRoot.get());
    const std::vector<NiTimeController*> kChain = Chain(kScene.spActor.get());
    ASSERT_EQ(kChain.size(), 1u);
    // The transform controller that was already there is kept, and only its interpolator is
    // exchanged. The look-at controller disappears from the chain.
    EXPECT_EQ(kChain[0], spTransform.get());
    auto* pkInterp = static_cast<NiLookAtInterpolator*>(
        CastIfKindOf(&NiLookAtInterpolator::ms_kTypeRecord, spTransform->GetInterpolator()));
    ASSERT_NE(pkInterp, nullptr);
    ASSERT_NE(pkInterp->GetTranslationChannel(), nullptr);
    ASSERT_NE(pkInterp->GetScaleChannel(), nullptr);
    NiPoint3 kPoint;
    // Halfway between the keys at 0 and 1 the position is (0 + 2) / 2 = 1 and the scale further
    // down is (1 + 3) / 2 = 2, which shows that the moved keys still give the same motion.
    ASSERT_TRUE(pkInterp->GetTranslationChannel()->UpdatePoint3(0.5f, nullptr, kPoint));
    EXPECT_FLOAT_EQ(kPoint.x, 1.0f);
    float fScale = 0.0f;
    ASSERT_TRUE(pkInterp->GetScaleChannel()->UpdateFloat(0.5f, nullptr, fScale));
    EXPECT_FLOAT_EQ(fScale, 2.0f);
    // The old data let go of its position and scale keys; the rotation keys are not carried.
    EXPECT_FALSE(spData->GetPositionChannel().HasKeys());
    EXPECT_FALSE(spData->GetScaleChannel().HasKeys());
    EXPECT_EQ(pkInterp->GetRollChannel(), nullptr);
}

// Unlike a look-at, a path does not take over a transform controller that is already on the
// object. It gets a new one in the place where the path controller stood, and the neighbours keep
// their positions.
TEST(LegacyConversionTest, PathGetsItsOwnControllerAfterItsPlace)
{
    AnimationLoaderScope kScope;
    OldScene kScene;
    NiRefPtr<NiTransformController> spAnimated = new NiTransformController;
    spAnimated->SetInterpolator(new NiTransformInterpolator(NiPoint3(0, 0, 0), NiQuaternion(1, 0, 0, 0), 1.0f));
    spAnimated->SetTarget(kScene.spActor.get());
    NiRefPtr<NiPathController> spPath = new NiPathController;
    NiRefPtr<NiPosData> spPathKeys = new NiPosData;
    spPathKeys->ReplaceKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0, {0, 0, 0}}, {1, {8, 0, 0}}}), 2, LINKEY);
    spPath->GetCurve().m_spPathData = spPathKeys;
    // Maps time to the share of the path covered, from 0 at time 0 to 1 at time 1. With path keys
    // from x = 0 to x = 8, time 0.5 lies at x = 4, the value checked at the end.
    spPath->GetCurve().m_spPctData = FloatKeys({{0, 0}, {1, 1}});
    spPath->GetCurve().m_usFlags = NiPathCurve::kRebuildMask | NiPathCurve::kOpenMask | NiPathCurve::kFollowMask;
    spPath->GetCurve().m_sFollowAxis = 2;
    spPath->SetEndKeyTime(1.0f);
    spPath->SetTarget(kScene.spActor.get());
    NiRefPtr<NiVisController> spVis = new NiVisController;
    spVis->SetTarget(kScene.spActor.get());
    // Chain: vis, path, animated transform.
    ASSERT_EQ(Chain(kScene.spActor.get()).size(), 3u);

    NiObjectStream kOldStream;
    ConvertLegacyControllers(kOldStream, kScene.spRoot.get());
    const std::vector<NiTimeController*> kChain = Chain(kScene.spActor.get());
    ASSERT_EQ(kChain.size(), 3u);
    EXPECT_EQ(kChain[0], spVis.get());
    EXPECT_EQ(kChain[2], spAnimated.get());
    auto* pkNew = static_cast<NiTransformController*>(CastIfKindOf(&NiTransformController::ms_kTypeRecord, kChain[1]));
    ASSERT_NE(pkNew, nullptr);
    // The chain already held a transform controller, so a matching type alone would not prove that
    // a new one was made.
    EXPECT_NE(pkNew, spAnimated.get());
    auto* pkInterp = static_cast<NiPathInterpolator*>(
        CastIfKindOf(&NiPathInterpolator::ms_kTypeRecord, pkNew->GetInterpolator()));
    ASSERT_NE(pkInterp, nullptr);
    EXPECT_EQ(pkInterp->GetCurve().m_sFollowAxis, 2);
    EXPECT_FLOAT_EQ(pkNew->GetEndKeyTime(), 1.0f);
    NiQuatTransform kValue;
    ASSERT_TRUE(pkInterp->UpdateTransform(0.5f, kScene.spActor.get(), kValue));
    EXPECT_FLOAT_EQ(kValue.m_kTranslate.x, 4.0f);
}

// The interfaces the conversion moves keys with: the data hands its array out, an interpolator
// takes it (making its data when it has none) and restarts its search and cache.
TEST(LegacyConversionTest, KeysMoveFromTransformDataIntoInterpolators)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTransformData> spData = new NiTransformData;
    // The nines show that the getter clears its outputs when there are no keys. A caller can rely
    // on a count of 0 together with the null pointer.
    uint32_t uiCount = 9;
    uint32_t eType = 9;
    uint8_t ucStride = 9;
    EXPECT_EQ(spData->GetPosKeys(uiCount, eType, ucStride), nullptr);
    EXPECT_EQ(uiCount, 0u);
    EXPECT_EQ(eType, 0u);
    EXPECT_EQ(ucStride, 0u);
    void* pvScale = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {1, 10}, {2, 20}, {3, 30}});
    spData->ReplaceScaleKeys(pvScale, 4, LINKEY);
    EXPECT_EQ(spData->GetScaleKeys(uiCount, eType, ucStride), pvScale);
    EXPECT_EQ(uiCount, 4u);
    EXPECT_EQ(eType, uint32_t(LINKEY));
    EXPECT_EQ(ucStride, uint8_t(sizeof(FloatKey)));

    // A float interpolator without data makes one for the keys.
    NiRefPtr<NiFloatInterpolator> spFloat = new NiFloatInterpolator;
    ASSERT_EQ(spFloat->GetData(), nullptr);
    spFloat->SetFloatData(pvScale, uiCount, eType);
    // After the line above, the interpolator and the old data both refer to the same array. The
    // old data has to let go of it without freeing it, as the interpolator goes on reading it
    // below.
    spData->SetScaleKeys(nullptr, 0, 0);
    ASSERT_NE(spFloat->GetData(), nullptr);
    EXPECT_EQ(spFloat->GetData()->GetKeyArray(), pvScale);
    float fValue = 0.0f;
    // Time 2.5 lies between the keys 20 and 30 and gives 25. The search remembers where it ended,
    // so the index is now above 0, which the next step needs to show a restart.
    ASSERT_TRUE(spFloat->UpdateFloat(2.5f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 25.0f);
    EXPECT_GT(spFloat->GetLastIndex(), 0u);

    // New keys in the same data: the search restarts and the cached answer is not reused.
    NiFloatData* pkFloatData = spFloat->GetData();
    // Asks for 2.5 again, since a cached answer would still be 25. The new keys give 100 + 300 *
    // 2.5 / 3 = 350. The remembered index must go back to 0 because one found among four keys can
    // lie beyond an array of two.
    spFloat->SetFloatData(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 100}, {3, 400}}), 2, LINKEY);
    EXPECT_EQ(spFloat->GetData(), pkFloatData);
    EXPECT_EQ(spFloat->GetLastIndex(), 0u);
    ASSERT_TRUE(spFloat->UpdateFloat(2.5f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 350.0f);

    // A count of 0 empties the data object it has.
    spFloat->SetFloatData(nullptr, 0, 0);
    // The interpolator keeps its data object and only the keys are gone, so pointers to that
    // object held elsewhere stay valid.
    ASSERT_EQ(spFloat->GetData(), pkFloatData);
    EXPECT_EQ(pkFloatData->GetNumKeys(), 0u);

    // The point twin.
    NiRefPtr<NiPoint3Interpolator> spPoint = new NiPoint3Interpolator;
    spPoint->SetPoint3Data(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0, {0, 0, 0}}, {2, {4, 0, 0}}}), 2, LINKEY);
    ASSERT_NE(spPoint->GetData(), nullptr);
    NiPoint3 kPoint;
    ASSERT_TRUE(spPoint->UpdatePoint3(1.0f, nullptr, kPoint));
    EXPECT_FLOAT_EQ(kPoint.x, 2.0f);
}

// Saves and loads the scene in the current format, so the conversion sees a stream that is not
// old. The look-at controller must come back with exactly its own type.
TEST(LegacyConversionTest, CurrentFilesAreNotTouched)
{
    AnimationLoaderScope kScope;
    OldScene kScene;
    NiRefPtr<NiLookAtController> spLookAt = new NiLookAtController;
    spLookAt->SetLookAt(kScene.spEye.get());
    spLookAt->SetTarget(kScene.spActor.get());
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(kScene.spRoot.get());
    ASSERT_TRUE(spLoaded);
    NiAVObject* pkActor = static_cast<NiNode*>(spLoaded.get())->GetAt(0);
    ASSERT_NE(pkActor, nullptr);
    ASSERT_NE(pkActor->GetControllerHead(), nullptr);
    EXPECT_TRUE(IsExactKindOf(&NiLookAtController::ms_kTypeRecord, pkActor->GetControllerHead()));
    // The callback is registered with the loaders.
    bool bFound = false;
    // Looks for the conversion among the callbacks that run after a load. Without this check the
    // unchanged controller above would prove little, because the conversion might not have been
    // called at all.
    for (uint32_t i = 0; i < NiObjectStream::GetPostLoadCallbackCount(); ++i)
        bFound = bFound || NiObjectStream::GetPostLoadCallback(i) == &ConvertLegacyControllers;
    EXPECT_TRUE(bFound);
}
} // namespace
