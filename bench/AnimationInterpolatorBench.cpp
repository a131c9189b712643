// Transform interpolator evaluation: 100,000 transform interpolators (a third each with linear,
// Bezier and TCB keys; 30 position, rotation and scale keys per channel) evaluated at increasing
// times, beside the same count of plain lerp / slerp calls over the same keys in the same run.
// Counters: nanoseconds per interpolator evaluation, per plain evaluation, and their ratio.
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
constexpr uint32_t kInterpolatorCount = 100000;
// At least 2 keys are needed: KeyTimeOf divides by kKeyCount - 1, and the plain loop clamps to the
// unsigned kKeyCount - 2.
constexpr uint32_t kKeyCount = 30;
// Distinct key sets per kind; the interpolators share them round robin (each keeps its own
// search indices and cache).
constexpr uint32_t kDataPerKind = 100;
constexpr float kDuration = 1.0f;
constexpr float kStep = 1.0f / 60.0f;

// Spreads the keys evenly from 0 to kDuration inclusive: key 0 is at 0, key 29 at 1.0, with 1/29
// (about 0.0345) between neighbours, so a step of 1/60 stays within one key pair for about two
// iterations.
float KeyTimeOf(uint32_t i)
{
    return kDuration * float(i) / float(kKeyCount - 1);
}

// A turn of fAngle radians about the axis (0.6, 0, 0.8). That axis has length 1 (0.36 + 0.64), so
// the quaternion is unit length without normalising. Neighbouring keys are 0.1 radians apart.
NiQuaternion RotationOf(uint32_t uiSeed, uint32_t i)
{
    const float fAngle = 0.1f * float(i) + 0.01f * float(uiSeed);
    const float s = std::sin(fAngle * 0.5f);
    return NiQuaternion(std::cos(fAngle * 0.5f), s * 0.6f, 0.0f, s * 0.8f);
}

NiPoint3 PositionOf(uint32_t uiSeed, uint32_t i)
{
    return NiPoint3(float(i), std::sin(float(i + uiSeed)), 0.5f * float(uiSeed % 7));
}

NiTransformData* MakeData(uint32_t eType, uint32_t uiSeed)
{
    NiTransformData* pkData = new NiTransformData;
    void* pvPos = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_POS, eType)](kKeyCount);
    void* pvRot = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, eType)](kKeyCount);
    void* pvScale = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, eType)](kKeyCount);
    const uint8_t ucPos = GetKeySize(KEYCONTENT_POS, eType);
    const uint8_t ucRot = GetKeySize(KEYCONTENT_ROT, eType);
    const uint8_t ucScale = GetKeySize(KEYCONTENT_FLOAT, eType);
    for (uint32_t i = 0; i < kKeyCount; ++i)
    {
        // Every key record starts with its time and value.
        PosKey kPos{KeyTimeOf(i), PositionOf(uiSeed, i)};
        RotKey kRot{KeyTimeOf(i), RotationOf(uiSeed, i)};
        FloatKey kScale{KeyTimeOf(i), 1.0f + 0.01f * float(i)};
        // Copies only the leading time and value, while the stride is the full record size for
        // eType. Any further fields of a Bezier or TCB record stay as CreateKeys left them.
        std::memcpy(KeyAt(pvPos, i, ucPos), &kPos, sizeof(kPos));
        std::memcpy(KeyAt(pvRot, i, ucRot), &kRot, sizeof(kRot));
        std::memcpy(KeyAt(pvScale, i, ucScale), &kScale, sizeof(kScale));
    }
    for (const auto& [pv, eContent, ucStride] :
         {std::tuple{pvPos, KEYCONTENT_POS, ucPos}, std::tuple{pvRot, KEYCONTENT_ROT, ucRot},
          std::tuple{pvScale, KEYCONTENT_FLOAT, ucScale}})
    {
        // Runs only after the loop above has filled every key, because the function works over the
        // whole array. A null table entry means that content and key type has nothing to derive.
        if (KeyOps::DerivedFn pfn = KeyOps::ComputeDerived[KeyOps::Cell(eContent, eType)])
            pfn(pv, kKeyCount, ucStride);
    }
    pkData->ReplacePositionKeys(pvPos, kKeyCount, eType);
    pkData->ReplaceRotationKeys(pvRot, kKeyCount, eType);
    pkData->ReplaceScaleKeys(pvScale, kKeyCount, eType);
    return pkData;
}

void BM_TransformInterpolatorsVersusPlainLerp(benchmark::State& state)
{
    const uint32_t aeTypes[3] = {LINKEY, BEZKEY, TCBKEY};
    // Holds 300 sets in order of kind: 0 to 99 linear, 100 to 199 Bezier, 200 to 299 TCB.
    std::vector<NiRefPtr<NiTransformData>> kData;
    for (uint32_t eType : aeTypes)
        for (uint32_t i = 0; i < kDataPerKind; ++i)
            kData.emplace_back(MakeData(eType, i));
    std::vector<NiRefPtr<NiTransformInterpolator>> kInterps;
    kInterps.reserve(kInterpolatorCount);
    // 100,000 is 333 rounds of 300 plus 100, so each linear set serves 334 interpolators and each
    // other set 333.
    for (uint32_t i = 0; i < kInterpolatorCount; ++i)
        kInterps.emplace_back(new NiTransformInterpolator(kData[i % kData.size()].get()));

    double dInterpSeconds = 0.0, dPlainSeconds = 0.0;
    float fTime = 0.0f;
    NiQuatTransform kValue;
    uint64_t ulEvaluations = 0;
    for (auto _ : state)
    {
        fTime += kStep;
        // One subtraction is enough because kStep is smaller than kDuration; the time stays within
        // the key range.
        if (fTime > kDuration)
            fTime -= kDuration;
        const auto t0 = std::chrono::steady_clock::now();
        for (const NiRefPtr<NiTransformInterpolator>& spInterp : kInterps)
        {
            spInterp->UpdateTransform(fTime, nullptr, kValue);
            benchmark::DoNotOptimize(kValue);
        }
        const auto t1 = std::chrono::steady_clock::now();
        // The plain work over the same keys: the pair index from the time, a lerp of the
        // positions and scales and a slerp of the rotations.
        const uint32_t uiKey = std::min(uint32_t(fTime / kDuration * float(kKeyCount - 1)), kKeyCount - 2);
        const float fT = (fTime - KeyTimeOf(uiKey)) / (KeyTimeOf(uiKey + 1) - KeyTimeOf(uiKey));
        for (uint32_t i = 0; i < kInterpolatorCount; ++i)
        {
            const NiTransformData& kD = *kData[i % kData.size()];
            const KeyChannel& kPos = kD.GetPositionChannel();
            const KeyChannel& kRot = kD.GetRotationChannel();
            const KeyChannel& kScale = kD.GetScaleChannel();
            // The cast holds for all three key types because each record begins with time and
            // value; Bezier and TCB keys are therefore blended here as if they were linear.
            const PosKey* pkP0 = static_cast<const PosKey*>(kPos.KeyAtIndex(uiKey));
            const PosKey* pkP1 = static_cast<const PosKey*>(kPos.KeyAtIndex(uiKey + 1));
            const RotKey* pkR0 = static_cast<const RotKey*>(kRot.KeyAtIndex(uiKey));
            const RotKey* pkR1 = static_cast<const RotKey*>(kRot.KeyAtIndex(uiKey + 1));
            const FloatKey* pkS0 = static_cast<const FloatKey*>(kScale.KeyAtIndex(uiKey));
            const FloatKey* pkS1 = static_cast<const FloatKey*>(kScale.KeyAtIndex(uiKey + 1));
            kValue.m_kTranslate = pkP0->kValue.Scale(1.0f - fT).Add(pkP1->kValue.Scale(fT));
            kValue.m_kRotate = NiQuaternion::FastSlerp(fT, pkR0->kValue, pkR1->kValue);
            kValue.m_fScale = LerpFloat(fT, pkS0->fValue, pkS1->fValue);
            benchmark::DoNotOptimize(kValue);
        }
        const auto t2 = std::chrono::steady_clock::now();
        const double dInterp = std::chrono::duration<double>(t1 - t0).count();
        dInterpSeconds += dInterp;
        dPlainSeconds += std::chrono::duration<double>(t2 - t1).count();
        ulEvaluations += kInterpolatorCount;
        // Only the interpolator pass is reported as iteration time; the plain pass reaches the
        // output through the counters.
        state.SetIterationTime(dInterp);
    }
    // Both passes make the same number of evaluations, so one count divides both sums; 1 replaces
    // zero to avoid dividing by it.
    const double dCount = double(ulEvaluations > 0 ? ulEvaluations : 1);
    state.counters["interp_ns"] = dInterpSeconds * 1e9 / dCount;
    state.counters["plain_ns"] = dPlainSeconds * 1e9 / dCount;
    state.counters["ratio"] = dPlainSeconds > 0.0 ? dInterpSeconds / dPlainSeconds : 0.0;
    state.SetItemsProcessed(int64_t(ulEvaluations));
}
// UseManualTime makes the library use the SetIterationTime values; otherwise the plain pass would
// count too.
BENCHMARK(BM_TransformInterpolatorsVersusPlainLerp)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
