#include "client/characters/action/ActionMgr.h"

#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/model/CharResourcePaths.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/system/NiSystem.h"

#include <cmath>

ActionEventHooks& GetActionEventHooks()
{
    static ActionEventHooks s_kHooks;
    return s_kHooks;
}

void ActionMgr::SetActionStartTime(float fTime)
{
    if (!m_pkOwner)
    {
        EngineDebugOutput("%s", "ActionMgr::CharClass Is not Selected. SetActionStartTime()");
        return;
    }
    m_fStartTime = fTime;
    m_fPreviousTime = 0.0f;
    m_iPreviousLoop = 0;
    const ActionEventHooks& kHooks = GetActionEventHooks();
    if (kHooks.kRefreshOscillation)
        kHooks.kRefreshOscillation(*m_pkOwner);
}

void ActionMgr::SetAction(const ActionRecord* pkRecord)
{
    m_pkAction = pkRecord;
    if (!pkRecord)
        return;
    m_iSequenceId = pkRecord->iSequenceId;
    if (pkRecord->iSequenceId >= 0 && pkRecord->iSequenceId / 10000 * 10000 == 300000)
        m_pkLastAttack = pkRecord;
}

void ActionMgr::ClearAction()
{
    m_pkAction = nullptr;
    for (bool& bFired : m_abFired)
        bFired = false;
}

void ActionMgr::SetSkill(uint16_t usSkillId, int32_t iAttackKind)
{
    m_usSkillId = usSkillId;
    m_iSkillAttackKind = usSkillId == 0xFFFF ? kNoSkillAttackKind : iAttackKind;
}

void ActionMgr::Update(Char* pkTarget)
{
    if (!m_pkDirector)
        return;
    if (pkTarget && pkTarget->GetMotionMode() == 4)
    {
        m_iSequenceId = pkTarget->GetSequenceId(false, nullptr, nullptr);
        m_pkAction = m_pkTable ? m_pkTable->FindById(m_iSequenceId) : nullptr;
    }
    NiControllerSequence* pkSequence = m_pkDirector->FindSequence(m_iSequenceId);
    if (!pkSequence || (pkSequence->GetState() != NiControllerSequence::ANIMATING &&
                        pkSequence->GetState() != NiControllerSequence::TRANSDEST))
        return;
    const float fEnd = pkSequence->GetEndKeyTime();
    float t = pkSequence->GetAccumulatedTime();
    if (pkSequence->GetCycleType() == NiControllerSequence::LOOP)
    {
        // Before its first update a sequence's time is a large negative mark whose loop count
        // no 64-bit count holds: such a count (or a non-number) becomes the lowest count, as the
        // conversion gave on this processor, without converting a value out of range.
        const float fLoops = fEnd > 0.0f ? std::floor(t / fEnd) : 0.0f;
        const int64_t n = std::fabs(fLoops) < 9.0e18f ? int64_t(fLoops) : INT64_MIN;
        t -= float(n) * fEnd;
        if (n != m_iPreviousLoop)
        {
            // A new loop: what was left of the old one is released first, then every event may
            // fire once more from the loop's start.
            if (m_pkOwner && m_pkAction && n > m_iPreviousLoop)
                FireWindow(m_fPreviousTime, fEnd, pkTarget);
            for (bool& bFired : m_abFired)
                bFired = false;
            m_fPreviousTime = 0.0f;
            m_iPreviousLoop = n;
            if (pkTarget && pkTarget->GetMotionMode() == 4 && n != 0)
                m_iLoopCount = n;
        }
    }
    else if (t > fEnd)
    {
        t = 0.0f;
    }
    if (!m_pkOwner || !m_pkAction)
    {
        m_fPreviousTime = t;
        return;
    }
    // The archer line's normal attacks and a ranged monster's show their projectile instead of
    // effect 0.
    int32_t iGroup = -1;
    m_pkOwner->GetSequenceId(false, &iGroup, nullptr);
    if (GetCharClassLine(m_pkOwner->GetClassId()) == 15 && iGroup == 300000)
        m_abFired[0] = true;
    if (const CharMobRow* pkMob = m_pkOwner->GetMobRow(); pkMob && pkMob->bHasView && pkMob->bRanged)
        m_abFired[0] = true;
    FireWindow(m_fPreviousTime, t, pkTarget);
    m_fPreviousTime = t;
}

void ActionMgr::FireWindow(float fFrom, float fTo, Char* pkTarget)
{
    for (uint32_t i = 0; i < ActionRecord::kEffectCount; ++i)
    {
        const float fAt = float(m_pkAction->aiEffectTimeMs[i]) * 0.001f;
        if (!m_abFired[i] && m_pkAction->GetEffect(i) && fFrom <= fAt && fAt < fTo)
            PlayEffect(i, pkTarget);
    }
    for (uint32_t i = 0; i < ActionRecord::kSoundCount; ++i)
    {
        const float fAt = float(m_pkAction->auiSoundTimeMs[i]) * 0.001f;
        if (!m_abFired[3 + i] && m_pkAction->GetSound(i) && fFrom <= fAt && fAt < fTo)
            PlaySound(i, pkTarget);
    }
}

void ActionMgr::PlayEffect(uint32_t uiIndex, Char* pkTarget)
{
    m_abFired[uiIndex] = true;
    const ActionEventHooks& kHooks = GetActionEventHooks();
    if (kHooks.kPlayEffect && m_pkOwner)
        kHooks.kPlayEffect(*m_pkAction, uiIndex, *m_pkOwner, pkTarget,
                           uiIndex == 0 && m_iSkillAttackKind == 4 && m_pkOwner->GetServerPositionFlag());
}

void ActionMgr::PlaySound(uint32_t uiIndex, Char* pkTarget)
{
    m_abFired[3 + uiIndex] = true;
    const ActionEventHooks& kHooks = GetActionEventHooks();
    if (!kHooks.kPlaySound || !m_pkOwner)
        return;
    // A record with the random field set plays either of its two names at each sound event:
    // the first on an odd draw, the second on an even one.
    uint32_t uiName = uiIndex;
    if (m_pkAction->uiRandomSound != 0)
        uiName = char_world::Random() % 2 != 0 ? 0 : 1;
    kHooks.kPlaySound(*m_pkAction, uiName, *m_pkOwner, pkTarget);
}

bool ActionMgr::OnTextKey(const char* pcText)
{
    // Exactly four characters: "!", the check character, the kind letter and the digit.
    if (!pcText || !m_pkBound || pcText[0] != '!' || pcText[1] == 0 || pcText[2] == 0 || pcText[3] == 0 ||
        pcText[4] != 0)
        return false;
    const char cCheck = pcText[1];
    int iCheck = -1;
    if (cCheck >= '0' && cCheck <= '9')
        iCheck = cCheck - '0';
    else if (cCheck >= 'a' && cCheck <= 'f')
        iCheck = cCheck - 'a' + 10;
    if (iCheck < 0 || "0123456789abcdef"[iCheck] != m_pkBound->GetTextKeyCheckChar())
        return false;
    const char cDigit = pcText[3];
    if (cDigit < '0' || cDigit > '9')
        return false;
    const uint32_t uiIndex = uint32_t(cDigit - '0');
    if (pcText[2] == 'E')
        return OnEffectEvent(uiIndex, m_pkBound);
    if (pcText[2] == 'S')
        return OnSoundEvent(uiIndex, m_pkBound);
    return false;
}

bool ActionMgr::OnEffectEvent(uint32_t uiIndex, const ActionRecord* pkRecord)
{
    // Only the effects the record has: a digit beyond them names nothing.
    if (!pkRecord || pkRecord != m_pkAction || uiIndex >= ActionRecord::kEffectCount || !pkRecord->GetEffect(uiIndex))
        return false;
    PlayEffect(uiIndex, nullptr);
    return true;
}

bool ActionMgr::OnSoundEvent(uint32_t uiIndex, const ActionRecord* pkRecord)
{
    if (!pkRecord || pkRecord != m_pkAction || uiIndex >= ActionRecord::kSoundCount || !pkRecord->GetSound(uiIndex))
        return false;
    PlaySound(uiIndex, m_pkOwner ? m_pkOwner->FindTarget() : nullptr);
    return true;
}
