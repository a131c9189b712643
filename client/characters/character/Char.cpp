#include "client/characters/character/Char.h"
#include "client/world/effect/AttachEff.h"
#include "client/characters/model/CharTableRows.h"

#include "client/characters/TimedActionTable.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/character/NpcQuestMark.h"
#include "client/data/records/PlayerCharData.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/world/scene/NsFadeNode.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
float s_fDefaultWalkSpeed = 60.0f;
float s_fDefaultRunSpeed = 120.0f;

NiRefPtr<NiAmbientLight> MakeLight(float fDimmer, const NiColorRGB& kColor)
{
    NiRefPtr<NiAmbientLight> spLight = new NiAmbientLight;
    spLight->SetDimmer(fDimmer);
    spLight->SetAmbientColor(kColor);
    spLight->SetDiffuseColor(kColor);
    spLight->SetSpecularColor(kColor);
    spLight->SetSwitch(true);
    return spLight;
}
}  // namespace

// The bird transformation's actions play the character's actions of their names; the last one
// gives the character its own body back.
class CharMetamorphosisTarget final : public MetamorphosisTarget
{
public:
    explicit CharMetamorphosisTarget(Char& rkChar) : m_rkChar(rkChar) {}
    void PlaySequenceByName(const char* pcName) override { m_rkChar.StartActionByName(pcName); }
    void ApplyPendingClass() override { m_rkChar.EndMetamorphosis(); }

private:
    Char& m_rkChar;
};

float GetDefaultWalkSpeed()
{
    return s_fDefaultWalkSpeed;
}

float GetDefaultRunSpeed()
{
    return s_fDefaultRunSpeed;
}

void SetDefaultWalkSpeed(float fSpeed)
{
    s_fDefaultWalkSpeed = fSpeed;
}

void SetDefaultRunSpeed(float fSpeed)
{
    s_fDefaultRunSpeed = fSpeed;
}

Char::Char() : m_fWalkSpeed(GetDefaultWalkSpeed()), m_fRunSpeed(GetDefaultRunSpeed())
{
    static uint64_t s_uiNextSerial = 0;
    m_uiSerial = ++s_uiNextSerial;
    m_kRotate.SetState(NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
    // The root fades the character in and out on request only.
    m_spRoot = new NsFadeNode(false);
    m_spRoot->SetName("_CharKolta_");
    m_spRoot->SetAppCulled(true);
    m_spModelHolder = new NiNode;
    m_spRoot->AttachChild(m_spModelHolder.get());
    m_spBodyNode = new NiNode;
    m_spBodyNode->SetAppCulled(false);
    m_spHouseNode = new NiNode;
    NiMatrix3x3 kTurn;
    kTurn.FromAngleAxis(std::numbers::pi_v<float>, 0.0f, 0.0f, 1.0f);
    m_spHouseNode->SetRotate(kTurn);
    m_spHouseNode->SetAppCulled(true);
    m_spExtraNode = new NiNode;
    m_spModelHolder->AttachChild(m_spBodyNode.get());
    m_spModelHolder->AttachChild(m_spHouseNode.get());
    m_spModelHolder->AttachChild(m_spExtraNode.get());
    m_spBodyNode->SetAppCulled(false);
    m_spHighlightLight = MakeLight(100.0f, NiColorRGB(0.0f, 0.0f, 1.0f));
    m_spSecondLight = MakeLight(1.0f, NiColorRGB(0.2f, 1.0f, 0.2f));
    for (ActionMgr& kActions : m_akActions)
        kActions.SetOwner(this);
    m_kJump.SetOwner(this);
    m_spQuestMark = std::make_unique<NpcQuestMark>();
    m_spEffectList = std::make_unique<CharEffectList>();
    m_spMetamorphTarget = std::make_unique<CharMetamorphosisTarget>(*this);
    m_spMetamorphosis = BuildMetamorphosisActions(m_spMetamorphTarget.get());
    // The fade's set-up, so that a fade asked before the body comes has its controllers.
    m_spRoot->Update(0.0f);
}

Char::~Char()
{
    m_bDestroying = true;
    m_spMetamorphosis = nullptr;
    ClearAbStates(true);
    RemoveSceneRootEffects();
    // Whatever else still hangs on the character goes with it.
    m_spEffectList = nullptr;
    ClearCamOscNotes();
    m_spSequences = nullptr;
    if (m_spModelHolder && m_spRoot)
        m_spRoot->DetachChild(m_spModelHolder.get());
    m_spModelHolder = nullptr;
    m_spRoot = nullptr;
    m_spHouseNode = nullptr;
    m_spBodyNode = nullptr;
    m_spExtraNode = nullptr;
    m_spHighlightLight = nullptr;
    m_spSecondLight = nullptr;
    m_bDestroying = true;
}

void Char::SetActMode(uint8_t byMode)
{
    const bool bWasHouse = IsHouseMode();
    // Mode 3 (dead) first drops what the living character carried: its pending hits, abnormal
    // states, speeds and target.
    if (byMode == 3)
        ResetActions();
    m_byActMode = byMode;
    m_iBattleStance = byMode == 2 ? 1 : 0;
    if (bWasHouse != IsHouseMode())
        m_bActModeChanged = true;
}

void Char::SetLifeState(bool bHouse, uint8_t byMode)
{
    SetActMode(bHouse ? byMode : 1);
    m_bActModeChanged = true;
    if (bHouse)
        BuildHouseModel();
    else
        BuildModel(nullptr);
}

void Char::SetName(const char* pcName)
{
    std::memset(m_acName, 0, sizeof(m_acName));
    if (pcName != nullptr)
        std::strncpy(m_acName, pcName, sizeof(m_acName) - 1);
}

void Char::SetDoorName(const char* pcName)
{
    std::memset(m_acDoorName, 0, sizeof(m_acDoorName));
    if (pcName != nullptr)
        std::strncpy(m_acDoorName, pcName, sizeof(m_acDoorName) - 1);
}

void Char::SetHp(int32_t iHp)
{
    // A dying character keeps the HP of its death.
    if (m_iBaseSequence >= 500000 && m_iBaseSequence < 510000)
        return;
    // The player's own maximum is the player data's; the character's copy may lag behind it.
    const int32_t iMaxHp = this == g_PKMAINCHAR ? PlayerCharData::Get().GetMaxHP() : m_iMaxHp;
    if (iHp == 0 || (iHp == iMaxHp && iHp == m_iHp))
        m_iPrevHp = iHp;
    else if (iHp == m_iHp)
        return;
    else
        m_iPrevHp = m_iHp;
    m_iHp = iHp;
}

void Char::SetScale(float fScale)
{
    m_spRoot->SetScale(std::fabs(fScale));
}

const NiPoint3* Char::GetRootPositionRef() const
{
    return &m_spRoot->GetTranslate();
}

void Char::SetBody(NiSequenceDirector* pkDirector)
{
    if (m_spSequences && m_spSequences->GetSceneRoot() != nullptr)
        m_spBodyNode->DetachChild(m_spSequences->GetSceneRoot());
    m_spSequences = pkDirector;
    m_akActions[ACTIONS_BODY].SetDirector(pkDirector);
    NiNode* pkBody = pkDirector ? AsNode(pkDirector->GetSceneRoot()) : nullptr;
    if (pkBody == nullptr)
    {
        // The old skeleton's attach points and parts may go with it: the model forgets them.
        m_kModel.ClearAttachPoints();
        m_kModel.SetSkeletonObject(nullptr);
        return;
    }
    m_spBodyNode->AttachChild(pkBody);
    m_spRoot->Update(0.0f);
    m_kModel.BuildFromSkeleton(pkBody);
    m_kModel.SetSkeletonObject(pkDirector->GetBoneLodController());
    // Players look about through the four aim sequences when their body has them.
    if (m_bIsPlayer)
        SetUpAimBlend();
}

void Char::AdvanceBody(float fTime)
{
    if (m_spSequences)
        m_spSequences->Update(fTime);
    m_spRoot->Update(fTime, true);
    // A clock never started starts here, as the first frame would start it.
    if (m_fLastTime == kUnsetFloat || m_fLocalTime == kUnsetFloat)
        m_fLocalTime = fTime;
    m_fLastTime = fTime;
}

void Char::UpdateLod(float fCameraDistance)
{
    const int32_t iLod = fCameraDistance <= m_fLodNear ? 0 : (fCameraDistance <= m_fLodFar ? 1 : 2);
    if (iLod == m_iLod)
        return;
    m_iLod = iLod;
    if (m_spSequences)
        if (NiBoneLODController* pkLod = m_spSequences->GetBoneLodController())
            pkLod->SetBoneLOD(iLod);
}

PreviewChar::PreviewChar()
{
    GetRoot()->SetAppCulled(false);
    // No world culls a preview: its culled flag is clear from the start and never written again.
    MarkShownWithoutWorld();
}

void PreviewChar::Update(float fTime)
{
    AdvanceClock(fTime);
    UpdateHeading(fTime);
    if (GetBody() != nullptr)
    {
        UpdateBlink();
        GetBody()->Update(GetLocalTime());
        GetRoot()->Update(GetLocalTime(), true);
    }
    UpdateLod(0.0f);
}

void PreviewChar::UpdateLod(float)
{
    m_iLod = 0;
}
