// The character's side of hits: releasing queued attacks at the animation's blow, how an attack's
// hits travel, the damage shake, death, and the aim blend of the four aim sequences.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/format/TableRows.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kArcherClassLine = 15;
// Basic attacks fly at this fixed speed, while FireSkillShot takes the speed from the skill's view
// row.
constexpr float kProjectileSpeed = 800.0f;
// The order matters: entries 0 and 1 form the pair driven by m_fAimTargetA, entries 2 and 3 the
// pair driven by m_fAimTargetC. UpdateAimBlend addresses them by index, so reordering swaps which
// weight a sequence receives.
constexpr int32_t kAimIds[4] = {203020, 203010, 203030, 203040};

bool IsNamedProjectile(const char* pcName)
{
    // Null, an empty string and the table's "-" placeholder all count as no name.
    return pcName && pcName[0] != '\0' && std::strcmp(pcName, "-") != 0;
}

// One weight step toward the target: limited to 0..fMax, a gap below 0.01 counts as none, the
// target moves by 0.6 % of the gap; the pair's weights become target and fMax - target.
void StepAimPair(NiControllerSequence* pkFirst, NiControllerSequence* pkSecond, float& rfTarget, float fMax)
{
    // A first sequence already at the target ends the step, so a settled pair is left alone until
    // the target changes.
    if (!pkFirst || !pkSecond || pkFirst->GetWeight() == rfTarget)
        return;
    // The target is a reference to the character's member, so the limited value is stored back:
    // 1.2 with fMax 1.0 becomes 1.0 for later frames too.
    rfTarget = std::clamp(rfTarget, 0.0f, fMax);
    float fGap = rfTarget - pkFirst->GetWeight();
    if (std::fabs(fGap) < 0.01f)
        fGap = 0.0f;
    rfTarget = std::clamp(rfTarget + fGap * 0.006f, 0.0f, fMax);
    // The weight setter keeps no negative weight.
    pkFirst->SetWeight(std::max(rfTarget, 0.0f));
    // The partner takes the remainder, so the two weights add up to fMax: a target of 0.2 with
    // fMax 0.5 leaves 0.3 here.
    pkSecond->SetWeight(std::max(fMax - rfTarget, 0.0f));
}
}  // namespace

// Monsters read their table row, with 1 when there is none. Players and characters in house mode
// use the weapon type of the item in hand, with 0 for an empty hand. ReleaseAttack compares this
// value to tell bow-like attacks from direct ones.
int32_t Char::GetAttackType() const
{
    if (!m_bIsPlayer && !IsHouseMode())
        return m_bHasMobRow ? int32_t(m_kMobRow.uiAttackType) : 1;
    CharItemInfo kHand;
    return m_kModel.GetHandItemRow(kHand) ? int32_t(kHand.uiWeaponType) : 0;
}

int32_t Char::GetHitSize() const
{
    if (!m_bIsPlayer && !IsHouseMode())
        return m_bHasMobRow ? int32_t(m_kMobRow.uiHitSize) : 1;
    // Players sound by the armour in the own equipment's slot 7 (whoever is hit).
    const ItemObject* pkArmour = Inventory::Get().GetItem(kInvEquipment, 7);
    CharItemInfo kRow;
    // An empty slot or an item without a table row falls back to 1, the same value a monster
    // without a row gives.
    if (pkArmour == nullptr || !CharItemInfo::Find(pkArmour->GetItemId(), kRow))
        return 1;
    return int32_t(kRow.uiArmourKind);
}

void Char::SetHitSequenceTime(float fTime)
{
    if (!m_spSequences)
        return;
    const int32_t iId = GetSequenceId(false, nullptr, nullptr);
    // A negative id means no current sequence, and null is then passed on instead of looking the
    // id up.
    SetSequenceTime(iId >= 0 ? m_spSequences->FindSequence(iId) : nullptr, fTime);
}

// Chooses between a direct blow and a projectile. A null pcProjectile after the branches below
// means direct, and the entry's hits are applied here; otherwise the hits are handed to the
// projectile launched at the target of the first record.
void Char::ReleaseAttack(AttackEntry& rkEntry)
{
    const char* pcProjectile = nullptr;
    const bool bMonster = !m_bIsPlayer && !IsHouseMode();
    if (HasMonsterBody())
    {
        // A monster body shoots only when its row has view data marked ranged; a missing row or
        // view leaves the name null and so means a direct blow.
        if (m_bHasMobRow && m_kMobRow.bHasView && m_kMobRow.bRanged)
            pcProjectile = m_kMobRow.acProjectile;
    }
    else if (bMonster)
    {
        // A monster without a monster body defaults the other way: with no row or no view it
        // shoots an "Arrow". With a view that is not ranged it strikes directly.
        if (!m_bHasMobRow || !m_kMobRow.bHasView)
            pcProjectile = "Arrow";
        else if (m_kMobRow.bRanged)
            pcProjectile = m_kMobRow.acProjectile;
    }
    else if (GetCharClassLine(GetClassId()) == kArcherClassLine)
    {
        const int32_t iType = GetAttackType();
        // Other weapon types, and other class lines, leave the name null and strike directly.
        if (iType == 2 || iType == 10)
            pcProjectile = "Arrow";
    }
    if (!pcProjectile)
    {
        rkEntry.kHits.ApplyAllFrom(this);
        return;
    }
    // The attack is already known to be ranged here, so an empty or "-" name is replaced rather
    // than turned back into a direct blow.
    if (!IsNamedProjectile(pcProjectile))
        pcProjectile = "Arrow";
    const HitRecord* pkFirst = rkEntry.kHits.First();
    Char* pkTarget = pkFirst ? CharMgr::Get().FindByHandle(pkFirst->usTarget) : nullptr;
    if (!pkTarget)
        return;
    // The impact effect comes from the last attack action of the body; without one, "-" is passed
    // as the no-effect name.
    const ActionRecord* pkAttack = m_akActions[ACTIONS_BODY].GetLastAttackAction();
    const char* pcImpact = pkAttack ? pkAttack->GetEffect(0) : nullptr;
    if (!IsNamedProjectile(pcImpact))
        pcImpact = "-";
    if (!LaunchCharProjectile(pcProjectile, pcImpact, *this, *pkTarget, kProjectileSpeed, rkEntry.kHits, 1))
    {
        // Without the projectile's scene the blow lands at once rather than never.
        rkEntry.kHits.ApplyAllFrom(this);
        return;
    }
    os::OutputDebugStringA("ApplicateAttackSeq\n");
}

// Launches the first queued skill group at the selected target. False means there was no target
// and the queue was not touched; true covers every other outcome, including an empty queue and
// hits applied without a projectile.
bool Char::FireSkillShot()
{
    Char* pkTarget = m_usTargetHandle == 0xFFFF ? nullptr : CharMgr::Get().FindByHandle(m_usTargetHandle);
    if (!pkTarget)
        return false;
    // Taken only after the target check, so a failed call leaves the group queued. From here this
    // function owns the group, and it is destroyed on return.
    std::unique_ptr<SkillHitGroup> spGroup = TakeFirstSkillGroup();
    if (!spGroup)
        return true;
    CharSkillViewRow kView;
    // The order of the two tests matters: Find fills kView, and the launch reads its effect names,
    // speed and value from it.
    if (!CharSkillViewRow::Find(spGroup->usSkillViewId, kView) ||
        !LaunchCharProjectile(kView.acProjectileEffect, kView.acHitEffect, *this, *pkTarget,
                              float(kView.uiProjectileSpeed), spGroup->kHits, kView.iProjectileValue))
    {
        // No row or no projectile scene: the hits are shown at once instead of being lost.
        spGroup->kHits.ApplyAllFrom(this);
        return true;
    }
    // Reached only after a successful launch, so hits applied without a projectile make no fire
    // sound. The sound hook is optional and is tested before the call.
    if (IsNamedProjectile(kView.acFireSound))
        if (GetCombatHooks().kPlaySound)
            GetCombatHooks().kPlaySound(kView.acFireSound, GetCharWeaponPoint(*this));
    return true;
}

// The per-frame step for actions: it drops a lost target, releases the queued attack once its blow
// is reached, drives the mount and shakes a gathered object. Nothing happens before the sequences
// exist.
void Char::UpdateAction(float fTime)
{
    if (!m_spSequences)
        return;
    if (m_usTargetHandle != 0xFFFF)
    {
        Char* pkTarget = CharMgr::Get().FindByHandle(m_usTargetHandle);
        // Act mode 3 is the one Die sets, so a dead target is deselected in the same way as one
        // whose handle no longer resolves.
        if (!pkTarget || pkTarget->GetActMode() == 3)
            m_usTargetHandle = 0xFFFF;
    }
    // These monsters chain their sequences by id, 100 into 200 and 300 into 400, each once the
    // first has finished. The return keeps them out of the attack, mount and gathering steps
    // below.
    if (IsMobOfType8To10())
    {
        const int32_t iTarget = m_spSequences->GetTargetId();
        if (iTarget == 100 && IsSequenceFinished())
            PlaySequence(200);
        else if (iTarget == 300 && IsSequenceFinished())
            PlaySequence(400);
        return;
    }
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (!HoldAtHitKey() && iGroup == 300000 && m_usAttackTarget != 0xFFFF && HasPassedHitMoment())
    {
        if (AttackEntry* pkFirst = FirstAttack())
            ReleaseAttack(*pkFirst);
        // Clearing the attack target makes the release happen once: the condition above stays
        // false on later frames of the same swing, until a new attack sets a target again.
        m_usAttackTarget = 0xFFFF;
        SetSide(0);
    }
    // The mount walks or runs with its moving rider and plays its own actions.
    if (IsRiding())
    {
        if (IsMoving())
        {
            if (GetRunMode() == 0)
                m_kRide.PlayWalk(GetFrameTime());
            else
                m_kRide.PlayRun(GetFrameTime());
        }
        m_akActions[ACTIONS_MOUNT].Update(nullptr);
    }
    if (IsCollecting())
    {
        // The flag is rearmed while the swing is before its hit moment and set after it, which
        // gives one shake per swing however many frames follow the blow.
        if (!HasPassedHitMoment())
            m_bCollectShaken = false;
        else if (!m_bCollectShaken)
        {
            m_bCollectShaken = true;
            // The gathered object shakes, not whatever the gatherer has selected.
            if (Char* pkCollected = m_usGatherTarget == 0xFFFF ? nullptr : CharMgr::Get().FindByHandle(m_usGatherTarget))
                pkCollected->StartShake(FindCamShakeRow(0), fTime);
        }
    }
}

// Each check returns the character to idle by itself. The second is evaluated after the first has
// acted, so it sees the state left by that. A run action is left alone while group 500000 plays.
void Char::EndRunOrJump()
{
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (IsRunAction() && iGroup != 500000)
        ReturnToIdle();
    if (IsJumpActive())
        ReturnToIdle();
}

void Char::RemoveOverheadText()
{
    // The overhead texts live only while the game's overhead layer does.
    OverheadText& rkOverhead = OverheadText::Get();
    // Both removals look the object up first, so a character without a plate or a balloon passes
    // through unchanged, and calling this twice does no harm.
    if (!rkOverhead.IsInitialised())
        return;
    if (NamePlate* pkPlate = rkOverhead.FindNamePlateOfKind(m_usHandle, 0))
        rkOverhead.RemoveNamePlate(pkPlate);
    if (SpeechBalloon* pkBalloon = rkOverhead.FindSpeechBalloon(m_usHandle))
        rkOverhead.RemoveSpeechBalloon(pkBalloon);
}

// The order matters at the end: StopMove can send the character back to idle, so the death group
// has to be played after it or the idle sequence would replace it.
void Char::Die()
{
    EndRunOrJump();
    // A body stopped by state 358 plays its death.
    m_bSkipAnimUpdate = false;
    m_bWaitSequenceEnd = false;
    m_bSequenceLock = false;
    // The dead say nothing more: the name plate and the speech balloon go with the death.
    RemoveOverheadText();
    SetLifeState(false, 1);
    Flush();
    Clear();
    // UpdateAction of other characters reads this mode and drops the dead one as their target.
    SetActMode(3);
    SetHp(0);
    StopMove(1);
    PlayGroup500000();
}

// Tries to attach the victim's death to a hit of this character that is still queued, so that the
// kill shows when that hit lands. Returns false when a queued record already carries the kill or
// has just been given it, and true when no queued record could take it.
bool Char::DeferDeathToPendingHit(uint16_t usVictim)
{
    std::vector<DamageEventQueue*> kQueues;
    // Collected newest first, attacks before skill groups, and each queue is also walked from its
    // end, so the latest suitable hit gets the kill. The pointers refer into the entries, which
    // must stay in place until the search ends.
    for (auto it = GetAttacks().rbegin(); it != GetAttacks().rend(); ++it)
        kQueues.push_back(&(*it)->kHits);
    for (auto it = GetSkillGroups().rbegin(); it != GetSkillGroups().rend(); ++it)
        kQueues.push_back(&(*it)->kHits);
    for (DamageEventQueue* pkQueue : kQueues)
        for (auto it = pkQueue->Records().rbegin(); it != pkQueue->Records().rend(); ++it)
        {
            if (it->usTarget != usVictim)
                continue;
            if ((it->uiFlags & hit_flag::kKilled) != 0)
                return false;
            // Only records with at least one of these bits can carry the kill. Flags of 0x00010000
            // give 0 here and the search goes on; 0x00000001 qualifies.
            if ((it->uiFlags & 0x4080FFFFu) != 0)
            {
                if (Char* pkVictim = CharMgr::Get().FindByHandle(usVictim))
                    pkVictim->SetKilled(true);
                // The kill flag replaces the damage bits on the queued record itself, so a second
                // call for the same victim stops at the check above.
                it->uiFlags = (it->uiFlags | hit_flag::kKilled) & ~hit_flag::kDamageMask;
                return false;
            }
        }
    return true;
}

// Shakes the character and, from group 100000, plays the damage group. A player without a shake
// row leaves before both, as does a monster with view data but no shake row on a weak hit. A
// monster without a row or view skips just the shake.
void Char::TryActDamage(uint32_t uiFlags, bool bWeak)
{
    (void)uiFlags;
    const uint8_t* pucRow = nullptr;
    bool bShake = true;
    if (m_bIsPlayer)
    {
        pucRow = FindCamShakeRow(m_kModel.GetGender() != 1 ? 5 : 4);
        if (!pucRow)
        {
            os::OutputDebugStringA("ShakeInfo Faile TryActDamage- with MainChar\n");
            return;
        }
    }
    else if (m_bHasMobRow && m_kMobRow.bHasView)
    {
        pucRow = FindCamShakeRow(m_kMobRow.usShakeKey);
        if (!pucRow && bWeak)
        {
            os::OutputDebugStringA("ShakeInfo Faile TryActDamage- with Dot\n");
            return;
        }
    }
    else
    {
        os::OutputDebugStringA("ShakeInfo Faile TryActDamage\n");
        bShake = false;
    }
    if (bShake && pucRow)
    {
        const float fNow = GetFrameTime();
        if (bWeak)
        {
            // A quarter of the row's amplitude; the values are hundredths.
            EffectViewInfoRow kRow;
            ByteReader kReader(pucRow, EffectViewInfoRow::kLength);
            // The factor 0.0025 is 0.01 times 0.25, so an amplitude of 200 becomes 0.5 instead of
            // 2.0. Period and decay keep their full values.
            if (EffectViewInfoRow::Read(kReader, kRow))
                StartShakeWith(float(kRow.m_uiAmplitudeHundredths) * 0.0025f, float(kRow.m_uiPeriodHundredths) * 0.01f,
                               float(kRow.m_uiDecayHundredths) * 0.01f, int32_t(kRow.m_uiKind), fNow);
        }
        else
            StartShake(pucRow, fNow);
    }
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    // Any other group is left running, so a hit does not cut off an attack, a skill or a move. A
    // rider plays no damage group.
    if (iGroup == 100000 && !IsRiding())
        PlayGroup400000();
}

void Char::StartShake(const uint8_t* pucRow, float fTime)
{
    // A null row is ignored, so callers may pass a failed lookup straight in, as UpdateAction
    // does.
    if (pucRow)
        m_kShake.Start(pucRow, fTime);
}

void Char::StartShakeWith(float fAmplitude, float fPeriod, float fDecay, int32_t iKind, float fTime)
{
    m_kShake.StartWith(fAmplitude, fPeriod, fDecay, iKind, fTime);
}

// Offsets the model holder rather than the root, so the shake moves the visible body without
// touching the character's position. The translation is set afresh each time and does not
// accumulate.
void Char::UpdateShake(float fTime)
{
    m_kShake.Update(fTime);
    // Once the shake is over the holder is put back to zero, otherwise the body would stay at its
    // last offset.
    if (m_kShake.IsIdle() && m_kShake.GetOffset() == 0.0f)
    {
        m_spModelHolder->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
        return;
    }
    NiPoint3 kAxis;
    if (!char_world::GetCameraAxis(kAxis))
        kAxis = NiPoint3(1.0f, 0.0f, 0.0f);
    // Kind 1 adds a vertical part, other kinds drop y. From (1, 0, 0), kind 1 gives (1, 0, 1),
    // scaled to about (0.707, 0, 0.707), so the offset keeps its size in either case.
    if (m_kShake.GetKind() == 1)
        kAxis.z = 1.0f;
    else
        kAxis.y = 0.0f;
    const float fLength = kAxis.Length();
    // Dropping y can leave a zero axis; it is then used unscaled and gives no displacement instead
    // of a division by zero.
    if (fLength > 0.0f)
        kAxis = kAxis.Scale(1.0f / fLength);
    m_spModelHolder->SetTranslate(kAxis.Scale(m_kShake.GetOffset()));
}

NiControllerSequence* Char::GetAimSequence(uint32_t uiIndex) const
{
    if (uiIndex >= 4 || !m_spSequences)
        return nullptr;
    return m_spSequences->FindSequence(kAimIds[uiIndex]);
}

bool Char::SetUpAimBlend()
{
    // Cleared first, so a model that lacks one of the four sequences ends with the blend off and
    // UpdateAimBlend does nothing.
    m_bAimBlend = false;
    for (uint32_t i = 0; i < 4; ++i)
        if (!GetSequence(kAimIds[i]))
            return false;
    m_bAimBlend = true;
    // The level look: A and B half each, C a quarter (its range is 0 to 0.5), as the blend's own
    // reset for the dead gives. A C target of 0.5 would tilt every other character's head fully.
    m_fAimTargetA = 0.5f;
    m_fAimTargetC = 0.25f;
    return true;
}

void Char::UpdateAimBlend()
{
    if (!m_bAimBlend)
        return;
    // The dead, and characters without a maximum HP, are brought back to the level look whatever
    // the targets were.
    if (GetMaxHp() < 1 || m_bKilled)
    {
        m_fAimTargetA = 0.5f;
        m_fAimTargetC = 0.25f;
    }
    StepAimPair(GetAimSequence(0), GetAimSequence(1), m_fAimTargetA, 1.0f);
    // This pair shares 0.5 instead of 1.0, so the level target of 0.25 gives both of its sequences
    // the same weight.
    StepAimPair(GetAimSequence(2), GetAimSequence(3), m_fAimTargetC, 0.5f);
}
