// Controller sequences: 1,000 characters of 40 bones each, every character blending two
// sequences (a cross-fade in progress: both weighted), advanced one frame per iteration through
// the controller manager and the multi-target transform controller; beside the bare evaluation
// of the same sequences' transform interpolators (two per bone) at the same time, in the same run.
// Counters: microseconds per character for the sequence path and for the bare evaluations, and
// their ratio.
#include "engine/animation/AnimationKeys.h"
#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiTransformData.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/core/scene/NiNode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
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
    NiTransformData* pkData = new NiTransformData;
    void* pvPos = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](kKeyCount);
    void* pvRot = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, LINKEY)](kKeyCount);
    void* pvScale = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](kKeyCount);
    const uint8_t ucPos = GetKeySize(KEYCONTENT_POS, LINKEY);
    const uint8_t ucRot = GetKeySize(KEYCONTENT_ROT, LINKEY);
    const uint8_t ucScale = GetKeySize(KEYCONTENT_FLOAT, LINKEY);
    for (uint32_t i = 0; i < kKeyCount; ++i)
    {
        const float fAngle = 0.1f * float(i) + 0.01f * float(uiSeed);
        PosKey kPos{KeyTimeOf(i), NiPoint3(float(i), std::sin(float(i + uiSeed)), 0.0f)};
        RotKey kRot{KeyTimeOf(i), NiQuaternion(std::cos(fAngle * 0.5f), 0.0f, 0.0f, std::sin(fAngle * 0.5f))};
        FloatKey kScale{KeyTimeOf(i), 1.0f + 0.01f * float(i)};
        std::memcpy(KeyAt(pvPos, i, ucPos), &kPos, sizeof(kPos));
        std::memcpy(KeyAt(pvRot, i, ucRot), &kRot, sizeof(kRot));
        std::memcpy(KeyAt(pvScale, i, ucScale), &kScale, sizeof(kScale));
    }
    pkData->ReplacePositionKeys(pvPos, kKeyCount, LINKEY);
    pkData->ReplaceRotationKeys(pvRot, kKeyCount, LINKEY);
    pkData->ReplaceScaleKeys(pvScale, kKeyCount, LINKEY);
    return pkData;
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
    NiStringPalette* pkPalette = spSequence->GetStringPalette();
    for (uint32_t b = 0; b < kBoneCount; ++b)
    {
        char acBone[16];
        std::snprintf(acBone, sizeof(acBone), "bone%u", b);
        NiControllerSequence::IDTag kTag;
        kTag.m_spPalette = pkPalette;
        kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = pkPalette->AddString(acBone);
        kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] = pkPalette->AddString("NiTransformController");
        NiRefPtr<NiTransformInterpolator> spInterp = new NiTransformInterpolator(kData[b].get());
        spSequence->AddInterpolator(spInterp.get(), kTag);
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

    double dSequenceSeconds = 0.0, dBareSeconds = 0.0;
    uint64_t ulFrames = 0;
    float fTime = 0.0f;
    NiQuatTransform kValue;
    for (auto _ : state)
    {
        fTime += kStep;
        const auto t0 = std::chrono::steady_clock::now();
        for (Character& kCharacter : kCharacters)
        {
            kCharacter.pkManager->Update(fTime);
            kCharacter.pkMulti->Update(fTime);
        }
        const auto t1 = std::chrono::steady_clock::now();
        const float fLocal = std::fmod(fTime, kDuration);
        for (Character& kCharacter : kCharacters)
        {
            for (const NiRefPtr<NiTransformInterpolator>& spInterp : kCharacter.kBare)
            {
                spInterp->UpdateTransform(fLocal, nullptr, kValue);
                benchmark::DoNotOptimize(kValue);
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        const double dSequence = std::chrono::duration<double>(t1 - t0).count();
        dSequenceSeconds += dSequence;
        dBareSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++ulFrames;
        state.SetIterationTime(dSequence);
    }
    const double dCharacters = double(ulFrames > 0 ? ulFrames : 1) * kCharacterCount;
    state.counters["sequence_us_per_character"] = dSequenceSeconds * 1e6 / dCharacters;
    state.counters["bare_us_per_character"] = dBareSeconds * 1e6 / dCharacters;
    state.counters["ratio"] = dBareSeconds > 0.0 ? dSequenceSeconds / dBareSeconds : 0.0;
}
BENCHMARK(BM_SequenceBlendVersusBareInterpolators)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
