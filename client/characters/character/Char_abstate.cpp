// Abnormal states of a character: the records in their list order, the counters other code reads,
// the tint, the effects shown while a state is on and the state's own action.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/model/CharTableRows.h"
#include "client/world/effect/EffectManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiSequenceDirector.h"
#include "engine/core/scene/NiNode.h"
#include "engine/core/system/NiSystem.h"

#include <cstdio>
#include <cstring>

namespace
{
bool IsNone(const char* pcName)
{
    return pcName[0] == 0 || pcName[0] == '-' || pcName[0] == ' ';
}

uint32_t TintOf(const CharAbStateView& kView)
{
    return uint32_t(kView.aucTint[0]) | uint32_t(kView.aucTint[1]) << 8 | uint32_t(kView.aucTint[2]) << 16;
}
}  // namespace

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
    if (std::strcmp(kRow.acSubName, "-") == 0)
        return;
    CharSubAbState kSub;
    if (!CharSubAbState::FindByName(kRow.acSubName, kSub))
        return;
    if (kSub.HasBit(19) || kSub.uiKind == 67 || kSub.uiKind == 68)
        m_iStopCount += iStep;
    if (kSub.HasBit(25) || kSub.uiKind == 67)
        m_iStopCount2 += iStep;
    if (kSub.HasBit(38))
        m_iStopCount3 += iStep;
}

void Char::OnAbStateAdded(AbStateRecord& rkRecord, bool bQuiet)
{
    CharAbStateRow kRow;
    if (CharAbStateRow::FindById(rkRecord.usRowId, kRow))
        OnAbStateCounters(kRow, +1);
    CharAbStateView kView;
    if (!CharAbStateView::Find(rkRecord.usRowId, kView))
        return;
    EffectManager& kEffects = EffectManager::Get();
    for (uint32_t* puiEffect : {&rkRecord.uiMainEffect, &rkRecord.uiSecondEffect})
        if (*puiEffect != 0)
        {
            kEffects.RemoveEffect(*puiEffect);
            *puiEffect = 0;
        }
    if (m_iStopCount != 0 && IsMoving() && !m_bKilled)
        ReturnToIdle();
    std::strcpy(rkRecord.acEndEffect, "-");
    if (bQuiet)
        return;
    std::snprintf(rkRecord.acEndEffect, sizeof(rkRecord.acEndEffect), "%s", kView.acEndEffect);
    const bool bStart = this == g_PKMAINCHAR || !FirstAbStateIsOfKind(373);
    const float fNow = GetFrameTime();
    // The state's effects hang at the character's root and follow it; they loop until removed.
    if (!IsNone(kView.acEffect))
        kEffects.AttachEffectToNode(&rkRecord.uiMainEffect, kView.acEffect, m_spRoot.get(), nullptr, m_usHandle, fNow,
                                    true, false, false, bStart);
    if (!IsNone(kView.acSecondEffect))
        kEffects.AttachEffectToNode(&rkRecord.uiSecondEffect, kView.acSecondEffect, m_spRoot.get(), nullptr, m_usHandle,
                                    fNow, true, false, false, bStart);
}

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
    if (!bQuiet && !IsNone(rkRecord.acEndEffect) && !m_bDestroying)
        kEffects.AttachEffectToNode(nullptr, rkRecord.acEndEffect, m_spRoot.get(), nullptr, m_usHandle, GetFrameTime(),
                                    false, false, false, true);
}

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
                if (CharAbStateRow::FindById(usRowId, kRow))
                    OnAbStateCounters(kRow, -1);
                OnAbStateAdded(kRecord, bQuiet);
            }
            return true;
        }
    AbStateRecord kNew;
    kNew.usRowId = usRowId;
    kNew.fRemaining = fRemaining;
    // A buff goes to the head; a debuff, and a state whose view row or class is missing, to the
    // tail, so that every record is kept and found again when the state leaves.
    const bool bBuff = bView && std::strcmp(kView.acClass, "BUFF") == 0;
    AbStateRecord& rkRecord = bBuff ? m_kAbStates.emplace_front(kNew) : m_kAbStates.emplace_back(kNew);
    OnAbStateAdded(rkRecord, bQuiet);
    if (bView && TintOf(kView) != 0)
        m_uiAbTint = TintOf(kView);
    return true;
}

void Char::RemoveAbStateRecord(uint16_t usRowId, bool bQuiet)
{
    for (auto it = m_kAbStates.begin(); it != m_kAbStates.end(); ++it)
        if (it->usRowId == usRowId)
        {
            OnAbStateRemoved(*it, bQuiet);
            m_kAbStates.erase(it);
            break;
        }
    RecomputeAbTint();
}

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

void Char::ClearAbStates(bool bQuiet)
{
    while (!m_kAbStates.empty())
    {
        OnAbStateRemoved(m_kAbStates.front(), bQuiet);
        m_kAbStates.pop_front();
    }
    m_uiAbTint = 0;
}

bool Char::AddAbState(uint32_t uiStateIndex, float fRemaining, bool bQuiet)
{
    CharAbStateRow kRow;
    if (!CharAbStateRow::FindByStateIndex(uiStateIndex, kRow))
        return false;
    if (uiStateIndex == 358)
        m_bSequenceLock = true;
    if (!AddAbStateRecord(kRow.usId, fRemaining, bQuiet))
        return false;
    CharAbStateView kView;
    if (!CharAbStateView::Find(kRow.usId, kView) || IsNone(kView.acAction))
        return true;
    const ActionTable* pkTable = GetBodyActionTable();
    const ActionRecord* pkAction = pkTable ? pkTable->FindAction(kView.acAction, nullptr, false) : nullptr;
    if (!pkAction)
    {
        ReturnToIdle();
        return true;
    }
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (iGroup == 600000 || iGroup == 700000)
        return true;
    if (m_kJump.IsActive())
        m_kJump.Cancel();
    if (!StartAction(kView.acAction, 0))
        return true;
    m_fTimeScale = pkAction->iSequenceId == 45 ? 1.0f : GetAbStateActionSpeed(&kRow, pkAction->iSequenceId);
    return true;
}

void Char::RemoveAbState(uint32_t uiStateIndex)
{
    CharAbStateRow kRow;
    if (!CharAbStateRow::FindByStateIndex(uiStateIndex, kRow))
        return;
    if (uiStateIndex == 358)
        m_bSequenceLock = false;
    RemoveAbStateRecord(kRow.usId, false);
}

float Char::GetAbStateActionSpeed(const CharAbStateRow* pkRow, int32_t iSequenceId)
{
    NiControllerSequence* pkSequence = pkRow ? GetSequence(iSequenceId) : nullptr;
    if (!pkSequence)
        return 1.0f;
    const float fLength = (pkSequence->GetEndKeyTime() - pkSequence->GetBeginKeyTime()) / pkSequence->GetFrequency();
    if (fLength == 0.0f)
        return 1.0f;
    CharSubAbState kSub;
    const float fDuration =
        CharSubAbState::FindByName(pkRow->acSubName, kSub) ? float(kSub.uiDurationMs) * 0.001f : 0.001f;
    const float fScale = fDuration != 0.0f ? fLength / fDuration : 0.0f;
    return fScale > 0.0f ? fScale : 1.0f;
}

void Char::AdvanceAbStateTimers(float fTime)
{
    const float fElapsed = m_fAbStateClock < 0.0f ? 0.0f : fTime - m_fAbStateClock;
    for (AbStateRecord& kRecord : m_kAbStates)
        if (kRecord.fRemaining >= 0.0f)
            kRecord.fRemaining -= fElapsed;
    m_fAbStateClock = fTime;
}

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

bool Char::FirstAbStateIsOfKind(uint32_t uiStateIndex) const
{
    CharAbStateRow kRow;
    return !m_kAbStates.empty() && CharAbStateRow::FindById(m_kAbStates.front().usRowId, kRow) &&
           kRow.uiStateIndex == uiStateIndex;
}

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

bool Char::IsPlayingAbStateAction() const
{
    const ActionRecord* pkAction = m_akActions[ACTIONS_BODY].GetAction();
    if (!pkAction)
        return false;
    for (const AbStateRecord& kRecord : m_kAbStates)
    {
        CharAbStateView kView;
        if (CharAbStateView::Find(kRecord.usRowId, kView) && !IsNone(kView.acAction) &&
            CompareNoCase(kView.acAction, pkAction->acAction) == 0)
            return true;
    }
    return false;
}
