#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/animation/tests/SequenceDirectorSupport.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int32_t A = 1;
constexpr int32_t B = 2;
constexpr int32_t C = 3;
constexpr float kUnsetTime = NiSequenceDirector::kTimeUnset;

// A model, control data naming sequences A (x = 0), B (x = 10) and C (x = 20), and a director bound
// to the model with the three sequences stored. Each sequence loops over 2 s with the keys
// "start" 0.5, "morph:step" 0.25 and "end" 1.0.
class DirectorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_spScene = MakeModel();
        m_spKfm = new NiKfmFile;
        m_spKfm->SetModelRoot("Root");
        for (int32_t iId : {A, B, C})
            m_spKfm->AddSequence(iId, "seq.kf", iId);
    }

    // Binds the director once the transitions are set.
    void Bind()
    {
        m_spDirector = new NiSequenceDirector(m_spKfm.get(), false);
        ASSERT_TRUE(m_spDirector->ChangeModelRoot(m_spScene.get()));
        const float afX[] = {0.0f, 10.0f, 20.0f};
        const char* apcNames[] = {"A", "B", "C"};
        for (int32_t iId : {A, B, C})
        {
            m_aspSequences[iId] = MakePoseSequence(
                apcNames[iId - 1], afX[iId - 1], 2.0f,
                {TextKey(0.25f, "morph:step"), TextKey(0.5f, "start"), TextKey(1.0f, "end")});
            ASSERT_TRUE(m_spDirector->ChangeSequence(iId, m_aspSequences[iId].get()));
        }
    }

    // The director's step and then the scene's; the bone's x.
    float Step(float fTime)
    {
        m_spDirector->Update(fTime);
        m_spScene->Update(fTime);
        return BoneX(m_spScene.get());
    }

    // Starts A at time 0 and asks for the target.
    void StartAThenTarget(int32_t iTarget)
    {
        ASSERT_TRUE(m_spDirector->SetTargetSequence(A));
        EXPECT_FLOAT_EQ(Step(0.0f), 0.0f);
        ASSERT_TRUE(m_spDirector->SetTargetSequence(iTarget));
    }

    // Steps through the times and checks the bone's x at each.
    void ExpectTrack(std::initializer_list<std::pair<float, float>> kTrack)
    {
        for (const auto& [fTime, fX] : kTrack)
            EXPECT_NEAR(Step(fTime), fX, 1.0e-3f) << "at " << fTime;
    }

    AnimationLoaderScope m_kScope;
    NiRefPtr<NiNode> m_spScene;
    NiRefPtr<NiKfmFile> m_spKfm;
    NiRefPtr<NiSequenceDirector> m_spDirector;
    NiRefPtr<NiControllerSequence> m_aspSequences[4];
};

TEST_F(DirectorFixture, TheFirstTargetStartsAtOnceWithTheManagerUpdateInTheSameCall)
{
    Bind();
    EXPECT_EQ(m_spDirector->GetControllerManager()->GetTarget(), m_spScene->FindObjectByName("Root"));
    EXPECT_EQ(m_spDirector->GetSequenceCount(), 3u);
    ASSERT_TRUE(m_spDirector->SetTargetSequence(B));
    m_spDirector->Update(3.0f);
    EXPECT_EQ(m_spDirector->GetCurrentId(), B);
    EXPECT_EQ(m_aspSequences[B]->GetState(), NiControllerSequence::ANIMATING);
    // The sequence's clock ran at once: it starts at 0 at this time.
    EXPECT_FLOAT_EQ(m_aspSequences[B]->GetLastScaledTime(), 0.0f);
    EXPECT_EQ(m_spDirector->GetTransitionState(), NiSequenceDirector::STATE_NONE);
    m_spScene->Update(3.0f);
    EXPECT_FLOAT_EQ(BoneX(m_spScene.get()), 10.0f);
}

TEST_F(DirectorFixture, BlendCrossFadeMorphAndDefaultSyncWeightsOverTime)
{
    struct Case
    {
        const char* pcName;
        int32_t eType;
        float fDuration;
        int32_t eState;
    };
    const Case akCases[] = {
        {"blend", NiKfmFile::TYPE_BLEND, 1.0f, NiSequenceDirector::STATE_BLEND},
        {"cross-fade", NiKfmFile::TYPE_CROSSFADE, 1.0f, NiSequenceDirector::STATE_CROSSFADE},
        {"morph", NiKfmFile::TYPE_MORPH, 1.0f, NiSequenceDirector::STATE_MORPH},
        // The default sync record: a morph of 0.25 s unless the file says otherwise.
        {"default sync", NiKfmFile::TYPE_DEFAULT_SYNC, 0.25f, NiSequenceDirector::STATE_MORPH},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        SetUp();
        m_spKfm->SetTransition(A, B, kCase.eType, 1.0f);
        Bind();
        StartAThenTarget(B);
        EXPECT_FLOAT_EQ(Step(1.0f), 0.0f);
        EXPECT_EQ(m_spDirector->GetTransitionState(), kCase.eState);
        EXPECT_EQ(m_spDirector->GetNextId(), B);
        EXPECT_FLOAT_EQ(m_spDirector->GetTransitionEndTime(), 1.0f + kCase.fDuration);
        const float d = kCase.fDuration;
        // B's weight rises linearly from 0 to 1 over the duration; x = 10 x weight.
        ExpectTrack({{1.0f + 0.25f * d, 2.5f}, {1.0f + 0.5f * d, 5.0f}, {1.0f + 0.75f * d, 7.5f}});
        // The transition ends only when the time is past its end.
        EXPECT_NEAR(Step(1.0f + d), 10.0f, 1.0e-3f);
        EXPECT_EQ(m_spDirector->GetCurrentId(), A);
        EXPECT_NEAR(Step(1.0f + d + 0.01f), 10.0f, 1.0e-3f);
        EXPECT_EQ(m_spDirector->GetCurrentId(), B);
        EXPECT_EQ(m_spDirector->GetNextId(), NiSequenceDirector::NO_SEQUENCE);
        EXPECT_EQ(m_spDirector->GetTransitionState(), NiSequenceDirector::STATE_NONE);
        EXPECT_EQ(m_aspSequences[A]->GetState(), NiControllerSequence::INACTIVE);
    }
}

TEST_F(DirectorFixture, ABlendWaitsForItsStartKeyAndLinesUpTheTargetKey)
{
    m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_BLEND, 0.5f);
    m_spKfm->AddTextKeyPair(A, B, "end", "start");
    Bind();
    StartAThenTarget(B);
    // At 0.2 A's next "end" is at 1.0: the blend waits for it.
    EXPECT_FLOAT_EQ(Step(0.2f), 0.0f);
    EXPECT_TRUE(m_spDirector->IsBlendDeferred());
    EXPECT_FLOAT_EQ(m_spDirector->GetTransitionStartTime(), 1.0f);
    EXPECT_FLOAT_EQ(m_spDirector->GetTransitionEndTime(), 1.5f);
    EXPECT_STREQ(m_spDirector->GetTargetTextKey(), "start");
    ExpectTrack({{0.6f, 0.0f}, {0.99f, 0.0f}, {1.0f, 0.0f}});
    EXPECT_FALSE(m_spDirector->IsBlendDeferred());
    // B holds the pose at its "start" key during the blend.
    EXPECT_FLOAT_EQ(m_aspSequences[B]->GetDestFrame(), 0.5f);
    ExpectTrack({{1.125f, 2.5f}, {1.25f, 5.0f}, {1.5f, 10.0f}, {1.6f, 10.0f}});
    EXPECT_EQ(m_spDirector->GetCurrentId(), B);
    // B continues from the key: 0.5 at the blend's end (1.5), so 0.6 at 1.6.
    EXPECT_NEAR(m_aspSequences[B]->GetLastScaledTime(), 0.6f, 1.0e-4f);
}

TEST_F(DirectorFixture, TextKeyPairsChooseTheEarliestStartAndTheFirstPairOnATie)
{
    struct Case
    {
        const char* pcName;
        std::vector<std::pair<const char*, const char*>> kPairs;
        float fStart;
        const char* pcTargetKey;
    };
    const Case akCases[] = {
        {"earliest key wins", {{"end", "end"}, {"start", "start"}}, 0.5f, "start"},
        {"first pair on a tie", {{"start", "first"}, {"start", "second"}}, 0.5f, "first"},
        {"no start key blends at once", {{"end", "end"}, {nullptr, "start"}}, 0.2f, "start"},
        {"a key never passed keeps waiting", {{"missing", "start"}}, kUnsetTime, nullptr},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        SetUp();
        m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_BLEND, 0.5f);
        for (const auto& [pcStart, pcTarget] : kCase.kPairs)
            m_spKfm->AddTextKeyPair(A, B, pcStart, pcTarget);
        Bind();
        StartAThenTarget(B);
        Step(0.2f);
        EXPECT_EQ(m_spDirector->GetTransitionState(), NiSequenceDirector::STATE_BLEND);
        EXPECT_FLOAT_EQ(m_spDirector->GetTransitionStartTime(), kCase.fStart);
        EXPECT_STREQ(m_spDirector->GetTargetTextKey(), kCase.pcTargetKey);
        EXPECT_EQ(m_spDirector->IsBlendDeferred(), kCase.fStart != 0.2f);
    }
}

TEST_F(DirectorFixture, AChainPlaysEachStepUntilJustBeforeItsEndKey)
{
    // A to C through B: A blends into B in 0.5 s, B plays until 0.0333 s before its "end" key,
    // then the stored B-to-C cross-fade runs.
    m_spKfm->SetTransition(A, C, NiKfmFile::TYPE_CHAIN, 0.0f);
    m_spKfm->AddChainStep(A, C, B, -1.0f);
    m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_BLEND, 0.5f);
    m_spKfm->SetTransition(B, C, NiKfmFile::TYPE_CROSSFADE, 0.5f);
    Bind();
    StartAThenTarget(C);
    EXPECT_FLOAT_EQ(Step(1.0f), 0.0f);
    EXPECT_TRUE(m_spDirector->IsChainActive());
    EXPECT_EQ(m_spDirector->GetNextId(), B);
    EXPECT_EQ(m_spDirector->GetChainIds(), (std::deque<int32_t>{B, C}));
    ExpectTrack({{1.25f, 5.0f}, {1.5f, 10.0f}});
    // 1.6: the blend is over and B plays; it left its held key frame at 1.5, so its sequence
    // time is t - 1.5 and its "end" (1.0) comes at 2.5.
    EXPECT_FLOAT_EQ(Step(1.6f), 10.0f);
    EXPECT_EQ(m_spDirector->GetCurrentId(), B);
    EXPECT_FLOAT_EQ(Step(1.7f), 10.0f);
    EXPECT_NEAR(m_spDirector->GetChainStepEndTime(), 2.5f - 0.0333f, 1.0e-4f);
    EXPECT_EQ(m_spDirector->GetChainIds(), (std::deque<int32_t>{C}));
    // Even a new target waits for the chain.
    EXPECT_TRUE(m_spDirector->SetTargetSequence(A));
    ExpectTrack({{2.46f, 10.0f}});
    EXPECT_EQ(m_spDirector->GetTransitionState(), NiSequenceDirector::STATE_NONE);
    ExpectTrack({{2.47f, 10.0f}});
    EXPECT_EQ(m_spDirector->GetTransitionState(), NiSequenceDirector::STATE_CROSSFADE);
    EXPECT_EQ(m_spDirector->GetNextId(), C);
    ExpectTrack({{2.72f, 15.0f}, {2.97f, 20.0f}, {3.0f, 20.0f}});
    EXPECT_EQ(m_spDirector->GetCurrentId(), C);
    // The chain ends on its destination; then the new target counts (no C-to-A transition is
    // stored, so C keeps playing).
    Step(3.1f);
    EXPECT_FALSE(m_spDirector->IsChainActive());
    EXPECT_FLOAT_EQ(Step(3.2f), 20.0f);
    EXPECT_EQ(m_spDirector->GetCurrentId(), C);
}

TEST_F(DirectorFixture, AChainStepWhoseEndKeyIsCloseHandsOverAtOnce)
{
    m_spKfm->SetTransition(A, C, NiKfmFile::TYPE_CHAIN, 0.0f);
    m_spKfm->AddChainStep(A, C, B, -1.0f);
    m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_CROSSFADE, 0.5f);
    m_spKfm->SetTransition(B, C, NiKfmFile::TYPE_CROSSFADE, 0.5f);
    Bind();
    StartAThenTarget(C);
    Step(1.0f);
    // B started over at 1.0 with the cross-fade, so its "end" comes at 2.0.
    Step(1.6f);
    EXPECT_EQ(m_spDirector->GetCurrentId(), B);
    Step(1.99f);
    EXPECT_FLOAT_EQ(m_spDirector->GetChainStepEndTime(), 1.99f);
    Step(2.0f);
    EXPECT_EQ(m_spDirector->GetNextId(), C);
}

TEST_F(DirectorFixture, ATargetChangeDuringAMorphWaitsForItsEnd)
{
    m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_MORPH, 1.0f);
    m_spKfm->SetTransition(B, C, NiKfmFile::TYPE_CROSSFADE, 1.0f);
    Bind();
    StartAThenTarget(B);
    Step(1.0f);
    ASSERT_TRUE(m_spDirector->SetTargetSequence(C));
    ExpectTrack({{1.5f, 5.0f}, {2.0f, 10.0f}});
    EXPECT_EQ(m_spDirector->GetNextId(), B);
    // 2.1: the morph ends; 2.2: the new target is approached from B.
    ExpectTrack({{2.1f, 10.0f}, {2.2f, 10.0f}, {2.7f, 15.0f}});
    EXPECT_EQ(m_spDirector->GetNextId(), C);
}

TEST_F(DirectorFixture, TargetsWithoutATransitionAndTheEmptyTarget)
{
    m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_BLEND, 1.0f);
    Bind();
    // Sequence 9 is the game's own: stored under an id the control data does not list.
    NiRefPtr<NiControllerSequence> spOwn = MakePoseSequence("own", 30.0f, 2.0f, {});
    ASSERT_TRUE(m_spDirector->ChangeSequence(9, spOwn.get()));
    EXPECT_EQ(m_spDirector->FindSequenceId("own"), 9);
    EXPECT_EQ(m_spDirector->FindSequenceId("none"), NiSequenceDirector::NO_SEQUENCE);

    EXPECT_FALSE(m_spDirector->SetTargetSequence(42));
    EXPECT_EQ(m_spDirector->GetTargetId(), NiSequenceDirector::NO_SEQUENCE);
    StartAThenTarget(C);
    // No A-to-C transition: the target stays pending and A keeps playing.
    ExpectTrack({{1.0f, 0.0f}, {2.0f, 0.0f}});
    EXPECT_EQ(m_spDirector->GetCurrentId(), A);
    EXPECT_EQ(m_spDirector->GetTargetId(), C);

    // The empty target stops the current sequence at once.
    EXPECT_TRUE(m_spDirector->SetTargetSequence(NiSequenceDirector::NO_SEQUENCE));
    m_spDirector->Update(3.0f);
    EXPECT_EQ(m_spDirector->GetCurrentId(), NiSequenceDirector::NO_SEQUENCE);
    EXPECT_EQ(m_aspSequences[A]->GetState(), NiControllerSequence::INACTIVE);

    // A current sequence without a record in the control data never starts a transition.
    ASSERT_TRUE(m_spDirector->SetTargetSequence(9));
    EXPECT_FLOAT_EQ(Step(4.0f), 30.0f);
    ASSERT_TRUE(m_spDirector->SetTargetSequence(A));
    ExpectTrack({{5.0f, 30.0f}, {6.0f, 30.0f}});
    EXPECT_EQ(m_spDirector->GetCurrentId(), 9);
}

TEST_F(DirectorFixture, ActivatedSequencesAndUnloading)
{
    m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_BLEND, 1.0f);
    Bind();
    // A synchronise-to id that is not loaded activates nothing.
    EXPECT_FALSE(m_spDirector->ActivateSequence(C, 1, true, 1.0f, 0.0f, 42));
    EXPECT_EQ(m_aspSequences[C]->GetState(), NiControllerSequence::INACTIVE);
    EXPECT_FALSE(m_spDirector->ActivateSequence(42, 1, true, 1.0f, 0.0f));
    // C eases in: deactivating it then fails and leaves it running.
    ASSERT_TRUE(m_spDirector->ActivateSequence(C, 1, true, 1.0f, 0.5f));
    EXPECT_EQ(m_spDirector->GetActiveIds(), (std::vector<int32_t>{C}));
    m_spScene->Update(0.0f);
    EXPECT_FALSE(m_spDirector->DeactivateSequence(C, 0.0f));
    EXPECT_EQ(m_aspSequences[C]->GetState(), NiControllerSequence::EASINGIN);
    // Easing in it mixes with A; once fully in, it plays over A by its higher priority.
    ASSERT_TRUE(m_spDirector->SetTargetSequence(A));
    const float fEasing = Step(0.25f);
    EXPECT_GT(fEasing, 0.0f);
    EXPECT_LT(fEasing, 20.0f);
    EXPECT_NEAR(Step(1.0f), 20.0f, 1.0e-3f);
    EXPECT_TRUE(m_spDirector->DeactivateSequence(C, 0.0f));
    EXPECT_TRUE(m_spDirector->GetActiveIds().empty());
    EXPECT_NEAR(Step(1.5f), 0.0f, 1.0e-3f);

    // Unloading the playing sequence resets the director: everything stops at once.
    ASSERT_TRUE(m_spDirector->ActivateSequence(C, 1, true, 1.0f, 0.0f));
    m_spDirector->UnloadSequence(A);
    EXPECT_EQ(m_spDirector->GetCurrentId(), NiSequenceDirector::NO_SEQUENCE);
    EXPECT_EQ(m_spDirector->GetTargetId(), NiSequenceDirector::NO_SEQUENCE);
    EXPECT_EQ(m_aspSequences[C]->GetState(), NiControllerSequence::INACTIVE);
    EXPECT_EQ(m_spDirector->FindSequence(A), nullptr);
    EXPECT_EQ(m_aspSequences[A]->GetOwner(), nullptr);
    EXPECT_EQ(m_spDirector->GetControllerManager()->GetSequenceCount(), 2u);
    EXPECT_FALSE(m_spDirector->SetTargetSequence(A));
}

TEST_F(DirectorFixture, ACloneSharesTheControlDataAndOwnsItsScene)
{
    m_spKfm->SetTransition(A, B, NiKfmFile::TYPE_CROSSFADE, 1.0f);
    Bind();
    const uint32_t uiKfmReferences = m_spKfm->GetRefCount();
    NiRefPtr<NiSequenceDirector> spClone = m_spDirector->Clone();
    ASSERT_TRUE(spClone);
    EXPECT_EQ(m_spKfm->GetRefCount(), uiKfmReferences + 1);
    EXPECT_EQ(spClone->GetKfmFile(), m_spKfm.get());
    EXPECT_NE(spClone->GetSceneRoot(), m_spDirector->GetSceneRoot());
    ASSERT_NE(spClone->GetControllerManager(), nullptr);
    EXPECT_NE(spClone->GetControllerManager(), m_spDirector->GetControllerManager());
    for (int32_t iId : {A, B, C})
    {
        ASSERT_NE(spClone->FindSequence(iId), nullptr);
        EXPECT_NE(spClone->FindSequence(iId), m_spDirector->FindSequence(iId));
        EXPECT_STREQ(spClone->FindSequence(iId)->GetName(), m_spDirector->FindSequence(iId)->GetName());
    }
    EXPECT_EQ(spClone->GetCurrentId(), NiSequenceDirector::NO_SEQUENCE);

    // Each plays on its own scene.
    NiNode* pkCloneScene = static_cast<NiNode*>(spClone->GetSceneRoot());
    ASSERT_TRUE(spClone->SetTargetSequence(B));
    spClone->Update(0.0f);
    pkCloneScene->Update(0.0f);
    ASSERT_TRUE(m_spDirector->SetTargetSequence(A));
    EXPECT_FLOAT_EQ(Step(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(BoneX(pkCloneScene), 10.0f);
}

// A stream that counts the files it loads.
class CountingStream : public NiObjectStream
{
public:
    bool LoadFile(const char* pcName) override
    {
        m_kLoaded.push_back(pcName);
        return NiObjectStream::LoadFile(pcName);
    }
    std::vector<std::string> m_kLoaded;
};

TEST(SequenceDirectorFileTest, CreateFromKfmLoadsTheModelAndEverySequence)
{
    AnimationLoaderScope kScope;
    const std::string kFolder = os::CreateTempDirectory("director");
    ASSERT_FALSE(kFolder.empty());
    ASSERT_TRUE(os::CreateDirectories((kFolder + "Kfm").c_str()));
    ASSERT_TRUE(os::CreateDirectories((kFolder + "Model").c_str()));
    auto save = [&](const std::string& kPath, std::initializer_list<NiObject*> kObjects) {
        const std::vector<unsigned char> kBytes = SceneFileSave(kObjects);
        ASSERT_TRUE(os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size()));
    };
    NiRefPtr<NiNode> spModel = MakeModel();
    save(kFolder + "Model\\body.nif", {spModel.get()});
    NiRefPtr<NiControllerSequence> spA = MakePoseSequence("A", 0.0f, 2.0f, {});
    NiRefPtr<NiControllerSequence> spB = MakePoseSequence("B", 10.0f, 2.0f, {});
    NiRefPtr<NiControllerSequence> spC = MakePoseSequence("C", 20.0f, 2.0f, {});
    save(kFolder + "Kfm\\ab.kf", {spA.get(), spB.get()});
    save(kFolder + "Kfm\\c.kf", {spC.get()});

    // Ids 1 and 38 share bucket 1 (38 first), 2 is next: ab.kf, ab.kf, c.kf in map order.
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath("..\\Model\\body.nif");
    spKfm->SetModelRoot("Root");
    spKfm->AddSequence(1, "ab.kf", 1);
    spKfm->AddSequence(38, "ab.kf", 0);
    spKfm->AddSequence(2, "c.kf", 0);
    spKfm->SetTransition(38, 1, NiKfmFile::TYPE_CROSSFADE, 1.0f);
    const std::vector<uint8_t> kBytes = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    const std::string kKfmPath = kFolder + "Kfm\\body.kfm";
    ASSERT_TRUE(os::WriteWholeFile(kKfmPath.c_str(), kBytes.data(), kBytes.size()));

    struct RootScope
    {
        explicit RootScope(const char* pcRoot) { NiKfmFile::SetResourceRoot(pcRoot); }
        ~RootScope() { NiKfmFile::SetResourceRoot(nullptr); }
    } kRoot(kFolder.c_str());
    CountingStream kStream;
    NiRefPtr<NiSequenceDirector> spDirector = NiSequenceDirector::CreateFromKfm(kKfmPath.c_str(), false, true, &kStream);
    ASSERT_TRUE(spDirector);
    EXPECT_EQ(kStream.m_kLoaded, (std::vector<std::string>{kFolder + "Model\\body.nif", kFolder + "Kfm\\ab.kf",
                                                           kFolder + "Kfm\\c.kf"}));
    EXPECT_STREQ(spDirector->FindSequence(38)->GetName(), "A");
    EXPECT_STREQ(spDirector->FindSequence(1)->GetName(), "B");
    EXPECT_STREQ(spDirector->FindSequence(2)->GetName(), "C");
    NiNode* pkScene = static_cast<NiNode*>(spDirector->GetSceneRoot());
    ASSERT_TRUE(spDirector->SetTargetSequence(38));
    spDirector->Update(0.0f);
    ASSERT_TRUE(spDirector->SetTargetSequence(1));
    spDirector->Update(1.0f);
    pkScene->Update(1.0f);
    spDirector->Update(1.5f);
    pkScene->Update(1.5f);
    EXPECT_NEAR(BoneX(pkScene), 5.0f, 1.0e-3f);

    // A control file whose model is missing gives no director; without the load flag the data
    // alone makes one.
    spKfm->SetModelPath("..\\Model\\missing.nif");
    const std::vector<uint8_t> kMissing = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    ASSERT_TRUE(os::WriteWholeFile(kKfmPath.c_str(), kMissing.data(), kMissing.size()));
    EXPECT_FALSE(NiSequenceDirector::CreateFromKfm(kKfmPath.c_str(), false, true));
    NiRefPtr<NiSequenceDirector> spLazy = NiSequenceDirector::CreateFromKfm(kKfmPath.c_str(), false, false);
    ASSERT_TRUE(spLazy);
    EXPECT_EQ(spLazy->GetSequenceCount(), 0u);
    EXPECT_FALSE(spLazy->LoadSequence(1, kStream, true));
    EXPECT_FALSE(NiSequenceDirector::CreateFromKfm((kFolder + "none.kfm").c_str(), false, false));
    os::RemoveDirectoryTree(kFolder.c_str());
}
} // namespace

namespace
{
TEST_F(DirectorFixture, ANewModelRootTakesOverTheSequences)
{
    Bind();
    NiRefPtr<NiNode> spOther = MakeModel();
    EXPECT_FALSE(m_spDirector->ChangeModelRoot(nullptr));
    NiRefPtr<NiNode> spNoRoot = new NiNode;
    EXPECT_FALSE(m_spDirector->ChangeModelRoot(spNoRoot.get()));
    ASSERT_TRUE(m_spDirector->ChangeModelRoot(spOther.get()));
    EXPECT_EQ(m_spDirector->GetSceneRoot(), spOther.get());
    EXPECT_EQ(m_spDirector->GetControllerManager()->GetTarget(), spOther->FindObjectByName("Root"));
    EXPECT_EQ(m_spDirector->GetControllerManager()->GetSequenceCount(), 3u);
    EXPECT_EQ(m_aspSequences[B]->GetOwner(), m_spDirector->GetControllerManager());
    ASSERT_TRUE(m_spDirector->SetTargetSequence(B));
    m_spDirector->Update(0.0f);
    spOther->Update(0.0f);
    EXPECT_FLOAT_EQ(BoneX(spOther.get()), 10.0f);
}
} // namespace

namespace
{
// A model whose bone carries a material with no controller on it.
NiRefPtr<NiNode> MakeModelWithMaterial()
{
    NiRefPtr<NiNode> spModel = MakeModel();
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spModel->FindObjectByName(BoneName(0).c_str())->AttachProperty(spMaterial.get());
    return spModel;
}

NiMaterialProperty* BoneMaterial(NiNode* pkScene)
{
    const NiRefPtrList<NiProperty>& kProperties = pkScene->FindObjectByName(BoneName(0).c_str())->GetPropertyList();
    return static_cast<NiMaterialProperty*>(kProperties.GetHead());
}

TEST(SequenceDirectorModelRootTest, AControllerTheNewModelLacksMovesOverWithItsSequence)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelRoot("Root");
    spKfm->AddSequence(A, "fade.kf", 0);
    NiRefPtr<NiSequenceDirector> spDirector = new NiSequenceDirector(spKfm.get(), false);
    NiRefPtr<NiNode> spFirst = MakeModelWithMaterial();
    ASSERT_TRUE(spDirector->ChangeModelRoot(spFirst.get()));

    // A fade sequence whose block carries its own alpha controller (as a keyframe file links it).
    NiRefPtr<NiControllerSequence> spFade = new NiControllerSequence("fade", 1, 1);
    NiControllerSequence::IDTag kTag;
    kTag.m_spPalette = spFade->GetStringPalette();
    kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = kTag.m_spPalette->AddString(BoneName(0).c_str());
    kTag.m_aiOffsets[NiControllerSequence::IDTag::PROPERTY_TYPE] = kTag.m_spPalette->AddString("NiMaterialProperty");
    kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] = kTag.m_spPalette->AddString("NiAlphaController");
    NiRefPtr<NiFloatInterpolator> spAlpha = new NiFloatInterpolator(0.25f);
    ASSERT_EQ(spFade->AddInterpolator(spAlpha.get(), kTag), 0);
    NiRefPtr<NiAlphaController> spController = new NiAlphaController;
    spFade->SetBlockController(0, spController.get());
    spFade->SetKeyTimeRange(0.0f, 2.0f);
    ASSERT_TRUE(spDirector->ChangeSequence(A, spFade.get()));
    ASSERT_EQ(spController->GetTarget(), BoneMaterial(spFirst.get()));

    // A freshly loaded model has no alpha controller: the sequence's own one moves onto it.
    NiRefPtr<NiNode> spSecond = MakeModelWithMaterial();
    ASSERT_TRUE(spDirector->ChangeModelRoot(spSecond.get()));
    EXPECT_EQ(spFade->GetBlock(0)->m_spController.get(), spController.get());
    EXPECT_NE(spFade->GetBlock(0)->m_pkBlendInterp, nullptr);
    EXPECT_EQ(spController->GetTarget(), BoneMaterial(spSecond.get()));

    // And the fade plays on the new model.
    ASSERT_TRUE(spDirector->SetTargetSequence(A));
    spDirector->Update(0.0f);
    spSecond->Update(0.5f);
    EXPECT_FLOAT_EQ(BoneMaterial(spSecond.get())->GetAlpha(), 0.25f);
}
} // namespace
