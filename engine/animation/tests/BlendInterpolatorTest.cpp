/*
 * Checks how blend interpolators mix several sources into one value and how they are cloned, saved
 * and loaded. Sources sit in a slot array with a weight, a priority and an ease; normalizing turns
 * these into shares, and an update mixes the source values by share, leaving out sources that
 * fail. With one source left, the blend tracks it as its single source. The tests first cover
 * shares and slots, then the mix for each value kind, and last the records: round trips,
 * hand-built files of several versions, malformed slots and blends linked in a circle. The growth
 * step of the slot array is a static shared by the blends, so a test that changes it must put it
 * back.
 */
#include "engine/animation/interpolators/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/interpolators/NiColorInterpolator.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/interpolators/NiQuaternionInterpolator.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct ItemSpec
{
    float fWeight;
    int8_t cPriority;
    float fEase;
};

// A float blend over constant sources (value 1, 2, 3, ...) with the items given.
NiRefPtr<NiBlendFloatInterpolator> FloatBlend(std::initializer_list<ItemSpec> kItems, float fThreshold = 0.0f)
{
    // The blend starts with two slots and is not manager-controlled. A third item relies on the
    // array growing, so the shared growth step must not be zero when this is called.
    NiRefPtr<NiBlendFloatInterpolator> spBlend = new NiBlendFloatInterpolator(false, fThreshold, 2);
    // Source k answers the constant k, so the mixed value reveals which sources took part and with
    // what share.
    float fValue = 1.0f;
    for (const ItemSpec& k : kItems)
        spBlend->AddItem(new NiFloatInterpolator(fValue++), k.fWeight, k.cPriority, k.fEase);
    return spBlend;
}

// Reads the share left by the last normalization and does not trigger one itself, so
// NormalizeWeights or an update must come first. The index has to be an existing slot, since the
// item pointer is used unchecked.
float Share(const NiBlendInterpolator& kBlend, uint8_t ucIndex)
{
    return kBlend.GetItem(ucIndex)->m_fShare;
}

TEST(BlendInterpolatorTest, PairSharesByPriorityEaseAndThreshold)
{
    // With different priorities the ease of the higher item works twice: 1 x 0.5 x 0.5 = 0.25
    // against 1 x 1 x (1 - 0.5) = 0.5 for the lower one, so the shares are 0.25 / 0.75 = 1/3 and
    // 2/3. At ease 1 the lower item is left with nothing. A share under the threshold is dropped
    // and the other takes all: weights 1 and 4 give 0.2, which is below 0.3. Two zero weights must
    // give zero shares and not a division by zero.
    const struct
    {
        const char* pcName;
        std::initializer_list<ItemSpec> kItems;
        float fThreshold;
        float fFirst;
        float fSecond;
    } akCases[] = {
        {"equal priorities", {{1, 0, 1}, {3, 0, 1}}, 0.0f, 0.25f, 0.75f},
        {"higher first, ease 0.5", {{1, 5, 0.5f}, {1, 0, 1}}, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f},
        {"higher second, ease 0.5", {{1, 0, 1}, {1, 5, 0.5f}}, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f},
        {"higher first, ease 1, threshold", {{1, 5, 1}, {1, 0, 1}}, 0.5f, 1.0f, 0.0f},
        {"threshold drops the first", {{1, 0, 1}, {4, 0, 1}}, 0.3f, 0.0f, 1.0f},
        {"threshold drops the second", {{4, 0, 1}, {1, 0, 1}}, 0.3f, 1.0f, 0.0f},
        {"no weight", {{0, 0, 1}, {0, 0, 1}}, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : akCases)
    {
        NiRefPtr<NiBlendFloatInterpolator> spBlend = FloatBlend(c.kItems, c.fThreshold);
        spBlend->NormalizeWeights();
        EXPECT_NEAR(Share(*spBlend, 0), c.fFirst, 1e-6f) << c.pcName;
        EXPECT_NEAR(Share(*spBlend, 1), c.fSecond, 1e-6f) << c.pcName;
    }
    // Only the highest share counts.
    NiRefPtr<NiBlendFloatInterpolator> spHighest = FloatBlend({{1, 0, 1}, {3, 0, 1}});
    // The plain shares would be 0.25 and 0.75. In this mode the larger one becomes exactly 1 and
    // the other exactly 0, hence the exact comparisons.
    spHighest->SetOnlyUseHighestWeight(true);
    spHighest->NormalizeWeights();
    EXPECT_EQ(Share(*spHighest, 0), 0.0f);
    EXPECT_EQ(Share(*spHighest, 1), 1.0f);
    EXPECT_EQ(spHighest->GetHighestShareIndex(), 1);
}

TEST(BlendInterpolatorTest, ThreeOrMoreSourcesUseTheTwoTopPriorities)
{
    // The third item does not fit the two starting slots, so the array grows to four. The top
    // items have ease 1, which leaves 1 - 1 = 0 for the second priority.
    NiRefPtr<NiBlendFloatInterpolator> spBlend = FloatBlend({{1, 5, 1}, {1, 5, 1}, {1, 3, 1}});
    EXPECT_EQ(spBlend->GetTopPriority(), 5);
    EXPECT_EQ(spBlend->GetSecondPriority(), 3);
    EXPECT_EQ(spBlend->GetArraySize(), 4);
    spBlend->NormalizeWeights();
    EXPECT_FLOAT_EQ(Share(*spBlend, 0), 0.5f);
    EXPECT_FLOAT_EQ(Share(*spBlend, 1), 0.5f);
    EXPECT_EQ(Share(*spBlend, 2), 0.0f);

    // Top ease 0.5: top sum 1, second sum 1, total = 0.5 x 1 + 0.5 x 1 = 1; top shares
    // 1 x 0.5 x 1 x 0.5 = 0.25 each, second 0.5 x 1 x 1 = 0.5; a priority below the second gets nothing.
    NiRefPtr<NiBlendFloatInterpolator> spEased = FloatBlend({{1, 5, 0.5f}, {1, 5, 0.5f}, {1, 3, 1}, {1, 1, 1}});
    spEased->NormalizeWeights();
    EXPECT_FLOAT_EQ(Share(*spEased, 0), 0.25f);
    EXPECT_FLOAT_EQ(Share(*spEased, 1), 0.25f);
    EXPECT_FLOAT_EQ(Share(*spEased, 2), 0.5f);
    EXPECT_EQ(Share(*spEased, 3), 0.0f);
    // The mix: 1 x 0.25 + 2 x 0.25 + 3 x 0.5 over a total of 1.
    float fValue = 0;
    ASSERT_TRUE(spEased->UpdateFloat(0.0f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 2.25f);

    // Weights that change mark the shares stale: without the second priority the top shares are
    // 0.5 each.
    spEased->SetItemWeight(2, 0.0f);
    ASSERT_TRUE(spEased->UpdateFloat(1.0f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 1.5f);
}

TEST(BlendInterpolatorTest, AddRemoveGrowAndSingleSource)
{
    // Follows one manager-controlled blend through its life. The steps build on each other, so the
    // slot numbers further down depend on what was added and removed before.
    NiRefPtr<NiBlendFloatInterpolator> spBlend = new NiBlendFloatInterpolator(true, 0.0f, 2);
    NiRefPtr<NiFloatInterpolator> spA = new NiFloatInterpolator(1.0f);
    NiRefPtr<NiFloatInterpolator> spB = new NiFloatInterpolator(3.0f);
    EXPECT_EQ(spBlend->AddItem(spA.get(), 1, 0, 1), 0);
    EXPECT_EQ(spBlend->GetSingleInterpolator(), spA.get());
    EXPECT_EQ(spBlend->AddItem(spB.get(), 1, 0, 1), 1);
    // The single index is meaningful for exactly one source; with a second one it goes back to the
    // "no slot" value.
    EXPECT_EQ(spBlend->GetSingleIndex(), NiBlendInterpolator::kInvalidIndex);
    // Two different times, so that the single time checked below can be traced to slot 1 and not
    // to the removed slot.
    spBlend->SetItemTime(0, 5.0f);
    spBlend->SetItemTime(1, 6.0f);
    // Removing one of two leaves the other single, with its slot time.
    NiRefPtr<NiInterpolator> spRemoved = spBlend->RemoveItem(0);
    EXPECT_EQ(spRemoved.get(), spA.get());
    EXPECT_EQ(spBlend->GetSingleIndex(), 1);
    EXPECT_EQ(spBlend->GetSingleInterpolator(), spB.get());
    EXPECT_EQ(spBlend->GetSingleTime(), 6.0f);
    // Removing from a slot that is already empty, or from an index past the array, answers null
    // and leaves the remaining source in place.
    EXPECT_EQ(spBlend->RemoveItem(0).get(), nullptr);
    EXPECT_EQ(spBlend->RemoveItem(200).get(), nullptr);

    // Manager-controlled: the single source at the single time; an invalid time fails.
    float fValue = 0;
    // The time passed in, 99, is not used for the source: slot 1 still has its valid time 6, and
    // that is enough for the update to succeed.
    EXPECT_TRUE(spBlend->UpdateFloat(99.0f, nullptr, fValue));
    EXPECT_EQ(fValue, 3.0f);
    // Setting the time of the slot that holds the single source must also change the single time,
    // otherwise the next update would still succeed with 6.
    spBlend->SetItemTime(1, kInvalidFloat);
    EXPECT_FALSE(spBlend->UpdateFloat(100.0f, nullptr, fValue));
    // The requested time is recorded even though the update failed.
    EXPECT_EQ(spBlend->GetCachedTime(), 100.0f);

    // A full array grows by two; with no grow step it refuses.
    spBlend->AddItem(spA.get(), 1, 0, 1);
    EXPECT_EQ(spBlend->AddItem(new NiFloatInterpolator(0.0f), 1, 0, 1), 2);
    EXPECT_EQ(spBlend->GetArraySize(), 4);
    // The step is static, so it is saved and restored below. Left at zero, it would break later
    // tests in the same process that add a third item. The check in between is an EXPECT, which
    // carries on after a failure, so the restore is still reached.
    const uint8_t ucGrow = NiBlendInterpolator::ms_ucArrayGrowBy;
    NiBlendInterpolator::ms_ucArrayGrowBy = 0;
    // Fills slot 3, the last free one, so the next addition can succeed only by growing.
    spBlend->AddItem(new NiFloatInterpolator(0.0f), 1, 0, 1);
    // Held by a smart pointer because the blend does not take it; the refused object keeps an
    // owner.
    NiRefPtr<NiFloatInterpolator> spRefused = new NiFloatInterpolator(0.0f);
    EXPECT_EQ(spBlend->AddItem(spRefused.get(), 1, 0, 1), NiBlendInterpolator::kInvalidIndex);
    NiBlendInterpolator::ms_ucArrayGrowBy = ucGrow;
    // Slot indices beyond the array change nothing.
    spBlend->SetItemWeight(250, 2.0f);
    spBlend->SetItemTime(250, 2.0f);
}

TEST(BlendInterpolatorTest, SlotArraysStopGrowingBeforeTheNoSlotIndex)
{
    // 253 slots cannot grow by two (255 is the "no slot" index): a full array refuses the source.
    NiRefPtr<NiBlendFloatInterpolator> spBlend = new NiBlendFloatInterpolator(false, 0.0f, 253);
    NiRefPtr<NiFloatInterpolator> spSource = new NiFloatInterpolator(1.0f);
    for (uint32_t i = 0; i < 253; ++i)
        ASSERT_EQ(spBlend->AddItem(spSource.get(), 1, 0, 1), i);
    EXPECT_EQ(spBlend->AddItem(spSource.get(), 1, 0, 1), NiBlendInterpolator::kInvalidIndex);
    EXPECT_EQ(spBlend->GetArraySize(), 253);
    EXPECT_EQ(spBlend->GetInterpCount(), 253);
    // Asked for 255 slots, an array gets 254; growing from 252 reaches 254 and stops there.
    NiRefPtr<NiBlendFloatInterpolator> spWide = new NiBlendFloatInterpolator(false, 0.0f, 255);
    EXPECT_EQ(spWide->GetArraySize(), NiBlendInterpolator::kMaxArraySize);
    NiRefPtr<NiBlendFloatInterpolator> spGrowing = new NiBlendFloatInterpolator(false, 0.0f, 252);
    for (uint32_t i = 0; i < 254; ++i)
        ASSERT_EQ(spGrowing->AddItem(spSource.get(), 1, 0, 1), i);
    EXPECT_EQ(spGrowing->AddItem(spSource.get(), 1, 0, 1), NiBlendInterpolator::kInvalidIndex);
    EXPECT_EQ(spGrowing->GetArraySize(), NiBlendInterpolator::kMaxArraySize);
    float fValue = 0;
    // 254 equal shares of about 0.0039 are added up, so rounding builds up and the tolerance is
    // wider than in the two-source tests.
    ASSERT_TRUE(spGrowing->UpdateFloat(0.0f, nullptr, fValue));
    EXPECT_NEAR(fValue, 1.0f, 1e-5f);
}

// Sets the translation and leaves the other parts as the default constructor made them.
NiQuatTransform Translation(const NiPoint3& kPoint)
{
    NiQuatTransform k;
    k.m_kTranslate = kPoint;
    return k;
}

TEST(BlendInterpolatorTest, ClonesCopySourcesUnlessManagerControlled)
{
    NiRefPtr<NiBlendFloatInterpolator> spBlend = FloatBlend({{1, 2, 1}, {3, 1, 0.5f}});
    NiRefPtr<NiBlendFloatInterpolator> spCopy = static_cast<NiBlendFloatInterpolator*>(spBlend->Clone());
    ASSERT_EQ(spCopy->GetInterpCount(), 2);
    // The copy has sources of its own, so changing a source of one blend does not reach the other.
    // Equality therefore has to compare the contents of the sources and not their addresses.
    EXPECT_NE(spCopy->GetItem(0)->m_spInterpolator.get(), spBlend->GetItem(0)->m_spInterpolator.get());
    EXPECT_TRUE(spCopy->IsEqual(spBlend.get()));
    float fA = 0, fB = 0;
    ASSERT_TRUE(spBlend->UpdateFloat(0.0f, nullptr, fA));
    ASSERT_TRUE(spCopy->UpdateFloat(0.0f, nullptr, fB));
    EXPECT_EQ(fA, fB);

    // A manager-controlled blend is cloned without its sources. The array size and the threshold
    // carry over, while the slots are empty and there is no single source.
    NiRefPtr<NiBlendFloatInterpolator> spManaged = new NiBlendFloatInterpolator(true, 0.5f, 2);
    spManaged->AddItem(new NiFloatInterpolator(1.0f), 1, 0, 1);
    NiRefPtr<NiBlendFloatInterpolator> spManagedCopy = static_cast<NiBlendFloatInterpolator*>(spManaged->Clone());
    EXPECT_EQ(spManagedCopy->GetInterpCount(), 0);
    EXPECT_EQ(spManagedCopy->GetArraySize(), 2);
    EXPECT_EQ(spManagedCopy->GetSingleIndex(), NiBlendInterpolator::kInvalidIndex);
    EXPECT_EQ(spManagedCopy->GetWeightThreshold(), 0.5f);
}

TEST(BlendInterpolatorTest, TransformMix)
{
    // Only the first source has a translation: it comes through unchanged (0.5 x t / 0.5).
    NiRefPtr<NiBlendTransformInterpolator> spBlend = new NiBlendTransformInterpolator(false, 0.0f, 2);
    // The two sources provide different parts. Each part is divided by the shares of the sources
    // that have it, so the scale is 0.5 x 2 / 0.5 = 2. Dividing by the full total would halve
    // every part.
    spBlend->AddItem(new NiTransformInterpolator(NiPoint3(2, 4, 6), InvalidQuaternion, kInvalidFloat), 1, 0, 1);
    spBlend->AddItem(new NiTransformInterpolator(kInvalidPoint3, NiQuaternion(1, 0, 0, 0), 2.0f), 1, 0, 1);
    NiQuatTransform kValue;
    ASSERT_TRUE(spBlend->UpdateTransform(0.0f, nullptr, kValue));
    EXPECT_TRUE(kValue.m_kTranslate.Equals(NiPoint3(2, 4, 6)));
    EXPECT_FLOAT_EQ(kValue.m_fScale, 2.0f);

    // q and -q are the same rotation: the blend gives it back.
    const NiQuaternion q(0.6f, 0.8f, 0, 0);
    NiRefPtr<NiBlendTransformInterpolator> spRot = new NiBlendTransformInterpolator(false, 0.0f, 2);
    spRot->AddItem(new NiTransformInterpolator(kInvalidPoint3, q, kInvalidFloat), 1, 0, 1);
    spRot->AddItem(new NiTransformInterpolator(kInvalidPoint3, q.Negate(), kInvalidFloat), 1, 0, 1);
    ASSERT_TRUE(spRot->UpdateTransform(0.0f, nullptr, kValue));
    EXPECT_NEAR(kValue.m_kRotate.w, 0.6f, 1e-6f);
    EXPECT_NEAR(kValue.m_kRotate.x, 0.8f, 1e-6f);

    // Sources that all fail: false, all parts invalid, the time recorded.
    NiRefPtr<NiBlendTransformInterpolator> spFail = new NiBlendTransformInterpolator(false, 0.0f, 2);
    spFail->AddItem(new NiTransformInterpolator, 1, 0, 1);
    spFail->AddItem(new NiTransformInterpolator, 1, 0, 1);
    // Starts from a valid translation, so the check for an invalid result proves that a failing
    // update overwrites what the caller passed in.
    kValue = Translation(NiPoint3(1, 1, 1));
    EXPECT_FALSE(spFail->UpdateTransform(3.0f, nullptr, kValue));
    EXPECT_TRUE(kValue.IsInvalid());
    EXPECT_EQ(spFail->GetCachedTime(), 3.0f);
    // A blend without any source fails too, rather than reporting an identity transform.
    NiRefPtr<NiBlendTransformInterpolator> spNone = new NiBlendTransformInterpolator(false, 0.0f, 2);
    EXPECT_FALSE(spNone->UpdateTransform(1.0f, nullptr, kValue));
}

TEST(BlendInterpolatorTest, ValueKindMixes)
{
    // Flag: true / false at 0.5 / 0.5 is true; at 0.4 / 0.6 false.
    for (const auto& c : {std::pair<float, uint8_t>{1.0f, 1}, std::pair<float, uint8_t>{1.5f, 0}})
    {
        NiRefPtr<NiBlendBoolInterpolator> spBool = new NiBlendBoolInterpolator(false, 0.0f, 2);
        spBool->AddItem(new NiBoolInterpolator(uint8_t(1)), 1.0f, 0, 1);
        spBool->AddItem(new NiBoolInterpolator(uint8_t(0)), c.first, 0, 1);
        // 9 is neither flag value, so an answer that was never written cannot pass.
        uint8_t ucValue = 9;
        ASSERT_TRUE(spBool->UpdateBool(0.0f, nullptr, ucValue));
        EXPECT_EQ(ucValue, c.second);
    }
    // Float: a failing second source (share 0.4) leaves the first value exactly (0.6 v / 0.6).
    NiRefPtr<NiBlendFloatInterpolator> spFloat = new NiBlendFloatInterpolator(false, 0.0f, 2);
    spFloat->AddItem(new NiFloatInterpolator(7.0f), 0.6f, 0, 1);
    spFloat->AddItem(new NiFloatInterpolator, 0.4f, 0, 1);
    float fValue = 0;
    ASSERT_TRUE(spFloat->UpdateFloat(0.0f, nullptr, fValue));
    EXPECT_FLOAT_EQ(fValue, 7.0f);
    // Colour: two opaque colours at 0.5 each keep alpha 1.
    NiRefPtr<NiBlendColorInterpolator> spColor = new NiBlendColorInterpolator(false, 0.0f, 2);
    spColor->AddItem(new NiColorInterpolator(NiColorRGBA(1, 0, 0, 1)), 1, 0, 1);
    spColor->AddItem(new NiColorInterpolator(NiColorRGBA(0, 0, 1, 1)), 1, 0, 1);
    NiColorRGBA kColor;
    ASSERT_TRUE(spColor->UpdateColor(0.0f, nullptr, kColor));
    // Compares the four channels at once. Red and blue are each present in one source and come out
    // at 0.5, while alpha is 1 in both and stays 1.
    EXPECT_FALSE(Float4Differs(kColor, NiColorRGBA(0.5f, 0, 0.5f, 1)));
    // Point and quaternion.
    NiRefPtr<NiBlendPoint3Interpolator> spPoint = new NiBlendPoint3Interpolator(false, 0.0f, 2);
    // Weights 1 and 3 give the shares 0.25 and 0.75, so x is 0.25 x 0 + 0.75 x 4 = 3.
    spPoint->AddItem(new NiPoint3Interpolator(NiPoint3(0, 0, 0)), 1, 0, 1);
    spPoint->AddItem(new NiPoint3Interpolator(NiPoint3(4, 0, 0)), 3, 0, 1);
    NiPoint3 kPoint;
    ASSERT_TRUE(spPoint->UpdatePoint3(0.0f, nullptr, kPoint));
    EXPECT_TRUE(kPoint.Equals(NiPoint3(3, 0, 0)));
    NiRefPtr<NiBlendQuaternionInterpolator> spQuat = new NiBlendQuaternionInterpolator(false, 0.0f, 2);
    // These are opposite signs of one rotation again, here through the quaternion blend. Without
    // the sign being matched, y would come out as 0 instead of 1.
    spQuat->AddItem(new NiQuaternionInterpolator(NiQuaternion(0, 0, 1, 0)), 1, 0, 1);
    spQuat->AddItem(new NiQuaternionInterpolator(NiQuaternion(0, 0, -1, 0)), 1, 0, 1);
    NiQuaternion kQuat;
    ASSERT_TRUE(spQuat->UpdateQuaternion(0.0f, nullptr, kQuat));
    EXPECT_NEAR(kQuat.y, 1.0f, 1e-6f);
    // Support and acceptance by kind.
    NiRefPtr<NiQuaternionInterpolator> spQuatSource = new NiQuaternionInterpolator;
    // Acceptance goes by the value a source can deliver: a blend is itself an interpolator, but a
    // float blend cannot feed a quaternion blend.
    EXPECT_TRUE(spQuat->AcceptsInterpolator(spQuatSource.get()));
    EXPECT_FALSE(spQuat->AcceptsInterpolator(spFloat.get()));
    EXPECT_TRUE(spFloat->SupportsFloat());
    EXPECT_FALSE(spFloat->SupportsTransform());
}

TEST(BlendInterpolatorTest, RecordsRoundTripAndRefuseBadSlots)
{
    AnimationLoaderScope kScope;
    // The pointer returned by FloatBlend is a temporary. It lives until the array element has
    // taken its own reference, so the blend is not released in between.
    NiRefPtr<NiBlendInterpolator> aspBlends[] = {
        FloatBlend({{1, 2, 1}, {3, 1, 0.5f}}).get(),
        new NiBlendTransformInterpolator(false, 0.1f, 2),
        new NiBlendQuaternionInterpolator(true, 0.0f, 3),
        new NiBlendPoint3Interpolator(false, 0.0f, 1),
        new NiBlendColorInterpolator(false, 0.0f, 2),
        new NiBlendBoolInterpolator(true, 0.2f, 2),
    };
    aspBlends[1]->AddItem(new NiTransformInterpolator(NiPoint3(1, 2, 3), NiQuaternion(1, 0, 0, 0), 1), 1, 0, 1);
    for (const NiRefPtr<NiBlendInterpolator>& spBlend : aspBlends)
    {
        NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spBlend.get());
        ASSERT_TRUE(spLoaded) << spBlend->GetTypeRecord()->GetName();
        EXPECT_TRUE(spBlend->IsEqual(spLoaded.get())) << spBlend->GetTypeRecord()->GetName();
    }
    // The single-source blend keeps its single source after loading.
    NiRefPtr<NiObject> spSingle = AnimationRoundTrip(aspBlends[1].get());
    // The single source is stored as a link besides the slot, so it has to be resolved again on
    // loading. A null here would mean that the link was lost.
    EXPECT_NE(static_cast<NiBlendInterpolator*>(spSingle.get())->GetSingleInterpolator(), nullptr);

    // A manager-controlled record ends after the threshold; its slots are free.
    SceneFileBuilder kFile(NiObjectStream::kHighestVersion);
    // Flags 1 marks the manager-controlled form, followed by three slots, the threshold 0 and the
    // blend's own value 2.5. A reader that expected counts and slots here would run past the end
    // of the record.
    kFile.Top(kFile.Add("NiBlendFloatInterpolator", SceneFileBytes().U8(1).U8(3).F32(0.0f).F32(2.5f)));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    NiBlendFloatInterpolator* pkManaged = static_cast<NiBlendFloatInterpolator*>(kStream.GetObjectAt(0));
    EXPECT_TRUE(pkManaged->GetManagerControlled());
    EXPECT_EQ(pkManaged->GetArraySize(), 3);
    EXPECT_EQ(pkManaged->GetValue(), 2.5f);

    // A count that disagrees with the occupied slots, and a slot linking a non-interpolator.
    const auto fnBody = [](uint8_t ucCount, uint8_t ucSingle, uint32_t uiSlotLink) {
        SceneFileBytes kBody;
        kBody.U8(0).U8(1).F32(0.0f).U8(ucCount).U8(ucSingle).U8(0).U8(0x80);
        kBody.Floats({kInvalidFloat, kInvalidFloat, kInvalidFloat, kInvalidFloat});
        kBody.U32(uiSlotLink).F32(1).F32(1).U8(0).F32(1);
        kBody.U32(uiSlotLink).F32(0.0f);
        return kBody;
    };
    const struct
    {
        const char* pcName;
        uint8_t ucCount;
        uint8_t ucSingle;
        bool bLinkData;
    } akBad[] = {{"count 2, one slot", 2, 255, false}, {"single index beyond the slots", 1, 7, false},
                 {"slot links float data", 1, 0, true}};
    for (const auto& c : akBad)
    {
        SceneFileBuilder kBadFile(NiObjectStream::kHighestVersion);
        // The record linked by the slot is well-formed in both forms. In the third case the count
        // and the single index agree with the slot, so the type of the linked object is the one
        // reason left to refuse the file.
        const uint32_t uiSource = c.bLinkData ? kBadFile.Add("NiFloatData", SceneFileBytes().U32(0))
                                              : kBadFile.Add("NiFloatInterpolator", SceneFileBytes().F32(1).U32(NiObjectStream::kNullLinkId));
        kBadFile.Top(kBadFile.Add("NiBlendFloatInterpolator", fnBody(c.ucCount, c.ucSingle, uiSource)));
        NiObjectStream kBadStream;
        EXPECT_FALSE(SceneFileLoad(kBadStream, kBadFile.Build())) << c.pcName;
        EXPECT_EQ(kBadStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << c.pcName;
    }
}

// Runs each blend class through each link shape, saving real objects and loading the bytes back.
// Besides the result, it counts live objects, because blends that hold references to each other
// would never be released by counting alone.
TEST(BlendInterpolatorTest, FilesWhoseBlendItemsFormACycleAreMalformed)
{
    AnimationLoaderScope kScope;
    const struct
    {
        const char* pcName;
        std::function<NiBlendInterpolator*()> fnMake;
    } akKinds[] = {
        {"float", [] { return new NiBlendFloatInterpolator(false, 0.0f, 2); }},
        {"transform", [] { return new NiBlendTransformInterpolator(false, 0.0f, 2); }},
        {"accumulating transform", [] { return new NiBlendAccumTransformInterpolator(false, 0.0f, 2); }},
        {"quaternion", [] { return new NiBlendQuaternionInterpolator(false, 0.0f, 2); }},
        {"point", [] { return new NiBlendPoint3Interpolator(false, 0.0f, 2); }},
        {"color", [] { return new NiBlendColorInterpolator(false, 0.0f, 2); }},
        {"bool", [] { return new NiBlendBoolInterpolator(false, 0.0f, 2); }},
    };
    // Each shape links blend i's items to the blends listed (blend 0 is of the kind under test,
    // the others are float and bool blends); the file is written from the linked objects.
    const struct
    {
        const char* pcName;
        // Entry b lists the blends placed in the slots of blend b, in slot order. In "a later
        // slot", {1, 0} puts blend 1 in slot 0 and blend 0 itself in slot 1, so checking the first
        // slot alone would miss the circle. In the last shape blend 3 is reached by two paths but
        // never leads back, so a check that refused any blend met twice would turn down a valid
        // file.
        std::vector<std::vector<int>> kItems;
        bool bCycle;
    } akShapes[] = {
        {"itself", {{0}}, true},
        {"through another blend", {{1}, {0}}, true},
        {"through two blends of other kinds", {{1}, {2}, {0}}, true},
        {"a later slot", {{1, 0}, {}}, true},
        {"two blends sharing a third", {{1, 2}, {3}, {3}, {}}, false},
    };
    for (const auto& k : akKinds)
    {
        for (const auto& c : akShapes)
        {
            // Taken before any object of this round exists; both later counts are compared with
            // it.
            const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
            std::vector<unsigned char> kBytes;
            {
                std::vector<NiRefPtr<NiBlendInterpolator>> kBlends;
                for (size_t b = 0; b < c.kItems.size(); ++b)
                {
                    // Odd positions get float blends and even ones after the first get bool
                    // blends, so the longer circle passes through different classes. The cast
                    // gives the two branches the common type that the conditional operator needs.
                    kBlends.push_back(b == 0 ? k.fnMake()
                                             : b % 2 == 1 ? static_cast<NiBlendInterpolator*>(new NiBlendFloatInterpolator(false, 0.0f, 2))
                                                          : new NiBlendBoolInterpolator(false, 0.0f, 2));
                }
                // A second pass, because items may refer to blends further along the list, which
                // must exist first.
                for (size_t b = 0; b < c.kItems.size(); ++b)
                {
                    for (int iItem : c.kItems[b])
                        ASSERT_NE(kBlends[b]->AddItem(kBlends[size_t(iItem)].get(), 1.0f, 0, 1.0f), NiBlendInterpolator::kInvalidIndex);
                }
                // Saving comes before the links are undone, since the file must contain them.
                // Passing blend 0 is enough: the others are reached through its items.
                kBytes = SceneFileSave({kBlends[0].get()});
                // The objects of the test let go of each other again.
                for (const NiRefPtr<NiBlendInterpolator>& spBlend : kBlends)
                {
                    // kBlends still holds every blend, so emptying the slots destroys no blend of
                    // the list during the walk. Without this loop the blends of a circle would
                    // keep each other alive after the scope ends.
                    for (uint8_t i = 0; i < spBlend->GetArraySize(); ++i)
                        spBlend->RemoveItem(i);
                }
            }
            ASSERT_FALSE(kBytes.empty()) << k.pcName << ", " << c.pcName;
            // Stops here if the building half left objects behind, since the count after loading
            // would otherwise blame the loader for them.
            ASSERT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << k.pcName << ", " << c.pcName;
            {
                // The inner scope destroys the stream, and the objects it holds, before the live
                // objects are counted again.
                NiObjectStream kStream;
                EXPECT_EQ(SceneFileLoad(kStream, kBytes), !c.bCycle) << k.pcName << ", " << c.pcName;
                if (c.bCycle)
                    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << k.pcName << ", " << c.pcName;
                else
                    EXPECT_EQ(static_cast<NiBlendInterpolator*>(kStream.GetObjectAt(0))->GetInterpCount(), 2) << k.pcName;
            }
            // Nothing of a refused file stays alive.
            EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << k.pcName << ", " << c.pcName;
        }
    }
}

TEST(BlendInterpolatorTest, RecordLayoutsBetweenOldAndCurrent)
{
    AnimationLoaderScope kScope;
    // 10.1.0.110 and 10.1.0.111: no flags byte, 8-bit slot count, slots first with 8-bit
    // priorities, then the manager byte, threshold, highest-weight byte, 8-bit count and single
    // index, single link and time, 8-bit priorities.
    for (uint32_t uiVersion : {NiObjectStream::PackVersion(10, 1, 0, 110), NiObjectStream::PackVersion(10, 1, 0, 111)})
    {
        SceneFileBuilder kFile(uiVersion);
        const uint32_t uiSource = kFile.Add("NiFloatInterpolator", SceneFileBytes().U32(0).F32(4).U32(NiObjectStream::kNullLinkId));
        SceneFileBytes kBody = kFile.ObjectPart();
        // The array has two slots: the first is occupied with priority 3 and the second is free,
        // written with a null link. The count further on is therefore 1, the number of occupied
        // slots and not the array size.
        kBody.U8(2);
        kBody.U32(uiSource).F32(1).F32(1).U8(3).F32(1);
        kBody.U32(NiObjectStream::kNullLinkId).F32(0).F32(0).U8(0).F32(0);
        // The byte 0x80 is the second priority, -128, for a blend with a single priority in use.
        // The threshold 0.25 is not a default used elsewhere in this test, so finding it after
        // loading shows that the fields before it were read with the right widths.
        kBody.U8(0).F32(0.25f).U8(0).U8(1).U8(0).U32(uiSource).F32(kInvalidFloat).U8(3).U8(0x80);
        kFile.Top(kFile.Add("NiBlendFloatInterpolator", kBody.F32(0.0f)));
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << std::hex << uiVersion;
        auto* pkBlend = static_cast<NiBlendFloatInterpolator*>(kStream.GetObjectAt(0));
        EXPECT_EQ(pkBlend->GetArraySize(), 2);
        EXPECT_EQ(pkBlend->GetWeightThreshold(), 0.25f);
        EXPECT_EQ(pkBlend->GetTopPriority(), 3);
        EXPECT_EQ(pkBlend->GetSingleIndex(), 0);
    }
    // 10.1.0.112 on: flags, slot count, threshold, then (not manager-controlled) the counts,
    // priorities, cached sums, the slots and the single link.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 112));
    const uint32_t uiSource = kFile.Add("NiTransformInterpolator",
                                        SceneFileBytes().U32(0).Floats({1, 2, 3, 1, 0, 0, 0, 1}).U32(NiObjectStream::kNullLinkId));
    SceneFileBytes kBody = kFile.ObjectPart();
    // One slot, one source, single index 0, top priority 0 and second priority -128. The four
    // invalid floats are the cached sums, which are thus not yet computed when the blend is
    // loaded.
    kBody.U8(0).U8(1).F32(0).U8(1).U8(0).U8(0).U8(0x80).Floats({kInvalidFloat, kInvalidFloat, kInvalidFloat, kInvalidFloat});
    // The slot and the single link name the same source record. Nothing follows for the transform
    // blend, whereas the float blends above end with their value.
    kBody.U32(uiSource).F32(1).F32(1).U8(0).F32(1).U32(uiSource);
    kFile.Top(kFile.Add("NiBlendTransformInterpolator", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    NiQuatTransform kValue;
    // The translation (1, 2, 3) exists only in the source record, so getting it back proves that
    // the link was resolved and the source evaluated.
    ASSERT_TRUE(static_cast<NiBlendTransformInterpolator*>(kStream.GetObjectAt(0))->UpdateTransform(0.0f, nullptr, kValue));
    EXPECT_TRUE(kValue.m_kTranslate.Equals(NiPoint3(1, 2, 3)));
}

TEST(BlendInterpolatorTest, OldRecordLayout)
{
    AnimationLoaderScope kScope;
    // 10.1.0.109: 16-bit slot count and ignored word, slots with 32-bit priorities, manager
    // byte, threshold, highest-weight byte, 16-bit count and single index, single link and time,
    // 32-bit priorities (0x80000000 reads as -128); the transform blend's discarded transform.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 109));
    const uint32_t uiSource = kFile.Add("NiFloatInterpolator", SceneFileBytes().U32(0).F32(4).U32(NiObjectStream::kNullLinkId));
    SceneFileBytes kBody = kFile.ObjectPart();
    // The array size and the ignored word are 16 bits each. Reading them as bytes would shift the
    // rest of the record.
    kBody.U16(1).U16(0);
    kBody.U32(uiSource).F32(1).F32(1).I32(5).F32(1);
    kBody.U8(0).F32(0.0f).U8(1).U16(1).U16(0).U32(uiSource).F32(kInvalidFloat).I32(5).U32(0x80000000u);
    kFile.Top(kFile.Add("NiBlendFloatInterpolator", kBody.F32(0.0f)));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    NiBlendFloatInterpolator* pkBlend = static_cast<NiBlendFloatInterpolator*>(kStream.GetObjectAt(0));
    EXPECT_EQ(pkBlend->GetArraySize(), 1);
    EXPECT_EQ(pkBlend->GetTopPriority(), 5);
    // The low byte of 0x80000000 is 0, so cutting the 32-bit number down to 8 bits would give
    // priority 0. The reader has to turn it into the lowest 8-bit value instead.
    EXPECT_EQ(pkBlend->GetSecondPriority(), -128);
    EXPECT_TRUE(pkBlend->GetOnlyUseHighestWeight());
    float fValue = 0;
    ASSERT_TRUE(pkBlend->UpdateFloat(0.0f, nullptr, fValue));
    // The blend's own stored value is 0, so 4 must come from the linked source.
    EXPECT_EQ(fValue, 4.0f);
}
} // namespace
