/*
 * Plays one animation through a small state machine and writes its weight, ease and time into
 * shared blend interpolators. Activate and the transition calls attach the blocks' interpolators
 * and record durations; the next Update turns those into absolute times, moves the state and picks
 * the sequence time from a held frame, a partner or the sequence's own offset. ComputeScaledTime
 * then maps that time into the key range, and SetBlendValues hands the result to the attached
 * blocks. Blocks have to be bound to their blend interpolators before activation, because unbound
 * ones are skipped.
 */
#include "engine/animation/sequences/NiControllerSequence.h"

#include "engine/animation/interpolators/NiBlendInterpolator.h"
#include "engine/animation/controllers/NiInterpController.h"
#include "engine/animation/interpolators/NiInterpolator.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"

#include <cmath>
#include <cstring>

namespace
{
const char kMorphPrefix[] = "morph:";
// sizeof counts the terminator, so one is taken off: 7 - 1 = 6 characters. A key such as
// "morph:left" therefore matches on its prefix alone.
constexpr size_t kMorphPrefixLength = sizeof(kMorphPrefix) - 1;

bool IsMorphKey(const TextKey& kKey)
{
    const char* pcText = kKey.GetText();
    return pcText != nullptr && std::strncmp(pcText, kMorphPrefix, kMorphPrefixLength) == 0;
}

// Whether a key of the text exists in the keys.
bool HasKeyText(const NiTextKeyExtraData* pkKeys, const char* pcText)
{
    // pkKeys must not be null here; VerifyMatchingMorphKeys checks both key sets before it calls.
    for (uint32_t i = 0; i < pkKeys->GetKeyCount(); ++i)
    {
        const char* pcKey = pkKeys->GetKeys()[i].GetText();
        if (pcKey != nullptr && std::strcmp(pcKey, pcText) == 0)
            return true;
    }
    return false;
}

// The first key of the text, or null.
const TextKey* FindKeyByText(const NiTextKeyExtraData* pkKeys, const char* pcText)
{
    // ComputeSyncTime passes its own keys without a check, so a sequence without text keys has to
    // end up here as "not found".
    if (pkKeys == nullptr || pcText == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pkKeys->GetKeyCount(); ++i)
    {
        const char* pcKey = pkKeys->GetKeys()[i].GetText();
        if (pcKey != nullptr && std::strcmp(pcKey, pcText) == 0)
            return &pkKeys->GetKeys()[i];
    }
    return nullptr;
}
} // namespace

void NiControllerSequence::ControlledBlock::Clear()
{
    m_spInterpolator = nullptr;
    m_spController = nullptr;
    m_pkBlendInterp = nullptr;
    m_ucBlendIdx = kInvalidBlendIndex;
}

NiControllerSequence::NiControllerSequence() = default;

NiControllerSequence::NiControllerSequence(const char* pcName, uint32_t uiCapacity, uint32_t uiGrowBy,
                                           NiStringPalette* pkPalette)
    : m_uiGrowBy(uiGrowBy)
{
    SetName(pcName);
    // The palette has to be in place before AllocateArrays, which hands it to the tags. A capacity
    // of 10 without a given palette asks for 10 x 320 = 3200 bytes.
    m_spPalette = pkPalette != nullptr ? pkPalette : new NiStringPalette(uiCapacity * kPaletteBytesPerBlock);
    AllocateArrays(uiCapacity);
}

NiControllerSequence::~NiControllerSequence() = default;

NiObject* NiControllerSequence::CreateObject()
{
    return new NiControllerSequence;
}

// Drops the present blocks and tags instead of carrying them over as GrowArrays does. Capacity 0
// leaves both arrays null, which works because loops over the blocks run up to m_uiCapacity.
void NiControllerSequence::AllocateArrays(uint32_t uiCapacity)
{
    m_uiCapacity = uiCapacity;
    m_pkBlocks.reset();
    m_pkIDTags.reset();
    if (uiCapacity == 0)
        return;
    m_pkBlocks = std::make_unique<ControlledBlock[]>(uiCapacity);
    m_pkIDTags = std::make_unique<IDTag[]>(uiCapacity);
    for (uint32_t i = 0; i < uiCapacity; ++i)
        m_pkIDTags[i].m_spPalette = m_spPalette;
}

namespace
{
// Null stays null, so a missing name remains distinct from an empty one. The copy is complete
// before the caller's assignment frees the old text, so a setter may be given its own current
// text.
std::unique_ptr<char[]> CopyText(const char* pcText)
{
    if (pcText == nullptr)
        return nullptr;
    const size_t uiLength = std::strlen(pcText);
    std::unique_ptr<char[]> spCopy = std::make_unique<char[]>(uiLength + 1);
    std::memcpy(spCopy.get(), pcText, uiLength + 1);
    return spCopy;
}
} // namespace

void NiControllerSequence::SetName(const char* pcName)
{
    m_spName = CopyText(pcName);
}

void NiControllerSequence::SetAccumRootName(const char* pcName)
{
    m_spAccumRootName = CopyText(pcName);
}

void NiControllerSequence::SetTextKeys(NiTextKeyExtraData* pkKeys)
{
    m_spTextKeys = pkKeys;
}

// ---- Activation and transitions -------------------------------------------------------------------

bool NiControllerSequence::Activate(int8_t cPriority, bool bStartOver, float fWeight, float fEaseInTime,
                                    NiControllerSequence* pkPartner, bool bTransition)
{
    // A second activation would add the interpolators to their blends again and overwrite the
    // entry indices that DetachInterpolators needs.
    if (m_eState != INACTIVE)
        return false;
    m_pkPartner = nullptr;
    if (pkPartner != nullptr)
    {
        // A chain of partners that leads back here would make the times depend on each other.
        // The walk stops at a loop that does not pass through this sequence.
        std::vector<const NiControllerSequence*> kSeen;
        // If A is activated with partner B and B already follows A, the walk from B's partner
        // meets A and refuses.
        for (const NiControllerSequence* pkWalk = pkPartner->m_pkPartner; pkWalk != nullptr;
             pkWalk = pkWalk->m_pkPartner)
        {
            if (pkWalk == this)
                return false;
            bool bLooped = false;
            for (const NiControllerSequence* pkSeen : kSeen)
                bLooped = bLooped || pkSeen == pkWalk;
            if (bLooped)
                break;
            kSeen.push_back(pkWalk);
        }
        // Nothing has been attached yet, so a mismatch leaves the sequence INACTIVE and without a
        // partner.
        if (!VerifyMatchingMorphKeys(pkPartner))
            return false;
        m_pkPartner = pkPartner;
    }

    AttachInterpolators(cPriority);
    m_fWeight = fWeight;
    if (fEaseInTime > 0.0f)
    {
        m_eState = bTransition ? TRANSDEST : EASINGIN;
        // This is still a duration. The unset start time tells the next Update to turn the pair
        // into absolute times.
        m_fEaseEndTime = fEaseInTime;
        m_fEaseStartTime = -kTimeUnset;
    }
    else
    {
        m_eState = ANIMATING;
    }
    // An unset offset makes the next Update begin at sequence time 0. Otherwise the old offset
    // stays, and the sequence goes on along its earlier time line.
    if (bStartOver)
        m_fOffset = -kTimeUnset;
    return true;
}

bool NiControllerSequence::Deactivate(float fEaseOutTime, bool bTransition)
{
    if (m_eState == INACTIVE)
        return false;
    // Easing out only changes the state; the interpolators stay attached. Update calls back with
    // duration 0 once the end time is reached, and that call does the real shutdown below.
    if (fEaseOutTime > 0.0f)
    {
        m_eState = bTransition ? TRANSSOURCE : EASINGOUT;
        m_fEaseEndTime = fEaseOutTime;
        m_fEaseStartTime = -kTimeUnset;
        return true;
    }
    // The correction is the gap between accumulated time over frequency and the last sequence
    // time. At an unchanged frequency it is zero: frequency 2, last time 2 and accumulated time 4
    // give 4 / 2 - 2 = 0. A sequence that was never updated has no last time to work from.
    if (IsSet(m_fLastTime))
        m_fOffset = m_fOffset + m_fAccumulatedTime / m_fFrequency - m_fLastTime;
    m_eState = INACTIVE;
    m_pkPartner = nullptr;
    m_fDestFrame = -kTimeUnset;
    DetachInterpolators();
    return true;
}

// Cross-fades from this sequence to pkDest while both hold a still frame: this one the frame it
// showed last, pkDest the frame of the named key. A missing key name or an unknown key gives frame
// 0.
bool NiControllerSequence::StartBlend(NiControllerSequence* pkDest, float fDuration, const char* pcDestTextKey,
                                      int8_t cPriority, float fSourceWeight, float fDestWeight,
                                      NiControllerSequence* pkTimeSync)
{
    if (pkDest == nullptr || pkDest == this)
        return false;
    float fKeyTime = 0.0f;
    if (pcDestTextKey != nullptr)
    {
        const float fFound = pkDest->FindTextKeyTime(pcDestTextKey);
        if (IsSet(fFound))
            fKeyTime = fFound;
    }

    // Frees the present blend entries and clears any held frame, so that the interpolators can be
    // attached again with the new priority.
    Deactivate(0.0f, true);
    // Activate and Deactivate both take a duration of 0 as "at once". Then pkDest would skip
    // TRANSDEST, the one state whose end releases the held frame set below.
    if (fDuration <= 0.0f)
        fDuration = 0.0001f;
    if (m_eState != INACTIVE)
        return false;
    m_pkPartner = nullptr;
    AttachInterpolators(cPriority);
    m_fWeight = fSourceWeight;
    m_eState = ANIMATING;

    // An active destination or a time-sync partner with other morph keys is refused here; this
    // sequence is then left attached and ANIMATING at the source weight.
    if (!pkDest->Activate(cPriority, false, fDestWeight, fDuration, pkTimeSync, true))
        return false;
    Deactivate(fDuration, true);

    // Update uses the held frame as sequence time, and ComputeScaledTime multiplies by the
    // frequency again, hence the division. A key at 3 with frequency 2 is stored as 1.5 and comes
    // out as 3.
    m_fDestFrame = m_fLastScaledTime / m_fFrequency;
    pkDest->m_fDestFrame = fKeyTime / pkDest->m_fFrequency;
    return true;
}

// Cross-fades while both sequences keep moving in step. This sequence takes pkDest as its partner,
// which demands matching morph keys, and its first Update in MORPHSOURCE starts pkDest at the
// matching phase.
bool NiControllerSequence::StartMorph(NiControllerSequence* pkDest, float fDuration, int8_t cPriority,
                                      float fSourceWeight, float fDestWeight)
{
    if (pkDest == nullptr || pkDest == this)
        return false;
    Deactivate(0.0f, true);
    if (!Activate(cPriority, false, fSourceWeight, fDuration, pkDest, true))
        return false;
    if (pkDest->m_eState != INACTIVE)
        return false;

    // The destination runs on its own offset and must not follow back, or the two times would
    // depend on each other.
    pkDest->m_pkPartner = nullptr;
    pkDest->AttachInterpolators(cPriority);
    pkDest->m_fWeight = fDestWeight;
    if (fDuration > 0.0f)
    {
        pkDest->m_eState = TRANSDEST;
        pkDest->m_fEaseEndTime = fDuration;
        pkDest->m_fEaseStartTime = -kTimeUnset;
    }
    else
    {
        pkDest->m_eState = ANIMATING;
    }
    // The source's first Update replaces this offset with the synchronised one.
    pkDest->m_fOffset = -kTimeUnset;
    m_eState = MORPHSOURCE;
    return true;
}

// ---- Per-frame update and time --------------------------------------------------------------------

void NiControllerSequence::Update(float fTime, bool bUpdateInterpolators)
{
    // Moves the state first, then the time. With bUpdateInterpolators false it settles the state
    // and offsets but writes no blend values, the form used to bring a partner up to date.
    if (m_eState == INACTIVE)
        return;
    if (!IsSet(m_fOffset))
        m_fOffset = -fTime;
    if (!IsSet(m_fEaseStartTime))
    {
        m_fEaseStartTime = fTime;
        // Turns the stored duration into an end time: 0.5 first seen at time 10 gives start 10 and
        // end 10.5.
        m_fEaseEndTime = fTime + m_fEaseEndTime;
    }

    float fWeightFactor = 1.0f;
    float fEase = 1.0f;
    const float fSpan = m_fEaseEndTime - m_fEaseStartTime;
    // Easing states scale the ease value and transition states scale the weight; the factor that
    // is not involved stays 1. At time 10.2 of a span from 10 to 10.5 the rising factor is 0.4 and
    // the falling one 0.6, so two transition partners that started together add up to 1.
    switch (m_eState)
    {
    case EASINGIN:
        if (fTime < m_fEaseEndTime)
            fEase = (fTime - m_fEaseStartTime) / fSpan;
        else
            m_eState = ANIMATING;
        break;
    case EASINGOUT:
        if (fTime >= m_fEaseEndTime)
        {
            // Deactivating detaches the entries, so there is nothing left to write in this update.
            Deactivate(0.0f, false);
            return;
        }
        fEase = (m_fEaseEndTime - fTime) / fSpan;
        break;
    case MORPHSOURCE:
        // Done once, while this sequence still runs on its own offset; afterwards it follows the
        // partner. If the partner's matching key time is 0.6 at frequency 2 and fTime is 10, its
        // offset becomes 0.3 - 10 = -9.7.
        if (m_pkPartner != nullptr)
            m_pkPartner->m_fOffset =
                m_pkPartner->ComputeSyncTime(this, fTime + m_fOffset) / m_pkPartner->m_fFrequency - fTime;
        m_eState = TRANSSOURCE;
        [[fallthrough]];
    case TRANSSOURCE:
        if (fTime >= m_fEaseEndTime)
        {
            Deactivate(0.0f, true);
            return;
        }
        fWeightFactor = (m_fEaseEndTime - fTime) / fSpan;
        break;
    case TRANSDEST:
        if (fTime < m_fEaseEndTime)
        {
            fWeightFactor = (fTime - m_fEaseStartTime) / fSpan;
        }
        else
        {
            // Lets the held frame go without a jump: frame 1.5 released at time 10.5 gives offset
            // -9, so time 10.6 plays 1.6.
            if (IsSet(m_fDestFrame))
            {
                m_fOffset = m_fDestFrame - fTime;
                m_fDestFrame = -kTimeUnset;
            }
            m_eState = ANIMATING;
        }
        break;
    default:
        break;
    }

    if (!bUpdateInterpolators)
        return;

    float fSequenceTime = 0.0f;
    // A held frame takes precedence over a partner, and a partner over the sequence's own offset.
    if (IsSet(m_fDestFrame))
    {
        fSequenceTime = m_fDestFrame;
    }
    else if (m_pkPartner != nullptr)
    {
        NiControllerSequence* pkPartner = m_pkPartner;
        // The partner's offset may still be unset if its turn has not come in this frame. A last
        // time equal to this frame's time shows that it has already been updated.
        if (pkPartner->m_fLastTime != fTime + pkPartner->m_fOffset)
            pkPartner->Update(fTime, false);
        fSequenceTime = ComputeSyncTime(pkPartner, fTime + pkPartner->m_fOffset) / m_fFrequency;
    }
    else
    {
        fSequenceTime = fTime + m_fOffset;
    }

    const float fScaled = ComputeScaledTime(fSequenceTime, true);
    SetBlendValues(m_fWeight * fWeightFactor, fEase, fScaled);
}

float NiControllerSequence::ComputeScaledTime(float fTime, bool bStore)
{
    // Accumulating differences means a new frequency affects only the time after the change. With
    // 4 accumulated at time 2, a switch from frequency 2 to 1 gives 5 at time 3.
    const float fAccumulated =
        IsSet(m_fLastTime) ? m_fAccumulatedTime + (fTime - m_fLastTime) * m_fFrequency : fTime * m_fFrequency;
    float fScaled = fAccumulated;
    if (m_eCycleType == LOOP)
    {
        const float fSpan = m_fEndKeyTime - m_fBeginKeyTime;
        // fmod with a divisor of 0 would yield NaN.
        if (fSpan == 0.0f)
        {
            fScaled = m_fBeginKeyTime;
        }
        else if (fScaled != m_fEndKeyTime)
        {
            fScaled = m_fBeginKeyTime + std::fmod(fScaled - m_fBeginKeyTime, fSpan);
            if (fScaled < m_fBeginKeyTime)
                fScaled += fSpan;
        }
    }
    if (fScaled > m_fEndKeyTime)
        fScaled = m_fEndKeyTime;
    if (fScaled < m_fBeginKeyTime)
        fScaled = m_fBeginKeyTime;

    // Queries pass false, so that looking up a sync or key time does not advance the sequence.
    if (bStore)
    {
        m_fLastScaledTime = fScaled;
        m_fAccumulatedTime = fAccumulated;
        m_fLastTime = fTime;
    }
    return fScaled;
}

float NiControllerSequence::ComputeSyncTime(NiControllerSequence* pkPartner, float fPartnerTime)
{
    // Finds the two morph keys around the partner's time, takes the fraction between them and
    // applies it between the keys of the same texts in this sequence. The result is a key time in
    // this sequence's range.
    const float fRange = m_fEndKeyTime - m_fBeginKeyTime;
    const float p = pkPartner->ComputeScaledTime(fPartnerTime, false);
    const NiTextKeyExtraData* pkKeys = pkPartner->m_spTextKeys.get();

    const TextKey* pkFirst = nullptr;
    const TextKey* pkLast = nullptr;
    const TextKey* pkPrevious = nullptr;
    const TextKey* pkNext = nullptr;
    if (pkKeys != nullptr)
    {
        for (uint32_t i = 0; i < pkKeys->GetKeyCount(); ++i)
        {
            const TextKey& kKey = pkKeys->GetKeys()[i];
            if (!IsMorphKey(kKey))
                continue;
            if (pkFirst == nullptr)
                pkFirst = &kKey;
            pkLast = &kKey;
            // Relies on keys in ascending time order. A key exactly at p counts as the next one.
            if (kKey.GetTime() < p)
                pkPrevious = &kKey;
            else if (pkNext == nullptr)
                pkNext = &kKey;
        }
    }

    // Without morph keys the partner's phase is carried over by the key ranges alone.
    if (pkFirst == nullptr)
    {
        const float fPartnerRange = pkPartner->m_fEndKeyTime - pkPartner->m_fBeginKeyTime;
        if (fPartnerRange == 0.0f)
            return m_fBeginKeyTime;
        // Partner range 0 to 2 at 0.5 is a quarter of the way, which is 1 in a range of 0 to 4.
        return m_fBeginKeyTime + (p - pkPartner->m_fBeginKeyTime) / fPartnerRange * fRange;
    }

    const float fPartnerRange = pkPartner->m_fEndKeyTime - pkPartner->m_fBeginKeyTime;
    float fStart = 0.0f;
    float fEnd = 0.0f;
    bool bWraps = false;
    if (pkNext != nullptr)
    {
        fEnd = pkNext->GetTime();
        if (pkPrevious != nullptr)
        {
            fStart = pkPrevious->GetTime();
        }
        else
        {
            // Before the first morph key the interval began in the previous cycle. With range 0 to
            // 2, keys at 0.5 and 1.5 and p = 0.25, it runs from -0.5 to 0.5 and the fraction is
            // 0.75.
            fStart = pkLast->GetTime() - fPartnerRange;
            pkPrevious = pkLast;
        }
    }
    else
    {
        fStart = pkPrevious->GetTime();
        // Past the last morph key the interval ends in the next cycle: in the same example p =
        // 1.75 lies between 1.5 and 2.5, a fraction of 0.25.
        fEnd = pkFirst->GetTime() + fPartnerRange;
        pkNext = pkFirst;
        bWraps = true;
    }
    // An empty interval (equal ends) puts the time at its start.
    const float fFraction = fEnd != fStart ? (p - fStart) / (fEnd - fStart) : 0.0f;

    const TextKey* pkA = FindKeyByText(m_spTextKeys.get(), pkPrevious->GetText());
    const TextKey* pkB = FindKeyByText(m_spTextKeys.get(), pkNext->GetText());
    float fAEnd = 0.0f;
    float fBEnd = 0.0f;
    // One key on both sides means the interval is a whole cycle, so one end moves by the full
    // range, on the side where the partner's interval left its range.
    if (pkA != nullptr && pkA == pkB)
    {
        fAEnd = pkA->GetTime();
        fBEnd = pkA->GetTime();
        if (bWraps)
            fBEnd += fRange;
        else
            fAEnd -= fRange;
    }
    else
    {
        fAEnd = pkA != nullptr ? pkA->GetTime() : 0.0f;
        fBEnd = pkB != nullptr ? pkB->GetTime() : 0.0f;
        // The interval passes over the end of this sequence. In a range of 0 to 4 with A at 3 and
        // B at 1, B becomes 5; a fraction of 0.75 gives 4.5, folded back below to 0.5.
        if (fBEnd < fAEnd)
            fBEnd += fRange;
    }

    float fResult = fAEnd + fFraction * (fBEnd - fAEnd);
    if (fResult < m_fBeginKeyTime)
        fResult += fRange;
    else if (fResult > m_fEndKeyTime)
        fResult -= fRange;
    return fResult;
}

bool NiControllerSequence::VerifyMatchingMorphKeys(NiControllerSequence* pkPartner) const
{
    // Compares the morph texts as sets in both directions; times, order and repeats are not looked
    // at. A partner without morph keys fails, although ComputeSyncTime has a path for that case.
    const NiTextKeyExtraData* pkMine = m_spTextKeys.get();
    const NiTextKeyExtraData* pkTheirs = pkPartner != nullptr ? pkPartner->m_spTextKeys.get() : nullptr;
    if (pkMine == nullptr || pkTheirs == nullptr)
        return false;
    bool bPartnerHasMorphKey = false;
    for (uint32_t i = 0; i < pkTheirs->GetKeyCount(); ++i)
    {
        const TextKey& kKey = pkTheirs->GetKeys()[i];
        if (!IsMorphKey(kKey))
            continue;
        bPartnerHasMorphKey = true;
        if (!HasKeyText(pkMine, kKey.GetText()))
            return false;
    }
    if (!bPartnerHasMorphKey)
        return false;
    for (uint32_t i = 0; i < pkMine->GetKeyCount(); ++i)
    {
        const TextKey& kKey = pkMine->GetKeys()[i];
        if (IsMorphKey(kKey) && !HasKeyText(pkTheirs, kKey.GetText()))
            return false;
    }
    return true;
}

void NiControllerSequence::AttachInterpolators(int8_t cPriority)
{
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        ControlledBlock& kBlock = m_pkBlocks[i];
        // The returned index is this block's address in the blend interpolator until
        // DetachInterpolators gives it back.
        if (kBlock.m_spInterpolator && kBlock.m_pkBlendInterp != nullptr)
            kBlock.m_ucBlendIdx = kBlock.m_pkBlendInterp->AddItem(kBlock.m_spInterpolator.get(), 0.0f, cPriority, 1.0f);
    }
}

void NiControllerSequence::DetachInterpolators()
{
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        ControlledBlock& kBlock = m_pkBlocks[i];
        if (kBlock.m_pkBlendInterp == nullptr)
            continue;
        kBlock.m_pkBlendInterp->RemoveItem(kBlock.m_ucBlendIdx);
        // The slot may go to another sequence: this block no longer addresses it.
        kBlock.m_ucBlendIdx = kInvalidBlendIndex;
    }
}

void NiControllerSequence::SetBlendValues(float fWeight, float fEase, float fTime)
{
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        ControlledBlock& kBlock = m_pkBlocks[i];
        NiBlendInterpolator* pkBlend = kBlock.m_pkBlendInterp;
        // Blocks that were not attached carry index 255 and have no entry to write to.
        if (pkBlend == nullptr || kBlock.m_ucBlendIdx == kInvalidBlendIndex)
            continue;
        // The item setters leave the single-entry slot alone and write its time separately.
        pkBlend->SetItemWeight(kBlock.m_ucBlendIdx, fWeight);
        pkBlend->SetItemEase(kBlock.m_ucBlendIdx, fEase);
        pkBlend->SetItemTime(kBlock.m_ucBlendIdx, fTime);
    }
}

// ---- Text keys --------------------------------------------------------------------------------------

float NiControllerSequence::GetKeyTime(NiTextKeyMatcher* pkMatcher) const
{
    // The first match in stored order wins. Callers test the returned time with IsSet, since 0 is
    // a valid key time.
    if (pkMatcher == nullptr || !m_spTextKeys)
        return -kTimeUnset;
    for (uint32_t i = 0; i < m_spTextKeys->GetKeyCount(); ++i)
    {
        const TextKey& kKey = m_spTextKeys->GetKeys()[i];
        if (pkMatcher->Matches(kKey.GetText()))
            return kKey.GetTime();
    }
    return -kTimeUnset;
}

float NiControllerSequence::FindTextKeyTime(const char* pcName) const
{
    if (pcName == nullptr)
        return -kTimeUnset;
    NiRefPtr<NiTextKeyNameMatcher> spMatcher(new NiTextKeyNameMatcher(pcName));
    return GetKeyTime(spMatcher.get());
}

float NiControllerSequence::GetNextKeyTime(NiTextKeyMatcher* pkMatcher, float fTime)
{
    if (pkMatcher == nullptr || !m_spTextKeys || m_spTextKeys->GetKeyCount() == 0)
        return -kTimeUnset;
    // The answer is in the caller's time, not in key time. With d = 1, a key at 3, frequency 2 and
    // fTime 10, the key comes up at 10 + 2 / 2 = 11.
    const float d = ComputeScaledTime(fTime + m_fOffset, false);
    bool bAccepted = false;
    float fFirst = 0.0f;
    for (uint32_t i = 0; i < m_spTextKeys->GetKeyCount(); ++i)
    {
        const TextKey& kKey = m_spTextKeys->GetKeys()[i];
        if (!pkMatcher->Matches(kKey.GetText()))
            continue;
        if (!bAccepted)
        {
            bAccepted = true;
            fFirst = kKey.GetTime();
        }
        if (kKey.GetTime() >= d)
            return fTime + (kKey.GetTime() - d) / m_fFrequency;
    }
    if (!bAccepted)
        return -kTimeUnset;
    // All matches lie behind, so the first one is met in the next cycle: range 0 to 4, first key 1
    // and d = 3.5 leave 1.5 of key time to go.
    if (m_eCycleType == LOOP)
        return fTime + (fFirst + (m_fEndKeyTime - m_fBeginKeyTime) - d) / m_fFrequency;
    return fTime + (m_fBeginKeyTime - d) / m_fFrequency;
}

float NiControllerSequence::GetNextKeyTime(const char* pcName, float fTime)
{
    if (pcName == nullptr)
        return -kTimeUnset;
    NiRefPtr<NiTextKeyNameMatcher> spMatcher(new NiTextKeyNameMatcher(pcName));
    return GetNextKeyTime(spMatcher.get(), fTime);
}
