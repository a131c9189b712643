// Camera-oscillation notes: text keys of the current sequence that shake the world's camera or
// the character itself while the sequence passes them; and the "Scene Root" sub-scenes of a
// model that run as live effects.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharVisitors.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/keys/TextKey.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/model/CharSceneHelpers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The shake id at the note's time: the text of another key of two characters within 0.0001 of
// it, read as a decimal number; 0 without one.
uint32_t ShakeIdAt(const TextKey* pkKeys, uint32_t uiCount, float fTime)
{
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const char* pcText = pkKeys[i].GetText();
        if (pcText == nullptr || std::strlen(pcText) != 2 || std::fabs(pkKeys[i].GetTime() - fTime) > 0.0001f)
            continue;
        if (pcText[0] < '0' || pcText[0] > '9' || pcText[1] < '0' || pcText[1] > '9')
            continue;
        return uint32_t((pcText[0] - '0') * 10 + (pcText[1] - '0'));
    }
    return 0;
}

const std::map<float, const uint8_t*> kNoNotes;
}  // namespace

void Char::ClearCamOscNotes()
{
    for (auto& kKind : m_kCamOscNotes)
        kKind.second.clear();
}

const std::map<float, const uint8_t*>& Char::GetCamOscNotes(uint32_t uiKind) const
{
    const auto kFound = m_kCamOscNotes.find(uiKind);
    return kFound != m_kCamOscNotes.end() ? kFound->second : kNoNotes;
}

void Char::LoadCamOscNotes()
{
    NiControllerSequence* pkSequence = m_spSequences ? m_spSequences->GetCurrentSequence() : nullptr;
    if (pkSequence == nullptr)
        return;
    ClearCamOscNotes();
    const NiTextKeyExtraData* pkKeys = pkSequence->GetTextKeys();
    if (pkKeys == nullptr || pkKeys->GetKeys() == nullptr)
        return;
    const TextKey* pkKey = pkKeys->GetKeys();
    const uint32_t uiCount = pkKeys->GetKeyCount();
    std::string kName;
    for (uint32_t uiKind = 0; uiKind < kOscillationKinds; ++uiKind)
    {
        GetCamOscName(kName, uiKind);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const char* pcText = pkKey[i].GetText();
            if (pcText == nullptr || kName != pcText)
                continue;
            const float fTime = pkKey[i].GetTime();
            // A second note at the same time leaves the first in place.
            m_kCamOscNotes[uiKind].emplace(fTime, FindCamShakeRow(ShakeIdAt(pkKey, uiCount, fTime)));
        }
    }
}

void Char::DoOscillation()
{
    if (!CameraShakeOptionOn())
        return;
    NiControllerSequence* pkSequence = m_spSequences ? m_spSequences->GetCurrentSequence() : nullptr;
    if (pkSequence == nullptr || pkSequence->GetState() != NiControllerSequence::ANIMATING)
        return;
    const float fNow = pkSequence->GetAccumulatedTime();
    for (const auto& [uiKind, kNotes] : m_kCamOscNotes)
        for (const auto& [fTime, pucRow] : kNotes)
        {
            const float fDelta = fNow - fTime;
            if (!(fDelta >= 0.0f && fDelta < 0.1f))
                continue;
            if (uiKind > 8)
            {
                EngineDebugOutput("%s", "알수 없는 정보임. Char::DoOscillation\n");
                continue;
            }
            if (uiKind == 8)
            {
                StartShake(pucRow, GetFrameTime());
                continue;
            }
            // Kinds 4 to 7 never interrupt a shake that runs.
            if (uiKind >= 4 && char_world::IsCameraShaking())
                continue;
            if (IsOscillationTarget(uiKind))
                char_world::ShakeCamera(pucRow);
        }
}

bool Char::CollectSceneRootEffects(NiNode* pkModelRoot)
{
    RemoveSceneRootEffects();
    if (pkModelRoot == nullptr || pkModelRoot->GetExtraData("#EF") == nullptr)
        return false;
    NodeNameCollector kCollector;
    if (!kCollector.Collect(pkModelRoot, "Scene Root"))
        return false;
    EffectManager& rkEffects = EffectManager::Get();
    const float fTime = GetFrameTime();
    for (uint32_t i = 0; i < kCollector.GetCount(); ++i)
    {
        NiNode* pkScene = AsNode(kCollector.GetFound(i));
        NiNode* pkParent = pkScene != nullptr ? pkScene->GetParent() : nullptr;
        if (pkParent == nullptr)
            continue;
        // The collector holds a reference while the scene changes hands: the effect takes the
        // scene itself (no copy), started now and looping, under its old parent.
        pkParent->DetachChild(pkScene);
        EffectId uiId = 0;
        if (rkEffects.AttachSceneToNode(&uiId, pkScene, pkParent, fTime, true) && uiId != 0)
            m_kAttachedSceneEffects.push_back(uiId);
    }
    return true;
}

void Char::RemoveSceneRootEffects()
{
    for (uintptr_t uiId : m_kAttachedSceneEffects)
        EffectManager::Get().RemoveEffect(EffectId(uiId));
    m_kAttachedSceneEffects.clear();
}

void Char::SetSceneRootEffectsVisible(bool bVisible)
{
    for (uintptr_t uiId : m_kAttachedSceneEffects)
        EffectManager::Get().SetEffectVisible(EffectId(uiId), bVisible);
}
