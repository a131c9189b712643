/*
 * Drives a particle system from animation time: it turns birth-rate and on/off tracks into
 * particle births, advances the system, resets it when time loops, and switches modifiers on and
 * off. For births, Update picks the two source tracks and the time, splits the stretch since the
 * last emission wherever the time wraps or the emitter switches, and passes the pieces to
 * EmitSpan, which hands ages to the emitter. The last emission time carries over between updates,
 * so it has to be cleared or set anew whenever the time line jumps. A separate data object holds
 * the keys of older files until link resolution converts them into interpolators.
 */
#include "engine/particle/NiPSysControllers.h"
#include "engine/particle/NiPSysVersions.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/object/NiObjectNET.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysEmitter.h"
#include "engine/particle/NiParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
constexpr float kNone = NiPSysEmitterCtlr::kNoTime;
// Ages handed to the emitter per call: a span of any length is emitted in batches of this size.
constexpr uint32_t kAgeBatch = 4096;

// The sentinel is compared exactly, so an unset time must be assigned from kNone and never be the
// result of arithmetic.
bool IsSet(float fTime)
{
    return fTime != kNone;
}

float KeyTimeAt(const NiKeyBasedInterpolator* pkInterp, uint32_t uiIndex)
{
    return KeyTime(pkInterp->GetKeyAt(uiIndex, 0));
}

bool BoolKeyValue(const NiKeyBasedInterpolator* pkInterp, uint32_t uiIndex)
{
    return static_cast<const BoolKey*>(pkInterp->GetKeyAt(uiIndex, 0))->ucValue != 0;
}
} // namespace

// ---- NiPSysEmitterCtlr ---------------------------------------------------------------------------

NiPSysEmitterCtlr::NiPSysEmitterCtlr() = default;
NiPSysEmitterCtlr::NiPSysEmitterCtlr(const char* pcEmitterName) : NiPSysModifierCtlr(pcEmitterName) {}
NiPSysEmitterCtlr::~NiPSysEmitterCtlr() = default;

NiObject* NiPSysEmitterCtlr::CreateObject()
{
    return new NiPSysEmitterCtlr;
}

// Forgetting the last emission time keeps a restart from emitting for the whole pause.
void NiPSysEmitterCtlr::Stop()
{
    m_fLastEmitTime = kNone;
    NiPSysModifierCtlr::Stop();
}

bool NiPSysEmitterCtlr::TargetHasModifier(NiObjectNET* pkTarget) const
{
    return TargetHasModifierOfKind(pkTarget, NiPSysEmitter::ms_kTypeRecord);
}

// A track that can't be evaluated counts as rate 0, which EmitSpan turns into no births.
float NiPSysEmitterCtlr::RateAt(NiFloatInterpolator* pkRate, float fTime)
{
    float fRate = 0.0f;
    if (!pkRate->UpdateFloat(fTime, m_pTarget, fRate))
        return 0.0f;
    return fRate;
}

// Births lie on a fixed grid at fAnchor + k / fRate, and a call emits the points after fFrom up to
// the earlier of fEnd and fRunEnd. Because the grid doesn't depend on the update steps, splitting
// a span neither loses nor repeats births. With rate 10, anchor 0, fFrom 0.25 and fEnd 0.5, the
// indices run from 2 to 5, so points 3, 4 and 5 are born with ages 0.2, 0.1 and 0. The modifier
// must already be known to be an emitter, which Update checks.
void NiPSysEmitterCtlr::EmitSpan(float fTime, float fEnd, float fFrom, float fAnchor, float fRunEnd, float fRate)
{
    // Written as a negated conjunction so that NaN in any of these comparisons also ends the call.
    if (!(fRate > 0.0f && fAnchor < fRunEnd && fEnd > fAnchor && fFrom < fRunEnd))
        return;
    NiPSysEmitter* pkEmitter = static_cast<NiPSysEmitter*>(GetModifierPointer());
    const double dD = double(std::min(fEnd, fRunEnd)) - double(fAnchor);
    const double dX = std::max(double(fFrom) - double(fAnchor), 0.0);
    // Grid indices as 32-bit counts (clamped so that absurd rates cannot overflow them).
    const double dI0 = std::min(std::trunc(dX * fRate), 4294967295.0);
    const double dI1 = std::min(std::trunc(dD * fRate), 4294967295.0);
    // No grid point falls in this span, yet the emitter is still called with the time and no ages.
    if (dI1 <= dI0)
    {
        pkEmitter->EmitParticles(fTime, 0, nullptr);
        return;
    }
    // Grid point k is born D - k / rate before the time. Only the points a particle can still be
    // alive at are handed over: none older than the longest life span the emitter draws, and of
    // the rest no more than the system's capacity, the youngest (a long span, such as a time far
    // in the future, would otherwise hand billions of ages that are all skipped).
    uint64_t uiFirst = uint64_t(dI0) + 1;
    const uint64_t uiLast = uint64_t(dI1);
    // Half the variation is added because it can lengthen a life by that much. At rate 10, a span
    // of 100 and a longest life of 2, dOldest is 980 - 1 = 979, so points 1 to 978 are skipped.
    const double dMaxLife = double(pkEmitter->m_fLifeSpan) + 0.5 * std::fabs(double(pkEmitter->m_fLifeSpanVar));
    if (std::isfinite(dMaxLife))
    {
        // One grid point of slack for the float ages; the emitter checks each age again.
        const double dOldest = std::floor((dD - dMaxLife) * double(fRate)) - 1.0;
        if (dOldest > double(uiLast))
            uiFirst = uiLast + 1;
        else if (dOldest > double(uiFirst))
            uiFirst = uint64_t(dOldest);
    }
    NiParticleSystem* pkSystem =
        static_cast<NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<NiObject*>(m_pTarget)));
    const NiPSysData* pkData = pkSystem ? pkSystem->GetPSysData() : nullptr;
    const uint64_t uiCapacity = pkData ? pkData->GetCapacity() : 0;
    // Checking the order first keeps the unsigned subtraction from wrapping. With last point 1000
    // and capacity 10, the first becomes 991; with capacity 0 it passes the last, and the empty
    // case below takes over.
    if (uiFirst <= uiLast && uiLast - uiFirst + 1 > uiCapacity)
        uiFirst = uiLast - uiCapacity + 1;
    if (uiFirst > uiLast)
    {
        pkEmitter->EmitParticles(fTime, 0, nullptr);
        return;
    }
    const uint32_t uiCount = uint32_t(uiLast - uiFirst + 1);
    const float fStep = 1.0f / fRate;
    const float fD = float(dD);
    uint32_t uiDone = 0;
    // Ages go out oldest first, in a buffer reused between batches: 10000 births make batches of
    // 4096, 4096 and 1808. When the emitter returns false, the remaining ages are dropped.
    while (uiDone < uiCount)
    {
        const uint32_t uiBatch = std::min(uiCount - uiDone, kAgeBatch);
        m_kAges.clear();
        for (uint32_t j = 0; j < uiBatch; ++j)
        {
            const uint64_t k = uiFirst + uiDone + j;
            m_kAges.push_back(fD - float(k) * fStep);
        }
        uiDone += uiBatch;
        if (!pkEmitter->EmitParticles(fTime, uiBatch, m_kAges.data()))
            break;
    }
}

// Chooses the tracks and the time to sample, then handles three cases: a keyed on/off track, a
// constantly active emitter with a constant rate, and a constantly active one with a keyed rate.
// An earlier time than the last update means time was turned back, so the last emission time is
// dropped before anything else is decided.
void NiPSysEmitterCtlr::Update(float fTime)
{
    if (GetLastTime() > fTime)
        m_fLastEmitTime = kNone;
    NiParticleSystem* pkSystem =
        static_cast<NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<NiObject*>(m_pTarget)));
    if (pkSystem == nullptr || !IsKindOf(&NiPSysEmitter::ms_kTypeRecord, GetModifierPointer()))
        return;
    if (GetManagerControlled())
        m_fLastScaledTime = kNone;
    if (ShouldSkipUpdate(fTime))
        return;
    const float fScaled = GetComputeScaledTime() ? GetLastScaledTime() : fTime;
    if (!m_spInterpolator || !m_spEmitterActive)
        return;

    // What to evaluate: the interpolators themselves, or the highest-weighted items of blends.
    NiInterpolator* pkActiveSource = nullptr;
    float fA = kNone;
    if (NiBlendBoolInterpolator* pkBlend = static_cast<NiBlendBoolInterpolator*>(
            CastIfKindOf(&NiBlendBoolInterpolator::ms_kTypeRecord, m_spEmitterActive.get())))
    {
        // Weights are normalised before the highest share is looked up. Only that one item is
        // used, not a mix, since the code below needs the keys of a single track. With no valid
        // item the source stays null and the update ends at the kind check.
        pkBlend->NormalizeWeights();
        const uint8_t ucIndex = pkBlend->GetHighestShareIndex();
        if (ucIndex != NiBlendInterpolator::kInvalidIndex)
        {
            if (ucIndex == pkBlend->GetSingleIndex())
            {
                pkActiveSource = pkBlend->GetSingleInterpolator();
                fA = pkBlend->GetSingleTime();
            }
            else if (const NiBlendInterpolator::BlendItem* pkItem = pkBlend->GetItem(ucIndex))
            {
                pkActiveSource = pkItem->m_spInterpolator.get();
                fA = pkItem->m_fTime;
            }
        }
    }
    else
    {
        pkActiveSource = m_spEmitterActive.get();
    }
    NiInterpolator* pkRateSource = nullptr;
    float fB = kNone;
    if (NiBlendFloatInterpolator* pkBlend = static_cast<NiBlendFloatInterpolator*>(
            CastIfKindOf(&NiBlendFloatInterpolator::ms_kTypeRecord, m_spInterpolator.get())))
    {
        pkBlend->NormalizeWeights();
        const uint8_t ucIndex = pkBlend->GetHighestShareIndex();
        if (ucIndex != NiBlendInterpolator::kInvalidIndex)
        {
            if (ucIndex == pkBlend->GetSingleIndex())
            {
                pkRateSource = pkBlend->GetSingleInterpolator();
                fB = pkBlend->GetSingleTime();
            }
            else if (const NiBlendInterpolator::BlendItem* pkItem = pkBlend->GetItem(ucIndex))
            {
                pkRateSource = pkItem->m_spInterpolator.get();
                fB = pkItem->m_fTime;
            }
        }
    }
    else
    {
        pkRateSource = m_spInterpolator.get();
    }
    NiBoolInterpolator* pkActive =
        static_cast<NiBoolInterpolator*>(CastIfKindOf(&NiBoolInterpolator::ms_kTypeRecord, pkActiveSource));
    NiFloatInterpolator* pkRate =
        static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkRateSource));
    if (pkActive == nullptr || pkRate == nullptr)
        return;

    // The current time: the birth-rate item's time, else the scaled time when neither blend
    // gives one. An on/off blend time without a birth-rate time leaves no time to emit at.
    float fT = 0.0f;
    if (IsSet(fB))
        fT = fB;
    else if (!IsSet(fA))
        fT = fScaled;
    else
        return;

    // A different birth-rate track brings its own time line, so measuring from the old emission
    // time would give a meaningless span. This update therefore only records the new time and
    // on/off state; births resume with the next one.
    if (GetManagerControlled() && pkRate != m_pkLastBirthRateInterpolator)
    {
        m_fLastEmitTime = fT;
        uint8_t ucValue = 0;
        m_bLastActive = pkActive->UpdateBool(fT, m_pTarget, ucValue) && ucValue != 0;
        m_pkLastBirthRateInterpolator = pkRate;
        return;
    }
    m_pkLastBirthRateInterpolator = pkRate;

    const float fS = pkSystem->GetLastTime();
    const bool bActivePosed = pkActive->IsChannelPosed(0);
    // A track with neither keys nor a constant pose says nothing about whether the emitter is on,
    // so nothing is emitted.
    if (pkActive->GetKeyCount(0) == 0 && !bActivePosed)
        return;
    if (!bActivePosed)
    {
        UpdateKeyedActive(pkActive, pkRate, fT, fS);
        return;
    }

    // A posed channel has the same value at any time, so it can be sampled at 0.
    uint8_t ucOn = 0;
    if (!pkActive->UpdateBool(0.0f, m_pTarget, ucOn) || ucOn == 0)
        return;
    float fL = m_fLastEmitTime;
    m_fLastEmitTime = fT;
    if (pkRate->IsChannelPosed(0))
    {
        float fRate = 0.0f;
        if (!pkRate->UpdateFloat(0.0f, m_pTarget, fRate))
            return;
        // The first span runs from the grid's anchor (the unset time would overflow the sums).
        if (!IsSet(fL))
            fL = 0.0f;
        float fDt = fT - fL;
        // Time has looped, so the span restarts at 0 and only the part after the loop is emitted:
        // from 9.5 to 0.2 the span becomes 0 to 0.2.
        if (fL > fT)
        {
            fL = 0.0f;
            fDt = fT;
        }
        // The emitter receives system time, not track time: with the system at 20 and a track step
        // from 1 to 1.5, it gets 20.5. Without a system time the sum comes back to fT.
        const float fBase = IsSet(fS) ? fS : fT - fDt;
        EmitSpan(fBase + fDt, fT, fL, 0.0f, fT, fRate);
        return;
    }

    const uint32_t uiRateKeys = pkRate->GetKeyCount(0);
    if (uiRateKeys == 0)
        return;
    const float fF = KeyTimeAt(pkRate, 0);
    const float fG = KeyTimeAt(pkRate, uiRateKeys - 1);
    if (!IsSet(fL))
        fL = fF;
    // A wrapped span is emitted in two parts, from the last emission to the final key and from the
    // first key to now. For keys over 0 to 10, last emission 9 and now 1, these are 9 to 10 and 0
    // to 1, at base + 1 and base + 2. Both grids are anchored at the first key.
    const bool bWrap = fL > fT;
    const float fTotal = bWrap ? (fG - fL) + (fT - fF) : fT - fL;
    const float fBase = IsSet(fS) ? fS : fT - fTotal;
    float fE = 0.0f;
    if (bWrap)
    {
        const float fDt1 = fG - fL;
        // The rate is sampled once, at the middle of the part, and held over it; here that is 9.5
        // in the example above.
        EmitSpan(fBase + fDt1, fG, fL, fF, fG, RateAt(pkRate, fL + fDt1 * 0.5f));
        fL = fF;
        fE = fDt1;
    }
    const float fDt2 = fT - fL;
    EmitSpan(fBase + fE + fDt2, fT, fL, fF, fT, RateAt(pkRate, fL + fDt2 * 0.5f));
}

// Walks the on/off track from the last emission to fT, one run of "on" keys per pass, and emits
// each run on a grid anchored at its first key. Take keys on at 1, off at 3, on at 5 and off at 9,
// a last emission at 0.5 and fT = 6. The first pass emits 1 to 3 with the rate at 2, the second 5
// to 6 with the rate at 6. The first call after a reset only records time and state.
void NiPSysEmitterCtlr::UpdateKeyedActive(NiBoolInterpolator* pkActive, NiFloatInterpolator* pkRate, float fT,
                                          float fSystemTime)
{
    const uint32_t uiCount = pkActive->GetKeyCount(0);
    const void* pvKeys = pkActive->GetKeys(0);
    const uint32_t eType = pkActive->GetKeyType(0);
    const uint8_t ucStride = pkActive->GetKeyStride(0);
    // Each probe starts with a fresh index, so lookups at unordered times don't influence one
    // another.
    auto ValueAt = [&](float fTime) {
        uint32_t uiLast = 0;
        return InterpBoolKeys(fTime, pvKeys, eType, uiCount, uiLast, ucStride);
    };
    const bool bNow = ValueAt(fT);
    if (!IsSet(m_fLastEmitTime))
    {
        m_fLastEmitTime = fT;
        m_bLastActive = bNow;
        return;
    }
    // The previous time and state are copied before the members are overwritten, so that every
    // return below already leaves the members up to date.
    float fCur = m_fLastEmitTime;
    bool bState = m_bLastActive;
    m_fLastEmitTime = fT;
    m_bLastActive = bNow;

    const float fFirst = KeyTimeAt(pkActive, 0);
    const float fLastKey = KeyTimeAt(pkActive, uiCount - 1);
    // Every pass either ends or moves on to a later run; the bound only guards against tracks
    // whose runs do not advance.
    for (uint32_t uiPass = 0; uiPass <= 2 * uiCount + 2; ++uiPass)
    {
        const bool bWrap = fCur > fT;
        uint32_t e = 0;
        // When on, the run containing fCur starts just after the latest off key at or before it,
        // or at key 0 if there is none. Going back to that start keeps the grid anchor the same in
        // every update the run spans.
        if (bState)
        {
            for (int32_t i = int32_t(uiCount) - 1; i >= 0; --i)
            {
                if (KeyTimeAt(pkActive, i) <= fCur && !BoolKeyValue(pkActive, i))
                {
                    e = uint32_t(i) + 1;
                    break;
                }
            }
        }
        else
        {
            // When off, the next run starts at the first on key after fCur. Unless time has
            // wrapped, that key must not lie beyond fT; after a wrap, a second search covers the
            // track's beginning up to fT.
            bool bFound = false;
            for (uint32_t i = 0; i < uiCount && !bFound; ++i)
            {
                const float fKey = KeyTimeAt(pkActive, i);
                if (fKey > fCur && BoolKeyValue(pkActive, i) && (bWrap || fKey <= fT))
                {
                    e = i;
                    bFound = true;
                }
            }
            if (!bFound)
            {
                if (!bWrap)
                    return;
                for (uint32_t i = 0; i < uiCount && !bFound; ++i)
                {
                    if (KeyTimeAt(pkActive, i) < fT && BoolKeyValue(pkActive, i))
                    {
                        e = i;
                        bFound = true;
                    }
                }
                if (!bFound)
                    return;
            }
        }
        if (e >= uiCount)
            return;
        // The run ends at its first off key, or at the last key when it is never switched off.
        uint32_t f = uiCount - 1;
        for (uint32_t i = e; i < uiCount; ++i)
        {
            if (!BoolKeyValue(pkActive, i))
            {
                f = i;
                break;
            }
        }
        const float fTe = KeyTimeAt(pkActive, e);
        const float fTf = KeyTimeAt(pkActive, f);
        float fEnd = fT;
        float fFrom = fCur;
        float fRunEnd = fTf;
        float fRate = 0.0f;
        // Here the wrapped run still ends after fCur. Setting fEnd to the last key is enough,
        // because EmitSpan stops at fRunEnd if that comes first.
        if (bWrap && fTf > fCur)
        {
            fEnd = fLastKey;
            fRate = RateAt(pkRate, (fTe + fRunEnd) * 0.5f);
        }
        else if (bWrap)
        {
            fRunEnd = std::min(fTf, fT);
            fFrom = fFirst;
            fRate = RateAt(pkRate, (fTe + fRunEnd) * 0.5f);
        }
        else if (fTf < fT)
        {
            // A run that is already over uses the rate at its middle; one still going at fT uses
            // the rate at fT.
            fEnd = fTf;
            fRate = RateAt(pkRate, (fTe + fRunEnd) * 0.5f);
        }
        else
        {
            fRate = RateAt(pkRate, fT);
        }
        float fSpanTime = fT;
        // After a wrap fT - fCur is negative, so the track length is added: with system time 20,
        // fCur 9, fT 1 and keys over 0 to 10, the first pass gives 22.
        if (IsSet(fSystemTime))
            fSpanTime = fSystemTime + fT - fCur + (bWrap ? GetEndKeyTime() - GetBeginKeyTime() : 0.0f);
        EmitSpan(fSpanTime, fEnd, fFrom, fTe, fRunEnd, fRate);
        if (fTf >= fT)
            return;
        // A run that ends where it started (the track's last key is on and before the time)
        // leaves nothing further to emit.
        if (!bWrap && fEnd <= fCur)
            return;
        fCur = fEnd;
        bState = ValueAt(fCur);
    }
}

// Index 0 is the birth rate and index 1 the on/off track; the name, access, creation and
// acceptance methods must agree on this. Other indices give null, false or kInvalidIndex, and
// SetInterpolator ignores them.
uint16_t NiPSysEmitterCtlr::GetInterpolatorCount() const
{
    return 2;
}

const char* NiPSysEmitterCtlr::GetInterpolatorName(uint16_t usIndex) const
{
    if (usIndex == 0)
        return "BirthRate";
    if (usIndex == 1)
        return "EmitterActive";
    return nullptr;
}

uint16_t NiPSysEmitterCtlr::FindInterpolatorIndex(const char* pcName) const
{
    if (pcName == nullptr)
        return kInvalidIndex;
    if (strcasecmp(pcName, "BirthRate") == 0)
        return 0;
    if (strcasecmp(pcName, "EmitterActive") == 0)
        return 1;
    return kInvalidIndex;
}

NiInterpolator* NiPSysEmitterCtlr::GetInterpolator(uint16_t usIndex) const
{
    if (usIndex == 0)
        return m_spInterpolator.get();
    if (usIndex == 1)
        return m_spEmitterActive.get();
    return nullptr;
}

void NiPSysEmitterCtlr::SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex)
{
    if (usIndex == 0)
        m_spInterpolator = pkInterpolator;
    else if (usIndex == 1)
        m_spEmitterActive = pkInterpolator;
}

bool NiPSysEmitterCtlr::ResetTimeRange()
{
    if (NiInterpController::ResetTimeRange())
        return true;
    // The limits start reversed, so the first range read replaces both. The result spans both
    // tracks: 0 to 4 and 1 to 6 give 0 to 6. With no interpolator the old range stays, and the
    // return value is false either way.
    float fLo = 3.4028235e38f;
    float fHi = -3.4028235e38f;
    bool bAny = false;
    for (NiInterpolator* pkInterp : {m_spInterpolator.get(), m_spEmitterActive.get()})
    {
        if (pkInterp == nullptr)
            continue;
        float fBegin = 0.0f;
        float fEnd = 0.0f;
        pkInterp->GetKeyTimeRange(fBegin, fEnd);
        fLo = std::min(fLo, fBegin);
        fHi = std::max(fHi, fEnd);
        bAny = true;
    }
    if (bAny)
    {
        m_fLoKeyTime = fLo;
        m_fHiKeyTime = fHi;
    }
    return false;
}

void NiPSysEmitterCtlr::EnsureTimeRange(float fStart, float fEnd)
{
    if (m_spInterpolator)
        m_spInterpolator->EnsureKeysAt(fStart, fEnd);
    if (m_spEmitterActive)
        m_spEmitterActive->EnsureKeysAt(fStart, fEnd);
}

NiRefPtr<NiInterpolator> NiPSysEmitterCtlr::MakePoseInterpolator(uint16_t usIndex)
{
    if (usIndex == 0)
        return new NiFloatInterpolator;
    if (usIndex == 1)
        return new NiBoolInterpolator;
    return nullptr;
}

void NiPSysEmitterCtlr::SyncPoseInterpolator(NiInterpolator*, uint16_t) {}

NiRefPtr<NiBlendInterpolator> NiPSysEmitterCtlr::MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool,
                                                                       float fWeightThreshold, uint8_t ucArraySize)
{
    if (usIndex == 0)
        return new NiBlendFloatInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
    if (usIndex == 1)
        return new NiBlendBoolInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
    return nullptr;
}

bool NiPSysEmitterCtlr::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex) const
{
    if (usIndex == 0)
        return IsKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkInterpolator) ||
               IsKindOf(&NiBlendFloatInterpolator::ms_kTypeRecord, pkInterpolator);
    if (usIndex == 1)
        return IsKindOf(&NiBoolInterpolator::ms_kTypeRecord, pkInterpolator) ||
               IsKindOf(&NiBlendBoolInterpolator::ms_kTypeRecord, pkInterpolator);
    return false;
}

void NiPSysEmitterCtlr::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifierCtlr::LoadBinary(kStream);
    kStream.ReadLinkId();
}

// Newer files link straight to the on/off interpolator. Older ones link to a data object, whose
// keys are moved into newly built interpolators. A channel without keys still gets an
// interpolator, only without data; a missing data object leaves both interpolators untouched.
void NiPSysEmitterCtlr::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifierCtlr::ResolveLinks(kStream);
    if (kStream.GetFileVersion() >= kPSysVersion1010104)
    {
        m_spEmitterActive =
            ParticleResolveLinkAs<NiInterpolator>(kStream, "(emitter active link of another class)");
        return;
    }
    NiRefPtr<NiPSysEmitterCtlrData> spData =
        ParticleResolveLinkAs<NiPSysEmitterCtlrData>(kStream, "(emitter controller data link of another class)");
    if (!spData)
        return;
    KeyChannel kRate = spData->TakeBirthRateKeys();
    NiRefPtr<NiFloatInterpolator> spRate = new NiFloatInterpolator;
    if (kRate.HasKeys())
    {
        NiRefPtr<NiFloatData> spFloatData = new NiFloatData;
        spFloatData->ReplaceKeys(kRate.pvKeys, kRate.uiNumKeys, kRate.eType);
        spRate->SetData(spFloatData.get());
    }
    m_spInterpolator = spRate.get();
    KeyChannel kActive = spData->TakeActiveKeys();
    NiRefPtr<NiBoolInterpolator> spActive = new NiBoolInterpolator;
    if (kActive.HasKeys())
    {
        NiRefPtr<NiBoolData> spBoolData = new NiBoolData;
        spBoolData->ReplaceKeys(kActive.pvKeys, kActive.uiNumKeys, kActive.eType);
        spActive->SetData(spBoolData.get());
    }
    m_spEmitterActive = spActive.get();
}

bool NiPSysEmitterCtlr::RegisterForSave(NiObjectStream& kStream)
{
    // A false result from the base ends registration here, so the on/off interpolator isn't
    // visited again through this controller.
    if (!NiPSysModifierCtlr::RegisterForSave(kStream))
        return false;
    if (m_spEmitterActive)
        m_spEmitterActive->RegisterForSave(kStream);
    return true;
}

void NiPSysEmitterCtlr::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifierCtlr::SaveBinary(kStream);
    kStream.SaveLinkId(m_spEmitterActive.get());
}

bool NiPSysEmitterCtlr::IsEqual(const NiObject* pkOther) const
{
    return NiPSysModifierCtlr::IsEqual(pkOther) &&
           ParticleObjectsEqual(m_spEmitterActive.get(), static_cast<const NiPSysEmitterCtlr*>(pkOther)->m_spEmitterActive.get());
}

void NiPSysEmitterCtlr::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifierCtlr::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysEmitterCtlr::ms_kTypeRecord.GetName()));
    if (m_spEmitterActive)
        m_spEmitterActive->GetDebugLines(kLines);
}

// CloneOnce works through the shared context, and the emission state isn't copied here, so the
// clone starts with no last emission time of its own.
NiObject* NiPSysEmitterCtlr::NewCopy(NiCloningContext& kContext)
{
    NiPSysEmitterCtlr* pkCopy = new NiPSysEmitterCtlr;
    CopyInto(pkCopy, kContext);
    if (m_spEmitterActive)
        pkCopy->m_spEmitterActive = static_cast<NiInterpolator*>(m_spEmitterActive->CloneOnce(kContext));
    return pkCopy;
}

void NiPSysEmitterCtlr::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifierCtlr::FixupClone(kContext);
    if (m_spEmitterActive)
        m_spEmitterActive->FixupClone(kContext);
}

// ---- NiPSysEmitterCtlrData -----------------------------------------------------------------------

NiPSysEmitterCtlrData::NiPSysEmitterCtlrData() = default;

NiPSysEmitterCtlrData::~NiPSysEmitterCtlrData()
{
    m_kBirthRate.Replace(KEYCONTENT_FLOAT, nullptr, 0, 0);
    m_kActive.Replace(KEYCONTENT_BOOL, nullptr, 0, 0);
}

NiObject* NiPSysEmitterCtlrData::CreateObject()
{
    return new NiPSysEmitterCtlrData;
}

void NiPSysEmitterCtlrData::ReplaceBirthRateKeys(void* pvKeys, uint32_t uiCount, uint32_t eType)
{
    m_kBirthRate.Replace(KEYCONTENT_FLOAT, pvKeys, uiCount, eType);
}

void NiPSysEmitterCtlrData::ReplaceActiveKeys(void* pvKeys, uint32_t uiCount, uint32_t eType)
{
    m_kActive.Replace(KEYCONTENT_BOOL, pvKeys, uiCount, eType);
}

// The key pointer is copied by value, so the channel is reset at once: the caller becomes the sole
// holder, and the destructor can't release keys that now belong to someone else.
KeyChannel NiPSysEmitterCtlrData::TakeBirthRateKeys()
{
    KeyChannel kTaken = m_kBirthRate;
    m_kBirthRate = KeyChannel();
    return kTaken;
}

KeyChannel NiPSysEmitterCtlrData::TakeActiveKeys()
{
    KeyChannel kTaken = m_kActive;
    m_kActive = KeyChannel();
    return kTaken;
}

void NiPSysEmitterCtlrData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    m_kBirthRate.Load(kStream, KEYCONTENT_FLOAT);
    m_kActive.Load(kStream, KEYCONTENT_BOOL, kStream.GetFileVersion() >= kPSysVersion1010104, STEPKEY);
}

// The order, birth rate before on/off keys, must match LoadBinary.
void NiPSysEmitterCtlrData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    m_kBirthRate.Save(kStream, KEYCONTENT_FLOAT);
    m_kActive.Save(kStream, KEYCONTENT_BOOL);
}

bool NiPSysEmitterCtlrData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiPSysEmitterCtlrData* pkData = static_cast<const NiPSysEmitterCtlrData*>(pkOther);
    return m_kBirthRate.Equals(pkData->m_kBirthRate, KEYCONTENT_FLOAT) &&
           m_kActive.Equals(pkData->m_kActive, KEYCONTENT_BOOL);
}

void NiPSysEmitterCtlrData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysEmitterCtlrData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("Num Birth Rate Keys", m_kBirthRate.uiNumKeys));
    const char* pcType = "Unknown";
    if (m_kBirthRate.eType == 1)
        pcType = "LINKEY";
    else if (m_kBirthRate.eType == 2)
        pcType = "BEZKEY";
    else if (m_kBirthRate.eType == 3)
        pcType = "TCBKEY";
    kLines.Add(ViewerStringText("Birth Rate Key Type", pcType));
    kLines.Add(ViewerStringUInt("Num Emitter Active Keys", m_kActive.uiNumKeys));
}

// ---- NiPSysUpdateCtlr ----------------------------------------------------------------------------

NiPSysUpdateCtlr::NiPSysUpdateCtlr()
{
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
}

NiPSysUpdateCtlr::~NiPSysUpdateCtlr() = default;

NiObject* NiPSysUpdateCtlr::CreateObject()
{
    return new NiPSysUpdateCtlr;
}

// The key range is opened to all floats only while the time is evaluated; with 0 to 0 in place,
// clamping would turn every scaled time into 0. It is put back before any return, so the range
// seen from outside stays empty.
void NiPSysUpdateCtlr::Update(float fTime)
{
    m_fLoKeyTime = -3.4028235e38f;
    m_fHiKeyTime = 3.4028235e38f;
    SetCycleType(CLAMP);
    const bool bSkip = ShouldSkipUpdate(fTime);
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    if (bSkip || m_pTarget == nullptr)
        return;
    NiParticleSystem* pkSystem =
        static_cast<NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<NiObject*>(m_pTarget)));
    if (pkSystem != nullptr)
        pkSystem->UpdateSystem(GetComputeScaledTime() ? GetLastScaledTime() : fTime);
}

// Keeps this controller at the end of the target's list, so that the controllers that feed the
// system come before the one that advances it. The local reference keeps the object alive while
// RemoveController takes it off the list. If nothing else is left there, it becomes the head.
void NiPSysUpdateCtlr::SetTarget(NiObjectNET* pkTarget)
{
    NiRefPtr<NiTimeController> spSelf(this);
    NiTimeController::SetTarget(pkTarget);
    if (pkTarget == nullptr)
        return;
    NiTimeController* pkLast = pkTarget->GetControllerHead();
    while (pkLast != nullptr && pkLast->GetNext() != nullptr)
        pkLast = pkLast->GetNext();
    if (pkLast == this)
        return;
    pkTarget->RemoveController(this);
    pkLast = pkTarget->GetControllerHead();
    while (pkLast != nullptr && pkLast->GetNext() != nullptr)
        pkLast = pkLast->GetNext();
    if (pkLast == nullptr)
        pkTarget->SetControllerHead(this);
    else
        pkLast->SetNext(this);
}

bool NiPSysUpdateCtlr::IsTargetKindValid() const
{
    return IsKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<const NiObject*>(m_pTarget));
}

NiObject* NiPSysUpdateCtlr::NewCopy(NiCloningContext& kContext)
{
    NiPSysUpdateCtlr* pkCopy = new NiPSysUpdateCtlr;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiPSysUpdateCtlr::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysUpdateCtlr::ms_kTypeRecord.GetName()));
}

// ---- NiPSysResetOnLoopCtlr -----------------------------------------------------------------------

NiPSysResetOnLoopCtlr::NiPSysResetOnLoopCtlr() = default;
NiPSysResetOnLoopCtlr::~NiPSysResetOnLoopCtlr() = default;

NiObject* NiPSysResetOnLoopCtlr::CreateObject()
{
    return new NiPSysResetOnLoopCtlr;
}

// Looping makes the scaled time fall, and that fall is the signal: going from 4.9 to 0.1 requests
// a reset, while an equal or later time doesn't. The first update only records its time, so it
// can't trigger one.
void NiPSysResetOnLoopCtlr::Update(float fTime)
{
    SetCycleType(LOOP);
    if (m_pTarget == nullptr || ShouldSkipUpdate(fTime))
        return;
    const float fScaled = GetComputeScaledTime() ? GetLastScaledTime() : fTime;
    if (!IsSet(m_fLastLoopTime))
        m_fLastLoopTime = fScaled;
    if (m_fLastLoopTime > fScaled)
    {
        if (NiParticleSystem* pkSystem = static_cast<NiParticleSystem*>(
                CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<NiObject*>(m_pTarget))))
            pkSystem->RequestReset();
    }
    m_fLastLoopTime = fScaled;
}

bool NiPSysResetOnLoopCtlr::IsTargetKindValid() const
{
    return IsKindOf(&NiParticleSystem::ms_kTypeRecord, static_cast<const NiObject*>(m_pTarget));
}

NiObject* NiPSysResetOnLoopCtlr::NewCopy(NiCloningContext& kContext)
{
    NiPSysResetOnLoopCtlr* pkCopy = new NiPSysResetOnLoopCtlr;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiPSysResetOnLoopCtlr::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysResetOnLoopCtlr::ms_kTypeRecord.GetName()));
}

// ---- NiPSysModifierActiveCtlr --------------------------------------------------------------------

NiPSysModifierActiveCtlr::NiPSysModifierActiveCtlr() = default;
NiPSysModifierActiveCtlr::NiPSysModifierActiveCtlr(const char* pcModifierName) : NiPSysModifierBoolCtlr(pcModifierName) {}
NiPSysModifierActiveCtlr::~NiPSysModifierActiveCtlr() = default;

NiObject* NiPSysModifierActiveCtlr::CreateObject()
{
    return new NiPSysModifierActiveCtlr;
}

void NiPSysModifierActiveCtlr::GetTargetValue(bool& rbValue) const
{
    rbValue = GetModifierPointer()->GetActive();
}

// Writes only on a change, so an unchanged track doesn't call SetActive in each update. Both this
// and GetTargetValue need a modifier to be present.
void NiPSysModifierActiveCtlr::SetTargetValue(bool bValue)
{
    NiPSysModifier* pkModifier = GetModifierPointer();
    if (pkModifier->GetActive() != bValue)
        pkModifier->SetActive(bValue);
}

NiObject* NiPSysModifierActiveCtlr::NewCopy(NiCloningContext& kContext)
{
    NiPSysModifierActiveCtlr* pkCopy = new NiPSysModifierActiveCtlr;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiPSysModifierActiveCtlr::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifierBoolCtlr::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysModifierActiveCtlr::ms_kTypeRecord.GetName()));
}
