// Normal attacks, skills from cast to release, and the reach of a character. The server decides
// every hit; these only animate and release the hit records at the animation's hit moment.
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharTableRows.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"

namespace
{
// A skill whose hit group does not arrive releases its hits this long after its fire step.
constexpr float kSkillHitWait = 3.0f;
// Reach used when there is no target or no row to measure by, and for players and house-mode
// characters, who have no size row.
constexpr float kDefaultReach = 50.0f;
constexpr float kBowReach = 450.0f;
constexpr float kGateReach = 10.0f;
// Turns a monster row's size into distance: a size of 400 adds 20 to the reach.
constexpr float kSizeToReach = 0.05f;
constexpr int kArcherLine = 15;

// While a projectile skill is in its fire step, the playing sequence has to belong to one of these
// groups, or the character has to be collecting. Otherwise UpdateAttackSequence ends the skill
// early.
bool IsReleaseGroup(int32_t iGroup)
{
    return iGroup == 300000 || iGroup == 600000 || iGroup == 700000;
}

// A monster in the sense of reach: not a player and not in a house mode.
bool IsMonsterTarget(const Char& kTarget)
{
    return !kTarget.IsPlayer() && !kTarget.IsHouseMode();
}
}  // namespace

// Faces the target and records its handle in both target fields before any animation starts. A
// null target or the character itself leaves everything unchanged.
void Char::StartAttackOn(Char* pkTarget, int32_t iType)
{
    if (!pkTarget || pkTarget == this)
        return;
    FaceCharacter(pkTarget);
    m_usTargetHandle = pkTarget->GetHandle();
    m_usAttackTarget = pkTarget->GetHandle();
    // Runs before the switch, so a non-player given a type outside 0 to 7 still plays variant 1,
    // while a player only turns and takes the target.
    if (!m_bIsPlayer)
        PlayGroup300000Variant1();
    switch (iType)
    {
    case 0:
        PlayGroup300000Variant1();
        break;
    case 1:
        PlayGroup300000Variant2();
        break;
    case 2:
        PlayGroup300000Variant3();
        break;
    case 3:
    case 4:
    case 5:
        ClearMotionMode();
        // Types 3, 4 and 5 give offsets 1500, 2500 and 3500 within the group.
        PlayGroupSequence(300000, 1500 + (iType - 3) * 1000);
        break;
    case 6:
        PlayGroupSequence(300000, 7000);
        break;
    case 7:
        PlayGroupSequence(300000, 8000);
        break;
    default:
        break;
    }
}

// The start both skill uses share: motion mode left, pending shots applied, the running action
// cancelled (kept when the skill may be used while moving or a sub-kind 67 state is on), the
// targets set, and the skill's body action started. False when the skill has no view row.
bool Char::BeginSkillUse(uint16_t usTargetHandle, uint16_t usViewId)
{
    ClearMotionMode();
    ApplyPendingSkillShots();
    CharSkillRow kSkill;
    const bool bHasSkill = CharSkillRow::Find(usViewId, kSkill);
    const bool bMayMove = bHasSkill && kSkill.ucUsableWhileMoving != 0;
    // The argument decides only whether movement stops; the one-shot and the current action are
    // cleared either way.
    CancelAction(!HasAbStateOfSubKind(67) && !bMayMove ? 1 : 0);
    // Set before the view row is looked up, so the new target stays even when this returns false.
    m_usTargetHandle = usTargetHandle;
    m_usAttackTarget = usTargetHandle;
    CharSkillViewRow kView;
    if (!CharSkillViewRow::Find(usViewId, kView))
        return false;
    // Step 0 makes the next UpdateAttackSequence call start the new skill from its beginning
    // instead of resuming the previous skill's step.
    m_iActionState = 0;
    m_akActions[ACTIONS_BODY].SetSkill(usViewId, bHasSkill ? kSkill.iAttackKind : ActionMgr::kNoSkillAttackKind);
    return true;
}

void Char::UseSkillOnTarget(Char* pkTarget, uint8_t ucStart, uint16_t usViewId)
{
    // The start flag is tested first, so any value but 1 leaves the running action alone. A null
    // target is stored as 0xFFFF, the handle that means none.
    if (ucStart != 1 || !BeginSkillUse(pkTarget ? pkTarget->GetHandle() : 0xFFFF, usViewId))
        return;
    if (pkTarget && pkTarget != this)
        FaceCharacter(pkTarget);
    // Has to be false here, because SetSkillResultReceived moves on to the fire step only while no
    // result has been noted.
    m_bSkillResult = false;
    m_fTimeScale = 1.0f;
}

void Char::UseSkillAtPoint(uint32_t uiX, uint32_t uiY, uint8_t ucStart, uint16_t usViewId)
{
    if (ucStart != 1 || !BeginSkillUse(0xFFFF, usViewId))
        return;
    FacePoint(NiPoint3(float(uiX), float(uiY), 0.0f));
    m_bSkillResult = false;
    m_fTimeScale = 1.0f;
}

// A fire time of 0 means no wait is running. With a fire step begun at 12.0 and no queued group,
// this is false until 15.0. A true answer also resets the time, so later calls stay true until
// another fire step begins; callers therefore test it last, after the hit moment and the fired
// flag.
bool Char::AreSkillHitsReady(float fTime)
{
    const bool bReady =
        m_fSkillFireTime == 0.0f || HasQueuedSkillGroup() || fTime - m_fSkillFireTime >= kSkillHitWait;
    if (bReady)
        m_fSkillFireTime = 0.0f;
    return bReady;
}

// Advances the current action by at most one step per call: 0 notes the time, 1 chooses between
// cast and fire, 2 plays the cast, 3 starts the loop, 4 waits, 5 starts the fire action and 6
// releases the hits and ends.
void Char::UpdateAttackSequence(float fTime)
{
    if (!m_spSequences)
        return;
    CharSkillViewRow kView;
    const bool bSkill = GetCurrentSkillRow(kView);
    const int32_t iOneShotValue = IsCurrentSkillUsableWhileMoving() ? 1 : 0;
    switch (m_iActionState)
    {
    case 0:
        m_fActionStateTime = fTime;
        m_iActionState = 1;
        break;
    case 1:
        // A skill without a cast step goes straight from 1 to 5 and never waits in step 4 for the
        // result.
        if (bSkill && kView.iCastStep != 0)
        {
            if (StartAction(kView.acCastAction, iOneShotValue))
                m_iActionState = 2;
            else
            {
                ClearOneShot();
                ClearCurrentAction();
            }
        }
        else
            m_iActionState = 5;
        break;
    case 2:
        if (IsSequenceFinished())
            m_iActionState = 3;
        break;
    case 3:
        // If the loop action does not start, the step stays at 3 and the start is tried again on
        // the next call.
        if (bSkill && StartAction(kView.acLoopAction, iOneShotValue))
            m_iActionState = 4;
        break;
    case 4:
        // Charging: the fire step is entered when the server's result arrives.
        break;
    case 5:
        if (bSkill && StartAction(kView.acFireAction, iOneShotValue))
        {
            m_iActionState = 6;
            // Starts the wait that AreSkillHitsReady measures.
            m_fSkillFireTime = fTime;
        }
        else
        {
            ClearOneShot();
            ClearCurrentAction();
        }
        break;
    case 6:
        if (bSkill && kView.iProjectile == 1)
        {
            int32_t iGroup = -1;
            GetSequenceId(false, &iGroup, nullptr);
            if (IsReleaseGroup(iGroup) || IsCollecting())
            {
                if (HasPassedHitMoment() && !m_bActionFired && AreSkillHitsReady(fTime))
                {
                    FireSkillShot();
                    m_bActionFired = true;
                }
            }
            else
            {
                // The skill's animation was replaced: its hits are shown at once.
                ApplyPendingSkillShots();
                ClearOneShot();
                ClearCurrentAction();
            }
            // The end of the sequence is not enough for a projectile skill: the step lasts until
            // the shot has also been fired.
            if (m_bActionFired && IsSequenceFinished())
            {
                ClearOneShot();
                ClearCurrentAction();
            }
        }
        else if (HasPassedHitMoment() && !m_bActionFired && AreSkillHitsReady(fTime))
        {
            m_bActionFired = true;
            ApplyPendingSkillShots();
        }
        else if (IsSequenceFinished())
        {
            // Delivers hits that are still pending when the animation ends, such as those whose
            // group had not arrived by the hit moment.
            ApplyPendingSkillShots();
            ClearOneShot();
            ClearCurrentAction();
            m_bServerPosition = false;
        }
        break;
    default:
        break;
    }
}

// A character with a current skill first gets a fitting pose: idle if a state holds it in place,
// even when it is flagged as moving, otherwise the move animation or idle. This is decided before
// the action is cleared, since the test needs the skill id.
void Char::CancelAction(uint8_t ucStopMove)
{
    if (HasCurrentSkill())
    {
        if (GetImmobileStateCount() > 0)
            ReturnToIdle();
        else if (IsMoving())
            PlayMoveAnimation();
        else
            ReturnToIdle();
    }
    ClearOneShot();
    ClearCurrentAction();
    m_bActionFired = false;
    if (ucStopMove == 1)
        StopMove(1);
    m_bServerPosition = false;
}

// The first result cuts a cast or loop short: from steps 1 to 4 the next update starts the fire
// action. The old flag is tested before it is overwritten, and the step moves on even when ucFlag
// is 0.
void Char::SetSkillResultReceived(uint8_t ucFlag)
{
    if (!m_bSkillResult && m_iActionState != 0 && m_iActionState != 6)
        m_iActionState = 5;
    m_bSkillResult = ucFlag != 0;
}

bool Char::FinishFiredSkill()
{
    if (!HasCurrentSkill() || m_iActionState != 6 || !m_bActionFired)
        return false;
    CancelAction(1);
    return true;
}

bool Char::IsSkillCasting() const
{
    return HasCurrentSkill() && m_iActionState >= 2 && m_iActionState <= 4;
}

bool Char::HasPendingActionTarget() const
{
    if (m_usAttackTarget == 0xFFFF)
        return false;
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    return iGroup == 300000;
}

// Covers the steps before the fire action as well as step 6 up to the release; after that the
// remaining animation no longer counts.
bool Char::IsSkillInProgress() const
{
    return HasCurrentSkill() && !(m_iActionState == 6 && m_bActionFired);
}

bool Char::HasCurrentAction() const
{
    return m_akActions[ACTIONS_BODY].GetAction() != nullptr;
}

bool Char::HasCurrentSkill() const
{
    return m_akActions[ACTIONS_BODY].GetSkillId() != 0xFFFF;
}

// rkRow may be used only when this returns true.
bool Char::GetCurrentSkillRow(CharSkillViewRow& rkRow) const
{
    const uint16_t usSkill = m_akActions[ACTIONS_BODY].GetSkillId();
    return usSkill != 0xFFFF && CharSkillViewRow::Find(usSkill, rkRow);
}

bool Char::HasCastStep() const
{
    CharSkillViewRow kView;
    return GetCurrentSkillRow(kView) && kView.iCastStep != 0;
}

bool Char::IsProjectileSkill() const
{
    CharSkillViewRow kView;
    return GetCurrentSkillRow(kView) && kView.iProjectile == 1;
}

bool Char::IsCurrentSkillUsableWhileMoving() const
{
    CharSkillRow kSkill;
    const uint16_t usSkill = m_akActions[ACTIONS_BODY].GetSkillId();
    return usSkill != 0xFFFF && CharSkillRow::Find(usSkill, kSkill) && kSkill.ucUsableWhileMoving != 0;
}

float Char::GetAttackReach(const Char* pkTarget) const
{
    if (!pkTarget)
        return kDefaultReach;
    // An archer holding a bow (a weapon variant other than none and 80) shoots from afar.
    const uint32_t uiVariant = uint32_t(GetSequenceId(false, nullptr, nullptr)) % 100;
    const bool bBow = GetCharClassLine(GetClassId()) == kArcherLine && uiVariant != 0 && uiVariant != 80;
    if (IsMonsterTarget(*pkTarget))
    {
        const CharMobRow* pkRow = pkTarget->GetMobRow();
        if (!pkRow)
            return kDefaultReach;
        // These types have a fixed reach of 10; neither their size nor a bow changes it.
        if (pkRow->uiMobType >= 8 && pkRow->uiMobType <= 10)
            return kGateReach;
        // A size of 400 gives 20, or 470 with a bow.
        return float(pkRow->uiSize) * kSizeToReach + (bBow ? kBowReach : 0.0f);
    }
    return bBow ? kBowReach : kDefaultReach;
}

float Char::GetTargetReach(const Char* pkTarget) const
{
    if (pkTarget && IsMonsterTarget(*pkTarget))
        if (const CharMobRow* pkRow = pkTarget->GetMobRow())
            return float(pkRow->uiSize) * kSizeToReach;
    return kDefaultReach;
}

// With a range of 100, a player is reached from 150 and a monster of size 400 from 120. A monster
// without a row adds nothing, and an unknown skill falls back to the default reach whatever the
// target.
float Char::GetSkillReach(const Char* pkTarget, uint16_t usSkillId) const
{
    CharSkillRow kSkill;
    if (!CharSkillRow::Find(usSkillId, kSkill))
        return kDefaultReach;
    const float fRange = float(kSkill.uiRange);
    if (!pkTarget)
        return fRange;
    if (!IsMonsterTarget(*pkTarget))
        return fRange + kDefaultReach;
    if (const CharMobRow* pkRow = pkTarget->GetMobRow())
        return float(pkRow->uiSize) * kSizeToReach + fRange;
    return fRange;
}

bool Char::HasPassedHitMoment()
{
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector)
        return false;
    const int32_t iId = GetSequenceId(false, nullptr, nullptr);
    NiControllerSequence* pkSequence = iId >= 0 ? pkDirector->FindSequence(iId) : nullptr;
    if (!pkSequence || pkSequence->GetState() != NiControllerSequence::ANIMATING)
        return false;
    float fHit = pkSequence->FindTextKeyTime("Hit");
    // The negated test also catches NaN. A missing key or one past the end falls back to the end:
    // a hit at 1.8 in a sequence ending at 1.5 counts at 1.5.
    if (!(fHit >= 0.0f) || fHit > pkSequence->GetEndKeyTime())
        fHit = pkSequence->GetEndKeyTime();
    return pkSequence->GetAccumulatedTime() >= fHit;
}

// Setting the flag during steps 1 to 5 sends the skill to its fire step. While it stays set, step
// 6 skips the release at the hit moment.
void Char::SetSkillFired(bool bFired)
{
    if (bFired && !m_bActionFired && m_iActionState != 0 && m_iActionState != 6)
        m_iActionState = 5;
    m_bActionFired = bFired;
}

void Char::SetServerPosition(float fX, float fY)
{
    // Only x and y are given, so the stored height is kept.
    m_kServerPosition = NiPoint3(fX, fY, m_kServerPosition.z);
    m_bServerPosition = true;
}
