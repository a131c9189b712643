// Controller sequences: 1,000 characters of 40 bones each, every character blending two
// sequences (a cross-fade in progress: both weighted), advanced one frame per iteration through
// the controller manager and the multi-target transform controller; beside the bare evaluation
// of the same sequences' transform interpolators (two per bone) at the same time, in the same run.
// Counters: microseconds per character for the sequence path and for the bare evaluations, and
// their ratio.
#include "bench/AnimationBenchSupport.h"
#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr uint32_t kCharacterCount = 1000;
constexpr uint32_t kBoneCount = 40;
constexpr uint32_t kKeyCount = 30;
constexpr float kDuration = 1.0f;
constexpr float kStep = 1.0f / 60.0f;

float KeyTimeOf(uint32_t i)
{
    return kDuration * float(i) / float(kKeyCount - 1);
}

// Linear position, rotation and scale keys; the seed varies the motion per bone and sequence.
NiTransformData* MakeData(uint32_t uiSeed)
{
    return MakeLinearTransformData(kKeyCount, [uiSeed](uint32_t i) {
        const float fAngle = 0.1f * float(i) + 0.01f * float(uiSeed);
        return LinearTransformKeys{
            PosKey{KeyTimeOf(i), NiPoint3(float(i), std::sin(float(i + uiSeed)), 0.0f)},
            RotKey{KeyTimeOf(i), NiQuaternion(std::cos(fAngle * 0.5f), 0.0f, 0.0f, std::sin(fAngle * 0.5f))},
            FloatKey{KeyTimeOf(i), 1.0f + 0.01f * float(i)}};
    });
}

struct Character
{
    NiRefPtr<NiNode> spRoot;
    NiControllerManager* pkManager = nullptr;
    NiTimeController* pkMulti = nullptr;
    std::vector<NiRefPtr<NiTransformInterpolator>> kBare;
};

// A sequence of one transform block per bone; each interpolator of its own over shared data.
NiRefPtr<NiControllerSequence> MakeSequence(const char* pcName, const std::vector<NiRefPtr<NiTransformData>>& kData,
                                            std::vector<NiRefPtr<NiTransformInterpolator>>& rkBare)
{
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence(pcName, kBoneCount, 0);
    spSequence->SetKeyTimeRange(0.0f, kDuration);
    for (uint32_t b = 0; b < kBoneCount; ++b)
    {
        char acBone[16];
        std::snprintf(acBone, sizeof(acBone), "bone%u", b);
        NiRefPtr<NiTransformInterpolator> spInterp = new NiTransformInterpolator(kData[b].get());
        AddTransformBlock(*spSequence, acBone, spInterp.get());
        // The bare twin: the same data, its own search caches.
        rkBare.emplace_back(new NiTransformInterpolator(kData[b].get()));
    }
    return spSequence;
}

void BM_SequenceBlendVersusBareInterpolators(benchmark::State& state)
{
    std::vector<NiRefPtr<NiTransformData>> kWalkData, kRunData;
    for (uint32_t b = 0; b < kBoneCount; ++b)
    {
        kWalkData.emplace_back(MakeData(b));
        kRunData.emplace_back(MakeData(b + 100));
    }
    std::vector<Character> kCharacters(kCharacterCount);
    for (Character& kCharacter : kCharacters)
    {
        kCharacter.spRoot = static_cast<NiNode*>(NiNode::CreateObject());
        kCharacter.spRoot->SetName("root");
        for (uint32_t b = 0; b < kBoneCount; ++b)
        {
            NiRefPtr<NiNode> spBone = static_cast<NiNode*>(NiNode::CreateObject());
            char acBone[16];
            std::snprintf(acBone, sizeof(acBone), "bone%u", b);
            spBone->SetName(acBone);
            kCharacter.spRoot->AttachChild(spBone.get());
        }
        kCharacter.pkManager = new NiControllerManager(kCharacter.spRoot.get(), false);
        NiRefPtr<NiControllerSequence> spWalk = MakeSequence("walk", kWalkData, kCharacter.kBare);
        NiRefPtr<NiControllerSequence> spRun = MakeSequence("run", kRunData, kCharacter.kBare);
        kCharacter.pkManager->AddSequence(spWalk.get());
        kCharacter.pkManager->AddSequence(spRun.get());
        kCharacter.pkMulti = kCharacter.pkManager->GetNext();
        spWalk->Activate(0, true, 1.0f, 0.0f, nullptr, false);
        // A cross-fade that lasts the whole run keeps both sequences weighted.
        kCharacter.pkManager->CrossFade(spWalk.get(), spRun.get(), 1.0e6f, 0, true, 1.0f, nullptr);
    }

    NiQuatTransform kValue;
    const FrameVersusBareTimes kTimes = TimeFrameVersusBare(
        state, 0.0f, kStep, kDuration,
        [&](float fTime) {
            for (Character& kCharacter : kCharacters)
            {
                kCharacter.pkManager->Update(fTime);
                kCharacter.pkMulti->Update(fTime);
            }
        },
        [&](float fLocal) {
            for (Character& kCharacter : kCharacters)
            {
                for (const NiRefPtr<NiTransformInterpolator>& spInterp : kCharacter.kBare)
                {
                    spInterp->UpdateTransform(fLocal, nullptr, kValue);
                    benchmark::DoNotOptimize(kValue);
                }
            }
        });
    const double dCharacters = double(kTimes.m_ulFrames > 0 ? kTimes.m_ulFrames : 1) * kCharacterCount;
    state.counters["sequence_us_per_character"] = kTimes.m_dFrameSeconds * 1e6 / dCharacters;
    state.counters["bare_us_per_character"] = kTimes.m_dBareSeconds * 1e6 / dCharacters;
    state.counters["ratio"] = kTimes.m_dBareSeconds > 0.0 ? kTimes.m_dFrameSeconds / kTimes.m_dBareSeconds : 0.0;
}
BENCHMARK(BM_SequenceBlendVersusBareInterpolators)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
