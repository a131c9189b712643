// Movement requests and facing of a character: legs to a point, warps, stops, turns and the two
// movement skills (blink and dash).
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/model/CharTableRows.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>

const NiPoint3 Char::kNoDirection(9999.9f, 9999.9f, 9999.9f);

namespace
{
// A request to a point this close (3-D) does nothing.
constexpr float kArrivalTolerance = 1.0f;
// A heading turns the character only when its horizontal length squared exceeds this.
constexpr float kTurnThreshold = 0.01f;
// A dash to a point closer than this (horizontally) warps.
constexpr float kDashMinDistance = 40.0f;
constexpr float kDashSpeedFactor = 10.0f;

bool IsNoDirection(const NiPoint3& kPoint)
{
    return kPoint.x == Char::kNoDirection.x && kPoint.y == Char::kNoDirection.y && kPoint.z == Char::kNoDirection.z;
}

float Length(const NiPoint3& kVector)
{
    return std::sqrt(kVector.x * kVector.x + kVector.y * kVector.y + kVector.z * kVector.z);
}
}  // namespace

void Char::CancelSkillByMove(uint8_t ucFlag)
{
    const uint16_t usSkill = m_akActions[ACTIONS_BODY].GetSkillId();
    if (usSkill == 0xFFFF || ucFlag != 1)
        return;
    CharSkillRow kRow;
    if (CharSkillRow::Find(usSkill, kRow) && kRow.ucUsableWhileMoving != 0)
        return;
    // The hits the skill was holding land now rather than wait for a shot that will not come.
    ApplyPendingSkillShots();
    ClearOneShot();
    ClearCurrentAction();
}

bool Char::StartMoveLeg(const NiPoint3& kTarget, const NiPoint3& kFacePoint)
{
    const NiPoint3 kCurrent = GetPosition();
    if (Length(kTarget.Subtract(kCurrent)) < kArrivalTolerance)
        return false;
    m_kMover.Teleport(kCurrent);
    m_kMover.SetSpeed(m_iRunMode == 0 ? GetWalkSpeed() : GetRunSpeed());
    m_kMover.MoveTo(kTarget);
    NiPoint3 kHeading;
    if (!IsNoDirection(kFacePoint))
    {
        // Facing a point while moving: the character looks away from it along the line through it.
        kHeading = kFacePoint.Subtract(kCurrent);
        if (Length(kHeading) < 1.0f)
            kHeading = m_kMover.GetDirection();
        kHeading = NiPoint3(-kHeading.x, -kHeading.y, -kHeading.z);
    }
    else
    {
        kHeading = m_kMover.GetDirection();
    }
    kHeading.z = 0.0f;
    if (kHeading.x * kHeading.x + kHeading.y * kHeading.y > kTurnThreshold)
        m_kRotate.TurnTo(kHeading);
    return true;
}

void Char::MoveToPoint(const NiPoint3& kTarget, bool bForceAnimation, const NiPoint3& kFacePoint, uint8_t ucFlag)
{
    CancelSkillByMove(ucFlag);
    if (!StartMoveLeg(kTarget, kFacePoint))
        return;
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if ((iGroup != 200000 || bForceAnimation) && IsNoDirection(kFacePoint) && !IsPlayingAbStateAction() && ucFlag == 1)
        PlayMoveAnimation();
}

bool Char::MoveToPointChecked(const NiPoint3& kTarget, float fTime, bool bForceAnimation, const NiPoint3& kFacePoint,
                              uint8_t ucFlag)
{
    (void)fTime;
    if (IsMetamorphosisBusy())
        return false;
    CancelSkillByMove(ucFlag);
    if (!StartMoveLeg(kTarget, kFacePoint))
        return false;
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (iGroup == 200000 && !bForceAnimation)
        return true;
    if (IsNoDirection(kFacePoint) && !IsPlayingAbStateAction() && ucFlag == 1)
        PlayMoveAnimation();
    return true;
}

void Char::WarpTo(float fX, float fY, uint8_t ucFlag)
{
    if (ucFlag == 1 && GetImmobileStateCount() != 0)
        return;
    m_kMover.Stop();
    NiPoint3 kGround;
    if (!char_world::GetGroundPoint(fX, fY, kGround))
        return;
    m_kMover.Teleport(kGround);
    m_spRoot->SetTranslate(kGround);
    m_kPosition = kGround;
}

void Char::StopMove(uint8_t ucFlag)
{
    if (ucFlag == 1 && GetImmobileStateCount() != 0)
        return;
    m_kMover.Stop();
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (iGroup != 100000)
        ReturnToIdle();
}

void Char::FaceCharacter(const Char* pkOther)
{
    if (!pkOther || pkOther == this)
        return;
    const NiPoint3 kTo = pkOther->GetPosition().Subtract(GetPosition());
    const float fLength = Length(kTo);
    if (fLength > 0.0f)
        m_kRotate.TurnTo(NiPoint3(kTo.x / fLength, kTo.y / fLength, kTo.z / fLength));
}

void Char::FacePoint(const NiPoint3& kPoint)
{
    const NiPoint3 kTo = kPoint.Subtract(GetPosition());
    const float fLength = Length(kTo);
    if (fLength > 0.0f)
        m_kRotate.TurnTo(NiPoint3(kTo.x / fLength, kTo.y / fLength, kTo.z / fLength));
}

void Char::MoveBySkill(uint32_t uiX, uint32_t uiY, uint16_t usSkillId)
{
    CharSkillRow kRow;
    if (m_fSavedRunSpeed != 0.0f || !CharSkillRow::Find(usSkillId, kRow))
        return;
    MoveBySkillKind(uiX, uiY, kRow.uiMoveKind);
}

void Char::MoveBySkillKind(uint32_t uiX, uint32_t uiY, uint32_t uiMoveKind)
{
    if (m_fSavedRunSpeed != 0.0f)
        return;
    const float fX = float(uiX);
    const float fY = float(uiY);
    if (uiMoveKind != 36 && uiMoveKind != 38)
    {
        WarpTo(fX, fY, 1);
        return;
    }
    const NiPoint3 kCurrent = GetPosition();
    const float fDx = fX - kCurrent.x;
    const float fDy = fY - kCurrent.y;
    if (std::sqrt(fDx * fDx + fDy * fDy) < kDashMinDistance)
    {
        WarpTo(fX, fY, 1);
        return;
    }
    MoveToPointChecked(NiPoint3(fX, fY, 0.0f), GetFrameTime(), true, kNoDirection, 1);
    if (m_fSavedRunSpeed == 0.0f)
        m_fSavedRunSpeed = m_fRunSpeed;
    SetRunSpeed(m_fSavedRunSpeed * kDashSpeedFactor);
}

void Char::ResetActions()
{
    // Equipment held back during an attack or a skill goes on before the character stops.
    ApplyHeldEquipment();
    // A character leaving the living gets off its mount first.
    Dismount();
    // Every pending hit goes, unapplied; the queue puts the animation speed back to 1.0.
    CharHitQueue::Clear();
    m_fTimeScale = 1.0f;
    ClearAbStates(true);
    m_fWalkSpeed = GetDefaultWalkSpeed();
    m_fRunSpeed = GetDefaultRunSpeed();
    m_fSavedRunSpeed = 0.0f;
    // Hits held for a skill shot land before the character leaves the living.
    ApplyPendingSkillShots();
    m_usTargetHandle = 0xFFFF;
    ClearOneShot();
    if (this == g_PKMAINCHAR)
    {
        g_PKMAINCHAR->SelectTarget(nullptr);
        g_PKMAINCHAR->ClearPendingRequest();
    }
}
