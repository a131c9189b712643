// The character's animation sequences: ids and their parts, the base and one-shot levels, the
// standing and moving animations and the social motions.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharResourcePaths.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/app/crash/CrashLog.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/model/CharTableRows.h"

#include <cstdlib>

namespace
{
// This tests the group part, not a whole id: 600000 matches but 601330 does not, so callers
// holding a full id pass it through SequenceGroupOf first.
bool IsSkillGroup(int32_t iGroup)
{
    return iGroup == 600000 || iGroup == 700000;
}

// Played once or held at the end: the character's one-time sequences use this cycle.
constexpr NiControllerSequence::CycleType kPlayOnce = NiControllerSequence::CLAMP;
}  // namespace

// The one-shot hides the base unless the caller asks to ignore it. Both out pointers may be null;
// they receive -1 when there is no sequence to split.
int32_t Char::GetSequenceId(bool bIgnoreOneShot, int32_t* piGroup, int32_t* piSub) const
{
    if (m_iMotionMode == 4)
    {
        // Seated: the base is the character's sequence and there are no parts to compare.
        if (piGroup)
            *piGroup = -1;
        if (piSub)
            *piSub = -1;
        return m_iBaseSequence;
    }
    const int32_t iId = (!bIgnoreOneShot && m_iOneShotSequence != kNoSequenceId) ? m_iOneShotSequence : m_iBaseSequence;
    if (piGroup)
        *piGroup = iId == kNoSequenceId ? -1 : SequenceGroupOf(iId);
    if (piSub)
        *piSub = iId == kNoSequenceId ? -1 : SequenceSubOf(iId);
    return iId;
}

// Answers 1 when the value is the group of the sequence being played, 2 when it is its sub, and 0
// for neither. The group is tested first, so a value equal to both gives 1. In motion mode 4 the
// group comes back as -1 and the answer is 0.
int32_t Char::MatchSequenceGroup(int32_t iValue) const
{
    int32_t iGroup = -1;
    int32_t iSub = -1;
    GetSequenceId(false, &iGroup, &iSub);
    if (iGroup < 0)
        return 0;
    if (iValue == iGroup)
        return 1;
    return iValue == iSub ? 2 : 0;
}

// The variant is the middle term of an id built as group + variant + sub: group 200000, variant 30
// and sub 1000 give 201030. The weapon's code is taken first, then the class line fills in or
// replaces it for certain subs. Class 0 has no variants.
int32_t Char::GetGroupVariant(int32_t iGroup, int32_t iSub) const
{
    if (GetClassId() == 0)
        return 0;
    int32_t iVariant = 0;
    if (!m_bNoVariant)
    {
        // Other groups never take the weapon's code, and neither does sub 9000 of the skill
        // groups; they keep 0 here.
        if (iGroup == 100000 || iGroup == 200000 || iGroup == 300000 || (IsSkillGroup(iGroup) && iSub != 9000))
            iVariant = m_kModel.GetWeaponGroupCode();
    }
    const int iLine = GetCharClassLine(m_kModel.GetClassId());
    // A zero here means either that the weapon gave no code or that m_bNoVariant kept it from
    // being asked, so the class line's own stance is used in both cases.
    if (iGroup == 100000 && iVariant == 0 && (iSub == 1000 || iSub == 2000))
    {
        switch (iLine)
        {
        case 1: case 8: iVariant = 10; break;
        case 15: iVariant = 40; break;
        case 22: iVariant = 60; break;
        default: break;
        }
    }
    else if (iGroup == 200000 && iVariant == 0)
    {
        if (iLine == 1 && (iSub == 1000 || iSub == 2000))
            iVariant = 10;
        else if (iLine == 8 && iSub == 1000)
            iVariant = 10;
        else if (iLine == 15 && iSub == 1000)
            iVariant = 30;
        else if (iLine == 22 && iSub == 1000)
            iVariant = 60;
    }
    else if (iGroup == 300000 && iLine == 1 && (iSub == 1500 || iSub == 2500 || iSub == 3500) && iVariant != 10)
    {
        // Here the weapon's code is replaced even when it is not zero; only 10 survives. With code
        // 40 and sub 1500 the id becomes 300000 + 20 + 1500 = 301520.
        iVariant = 20;
    }
    return iVariant;
}

// Builds the id exactly as PlayGroupSequence does, so that the action record and the animation
// belong together. The result is null without a table or a matching row.
const ActionRecord* Char::FindActionBySequence(int32_t iGroup, int32_t iSub) const
{
    const ActionTable* pkTable = GetBodyActionTable();
    return pkTable ? pkTable->FindById(iGroup + GetGroupVariant(iGroup, iSub) + iSub) : nullptr;
}

// Unlike the director's own FindSequence, this may load: a missing id is asked of the resource
// cache by class and gender and entered in the director, so later lookups find it there. Monster
// bodies have only what their director already holds. Callers must still expect null.
NiControllerSequence* Char::GetSequence(int32_t iId)
{
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector)
        return nullptr;
    if (pkDirector->FindSequence(iId) == nullptr && !HasMonsterBody())
    {
        NiRefPtr<NiControllerSequence> spSequence =
            CharResourceCache::Get().GetExtraSequence(m_kModel.GetClassId(), m_kModel.GetGender(), iId);
        if (spSequence)
            pkDirector->ChangeSequence(iId, spSequence.get());
    }
    return pkDirector->FindSequence(iId);
}

// The offset is what must be added to the character's clock to reach the wanted time: at local
// time 12.0 a wanted 0.5 gives -11.5. An unset clock counts as zero.
void Char::SetSequenceTime(NiControllerSequence* pkSequence, float fTime) const
{
    if (pkSequence)
        pkSequence->SetOffset(fTime - (m_fLocalTime == kUnsetFloat ? 0.0f : m_fLocalTime));
}

// Changes the base level and leaves the one-shot alone. Every refusal comes before m_iBaseSequence
// is written, so a false result keeps the old base. bForce overrides only m_bKilled; a locked
// sequence or a missing KFM file still refuses.
bool Char::PlaySequence(int32_t iId, bool bForce, bool bLoop)
{
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector || (m_bKilled && !bForce) || m_bSequenceLock || !pkDirector->GetKfmFile())
        return false;
    // A chain to the id needs every step in the director.
    if (const NiKfmFile::Transition* pkTransition =
            pkDirector->GetKfmFile()->FindTransition(pkDirector->GetCurrentId(), iId))
        if (pkTransition->m_eType == NiKfmFile::TYPE_CHAIN)
            for (const NiKfmFile::ChainStep& kStep : pkTransition->m_kChainSteps)
                if (!GetSequence(kStep.m_iSequenceId))
                    return false;
    NiControllerSequence* pkSequence = GetSequence(iId);
    if (!pkSequence)
        return false;
    // Without bLoop the cycle type stays as the sequence has it, except for 301000, which is set
    // to clamp because an earlier looped play would otherwise leave it looping.
    if (bLoop)
        pkSequence->SetCycleType(NiControllerSequence::LOOP);
    else if (iId == 301000)
        pkSequence->SetCycleType(kPlayOnce);
    m_iBaseSequence = iId;
    // A sequence that is already animating would keep its old offset, so it is marked unset here
    // before the director is given the target.
    if (pkSequence->GetState() == NiControllerSequence::ANIMATING)
        pkSequence->SetOffset(kUnsetFloat);
    pkDirector->SetTargetSequence(iId);
    return true;
}

// Lays a sequence over the base without touching m_iBaseSequence. There is no force flag, so a
// killed character takes no one-shot.
bool Char::PlayOneShotSequence(int32_t iId, int32_t iValue)
{
    if (iId == 601330)
        CrashLog("%s", "스킬 5번 세팅완료");
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector || m_bKilled || m_bSequenceLock || !GetSequence(iId))
        return false;
    // Only one one-shot is tracked, so the old one must be deactivated before its id is
    // overwritten; afterwards nothing would remember to stop it. Playing the same id again
    // therefore restarts it.
    if (m_iOneShotSequence != kNoSequenceId)
        pkDirector->DeactivateSequence(m_iOneShotSequence, 0.0f);
    m_iOneShotSequence = iId;
    pkDirector->ActivateSequence(iId, iValue, true, 1.0f, 0.0f, NiSequenceDirector::NO_SEQUENCE);
    return true;
}

// iOneShot is an id or a code: 0 keeps the present one-shot, 1 or kNoSequenceId drops it, and
// another value replaces it. The current action is cleared first, even when the call then fails.
bool Char::PlayBaseAndOneShot(int32_t iBaseId, int32_t iOneShot)
{
    ClearCurrentAction();
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector || m_bKilled || !GetSequence(iBaseId))
        return false;
    const bool bKeep = iOneShot == 0 || iOneShot == 1 || iOneShot == kNoSequenceId;
    // This also stops a one-shot that is to be kept; the activation below starts it over from its
    // beginning.
    if (m_iOneShotSequence != kNoSequenceId)
        pkDirector->DeactivateSequence(m_iOneShotSequence, 0.0f);
    if (iOneShot == 1)
        m_iOneShotSequence = kNoSequenceId;
    else if (!bKeep || iOneShot == kNoSequenceId)
        m_iOneShotSequence = iOneShot;
    if (m_iOneShotSequence != kNoSequenceId)
    {
        NiControllerSequence* pkOneShot = GetSequence(m_iOneShotSequence);
        if (pkOneShot && pkDirector->ActivateSequence(m_iOneShotSequence, 1, true, 1.0f, 0.0f))
            pkOneShot->SetKeyTimeRange(0.0f, pkOneShot->GetEndKeyTime());
    }
    if (iBaseId != m_iBaseSequence)
    {
        // The one-shot is in place; the base follows through its own play.
        PlaySequence(iBaseId, false, false);
        return true;
    }
    // The base is already the wanted one, so it is rewound only if it does not loop and has run
    // past its length. That length is the key range divided by the frequency: keys 0 to 2 at
    // frequency 2 last one second. A looping or unfinished base plays on undisturbed.
    NiControllerSequence* pkBase = GetSequence(iBaseId);
    if (pkBase && pkBase->GetCycleType() != NiControllerSequence::LOOP &&
        pkBase->GetAccumulatedTime() > (pkBase->GetEndKeyTime() - pkBase->GetBeginKeyTime()) / pkBase->GetFrequency())
        SetSequenceTime(pkBase, 0.0f);
    return true;
}

// Stops the one-shot only if it belongs to a skill group and is still animating; another one-shot
// keeps running and stays recorded. The skill and action state below is reset in either case.
void Char::ClearOneShot()
{
    if (IsSkillGroup(SequenceGroupOf(m_iOneShotSequence)) && m_spSequences)
    {
        NiControllerSequence* pkSequence = m_spSequences->FindSequence(m_iOneShotSequence);
        if (pkSequence && pkSequence->GetState() == NiControllerSequence::ANIMATING)
        {
            m_spSequences->DeactivateSequence(m_iOneShotSequence, 0.0f);
            m_iOneShotSequence = kNoSequenceId;
        }
    }
    m_iActionState = 0;
    m_akActions[ACTIONS_BODY].ClearSkill();
    m_bSkillResult = false;
    m_bServerPosition = false;
}

bool Char::HandItemsAttackAsOneShot() const
{
    // The right hand's row first, then the left hand's, which wins; gathering tools (weapon kind
    // 15) have none.
    bool bOneShot = false;
    // The order of the slots matters, because the flag is assigned and not combined: a right hand
    // with 1 and a left hand with 0 give false. A slot without an item or an attribute row leaves
    // the earlier answer standing.
    for (const uint32_t uiSlot : {1u, 3u})
    {
        CharItemInfo kItem;
        CharWeaponAttrib kAttrib;
        if (CharItemInfo::Find(m_kModel.GetSlot(uiSlot), kItem) && kItem.uiWeaponType != 15 &&
            CharWeaponAttrib::Find(kItem.uiWeaponType, kAttrib))
            bOneShot = kAttrib.ucOneShotAttack != 0;
    }
    return bOneShot;
}

// The idle, move, attack and skill groups all come through here. It resolves the variant, chooses
// between base and one-shot, and then records the action with its start time. Without a director
// the action is still set and the result is true; without a record the animation plays and the
// action stays as it was.
bool Char::PlayGroupSequence(int32_t iGroup, int32_t iSub)
{
    if (IsHouseMode())
        return false;
    if (m_akActions[ACTIONS_BODY].GetSkillId() == 0xFFFF)
        ClearCurrentAction();
    const ActionRecord* pkRecord = FindActionBySequence(iGroup, iSub);
    if (NiSequenceDirector* pkDirector = m_spSequences.get())
    {
        // A one-shot left over a base of the 800000 range is dropped, since it would otherwise go
        // on covering the new sequence.
        if (m_iBaseSequence >= 800000 && m_iBaseSequence <= 899999 && m_iOneShotSequence != kNoSequenceId)
        {
            pkDirector->DeactivateSequence(m_iOneShotSequence, 0.0f);
            m_iOneShotSequence = kNoSequenceId;
        }
        const int32_t iId = iGroup + GetGroupVariant(iGroup, iSub) + iSub;
        // A weapon that attacks as a one-shot swings over the standing or moving pose.
        const bool bOneShot = (iGroup == 300000 || IsSkillGroup(iGroup)) && HandItemsAttackAsOneShot();
        // Only group 500000 with sub 1000 is forced, which is how it can still play on a killed
        // character. A refusal returns before the action is changed.
        if (bOneShot ? !PlayOneShotSequence(iId, 1) : !PlaySequence(iId, iGroup == 500000 && iSub == 1000, false))
            return false;
        if (NiControllerSequence* pkSequence = pkDirector->FindSequence(iId))
            pkSequence->SetOffset(kUnsetFloat);
    }
    if (pkRecord)
    {
        m_akActions[ACTIONS_BODY].SetAction(pkRecord);
        m_akActions[ACTIONS_BODY].SetActionStartTime(GetFrameTime());
    }
    return true;
}

// A missing director, id or sequence counts as finished, so that a caller waiting for the end is
// not held up by something that cannot play. A sequence that exists but is not animating counts as
// unfinished.
bool Char::IsSequenceFinished()
{
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector)
        return true;
    int32_t iId = m_iMotionMode == 4 ? m_iBaseSequence : GetSequenceId(false, nullptr, nullptr);
    // With neither a base nor a one-shot recorded, the director's current sequence is judged
    // instead.
    if (iId == kNoSequenceId)
        iId = pkDirector->GetCurrentId();
    if (iId < 0)
        return true;
    NiControllerSequence* pkSequence = pkDirector->FindSequence(iId);
    if (!pkSequence)
        return true;
    if (pkSequence->GetState() != NiControllerSequence::ANIMATING)
        return false;
    return pkSequence->GetAccumulatedTime() >= pkSequence->GetEndKeyTime();
}

// Drops any motion mode except 4, then picks the idle by state: riding comes first, then class 0,
// then the battle stance. The mode is cleared even when one of the checks below returns without
// playing anything.
void Char::ReturnToIdle()
{
    if (m_iMotionMode != 4)
        m_iMotionMode = 0;
    if (IsMobOfType8To10() || IsJumpActive() || m_byActMode == 3)
        return;
    if (IsRiding())
    {
        m_fTimeScale = 1.0f;
        PlayRidePose("Emotion_ActPetSit", m_kRide.iIdle);
        return;
    }
    // For class 0 the battle stance is not consulted here, and the time scale keeps its value;
    // PlayPeaceIdle decides between the two idles itself.
    if (GetClassId() == 0)
    {
        PlayPeaceIdle();
        return;
    }
    m_fTimeScale = 1.0f;
    if (m_iBattleStance == 1)
        PlayBattleIdle();
    else
        PlayPeaceIdle();
}

void Char::PlayPeaceIdle()
{
    if (m_byClassOverride != 0 || m_kModel.GetClassId() != 0)
    {
        // Some monster bodies may lack the 1000 idle, so a failed play falls back to the 2000 one;
        // other bodies get no second try.
        if (!PlayGroupSequence(100000, 1000) && HasMonsterBody())
            PlayGroupSequence(100000, 2000);
        return;
    }
    // Class 0 that is neither an NPC nor a door has no peaceful stance and stands in the battle
    // idle.
    if (IsNpc() || m_bDoor)
        PlayGroupSequence(100000, 1000);
    else
        PlayBattleIdle();
}

void Char::PlayBattleIdle()
{
    if (IsPlayer() && m_iMotionMode != 4 && m_akActions[ACTIONS_BODY].GetSkillId() != 0xFFFF &&
        IsSkillGroup(SequenceGroupOf(GetSequenceId(false, nullptr, nullptr))) && m_spSequences)
    {
        // A skill half played goes on into a fidget from where it is.
        NiControllerSequence* pkOneShot = m_spSequences->FindSequence(m_iOneShotSequence);
        if (pkOneShot)
        {
            const float fDuration = (pkOneShot->GetEndKeyTime() - pkOneShot->GetBeginKeyTime()) / pkOneShot->GetFrequency();
            // With keys 0 to 2 at frequency 1 the duration is 2.0 and the limit 1.0: a skill at
            // 0.8 goes into the fidget, one at 1.2 falls through to the plain battle idle.
            if (pkOneShot->GetLastScaledTime() < fDuration * 0.5f)
            {
                PlayRandomFidget(pkOneShot->GetAccumulatedTime());
                return;
            }
        }
    }
    PlayGroupSequence(100000, 2000);
}

// PlayRidePose starts the mount's walk before it looks for the rider's pose, so the mount walks
// even when the pose is missing and the rider falls back to the ordinary walk. The mover gets its
// speed in every case.
void Char::PlayWalkAnimation()
{
    if (!IsRiding() || !PlayRidePose("Emotion_ActRide", m_kRide.iWalk))
        PlayGroupSequence(200000, 1000);
    m_kMover.SetSpeed(GetWalkSpeed());
}

void Char::PlayRunAnimation()
{
    if (!IsRiding() || !PlayRidePose("Emotion_ActRide", m_kRide.iRun))
        PlayGroupSequence(200000, 2000);
    m_kMover.SetSpeed(GetRunSpeed());
}

// A jump keeps its own animation. Otherwise the time scale is restored first, because a motion
// frozen by FreezeMotion leaves it at 0 and the walk would stand still.
void Char::PlayMoveAnimation()
{
    if (IsJumpActive())
        return;
    m_fTimeScale = 1.0f;
    ClearMotionMode();
    if (m_iRunMode == 0)
        PlayWalkAnimation();
    else
        PlayRunAnimation();
    // Blows still waiting in the queue land now: a moving character shows no more of them.
    Flush();
}

void Char::PlayRandomFidget(float fTime)
{
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector)
        return;
    static constexpr int32_t aiFidgets[3] = {103000, 104000, 105000};
    const int32_t iDrawn = aiFidgets[char_world::Random() % 3];
    bool bActive = false;
    // All three fidgets are loaded and set to play once, not just the drawn one, because a fidget
    // still active from an earlier draw must block a new one. The loading also lets the plain
    // FindSequence below suffice.
    for (int32_t iId : aiFidgets)
        if (NiControllerSequence* pkSequence = GetSequence(iId))
        {
            pkSequence->SetCycleType(kPlayOnce);
            bActive = bActive || pkSequence->GetState() != NiControllerSequence::INACTIVE;
        }
    NiControllerSequence* pkSequence = pkDirector->FindSequence(iDrawn);
    if (!pkSequence || bActive)
        return;
    const float d = (pkSequence->GetEndKeyTime() - pkSequence->GetBeginKeyTime()) / pkSequence->GetFrequency();
    float fBegin = 0.0f;
    // The part of fTime beyond the fidget's length becomes its starting point, less one more
    // length if needed. With d = 2, a time of 1 starts at 0, while 3 and 5 both start at 1.
    if (d <= fTime)
    {
        fBegin = fTime - d;
        if (fBegin > d)
            fBegin -= d;
    }
    pkSequence->SetKeyTimeRange(fBegin, pkSequence->GetEndKeyTime());
    pkSequence->SetOffset(kUnsetFloat);
    // Only the director goes to the fidget: the base stays the idle the character stands in.
    pkDirector->SetTargetSequence(iDrawn);
}

void Char::PlayGroup400000()
{
    ClearMotionMode();
    m_fTimeScale = 1.0f;
    PlayGroupSequence(400000, 1000);
}

// The queued blows are landed before the animation changes, which PlayGroup400000 does not do; it
// also uses sub 1000 where this uses 2000.
void Char::FlushHitsAndPlayGroup400000()
{
    Flush();
    ClearMotionMode();
    m_fTimeScale = 1.0f;
    PlayGroupSequence(400000, 2000);
}

// This is the one pair of group and sub that PlayGroupSequence forces, so it works after m_bKilled
// is set. The motion mode is left alone.
void Char::PlayGroup500000()
{
    m_fTimeScale = 1.0f;
    PlayGroupSequence(500000, 1000);
}

// Group 300000 may run as a one-shot, depending on the hand items, so the base pose can continue
// underneath.
void Char::PlayAttackSub(int32_t iSub)
{
    ClearMotionMode();
    PlayGroupSequence(300000, iSub);
}

// Compares whole ids, not groups, and looks at the director's target, which can be ahead of the
// sequence now current.
bool Char::IsTargetSequence300Or400() const
{
    const int32_t iTarget = m_spSequences ? m_spSequences->GetTargetId() : kNoSequenceId;
    return iTarget == 300 || iTarget == 400;
}

// Sets the action and the first animation together. Mobs of types 8 to 10 use the bare ids 100 and
// 400 and skip all the rest, including the clock reset.
void Char::StartActionSequence(bool bBattle)
{
    if (IsMobOfType8To10())
    {
        PlaySequence(m_byActMode == 3 ? 400 : 100);
        return;
    }
    m_fTimeScale = 1.0f;
    m_akActions[ACTIONS_BODY].SetActionStartTime(GetFrameTime());
    // The clock restarts at zero before any sequence is timed, because SetSequenceTime derives its
    // offset from it.
    m_fLocalTime = 0.0f;
    ClearCurrentAction();
    const int32_t iSub = bBattle ? (IsNpc() ? 1000 : 2000) : 1000;
    m_akActions[ACTIONS_BODY].SetAction(FindActionBySequence(100000, iSub));
    const int32_t iId = 100000 + GetGroupVariant(100000, iSub) + iSub;
    NiSequenceDirector* pkDirector = m_spSequences.get();
    if (!pkDirector)
        return;
    if (m_byActMode == 3)
    {
        PlayGroup500000();
        // Running the director on to the end key time shows the final pose at once instead of
        // playing the whole sequence.
        if (NiControllerSequence* pkDeath = pkDirector->FindSequence(m_iBaseSequence))
            pkDirector->Update(pkDeath->GetEndKeyTime());
        return;
    }
    // Act mode 6 stands in its own idle when the body has it.
    if (PlayAct6Idle())
        return;
    // A rider sits in its pose on the idling mount.
    if (IsRiding())
    {
        PlayRidePose("Emotion_ActPetSit", m_kRide.iIdle);
        return;
    }
    bool bPlayed = PlaySequence(iId);
    int32_t iPlayed = iId;
    // An NPC whose variant has no sequence tries again without it: 101010 becomes 101000.
    if (!bPlayed && IsNpc())
    {
        iPlayed = 100000 + iSub;
        bPlayed = PlaySequence(iPlayed);
    }
    // Idling characters start out of step with each other.
    if (NiControllerSequence* pkSequence = bPlayed ? pkDirector->FindSequence(iPlayed) : nullptr)
        SetSequenceTime(pkSequence, float(char_world::Random() % 100) * 0.01f * pkSequence->GetEndKeyTime());
}

// ---- Motions ----------------------------------------------------------------------------------

void Char::SetMotionMode(int32_t iMode)
{
    // Clearing comes first because it resets the mode too; done afterwards it would wipe out the
    // new one.
    ClearMotionMode();
    m_iMotionMode = iMode;
}

// The cleared values are the ones tested elsewhere: view 0xFFFF means no view and sequence 0 means
// no motion to freeze or report.
void Char::ClearMotionMode()
{
    m_iMotionMode = 0;
    m_iMotionView = 0xFFFF;
    m_iMotionSequence = 0;
}

void Char::EnterMotionMode4()
{
    // Taking a furniture pose is not leaving one: no release, no message.
    Char::ClearMotionMode();
    m_iMotionMode = 4;
}

// This does not end in mode 0: mode 3 stays and all others become 1, so a frozen motion runs on.
// Restoring the time scale is what releases the freeze.
void Char::EndMotionMode()
{
    if (m_iMotionMode == 4)
        ClearMotionMode();
    if (m_iMotionMode != 3)
        m_iMotionMode = 1;
    m_fTimeScale = 1.0f;
}

void Char::StartMotion(int32_t iSequenceId)
{
    if (!m_spSequences)
        return;
    EndMotionMode();
    // EndMotionMode would let mode 3 stand, but a fresh motion must be in mode 1 for
    // UpdateMotionMode to watch for its end.
    m_iMotionMode = 1;
    PlaySequence(iSequenceId);
    m_iMotionSequence = iSequenceId;
    const ActionEventHooks& kHooks = GetActionEventHooks();
    if (kHooks.kRefreshOscillation)
        kHooks.kRefreshOscillation(*this);
}

void Char::PlayActionView(uint16_t usViewId)
{
    if (m_iMotionMode == 4 || IsJumpActive())
        return;
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    // Only a standing character or one already in the 800000 group takes up a view. The one-shot
    // is counted, so a skill or blow in progress also blocks it.
    if (iGroup != 100000 && iGroup != 800000)
        return;
    ActionViewRow kView;
    if (!ActionViewRow::Find(usViewId, kView))
        return;
    // A linked view leads in: its motion plays first and UpdateMotionMode carries on to its
    // follow-up. When the same view is asked for while that follow-up is current, or when there is
    // no usable link, the view's own motion plays.
    ActionViewRow kLinked;
    if (kView.usLinkedView == 0xFFFF || !ActionViewRow::Find(kView.usLinkedView, kLinked) ||
        (m_spSequences && kLinked.iFollowUp != 0 && kLinked.iFollowUp == m_spSequences->GetCurrentId()))
    {
        // The view is stored on both sides of StartMotion: before, so that the refresh hook finds
        // it, and after, so that it holds whatever the start did.
        m_iMotionView = usViewId;
        StartMotion(kView.iMotion);
        m_iMotionView = usViewId;
        return;
    }
    StartMotion(kLinked.iMotion);
    m_iMotionView = kLinked.usId;
}

// Shows the stored motion as a still at the given time. The sequence is looked up before anything
// changes, so a failure leaves mode and time scale as they were.
bool Char::StartMotionMode2(float fTime)
{
    if (!m_spSequences || m_iMotionSequence == 0)
        return false;
    NiControllerSequence* pkSequence = GetSequence(m_iMotionSequence);
    if (!pkSequence)
        return false;
    m_iMotionMode = 2;
    PlaySequence(m_iMotionSequence);
    m_fTimeScale = 0.0f;
    SetSequenceTime(pkSequence, fTime);
    return true;
}

// Returns the time at which the motion was stopped, or kUnsetFloat when the recorded motion is not
// the one playing. Without a director the negated value is returned; StopMotion judges all of
// these by their sign.
float Char::FreezeMotion()
{
    if (m_iMotionMode == 4)
        return kUnsetFloat;
    if (!m_spSequences)
        return -kUnsetFloat;
    if (m_iMotionSequence == 0 || m_spSequences->GetCurrentId() != m_iMotionSequence)
        return kUnsetFloat;
    m_iMotionMode = 2;
    m_fTimeScale = 0.0f;
    NiControllerSequence* pkSequence = m_spSequences->FindSequence(m_iMotionSequence);
    return pkSequence ? pkSequence->GetAccumulatedTime() : kUnsetFloat;
}

// Works as a toggle when no time is given: a running motion is frozen and a frozen one resumes.
// The result is true only if the motion now stands still. Given a time of zero or more, it freezes
// there even if already frozen.
bool Char::StopMotion(bool bAtTime, float fTime)
{
    if (m_iMotionMode == 0 || m_iMotionMode == 4)
        return false;
    if (bAtTime && fTime >= 0.0f)
        return StartMotionMode2(fTime);
    if (m_iMotionMode == 2)
    {
        EndMotionMode();
        return false;
    }
    return FreezeMotion() >= 0.0f;
}

void Char::UpdateMotionMode(float fTime)
{
    (void)fTime;
    // The weapons are shown again on each update and hidden below if a motion is on, so they
    // return by themselves once the motion ends.
    if (m_bWeaponsShown)
    {
        m_kModel.SetAttachVisible(CharModel::ATTACH_WEAPON, true);
        m_kModel.SetAttachVisible(CharModel::ATTACH_SHIELD, true);
    }
    if (IsJumpActive())
        ClearMotionMode();
    if (m_iMotionMode == 0)
        return;
    // A social motion is played with empty hands and no item glow.
    m_kModel.SetAttachVisible(CharModel::ATTACH_WEAPON, false);
    m_kModel.SetAttachVisible(CharModel::ATTACH_SHIELD, false);
    m_kModel.SetItemEffectsVisible(false);
    // A frozen motion, a follow-up and mode 4 are held until something else ends them; only mode 1
    // is watched for its end.
    if (m_iMotionMode >= 2 || !m_spSequences)
        return;
    NiControllerSequence* pkSequence = m_spSequences->FindSequence(m_iMotionSequence);
    // The director must have arrived at the motion, with no transition pending, before its end
    // counts; otherwise the sequence being left could end the motion early.
    if (!pkSequence || m_spSequences->GetCurrentId() != m_spSequences->GetTargetId() ||
        m_spSequences->GetCurrentId() != m_iMotionSequence || !IsSequenceFinished())
        return;
    ActionViewRow kView;
    if (m_iMotionView != 0xFFFF && ActionViewRow::Find(uint16_t(m_iMotionView), kView) && kView.iFollowUp != 0)
    {
        // Mode 3 keeps the follow-up from being treated as a motion that ends, because the check
        // above returns for it on later updates.
        m_iMotionMode = 3;
        m_iMotionSequence = kView.iFollowUp;
        PlaySequence(kView.iFollowUp);
        return;
    }
    ClearMotionMode();
    ReturnToIdle();
}

int32_t Char::GetMotionSequenceId() const
{
    if (m_iMotionMode == 0)
        return -1;
    return m_iMotionSequence != 0 && m_spSequences && m_spSequences->GetCurrentId() == m_iMotionSequence
               ? m_iMotionSequence
               : -1;
}

// A time is reported only for a frozen motion. A valid id from GetMotionSequenceId also proves
// that the director exists, so it is used below without a test.
float Char::GetMotionSequenceTime() const
{
    if (m_iMotionMode != 2 || GetMotionSequenceId() < 0)
        return kUnsetFloat;
    NiControllerSequence* pkSequence = m_spSequences->FindSequence(m_iMotionSequence);
    return pkSequence ? pkSequence->GetAccumulatedTime() : kUnsetFloat;
}

uint16_t Char::GetMotionActionId() const
{
    const int32_t iSequence = GetMotionSequenceId();
    if (m_iMotionMode == 4 || iSequence < 0)
        return 0xFFFF;
    // The view the motion was started for, when its row names this sequence; otherwise the first
    // row that does.
    ActionViewRow kView;
    if (m_iMotionView != 0xFFFF && ActionViewRow::Find(uint16_t(m_iMotionView), kView) && kView.iMotion == iSequence)
        return uint16_t(m_iMotionView);
    // The counter is wider than a byte so that the loop can pass 0xFF and end. A follow-up
    // sequence is found here only if some row has it as its main motion.
    for (uint16_t usId = 0; usId <= 0xFF; ++usId)
        if (ActionViewRow::Find(usId, kView) && kView.iMotion == iSequence)
            return usId;
    return 0xFFFF;
}

// The appearance number picks the idle directly, with no weapon or class variant: appearance 3
// gives 103000. A false result lets StartActionSequence go on to the usual idle.
bool Char::PlayAct6Idle()
{
    if (m_byActMode != 6 || !m_spSequences)
        return false;
    const int32_t iId = 100000 + int32_t(m_bySpecialAppearance) * 1000;
    if (m_spSequences->FindSequence(iId) == nullptr && GetSequence(iId) == nullptr)
        return false;
    return PlaySequence(iId);
}

namespace
{
// The root's collision record of a door (made when missing): tests never descend into it; the
// second value says whether the door blocks (never propagate) or lets pass (always).
void SetDoorCollision(NiNode* pkRoot, bool bCreate, int32_t iSecondMode)
{
    NiCollisionObject* pkObject = pkRoot->GetCollisionObject();
    // The kind is checked before the cast; a collision object of another kind counts as missing.
    NiCollisionData* pkData = IsKindOf(&NiCollisionData::ms_kTypeRecord, pkObject)
                                  ? static_cast<NiCollisionData*>(pkObject)
                                  : nullptr;
    if (pkData == nullptr)
    {
        // Leaving battle passes false here, so a door that never got a record is not given one
        // just to be let through.
        if (!bCreate)
            return;
        pkData = new NiCollisionData(pkRoot);
    }
    pkData->SetCollisionMode(NiCollisionData::NOTEST);
    pkData->SetPropagationMode(iSecondMode);
}
}  // namespace

// Sets the stance, the idle and the collision together, so that a door never looks closed while
// its record lets tests pass. Characters that are not doors are ignored.
void Char::SetDoorStanceBattle()
{
    if (!m_bDoor)
        return;
    m_fTimeScale = 1.0f;
    m_iBattleStance = 1;
    PlayBattleIdle();
    SetDoorCollision(m_spRoot.get(), true, NiCollisionData::PROPAGATE_NEVER);
}

void Char::SetDoorStancePeace()
{
    if (!m_bDoor)
        return;
    m_iBattleStance = 0;
    PlayPeaceIdle();
    SetDoorCollision(m_spRoot.get(), false, NiCollisionData::PROPAGATE_ALWAYS);
}
