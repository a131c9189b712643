// Character animation per frame: 1,000 characters of 40 bones each (clones of one sequence
// director), each cross-fading between two keyed sequences, advanced one frame (the director's
// step and the model's scene update, which runs the controller manager, the blend interpolators
// and the bone transforms), beside the bare evaluations of the same bones' interpolators (both
// sequences, 80 per character) in the same run.
#include "bench/AnimationBenchSupport.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/interpolators/NiInterpolator.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A prototype director with a 40-bone model and two sequences is built in memory and cloned once
// per character. Each clone is started on the idle sequence and then sent towards the walk, so
// that it is in the middle of a cross-fade before timing begins, and its interpolators are
// collected into a flat list. TimeFrameVersusBare then gets two functions, one that advances all
// characters by a frame and one that only evaluates the collected interpolators, and its totals
// become the counters. In every step the director is updated before the scene it drives.
constexpr uint32_t kCharacterCount = 1000;
constexpr uint32_t kBoneCount = 40;
constexpr uint32_t kKeyCount = 30;
constexpr float kLength = 1.0f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int32_t kIdle = 1;
constexpr int32_t kWalk = 2;

float KeyTimeOf(uint32_t i)
{
    // Dividing by the count less one puts the last key exactly on the end of the sequence: key 0
    // is at 0, key 29 at 29 / 29 = 1.0.
    return kLength * float(i) / float(kKeyCount - 1);
}

// Linear position, rotation and scale keys, different per bone and sequence.
NiTransformData* MakeData(uint32_t uiSeed)
{
    return MakeLinearTransformData(kKeyCount, [uiSeed](uint32_t i) {
        // The angle grows with the key and is shifted by the seed: key 10 with seed 100 gives 0.5
        // + 1.0 = 1.5. Its cosine and sine make a quaternion of unit length without normalising.
        const float fAngle = 0.05f * float(i) + 0.01f * float(uiSeed);
        return LinearTransformKeys{PosKey{KeyTimeOf(i), NiPoint3(float(i), std::sin(float(i + uiSeed)), 0.0f)},
                                   RotKey{KeyTimeOf(i), NiQuaternion(std::cos(fAngle), 0.0f, std::sin(fAngle), 0.0f)},
                                   FloatKey{KeyTimeOf(i), 1.0f}};
    });
}

std::string BoneName(uint32_t i)
{
    return "Bone" + std::to_string(i);
}

NiRefPtr<NiControllerSequence> MakeSequence(const char* pcName, uint32_t uiSeed)
{
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence(pcName, kBoneCount, 1);
    for (uint32_t i = 0; i < kBoneCount; ++i)
    {
        // The seeds of the two sequences do not overlap, since there are fewer than 100 bones:
        // sequence seed 1 gives 100 to 139 and seed 2 gives 200 to 239.
        NiRefPtr<NiTransformData> spData = MakeData(uiSeed * 100 + i);
        NiRefPtr<NiTransformInterpolator> spInterp = new NiTransformInterpolator(spData.get());
        // The block carries the same name that MakePrototype gives to the bone's node, so both
        // have to go through BoneName.
        AddTransformBlock(*spSequence, BoneName(i).c_str(), spInterp.get());
    }
    spSequence->SetKeyTimeRange(0.0f, kLength);
    return spSequence;
}

// One director on a 40-bone model with an idle and a walk sequence and a long cross-fade
// between them.
NiRefPtr<NiSequenceDirector> MakePrototype()
{
    NiRefPtr<NiNode> spScene = new NiNode;
    NiRefPtr<NiNode> spRoot = new NiNode;
    // The name must be the one passed to SetModelRoot below. The scene node above it has no name
    // and is what the director receives as its model.
    spRoot->SetName("Root");
    spScene->AttachChild(spRoot.get());
    for (uint32_t i = 0; i < kBoneCount; ++i)
    {
        NiRefPtr<NiNode> spBone = new NiNode;
        spBone->SetName(BoneName(i).c_str());
        spRoot->AttachChild(spBone.get());
    }
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelRoot("Root");
    spKfm->AddSequence(kIdle, "idle.kf", 0);
    spKfm->AddSequence(kWalk, "walk.kf", 0);
    // At steps of 1/60 a fade of 1.0e6 lasts sixty million frames, so the characters do not reach
    // the end of it while being measured.
    spKfm->SetTransition(kIdle, kWalk, NiKfmFile::TYPE_CROSSFADE, 1.0e6f);
    NiRefPtr<NiSequenceDirector> spDirector = new NiSequenceDirector(spKfm.get(), false);
    spDirector->ChangeModelRoot(spScene.get());
    spDirector->ChangeSequence(kIdle, MakeSequence("idle", 1).get());
    spDirector->ChangeSequence(kWalk, MakeSequence("walk", 2).get());
    return spDirector;
}

// The scene and the interpolators are plain pointers obtained through the director, so they may be
// used only while m_spDirector keeps the clone alive.
struct Character
{
    NiRefPtr<NiSequenceDirector> m_spDirector;
    NiAVObject* m_pkScene = nullptr;
    std::vector<NiInterpolator*> m_kInterpolators;
};

void BM_DirectorFrameVersusBareInterpolators(benchmark::State& state)
{
    EngineStartup();
    RegisterAnimationLoaders();
    NiRefPtr<NiSequenceDirector> spPrototype = MakePrototype();
    std::vector<Character> kCharacters(kCharacterCount);
    for (uint32_t c = 0; c < kCharacterCount; ++c)
    {
        Character& kChar = kCharacters[c];
        kChar.m_spDirector = spPrototype->Clone();
        kChar.m_pkScene = kChar.m_spDirector->GetSceneRoot();
        // Idle starts at once; the walk target cross-fades in for longer than the run lasts.
        kChar.m_spDirector->SetTargetSequence(kIdle);
        kChar.m_spDirector->Update(0.0f);
        kChar.m_pkScene->Update(0.0f);
        kChar.m_spDirector->SetTargetSequence(kWalk);
        kChar.m_spDirector->Update(kStep);
        kChar.m_pkScene->Update(kStep);
        for (int32_t iId : {kIdle, kWalk})
        {
            NiControllerSequence* pkSequence = kChar.m_spDirector->FindSequence(iId);
            // A sequence that is not found adds no interpolators, which the size check after the
            // loop then notices. Otherwise each sequence adds 40, in block order.
            for (uint32_t b = 0; pkSequence && b < pkSequence->GetBlockCapacity(); ++b)
                kChar.m_kInterpolators.push_back(pkSequence->GetBlock(b)->m_spInterpolator.get());
        }
    }
    // Looking at the first character is enough, because all are clones of one prototype and went
    // through the same steps.
    if (kCharacters[0].m_spDirector->GetTransitionState() != NiSequenceDirector::STATE_CROSSFADE ||
        kCharacters[0].m_kInterpolators.size() != 2 * kBoneCount)
    {
        state.SkipWithError("characters are not cross-fading two sequences");
        return;
    }

    NiQuatTransform kValue;
    const FrameVersusBareTimes kTimes = TimeFrameVersusBare(
        state, kStep, kStep, kLength,
        [&](float fTime) {
            for (Character& kChar : kCharacters)
            {
                kChar.m_spDirector->Update(fTime);
                kChar.m_pkScene->Update(fTime);
            }
        },
        [&](float fKeyTime) {
            for (Character& kChar : kCharacters)
            {
                for (NiInterpolator* pkInterp : kChar.m_kInterpolators)
                {
                    // The result goes into one shared value that is overwritten each time; nothing
                    // is blended or written to a bone, which is what makes this the lower bound.
                    pkInterp->UpdateTransform(fKeyTime, nullptr, kValue);
                    benchmark::DoNotOptimize(kValue);
                }
            }
        });
    // The guard avoids a division by zero when no frame was timed.
    const double dFrames = double(kTimes.m_ulFrames > 0 ? kTimes.m_ulFrames : 1);
    state.counters["frame_ms"] = kTimes.m_dFrameSeconds * 1e3 / dFrames;
    state.counters["bare_ms"] = kTimes.m_dBareSeconds * 1e3 / dFrames;
    state.counters["ratio"] = kTimes.m_dBareSeconds > 0.0 ? kTimes.m_dFrameSeconds / kTimes.m_dBareSeconds : 0.0;
    // One item is one character advanced by one frame, so 100 frames count as 100,000 items.
    state.SetItemsProcessed(int64_t(kTimes.m_ulFrames) * kCharacterCount);
}
// With manual time the benchmark reports the time handed to the state, and not the wall time of a
// loop that holds both measurements.
BENCHMARK(BM_DirectorFrameVersusBareInterpolators)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
