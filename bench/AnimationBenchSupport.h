#pragma once
// Shared pieces of the animation benchmarks: transform data of linear keys, a sequence's
// transform block for a named bone, and the timed loop that measures one animation frame beside
// the bare evaluations of the same interpolators.
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/keys/NiTransformData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

// The three keys at one index of linear transform data.
struct LinearTransformKeys
{
    PosKey m_kPos;
    RotKey m_kRot;
    FloatKey m_kScale;
};

// Transform data of linear position, rotation and scale keys; kKeysAt(i) gives the keys at i.
template <class KeysAt>
NiTransformData* MakeLinearTransformData(uint32_t uiKeyCount, KeysAt kKeysAt)
{
    NiTransformData* pkData = new NiTransformData;
    void* pvPos = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](uiKeyCount);
    void* pvRot = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, LINKEY)](uiKeyCount);
    void* pvScale = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, LINKEY)](uiKeyCount);
    const uint8_t ucPos = GetKeySize(KEYCONTENT_POS, LINKEY);
    const uint8_t ucRot = GetKeySize(KEYCONTENT_ROT, LINKEY);
    const uint8_t ucScale = GetKeySize(KEYCONTENT_FLOAT, LINKEY);
    for (uint32_t i = 0; i < uiKeyCount; ++i)
    {
        const LinearTransformKeys kKeys = kKeysAt(i);
        std::memcpy(KeyAt(pvPos, i, ucPos), &kKeys.m_kPos, sizeof(kKeys.m_kPos));
        std::memcpy(KeyAt(pvRot, i, ucRot), &kKeys.m_kRot, sizeof(kKeys.m_kRot));
        std::memcpy(KeyAt(pvScale, i, ucScale), &kKeys.m_kScale, sizeof(kKeys.m_kScale));
    }
    pkData->ReplacePositionKeys(pvPos, uiKeyCount, LINKEY);
    pkData->ReplaceRotationKeys(pvRot, uiKeyCount, LINKEY);
    pkData->ReplaceScaleKeys(pvScale, uiKeyCount, LINKEY);
    return pkData;
}

// Adds the interpolator to the sequence as the transform block of the named bone.
inline void AddTransformBlock(NiControllerSequence& kSequence, const char* pcBone, NiInterpolator* pkInterpolator)
{
    NiControllerSequence::IDTag kTag;
    kTag.m_spPalette = kSequence.GetStringPalette();
    kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = kTag.m_spPalette->AddString(pcBone);
    kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] =
        kTag.m_spPalette->AddString("NiTransformController");
    kSequence.AddInterpolator(pkInterpolator, kTag);
}

struct FrameVersusBareTimes
{
    double m_dFrameSeconds = 0.0;
    double m_dBareSeconds = 0.0;
    uint64_t m_ulFrames = 0;
};

// The benchmark loop: each iteration steps the time, times kFrame(fTime) (the iteration's manual
// time) and then kBare(fKeyTime) at the time wrapped into the keys' length, and sums both.
template <class Frame, class Bare>
FrameVersusBareTimes TimeFrameVersusBare(benchmark::State& state, float fStartTime, float fStep, float fLength,
                                         Frame kFrame, Bare kBare)
{
    FrameVersusBareTimes kTimes;
    float fTime = fStartTime;
    for (auto _ : state)
    {
        fTime += fStep;
        const auto t0 = std::chrono::steady_clock::now();
        kFrame(fTime);
        const auto t1 = std::chrono::steady_clock::now();
        kBare(std::fmod(fTime, fLength));
        const auto t2 = std::chrono::steady_clock::now();
        const double dFrame = std::chrono::duration<double>(t1 - t0).count();
        kTimes.m_dFrameSeconds += dFrame;
        kTimes.m_dBareSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++kTimes.m_ulFrames;
        state.SetIterationTime(dFrame);
    }
    return kTimes;
}
