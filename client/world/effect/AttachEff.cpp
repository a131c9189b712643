/*
 * Keeps an effect on a moving node or character and ties it to a per-character list. Update places
 * the root from the node, or the primary node from the owner's point when there is no node; with a
 * node it may then decide visibility from the option, the owner and the map. Effect and list refer
 * to each other, the list by id and the effect by pointer, so whichever goes first has to break
 * the link.
 */
#include "client/world/effect/AttachEff.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/EffectOwner.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kNoAuraMapKind = 2;
}

bool AttachedEffectOptionOn()
{
    return GetGameOptions().ucAuraEffects != 0;
}

AttachEff::AttachEff(NiNode* pkScene, bool bTrailFlag, uint16_t usOwner) : Effect(pkScene, bTrailFlag, usOwner)
{
    loop = false;
    // A value not above zero means unset: IsFinished then goes by the end time of the controllers.
    m_fDuration = -1.0f;
}

AttachEff::~AttachEff()
{
    if (m_pkList != nullptr)
        m_pkList->Remove(this);
    m_usOwnerHandle = kNoCharHandle;
    m_bOwnerDisplay = false;
    m_spNode = nullptr;
}

NiAVObject* AttachEff::GetAttachNode() const
{
    return m_spNode.get();
}

void AttachEff::SetAttachNode(NiAVObject* pkNode, CharEffectList* pkList)
{
    m_spNode = pkNode;
    m_pkList = pkList;
    if (pkList != nullptr)
        pkList->Add(this);
}

void AttachEff::SetFixed(bool bFixed)
{
    // The node must be set before this call; otherwise no position is taken here, and Update no
    // longer sets one from the node.
    if (bFixed && m_spNode && m_spRoot)
        m_spRoot->SetTranslate(m_spNode->GetWorldTranslate());
    m_bFixed = bFixed;
}

void AttachEff::Update(float fTime)
{
    Effect::Update(fTime);
    if (m_spNode && m_spNode->GetRefCount() == 1)
        m_spNode = nullptr; // its model is gone: stay where it last was
    if (m_spNode)
    {
        if (!m_spRoot)
            return;
        if (!m_bFixed)
            m_spRoot->SetTranslate(m_spNode->GetWorldTranslate());
        m_spRoot->SetRotate(m_spNode->GetWorldRotate());
        m_spRoot->SetScale(std::fabs(m_spNode->GetWorldScale()));
        // Without owner display, visibility is left to others, such as the list; with it, the
        // lines below can overwrite the list's choice at each update.
        if (!m_bOwnerDisplay)
            return;
        if (!AttachedEffectOptionOn())
        {
            SetVisible(false);
            return;
        }
        const int iShow = GetEffectOwner().OwnerDisplay(m_usOwnerHandle);
        if (iShow < 0)
            return; // the owner is gone: visibility stays as it is
        // Maps of kind 2 (the current map's MapInfo byte 54) show no such effect.
        SetVisible(iShow != 0 && WorldMap::Get().mapKind != kNoAuraMapKind);
        return;
    }
    NiPoint3 kPoint;
    if (!GetEffectOwner().OwnerPoint(m_usOwnerHandle, kPoint))
        return;
    if (followOffset)
    {
        // With direction (1, 0, 0), an owner at (100, 50, 0) puts the effect at (130, 50, 35).
        kPoint = kPoint.Add(m_kDirection.Scale(30.0f));
        kPoint.z += 35.0f;
    }
    SetTranslate(kPoint);
}

bool AttachEff::IsFinished(float fTime) const
{
    if (loop)
        return false;
    const float fElapsed = fTime - m_fStartTime;
    if (m_fDuration > 0.0f)
        return fElapsed > m_fDuration;
    return fElapsed > m_kControllers.endTime;
}

void AttachEff::OnFinished(float fTime)
{
    (void)fTime;
    if (m_pkList != nullptr)
        m_pkList->Remove(this);
    // Cleared so that the destructor does not go back to a list that may be gone by then.
    m_pkList = nullptr;
}

CharEffectList::~CharEffectList()
{
    std::vector<EffectId> kEffects;
    // Emptied before any removal, and each effect found forgets the list first, so its destructor
    // does not reach back into the list while the loop runs.
    kEffects.swap(m_kEffects);
    EffectManager& kManager = EffectManager::Get();
    for (EffectId uiId : kEffects)
    {
        if (auto* pkEffect = static_cast<AttachEff*>(CastIfKindOf(&AttachEff::ms_kTypeRecord, kManager.Find(uiId))))
            pkEffect->ForgetList();
        kManager.RemoveEffect(uiId);
    }
}

void CharEffectList::Add(AttachEff* pkEffect)
{
    if (pkEffect == nullptr)
        return;
    m_kEffects.push_back(pkEffect->GetId());
    pkEffect->SetVisible(m_bVisible);
}

void CharEffectList::Remove(AttachEff* pkEffect)
{
    if (pkEffect == nullptr)
        return;
    // Takes out every entry of the id, as Add does not check for duplicates.
    m_kEffects.erase(std::remove(m_kEffects.begin(), m_kEffects.end(), pkEffect->GetId()), m_kEffects.end());
}

void CharEffectList::SetVisible(bool bVisible)
{
    if (bVisible == m_bVisible)
        return;
    m_bVisible = bVisible;
    EffectManager& kManager = EffectManager::Get();
    for (EffectId uiId : m_kEffects)
        if (Effect* pkEffect = kManager.Find(uiId))
            pkEffect->SetVisible(bVisible);
}
