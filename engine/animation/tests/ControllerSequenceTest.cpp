/*
 * Tests animation sequences and the manager that binds and plays them. A sequence holds blocks,
 * each with a tag of names; when a manager takes the sequence, it looks up the named object and
 * links the block to a blend interpolator shared by the sequences that drive that object. An
 * activated sequence feeds its weight and ease into that blend, and an update of the root runs the
 * manager first and then the controller that writes the blended pose. The stream tests round-trip
 * such objects or build records by hand, for older versions and for malformed data. Tests that
 * bind or load open a loader scope first.
 */
#include "engine/animation/interpolators/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/interpolators/NiBlendInterpolator.h"
#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/controllers/NiMaterialColorController.h"
#include "engine/animation/controllers/NiMultiTargetTransformController.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/keys/NiStringPalette.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Searches that find no key return this value negated, so the tests compare with -kUnset, and
// exactly, since it is a marker and not a computed time.
constexpr float kUnset = NiControllerSequence::kTimeUnset;

// A tag stores offsets into a palette, not texts, so the palette passed in must be the one of the
// sequence that will take the tag. The parts not set here keep the tag's defaults.
NiControllerSequence::IDTag MakeTag(NiStringPalette* pkPalette, const char* pcObject,
                                    const char* pcController = "NiTransformController")
{
    NiControllerSequence::IDTag kTag;
    kTag.m_spPalette = pkPalette;
    kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = pkPalette->AddString(pcObject);
    kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] = pkPalette->AddString(pcController);
    return kTag;
}

// The vector ends with this function, so the keys stay usable only because the extra data keeps
// its own copy; the lookups in the tests rely on that.
NiRefPtr<NiTextKeyExtraData> MakeTextKeys(std::initializer_list<TextKey> kKeys)
{
    std::vector<TextKey> kList(kKeys);
    NiRefPtr<NiTextKeyExtraData> spKeys = new NiTextKeyExtraData;
    spKeys->SetKeys(kList.data(), uint32_t(kList.size()));
    return spKeys;
}

// A sequence of key range 0..2 that holds one bone at a fixed x position.
NiRefPtr<NiControllerSequence> MakeBoneSequence(const char* pcName, const char* pcBone, float fX)
{
    // The arguments after the name are the block capacity and the number of blocks to grow by.
    // AddInterpolator returns the index of the new block, or -1 if it cannot add one, so 0 below
    // means the first block.
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence(pcName, 1, 1);
    spSequence->SetKeyTimeRange(0.0f, 2.0f);
    // A constant pose without keys: the bone's x then depends on the blend weights alone and not
    // on the time, which lets the tests read the weights off the position.
    NiRefPtr<NiTransformInterpolator> spPose =
        new NiTransformInterpolator(NiPoint3(fX, 0, 0), NiQuaternion(1, 0, 0, 0), 1.0f);
    EXPECT_EQ(spSequence->AddInterpolator(spPose.get(), MakeTag(spSequence->GetStringPalette(), pcBone)), 0);
    return spSequence;
}

// A model root with two bones, a manager and two sequences ("walk" holds bone x at 1, "run" at 3).
struct ModelFixture
{
    NiRefPtr<NiNode> spRoot = static_cast<NiNode*>(NiNode::CreateObject());
    NiNode* pkBone = nullptr;
    NiControllerManager* pkManager = nullptr;
    NiRefPtr<NiControllerSequence> spWalk = MakeBoneSequence("walk", "bone", 1.0f);
    NiRefPtr<NiControllerSequence> spRun = MakeBoneSequence("run", "bone", 3.0f);

    ModelFixture()
    {
        spRoot->SetName("root");
        NiRefPtr<NiNode> spBone = static_cast<NiNode*>(NiNode::CreateObject());
        spBone->SetName("bone");
        spRoot->AttachChild(spBone.get());
        pkBone = spBone.get();
        // The root's controller chain holds the manager, so this raw pointer is good only while
        // spRoot lives.
        pkManager = new NiControllerManager(spRoot.get(), false);
        // Adding binds at once by name, so the root and the bone must be named and attached before
        // this point; otherwise the block would stay without a blend interpolator.
        EXPECT_TRUE(pkManager->AddSequence(spWalk.get()));
        EXPECT_TRUE(pkManager->AddSequence(spRun.get()));
    }
    // Reads the blend through walk's block, but it serves both sequences, since they drive the
    // same bone and share one blend. It returns null once walk has left the manager.
    NiBlendInterpolator* Blend() const { return spWalk->GetBlock(0)->m_pkBlendInterp; }
    // The blend index belongs to a sequence that is attached to the blend. A sequence that goes
    // inactive gives up its item, so ask only while it plays.
    const NiBlendInterpolator::BlendItem* Item(const NiControllerSequence* pkSequence) const
    {
        return Blend()->GetItem(pkSequence->GetBlock(0)->m_ucBlendIdx);
    }
    // Moves the whole model to fTime and so also advances eases and changes states. Some tests
    // call it for that effect alone and ignore the result.
    float BoneXAt(float fTime)
    {
        spRoot->Update(fTime);
        return pkBone->GetTranslate().x;
    }
};
} // namespace

TEST(ControllerSequenceTest, ScaledTimeByCycleTypeAndFrequency)
{
    struct Case
    {
        NiControllerSequence::CycleType eCycle;
        float fFrequency;
        float fTime;
        float fExpected;
    };
    // The time is multiplied by the frequency and then fitted to the range 0..2. Looping takes 5
    // to 1, and 1.25 at frequency 2 becomes 2.5 and then 0.5. Exactly 2 stays 2 instead of
    // wrapping to 0, and -0.5 counts back from the end to 1.5. Clamping takes 5 to 2 and -1 to 0.
    const Case akCases[] = {
        {NiControllerSequence::LOOP, 1.0f, 5.0f, 1.0f},  {NiControllerSequence::CLAMP, 1.0f, 5.0f, 2.0f},
        {NiControllerSequence::LOOP, 2.0f, 1.25f, 0.5f}, {NiControllerSequence::LOOP, 1.0f, 2.0f, 2.0f},
        {NiControllerSequence::LOOP, 1.0f, -0.5f, 1.5f}, {NiControllerSequence::CLAMP, 1.0f, -1.0f, 0.0f},
    };
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence("s", 0, 0);
        spSequence->SetKeyTimeRange(0.0f, 2.0f);
        spSequence->SetCycleType(kCase.eCycle);
        spSequence->SetFrequency(kCase.fFrequency);
        // With false the call stores nothing, so it gives the plain mapping of the time, free of
        // earlier calls.
        EXPECT_FLOAT_EQ(spSequence->ComputeScaledTime(kCase.fTime, false), kCase.fExpected) << kCase.fTime;
    }
    // Stored times accumulate the difference scaled by the frequency.
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence("s", 0, 0);
    spSequence->SetKeyTimeRange(0.0f, 2.0f);
    // The first stored call brings the accumulated time to 1. The new frequency then applies only
    // to the 2 s that follow: 1 + 2 * 0.5 = 2, where scaling the whole time would give 1.5.
    spSequence->ComputeScaledTime(1.0f, true);
    spSequence->SetFrequency(0.5f);
    EXPECT_FLOAT_EQ(spSequence->ComputeScaledTime(3.0f, true), 2.0f);
    EXPECT_FLOAT_EQ(spSequence->GetAccumulatedTime(), 2.0f);
    // One more second adds 0.5 to the accumulated 2; the sum of 2.5 loops to 0.5.
    EXPECT_FLOAT_EQ(spSequence->ComputeScaledTime(4.0f, true), 0.5f);
}

TEST(ControllerSequenceTest, TextKeyTimes)
{
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence("s", 0, 0);
    spSequence->SetKeyTimeRange(0.0f, 2.0f);
    // A sequence without text keys answers just like one whose keys do not match.
    EXPECT_EQ(spSequence->FindTextKeyTime("start"), -kUnset);
    spSequence->SetTextKeys(MakeTextKeys({TextKey(0.0f, "start"), TextKey(0.5f, "Hit"), TextKey(2.0f, "end")}).get());
    EXPECT_FLOAT_EQ(spSequence->FindTextKeyTime("Hit"), 0.5f);
    EXPECT_EQ(spSequence->FindTextKeyTime("Jump"), -kUnset);
    EXPECT_EQ(spSequence->FindTextKeyTime(nullptr), -kUnset);

    // Scaled time 1.5 at time 10: "end" comes 0.5 later; at scaled time exactly 2 it is now.
    spSequence->SetOffset(-8.5f);
    // The offset is added to the time: 10 - 8.5 = 1.5 in the range, and the remaining 2 - 1.5 =
    // 0.5 is added to 10.
    EXPECT_FLOAT_EQ(spSequence->GetNextKeyTime("end", 10.0f), 10.5f);
    spSequence->SetOffset(-8.0f);
    EXPECT_FLOAT_EQ(spSequence->GetNextKeyTime("end", 10.0f), 10.0f);
    // All "Hit" keys lie behind: a loop reaches the first one a key range later.
    spSequence->SetOffset(-8.5f);
    // "Hit" at 0.5 is 1 behind 1.5; one range of 2 further on it is 1 ahead, hence 11.
    EXPECT_FLOAT_EQ(spSequence->GetNextKeyTime("Hit", 10.0f), 11.0f);
    spSequence->SetCycleType(NiControllerSequence::CLAMP);
    // A clamped sequence has no further pass. The result is then earlier than the time asked
    // about, 8.5 being where the scaled time was 0, so a caller must not take every answer for a
    // future time.
    EXPECT_FLOAT_EQ(spSequence->GetNextKeyTime("Hit", 10.0f), 8.5f);
    EXPECT_EQ(spSequence->GetNextKeyTime("none", 10.0f), -kUnset);
}

TEST(ControllerSequenceTest, ActivationStatesAndEaseIn)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    // There is nothing to end on an inactive sequence, so the call reports failure.
    EXPECT_FALSE(kModel.spWalk->Deactivate(0.0f, false));
    // The first argument is the priority and the fourth the ease-in time. Run has no ease-in and
    // plays at full strength from the start; walk fades in over 0.5 s.
    ASSERT_TRUE(kModel.spRun->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    ASSERT_TRUE(kModel.spWalk->Activate(0, true, 1.0f, 0.5f, nullptr, false));
    // A sequence that is already active refuses a second activation and keeps the ease it has.
    EXPECT_FALSE(kModel.spWalk->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::EASINGIN);

    // The sequences are updated directly here, without the manager. Activate is given no time, so
    // the first update sets the start of the ease: walk eases from 10 to 10.5, and at 10.25 it has
    // covered 0.25 / 0.5 = 0.5.
    kModel.spRun->Update(10.0f, true);
    kModel.spWalk->Update(10.0f, true);
    EXPECT_FLOAT_EQ(kModel.Item(kModel.spWalk.get())->m_fEase, 0.0f);
    kModel.spWalk->Update(10.25f, true);
    EXPECT_FLOAT_EQ(kModel.Item(kModel.spWalk.get())->m_fEase, 0.5f);
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::EASINGIN);
    // The change to ANIMATING is made by the update that reaches the end of the ease, not by a
    // timer, so a state read between updates can be out of date.
    kModel.spWalk->Update(10.5f, true);
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::ANIMATING);
    EXPECT_FLOAT_EQ(kModel.Item(kModel.spWalk.get())->m_fEase, 1.0f);

    // Ease-out over 1 s from time 11: half at 11.5, inactive (and detached) at 12.
    ASSERT_TRUE(kModel.spWalk->Deactivate(1.0f, false));
    // As with the ease-in, this first update after the call fixes the start of the ease-out.
    kModel.spWalk->Update(11.0f, true);
    kModel.spWalk->Update(11.5f, true);
    EXPECT_FLOAT_EQ(kModel.Item(kModel.spWalk.get())->m_fEase, 0.5f);
    kModel.spWalk->Update(12.0f, true);
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::INACTIVE);
    // Walk's item has left the blend and run's is still in it.
    EXPECT_EQ(kModel.Blend()->GetInterpCount(), 1);
}

TEST(ControllerSequenceTest, PrioritiesDecideThePose)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    // Both transform blocks share the one slot of the root's multi-target controller, which
    // runs right after the manager.
    EXPECT_EQ(kModel.spWalk->GetBlock(0)->m_pkBlendInterp, kModel.spRun->GetBlock(0)->m_pkBlendInterp);
    // The order in the chain matters: the sequences must have put their weights into the blend
    // before the next controller evaluates it, or the pose would lag by one update.
    ASSERT_NE(kModel.pkManager->GetNext(), nullptr);
    EXPECT_TRUE(IsKindOf(&NiMultiTargetTransformController::ms_kTypeRecord, kModel.pkManager->GetNext()));

    // Both have weight 1, so a plain mix would put the bone at 2. The higher priority takes the
    // whole pose instead, and x is walk's 1.
    ASSERT_TRUE(kModel.spWalk->Activate(2, true, 1.0f, 0.0f, nullptr, false));
    ASSERT_TRUE(kModel.spRun->Activate(1, true, 1.0f, 0.0f, nullptr, false));
    EXPECT_FLOAT_EQ(kModel.BoneXAt(0.0f), 1.0f);
    // An ease-out of 0 takes walk out at once, so the lower priority now shows and x becomes run's
    // 3.
    ASSERT_TRUE(kModel.spWalk->Deactivate(0.0f, false));
    EXPECT_FLOAT_EQ(kModel.BoneXAt(0.1f), 3.0f);
}

TEST(ControllerSequenceTest, CrossFadeAndBlendWeightsOverTime)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    // A cross-fade needs an active source. On refusal the destination is left as it was, which the
    // next line checks.
    EXPECT_FALSE(kModel.pkManager->CrossFade(kModel.spWalk.get(), kModel.spRun.get(), 1.0f, 0, true, 1.0f, nullptr));
    EXPECT_EQ(kModel.spRun->GetState(), NiControllerSequence::INACTIVE);

    ASSERT_TRUE(kModel.spWalk->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    EXPECT_FLOAT_EQ(kModel.BoneXAt(0.0f), 1.0f);
    ASSERT_TRUE(kModel.pkManager->CrossFade(kModel.spWalk.get(), kModel.spRun.get(), 1.0f, 0, true, 1.0f, nullptr));
    // The fade starts with the first update after the call, so at time 1 the pose is still walk's
    // alone and the fade runs from 1 to 2.
    EXPECT_FLOAT_EQ(kModel.BoneXAt(1.0f), 1.0f);
    // A quarter of the way through, the weights are 0.75 and 0.25: 0.75 * 1 + 0.25 * 3 = 1.5. Half
    // way, the mean of 1 and 3 gives 2.
    EXPECT_FLOAT_EQ(kModel.BoneXAt(1.25f), 1.5f);
    EXPECT_FLOAT_EQ(kModel.Item(kModel.spWalk.get())->m_fWeight, 0.75f);
    EXPECT_FLOAT_EQ(kModel.Item(kModel.spRun.get())->m_fWeight, 0.25f);
    EXPECT_FLOAT_EQ(kModel.BoneXAt(1.5f), 2.0f);
    EXPECT_FLOAT_EQ(kModel.BoneXAt(2.0f), 3.0f);
    // The update at the end of the fade also settles the states: the source is let go and the
    // destination plays on as an ordinary sequence.
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::INACTIVE);
    EXPECT_EQ(kModel.spRun->GetState(), NiControllerSequence::ANIMATING);

    // A blend of duration 0 runs over 0.0001 s.
    ASSERT_TRUE(kModel.pkManager->StartTransition(kModel.spRun.get(), kModel.spWalk.get(), 0.0f, 0, 1.0f, 1.0f));
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::TRANSDEST);
    // Called for its effect: the ease times compared next are set by this update, not by
    // StartTransition.
    kModel.BoneXAt(3.0f);
    // Neighbouring floats near 3 lie about 2.4e-7 apart, so the difference of the two times cannot
    // be exactly 0.0001 and needs a tolerance.
    EXPECT_NEAR(kModel.spWalk->GetEaseEndTime() - kModel.spWalk->GetEaseStartTime(), 0.0001f, 1e-6f);
    // 3.001 lies past the end at 3.0001, so the bone is wholly at walk's position.
    EXPECT_FLOAT_EQ(kModel.BoneXAt(3.001f), 1.0f);
}

TEST(ControllerSequenceTest, MorphNeedsMatchingMorphKeys)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    kModel.spWalk->SetTextKeys(MakeTextKeys({TextKey(0.0f, "morph:left"), TextKey(1.0f, "morph:right")}).get());
    kModel.spRun->SetTextKeys(MakeTextKeys({TextKey(0.0f, "morph:left")}).get());
    ASSERT_TRUE(kModel.spWalk->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    // Run lacks "morph:right", so the two cannot be aligned. The failed call still has an effect:
    // walk, active before it, is inactive afterwards and has to be activated again before the next
    // attempt.
    EXPECT_FALSE(kModel.pkManager->Morph(kModel.spWalk.get(), kModel.spRun.get(), 1.0f, 0, 1.0f, 1.0f));
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::INACTIVE);

    // Matching keys: the destination starts in step with the source ("morph:right" at 1 in
    // walk, at 0.5 in run: walk at 1 maps to run at 0.5).
    kModel.spRun->SetTextKeys(MakeTextKeys({TextKey(0.0f, "morph:left"), TextKey(0.5f, "morph:right")}).get());
    ASSERT_TRUE(kModel.spWalk->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    // Anchors walk at time 0, so that its scaled time at 1 is exactly 1, the place of its
    // "morph:right" key.
    kModel.BoneXAt(0.0f);
    ASSERT_TRUE(kModel.pkManager->Morph(kModel.spWalk.get(), kModel.spRun.get(), 1.0f, 0, 1.0f, 1.0f));
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::MORPHSOURCE);
    // The source waits in MORPHSOURCE until an update; this one starts the transition and places
    // run at the matching point.
    kModel.BoneXAt(1.0f);
    EXPECT_EQ(kModel.spWalk->GetState(), NiControllerSequence::TRANSSOURCE);
    EXPECT_FLOAT_EQ(kModel.spRun->GetLastScaledTime(), 0.5f);

    // The synchronised source forgets a destination that leaves the manager and is released.
    ASSERT_EQ(kModel.spWalk->GetPartner(), kModel.spRun.get());
    kModel.pkManager->RemoveSequence(kModel.spRun.get());
    // The removal has dropped the manager's reference and this drops the fixture's, so run is
    // destroyed here.
    kModel.spRun = nullptr;
    EXPECT_EQ(kModel.spWalk->GetPartner(), nullptr);
    // Nothing is compared: the update only has to get through without reaching for the destroyed
    // partner.
    kModel.BoneXAt(1.5f);
}

TEST(ControllerManagerTest, SequenceSlotsAndNames)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    // A sequence that is already in the manager is refused, and the count stays at 2.
    EXPECT_FALSE(kModel.pkManager->AddSequence(kModel.spWalk.get()));
    EXPECT_EQ(kModel.pkManager->GetSequenceCount(), 2u);
    // The fixture gave no accumulation root name, so adding the sequence filled in the name of the
    // manager's target.
    EXPECT_STREQ(kModel.spWalk->GetAccumRootName(), "root");
    EXPECT_EQ(kModel.pkManager->GetSequenceByName("run"), kModel.spRun.get());

    // The returned reference keeps the sequence alive for the caller. Removal also undoes the
    // binding, clearing the owner and the blend link, so that the sequence can be added elsewhere.
    NiRefPtr<NiControllerSequence> spRemoved = kModel.pkManager->RemoveSequence(kModel.spWalk.get());
    EXPECT_EQ(spRemoved.get(), kModel.spWalk.get());
    EXPECT_EQ(kModel.spWalk->GetOwner(), nullptr);
    EXPECT_EQ(kModel.spWalk->GetBlock(0)->m_pkBlendInterp, nullptr);
    EXPECT_EQ(kModel.pkManager->GetSequenceByName("walk"), nullptr);
    EXPECT_EQ(kModel.pkManager->RemoveSequence(kModel.spWalk.get()).get(), nullptr);
    // Removal empties the slot without closing the gap, so the slot count can exceed the sequence
    // count and the indices of the other sequences hold. The next sequence added takes the free
    // slot 0.
    EXPECT_EQ(kModel.pkManager->GetSequenceSlotCount(), 2u);

    NiRefPtr<NiControllerSequence> spIdle = MakeBoneSequence("x", "bone", 5.0f);
    // The name given here replaces "x" for the lookup by name.
    ASSERT_TRUE(kModel.pkManager->AddSequence(spIdle.get(), "idle"));
    EXPECT_EQ(kModel.pkManager->GetSequenceAt(0), spIdle.get());
    EXPECT_EQ(kModel.pkManager->GetSequenceByName("idle"), spIdle.get());

    ASSERT_TRUE(spIdle->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    ASSERT_TRUE(kModel.spRun->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    // With an ease-out of 0 both sequences are inactive on return, without waiting for an update.
    kModel.pkManager->DeactivateAll(0.0f);
    EXPECT_EQ(spIdle->GetState(), NiControllerSequence::INACTIVE);
    EXPECT_EQ(kModel.spRun->GetState(), NiControllerSequence::INACTIVE);

    // A released model leaves no owner or binding behind in the sequences it held.
    kModel.spRoot = nullptr;
    // The sequences outlive the model through the references of the fixture and of this test.
    // pkManager must not be used from here on, since the root that held it is gone.
    EXPECT_EQ(spIdle->GetOwner(), nullptr);
    EXPECT_EQ(spIdle->GetBlock(0)->m_pkBlendInterp, nullptr);
    EXPECT_EQ(spIdle->GetAccumRoot(), nullptr);
}

TEST(ControllerManagerTest, BindingSkipsUnknownTargetsAndReusesSlots)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    // Room for two blocks and a growth of 0: the third AddInterpolator below finds no place and
    // returns -1.
    NiRefPtr<NiControllerSequence> spMixed = new NiControllerSequence("mixed", 2, 0);
    spMixed->SetKeyTimeRange(0.0f, 1.0f);
    NiRefPtr<NiTransformInterpolator> spA = new NiTransformInterpolator(NiPoint3(7, 0, 0), NiQuaternion(1, 0, 0, 0), 1);
    NiRefPtr<NiTransformInterpolator> spB = new NiTransformInterpolator(NiPoint3(8, 0, 0), NiQuaternion(1, 0, 0, 0), 1);
    spMixed->AddInterpolator(spA.get(), MakeTag(spMixed->GetStringPalette(), "missing"));
    spMixed->AddInterpolator(spB.get(), MakeTag(spMixed->GetStringPalette(), "bone"));
    EXPECT_EQ(spMixed->AddInterpolator(spA.get(), MakeTag(spMixed->GetStringPalette(), "bone")), -1);
    // An unknown target does not fail the whole sequence; its block simply stays without a blend
    // interpolator.
    ASSERT_TRUE(kModel.pkManager->AddSequence(spMixed.get()));
    // Blocks without a blend interpolator sort first.
    EXPECT_EQ(spMixed->GetBlock(0)->m_pkBlendInterp, nullptr);
    // The bone already has a slot from walk and run, so the block joins that same blend and the
    // controller still counts one interpolator.
    EXPECT_EQ(spMixed->GetBlock(1)->m_pkBlendInterp, kModel.Blend());
    NiMultiTargetTransformController* pkMulti = static_cast<NiMultiTargetTransformController*>(kModel.pkManager->GetNext());
    EXPECT_EQ(pkMulti->GetInterpolatorCount(), 1);
    ASSERT_TRUE(spMixed->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    // The unbound block is passed over during play, and the bound one puts the bone at its 8.
    EXPECT_FLOAT_EQ(kModel.BoneXAt(0.0f), 8.0f);

    // The multi-target controller was sized by the first binding: a further distinct bone finds
    // no free slot and stays unbound.
    NiRefPtr<NiNode> spOther = static_cast<NiNode*>(NiNode::CreateObject());
    spOther->SetName("other");
    kModel.spRoot->AttachChild(spOther.get());
    NiRefPtr<NiControllerSequence> spOther1 = MakeBoneSequence("other", "other", 2.0f);
    // Adding succeeds even though the only block finds no slot, so the return value does not tell
    // whether a sequence is bound. Check the block's blend link for that.
    ASSERT_TRUE(kModel.pkManager->AddSequence(spOther1.get()));
    EXPECT_EQ(spOther1->GetBlock(0)->m_pkBlendInterp, nullptr);
    EXPECT_EQ(pkMulti->GetInterpolatorCount(), 1);
}

TEST(ControllerManagerTest, ClonedModelAnimatesOnItsOwn)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    // Activated before the copy is made, so that the test can tell whether the playing state is
    // copied along.
    ASSERT_TRUE(kModel.spWalk->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    // The name mode is a static setting that affects later clones too, hence the Reset right after
    // the copy. Exact names matter here because the test looks up "bone" in the copy by name.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiNode> spCopy = static_cast<NiNode*>(kModel.spRoot->Clone());
    CloneSettings::Reset();
    ASSERT_TRUE(spCopy);
    NiControllerManager* pkManager = static_cast<NiControllerManager*>(
        spCopy->GetControllerOfType(&NiControllerManager::ms_kTypeRecord));
    ASSERT_NE(pkManager, nullptr);
    ASSERT_NE(pkManager, kModel.pkManager);
    NiControllerSequence* pkRun = pkManager->GetSequenceByName("run");
    ASSERT_NE(pkRun, nullptr);
    EXPECT_NE(pkRun, kModel.spRun.get());
    EXPECT_EQ(pkRun->GetOwner(), pkManager);
    ASSERT_NE(pkRun->GetBlock(0)->m_pkBlendInterp, nullptr);
    // The copy has been bound again to a blend of its own. With a shared one, sequences of both
    // models would mix into the same pose.
    EXPECT_NE(pkRun->GetBlock(0)->m_pkBlendInterp, kModel.Blend());
    NiAVObject* pkBone = spCopy->FindObjectByName("bone");
    ASSERT_NE(pkBone, nullptr);
    ASSERT_NE(pkBone, kModel.pkBone);

    // Copies start inactive; the source keeps playing.
    NiControllerSequence* pkWalk = pkManager->GetSequenceByName("walk");
    ASSERT_NE(pkWalk, nullptr);
    EXPECT_EQ(pkWalk->GetState(), NiControllerSequence::INACTIVE);
    EXPECT_NE(pkWalk->GetBlock(0)->m_spInterpolator.get(), kModel.spWalk->GetBlock(0)->m_spInterpolator.get());
    // The two models play different sequences at the same time: the copy's bone must reach 3 while
    // the source's stays at 1, so state shared between them would show as a wrong position.
    ASSERT_TRUE(pkRun->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    spCopy->Update(0.0f);
    kModel.spRoot->Update(0.0f);
    EXPECT_FLOAT_EQ(pkBone->GetTranslate().x, 3.0f);
    EXPECT_FLOAT_EQ(kModel.pkBone->GetTranslate().x, 1.0f);
}

TEST(ControllerSequenceTest, UnownedCloneHasItsOwnInterpolators)
{
    NiRefPtr<NiControllerSequence> spSequence = MakeBoneSequence("walk", "bone", 1.0f);
    spSequence->SetTextKeys(MakeTextKeys({TextKey(0.0f, "start")}).get());
    // Copied without a manager: the interpolators are duplicated while the text keys and the
    // palette are shared, so a text added to the palette through one sequence is also there for
    // the other.
    NiRefPtr<NiControllerSequence> spCopy = static_cast<NiControllerSequence*>(spSequence->Clone());
    EXPECT_STREQ(spCopy->GetName(), "walk");
    EXPECT_NE(spCopy->GetBlock(0)->m_spInterpolator.get(), spSequence->GetBlock(0)->m_spInterpolator.get());
    EXPECT_EQ(spCopy->GetTextKeys(), spSequence->GetTextKeys());
    EXPECT_EQ(spCopy->GetStringPalette(), spSequence->GetStringPalette());
    // Equality goes by content, since the interpolators were just shown to be different objects.
    EXPECT_TRUE(spCopy->IsEqual(spSequence.get()));
}

TEST(StringPaletteTest, GrowsAndSharesTexts)
{
    NiRefPtr<NiStringPalette> spPalette = new NiStringPalette(64);
    const std::string kLong(100, 'a');
    // 100 characters and the terminator take 101 bytes, more than the 64 reserved, so the buffer
    // grows to 128 and the next text starts at offset 101.
    EXPECT_EQ(spPalette->AddString(kLong.c_str()), 0);
    EXPECT_EQ(spPalette->GetCapacity(), 128u);
    EXPECT_EQ(spPalette->GetEnd(), 101u);
    EXPECT_EQ(spPalette->AddString("bone"), 101);
    // A text that is already stored gives its old offset instead of a second copy. A null text is
    // not stored and gives -1.
    EXPECT_EQ(spPalette->AddString(kLong.c_str()), 0);
    EXPECT_EQ(spPalette->AddString(nullptr), -1);
    EXPECT_STREQ(spPalette->GetText(101), "bone");
    // "bone" with its terminator fills 101 to 105, so 106 is the first offset past the used part,
    // though still inside the buffer.
    EXPECT_EQ(spPalette->GetText(106), nullptr);
    EXPECT_EQ(spPalette->GetText(-2), nullptr);
    // -1 is the valid offset for "no text"; other negative values, such as -2 above, are out of
    // range.
    EXPECT_TRUE(spPalette->IsValidOffset(-1));
}

TEST(ControllerSequenceStreamTest, RoundTripAtTheCurrentVersion)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiControllerSequence> spSequence = MakeBoneSequence("walk", "bone", 1.0f);
    spSequence->SetTextKeys(MakeTextKeys({TextKey(0.0f, "start"), TextKey(2.0f, "end")}).get());
    // The cycle type, the frequency and the root name are set so that the comparison after loading
    // covers values the test chose itself.
    spSequence->SetCycleType(NiControllerSequence::CLAMP);
    spSequence->SetFrequency(1.5f);
    spSequence->SetAccumRootName("root");
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spSequence.get());
    ASSERT_TRUE(spLoaded);
    ASSERT_TRUE(IsKindOf(&NiControllerSequence::ms_kTypeRecord, spLoaded.get()));
    const NiControllerSequence* pkLoaded = static_cast<const NiControllerSequence*>(spLoaded.get());
    EXPECT_TRUE(pkLoaded->IsEqual(spSequence.get()));
    // The tag holds an offset only, so reading "bone" shows that the palette came back and that
    // the tag points into it again.
    EXPECT_STREQ(pkLoaded->GetIDTag(0)->GetText(NiControllerSequence::IDTag::OBJECT_NAME), "bone");
    EXPECT_FLOAT_EQ(pkLoaded->FindTextKeyTime("end"), 2.0f);
}

TEST(ControllerSequenceStreamTest, SavedModelBindsItsSequencesWhenLoaded)
{
    AnimationLoaderScope kScope;
    ModelFixture kModel;
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(kModel.spRoot.get());
    ASSERT_TRUE(spLoaded);
    NiNode* pkRoot = static_cast<NiNode*>(spLoaded.get());
    NiControllerManager* pkManager =
        static_cast<NiControllerManager*>(pkRoot->GetControllerOfType(&NiControllerManager::ms_kTypeRecord));
    ASSERT_NE(pkManager, nullptr);
    EXPECT_EQ(pkManager->GetSequenceCount(), 2u);
    NiControllerSequence* pkWalk = pkManager->GetSequenceByName("walk");
    ASSERT_NE(pkWalk, nullptr);
    EXPECT_EQ(pkWalk->GetOwner(), pkManager);
    // The test never calls AddSequence on the loaded manager, so this link must have been made as
    // part of loading.
    ASSERT_NE(pkWalk->GetBlock(0)->m_pkBlendInterp, nullptr);
    ASSERT_TRUE(pkWalk->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    pkRoot->Update(0.0f);
    EXPECT_FLOAT_EQ(pkRoot->FindObjectByName("bone")->GetTranslate().x, 1.0f);
}

namespace
{
// A sequence record of one block for a version between 10.1.0.104 and 10.1.0.112: ID tags as
// texts; the blend link and priority up to 10.1.0.110.
std::vector<unsigned char> TextTagSequenceFile(uint32_t uiVersion)
{
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    // The reader takes the fields by position, so their order and widths must match the version
    // exactly; one field too many or too few shifts everything behind it.
    kBody.Text("walk").U32(1).U32(0);
    kBody.U32(NiObjectStream::kNullLinkId).U32(NiObjectStream::kNullLinkId);
    if (uiVersion <= NiObjectStream::PackVersion(10, 1, 0, 110))
        kBody.U32(NiObjectStream::kNullLinkId).U16(3);
    // The tag's five texts: object name, property type and controller type come first, in that
    // order. The null ones must load as offset -1, not as empty texts.
    kBody.Text("bone").Text(nullptr).Text("NiTransformController").Text(nullptr).Text(nullptr);
    // The integer 2 is read as CLAMP, and the last float, also 2, as the end key time.
    kBody.F32(1.0f).U32(NiObjectStream::kNullLinkId).I32(2).F32(1.0f).F32(0.0f).F32(0.0f).F32(2.0f);
    kBody.U32(NiObjectStream::kNullLinkId).Text("root");
    kFile.Top(kFile.Add("NiControllerSequence", kBody));
    return kFile.Build();
}
} // namespace

TEST(ControllerSequenceStreamTest, OlderRecordsWithTextTags)
{
    AnimationLoaderScope kScope;
    // One version on each side of the point where the blend link and priority disappear; both must
    // yield the same sequence.
    for (uint32_t uiVersion : {NiObjectStream::PackVersion(10, 1, 0, 110), NiObjectStream::PackVersion(10, 1, 0, 111)})
    {
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, TextTagSequenceFile(uiVersion))) << kStream.GetLastErrorText();
        NiRefPtr<NiControllerSequence> spSequence = NiControllerSequence::CreateFromStream(kStream, 0);
        ASSERT_TRUE(spSequence);
        EXPECT_STREQ(spSequence->GetName(), "walk");
        EXPECT_EQ(spSequence->GetCycleType(), NiControllerSequence::CLAMP);
        EXPECT_FLOAT_EQ(spSequence->GetEndKeyTime(), 2.0f);
        EXPECT_STREQ(spSequence->GetAccumRootName(), "root");
        // The record brings texts and no palette, so loading creates one. One block gives 320
        // bytes here, and the record of two blocks in OldFormAndControllerNames gives 640.
        EXPECT_EQ(spSequence->GetStringPalette()->GetCapacity(), 320u);
        const NiControllerSequence::IDTag* pkTag = spSequence->GetIDTag(0);
        EXPECT_STREQ(pkTag->GetText(NiControllerSequence::IDTag::OBJECT_NAME), "bone");
        EXPECT_STREQ(pkTag->GetText(NiControllerSequence::IDTag::CONTROLLER_TYPE), "NiTransformController");
        EXPECT_EQ(pkTag->m_aiOffsets[NiControllerSequence::IDTag::PROPERTY_TYPE], -1);
        // The file has a single sequence, so index 1 is past the end and gives null.
        EXPECT_EQ(NiControllerSequence::CreateFromStream(kStream, 1).get(), nullptr);
    }
}

TEST(ControllerSequenceStreamTest, MalformedLinksAndOffsets)
{
    AnimationLoaderScope kScope;
    // An ID-tag offset beyond its palette.
    {
        NiRefPtr<NiControllerSequence> spSequence = MakeBoneSequence("walk", "bone", 1.0f);
        NiControllerSequence::IDTag kTag = MakeTag(spSequence->GetStringPalette(), "other");
        kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = 4000;
        NiRefPtr<NiTransformInterpolator> spPose = new NiTransformInterpolator;
        spSequence->AddInterpolator(spPose.get(), kTag);
        // Saving accepts the bad offset; the check takes place on loading, which is why the file
        // can be made from a live object.
        const std::vector<unsigned char> kBytes = SceneFileSave({spSequence.get()});
        NiObjectStream kStream;
        EXPECT_FALSE(SceneFileLoad(kStream, kBytes));
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
    // A palette whose used length passes its buffer.
    {
        SceneFileBuilder kFile(NiObjectStream::kHighestVersion);
        SceneFileBytes kBody = kFile.ObjectPart();
        // The buffer holds 4 bytes, two texts of one letter with their terminators, while the used
        // length claims 9.
        kBody.I32(4).U8('a').U8(0).U8('b').U8(0).I32(9);
        kFile.Top(kFile.Add("NiStringPalette", kBody));
        NiObjectStream kStream;
        EXPECT_FALSE(SceneFileLoad(kStream, kFile.Build()));
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
    // An interpolator link naming a text-key object.
    {
        const uint32_t uiVersion = NiObjectStream::kHighestVersion;
        SceneFileBuilder kFile(uiVersion);
        SceneFileBytes kKeys = kFile.ObjectPart();
        kKeys.Text(nullptr).U32(0);
        SceneFileBytes kBody = kFile.ObjectPart();
        // Links count the records in the order they are added: the sequence is 0 and the text keys
        // are 1. The lone 1 after the 0 is therefore an interpolator link to an object of another
        // type.
        kBody.Text("walk").U32(1).U32(0).U32(1).U32(NiObjectStream::kNullLinkId);
        // All five tag offsets are -1, meaning no text, so they point nowhere in the palette that
        // the record leaves null.
        kBody.U32(NiObjectStream::kNullLinkId).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1);
        kBody.F32(1.0f).U32(NiObjectStream::kNullLinkId).I32(0).F32(1.0f).F32(0.0f).F32(2.0f);
        kBody.U32(NiObjectStream::kNullLinkId).Text(nullptr).U32(NiObjectStream::kNullLinkId);
        kFile.Top(kFile.Add("NiControllerSequence", kBody));
        kFile.Add("NiTextKeyExtraData", kKeys);
        NiObjectStream kStream;
        EXPECT_FALSE(SceneFileLoad(kStream, kFile.Build()));
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
}

TEST(ControllerSequenceStreamTest, OldFormAndControllerNames)
{
    AnimationLoaderScope kScope;
    // Files up to 10.1.0.103: target names and controllers; blocks without a controller go.
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 1, 0, 103);
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.Text("old").Text(nullptr).U32(NiObjectStream::kNullLinkId).U32(2);
    // Each entry is a target name and a controller link. Both links are null, so both entries are
    // dropped.
    kBody.Text("bone").U32(NiObjectStream::kNullLinkId).Text("bone").U32(NiObjectStream::kNullLinkId);
    kFile.Top(kFile.Add("NiControllerSequence", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    NiRefPtr<NiControllerSequence> spOld = NiControllerSequence::CreateFromStream(kStream, 0);
    ASSERT_TRUE(spOld);
    EXPECT_EQ(spOld->GetStringPalette()->GetCapacity(), 640u);
    EXPECT_EQ(spOld->GetGrowBy(), 12u);
    // In this old form the key range comes from the controllers, and with none left both ends stay
    // 0.
    EXPECT_FLOAT_EQ(spOld->GetBeginKeyTime(), 0.0f);
    EXPECT_FLOAT_EQ(spOld->GetEndKeyTime(), 0.0f);
    // Block 0 can be read although no entry was kept: it is reserved capacity without an
    // interpolator.
    EXPECT_FALSE(spOld->GetBlock(0)->m_spInterpolator);

    // A name with a property part names the property type.
    NiRefPtr<NiMaterialColorController> spController = new NiMaterialColorController;
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence("s", 1, 1);
    spSequence->SetCycleType(NiControllerSequence::CLAMP);
    // Set to true so that the test can see it cleared when the sequence takes the controller.
    spController->SetPlayBackwards(true);
    spController->SetInterpolator(new NiPoint3Interpolator(NiPoint3(1, 0, 0)));
    ASSERT_NE(spController->GetInterpolator(0), nullptr);
    // Line breaks split the name: "body" is the object, PROP announces a property and the last
    // part is its type. The next call passes a plain name, which leaves the property type unset.
    ASSERT_TRUE(spSequence->AddController("body\nPROP\nNiMaterialProperty", spController.get()));
    ASSERT_TRUE(spSequence->AddController("body", spController.get()));
    // Adding changes the controller itself: it takes over the sequence's cycle type, and playing
    // backwards is switched off.
    EXPECT_EQ(spController->GetCycleType(), NiTimeController::CLAMP);
    EXPECT_FALSE(spController->GetPlayBackwards());
    const NiControllerSequence::IDTag* pkTag = spSequence->GetIDTag(0);
    EXPECT_STREQ(pkTag->GetText(NiControllerSequence::IDTag::OBJECT_NAME), "body");
    EXPECT_STREQ(pkTag->GetText(NiControllerSequence::IDTag::PROPERTY_TYPE), "NiMaterialProperty");
    EXPECT_STREQ(pkTag->GetText(NiControllerSequence::IDTag::CONTROLLER_TYPE), "NiMaterialColorController");
    EXPECT_STREQ(pkTag->GetText(NiControllerSequence::IDTag::CONTROLLER_ID), spController->GetControllerId());
    EXPECT_EQ(spSequence->GetIDTag(1)->GetText(NiControllerSequence::IDTag::PROPERTY_TYPE), nullptr);
    // The sequence had room for one block and grew by one for the second. The same controller may
    // stand in both.
    EXPECT_EQ(spSequence->GetBlock(1)->m_spController.get(), spController.get());
}

TEST(ControllerManagerTest, CumulativeRootKeepsItsOwnAccumulatingController)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spRoot = static_cast<NiNode*>(NiNode::CreateObject());
    spRoot->SetName("root");
    NiRefPtr<NiNode> spBone = static_cast<NiNode*>(NiNode::CreateObject());
    spBone->SetName("bone");
    spRoot->AttachChild(spBone.get());
    // The root and the bone both own a transform controller before the manager exists, so binding
    // has to choose between these and the multi-target controller.
    NiRefPtr<NiTransformController> spRootController = new NiTransformController;
    spRootController->SetTarget(spRoot.get());
    NiRefPtr<NiTransformController> spBoneController = new NiTransformController;
    spBoneController->SetTarget(spBone.get());
    // The true makes the manager cumulative, which sets the root's motion apart from that of the
    // other objects.
    NiControllerManager* pkManager = new NiControllerManager(spRoot.get(), true);

    NiRefPtr<NiControllerSequence> spMove = new NiControllerSequence("move", 2, 0);
    NiRefPtr<NiTransformInterpolator> spA = new NiTransformInterpolator(NiPoint3(1, 0, 0), NiQuaternion(1, 0, 0, 0), 1);
    NiRefPtr<NiTransformInterpolator> spB = new NiTransformInterpolator(NiPoint3(2, 0, 0), NiQuaternion(1, 0, 0, 0), 1);
    spMove->AddInterpolator(spA.get(), MakeTag(spMove->GetStringPalette(), "root"));
    spMove->AddInterpolator(spB.get(), MakeTag(spMove->GetStringPalette(), "bone"));
    ASSERT_TRUE(pkManager->AddSequence(spMove.get()));
    EXPECT_EQ(spMove->GetAccumRoot(), spRoot.get());

    // The root's own controller drives it through an accumulating blend; the bone's own
    // controller left its chain for the multi-target controller.
    EXPECT_TRUE(IsKindOf(&NiBlendAccumTransformInterpolator::ms_kTypeRecord, spRootController->GetInterpolator(0)));
    // The flag marks that the manager now drives this controller, although it stays in the root's
    // own chain.
    EXPECT_TRUE(spRootController->GetManagerControlled());
    EXPECT_FALSE(spBone->HasController(spBoneController.get()));
    NiMultiTargetTransformController* pkMulti = static_cast<NiMultiTargetTransformController*>(
        spRoot->GetControllerOfType(&NiMultiTargetTransformController::ms_kTypeRecord));
    ASSERT_NE(pkMulti, nullptr);
    // The bone takes the first slot and the root takes none, since its own controller already
    // serves it.
    EXPECT_EQ(pkMulti->GetSlotTarget(0), spBone.get());
    EXPECT_EQ(pkMulti->GetSlotTarget(1), nullptr);
    for (uint32_t i = 0; i < 2; ++i)
    {
        const NiControllerSequence::ControlledBlock* pkBlock = spMove->GetBlock(i);
        // Binding may reorder the blocks, so each one is recognised by its object name and not by
        // the index it was added at.
        const char* pcObject = spMove->GetIDTag(i)->GetText(NiControllerSequence::IDTag::OBJECT_NAME);
        EXPECT_EQ(pkBlock->m_spController.get(), std::string(pcObject) == "root"
                                                     ? static_cast<NiInterpController*>(spRootController.get())
                                                     : static_cast<NiInterpController*>(pkMulti));
    }
}

TEST(ControllerSequenceStreamTest, OldFileKeyframeControllerBecomesAnInterpolatorBlock)
{
    AnimationLoaderScope kScope;
    // 10.1.0.103: a sequence naming "bone" with an old keyframe controller (clamp, frequency 2,
    // keys 0..2 moving x from 0 to 2).
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 1, 0, 103));
    SceneFileBytes kData = kFile.ObjectPart();
    // Two linear position keys of four floats each, a time and then x, y, z: x is 0 at time 0 and
    // 2 at time 2.
    kData.U32(0).U32(2).U32(LINKEY).Floats({0, 0, 0, 0, 2, 2, 0, 0}).U32(0);
    const uint32_t uiData = kFile.Add("NiKeyframeData", kData);
    SceneFileBytes kController = kFile.ObjectPart();
    kController.U32(NiObjectStream::kNullLinkId).U16(12).Floats({2, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
    kController.U32(uiData);
    // The records are built from the inside out, data, controller, sequence, because each needs
    // the link number that Add returned for the one before.
    const uint32_t uiController = kFile.Add("NiKeyframeController", kController);
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.Text("old").Text(nullptr).U32(NiObjectStream::kNullLinkId).U32(1).Text("bone").U32(uiController);
    kFile.Top(kFile.Add("NiControllerSequence", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    NiRefPtr<NiControllerSequence> spOld = NiControllerSequence::CreateFromStream(kStream, 0);
    ASSERT_TRUE(spOld);
    // The old sequence record has no cycle type, frequency or key range of its own; these values
    // were taken from its controller.
    EXPECT_EQ(spOld->GetCycleType(), NiControllerSequence::CLAMP);
    EXPECT_FLOAT_EQ(spOld->GetFrequency(), 2.0f);
    EXPECT_FLOAT_EQ(spOld->GetBeginKeyTime(), 0.0f);
    EXPECT_FLOAT_EQ(spOld->GetEndKeyTime(), 2.0f);
    ASSERT_TRUE(spOld->GetBlock(0)->m_spInterpolator);
    // The tag names the current controller class although the file held a NiKeyframeController;
    // binding to a model works from this name.
    EXPECT_STREQ(spOld->GetIDTag(0)->GetText(NiControllerSequence::IDTag::CONTROLLER_TYPE), "NiTransformController");

    // Bound to a model, it drives the bone at the sequence's frequency.
    ModelFixture kModel;
    ASSERT_TRUE(kModel.pkManager->AddSequence(spOld.get()));
    ASSERT_TRUE(spOld->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    EXPECT_FLOAT_EQ(kModel.BoneXAt(0.0f), 0.0f);
    // At frequency 2, time 0.5 is key time 1, where the linear keys give x = 1. Time 5 becomes 10
    // and is clamped to 2, so x stays at 2.
    EXPECT_FLOAT_EQ(kModel.BoneXAt(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(kModel.BoneXAt(5.0f), 2.0f);
}

TEST(ControllerSequenceStreamTest, OldSequenceFormConversion)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTransformController> spController = new NiTransformController;
    spController->SetInterpolator(new NiTransformInterpolator(NiPoint3(1, 0, 0), NiQuaternion(1, 0, 0, 0), 1));
    spController->SetCycleType(NiTimeController::CLAMP);
    spController->SetFrequency(0.5f);
    spController->SetBeginKeyTime(1.0f);
    spController->SetEndKeyTime(3.0f);

    NiControllerSequence::OldSequenceForm kForm;
    kForm.m_kName = "legacy";
    kForm.m_bHasName = true;
    // The three lists run in parallel: index i of each describes the same entry. "nobody" has no
    // controller and is dropped, so "bone" moves up to block 0.
    kForm.m_kTargetNames = {"nobody", "bone"};
    kForm.m_kHasTargetName = {true, true};
    kForm.m_kControllers = {nullptr, spController.get()};
    kForm.m_spTextKeys = MakeTextKeys({TextKey(1.0f, "start")});
    NiRefPtr<NiControllerSequence> spSequence = NiControllerSequence::CreateFromOldForm(kForm);
    ASSERT_TRUE(spSequence);
    EXPECT_STREQ(spSequence->GetName(), "legacy");
    // Capacity follows the two entries of the old form and not the one that was kept, which leaves
    // block 1 empty.
    EXPECT_EQ(spSequence->GetBlockCapacity(), 2u);
    EXPECT_EQ(spSequence->GetGrowBy(), 2u);
    // Cycle type, frequency and the range 1 to 3 come from the only controller that was given.
    EXPECT_EQ(spSequence->GetCycleType(), NiControllerSequence::CLAMP);
    EXPECT_FLOAT_EQ(spSequence->GetFrequency(), 0.5f);
    EXPECT_FLOAT_EQ(spSequence->GetBeginKeyTime(), 1.0f);
    EXPECT_FLOAT_EQ(spSequence->GetEndKeyTime(), 3.0f);
    EXPECT_FLOAT_EQ(spSequence->FindTextKeyTime("start"), 1.0f);
    // The form was given no root name, so it stays null until a manager supplies one.
    EXPECT_EQ(spSequence->GetAccumRootName(), nullptr);
    EXPECT_STREQ(spSequence->GetIDTag(0)->GetText(NiControllerSequence::IDTag::OBJECT_NAME), "bone");
    EXPECT_EQ(spSequence->GetBlock(0)->m_spController.get(), spController.get());
    EXPECT_FALSE(spSequence->GetBlock(1)->m_spInterpolator);
}

TEST(ControllerManagerTest, ModelWhoseRootIsAnimatedComparesAfterARoundTrip)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiNode> spRoot = static_cast<NiNode*>(NiNode::CreateObject());
    spRoot->SetName("root");
    NiRefPtr<NiNode> spBone = static_cast<NiNode*>(NiNode::CreateObject());
    spBone->SetName("bone");
    spRoot->AttachChild(spBone.get());
    NiControllerManager* pkManager = new NiControllerManager(spRoot.get(), false);
    // Not cumulative: the root's own transform goes under the multi-target controller too.
    NiRefPtr<NiControllerSequence> spSway = new NiControllerSequence("sway", 2, 0);
    NiRefPtr<NiTransformInterpolator> spA = new NiTransformInterpolator(NiPoint3(1, 0, 0), NiQuaternion(1, 0, 0, 0), 1);
    spSway->AddInterpolator(spA.get(), MakeTag(spSway->GetStringPalette(), "root"));
    // Both blocks use the same interpolator object; the tags alone decide which target each one
    // drives.
    spSway->AddInterpolator(spA.get(), MakeTag(spSway->GetStringPalette(), "bone"));
    ASSERT_TRUE(pkManager->AddSequence(spSway.get()));
    NiMultiTargetTransformController* pkMulti = static_cast<NiMultiTargetTransformController*>(
        spRoot->GetControllerOfType(&NiMultiTargetTransformController::ms_kTypeRecord));
    ASSERT_NE(pkMulti, nullptr);
    // The slot points back at the very node whose chain holds the controller, so the object graph
    // contains a loop.
    ASSERT_EQ(pkMulti->GetSlotTarget(0), spRoot.get());

    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(spRoot.get());
    ASSERT_TRUE(spLoaded);
    // The comparison has to come to an end in spite of that loop and still find the loaded model
    // equal.
    EXPECT_TRUE(spLoaded->IsEqual(spRoot.get()));
    // Moving one bone must make the models differ, which shows that the comparison reaches the
    // children and does not stop early at the loop.
    static_cast<NiNode*>(spLoaded.get())->FindObjectByName("bone")->SetTranslate(5, 0, 0);
    EXPECT_FALSE(spLoaded->IsEqual(spRoot.get()));
}
