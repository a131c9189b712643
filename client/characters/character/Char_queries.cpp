// Small operations on the body and the values around it: weapon groups and attack variants, the
// catch-up speed and dash time, the hit time of the current sequence, the walk and run
// frequencies, the name plate's point, the highlight light, model (re)builds, the ride emotions
// and the mount's step.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/manager/SpawnRecords.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>

namespace
{
// The largest finite float. IsBeforeHit compares with it, so a sequence without a "Hit" key counts
// as before its hit for as long as it animates.
constexpr float kNoHitKey = 3.4028235e38f;

bool IsAttackOrSkillGroup(int32_t iGroup)
{
    return iGroup == 300000 || iGroup == 600000 || iGroup == 700000;
}

float LegLength(const NiPoint3& kA, const NiPoint3& kB)
{
    const float fX = kA.x - kB.x, fY = kA.y - kB.y, fZ = kA.z - kB.z;
    return std::sqrt(fX * fX + fY * fY + fZ * fZ);
}
}  // namespace

// Maps the model's weapon group code to 2, 3 or 4. Unlisted codes give 4, which GetAttackVariant
// treats as having no variants.
int32_t Char::GetWeaponGroupSize() const
{
    switch (m_kModel.GetWeaponGroupCode())
    {
    case 10:
    case 50: return 2;
    case 20:
    case 30:
    case 40:
    case 60:
    case 70:
    case 80: return 3;
    default: return 4;
    }
}

int32_t Char::GetAttackVariant(int32_t iValue) const
{
    const uint8_t ucClass = GetClassId();
    if (ucClass == 0 || GetWeaponGroupSize() == 4)
        return 0;
    switch (GetCharClassLine(ucClass))
    {
    case 15:
    // The low bit picks one of two variants: 7 gives 1, 8 gives 0.
    case 22: return iValue & 1;
    case 1:
    // The value is cut to its low byte before the remainder, so the result stays within 0 to 5
    // even for negative input: 300 becomes 44 and gives 2.
    case 8: return uint8_t(iValue) % 6;
    default: return 0;
    }
}

void Char::UpdateCatchUpSpeed()
{
    if (!m_kMover.IsMoving())
        return;
    const float fLeft = LegLength(m_kMover.GetCurrent(), m_kMover.GetTarget());
    // The rest of the leg in 0.3 s.
    const float fNeeded = fLeft * 3.3333333f;
    // The speed is only ever raised: 60 units left need 200, so a mover at 150 is set to 200 and
    // one at 250 keeps its pace.
    if (m_kMover.GetSpeed() < fNeeded)
        m_kMover.SetSpeed(fNeeded);
}

// Zero in m_fDashTime means no dash is being timed. False is returned only while attacks are
// queued and at most 3 seconds have passed; otherwise the time is reset, so later calls also
// return true until a new one is set.
bool Char::DashTimeElapsed()
{
    if (m_fDashTime == 0.0f || !HasAttacks() || GetFrameTime() - m_fDashTime > 3.0f)
    {
        m_fDashTime = 0.0f;
        return true;
    }
    return false;
}

// Sequences and mount advance before the root, so that the scene update passes on the poses they
// have just set. Characters hidden for distance are skipped.
void Char::UpdateBodyNow()
{
    if (!m_spSequences || m_bFarHidden)
        return;
    m_spSequences->Update(m_fLocalTime);
    UpdateMount(m_fLocalTime);
    m_spRoot->Update(m_fLocalTime, true);
}

NiControllerSequence* Char::GetCurrentSequence() const
{
    if (!m_spSequences)
        return nullptr;
    // In motion mode 4 the base sequence stands in for the id that GetSequenceId reports.
    // UpdateHitTime and IsBeforeHit both go through here, so they look at the same sequence.
    const int32_t iId = m_iMotionMode == 4 ? m_iBaseSequence : GetSequenceId(false, nullptr, nullptr);
    return iId >= 0 ? m_spSequences->FindSequence(iId) : nullptr;
}

// Caches the time of the current sequence's "Hit" key for IsBeforeHit. It has to run again when
// the sequence changes, or the comparison uses the previous sequence's time.
void Char::UpdateHitTime()
{
    // Reset first, so that a missing sequence, missing text keys or a missing "Hit" key does not
    // leave an old time behind.
    m_fHitTime = kNoHitKey;
    const NiControllerSequence* pkSequence = GetCurrentSequence();
    float fTime = 0.0f;
    if (pkSequence != nullptr && pkSequence->GetTextKeys() != nullptr &&
        pkSequence->GetTextKeys()->FindKeyTime("Hit", fTime))
        m_fHitTime = fTime;
}

// True while an attack, skill or gathering sequence is animating and has not gone past its hit
// time; the exact hit time still counts as before. A sequence in another state, such as one being
// blended, gives false.
bool Char::IsBeforeHit() const
{
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (!IsAttackOrSkillGroup(iGroup) && !IsCurrentAction("ActionCollect"))
        return false;
    const NiControllerSequence* pkSequence = GetCurrentSequence();
    return pkSequence != nullptr && pkSequence->GetState() == NiControllerSequence::ANIMATING &&
           pkSequence->GetAccumulatedTime() <= m_fHitTime;
}

// Changes the playback rate of the walk sequence for the current variant: a variant of 0 selects
// id 201000. Returns null, with nothing changed, when the model lacks that sequence.
NiControllerSequence* Char::SetWalkSequenceFrequency(float fFrequency)
{
    NiControllerSequence* pkSequence = GetSequence(201000 + GetGroupVariant(200000, 1000));
    if (pkSequence != nullptr)
        pkSequence->SetFrequency(fFrequency);
    return pkSequence;
}

NiControllerSequence* Char::SetRunSequenceFrequency(float fFrequency)
{
    NiControllerSequence* pkSequence = GetSequence(202000 + GetGroupVariant(200000, 2000));
    if (pkSequence != nullptr)
        pkSequence->SetFrequency(fFrequency);
    return pkSequence;
}

// Takes x and y from the camera look-at point and replaces the height. With a look-at height of
// 100, a head height of 40 and an offset of 5, a walking character gets 145, a rider 125 and a
// house 156.
NiPoint3 Char::GetNamePlatePos() const
{
    NiPoint3 kPoint = GetLookAtCameraPoint();
    const float fLookZ = kPoint.z;
    const float fHeight = m_kModel.GetHeadHeight();
    // The name tag's anchor (the house's or the mount's) gives the height when the model has one.
    if (const NiAVObject* pkAnchor = GetNameTagAnchor())
        kPoint.z = pkAnchor->GetWorldTranslate().z;
    else if (IsHouseMode())
        kPoint.z = fLookZ + 56.0f;
    else if (IsRiding())
        kPoint.z = fLookZ + fHeight * 0.5f + m_fNamePlateOffset;
    else
        kPoint.z = fLookZ + fHeight + m_fNamePlateOffset;
    return kPoint;
}

void Char::AttachHighlightLight()
{
    NiNode* pkModel = m_spSequences ? AsNode(m_spSequences->GetSceneRoot()) : nullptr;
    if (pkModel == nullptr || !m_spHighlightLight)
        return;
    // The light is attached as a child only when it is not already under this model, so the call
    // can be repeated and also moves the light to a newly built model.
    if (m_spHighlightLight->GetParent() != pkModel)
        pkModel->AttachChild(m_spHighlightLight.get());
    m_spHighlightLight->AttachAffectedNode(pkModel);
    // Lets the nodes below the model take in the changed light list.
    pkModel->UpdateEffects();
}

// Builds the model on first need. Nothing happens unless the act mode has changed, and a model
// that already exists is just shown again.
void Char::BuildModel(const PlayerSpawnRecord* pkRecord)
{
    if (!m_bActModeChanged)
        return;
    ShowBodyOrHouse(true);
    if (m_spSequences)
        return;
    // The appearance must be set before assembly, which follows at once. Without a record the
    // character is assembled with the appearance it already has.
    if (pkRecord != nullptr)
        SetAppearance(pkRecord->Shape(), pkRecord->Parts());
    AssembleModel(true, 0);
}

// Assembles again even when a model exists, which BuildModel does not do, and reports whether that
// succeeded.
bool Char::RebuildModel()
{
    return AssembleModel(true, 0);
}

namespace
{
// Looks the emotion up by sequence name in the body's action table, so the id may differ between
// bodies. Returns false when there is no table, no such record or the sequence does not play.
bool PlayEmotionNamed(Char& rkChar, const char* pcName)
{
    const ActionTable* pkTable = rkChar.GetBodyActionTable();
    const ActionRecord* pkRecord = pkTable ? pkTable->FindBySequenceName(pcName) : nullptr;
    return pkRecord != nullptr && rkChar.PlaySequence(pkRecord->iSequenceId);
}
}  // namespace

bool Char::PlayRideEmotion()
{
    return PlayEmotionNamed(*this, "Emotion_ActRide");
}

bool Char::PlayPetSitEmotion()
{
    return PlayEmotionNamed(*this, "Emotion_ActPetSit");
}

void Char::UpdateMount(float fTime)
{
    NiSequenceDirector* pkMount = m_kRide.spMount.get();
    if (pkMount == nullptr)
        return;
    const int32_t iCurrent = pkMount->GetCurrentId();
    // Equal current and target ids mean the mount is not changing sequence. The idle is restarted
    // only then and only once its end key is reached, so a walk, a run or a running transition is
    // not interrupted.
    if (iCurrent == pkMount->GetTargetId() && iCurrent == m_kRide.iIdle)
        if (const NiControllerSequence* pkIdle = pkMount->FindSequence(iCurrent))
            if (pkIdle->GetAccumulatedTime() >= pkIdle->GetEndKeyTime())
                m_kRide.PlayIdle(fTime);
    // Runs after the restart, so a newly started idle is already advanced in the same frame.
    pkMount->Update(fTime);
}
