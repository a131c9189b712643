// Abnormal states of a character: the records in their list order, the counters other code reads,
// the tint, the effects shown while a state is on and the state's own action.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/AbStateHooks.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/model/CharTableRows.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

namespace
{
// Only the first character is tested, so an empty text, "-" and anything that begins with a dash
// or a space all count as no name. The pointer is read at once and must not be null.
bool IsNone(const char* pcName)
{
    return pcName[0] == 0 || pcName[0] == '-' || pcName[0] == ' ';
}

// Packs the three tint bytes with the first one lowest: {0x10, 0x20, 0x30} gives 0x302010. The
// callers read 0 as "no tint", so a state cannot ask for a tint whose three bytes are all zero.
uint32_t TintOf(const CharAbStateView& kView)
{
    return uint32_t(kView.aucTint[0]) | uint32_t(kView.aucTint[1]) << 8 | uint32_t(kView.aucTint[2]) << 16;
}

// These are state indices, to be compared with uiStateIndex. The records hold row ids instead, so
// a record has to go through CharAbStateRow::FindById before it can be compared with them.
constexpr uint32_t kStateGtiTrail = 367;
constexpr uint32_t kStateDisplayRefresh = 372;
constexpr uint32_t kStateSpectral = 373;
constexpr uint32_t kStateMiniMapOverlay = 374;
constexpr uint32_t kStateSpecialDisplay = 376;
constexpr float kGtiTrailPeriodSeconds = 0.04f;
constexpr const char* kGtiTrailEffect = "Sta_GTI_Speed";
constexpr const char* kSpectralSkinned = "FxSkinning_SpactralGlow";
constexpr const char* kSpectralUnskinned = "FxNoSkinning_SpactralGlow";

// Without a hook the question is reported through ReportSeam and answered with false, which leaves
// the spectral character as the guild rule alone has set it.
bool TournamentObserves(int32_t iGuildId)
{
    const auto& kHook = GetAbStateHooks().kTournamentObserved;
    if (!kHook)
    {
        ReportSeam("Guild tournament observers of spectral characters");
        return false;
    }
    return kHook(iGuildId);
}

// With no game owner present the request is dropped; it is not kept for an owner that appears
// later.
void ShowMiniMapOverlay(bool bShow)
{
    if (MainCharGameOwner* pkOwner = GetMainCharGameOwner())
        pkOwner->ShowMiniMapStateOverlay(bShow);
}

constexpr uint32_t kStateGuildQuit = 289;

// The guild-quit panel follows the own character's tournament state as it comes and goes.
void ShowGuildQuitPanelFor(const Char* pkChar, uint16_t usRowId, bool bShow)
{
    // Records of every character pass through here, so the cheap pointer test comes first and the
    // table lookup runs for the own character only. The row is needed because usRowId is a row id
    // while 289 is a state index.
    CharAbStateRow kRow;
    if (pkChar != g_PKMAINCHAR || !CharAbStateRow::FindById(usRowId, kRow) || kRow.uiStateIndex != kStateGuildQuit)
        return;
    if (MainCharGameOwner* pkOwner = GetMainCharGameOwner())
        pkOwner->ShowGuildQuitPanel(bShow);
}
}  // namespace

// The one set of hooks, built on the first call. The reference stays valid for the rest of the
// run, and a hook put into it takes effect at the next question asked.
AbStateHooks& GetAbStateHooks()
{
    static AbStateHooks s_kHooks;
    return s_kHooks;
}

// ---- States of their own behaviour ---------------------------------------------------------------

void Char::SetSpectralGlow(bool bOn)
{
    // The shader names go in before the switch is turned, so that switching on already finds the
    // spectral pair. Switching off needs no names.
    if (bOn)
        m_kModel.SetSkinShaders(kSpectralSkinned, kSpectralUnskinned);
    m_kModel.SetSkinShaderOn(bOn);
    // A mount is touched only when its own switch differs from the wanted one, so a repeated call
    // does not apply its shaders again.
    if (IsRiding() && m_kRide.kShaders.IsOn() != bOn)
    {
        if (bOn)
            m_kRide.kShaders.SetShaderNames(kSpectralSkinned, kSpectralUnskinned);
        m_kRide.kShaders.Apply(bOn);
    }
    // The mini-house model glows with the body; it is switched off only while it is shown.
    if (bOn && m_kHouseShading.GetRoot() != nullptr)
    {
        m_kHouseShading.SetShaderNames(kSpectralSkinned, kSpectralUnskinned);
        m_kHouseShading.Apply(true);
    }
    else if (!bOn && IsHouseMode() && m_kHouseShading.IsOn())
        m_kHouseShading.Apply(false);
}

// Works on the second effects only; the main effects of the records keep their visibility.
// bKeepFinishing is passed by the spectral state's removal and adds both the debug line and the
// test that spares effects which are already ending.
void Char::SetSecondEffectsVisible(bool bVisible, bool bKeepFinishing)
{
    EffectManager& kEffects = EffectManager::Get();
    const float fNow = GetFrameTime();
    int32_t iRunning = 0;
    for (const AbStateRecord& kRecord : m_kAbStates)
    {
        if (bKeepFinishing)
        {
            // The spectral state's removal writes the records it walks, one line each.
            char acLine[64];
            std::snprintf(acLine, sizeof(acLine), "ii nGEtSize : %d %d\n", iRunning++, int32_t(m_kAbStates.size()));
            os::OutputDebugStringA(acLine);
        }
        if (kRecord.uiSecondEffect == 0)
            continue;
        // An effect that is ending is left as it is rather than shown again.
        const Effect* pkEffect = kEffects.Find(kRecord.uiSecondEffect);
        if (bKeepFinishing && pkEffect != nullptr && pkEffect->IsFinished(fNow))
            continue;
        kEffects.SetEffectVisible(kRecord.uiSecondEffect, bVisible);
    }
}

// Takes down and attaches anew the second effect of each state 376 record that currently has one.
// A record whose effect id is 0 is passed over, so this never creates an effect where none was
// held.
void Char::RecreateState376Effects()
{
    EffectManager& kEffects = EffectManager::Get();
    for (AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateRow kRow;
        CharAbStateView kView;
        if (kRecord.uiSecondEffect == 0 || !CharAbStateRow::FindById(kRecord.usRowId, kRow) ||
            kRow.uiStateIndex != kStateSpecialDisplay)
            continue;
        kEffects.RemoveEffect(kRecord.uiSecondEffect);
        // Cleared before the view is asked: if the view row is missing or names no second effect,
        // the record must not keep the id of an effect that was just removed.
        kRecord.uiSecondEffect = 0;
        if (CharAbStateView::Find(kRecord.usRowId, kView) && !IsNone(kView.acSecondEffect))
            kEffects.AttachEffectToNode(&kRecord.uiSecondEffect, kView.acSecondEffect, m_spRoot.get(),
                                        m_spEffectList.get(), m_usHandle, GetFrameTime(), true, false, false, true);
    }
}

// Called from OnAbStateAdded after the counters and before its test for a quiet add, so these
// behaviours also start on quiet adds. A refresh that runs the add hook again comes through here
// too, which restarts the trail timer, for example.
void Char::OnSpecialAbStateAdded(const CharAbStateRow& kRow)
{
    switch (kRow.uiStateIndex)
    {
    case kStateGtiTrail:
        m_bGtiTrail = true;
        // A fresh timer drops whatever an earlier trail left behind; its period is set before it
        // is started from the current frame time.
        m_kGtiTimer = IntervalTimer();
        m_kGtiTimer.m_fPeriod = kGtiTrailPeriodSeconds;
        m_kGtiTimer.Restart(GetFrameTime());
        return;
    case kStateDisplayRefresh:
        if (HasAbStateOfKind(kStateSpecialDisplay))
            RecreateState376Effects();
        return;
    case kStateSpectral:
    {
        // Guild mates see each other glow; the own character is hidden from others only.
        const bool bMain = this == g_PKMAINCHAR;
        // The own character has the same guild id as itself, so it passes this test and glows as
        // well.
        if (g_PKMAINCHAR != nullptr && m_iGuildId == g_PKMAINCHAR->GetGuildId())
            SetSpectralGlow(true);
        // For the own character the flag becomes false. For another character it becomes true here
        // and only the second effects are hidden, until the tournament question below decides
        // further.
        m_bNotInvisible = !bMain;
        if (!bMain)
            SetSecondEffectsVisible(false, false);
        // Asked last because it overrides the guild rule: for an observed guild the flag ends up
        // false whoever the character is.
        if (TournamentObserves(m_iGuildId))
        {
            m_bNotInvisible = false;
            if (!bMain)
                SetSecondEffectsVisible(false, false);
        }
        return;
    }
    case kStateMiniMapOverlay:
        if (this == g_PKMAINCHAR)
            ShowMiniMapOverlay(true);
        return;
    case kStateSpecialDisplay:
        m_bSpecialDisplay = true;
        return;
    default:
        return;
    }
}

// Runs at the end of OnAbStateRemoved, when the leaving record's effects are gone but the record
// itself is still in the list. Most cases hold back during destruction, so that no effects, model
// shaders or panels are touched for a character that is going away.
void Char::OnSpecialAbStateRemoved(const CharAbStateRow& kRow)
{
    switch (kRow.uiStateIndex)
    {
    case kStateGtiTrail:
        m_bGtiTrail = false;
        m_fTimeScale = 1.0f;
        return;
    case kStateDisplayRefresh:
        if (!m_bDestroying && HasAbStateOfKind(kStateSpecialDisplay))
            RecreateState376Effects();
        return;
    case kStateSpectral:
        if (m_bDestroying)
            return;
        m_bNotInvisible = true;
        // The glow is switched off without asking about the guild, since the guild may have
        // changed since the state was added.
        SetSpectralGlow(false);
        // The second effects hidden when the state came are shown again. The record being removed
        // already has effect id 0 and is skipped by that walk.
        if (this != g_PKMAINCHAR)
            SetSecondEffectsVisible(true, true);
        return;
    case kStateMiniMapOverlay:
        if (this == g_PKMAINCHAR && !m_bDestroying)
            ShowMiniMapOverlay(false);
        return;
    case kStateSpecialDisplay:
        if (!m_bDestroying)
            m_bSpecialDisplay = false;
        return;
    default:
        return;
    }
}

// Leaves before the timer is updated while the trail is off or the character stands still, so
// pieces are attached only on frames in which it moves.
void Char::UpdateGtiTrail(float fTime)
{
    if (!m_bGtiTrail || !IsMoving())
        return;
    const int iFired = m_kGtiTimer.Update(fTime);
    if (iFired <= 0)
        return;
    // One trail piece per firing frame; the timer starts its next period from here.
    EffectManager::Get().AttachEffectToNode(nullptr, kGtiTrailEffect, m_spRoot.get(), m_spEffectList.get(), m_usHandle,
                                            fTime, false, false, false, true);
    m_kGtiTimer.Restart(fTime);
}

// Only states 335, 336 and 337 are counted. The 0 given for another index does not mean that the
// state is absent; HasAbStateOfKind answers that.
int32_t Char::GetStateCount(uint32_t uiStateIndex) const
{
    switch (uiStateIndex)
    {
    case 335: return m_iStateCount335;
    case 336: return m_iStateCount336;
    case 337: return m_iStateCount337;
    default: return 0;
    }
}

// iStep is +1 when a state comes and -1 when it goes. Each +1 needs a matching -1 for the same
// row, otherwise the stop counts never return to 0 and the character stays held.
void Char::OnAbStateCounters(const CharAbStateRow& kRow, int32_t iStep)
{
    const bool bAdd = iStep > 0;
    switch (kRow.uiStateIndex)
    {
    case 75:
    case 199: m_bNotInvisible = !bAdd; break;
    case 77: m_bNotHidden = !bAdd; break;
    case 335: m_iStateCount335 += iStep; break;
    case 336: m_iStateCount336 += iStep; break;
    case 337: m_iStateCount337 += iStep; break;
    default: break;
    }
    // A sub-state name of "-" means the row has none, so the lookup is spared.
    if (std::strcmp(kRow.acSubName, "-") == 0)
        return;
    CharSubAbState kSub;
    if (!CharSubAbState::FindByName(kRow.acSubName, kSub))
        return;
    // The three tests are independent and one sub-state may raise several counts. Kind 67 without
    // any of the bits adds 1 to the first and second count and nothing to the third; kind 68 adds
    // to the first only.
    if (kSub.HasBit(19) || kSub.uiKind == 67 || kSub.uiKind == 68)
        m_iStopCount += iStep;
    if (kSub.HasBit(25) || kSub.uiKind == 67)
        m_iStopCount2 += iStep;
    if (kSub.HasBit(38))
        m_iStopCount3 += iStep;
}

// Serves new records and refreshed ones. The counters and special behaviour need only the state
// row and come first; a state without a view row ends there and simply shows no effects. bQuiet
// suppresses the effects, not the state itself.
void Char::OnAbStateAdded(AbStateRecord& rkRecord, bool bQuiet)
{
    CharAbStateRow kRow;
    if (CharAbStateRow::FindById(rkRecord.usRowId, kRow))
    {
        OnAbStateCounters(kRow, +1);
        OnSpecialAbStateAdded(kRow);
    }
    CharAbStateView kView;
    if (!CharAbStateView::Find(rkRecord.usRowId, kView))
        return;
    EffectManager& kEffects = EffectManager::Get();
    // A refreshed record still holds the effects of its earlier add. They are removed first,
    // because attaching over the ids would leave the old effects running with nobody able to
    // remove them.
    for (uint32_t* puiEffect : {&rkRecord.uiMainEffect, &rkRecord.uiSecondEffect})
        if (*puiEffect != 0)
        {
            kEffects.RemoveEffect(*puiEffect);
            *puiEffect = 0;
        }
    // Comes after the counters so that a stop brought by this very state already counts and halts
    // a moving character. A killed character is left in its pose.
    if (m_iStopCount != 0 && IsMoving() && !m_bKilled)
        ReturnToIdle();
    // Written before the quiet return: a state added quietly then leaves without an end effect,
    // since OnAbStateRemoved reads "-" as none.
    std::strcpy(rkRecord.acEndEffect, "-");
    if (bQuiet)
        return;
    std::snprintf(rkRecord.acEndEffect, sizeof(rkRecord.acEndEffect), "%s", kView.acEndEffect);
    // False for another character whose first known state is 373. The record is already in the
    // list at this point, so a state 373 placed at the head counts as that first state itself.
    const bool bStart = this == g_PKMAINCHAR || !FirstAbStateIsOfKind(373);
    const float fNow = GetFrameTime();
    // The state's effects hang at the character's root and follow it; they loop until removed.
    const bool bTimeAttack =
        std::strcmp(kView.acKey, "StaTimeAttack") == 0 || std::strcmp(kView.acKey, "StaTimeAttackMini") == 0;
    if (!IsNone(kView.acEffect) && !IsNone(kView.acSecondEffect))
    {
        // Both: the main effect plays once, then the second follows it and stays while the state
        // lasts (a state effect loops).
        if (!kEffects.AttachEffectToNode(&rkRecord.uiMainEffect, kView.acEffect, m_spRoot.get(), m_spEffectList.get(),
                                         m_usHandle, fNow, false, false, false, false))
            return;
        if (!kEffects.CreateNodeEffect(&rkRecord.uiSecondEffect, kView.acSecondEffect, m_spRoot.get(),
                                       m_spEffectList.get(), m_usHandle, true))
            return;
        if (Effect* pkMain = kEffects.Find(rkRecord.uiMainEffect))
        {
            // The follow-up is linked before the main effect is started, so the hand-over is in
            // place from its first moment.
            pkMain->followUp = rkRecord.uiSecondEffect;
            pkMain->Start(fNow);
        }
        return;
    }
    if (!IsNone(kView.acEffect) && bTimeAttack)
    {
        // A timed trial's effect is a countdown bound to the state's index (when the state names
        // a sub-state that exists); the state's timing (SetAbStateTiming) starts it.
        CharAbStateRow kStateRow;
        CharSubAbState kSub;
        // Stays 0xFFFF, meaning no state to bind to, when the row or its sub-state is not found.
        uint16_t usStateIndex = 0xFFFF;
        if (CharAbStateRow::FindById(rkRecord.usRowId, kStateRow) &&
            CharSubAbState::FindByName(kStateRow.acSubName, kSub))
            usStateIndex = uint16_t(kStateRow.uiStateIndex);
        kEffects.AttachAbStateEffect(&rkRecord.uiMainEffect, kView.acEffect, m_spRoot.get(), m_spEffectList.get(),
                                     m_usHandle, usStateIndex);
    }
    else if (!IsNone(kView.acEffect))
        kEffects.AttachEffectToNode(&rkRecord.uiMainEffect, kView.acEffect, m_spRoot.get(), m_spEffectList.get(),
                                    m_usHandle, fNow, true, false, false, bStart);
    else if (!IsNone(kView.acSecondEffect))
        kEffects.AttachEffectToNode(&rkRecord.uiSecondEffect, kView.acSecondEffect, m_spRoot.get(),
                                    m_spEffectList.get(), m_usHandle, fNow, true, false, false, bStart);
}

// Undoes OnAbStateAdded but leaves the record in the list; the caller takes it out afterwards. The
// special behaviour is undone last, once the record's effect ids are 0, so walks over the list no
// longer find its effects.
void Char::OnAbStateRemoved(AbStateRecord& rkRecord, bool bQuiet)
{
    CharAbStateRow kRow;
    if (CharAbStateRow::FindById(rkRecord.usRowId, kRow))
        OnAbStateCounters(kRow, -1);
    EffectManager& kEffects = EffectManager::Get();
    for (uint32_t* puiEffect : {&rkRecord.uiSecondEffect, &rkRecord.uiMainEffect})
        if (*puiEffect != 0)
        {
            kEffects.RemoveEffect(*puiEffect);
            *puiEffect = 0;
        }
    // No id is kept for the end effect because the record is about to disappear; it is attached
    // and left to itself. Quiet removals and destruction skip it.
    if (!bQuiet && !IsNone(rkRecord.acEndEffect) && !m_bDestroying)
        kEffects.AttachEffectToNode(nullptr, rkRecord.acEndEffect, m_spRoot.get(), m_spEffectList.get(), m_usHandle,
                                    GetFrameTime(), false, false, false, true);
    if (CharAbStateRow::FindById(rkRecord.usRowId, kRow))
        OnSpecialAbStateRemoved(kRow);
}

// Keeps at most one record per row id. A state that is already there gets the new remaining time
// in its old place in the list, and nothing else changes unless its view asks for the add hook on
// refresh.
bool Char::AddAbStateRecord(uint16_t usRowId, float fRemaining, bool bQuiet)
{
    CharAbStateView kView;
    const bool bView = CharAbStateView::Find(usRowId, kView);
    for (AbStateRecord& kRecord : m_kAbStates)
        if (kRecord.usRowId == usRowId)
        {
            kRecord.fRemaining = fRemaining;
            if (bView && kView.ucRefreshAdds == 1)
            {
                // Run the add hook again: take the counters back first so they count the state once.
                CharAbStateRow kRow;
                // With count 335 at 1, this step brings it to 0 and the add hook back to 1.
                // Without it each refresh would add one that no removal takes away.
                if (CharAbStateRow::FindById(usRowId, kRow))
                    OnAbStateCounters(kRow, -1);
                OnAbStateAdded(kRecord, bQuiet);
            }
            return true;
        }
    // Reached for new records only, since a refresh has returned above.
    ShowGuildQuitPanelFor(this, usRowId, true);
    AbStateRecord kNew;
    kNew.usRowId = usRowId;
    kNew.fRemaining = fRemaining;
    // A buff goes to the head; a debuff, and a state whose view row or class is missing, to the
    // tail, so that every record is kept and found again when the state leaves.
    const bool bBuff = bView && std::strcmp(kView.acClass, "BUFF") == 0;
    AbStateRecord& rkRecord = bBuff ? m_kAbStates.emplace_front(kNew) : m_kAbStates.emplace_back(kNew);
    // The hook gets the stored record and not the local copy, because the effect ids and the end
    // effect name it writes are needed when the state leaves.
    OnAbStateAdded(rkRecord, bQuiet);
    // A newly added state with a tint takes over at once; one whose tint is 0 leaves the present
    // tint alone.
    if (bView && TintOf(kView) != 0)
        m_uiAbTint = TintOf(kView);
    return true;
}

// An id without a record is accepted: the list stays as it is and the tint is merely worked out
// again.
void Char::RemoveAbStateRecord(uint16_t usRowId, bool bQuiet)
{
    ShowGuildQuitPanelFor(this, usRowId, false);
    for (auto it = m_kAbStates.begin(); it != m_kAbStates.end(); ++it)
        if (it->usRowId == usRowId)
        {
            // The hook must run before the erase, as it reads the effect ids and the end effect
            // name from the record. The loop ends right after the erase because the iterator is no
            // longer valid.
            OnAbStateRemoved(*it, bQuiet);
            m_kAbStates.erase(it);
            break;
        }
    RecomputeAbTint();
}

// The first record in list order with a tint wins. Buffs go to the head, so the latest tinted buff
// comes before older ones and before the debuffs; a list of an untinted buff and a debuff of
// 0x0000FF gives 0x0000FF.
void Char::RecomputeAbTint()
{
    m_uiAbTint = 0;
    for (const AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateView kView;
        if (CharAbStateView::Find(kRecord.usRowId, kView) && TintOf(kView) != 0)
        {
            m_uiAbTint = TintOf(kView);
            return;
        }
    }
}

// Each record gets its removal hook while it is still at the head and is then popped. The tint is
// set to 0 once at the end, since no state remains that could give one.
void Char::ClearAbStates(bool bQuiet)
{
    while (!m_kAbStates.empty())
    {
        OnAbStateRemoved(m_kAbStates.front(), bQuiet);
        m_kAbStates.pop_front();
    }
    m_uiAbTint = 0;
}

// Takes a state index and turns it into a row id for the record. False means that the index has no
// row; once the record is in, the result is true even if the state's action is missing, held back
// or fails to start.
bool Char::AddAbState(uint32_t uiStateIndex, float fRemaining, bool bQuiet)
{
    CharAbStateRow kRow;
    if (!CharAbStateRow::FindByStateIndex(uiStateIndex, kRow))
        return false;
    // RemoveAbState lifts this freeze under the same index, so the two tests must stay in step.
    if (uiStateIndex == 358)
        SetAnimationFrozen(true);
    if (!AddAbStateRecord(kRow.usId, fRemaining, bQuiet))
        return false;
    CharAbStateView kView;
    if (!CharAbStateView::Find(kRow.usId, kView) || IsNone(kView.acAction))
        return true;
    const ActionTable* pkTable = GetBodyActionTable();
    const ActionRecord* pkAction = pkTable ? pkTable->FindAction(kView.acAction, nullptr, false) : nullptr;
    // The body's table lacks the named action: the character falls back to its idle and the state
    // stays on without a pose.
    if (!pkAction)
    {
        ReturnToIdle();
        return true;
    }
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (iGroup == 600000 || iGroup == 700000)
    {
        // A skill's motion is not broken by a state's action, except the shadow binding that the
        // fatal shadow strikes: the bound pose takes over at once.
        CharSkillViewRow kSkill;
        const bool bBinding = GetCurrentSkillRow(kSkill) && std::strncmp(kSkill.acName, "FatalShadow", 11) == 0 &&
                              std::strncmp(kView.acKey, "StaShadowBinding", 16) == 0;
        if (!bBinding)
            return true;
    }
    if (m_kJump.IsActive())
        m_kJump.Cancel();
    // The pose is brought up to the character's own clock before the action starts from it.
    UpdateBodyNow();
    if (!StartAction(kView.acAction, 0))
        return true;
    // Sequence 45 keeps its natural speed. Others are stretched or shortened to the length of the
    // state's sub-state.
    m_fTimeScale = pkAction->iSequenceId == 45 ? 1.0f : GetAbStateActionSpeed(&kRow, pkAction->iSequenceId);
    return true;
}

// Removes the record with its end effect, as the removal is not quiet. An unknown index changes
// nothing.
void Char::RemoveAbState(uint32_t uiStateIndex)
{
    CharAbStateRow kRow;
    if (!CharAbStateRow::FindByStateIndex(uiStateIndex, kRow))
        return;
    if (uiStateIndex == 358)
        SetAnimationFrozen(false);
    RemoveAbStateRecord(kRow.usId, false);
}

// Gives the time scale at which one pass of the sequence lasts as long as the sub-state. A
// sequence of 2 seconds for a sub-state of 4000 ms gives 2 / 4 = 0.5, half speed. Without a row, a
// sequence or a length the speed stays 1.
float Char::GetAbStateActionSpeed(const CharAbStateRow* pkRow, int32_t iSequenceId)
{
    NiControllerSequence* pkSequence = pkRow ? GetSequence(iSequenceId) : nullptr;
    if (!pkSequence)
        return 1.0f;
    // Dividing by the frequency turns key time into playing time: keys from 0 to 2 at frequency 2
    // last 1 second.
    const float fLength = (pkSequence->GetEndKeyTime() - pkSequence->GetBeginKeyTime()) / pkSequence->GetFrequency();
    if (fLength == 0.0f)
        return 1.0f;
    CharSubAbState kSub;
    const float fDuration =
        CharSubAbState::FindByName(pkRow->acSubName, kSub) ? float(kSub.uiDurationMs) * 0.001f : 0.001f;
    // A duration of 0 must not be divided by; it gives 0 here, which the next line turns into
    // normal speed, as it does a negative scale.
    const float fScale = fDuration != 0.0f ? fLength / fDuration : 0.0f;
    return fScale > 0.0f ? fScale : 1.0f;
}

// Only counts down; a state whose time has run out stays in the list until it is removed
// elsewhere.
void Char::AdvanceAbStateTimers(float fTime)
{
    // A negative clock means no step was taken yet, so the first call subtracts nothing and only
    // sets the clock. Later, from 10.0 to 10.5, a remaining 3.0 becomes 2.5.
    const float fElapsed = m_fAbStateClock < 0.0f ? 0.0f : fTime - m_fAbStateClock;
    // A negative remaining time is left as it is, so a state given one does not count down. A
    // countdown from 0.2 by 0.5 stops at -0.3 in the same way.
    for (AbStateRecord& kRecord : m_kAbStates)
        if (kRecord.fRemaining >= 0.0f)
            kRecord.fRemaining -= fElapsed;
    m_fAbStateClock = fTime;
}

// Looks up the state row of each record until one matches; records without a row are passed over.
bool Char::HasAbStateOfKind(uint32_t uiStateIndex) const
{
    for (const AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateRow kRow;
        if (CharAbStateRow::FindById(kRecord.usRowId, kRow) && kRow.uiStateIndex == uiStateIndex)
            return true;
    }
    return false;
}

// Sets the time on every record of the state, not just the first, and touches neither effects nor
// counters. Without a matching record nothing happens.
void Char::SetAbStateRemaining(uint32_t uiStateIndex, float fSeconds)
{
    for (AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateRow kRow;
        if (CharAbStateRow::FindById(kRecord.usRowId, kRow) && kRow.uiStateIndex == uiStateIndex)
            kRecord.fRemaining = fSeconds;
    }
}

bool Char::FirstAbStateIsOfKind(uint32_t uiStateIndex) const
{
    // The first record whose state row exists decides; records without a row are passed over.
    for (const AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateRow kRow;
        if (CharAbStateRow::FindById(kRecord.usRowId, kRow))
            return kRow.uiStateIndex == uiStateIndex;
    }
    return false;
}

// Goes from the record to its state row and from the row's sub-state name to the sub-state; a
// record that fails either lookup cannot match.
bool Char::HasAbStateOfSubKind(uint32_t uiKind) const
{
    for (const AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateRow kRow;
        CharSubAbState kSub;
        if (CharAbStateRow::FindById(kRecord.usRowId, kRow) && CharSubAbState::FindByName(kRow.acSubName, kSub) &&
            kSub.uiKind == uiKind)
            return true;
    }
    return false;
}

// SettleIdle relies on this to leave a finished state pose standing instead of returning to the
// idle.
bool Char::IsPlayingAbStateAction() const
{
    // The body's current sequence against the sequences of the actions the states name.
    const ActionTable* pkTable = GetBodyActionTable();
    const int32_t iCurrent = GetSequenceId(false, nullptr, nullptr);
    if (pkTable == nullptr || iCurrent == kNoSequenceId)
        return false;
    for (const AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateView kView;
        if (!CharAbStateView::Find(kRecord.usRowId, kView) || IsNone(kView.acAction))
            continue;
        // The same lookup as in AddAbState, without weapon or mask, so both find the same record
        // for a name.
        const ActionRecord* pkAction = pkTable->FindAction(kView.acAction, nullptr, false);
        if (pkAction != nullptr && pkAction->iSequenceId == iCurrent)
            return true;
    }
    return false;
}
