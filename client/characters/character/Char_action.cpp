// Actions of a character: starting them by name, the per-frame step of the action managers and
// the return to the idle.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/system/NiSystem.h"

#include <cstring>

// Null when a monster body has no mob id (0xFFFF), so callers have to test the result. Class id 0
// on a character that is not a player means that it wears no player figure.
const ActionTable* Char::GetBodyActionTable() const
{
    // A monster dressed as a player figure by its look row acts with that figure's table.
    if (HasMonsterBody() || (!m_bIsPlayer && m_kModel.GetClassId() == 0))
        return m_kModel.GetMobId() != 0xFFFF ? GetMobActionTable(m_kModel.GetMobId()) : nullptr;
    return GetPlayerActionTable(m_kModel.GetClassId(), m_kModel.GetGender());
}

// Compares the exact spelling, case included, with the action recorded by StartAction. It is false
// while only a sequence plays, as after PlayEmotion.
bool Char::IsCurrentAction(const char* pcName) const
{
    const ActionRecord* pkAction = m_akActions[ACTIONS_BODY].GetAction();
    return pkAction && std::strcmp(pkAction->acAction, pcName) == 0;
}

// A run counts only if its name is in this list, so a run action for a new weapon has to be added
// here to be recognised.
bool Char::IsRunAction() const
{
    static const char* const apcRuns[] = {"Run_Bow", "Run_CBow",       "Run_Non",  "Run_Sp-Ham", "Run_One",
                                          "Run_Two", "Run_TwoHandAxe", "Run_TwoS", "Run_1Claw",  "Run_1DSWord"};
    for (const char* pcRun : apcRuns)
        if (IsCurrentAction(pcRun))
            return true;
    return false;
}

void Char::ClearCurrentAction()
{
    m_akActions[ACTIONS_BODY].ClearAction();
    m_bActionFired = false;
    // Equipment held back during the action goes on now.
    ReleaseEquipGate();
    ApplyHeldEquipment();
}

// The handle can outlive the character it names, so the target is looked up at each use and null
// is a normal answer.
Char* Char::FindTarget() const
{
    return m_usTargetHandle == 0xFFFF ? nullptr : CharMgr::Get().FindByHandle(m_usTargetHandle);
}

// The old action is cleared before the new one is looked up. A missing table or unknown name
// therefore returns false with no action left; only house mode leaves the current one untouched.
bool Char::StartAction(const char* pcName, int32_t iValue)
{
    if (IsHouseMode())
        return false;
    ClearCurrentAction();
    const ActionTable* pkTable = GetBodyActionTable();
    if (!pkTable)
        return false;
    // The weapon decides among same-named actions of players and of monsters that look like
    // players.
    const bool bUseMask = m_bIsPlayer || (m_bHasMobRow && !m_kMobRow.bNpcLike && m_kMobRow.usLookId != 0);
    CharItemInfo kWeapon;
    const bool bWeapon = m_kModel.GetHandItemRow(kWeapon);
    const ActionRecord* pkRecord = pkTable->FindAction(pcName, bWeapon ? &kWeapon : nullptr, bUseMask);
    if (!pkRecord)
        return false;
    // If the sequence now being played belongs to an action that ends in the idle, the idle is
    // taken up first and the new action starts from there.
    if (m_spSequences)
        if (const ActionRecord* pkTarget = pkTable->FindById(m_spSequences->GetTargetId()))
            if (pkTarget->ReturnsToIdle())
                ReturnToIdle();
    if (CompareNoCase(pcName, "ActionCollect") == 0)
        PlaySequence(pkRecord->iSequenceId, false, true);
    else if (iValue == 0)
        PlaySequence(pkRecord->iSequenceId);
    else
    {
        // A one-shot on a standing, unhindered character is given a fidget first; a moving or held
        // character keeps what it is playing.
        if (!IsMoving() && GetImmobileStateCount() == 0)
            PlayRandomFidget(0.0f);
        PlayOneShotSequence(pkRecord->iSequenceId, iValue);
    }
    m_akActions[ACTIONS_BODY].SetAction(pkRecord);
    m_akActions[ACTIONS_BODY].SetActionStartTime(GetFrameTime());
    return true;
}

void Char::StartProduce()
{
    StartAction("ActionProduct", 0);
    m_fTimeScale = 1.0f;
}

void Char::StartRestart()
{
    StartAction("Restart", 0);
    m_fTimeScale = 1.0f;
}

void Char::StartFlagAction()
{
    StartAction("ActionFlag", 0);
    m_fTimeScale = 1.0f;
}

// Plays the sequence directly without an action record. The old action is cleared even when there
// are no sequences and the result is false.
bool Char::PlayEmotion(int32_t iSequenceId)
{
    ClearCurrentAction();
    return m_spSequences && PlaySequence(iSequenceId);
}

void Char::PlayDoorSequence(float fTime, uint8_t ucState)
{
    m_ucDoorState = ucState;
    // State 1 plays 906030 and every other state 906020. If the sequence does not start, nothing
    // is pending and UpdateActions will not change the door's stance.
    m_bDoorChangePending = PlaySequence(ucState == 1 ? 906030 : 906020);
    if (m_bDoorChangePending)
        m_akActions[ACTIONS_BODY].SetActionStartTime(fTime);
}

void Char::UpdateActions()
{
    ActionMgr& kBody = m_akActions[ACTIONS_BODY];
    // Director and table are handed over anew on every step, so a changed body is followed without
    // a separate notice.
    kBody.SetDirector(m_spSequences.get());
    kBody.SetTable(GetBodyActionTable());
    // The door takes its final stance: its idle and its collision record follow the state.
    if (m_bDoorChangePending && m_bDoor && IsSequenceFinished())
    {
        m_bDoorChangePending = false;
        if (m_ucDoorState == 1)
            SetDoorStancePeace();
        else
            SetDoorStanceBattle();
    }
    const ActionRecord* pkRecord = kBody.GetAction();
    Char* pkTarget = nullptr;
    // In motion mode 4 the record comes from the base sequence, not from the action started by
    // name, and the character is its own target.
    if (m_iMotionMode == 4)
    {
        pkRecord = kBody.GetTable() ? kBody.GetTable()->FindById(m_iBaseSequence) : nullptr;
        pkTarget = this;
    }
    if (!pkRecord || !m_spSequences)
        return;
    if (!pkTarget)
    {
        pkTarget = FindTarget();
        // The target is gone, so its handle is dropped. The action still steps on, with a null
        // target.
        if (!pkTarget)
            m_usTargetHandle = 0xFFFF;
    }
    kBody.Update(pkTarget);
}

// Returns the character to its idle when nothing else claims the body. The early exits name those
// claims: work actions, movement, holding states, skills, waiting hits and state poses.
void Char::SettleIdle()
{
    if (IsMobOfType8To10() || (IsNpc() && m_bHasMobRow && m_kMobRow.usLookId != 0))
        return;
    if (IsCollecting() || IsProducing() || IsRestarting() || IsFlagAction() || IsMoving() ||
        GetImmobileStateCount() != 0)
        return;
    int32_t iBaseGroup = -1;
    int32_t iBaseSub = -1;
    GetSequenceId(true, &iBaseGroup, &iBaseSub);
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (iBaseGroup == 500000)
        return;
    if (iBaseGroup == 200000)
    {
        ReturnToIdle();
        return;
    }
    if (iBaseGroup == 100000)
    {
        // The base sequence is an idle one, but groups 600000 and 700000 mean that a skill plays
        // over it, which must not be cut off.
        if (iGroup == 600000 || iGroup == 700000)
            return;
        if (iBaseSub == 3000 || iBaseSub == 4000 || iBaseSub == 5000)
            ReturnToIdle();
        return;
    }
    // An attack whose hits still wait keeps its pose until the hit queue lets it go.
    if (iBaseGroup < 0 || iBaseGroup != iGroup || !IsSequenceFinished() || HasAttacks() || m_iMotionMode != 0 ||
        m_iActionState != 0)
        return;
    if (IsPlayingAbStateAction())
        return;
    ReturnToIdle();
}
