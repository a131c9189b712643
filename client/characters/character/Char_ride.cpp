// Riding a mount: the mount's model from the resource cache, the rider re-parented under the
// mount's "#Chair" node, the seated pose as a one-shot layer, and the mount's own idle, walk, run
// and jump chosen by the rider's movement.
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"

namespace
{
constexpr size_t kRidePoseField = 66;

// The riding row's sequence name of the rider's seated pose ("" without a row).
void RidePoseName(uint16_t usRidingId, char (&acName)[33])
{
    acName[0] = '\0';
    const RidingTable* pkTable = RidingTable::GetInstance();
    if (!pkTable)
        return;
    ByteReader kReader = pkTable->GetReaderById(usRidingId);
    if (kReader.Ok() && kReader.Seek(kRidePoseField) && kReader.Remaining() >= 32)
        kReader.FieldText(acName, sizeof(acName), 32);
}
}  // namespace

void RideInfo::SetAction(int32_t iSequenceId, float fTime)
{
    if (!pkActions)
        return;
    const ActionTable* pkTable = GetRidingActionTable(usRidingId);
    pkActions->ClearAction();
    pkActions->SetAction(pkTable ? pkTable->FindById(iSequenceId) : nullptr);
    pkActions->SetActionStartTime(fTime);
}

void RideInfo::Play(int32_t iSequenceId, float fTime)
{
    if (!spMount)
        return;
    if (iSequenceId != spMount->GetTargetId() && (iSequenceId == -2 || spMount->FindSequence(iSequenceId)))
        spMount->SetTargetSequence(iSequenceId);
    SetAction(iSequenceId, fTime);
}

void Char::ReleaseMount()
{
    if (m_kRide.spMount)
        if (NiAVObject* pkMountRoot = m_kRide.spMount->GetSceneRoot())
            if (NiNode* pkParent = pkMountRoot->GetParent())
                pkParent->DetachChild(pkMountRoot);
    m_kRide.spMount = nullptr;
    m_kRide.pkActions = nullptr;
    m_akActions[ACTIONS_MOUNT].ClearAction();
    m_akActions[ACTIONS_MOUNT].SetDirector(nullptr);
    m_akActions[ACTIONS_MOUNT].SetTable(nullptr);
    // The rider's body goes back under the model holder, unturned.
    if (NiNode* pkParent = m_spBodyNode->GetParent(); pkParent != m_spModelHolder.get())
    {
        NiRefPtr<NiNode> spBody = m_spBodyNode;
        if (pkParent)
            pkParent->DetachChild(spBody.get());
        m_spModelHolder->AttachChild(spBody.get());
    }
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    m_spBodyNode->SetRotate(kIdentity);
    m_spBodyNode->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
    for (uint32_t i = 0; i < m_spExtraNode->GetArrayCount(); ++i)
        m_spExtraNode->DetachChildAt(i);
    m_fChairHeight = 0.0f;
}

void Char::Mount(uint16_t usRidingId)
{
    ReleaseMount();
    NiRefPtr<NiSequenceDirector> spMount = CharResourceCache::Get().GetRidingAnimation(usRidingId);
    NiNode* pkMountRoot = spMount ? dynamic_cast<NiNode*>(spMount->GetSceneRoot()) : nullptr;
    if (!pkMountRoot)
        return;
    ActionMgr& kMountActions = m_akActions[ACTIONS_MOUNT];
    kMountActions.SetDirector(spMount.get());
    kMountActions.SetTable(GetRidingActionTable(usRidingId));
    m_usRidingId = usRidingId;
    m_kRide = RideInfo();
    m_kRide.usRidingId = usRidingId;
    m_kRide.spMount = spMount;
    m_kRide.pkActions = &kMountActions;
    const ActionTable* pkBodyTable = GetBodyActionTable();
    if (const ActionRecord* pkJump = pkBodyTable ? pkBodyTable->FindBySequenceName("JumpStand_JumpStart") : nullptr)
        m_kRide.iJump = pkJump->iSequenceId;
    // The models face -y and a character's heading is +y: the mount is turned half round as a
    // character's model is, and so is the rider's node under its seat (the rider's own model root
    // carries that turn already), so that rider and mount face the heading. The seat gives the
    // rider's height.
    NiMatrix3x3 kModelTurn;
    kModelTurn.FromDiagonal(-1.0f, -1.0f, 1.0f);
    pkMountRoot->SetRotate(kModelTurn);
    NiAVObject* pkChair = pkMountRoot->FindObjectByName("#Chair");
    NiNode* pkChairNode = pkChair ? dynamic_cast<NiNode*>(pkChair) : nullptr;
    pkMountRoot->Update(0.0f);
    m_fChairHeight = pkChairNode ? pkChairNode->GetWorldTranslate().z : 0.0f;
    // The mount is shaded as characters are; a spectral character's mount glows with it.
    GetCharShadingHelper().ApplyToModel(pkMountRoot);
    m_kRide.kShaders.SetRoot(pkMountRoot);
    if (FirstAbStateIsOfKind(373))
    {
        m_kRide.kShaders.SetShaderNames("FxSkinning_SpactralGlow", "FxNoSkinning_SpactralGlow");
        m_kRide.kShaders.Apply(true);
    }
    m_spExtraNode->AttachChild(pkMountRoot);
    if (pkChairNode)
    {
        NiRefPtr<NiNode> spBody = m_spBodyNode;
        m_spModelHolder->DetachChild(spBody.get());
        pkChairNode->AttachChild(spBody.get());
        m_spBodyNode->SetRotate(kModelTurn);
    }
    m_spRoot->UpdateProperties();
    m_spRoot->Update(m_fLocalTime == kUnsetFloat ? 0.0f : m_fLocalTime);
    // The seated pose of the riding row as a layer over the rider's animation.
    char acPose[33];
    RidePoseName(usRidingId, acPose);
    const ActionRecord* pkPose = pkBodyTable && acPose[0] ? pkBodyTable->FindBySequenceName(acPose) : nullptr;
    m_iRidePoseSequence = pkPose ? pkPose->iSequenceId : 0;
    if (m_spSequences && m_iRidePoseSequence != 0 && GetSequence(m_iRidePoseSequence))
        m_spSequences->ActivateSequence(m_iRidePoseSequence, 1, false, 1.0f, 0.0f);
    if (IsMoving())
        PlayMoveAnimation();
    else
        ReturnToIdle();
}

void Char::Dismount()
{
    if (!IsRiding())
        return;
    if (m_spSequences && m_iRidePoseSequence != 0)
        m_spSequences->DeactivateSequence(m_iRidePoseSequence, 0.0f);
    m_iRidePoseSequence = 0;
    ReleaseMount();
    if (IsMoving())
        PlayMoveAnimation();
    else
        ReturnToIdle();
}

bool Char::PlayRidePose(const char* pcPoseName, int32_t iMountSequence)
{
    m_kRide.Play(iMountSequence, GetFrameTime());
    const ActionTable* pkTable = GetBodyActionTable();
    const ActionRecord* pkPose = pkTable ? pkTable->FindBySequenceName(pcPoseName) : nullptr;
    if (!pkPose || !PlaySequence(pkPose->iSequenceId))
        return false;
    m_akActions[ACTIONS_BODY].SetAction(pkPose);
    return true;
}
