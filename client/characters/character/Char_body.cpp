// The character's visible body: the animated model chosen by class, gender and variant (or by
// the monster id), the mini-house model shown instead of it in the house modes, and the swap to a
// monster's body and back (metamorphosis).
#include "client/characters/character/Char.h"
#include "client/characters/character/CharVisitors.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/TimedActionTable.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/model/CharShading.h"
#include "client/characters/model/CharTableRows.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kHouseSpectralState = 373;
constexpr const char* kHouseSpectralSkinned = "FxSkinning_SpactralGlow";
constexpr const char* kHouseSpectralUnskinned = "FxNoSkinning_SpactralGlow";
}  // namespace

bool Char::HasMonsterBody() const
{
    return m_bIsPlayer && m_kModel.GetMobId() != 0xFFFF && GetClassId() != 0;
}

bool Char::IsMetamorphosed() const
{
    return HasMonsterBody();
}

void Char::ShowBodyOrHouse(bool bBody)
{
    NiNode* pkShown = bBody ? m_spBodyNode.get() : m_spHouseNode.get();
    NiNode* pkHidden = bBody ? m_spHouseNode.get() : m_spBodyNode.get();
    pkHidden->SetAppCulled(true);
    pkShown->SetAppCulled(false);
    m_spModelHolder->DetachChild(pkHidden);
    if (pkShown->GetParent() == nullptr)
        m_spModelHolder->AttachChild(pkShown);
    m_spRoot->UpdateProperties();
}

NiNode* Char::GetHouseModel() const
{
    return m_spHouseModel.get();
}

void Char::BuildHouseModel()
{
    if (!m_bActModeChanged)
        return;
    ShowBodyOrHouse(false);
    if (m_spHouseModel)
        m_spHouseNode->DetachChild(m_spHouseModel.get());
    m_spHouseModel = CharResourceCache::Get().GetMiniHouseModel(m_byHouseKind);
    if (!m_spHouseModel)
        return;
    ApplyModelShading(m_spHouseModel.get());
    // The house model glows like the body while the first state is the spectral one.
    m_kHouseShading.SetRoot(m_spHouseModel.get());
    if (FirstAbStateIsOfKind(kHouseSpectralState))
    {
        m_kHouseShading.SetShaderNames(kHouseSpectralSkinned, kHouseSpectralUnskinned);
        m_kHouseShading.Apply(true);
    }
    else if (m_kHouseShading.IsOn())
        m_kHouseShading.Apply(false);
    m_spHouseNode->AttachChild(m_spHouseModel.get());
    m_spHouseNode->UpdateProperties();
    CollectSceneRootEffects(m_spHouseModel.get());
}

bool Char::AssembleModel(bool bReload, int32_t iVariant)
{
    CharResourceCache& kCache = CharResourceCache::Get();
    NiRefPtr<NiSequenceDirector> spBody;
    // A metamorphosed player keeps the monster's body until the metamorphosis ends.
    if (HasMonsterBody())
        return false;
    ShowBodyOrHouse(true);
    if (IsHouseMode())
    {
        m_bActModeChanged = true;
        BuildHouseModel();
        m_spRoot->UpdateProperties();
        m_spRoot->Update(0.0f);
        return true;
    }
    CharNpcLook kLook;
    if (m_bIsPlayer)
        spBody = kCache.GetBodyAnimation(m_kModel.GetClassId(), m_kModel.GetGender(), iVariant);
    else if (FindNpcLook(kLook))
    {
        // A monster with a look row wears a player figure dressed from the row, or the model of
        // the monster the row names.
        const uint8_t ucClass = ApplyNpcLookClass(kLook);
        if (ucClass == 32)
            spBody = kCache.GetMobAnimation(kLook.usMobId);
        else
        {
            DressNpcFromLook(kLook);
            spBody = kCache.GetBodyAnimation(ucClass, m_kModel.GetGender(), 0);
        }
    }
    else
        spBody = kCache.GetMobAnimation(m_kModel.GetMobId());
    if (!spBody)
        return false;
    SetBody(spBody.get());
    if (IsNpcOfViewKind5() || m_bDoor)
        m_spRoot->SetAppCulled(false);
    return FinishModel(bReload);
}

bool Char::FinishModel(bool bRefreshAppearance)
{
    NiNode* pkModelRoot = m_spSequences ? AsNode(m_spSequences->GetSceneRoot()) : nullptr;
    if (pkModelRoot != nullptr)
    {
        // The models face -y; a character's heading is +y.
        NiMatrix3x3 kTurn;
        kTurn.FromDiagonal(-1.0f, -1.0f, 1.0f);
        pkModelRoot->SetRotate(pkModelRoot->GetRotate().TimesMatrix(kTurn));
    }
    // The model's own effects run with the model that carries them.
    if (pkModelRoot != nullptr)
        CollectSceneRootEffects(pkModelRoot);
    else
        RemoveSceneRootEffects();
    if (m_kModel.GetClassId() != 0 && !HasMonsterBody())
    {
        m_kModel.ApplyFace();
        m_kModel.SetHair(m_kModel.GetHairId());
        m_kModel.SetHairColor(m_kModel.GetHairColor());
        // Dress the new body in the equipment record it was given.
        uint8_t aucRecord[CharModel::kRecordSize];
        std::copy(m_kModel.GetAppearanceRecord(), m_kModel.GetAppearanceRecord() + CharModel::kRecordSize, aucRecord);
        m_kModel.ReequipAll(aucRecord);
        // A shape change always shows the level of detail that starts at distance 0.
        LodPinVisitor::PinAll(m_spRoot.get());
    }
    (void)bRefreshAppearance;
    // The fade takes the new body's geometry at its next set-up.
    ResetFade();
    m_spRoot->Update(0.0f);
    NiBoneLODController* pkLod = m_spSequences ? m_spSequences->GetBoneLodController() : nullptr;
    m_iLod = pkLod ? pkLod->GetBoneLOD() : -1;
    if (pkModelRoot != nullptr)
        ApplyModelShading(pkModelRoot);
    // Some monsters are drawn in grey.
    if (m_bHasMobRow && m_kMobRow.bGreyscale)
    {
        m_kModel.SetSkinShaders("FxSkinning_Greyscale", "FxNoSkinning_Greyscale");
        m_kModel.SetSkinShaderOn(true);
    }
    UpdateQuestMark();
    if (!m_bIsPlayer && IsNpc())
        QuestMarksDirty = 1;
    if (m_byActMode == 6)
        PlayAct6Idle();
    m_spRoot->UpdateProperties();
    m_spRoot->UpdateEffects();
    m_uiPropertyStamp = 0;
    m_byBlinkState = 0;
    m_byFaceFrame = 0;
    m_uiBlinkTimeMs = char_world::Milliseconds();
    m_bBlinkTimeSet = true;
    return true;
}

bool Char::Metamorphose(uint16_t usMobId)
{
    // The swap asks whether the body is a monster's, not the game's test: the main character
    // counts only some monsters as a metamorphosis, and any swapped body must be swappable back.
    if (HasMonsterBody())
        return false;
    NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetMobAnimation(usMobId);
    if (!spBody)
        return false;
    if (IsMetamorphosisBusy())
        return false;
    m_iBaseSequence = -2;
    m_iOneShotSequence = -2;
    ClearOneShot();
    ClearCurrentAction();
    CharHitQueue::Clear();
    m_kModel.ClearAttachPoints();
    m_byClassOverride = m_kModel.GetClassId();
    StopMove(1);
    m_kModel.SetClassId(0);
    SetMobRows(usMobId);
    SetBody(spBody.get());
    m_akActions[ACTIONS_METAMORPHOSIS].SetTable(GetBodyActionTable());
    FinishModel(false);
    StartActionSequence(true);
    OnMetamorphosed();
    return true;
}

bool Char::StartMetamorphosis(uint16_t usMobId)
{
    if (!Metamorphose(usMobId))
        return false;
    return m_spMetamorphosis->StartAction("Metamorphosis");
}

bool Char::StartUnMetamorphosis()
{
    if (!HasMonsterBody() || IsMetamorphosisBusy())
        return false;
    StopMove(1);
    return m_spMetamorphosis->StartAction("UnMetamorphosis");
}

bool Char::IsMetamorphosisBusy() const
{
    return m_spMetamorphosis && m_spMetamorphosis->IsRunning();
}

void Char::EndMetamorphosis()
{
    if (!HasMonsterBody())
        return;
    m_kModel.SetClassId(m_byClassOverride);
    NiRefPtr<NiSequenceDirector> spBody =
        CharResourceCache::Get().GetBodyAnimation(m_byClassOverride, m_kModel.GetGender(), 1);
    m_akActions[ACTIONS_METAMORPHOSIS].SetTable(nullptr);
    SetMobRows(0xFFFF);
    if (spBody)
    {
        SetBody(spBody.get());
        FinishModel(true);
    }
    m_byClassOverride = 0;
    m_iBaseSequence = -2;
    m_iOneShotSequence = -2;
    StartActionSequence(false);
}

void Char::ApplyModelShading(NiAVObject* pkModel)
{
    if (pkModel == nullptr)
        return;
    const bool bMob = IsMob() && m_bHasMobRow;
    if (bMob && (m_kMobRow.uiMobType == 9 || m_kMobRow.uiMobType == 10 || std::strcmp(m_kMobRow.acKeyName, "KQ_Gate5") == 0))
        return;
    CharShadingHelper& kShading = GetCharShadingHelper();
    if (!kShading.IsOutline() || IsNonCombatant() || IsMobOfType8To10())
        kShading.Reapply(pkModel);
    else
        kShading.ApplyToModel(pkModel);
}

// ---- Gathering ----------------------------------------------------------------------------------

bool Char::StartGathering(const Char* pkTarget, uint16_t usItemId)
{
    if (pkTarget == nullptr)
        return false;
    if (pkTarget != this)
        FacePoint(pkTarget->GetPosition());
    m_kModel.HoldInHands(usItemId);
    StartActionByName("ActionCollect");
    // The gathering plays at its own pace, whatever speed an attack or a held motion left.
    m_fTimeScale = 1.0f;
    m_usGatherTarget = pkTarget->GetHandle();
    return true;
}

void Char::EndGathering()
{
    if (m_usGatherTarget == 0xFFFF)
        return;
    m_kModel.HoldInHands(0xFFFF);
    m_usGatherTarget = 0xFFFF;
    ReturnToIdle();
}
