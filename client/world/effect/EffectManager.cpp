#include "client/world/effect/EffectManager.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/ArrowEff.h"
#include "client/world/effect/AttachEff.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

uint8_t g_ucEffectsEnabled = 1;

namespace
{
bool StartsWithNoCase(const char* pcText, const char* pcPrefix)
{
    for (; *pcPrefix != '\0'; ++pcText, ++pcPrefix)
        if (std::tolower(static_cast<unsigned char>(*pcText)) != std::tolower(static_cast<unsigned char>(*pcPrefix)))
            return false;
    return true;
}

NiRefPtr<NiNode> CloneScene(NiNode* pkScene)
{
    if (pkScene == nullptr)
        return nullptr;
    // The copy keeps the names: its camera-shake, trail, decal and size nodes are found by name.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiObject* pkCopy = pkScene->Clone();
    NiNode* pkNode = static_cast<NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, pkCopy));
    NiRefPtr<NiObject> spHold(pkCopy); // a copy that is not a node is dropped here
    return NiRefPtr<NiNode>(pkNode);
}
}

EffectManager& EffectManager::Get()
{
    static EffectManager s_kManager;
    return s_kManager;
}

bool EffectManager::Init()
{
    m_spPalette = new TextureLookup(false);
    return true;
}

void EffectManager::Shutdown()
{
    m_spPalette = nullptr;
    RemoveAll();
    m_kCache.clear();
    m_kTiming.clear();
}

void EffectManager::ResetForTest()
{
    Shutdown();
    m_uiExclusive = 0;
    m_kFolder.clear();
    m_uiLoads = 0;
    m_kHooks = EffectManagerHooks();
    g_ucEffectsEnabled = 1;
}

float EffectManager::Now() const
{
    return m_kHooks.kFrameTime ? m_kHooks.kFrameTime() : GetFrameTime().fTime;
}

NiNode* EffectManager::LoadEffectNif(const char* pcName)
{
    if (g_ucEffectsEnabled == 0 || pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    auto kFound = m_kCache.find(pcName);
    if (kFound != m_kCache.end())
        return kFound->second.get();
    // The name may come from data or the server: MakePath refuses names that leave the folder.
    const std::string kFile = std::string(pcName) + ".nif";
    const char* pcPath = MakePath(m_kFolder.empty() ? GetResEffectPath() : m_kFolder.c_str(), kFile.c_str());
    if (pcPath == nullptr || pcPath[0] == '\0')
        return nullptr;
    const std::string kPath = pcPath;
    ++m_uiLoads;
    NiRefPtr<NiNode> spScene = LoadNifObjectsAsNode(kPath.c_str(), m_spPalette.get());
    if (!spScene)
        return nullptr;
    spScene->SetName(pcName);
    m_kCache[pcName] = spScene;
    return spScene.get();
}

void EffectManager::Register(Effect* pkEffect)
{
    m_kEffects.emplace_back(pkEffect);
    m_kRegistered[pkEffect->GetId()] = pkEffect;
}

Effect* EffectManager::Find(EffectId uiId) const
{
    auto kFound = m_kRegistered.find(uiId);
    return kFound == m_kRegistered.end() ? nullptr : kFound->second;
}

void EffectManager::AddToWorld(Effect* pkEffect)
{
    for (const NiRefPtr<Effect>& spChild : pkEffect->GetChildEffects())
        AddToWorld(spChild.get());
    WorldMap& kMap = WorldMap::Get();
    if (kMap.IsInitialized() && pkEffect->GetSceneRoot() != nullptr)
        kMap.AttachToEffectLayer(pkEffect->GetSceneRoot());
}

void EffectManager::RemoveFromWorld(Effect* pkEffect)
{
    if (pkEffect == nullptr)
        return;
    for (const NiRefPtr<Effect>& spChild : pkEffect->GetChildEffects())
        RemoveFromWorld(spChild.get());
    NiNode* pkRoot = pkEffect->GetSceneRoot();
    if (pkRoot != nullptr && pkRoot->GetParent() != nullptr)
        pkRoot->GetParent()->DetachChild(pkRoot);
}

void EffectManager::Unlink(EffectId uiId)
{
    if (m_kRegistered.erase(uiId) == 0)
        return;
    auto kAt = std::find_if(m_kEffects.begin(), m_kEffects.end(),
                            [uiId](const NiRefPtr<Effect>& sp) { return sp->GetId() == uiId; });
    if (kAt == m_kEffects.end())
        return;
    NiRefPtr<Effect> spHold = *kAt; // the effect dies after it has left the list
    m_kEffects.erase(kAt);
    if (m_uiExclusive == uiId)
        m_uiExclusive = 0;
}

bool EffectManager::PlayEffectAt(const char* pcName, const NiPoint3& kPoint, const NiPoint3& kDirection,
                                 float fStart, float fScale, EffectId* puiOut)
{
    Effect* pkEffect = CreateEffect(pcName, kPoint, kDirection);
    if (pkEffect == nullptr)
        return false;
    if (NiNode* pkPrimary = pkEffect->GetPrimaryNode())
        pkPrimary->SetScale(std::fabs(fScale));
    AddToWorld(pkEffect);
    pkEffect->Start(fStart);
    if (puiOut != nullptr)
        *puiOut = pkEffect->GetId();
    return true;
}

Effect* EffectManager::CreateEffect(const char* pcName, const NiPoint3& kPoint, const NiPoint3& kDirection)
{
    NiNode* pkScene = LoadEffectNif(pcName);
    if (pkScene == nullptr)
        return nullptr;
    NiRefPtr<NiNode> spClone = CloneScene(pkScene);
    auto* pkEffect = new Effect(spClone.get(), false, kNoCharHandle);
    pkEffect->SetTranslate(kPoint);
    pkEffect->SetRotate(kDirection);
    Register(pkEffect);
    return pkEffect;
}

void EffectManager::AddAndStart(Effect* pkEffect)
{
    if (pkEffect == nullptr || !IsRegistered(pkEffect->GetId()))
        return;
    AddToWorld(pkEffect);
    pkEffect->Start(Now());
}

bool EffectManager::AttachEffectToNode(EffectId* puiOut, const char* pcName, NiAVObject* pkNode,
                                       CharEffectList* pkList, uint16_t usOwner, float fStart, bool bLoop,
                                       bool bOptionControlled, bool bFixed, bool bStartNow)
{
    NiNode* pkScene = LoadEffectNif(pcName);
    if (pkScene == nullptr)
        return false;
    NiRefPtr<NiNode> spClone = CloneScene(pkScene);
    auto* pkEffect = new AttachEff(spClone.get(), false, kNoCharHandle);
    NiRefPtr<Effect> spHold(pkEffect);
    pkEffect->SetAttachNode(pkNode, pkList);
    pkEffect->loop = bLoop;
    if (bFixed || std::strcmp(pcName, "Sta_TimeAttackLast") == 0)
        pkEffect->SetFixed(true);
    pkEffect->SetOwnerHandle(usOwner);
    if (bOptionControlled)
    {
        pkEffect->optionControlled = true;
        pkEffect->SetOwnerDisplay(true);
    }
    Register(pkEffect);
    AddToWorld(pkEffect);
    if (bStartNow)
        pkEffect->Start(fStart);
    if (puiOut != nullptr)
        *puiOut = pkEffect->GetId();
    return true;
}

NiRefPtr<AttachEff> EffectManager::NewNodeEffect(const char* pcName, NiAVObject* pkNode, CharEffectList* pkList,
                                                 uint16_t usOwner)
{
    NiNode* pkScene = LoadEffectNif(pcName);
    if (pkScene == nullptr)
        return nullptr;
    NiRefPtr<NiNode> spClone = CloneScene(pkScene);
    NiRefPtr<AttachEff> spEffect(new AttachEff(spClone.get(), false, kNoCharHandle));
    spEffect->SetAttachNode(pkNode, pkList);
    spEffect->SetOwnerHandle(usOwner);
    return spEffect;
}

bool EffectManager::CreateNodeEffect(EffectId* puiOut, const char* pcName, NiAVObject* pkNode, CharEffectList* pkList,
                                     uint16_t usOwner, bool bLoop)
{
    NiRefPtr<AttachEff> spEffect = NewNodeEffect(pcName, pkNode, pkList, usOwner);
    AttachEff* pkEffect = spEffect.get();
    if (pkEffect == nullptr)
        return false;
    pkEffect->loop = bLoop;
    Register(pkEffect);
    if (puiOut != nullptr)
        *puiOut = pkEffect->GetId();
    return true;
}

bool EffectManager::AttachSceneToNode(EffectId* puiOut, NiNode* pkScene, NiAVObject* pkNode, float fStart,
                                      bool bLoop)
{
    if (pkScene == nullptr)
        return false;
    auto* pkEffect = new AttachEff(pkScene, false, kNoCharHandle);
    NiRefPtr<Effect> spHold(pkEffect);
    pkEffect->SetAttachNode(pkNode, nullptr);
    pkEffect->loop = bLoop;
    Register(pkEffect);
    AddToWorld(pkEffect);
    pkEffect->Start(fStart);
    if (puiOut != nullptr)
        *puiOut = pkEffect->GetId();
    return true;
}

bool EffectManager::AttachAbStateEffect(EffectId* puiOut, const char* pcName, NiAVObject* pkNode,
                                        CharEffectList* pkList, uint16_t usOwner, uint16_t usStateIndex)
{
    NiRefPtr<AttachEff> spEffect = NewNodeEffect(pcName, pkNode, pkList, usOwner);
    AttachEff* pkEffect = spEffect.get();
    if (pkEffect == nullptr)
        return false;
    pkEffect->loop = true;
    pkEffect->abStateIndex = usStateIndex;
    pkEffect->abStateOwner = usOwner;
    pkEffect->abStateBound = 1;
    Register(pkEffect);
    AddToWorld(pkEffect);
    if (puiOut != nullptr)
        *puiOut = pkEffect->GetId();
    return true;
}

AttachEff* EffectManager::CreateAttachedEffect(const char* pcName, uint16_t usOwner, const NiPoint3& kDirection)
{
    NiNode* pkScene = LoadEffectNif(pcName);
    if (pkScene == nullptr)
        return nullptr;
    NiRefPtr<NiNode> spClone = CloneScene(pkScene);
    auto* pkEffect = new AttachEff(spClone.get(), false, kNoCharHandle);
    pkEffect->SetOwnerHandle(usOwner);
    pkEffect->SetRotate(kDirection);
    Register(pkEffect);
    return pkEffect;
}

bool EffectManager::PlaceActionEffect(const char* pcName, const ActionEffectPlacement& kPlacement, float fStart,
                                      EffectId* puiOut)
{
    NiNode* pkScene = LoadEffectNif(pcName);
    if (pkScene == nullptr)
        return false;
    NiRefPtr<NiNode> spClone = CloneScene(pkScene);
    NiRefPtr<Effect> spHold;
    if (kPlacement.pkNode != nullptr)
    {
        auto* pkAttached = new AttachEff(spClone.get(), false, kPlacement.usCaster);
        spHold = pkAttached;
        pkAttached->SetAttachNode(kPlacement.pkNode, kPlacement.pkList);
    }
    else
    {
        spHold = new Effect(spClone.get(), true, kPlacement.usCaster);
        spHold->SetTranslate(kPlacement.kPoint);
    }
    Effect* pkEffect = spHold.get();
    pkEffect->boundSequenceId = kPlacement.uiBoundSequence;
    if (kPlacement.bTurn)
        pkEffect->SetRotate(kPlacement.kDirection);
    Register(pkEffect);
    AddToWorld(pkEffect);
    pkEffect->Start(fStart);
    if (puiOut != nullptr)
        *puiOut = pkEffect->GetId();
    return true;
}

bool EffectManager::PlayCharEffect(const char* pcName, uint16_t usOwner, const NiPoint3& kDirection, float fStart,
                                   bool bOptionControlled)
{
    AttachEff* pkEffect = CreateAttachedEffect(pcName, usOwner, kDirection);
    if (pkEffect == nullptr)
        return false;
    if (bOptionControlled)
    {
        pkEffect->optionControlled = true;
        pkEffect->SetOwnerDisplay(true);
    }
    AddToWorld(pkEffect);
    pkEffect->Start(fStart);
    // Without a node the per-frame display rule does not run: the option is applied here.
    if (bOptionControlled)
        pkEffect->SetVisible(AttachedEffectOptionOn());
    return true;
}

bool EffectManager::LaunchArrowEffect(const char* pcName, const char* pcImpactName, const ArrowLaunch& kLaunch,
                                      float fStart, float fSpeed, std::unique_ptr<ProjectileHitQueue> spHits,
                                      int32_t iImpactKind, EffectId* puiOut)
{
    if (pcName == nullptr)
        return false;
    NiRefPtr<NiNode> spScene;
    if (StartsWithNoCase(pcName, "MyWeapon"))
    {
        if (kLaunch.pkWeapon == nullptr)
            return false;
        CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
        NiRefPtr<NiObject> spCopy(kLaunch.pkWeapon->Clone());
        auto* pkWeapon = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, spCopy.get()));
        if (pkWeapon == nullptr)
            return false;
        pkWeapon->SetName("MyWeapon");
        NiMatrix3x3 kQuarterTurn;
        kQuarterTurn.FromZAngle(-1.5707964f);
        pkWeapon->SetRotate(kQuarterTurn);
        spScene = new NiNode();
        spScene->AttachChild(pkWeapon);
    }
    else
    {
        NiNode* pkCached = LoadEffectNif(pcName);
        if (pkCached == nullptr)
            return false;
        spScene = CloneScene(pkCached);
    }
    auto* pkArrow = new ArrowEff(spScene.get(), kLaunch.usCaster);
    NiRefPtr<Effect> spHold(pkArrow);
    pkArrow->AddHits(std::move(spHits));
    pkArrow->SetImpactName(pcImpactName);
    pkArrow->SetDuration(1000.0f);
    pkArrow->SetTargetHandle(kLaunch.usTarget);
    pkArrow->SetCasterHandle(kLaunch.usCaster);
    pkArrow->SetSpeed(fSpeed);
    pkArrow->SetImpactKind(iImpactKind);
    pkArrow->SetImpactDirection(kLaunch.kCasterFacing);
    pkArrow->SetRotate(kLaunch.kDirection);
    pkArrow->Launch(fStart, kLaunch.kStart, kLaunch.kTargetPoint);
    Register(pkArrow);
    AddToWorld(pkArrow);
    pkArrow->Start(fStart);
    if (puiOut != nullptr)
        *puiOut = pkArrow->GetId();
    return true;
}

void EffectManager::RemoveEffect(EffectId uiId)
{
    Effect* pkEffect = Find(uiId);
    if (pkEffect == nullptr)
        return;
    RemoveFromWorld(pkEffect);
    Unlink(uiId);
}

void EffectManager::RemoveAll()
{
    // Taken out of the members first: a dying effect may call back (its character list).
    std::vector<NiRefPtr<Effect>> kEffects;
    kEffects.swap(m_kEffects);
    m_kRegistered.clear();
    for (const NiRefPtr<Effect>& spEffect : kEffects)
        RemoveFromWorld(spEffect.get());
    kEffects.clear();
    m_kTiming.clear();
    m_uiExclusive = 0;
}

void EffectManager::SetExclusiveEffect(EffectId uiId)
{
    if (Effect* pkCurrent = Find(m_uiExclusive))
    {
        pkCurrent->killed = true;
        pkCurrent->SetDuration(-1.0f);
        pkCurrent->loop = false;
    }
    m_uiExclusive = uiId;
}

void EffectManager::Update(float fTime)
{
    std::vector<EffectId> kFinished;
    for (const NiRefPtr<Effect>& spEffect : m_kEffects)
        if (spEffect->IsFinished(fTime))
            kFinished.push_back(spEffect->GetId());
    std::vector<EffectId> kFollowUps;
    for (auto kAt = kFinished.rbegin(); kAt != kFinished.rend(); ++kAt)
    {
        Effect* pkEffect = Find(*kAt);
        if (pkEffect == nullptr)
            continue;
        NiRefPtr<Effect> spHold(pkEffect);
        if (pkEffect->followUp != 0)
        {
            kFollowUps.push_back(pkEffect->followUp);
            pkEffect->followUp = 0;
        }
        RemoveFromWorld(pkEffect);
        pkEffect->OnFinished(fTime);
        Unlink(*kAt);
    }
    for (EffectId uiFollow : kFollowUps)
        if (Effect* pkFollow = Find(uiFollow))
        {
            AddToWorld(pkFollow);
            pkFollow->Start(Now());
        }
    // A copy: an update may end another effect's character list.
    std::vector<NiRefPtr<Effect>> kEffects = m_kEffects;
    for (const NiRefPtr<Effect>& spEffect : kEffects)
        if (IsRegistered(spEffect->GetId()))
            spEffect->Update(fTime);
}

void EffectManager::SetEffectVisible(EffectId uiId, bool bVisible)
{
    if (Effect* pkEffect = Find(uiId))
        pkEffect->SetVisible(bVisible);
}

AttachEff* EffectManager::FindByOwnerHandle(uint16_t usHandle) const
{
    for (const NiRefPtr<Effect>& spEffect : m_kEffects)
        if (auto* pkAttach = static_cast<AttachEff*>(CastIfKindOf(&AttachEff::ms_kTypeRecord, spEffect.get())))
            if (pkAttach->GetOwnerHandle() == usHandle)
                return pkAttach;
    return nullptr;
}

void EffectManager::SetFlaggedEffectsVisible(bool bVisible)
{
    for (const NiRefPtr<Effect>& spEffect : m_kEffects)
        if (spEffect->optionControlled)
            spEffect->SetVisible(bVisible);
}

void EffectManager::SetAbStateTiming(uint32_t uiStateIndex, uint32_t uiRemainingMs, uint32_t uiLevel,
                                     uint16_t usOwner)
{
    auto kAt = std::find_if(m_kTiming.begin(), m_kTiming.end(), [&](const AbStateTimingRecord& k) {
        return k.uiStateIndex == uiStateIndex && k.usOwner == usOwner;
    });
    if (kAt != m_kTiming.end())
    {
        kAt->uiRemainingMs = uiRemainingMs;
        kAt->uiLevel = uiLevel;
    }
    else if (m_kTiming.size() < kMaxTimingRecords)
        m_kTiming.push_back({uiStateIndex, uiRemainingMs, uiLevel, usOwner});
    // A full array keeps its records: the server can repeat states and owners without bound.
    ApplyAbStateTiming(uiStateIndex);
}

void EffectManager::ApplyAbStateTiming(uint32_t uiStateIndex)
{
    for (const NiRefPtr<Effect>& spEffect : m_kEffects)
    {
        Effect* pkEffect = spEffect.get();
        if (pkEffect->abStateBound != 1 || pkEffect->abStateIndex != uiStateIndex)
            continue;
        for (const AbStateTimingRecord& kRecord : m_kTiming)
        {
            if (kRecord.usOwner != pkEffect->abStateOwner || kRecord.uiStateIndex != pkEffect->abStateIndex)
                continue;
            for (NiTimeController* pkController : pkEffect->GetControllerSet().GetControllers())
            {
                uint32_t uiDuration = 0;
                uint32_t uiRate = 0;
                if (!m_kHooks.kSubAbStateTiming)
                {
                    ReportSeam("abnormal-state timing rows");
                    break;
                }
                if (!m_kHooks.kSubAbStateTiming(uiStateIndex, kRecord.uiLevel, uiDuration, uiRate))
                    continue;
                if (uiDuration == 0) // a zero-length state has no span to stretch over
                    continue;
                const float fSpan = 6.667f / (static_cast<float>(uiDuration) * 0.001f);
                const float fElapsed = (static_cast<float>(uiDuration) - static_cast<float>(kRecord.uiRemainingMs)) * 0.001f;
                if (uiRate == 1000)
                {
                    pkController->SetFrequency(fSpan);
                    if (uiDuration != kRecord.uiRemainingMs)
                        pkController->SetPhase(fElapsed * fSpan);
                }
                else
                {
                    pkController->SetFrequency(static_cast<float>(uiRate) * 0.001f * fSpan);
                    pkController->SetPhase(fElapsed * fSpan);
                }
            }
            if (!pkEffect->abStateStarted)
                pkEffect->Start(Now());
            pkEffect->abStateStarted = true;
        }
    }
}

float EffectManager::GetSizeBoundRatio(const char* pcName, NiAVObject* pkModel)
{
    if (pkModel == nullptr)
        return 1.0f;
    NiNode* pkScene = LoadEffectNif(pcName);
    if (pkScene == nullptr)
        return 1.0f;
    NiAVObject* pkSceneBound = pkScene->FindObjectByName("SizeBound");
    NiAVObject* pkModelBound = pkModel->FindObjectByName("SizeBound");
    if (pkSceneBound == nullptr || pkModelBound == nullptr)
        return 1.0f;
    const float fScene = pkSceneBound->GetWorldBound().m_fRadius;
    const float fModel = pkModelBound->GetWorldBound().m_fRadius;
    if (fScene == 0.0f || fModel == 0.0f)
        return 1.0f;
    return fScene / fModel;
}
