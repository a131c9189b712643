/*
 * Holds back the hits of a character's attacks until the attack animation has played, and bends
 * the animation speed to fit the attack's timing. AddAttack queues an attack, or applies its hits
 * at once when no attack animation is playing; AddHits supplies hits that arrive separately.
 * Update then works on the front entry: SyncSpeed fits the speed, and the hits are applied when
 * the sequence ends. An attack still without hits sets m_bWaiting, which HoldAtHitKey uses to
 * freeze the swing just before its blow. Skill hit groups sit in a second list that Update never
 * touches.
 */
#include "client/characters/combat/CharHitQueue.h"

#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"

#include <algorithm>

namespace
{
// Groups whose animation shows a blow; hits of an attacker in any other wait for nothing.
bool IsAttackCapableGroup(int32_t iGroup)
{
    switch (iGroup)
    {
    case 100000:
    case 200000:
    case 300000:
    case 400000:
    case 600000:
    case 700000:
        return true;
    default:
        return false;
    }
}

bool HasFinished(const NiControllerSequence& kSequence)
{
    return kSequence.GetAccumulatedTime() >= kSequence.GetEndKeyTime();
}
}  // namespace

// The id stays -2 when there is no owner or director; a negative id from the owner also gives
// null, so callers need only test the pointer.
NiControllerSequence* CharHitQueue::CurrentSequence(int32_t& riId)
{
    riId = -2;
    Char* pkOwner = GetHitOwner();
    NiSequenceDirector* pkDirector = GetHitDirector();
    if (!pkOwner || !pkDirector)
        return nullptr;
    riId = pkOwner->GetSequenceId(false, nullptr, nullptr);
    return riId >= 0 ? pkDirector->FindSequence(riId) : nullptr;
}

void CharHitQueue::PopFirstAttack()
{
    if (!m_kAttacks.empty())
        m_kAttacks.pop_front();
}

void CharHitQueue::Push(std::unique_ptr<SkillHitGroup> spGroup)
{
    if (!spGroup)
        return;
    m_bPending = true;
    m_kSkillGroups.push_back(std::move(spGroup));
}

void CharHitQueue::AddAttack(std::unique_ptr<AttackEntry> spEntry)
{
    if (!spEntry)
        return;
    Char* pkOwner = GetHitOwner();
    int32_t iGroup = -1;
    if (pkOwner)
        pkOwner->GetSequenceId(false, &iGroup, nullptr);
    // Without an owner the group is still -1 and this branch is taken, so pkOwner is known to be
    // non-null after it.
    if (!IsAttackCapableGroup(iGroup))
    {
        spEntry->kHits.ApplyAllFrom(pkOwner);
        return;
    }
    m_bPending = true;
    // bLast lets Update release an entry that is alone in the queue. An owner that is not a player
    // gets it on each attack, and a killing first hit sets it below.
    if (!pkOwner->IsPlayer())
        spEntry->bLast = true;
    if (const HitRecord* pkFirst = spEntry->kHits.First())
    {
        m_usHitTarget = pkFirst->usTarget;
        if ((pkFirst->uiFlags & hit_flag::kKilled) != 0)
            spEntry->bLast = true;
    }
    if (!m_kAttacks.empty())
    {
        AttackEntry& rkFirst = *m_kAttacks.front();
        if (rkFirst.bMerge || !rkFirst.bHasHits)
        {
            // The waiting entry takes the new attack's timing (and its hits when it had none).
            rkFirst.iAttackIndex = spEntry->iAttackIndex;
            // The delay counts from this start time, so the two are taken over together. Copying
            // bSynced as well makes the SyncSpeed call below refit the speed unless the new entry
            // was already synced.
            rkFirst.fStartTime = spEntry->fStartTime;
            rkFirst.fDelay = spEntry->fDelay;
            rkFirst.bSynced = spEntry->bSynced;
            if (!rkFirst.bHasHits)
            {
                rkFirst.kHits.TakeFrom(spEntry->kHits);
                rkFirst.bHasHits = spEntry->bHasHits;
            }
            rkFirst.bMerge = false;
            rkFirst.bLast = spEntry->bLast;
            SyncSpeed();
            return;
        }
    }
    else
        m_fHoldThreshold = 1000.0f;
    // Only entries queued here take a serial; a merged attack leaves the counter alone.
    spEntry->iSerial = m_iSerialCounter++;
    m_kAttacks.push_back(std::move(spEntry));
}

void CharHitQueue::AddHits(const DamageEventQueue& kHits)
{
    if (!m_kAttacks.empty())
    {
        // Hits go to the newest attack, not the front one, and setting bHasHits ends the wait once
        // that entry is in front.
        AttackEntry& rkLast = *m_kAttacks.back();
        rkLast.kHits.CopyFrom(kHits);
        rkLast.bHasHits = true;
        return;
    }
    // With no attack to hang the hits on, a temporary entry carries them through ReleaseAll, so
    // they are released within this call.
    auto spEntry = std::make_unique<AttackEntry>();
    spEntry->kHits.CopyFrom(kHits);
    spEntry->bHasHits = true;
    m_kAttacks.push_back(std::move(spEntry));
    ReleaseAll();
}

// Fits the front attack's animation into the time left of its delay. With an end key at 1.2, a
// transition of 0.3, a delay of 1.0 and 0.25 already gone, the speed is 1.5 / 0.75 = 2.0 before
// clamping. Every early return leaves bSynced false, so a later Update tries again.
void CharHitQueue::SyncSpeed()
{
    AttackEntry* pkEntry = FirstAttack();
    Char* pkOwner = GetHitOwner();
    NiSequenceDirector* pkDirector = GetHitDirector();
    if (!pkEntry || pkEntry->bSynced || !pkOwner || !pkDirector)
        return;
    // Equipment held back during the attack before goes on before this one is fitted, with or
    // without hits (the attack's own start applies it only when it has a target).
    pkOwner->ApplyHeldEquipment();
    // The attack is started before the sequence id is read below, so the speed is fitted to
    // whatever sequence the owner reports afterwards.
    if (pkEntry->bHasHits && pkEntry->kHits.First())
        if (Char* pkTarget = CharMgr::Get().FindByHandle(pkEntry->kHits.First()->usTarget))
            pkOwner->StartAttackOn(pkTarget, pkOwner->GetAttackVariant(pkEntry->iAttackIndex));
    const NiKfmFile* pkKfm = pkDirector->GetKfmFile();
    if (!pkKfm)
        return;
    const int32_t iId = pkOwner->GetSequenceId(false, nullptr, nullptr);
    float fTransition = 0.0f;
    // The transition lengthens the animation only when both forms of GetSequenceId agree on the
    // id; a negative duration counts as zero.
    if (iId == pkOwner->GetSequenceId(true, nullptr, nullptr))
        if (const NiKfmFile::Transition* pkTransition =
                pkKfm->FindTransition(pkDirector->GetCurrentId(), pkDirector->GetTargetId()))
            fTransition = std::max(pkTransition->m_fDuration, 0.0f);
    NiControllerSequence* pkSequence = iId >= 0 ? pkDirector->FindSequence(iId) : nullptr;
    if (!pkSequence)
        return;
    const float fDuration = pkSequence->GetEndKeyTime() + fTransition;
    // An overdue attack would have negative time left; it is given kMinSpeed as its remaining time
    // instead.
    float fRemaining = pkEntry->fDelay - (pkOwner->GetFrameTime() - pkEntry->fStartTime);
    if (fRemaining < 0.0f)
        fRemaining = kMinSpeed;
    const float fSpeed = std::clamp(fDuration / std::max(fRemaining, 1e-6f), kMinSpeed, kMaxSyncSpeed);
    m_fCurrentSpeed = fSpeed;
    m_fTargetSpeed = fSpeed;
    pkEntry->bSynced = true;
    // Update compares the running sequence with this id and refits the speed when they differ.
    m_iSyncedId = iId;
}

void CharHitQueue::Update(float fTime)
{
    m_bWaiting = false;
    Char* pkOwner = GetHitOwner();
    if (m_kAttacks.empty() || !GetHitDirector() || !pkOwner || pkOwner->HasCurrentSkill())
        return;
    Char* pkTarget = m_usHitTarget == 0xFFFF ? nullptr : CharMgr::Get().FindByHandle(m_usHitTarget);
    // With no living target no further attack is expected, so the newest entry closes the series.
    // The handle becomes 0xFFFF, which skips the lookup on later frames but still marks the newest
    // entry.
    if (!pkTarget || pkTarget->IsKilled())
    {
        m_kAttacks.back()->bLast = true;
        m_usHitTarget = 0xFFFF;
    }
    int32_t iId = -2;
    NiControllerSequence* pkSequence = CurrentSequence(iId);
    if (!pkSequence)
        return;
    if (!m_kAttacks.front()->bSynced)
        SyncSpeed();
    const float fElapsed = pkSequence->GetAccumulatedTime();
    // Detects that a new swing has begun. After a release at 1.2 the threshold is 1.2, so the
    // branch waits until the elapsed time falls below that, for example to 0.1. For the first
    // attack the threshold of 1000 lets it pass at once.
    if (m_ucPhase == 0 && m_fHoldThreshold > fElapsed)
    {
        m_ucPhase = 1;
        m_fCurrentSpeed = 1.0f;
        m_fTargetSpeed = 1.0f;
    }
    else if (pkSequence->GetState() != NiControllerSequence::ANIMATING)
    {
        m_fCurrentSpeed = 1.0f;
        m_fTargetSpeed = 1.0f;
    }
    else if (iId == m_iSyncedId)
    {
        AttackEntry& rkFirst = *m_kAttacks.front();
        if (m_kAttacks.size() == 1)
        {
            float fLeft = pkSequence->GetEndKeyTime() - fElapsed;
            if (!rkFirst.bHasHits)
                m_bWaiting = true;
            else if (fLeft < 0.0f)
            {
                if (rkFirst.bLast)
                {
                    // The series ends with this attack.
                    m_ucPhase = 0;
                    m_fHoldThreshold = 1000.0f;
                    SetHitAnimationSpeed(1.0f);
                    // The entry leaves the queue before its hits are applied, so anything they
                    // trigger finds the queue without it.
                    std::unique_ptr<AttackEntry> spEntry = std::move(m_kAttacks.front());
                    m_kAttacks.pop_front();
                    spEntry->kHits.ApplyAllFrom(pkOwner);
                    return;
                }
                // The animation is over but the series is not: the entry stays queued, and zero
                // time left gives a target speed of 0, which the easing below ignores.
                ++m_iReleasedCount;
                fLeft = 0.0f;
            }
            // Time left in the animation over time left in the delay: 0.6 against 0.4 gives a
            // target of 1.5, and a current speed of 1.0 then moves to 1.05 this frame. kMinSpeed
            // is the floor for the divisor.
            m_fTargetSpeed = fLeft / std::max(rkFirst.fDelay - (fTime - rkFirst.fStartTime), kMinSpeed);
        }
        else if (rkFirst.bHasHits && HasFinished(*pkSequence))
        {
            // Back to phase 0 with the old swing's time as threshold, then SyncSpeed fits the next
            // entry, which is now in front.
            m_ucPhase = 0;
            m_fHoldThreshold = fElapsed;
            std::unique_ptr<AttackEntry> spEntry = std::move(m_kAttacks.front());
            m_kAttacks.pop_front();
            spEntry->kHits.ApplyAllFrom(pkOwner);
            ++m_iReleasedCount;
            SyncSpeed();
            return;
        }
        else if (rkFirst.bHasHits)
            m_fTargetSpeed = kCatchUpSpeed;
        else
            m_bWaiting = true;
    }
    else
    {
        // The owner is playing another sequence than the one fitted. SyncSpeed returns early on a
        // synced entry, so the flag must be cleared first.
        m_kAttacks.front()->bSynced = false;
        SyncSpeed();
    }
    // The speed approaches a faster target by a tenth of the gap per frame; it is not lowered here.
    if (m_fTargetSpeed > m_fCurrentSpeed)
        m_fCurrentSpeed += (m_fTargetSpeed - m_fCurrentSpeed) * 0.1f;
    SetHitAnimationSpeed(m_fCurrentSpeed);
}

bool CharHitQueue::HoldAtHitKey()
{
    if (!m_bWaiting)
        return false;
    int32_t iId = -2;
    NiControllerSequence* pkSequence = CurrentSequence(iId);
    if (!pkSequence)
        return true;
    // With the key at 0.50, a time of 0.45 or later is set to 0.49 and stopped, so the blow is not
    // shown before its hits arrive. A negative key time means no hold. m_fCurrentSpeed is
    // untouched, so an Update that reaches its end sets the speed going again.
    const float fHit = pkSequence->FindTextKeyTime("Hit");
    if (fHit >= 0.0f && fHit - 0.05f <= pkSequence->GetAccumulatedTime())
    {
        SetHitSequenceTime(fHit - 0.01f);
        SetHitAnimationSpeed(0.0f);
    }
    return true;
}

void CharHitQueue::ReleaseAll()
{
    std::list<std::unique_ptr<AttackEntry>> kEntries;
    // Swapping into a local list empties the queue first, so attacks added while hits are released
    // cannot disturb this loop. Entries without hits are counted and dropped.
    kEntries.swap(m_kAttacks);
    for (std::unique_ptr<AttackEntry>& spEntry : kEntries)
    {
        ++m_iReleasedCount;
        if (spEntry->bHasHits)
            ReleaseAttack(*spEntry);
    }
}

void CharHitQueue::Flush()
{
    ReleaseAll();
    if (Char* pkOwner = GetHitOwner())
    {
        int32_t iId = -2;
        NiControllerSequence* pkSequence = CurrentSequence(iId);
        // A state action that does not loop keeps its present speed; otherwise the speed returns
        // to normal.
        const bool bStateOneShot = pkOwner->IsPlayingAbStateAction() && pkSequence &&
                                   pkSequence->GetCycleType() != NiControllerSequence::LOOP;
        if (!bStateOneShot)
            SetHitAnimationSpeed(1.0f);
    }
    m_bWaiting = false;
}

void CharHitQueue::Clear()
{
    // Waiting hits are discarded here, not applied; Flush is the call that releases them.
    m_kAttacks.clear();
    m_bPending = false;
    m_fCurrentSpeed = 1.0f;
    m_fTargetSpeed = 1.0f;
    SetHitAnimationSpeed(1.0f);
    m_bWaiting = false;
}

void CharHitQueue::ApplySkillGroups(Char* pkAttacker)
{
    std::list<std::unique_ptr<SkillHitGroup>> kGroups;
    // Groups pushed while these are being applied land in the emptied member list and wait for the
    // next call.
    kGroups.swap(m_kSkillGroups);
    for (std::unique_ptr<SkillHitGroup>& spGroup : kGroups)
        ApplicateImmediately(*spGroup, pkAttacker);
}

void CharHitQueue::ClearSkillGroups()
{
    m_kSkillGroups.clear();
    m_bPending = false;
    SetHitAnimationSpeed(1.0f);
    m_bWaiting = false;
}

// The first group pushed with the key wins. The pointer belongs to the queue and dies with its
// group, so it must not be kept across a call that applies or clears the groups.
DamageEventQueue* CharHitQueue::FindSkillGroup(uint16_t usKey)
{
    for (std::unique_ptr<SkillHitGroup>& spGroup : m_kSkillGroups)
        if (spGroup->usKey == usKey)
            return &spGroup->kHits;
    return nullptr;
}

// Ownership passes to the caller with the hits still unapplied; null when no group waits.
std::unique_ptr<SkillHitGroup> CharHitQueue::TakeFirstSkillGroup()
{
    if (m_kSkillGroups.empty())
        return nullptr;
    std::unique_ptr<SkillHitGroup> spGroup = std::move(m_kSkillGroups.front());
    m_kSkillGroups.pop_front();
    return spGroup;
}
