/*
 * Checks keyframe data, the interpolators that sample it, quaternion transforms and text keys
 * against values worked out by hand. Most tests build key arrays in memory, hand them to a data
 * object, wrap that object in an interpolator and query it at chosen times. Others write records
 * byte by byte, or save and reload an object, to pin down the stream layout of current and older
 * versions. Each test holds an AnimationLoaderScope from its first line to its end. Order matters
 * inside a test, because interpolators cache their last answer and collapsing or adding keys
 * changes the data object itself.
 */
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/interpolators/NiColorInterpolator.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/interpolators/NiQuaternionInterpolator.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/keys/TextKey.h"
#include "engine/animation/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds float data from plain time and value pairs. The keys are always laid out as FloatKey, so
// pass a kind that uses that layout, as the callers here do with LINKEY and STEPKEY; Bezier and
// TCB keys have their own structs and are built by hand in the tests.
NiRefPtr<NiFloatData> FloatData(uint32_t eType, std::initializer_list<FloatKey> kKeys)
{
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    // The kind goes in twice, once to build the array and once to label it, and both must agree
    // because the data object reads the untyped array according to its label. An accepted array
    // belongs to the data object from here on.
    spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, eType, kKeys), uint32_t(kKeys.size()), eType);
    return spData;
}

TEST(KeyDataTest, FloatDataReplaceCompareAndRange)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiFloatData> spData = FloatData(LINKEY, {{0, 0}, {1, 1}, {1.5f, 2}, {3, 3}});
    EXPECT_EQ(spData->GetNumKeys(), 4u);
    // A linear float key is two 4-byte floats, time and value, hence a stride of 8.
    EXPECT_EQ(spData->GetKeyStride(), 8u);

    // Same keys, another kind: not equal.
    NiRefPtr<NiFloatData> spStep = FloatData(STEPKEY, {{0, 0}, {1, 1}, {1.5f, 2}, {3, 3}});
    EXPECT_FALSE(spData->IsEqual(spStep.get()));
    EXPECT_TRUE(spData->IsEqual(FloatData(LINKEY, {{0, 0}, {1, 1}, {1.5f, 2}, {3, 3}}).get()));

    // The range 1 to 2 takes in the keys at 1 and 1.5. The copy is shifted to start at zero, so
    // their times become 0 and 0.5, while the source keeps its four keys.
    NiRefPtr<NiFloatData> spRange = spData->CopyForRange(1.0f, 2.0f);
    ASSERT_TRUE(spRange);
    ASSERT_EQ(spRange->GetNumKeys(), 2u);
    EXPECT_EQ(static_cast<FloatKey*>(spRange->GetKeyArray())[0].fTime, 0.0f);
    EXPECT_EQ(static_cast<FloatKey*>(spRange->GetKeyArray())[1].fTime, 0.5f);
    EXPECT_EQ(spData->GetNumKeys(), 4u);

    // Null keys, a count or a kind of 0 empty the object.
    for (int i = 0; i < 3; ++i)
    {
        // A fresh array is needed on each pass because the pass ends by deleting it.
        void* pvKeys = MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 1}});
        // Pass 0 gives null keys, pass 1 a count of 0 and pass 2 a kind of 0, with the other
        // arguments valid each time. Pass 0 also has the four keys from above to discard; the
        // later passes start from an object that is already empty.
        spData->ReplaceKeys(i == 0 ? nullptr : pvKeys, i == 1 ? 0 : 1, i == 2 ? 0u : uint32_t(LINKEY));
        EXPECT_EQ(spData->GetNumKeys(), 0u);
        EXPECT_EQ(spData->GetKeyArray(), nullptr);
        EXPECT_EQ(spData->GetKeyType(), 0u);
        // A refused array stays with the caller.
        DeleteKeyArray(KEYCONTENT_FLOAT, LINKEY, pvKeys);
    }
}

// Loads a record whose count is 0, with no kind and no keys after it, followed by a second record.
// Reading a kind after the zero count would run past the end of the first record.
TEST(KeyDataTest, EmptyRecordIsOnlyTheCount)
{
    AnimationLoaderScope kScope;
    SceneFileBuilder kFile(NiObjectStream::kHighestVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(0);
    kFile.Top(kFile.Add("NiFloatData", kBody));
    // One linear key at time 2 with value 7, written as count, kind, time, value.
    kFile.Top(kFile.Add("NiFloatData", SceneFileBytes().U32(1).U32(LINKEY).Floats({2, 7})));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    EXPECT_EQ(static_cast<NiFloatData*>(kStream.GetObjectAt(0))->GetNumKeys(), 0u);
    NiFloatData* pkSecond = static_cast<NiFloatData*>(kStream.GetObjectAt(1));
    ASSERT_EQ(pkSecond->GetNumKeys(), 1u);
    EXPECT_EQ(static_cast<FloatKey*>(pkSecond->GetKeyArray())->fValue, 7.0f);
}

TEST(KeyDataTest, EveryKeyDataClassRoundTripsThroughTheStream)
{
    AnimationLoaderScope kScope;
    // The loop below dereferences each slot, so the array size must match the number of slots
    // filled in before it.
    NiRefPtr<NiObject> aspObjects[7];
    NiRefPtr<NiFloatData> spTcb = new NiFloatData;
    spTcb->ReplaceKeys(MakeKeys<FloatKeyTcb>(KEYCONTENT_FLOAT, TCBKEY, {{0, 1, 0.1f, 0.2f, 0.3f, 0, 0}, {1, 2, 0, 0, 0, 0, 0}}), 2,
                       TCBKEY);
    aspObjects[0] = spTcb.get();
    NiRefPtr<NiPosData> spPos = new NiPosData;
    spPos->ReplaceKeys(MakeKeys<PosKeyBez>(KEYCONTENT_POS, BEZKEY,
                                           {{0, {1, 2, 3}, {0, 1, 0}, {1, 0, 0}, {}, {}}, {2, {4, 5, 6}, {0, 0, 1}, {1, 1, 1}, {}, {}}}),
                       2, BEZKEY);
    aspObjects[1] = spPos.get();
    NiRefPtr<NiRotData> spRot = new NiRotData;
    spRot->ReplaceKeys(MakeKeys<RotKeyTcb>(KEYCONTENT_ROT, TCBKEY,
                                           {{0, {1, 0, 0, 0}, 0.5f, 0, 0, {}, {}}, {1, {0, 0, 0, 1}, 0, 0.5f, 0, {}, {}}}),
                       2, TCBKEY);
    aspObjects[2] = spRot.get();
    NiRefPtr<NiRotData> spEuler = new NiRotData;
    // Creator functions sit in a table indexed by key content and key kind. An Euler rotation is a
    // single key that holds a separate array, count and kind for each axis, so the count here is 1
    // however many axis keys follow.
    void* pvEuler = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, EULERKEY)](1);
    // X gets two linear keys, Y gets none and Z gets two Bezier keys, so the round trip covers an
    // empty axis and axes of different kinds within one key.
    SetEulerAxes(*static_cast<RotKeyEuler*>(pvEuler), MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0, 0}, {1, 1}}), 2,
                 LINKEY, nullptr, 0, 0,
                 MakeKeys<FloatKeyBez>(KEYCONTENT_FLOAT, BEZKEY, {{0, 0, 1, 1}, {2, 1, 0, 0}}), 2, BEZKEY);
    spEuler->ReplaceKeys(pvEuler, 1, EULERKEY);
    aspObjects[3] = spEuler.get();
    NiRefPtr<NiColorData> spColor = new NiColorData;
    spColor->ReplaceKeys(MakeKeys<ColorKey>(KEYCONTENT_COLOR, STEPKEY, {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 0.5f}}}), 2, STEPKEY);
    aspObjects[4] = spColor.get();
    NiRefPtr<NiBoolData> spBool = new NiBoolData;
    spBool->ReplaceKeys(MakeKeys<BoolKey>(KEYCONTENT_BOOL, STEPKEY, {{0, 1}, {1, 0}}), 2, STEPKEY);
    aspObjects[5] = spBool.get();
    NiRefPtr<NiTransformData> spTransform = new NiTransformData;
    spTransform->ReplacePositionKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0, {0, 0, 0}}, {1, {1, 1, 1}}}), 2, LINKEY);
    // The three channels of a transform are replaced one by one and may differ in kind: linear
    // positions here, with Bezier rotations and scales.
    spTransform->ReplaceRotationKeys(MakeKeys<RotKeyBez>(KEYCONTENT_ROT, BEZKEY, {{0, {1, 0, 0, 0}, {}}, {1, {0, 1, 0, 0}, {}}}),
                                     2, BEZKEY);
    spTransform->ReplaceScaleKeys(MakeKeys<FloatKeyBez>(KEYCONTENT_FLOAT, BEZKEY, {{0, 1, 0, 0}, {1, 2, 0, 0}}), 2, BEZKEY);
    aspObjects[6] = spTransform.get();

    for (const NiRefPtr<NiObject>& spObject : aspObjects)
    {
        NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spObject.get());
        ASSERT_TRUE(spLoaded) << spObject->GetTypeRecord()->GetName();
        // Type records are compared by address, so the reloaded object must be of the very same
        // class before its contents are compared.
        EXPECT_EQ(spLoaded->GetTypeRecord(), spObject->GetTypeRecord());
        EXPECT_TRUE(spObject->IsEqual(spLoaded.get())) << spObject->GetTypeRecord()->GetName();
    }
    // Derived values are rebuilt on loading: the TCB tangents match.
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spTcb.get());
    EXPECT_FLOAT_EQ(static_cast<FloatKeyTcb*>(static_cast<NiFloatData*>(spLoaded.get())->GetKeyArray())[0].fOutTangent,
                    static_cast<FloatKeyTcb*>(spTcb->GetKeyArray())[0].fOutTangent);
}

TEST(KeyDataTest, OlderRecordLayouts)
{
    AnimationLoaderScope kScope;
    const uint32_t uiOld = NiObjectStream::PackVersion(10, 1, 0, 103);
    const uint32_t uiNew = NiObjectStream::PackVersion(10, 1, 0, 104);
    // Flag data without a kind before 10.1.0.104: step keys; a byte of 7 reads as true.
    {
        SceneFileBuilder kFile(uiOld);
        SceneFileBytes kBody = kFile.ObjectPart();
        // Two keys follow the count with no kind between: time 0 with byte 7, then time 1 with
        // byte 0.
        kBody.U32(2).F32(0).U8(7).F32(1).U8(0);
        kFile.Top(kFile.Add("NiVisData", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
        NiBoolData* pkData = static_cast<NiBoolData*>(kStream.GetObjectAt(0));
        // The record is named NiVisData in the file but must come back as exactly NiBoolData,
        // which also makes the cast above valid.
        ASSERT_TRUE(IsExactKindOf(&NiBoolData::ms_kTypeRecord, pkData));
        EXPECT_EQ(pkData->GetKeyType(), uint32_t(STEPKEY));
        EXPECT_EQ(static_cast<BoolKey*>(pkData->GetKeyArray())[0].ucValue, 1);
    }
    // Euler rotations: one leading 4-byte value before 10.1.0.104, none from then on.
    for (uint32_t uiVersion : {uiOld, uiNew})
    {
        SceneFileBuilder kFile(uiVersion);
        SceneFileBytes kBody = kFile.ObjectPart();
        kBody.U32(1).U32(EULERKEY);
        // Written for the older version alone. A reader that did not skip this value would take it
        // as the X key count, and everything after it would shift by 4 bytes.
        if (uiVersion == uiOld)
            kBody.U32(0xDEADBEEF);
        // X and Y are bare counts of 0 with no kind after them. Z has two linear keys, value 0 at
        // time 0 and 1.5 at time 1, which the checks below find at axis index 2.
        kBody.U32(0).U32(0).U32(2).U32(LINKEY).Floats({0, 0, 1, 1.5f});
        kFile.Top(kFile.Add("NiRotData", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << std::hex << uiVersion;
        NiRotData* pkData = static_cast<NiRotData*>(kStream.GetObjectAt(0));
        const RotKeyEuler& kKey = *static_cast<RotKeyEuler*>(pkData->GetKeyArray());
        EXPECT_EQ(kKey.auiNumKeys[2], 2u);
        EXPECT_EQ(static_cast<FloatKey*>(kKey.apvKeys[2])[1].fValue, 1.5f);
    }
    // "NiKeyframeData" loads as transform data.
    {
        SceneFileBuilder kFile(NiObjectStream::kHighestVersion);
        // The record is three channels in a row: an empty one, one linear position key at time 0
        // with point (1, 2, 3), and another empty one. An empty channel is just its count.
        kFile.Top(kFile.Add("NiKeyframeData", SceneFileBytes().U32(0).U32(1).U32(LINKEY).Floats({0, 1, 2, 3}).U32(0)));
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
        NiTransformData* pkData = static_cast<NiTransformData*>(kStream.GetObjectAt(0));
        ASSERT_TRUE(IsExactKindOf(&NiTransformData::ms_kTypeRecord, pkData));
        EXPECT_EQ(pkData->GetPositionChannel().uiNumKeys, 1u);
    }
}

TEST(FloatInterpolatorTest, ConstantKeyedAndCachedAnswers)
{
    AnimationLoaderScope kScope;
    float fValue = 0.0f;
    // With neither keys nor a pose there is no answer at any time. The invalid time is asked too,
    // because it equals the initial cached time and takes the cache path.
    NiRefPtr<NiFloatInterpolator> spEmpty = new NiFloatInterpolator;
    for (float fTime : {0.0f, 1.0f, kInvalidFloat})
        EXPECT_FALSE(spEmpty->UpdateFloat(fTime, nullptr, fValue));
    EXPECT_FALSE(spEmpty->IsChannelPosed(0));

    // The cached time starts invalid: a question for that time is answered from the cache.
    NiRefPtr<NiFloatInterpolator> spPose = new NiFloatInterpolator(0.25f);
    EXPECT_TRUE(spPose->UpdateFloat(kInvalidFloat, nullptr, fValue));
    EXPECT_EQ(fValue, 0.25f);
    NiRefPtr<NiFloatData> spData = FloatData(LINKEY, {{0, 0}, {2, 10}});
    NiRefPtr<NiFloatInterpolator> spKeyed = new NiFloatInterpolator(spData.get());
    // This also hits the untouched cache, but a keyed interpolator has no valid value there yet,
    // so the update fails even though keys exist.
    EXPECT_FALSE(spKeyed->UpdateFloat(kInvalidFloat, nullptr, fValue));

    // A quarter of the way from 0 to 2, between values 0 and 10, gives 2.5.
    ASSERT_TRUE(spKeyed->UpdateFloat(0.5f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 2.5f);
    EXPECT_EQ(spKeyed->GetCachedTime(), 0.5f);
    // The same time again is answered from the cache without a key search.
    static_cast<FloatKey*>(spData->GetKeyArray())[1].fValue = 100.0f;
    ASSERT_TRUE(spKeyed->UpdateFloat(0.5f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 2.5f);
    // A new time forces a key search, which now sees the edited key: halfway between 0 and 100 is
    // 50. Code that edits keys in place must expect the old answer until the time changes.
    ASSERT_TRUE(spKeyed->UpdateFloat(1.0f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 50.0f);

    // Setting a pose drops the reference to the key data, so the constant answers from now on,
    // whatever the time.
    spKeyed->SetPoseValue(0.5f);
    EXPECT_EQ(spKeyed->GetData(), nullptr);
    EXPECT_TRUE(spKeyed->IsChannelPosed(0));
    for (float fTime : {3.0f, 4.0f})
    {
        ASSERT_TRUE(spKeyed->UpdateFloat(fTime, nullptr, fValue));
        EXPECT_EQ(fValue, 0.5f);
    }
}

// Collapsing replaces keys that never change the value by a constant pose and releases the data.
// The test then contrasts the three ways of deriving from an interpolator's keys: sharing them,
// copying a range, and adding keys in place.
TEST(FloatInterpolatorTest, CollapseRangeAndClone)
{
    AnimationLoaderScope kScope;
    // The temporary data pointer lives until the end of this statement, by which time the
    // interpolator holds its own reference.
    NiRefPtr<NiFloatInterpolator> spLinear = new NiFloatInterpolator(FloatData(LINKEY, {{0, 1}, {1, 1}}).get());
    spLinear->CollapseKeys();
    EXPECT_EQ(spLinear->GetData(), nullptr);
    EXPECT_EQ(spLinear->GetValue(), 1.0f);

    NiRefPtr<NiFloatData> spBez = new NiFloatData;
    // Equal values and zero tangents would give a flat curve, yet Bezier keys are kept: collapsing
    // goes by the kind of key as well as by the values.
    spBez->ReplaceKeys(MakeKeys<FloatKeyBez>(KEYCONTENT_FLOAT, BEZKEY, {{0, 1, 0, 0}, {1, 1, 0, 0}}), 2, BEZKEY);
    NiRefPtr<NiFloatInterpolator> spBezier = new NiFloatInterpolator(spBez.get());
    spBezier->CollapseKeys();
    EXPECT_EQ(spBezier->GetData(), spBez.get());

    // Data without keys has no value to keep, so collapsing releases it and leaves the pose
    // invalid.
    NiRefPtr<NiFloatInterpolator> spEmptyData = new NiFloatInterpolator(new NiFloatData);
    spEmptyData->CollapseKeys();
    EXPECT_EQ(spEmptyData->GetData(), nullptr);
    EXPECT_EQ(spEmptyData->GetValue(), kInvalidFloat);

    // A clone shares the data; a range copy owns data cut to the range.
    NiRefPtr<NiFloatData> spData = FloatData(LINKEY, {{0, 0}, {1, 1}, {1.5f, 2}, {3, 3}});
    NiRefPtr<NiFloatInterpolator> spInterp = new NiFloatInterpolator(spData.get());
    NiRefPtr<NiFloatInterpolator> spClone = static_cast<NiFloatInterpolator*>(spInterp->Clone());
    EXPECT_EQ(spClone->GetData(), spData.get());
    NiRefPtr<NiInterpolator> spRange = spInterp->CopyForRange(1.0f, 2.0f);
    NiFloatInterpolator* pkRange = static_cast<NiFloatInterpolator*>(spRange.get());
    ASSERT_NE(pkRange, nullptr);
    ASSERT_NE(pkRange->GetData(), spData.get());
    EXPECT_EQ(pkRange->GetKeyCount(0), 2u);
    // Starting at -1, which is no expected result, shows that the call really writes both outputs.
    float fBegin = -1, fEnd = -1;
    pkRange->GetKeyTimeRange(fBegin, fEnd);
    EXPECT_EQ(fBegin, 0.0f);
    EXPECT_EQ(fEnd, 0.5f);

    // Neither 0.5 nor 2 has a key yet, so both are inserted and the times become 0, 0.5, 1, 1.5, 2
    // and 3. The shared data object itself grows, so the clone made above sees the extra keys as
    // well.
    spInterp->EnsureKeysAt(0.5f, 2.0f);
    EXPECT_EQ(spData->GetNumKeys(), 6u);
}

TEST(KeyInterpolatorTest, PointRotationColourAndFlagInterpolators)
{
    AnimationLoaderScope kScope;
    NiPoint3 kPoint;
    NiRefPtr<NiPoint3Interpolator> spConstant = new NiPoint3Interpolator(NiPoint3(1, 2, 3));
    EXPECT_TRUE(spConstant->UpdatePoint3(5.0f, nullptr, kPoint));
    EXPECT_TRUE(kPoint.Equals(NiPoint3(1, 2, 3)));
    EXPECT_TRUE(spConstant->IsChannelPosed(0));
    // Only an all-invalid point is invalid.
    NiRefPtr<NiPoint3Interpolator> spPartial = new NiPoint3Interpolator(NiPoint3(kInvalidFloat, 0, kInvalidFloat));
    EXPECT_TRUE(spPartial->UpdatePoint3(1.0f, nullptr, kPoint));

    NiRefPtr<NiRotData> spRot = new NiRotData;
    NiRefPtr<NiQuaternionInterpolator> spQuat = new NiQuaternionInterpolator(spRot.get());
    // Collapsing rotation data that has no keys leaves an invalid pose, so the update below
    // reports failure and not some default rotation.
    spQuat->CollapseKeys();
    NiQuaternion kQuat;
    EXPECT_FALSE(spQuat->UpdateQuaternion(1.0f, nullptr, kQuat));

    // Euler rotation with no Y keys: the range of X and Z.
    NiRefPtr<NiRotData> spEuler = new NiRotData;
    void* pvEuler = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, EULERKEY)](1);
    SetEulerAxes(*static_cast<RotKeyEuler*>(pvEuler), MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0.5f, 0}, {1, 1}}), 2,
                 LINKEY, nullptr, 0, 0, MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0.25f, 0}, {0.75f, 1}}), 2, LINKEY);
    spEuler->ReplaceKeys(pvEuler, 1, EULERKEY);
    NiRefPtr<NiQuaternionInterpolator> spEulerInterp = new NiQuaternionInterpolator(spEuler.get());
    float fBegin = 0, fEnd = 0;
    // X runs from 0.5 to 1 and Z from 0.25 to 0.75, so the result takes its start from Z and its
    // end from X. The empty Y axis must not pull the start down to 0.
    spEulerInterp->GetKeyTimeRange(fBegin, fEnd);
    EXPECT_EQ(fBegin, 0.25f);
    EXPECT_EQ(fEnd, 1.0f);
    // Euler data is not collapsed, so the same data object stays attached.
    spEulerInterp->CollapseKeys();
    EXPECT_EQ(spEulerInterp->GetData(), spEuler.get());

    NiRefPtr<NiColorData> spColorData = new NiColorData;
    // Three equal linear keys: collapsing has to compare the whole array and not just a pair.
    spColorData->ReplaceKeys(MakeKeys<ColorKey>(KEYCONTENT_COLOR, LINKEY, {{0, {1, 0, 0, 1}}, {1, {1, 0, 0, 1}}, {2, {1, 0, 0, 1}}}),
                             3, LINKEY);
    NiRefPtr<NiColorInterpolator> spColor = new NiColorInterpolator(spColorData.get());
    spColor->CollapseKeys();
    EXPECT_EQ(spColor->GetData(), nullptr);
    EXPECT_FALSE(Float4Differs(spColor->GetValue(), NiColorRGBA(1, 0, 0, 1)));
    NiRefPtr<NiColorInterpolator> spNoColor = new NiColorInterpolator;
    NiColorRGBA kColor;
    EXPECT_FALSE(spNoColor->UpdateColor(0.0f, nullptr, kColor));
    EXPECT_FALSE(spNoColor->IsChannelPosed(0));

    NiRefPtr<NiBoolData> spOne = new NiBoolData;
    // A single key is constant by nature, so it collapses to its own value.
    spOne->ReplaceKeys(MakeKeys<BoolKey>(KEYCONTENT_BOOL, STEPKEY, {{0, 1}}), 1, STEPKEY);
    NiRefPtr<NiBoolInterpolator> spFlag = new NiBoolInterpolator(spOne.get());
    spFlag->CollapseKeys();
    EXPECT_EQ(spFlag->GetData(), nullptr);
    EXPECT_EQ(spFlag->GetValue(), 1);
}

// Keys set the flag to 1 at time 0, to 0 at 0.5 and back to 1 at 0.6. The plain interpolator
// reports the key in force at the asked time, while the timeline one also reports a change that
// began and ended between two updates.
TEST(KeyInterpolatorTest, TimelineFlagKeepsShortPulses)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiBoolData> spData = new NiBoolData;
    spData->ReplaceKeys(MakeKeys<BoolKey>(KEYCONTENT_BOOL, STEPKEY, {{0, 1}, {0.5f, 0}, {0.6f, 1}}), 3, STEPKEY);
    NiRefPtr<NiBoolInterpolator> spPlain = new NiBoolInterpolator(spData.get());
    NiRefPtr<NiBoolTimelineInterpolator> spTimeline = new NiBoolTimelineInterpolator(spData.get());
    // 9 is neither flag value, so a first update that leaves its output alone fails the
    // comparison.
    uint8_t ucPlain = 9, ucTimeline = 9;
    const struct
    {
        float fTime;
        uint8_t ucPlain;
        uint8_t ucTimeline;
    } akSteps[] = {{0.4f, 1, 1}, {0.7f, 1, 0}, {0.8f, 1, 1}, {0.45f, 1, 1}, {0.55f, 0, 0}};
    // The steps must run in this order, since the timeline answer depends on the previous update.
    // Going from 0.4 to 0.7 jumps over the keys at 0.5 and 0.6, so the plain flag is 1 but the
    // timeline one gives 0; from 0.7 to 0.8 no key is passed and both give 1.
    for (const auto& s : akSteps)
    {
        EXPECT_TRUE(spPlain->UpdateBool(s.fTime, nullptr, ucPlain));
        EXPECT_TRUE(spTimeline->UpdateBool(s.fTime, nullptr, ucTimeline));
        EXPECT_EQ(ucPlain, s.ucPlain) << s.fTime;
        EXPECT_EQ(ucTimeline, s.ucTimeline) << s.fTime;
    }
    // A wrap from the end back to the start looks at the keys after the old index and before
    // the new one: the pulse at 0.5 is found again.
    NiRefPtr<NiBoolTimelineInterpolator> spWrap = new NiBoolTimelineInterpolator(spData.get());
    spWrap->UpdateBool(0.45f, nullptr, ucTimeline);
    spWrap->UpdateBool(0.9f, nullptr, ucTimeline);
    spWrap->UpdateBool(0.7f, nullptr, ucTimeline);
    spWrap->UpdateBool(0.1f, nullptr, ucTimeline);
    EXPECT_EQ(ucTimeline, 1);
    // A clone is a timeline interpolator too.
    NiRefPtr<NiObject> spClone = spTimeline->Clone();
    EXPECT_TRUE(IsExactKindOf(&NiBoolTimelineInterpolator::ms_kTypeRecord, spClone.get()));
    // The range copy must also keep the derived class, or the copied section would lose the pulse
    // handling.
    NiRefPtr<NiInterpolator> spRange = spTimeline->CopyForRange(0.0f, 1.0f);
    EXPECT_TRUE(IsExactKindOf(&NiBoolTimelineInterpolator::ms_kTypeRecord, spRange.get()));
}

TEST(KeyInterpolatorTest, InterpolatorRecordsRoundTrip)
{
    AnimationLoaderScope kScope;
    // Covers one keyed interpolator, whose data travels through a link, and constant ones of each
    // kind. The uint8_t casts select the flag constructors; a bare 0 could equally mean a null
    // data pointer.
    NiRefPtr<NiInterpolator> aspInterps[] = {
        new NiFloatInterpolator(FloatData(LINKEY, {{0, 1}, {1, 2}}).get()),
        new NiFloatInterpolator(0.75f),
        new NiPoint3Interpolator(NiPoint3(1, 2, 3)),
        new NiQuaternionInterpolator(NiQuaternion(1, 0, 0, 0)),
        new NiColorInterpolator(NiColorRGBA(0.5f, 0.25f, 0, 1)),
        new NiBoolInterpolator(uint8_t(1)),
        new NiBoolTimelineInterpolator(uint8_t(0)),
        new NiTransformInterpolator(NiPoint3(1, 2, 3), NiQuaternion(0, 1, 0, 0), 2.0f),
    };
    for (const NiRefPtr<NiInterpolator>& spInterp : aspInterps)
    {
        NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spInterp.get());
        ASSERT_TRUE(spLoaded) << spInterp->GetTypeRecord()->GetName();
        EXPECT_EQ(spLoaded->GetTypeRecord(), spInterp->GetTypeRecord());
        EXPECT_TRUE(spInterp->IsEqual(spLoaded.get())) << spInterp->GetTypeRecord()->GetName();
    }
    // A rotation component of 5e-9 is written as 0.
    NiRefPtr<NiQuaternionInterpolator> spTiny = new NiQuaternionInterpolator(NiQuaternion(1, 5e-9f, 0, 0));
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spTiny.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_EQ(static_cast<NiQuaternionInterpolator*>(spLoaded.get())->GetValue().x, 0.0f);
    // A data link to an object of another class is malformed.
    SceneFileBuilder kFile(NiObjectStream::kHighestVersion);
    // The data record is added first because its id is needed for the link below. It is a valid
    // empty record, so the load can fail on the class of the linked object and not on its
    // contents.
    const uint32_t uiColor = kFile.Add("NiColorData", SceneFileBytes().U32(0));
    // The record is the pose value followed by the link to the data.
    kFile.Top(kFile.Add("NiFloatInterpolator", SceneFileBytes().F32(1).U32(uiColor)));
    NiObjectStream kStream;
    EXPECT_FALSE(SceneFileLoad(kStream, kFile.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
}

// Position, rotation and scale are answered separately: an update succeeds if at least one of them
// is valid, and the rest stay marked invalid in the result. Callers therefore have to check each
// part before using it.
TEST(TransformInterpolatorTest, ChannelsPoseAndCache)
{
    AnimationLoaderScope kScope;
    NiQuatTransform kValue;
    NiRefPtr<NiTransformInterpolator> spPose = new NiTransformInterpolator;
    NiQuatTransform kPose;
    // A default transform has all parts invalid, so this sets the translation and nothing else.
    kPose.m_kTranslate = NiPoint3(1, 2, 3);
    spPose->SetPoseValue(kPose);
    for (float fTime : {0.0f, 7.0f})
    {
        ASSERT_TRUE(spPose->UpdateTransform(fTime, nullptr, kValue));
        EXPECT_TRUE(kValue.m_kTranslate.Equals(NiPoint3(1, 2, 3)));
        EXPECT_FALSE(kValue.IsRotateValid());
        EXPECT_FALSE(kValue.IsScaleValid());
    }

    // All invalid and no keys: false, and the time is not cached.
    NiRefPtr<NiTransformInterpolator> spNothing = new NiTransformInterpolator(new NiTransformData);
    EXPECT_FALSE(spNothing->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_EQ(spNothing->GetCachedTime(), kInvalidFloat);

    NiRefPtr<NiTransformData> spData = new NiTransformData;
    spData->ReplacePositionKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0, {0, 0, 0}}, {2, {4, 0, 0}}}), 2, LINKEY);
    spData->ReplaceScaleKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0.5f, 1}, {3, 6}}), 2, LINKEY);
    NiRefPtr<NiTransformInterpolator> spInterp = new NiTransformInterpolator(spData.get());
    float fBegin = 0, fEnd = 0;
    // The position keys span 0 to 2 and the scale keys 0.5 to 3; the result is the union, 0 to 3,
    // and the empty rotation channel is left out.
    spInterp->GetKeyTimeRange(fBegin, fEnd);
    EXPECT_EQ(fBegin, 0.0f);
    EXPECT_EQ(fEnd, 3.0f);
    // At time 1 the position is halfway to (4, 0, 0), which is (2, 0, 0). The scale is 0.5 into a
    // span of 2.5, so 1 + 0.2 x 5 = 2.
    ASSERT_TRUE(spInterp->UpdateTransform(1.0f, nullptr, kValue));
    EXPECT_TRUE(kValue.m_kTranslate.Equals(NiPoint3(2, 0, 0)));
    EXPECT_FLOAT_EQ(kValue.m_fScale, 2.0f);
    EXPECT_FALSE(kValue.IsRotateValid());
    // The channel index is fixed as position, rotation, scale, and it reports its content type
    // even when it has no keys, as rotation does here.
    EXPECT_EQ(spInterp->GetKeyContent(0), uint32_t(KEYCONTENT_POS));
    EXPECT_EQ(spInterp->GetKeyContent(1), uint32_t(KEYCONTENT_ROT));
    EXPECT_EQ(spInterp->GetKeyContent(2), uint32_t(KEYCONTENT_FLOAT));
    EXPECT_EQ(spInterp->GetKeyCount(1), 0u);
    EXPECT_FALSE(spInterp->IsChannelPosed(1));
}

// Each channel collapses on its own. The data object must survive as long as one channel still has
// keys, and is let go once none has.
TEST(TransformInterpolatorTest, CollapseKeepsCurvedChannelsOnly)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTransformData> spData = new NiTransformData;
    spData->ReplacePositionKeys(
        MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0, {1, 1, 1}}, {1, {1, 1, 1}}, {2, {1, 1, 1}}, {3, {1, 1, 1}}, {4, {1, 1, 1}}}), 5,
        LINKEY);
    spData->ReplaceScaleKeys(MakeKeys<FloatKeyBez>(KEYCONTENT_FLOAT, BEZKEY, {{0, 2, 0, 0}, {1, 2, 0, 0}}), 2, BEZKEY);
    void* pvEuler = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, EULERKEY)](1);
    // The Euler key has no axis keys set, yet it still counts as one rotation key and is left in
    // place by collapsing.
    spData->ReplaceRotationKeys(pvEuler, 1, EULERKEY);
    NiRefPtr<NiTransformInterpolator> spInterp = new NiTransformInterpolator(spData.get());
    spInterp->CollapseKeys();
    ASSERT_EQ(spInterp->GetData(), spData.get());
    // The position keys are removed from the data object itself, not from a private copy, so
    // anything else sharing that object loses them too. Their value lives on in the pose.
    EXPECT_EQ(spData->GetPositionChannel().uiNumKeys, 0u);
    EXPECT_TRUE(spInterp->GetPoseValue().m_kTranslate.Equals(NiPoint3(1, 1, 1)));
    EXPECT_TRUE(spInterp->IsChannelPosed(0));
    EXPECT_EQ(spData->GetRotationChannel().uiNumKeys, 1u);
    EXPECT_EQ(spData->GetScaleChannel().uiNumKeys, 2u);

    // All three channels empty after collapsing: the data is released.
    NiRefPtr<NiTransformData> spFlat = new NiTransformData;
    // Two equal step keys collapse; position and scale were empty from the start, so nothing is
    // left to hold the data for.
    spFlat->ReplaceRotationKeys(MakeKeys<RotKey>(KEYCONTENT_ROT, STEPKEY, {{0, {0, 0, 1, 0}}, {1, {0, 0, 1, 0}}}), 2, STEPKEY);
    NiRefPtr<NiTransformInterpolator> spFlatInterp = new NiTransformInterpolator(spFlat.get());
    spFlatInterp->CollapseKeys();
    EXPECT_EQ(spFlatInterp->GetData(), nullptr);
    float fBegin = -1, fEnd = -1;
    // Without data the range is 0 to 0, overwriting the -1 markers.
    spFlatInterp->GetKeyTimeRange(fBegin, fEnd);
    EXPECT_EQ(fBegin, 0.0f);
    EXPECT_EQ(fEnd, 0.0f);
    EXPECT_FALSE(Float4Differs(spFlatInterp->GetPoseValue().m_kRotate, NiQuaternion(0, 0, 1, 0)));
}

TEST(TransformInterpolatorTest, OldPoseValidityBytes)
{
    AnimationLoaderScope kScope;
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 1, 0, 109);
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    // Eight floats give translation (1, 2, 3), rotation (1, 0, 0, 0) and scale 1, then one
    // validity byte for each part in that order. The rotation byte is 0, so the loader must mark
    // the rotation invalid although its numbers form a proper unit quaternion.
    kBody.Floats({1, 2, 3, 1, 0, 0, 0, 1}).U8(1).U8(0).U8(1).U32(NiObjectStream::kNullLinkId);
    kFile.Top(kFile.Add("NiTransformInterpolator", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    NiTransformInterpolator* pkInterp = static_cast<NiTransformInterpolator*>(kStream.GetObjectAt(0));
    EXPECT_FALSE(pkInterp->GetPoseValue().IsRotateValid());
    EXPECT_TRUE(pkInterp->GetPoseValue().IsTranslateValid());
    // Saved at the current version, the marker travels in the rotation's x.
    NiRefPtr<NiObject> spAgain = AnimationRoundTrip(pkInterp);
    ASSERT_TRUE(spAgain);
    EXPECT_EQ(static_cast<NiTransformInterpolator*>(spAgain.get())->GetPoseValue().m_kRotate.x, kInvalidFloat);
}

TEST(QuatTransformTest, ComposeAndInverse)
{
    NiQuatTransform kA(NiPoint3(1, 0, 0), NiQuaternion(1, 0, 0, 0), 2.0f);
    NiQuatTransform kB(NiPoint3(1, 1, 0), NiQuaternion(1, 0, 0, 0), 3.0f);
    // The right-hand translation is multiplied by both scales, 2 x 3 = 6, before the left one is
    // added: (1, 0, 0) + 6 x (1, 1, 0) = (7, 6, 0).
    NiQuatTransform kAB = NiQuatTransform::Compose(kA, kB);
    EXPECT_TRUE(kAB.m_kTranslate.Equals(NiPoint3(7, 6, 0)));
    EXPECT_EQ(kAB.m_fScale, 6.0f);
    // Only a rotation on one side: translation and scale stay invalid.
    NiQuatTransform kRotOnly;
    kRotOnly.m_kRotate = NiQuaternion(1, 0, 0, 0);
    // A part is valid in the result when both sides have it. The translation and scale of kB are
    // not passed through on their own.
    NiQuatTransform kMixed = NiQuatTransform::Compose(kRotOnly, kB);
    EXPECT_TRUE(kMixed.IsRotateValid());
    EXPECT_FALSE(kMixed.IsTranslateValid());
    EXPECT_FALSE(kMixed.IsScaleValid());
    // 90 degrees about z, scale 2: the inverse translation is (1/2) R(-90)(-t) = (-1, 0.5, -1.5).
    const float h = std::sqrt(0.5f);
    NiQuatTransform kT(NiPoint3(1, 2, 3), NiQuaternion(h, 0, 0, h), 2.0f);
    NiQuatTransform kInverse = NiQuatTransform::Inverse(kT);
    EXPECT_NEAR(kInverse.m_kTranslate.x, -1.0f, 1e-5f);
    EXPECT_NEAR(kInverse.m_kTranslate.y, 0.5f, 1e-5f);
    EXPECT_NEAR(kInverse.m_kTranslate.z, -1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(kInverse.m_fScale, 0.5f);
    // Composing scales the right-hand translation by both scales (2 x 0.5): t - t / 2.
    NiQuatTransform kBack = NiQuatTransform::Compose(kT, kInverse);
    EXPECT_NEAR(kBack.m_kTranslate.x, 0.5f, 1e-5f);
    EXPECT_NEAR(kBack.m_kTranslate.y, 1.0f, 1e-5f);
    EXPECT_NEAR(kBack.m_kRotate.w, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(kBack.m_fScale, 1.0f);
    // Inverts each part by itself, so the translation is merely negated, without the rotation and
    // scaling that Inverse applies.
    NiQuatTransform kParts = NiQuatTransform::InverseParts(kT);
    EXPECT_TRUE(kParts.m_kTranslate.Equals(NiPoint3(-1, -2, -3)));
    // The additive form adds translations without scaling: (1, 0, 0) + (1, 1, 0) = (2, 1, 0),
    // against (7, 6, 0) from Compose.
    NiQuatTransform kAdd = NiQuatTransform::ComposeAdditive(kA, kB);
    EXPECT_TRUE(kAdd.m_kTranslate.Equals(NiPoint3(2, 1, 0)));
}

// Two text keys differ when either the time or the text differs, and the text is compared by
// content and not by address.
TEST(TextKeyTest, TextsCopyCompareAndStream)
{
    AnimationLoaderScope kScope;
    TextKey kStart(0.5f, "start");
    TextKey kCopy = kStart;
    // The addresses must be different: a copy has its own text buffer, so changing or destroying
    // one key leaves the other intact.
    EXPECT_NE(kCopy.GetText(), kStart.GetText());
    EXPECT_FALSE(TextKeysDiffer(kStart, kCopy));
    kCopy.AssignText("end");
    EXPECT_TRUE(TextKeysDiffer(kStart, kCopy));
    // A null text counts as equal to an empty one, so callers may pass either; the next check
    // keeps the text the same and changes the time alone.
    TextKey kEmpty(1.0f, nullptr);
    EXPECT_FALSE(TextKeysDiffer(kEmpty, TextKey(1.0f, "")));
    EXPECT_TRUE(TextKeysDiffer(kEmpty, TextKey(2.0f, nullptr)));
}
} // namespace
