// The per-frame step of a character: its clock, the far-hide rule of NPCs, movement on the
// ground, level of detail, heading, visibility by distance and the eye blink; and the position,
// heading and speed operations.
#include "client/characters/character/Char.h"
#include "client/world/effect/AttachEff.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/character/NpcQuestMark.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/TimedActionTable.h"
#include "client/characters/manager/CharMgr.h"
#include "client/world/scene/NsFadeNode.h"
#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "client/characters/action/ActionTable.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
const NiPoint3 kUp(0.0f, 0.0f, 1.0f);

// The face frame of closed eyes, and the shortest time they stay closed.
constexpr uint8_t kEyesClosedFrame = 17;
constexpr uint32_t kBlinkClosedMs = 121;

// A turn about the vertical axis facing the direction: columns c0 = unit(n x up),
// c1 = unit(up x c0) and up. False for a direction (nearly) straight up or down.
bool RotationFromDirection(const NiPoint3& kDirection, NiMatrix3x3& rkOut)
{
    NiPoint3 kN = kDirection;
    if (kN.Length() <= 0.0f)
        return false;
    kN.Unitize();
    if (1.0f - std::fabs(kN.Dot(kUp)) < 1e-6f)
        return false;
    NiPoint3 kC0 = kN.Cross(kUp);
    kC0.Unitize();
    NiPoint3 kC1 = kUp.Cross(kC0);
    kC1.Unitize();
    rkOut.FromColumns(kC0, kC1, kUp);
    return true;
}

float Distance(const NiPoint3& kA, const NiPoint3& kB)
{
    return kA.Subtract(kB).Length();
}

int32_t SequenceGroup(int32_t iSequence)
{
    return iSequence < 0 ? iSequence : iSequence / 10000 * 10000;
}
}  // namespace

bool Char::GetMainView(NiPoint3& rkPoint, float& rfSightRange, const Char* pkSelf)
{
    (void)pkSelf;
    if (g_PKMAINCHAR == nullptr)
        return false;
    rkPoint = g_PKMAINCHAR->GetLookAtCameraPoint();
    rfSightRange = float(g_PKMAINCHAR->GetSightRange());
    return true;
}

NiPoint3 Char::GetLookAtCameraPoint() const
{
    // A monster's body may name the point the camera looks at.
    if (HasMonsterBody())
        if (NiAVObject* pkPoint = m_spRoot->FindObjectByName("LookAtCamera"))
            return pkPoint->GetWorldTranslate();
    return m_spRoot->GetTranslate();
}

void Char::SetAnimationFrozen(bool bFrozen)
{
    if (bFrozen)
    {
        if (IsJumpActive())
        {
            m_iActionState = 0;
            ReturnToIdle();
        }
        m_bWaitSequenceEnd = true;
        return;
    }
    // The stop ends before the idle is asked for: a stopped body starts no sequence.
    m_bWaitSequenceEnd = false;
    m_bSkipAnimUpdate = false;
    m_bSequenceLock = false;
    EndRunOrJump();
}

void Char::Update(float fTime)
{
    // A requested stop is reached when the current sequence has finished.
    if (m_bWaitSequenceEnd && IsSequenceFinished())
    {
        m_bSkipAnimUpdate = true;
        m_bSequenceLock = true;
        m_bWaitSequenceEnd = false;
    }
    NiPoint3 kMainPoint;
    float fSight = 0.0f;
    const bool bMainView = GetMainView(kMainPoint, fSight, this);
    // Until a range rule below hides it, the world's culling sets the culled flag this frame.
    m_bRangeHidden = false;
    // NPCs beyond the main character's sight are hidden and not stepped at all.
    if (IsNpc() && !IsNpcOfViewKind5() && !m_bDoor && bMainView &&
        Distance(GetLookAtCameraPoint(), kMainPoint) > fSight)
    {
        m_bRangeHidden = true;
        m_bPrevFarHidden = m_bFarHidden;
        m_bFarHidden = true;
        m_spRoot->SetAppCulled(true);
        m_bInView = true;
        return;
    }
    // Out of sight nothing shows a blow: the waiting hits land at once.
    if (!m_bInView || m_bFarHidden)
        ReleaseAll();
    AdvanceClock(fTime);
    UpdateQuestMark();
    UpdateMovement(fTime);
    UpdateJump(fTime);
    UpdateLodFromCamera();
    UpdateHeading(fTime);
    UpdateActions();
    SettleIdle();
    if (!UpdateVisibility(fTime))
        return;
    UpdateBlink();
    CharHitQueue::Update(fTime);
    // The state timers count only while the figure is stepped in view.
    AdvanceAbStateTimers(fTime);
    UpdateShake(fTime);
    // The model's world object is stepped, or leaves the map once it is done.
    m_kModel.UpdateWorldObject(fTime);
    // After the visibility step, which shows the item effects: a motion hides them again.
    UpdateMotionMode(m_fLocalTime);
    // Producing or riding hides what the hands hold and every equipment effect.
    if (IsProducing() || IsRiding())
    {
        m_kModel.SetAttachVisible(CharModel::ATTACH_WEAPON, false);
        m_kModel.SetAttachVisible(CharModel::ATTACH_SHIELD, false);
        m_kModel.SetItemEffectsVisible(false);
    }
    // A mini-house shows no equipment effects; otherwise the weapon effect shows while it is on.
    if (IsHouseMode())
    {
        m_kModel.SetItemEffectsVisible(false);
        m_kModel.SetWeaponEffectVisible(false);
    }
    else if (m_kModel.IsWeaponEffectOn())
        m_kModel.SetWeaponEffectVisible(true);
    if (m_bIsPlayer)
    {
        UpdateAimBlend();
        StopStraySequences();
    }
    // The body itself is animated by the render pass (UpdateAnimation).
    UpdateGtiTrail(fTime);
}

void Char::UpdateAnimation(uint32_t uiStamp)
{
    if (uiStamp != m_uiPropertyStamp)
    {
        // A forced refresh walks whatever the count says.
        if (m_uiPropertyStamp == 0)
            m_kStateWalk.uiCount = 0;
        m_spRoot->UpdateStatesIfChanged(m_kStateWalk);
        m_uiPropertyStamp = uiStamp;
    }
    // Settled: standing idle on both layers (no one-shot counts as standing) at the target.
    const bool bOneShotStanding = m_iOneShotSequence < 0 || SequenceGroup(m_iOneShotSequence) == 100000;
    const bool bSettled = m_spSequences && SequenceGroup(m_iBaseSequence) == 100000 && bOneShotStanding &&
                          m_spSequences->GetCurrentId() == m_spSequences->GetTargetId();
    const int32_t iMark = m_spQuestMark->GetMarkKind();
    const bool bAnimatedMark = iMark == 4 || iMark == 5 || iMark == 6 || iMark == 8;
    if (m_bPrevFarHidden == m_bFarHidden && !m_bVisibilityPassed && bSettled && !m_kMover.IsMoving() &&
        !IsFading() && !bAnimatedMark && !m_kJump.IsActive() && !m_kJump.IsRequested())
        return;
    // The body animates at the character's own clock: sequence offsets are given against it.
    // A stopped body stands as its sequence ended.
    if (m_bSkipAnimUpdate)
        return;
    if (m_spSequences)
        m_spSequences->Update(m_fLocalTime);
    UpdateMount(m_fLocalTime);
    m_spRoot->Update(m_fLocalTime, true);
}

namespace
{
// A fade asked for before the node's set-up would be dropped by it: the set-up runs first.
void BeginRootFade(NiNode* pkRoot, float fTime, bool bFadeOut)
{
    NsFadeNode* pkFade = static_cast<NsFadeNode*>(CastIfKindOf(&NsFadeNode::ms_kTypeRecord, pkRoot));
    if (pkFade == nullptr)
        return;
    if (!pkFade->IsSetUp())
        pkFade->Update(fTime);
    pkFade->BeginFade(fTime, bFadeOut);
}
}  // namespace

void Char::FadeIn()
{
    // A fade-in under way goes on: asked again each frame (a character whose body has no
    // sequences never counts as in view), a restart would keep it hidden for good.
    const NsFadeNode* pkFade =
        static_cast<const NsFadeNode*>(CastIfKindOf(&NsFadeNode::ms_kTypeRecord, m_spRoot.get()));
    if (pkFade != nullptr && pkFade->GetFadeState() == NsFadeNode::FADING_IN)
        return;
    BeginRootFade(m_spRoot.get(), m_fLocalTime, false);
    m_uiPropertyStamp = 0;
}

void Char::FadeOut()
{
    BeginRootFade(m_spRoot.get(), m_fLocalTime, true);
    m_uiPropertyStamp = 0;
}

bool Char::IsFading() const
{
    const NsFadeNode* pkFade =
        static_cast<const NsFadeNode*>(CastIfKindOf(&NsFadeNode::ms_kTypeRecord, m_spRoot.get()));
    return pkFade != nullptr && pkFade->GetFadeState() != NsFadeNode::NO_FADE;
}

void Char::ResetFade()
{
    if (NsFadeNode* pkFade = static_cast<NsFadeNode*>(CastIfKindOf(&NsFadeNode::ms_kTypeRecord, m_spRoot.get())))
        pkFade->ClearSetUp();
}

void Char::StopStraySequences()
{
    NiControllerManager* pkManager = m_spSequences ? m_spSequences->GetControllerManager() : nullptr;
    if (pkManager == nullptr)
        return;
    // Stray: active, yet neither the body's current or next sequence, nor a layer it activated
    // (one-shots, the seated pose), nor one of the four aim sequences.
    const NiControllerSequence* apkKept[6] = {m_spSequences->GetCurrentSequence(), m_spSequences->GetNextSequence(),
                                              GetAimSequence(0), GetAimSequence(1), GetAimSequence(2),
                                              GetAimSequence(3)};
    const std::vector<int32_t>& kLayers = m_spSequences->GetActiveIds();
    for (uint32_t i = 0; i < pkManager->GetSequenceSlotCount(); ++i)
    {
        NiControllerSequence* pkSequence = pkManager->GetSequenceAt(i);
        if (pkSequence == nullptr || pkSequence->GetState() == NiControllerSequence::INACTIVE)
            continue;
        if (std::find(std::begin(apkKept), std::end(apkKept), pkSequence) != std::end(apkKept))
            continue;
        const bool bLayer = std::any_of(kLayers.begin(), kLayers.end(), [&](int32_t iId) {
            return m_spSequences->FindSequence(iId) == pkSequence;
        });
        if (!bLayer)
            pkSequence->Deactivate(0.0f, false);
    }
}

void Char::UpdateQuestMark()
{
    if (m_bIsPlayer || !IsNpc() || IsHouseMode())
        return;
    NiNode* pkHolder = m_spQuestMark->GetHolder();
    pkHolder->SetTranslate(NiPoint3(0.0f, 0.0f, m_kModel.GetHeadHeight()));
    if (QuestMarksDirty == 0)
        return;
    // Without the quest files there is no mark to show.
    if (GameQuestBook* pkBook = GetQuestDatabase())
        m_spQuestMark->Update(*pkBook, m_kModel.GetMobId());
    if (pkHolder->GetParent() == nullptr)
        m_spRoot->AttachChild(pkHolder);
    m_uiPropertyStamp = 0;
}

void Char::AdvanceClock(float fTime)
{
    if (m_fLastTime == kUnsetFloat)
    {
        m_fLastTime = fTime;
        m_fLocalTime = fTime;
    }
    else
    {
        m_fLocalTime += (fTime - m_fLastTime) * m_fTimeScale;
        m_fLastTime = fTime;
    }
}

bool Char::UpdateVisibility(float fTime)
{
    (void)fTime;
    NiPoint3 kMainPoint;
    float fSight = 0.0f;
    const bool bMainView = GetMainView(kMainPoint, fSight, this);
    // Without a main character nothing is far from it.
    const float fDistance = bMainView ? Distance(kMainPoint, m_spRoot->GetTranslate()) : 0.0f;
    m_bVisibilityPassed = false;
    const bool bVisible = IsVisible();
    const bool bInRange = m_bAlwaysInView || IsNpcOfViewKind5() || m_bDoor ||
                          (GetViewRange() > fDistance && m_bSpawned && bVisible);
    if (bInRange)
    {
        // A running skill takes its step at the character's own clock.
        if (HasCurrentSkill())
            UpdateAttackSequence(m_fLocalTime);
        else
            UpdateAction(m_fLocalTime);
        // The action steps fire the sequence's camera-shake notes; an NPC with a look row runs
        // its idle cycle.
        DoOscillation();
        if (!m_bIsPlayer && HasNpcLookAction())
            UpdateNpcIdleAction(fTime);
        // A metamorphosed or glowing figure shows none of its effects.
        if (m_bShowEffects)
            SetCharEffectsVisible(!HasMonsterBody() && !IsSpectralGlowOn());
        const bool bWasInView = m_bInView;
        if (!bWasInView && !IsNpcOfViewKind5() && !m_bDoor && m_kModel.GetMobId() != 6502)
            FadeIn();
        if (this != g_PKMAINCHAR && bWasInView && m_spRoot->GetAppCulled() && fDistance < 500.0f)
            m_spRoot->SetAppCulled(false);
        m_bVisibilityPassed = true;
        // In range the culled flag is the world's culling result (set after this step).
        if (m_spSequences || m_spHouseNode->GetChildCount() > 0)
            m_bInView = true;
    }
    else
    {
        if (m_bInView)
        {
            FadeOut();
            SetCharEffectsVisible(false);
        }
        m_bInView = false;
        m_bRangeHidden = true;
        m_bPrevFarHidden = m_bFarHidden;
        m_bFarHidden = true;
    }
    const bool bGoesOn = bVisible && (IsNpc() || !bMainView || fDistance <= fSight);
    if (!bGoesOn)
        SetCharEffectsVisible(false);
    return bGoesOn;
}

void Char::SetCharEffectsVisible(bool bVisible)
{
    // The equipment effects live in the world's effect manager, the others under the figure.
    m_kModel.SetItemEffectsVisible(bVisible);
    m_spEffectList->SetVisible(bVisible);
    SetSceneRootEffectsVisible(bVisible);
}

bool Char::IsPointInRange(const NiPoint3& kPoint) const
{
    NiPoint3 kMainPoint;
    float fSight = 0.0f;
    if (!GetMainView(kMainPoint, fSight, this))
        return false;
    // GetViewRange already adds the NPCs' 500.
    return Distance(kMainPoint, kPoint) < GetViewRange();
}

bool Char::IsVisible() const
{
    return m_bNotInvisible && (m_bNotHidden || (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetClassId() == 19));
}

bool Char::IsShown() const
{
    // A fading character is on the screen: it is stepped and placed until its fade ends.
    return m_bInView || !m_spRoot->GetAppCulled() || IsFading();
}

void Char::UpdateMovement(float fTime)
{
    if (IsNpcOfViewKind5())
        return;
    const int32_t iCurrent = m_spSequences ? m_spSequences->GetCurrentId() : -2;
    const bool bStationary = !m_spSequences || iCurrent == 801700 || iCurrent == 801000;
    if (m_iMotionMode == 0 && !bStationary)
    {
        if (m_iRunMode == 0)
            m_kMover.SetSpeed(GetWalkSpeed());
        else if (m_iRunMode == 1)
            m_kMover.SetSpeed(GetRunSpeed());
        m_kRotate.m_fAngularSpeed = 4.0f * std::numbers::pi_v<float>;
    }
    else
    {
        m_kRotate.m_fAngularSpeed = 0.0f;
        m_kMover.SetSpeed(0.0f);
    }
    m_kMover.Update(fTime);
    const bool bMoving = m_kMover.IsMoving();
    if (!bMoving && !m_bWasMoving)
        return;
    m_bWasMoving = bMoving;
    // A dash ends where it arrives: the run speed it saved comes back and the figure stops.
    if (!bMoving && m_fSavedRunSpeed > 0.0f)
    {
        SetRunSpeed(m_fSavedRunSpeed);
        m_fSavedRunSpeed = 0.0f;
        StopMove(1);
    }
    const NiPoint3 kMover = m_kMover.GetCurrent();
    NiPoint3 kPoint = kMover;
    NiPoint3 kGround;
    if (char_world::GetGroundPoint(kPoint.x, kPoint.y, kGround))
        kPoint = kGround;
    else
        // No ground under the point: the figure holds where it stands.
        kPoint = m_spRoot->GetTranslate();
    // A seated figure keeps the seat's height, not the floor's.
    if (m_iMotionMode == 4)
        kPoint.z = kMover.z;
    m_kPosition = kPoint;
    m_spRoot->SetTranslate(kPoint);
}

void Char::UpdateHeading(float fTime)
{
    if (IsHouseMode())
        return;
    m_kRotate.Update(fTime);
    NiMatrix3x3 kRotation;
    if (m_iMotionMode != 4 && RotationFromDirection(m_kRotate.GetCurrent(), kRotation))
        m_spRoot->SetRotate(kRotation);
    m_spMetamorphosis->Update(fTime);
}

void Char::UpdateLodFromCamera()
{
    // The level is kept for every body; a body with a level-of-detail controller also shows it.
    if (!m_spSequences)
        return;
    NiPoint3 kCamera;
    float fFactor = 1.0f;
    if (!char_world::GetCamera(kCamera, fFactor))
        return;
    UpdateLod(Distance(kCamera, m_spRoot->GetTranslate()) * fFactor);
}

void Char::UpdateBlink()
{
    const uint32_t uiNow = char_world::Milliseconds();
    const int32_t iBase = SequenceGroup(m_iBaseSequence);
    if (iBase == 400000 || iBase == 500000)
    {
        m_byFaceFrame = kEyesClosedFrame;
        m_byBlinkState = 1;
        return;
    }
    if (m_byBlinkState == 1)
    {
        if (uiNow - m_uiBlinkTimeMs >= kBlinkClosedMs)
        {
            m_byBlinkState = 0;
            m_byFaceFrame = 0;
            m_uiBlinkTimeMs = uiNow;
            m_bBlinkTimeSet = true;
        }
        return;
    }
    if (!m_bBlinkTimeSet)
    {
        m_uiBlinkTimeMs = uiNow;
        m_bBlinkTimeSet = true;
        return;
    }
    const uint32_t uiWait = 2000 + 500 * uint32_t(char_world::Random() % 5);
    if (uiNow - m_uiBlinkTimeMs > uiWait)
    {
        m_byBlinkState = 1;
        m_byFaceFrame = kEyesClosedFrame;
        m_uiBlinkTimeMs = uiNow;
    }
}

NiMatrix3x3 Char::GetRotation() const
{
    return m_spRoot->GetRotate();
}

void Char::PlaceAt(const NiPoint3& kPosition, const NiPoint3& kDirection)
{
    SetPosition(kPosition);
    m_spRoot->SetTranslate(kPosition);
    SetHeading(kDirection);
    NiMatrix3x3 kRotation;
    if (RotationFromDirection(m_kRotate.GetCurrent(), kRotation))
        m_spRoot->SetRotate(kRotation);
}

void Char::SetPosition(const NiPoint3& kPosition)
{
    m_kMover.Teleport(kPosition);
    m_kPosition = kPosition;
}

void Char::SetHeading(const NiPoint3& kDirection)
{
    m_kRotate.SetState(kDirection, kUp);
}

NiPoint3 Char::GetPosition() const
{
    return m_spRoot ? m_spRoot->GetTranslate() : m_kMover.GetCurrent();
}

void Char::SetWalkSpeed(float fSpeed)
{
    m_fWalkSpeed = fSpeed;
    m_kMover.SetSpeed(GetWalkSpeed());
}

void Char::SetRunSpeed(float fSpeed)
{
    m_fRunSpeed = fSpeed;
    m_kMover.SetSpeed(GetRunSpeed());
}

void Char::SetSpeedScale(float fScale)
{
    const bool bRunning = m_kMover.GetSpeed() == GetRunSpeed();
    m_fSpeedScale = fScale;
    if (m_kMover.IsMoving())
        m_kMover.SetSpeed(bRunning ? GetRunSpeed() : GetWalkSpeed());
    // The gait's animation keeps step with the speed.
    SetRunSequenceFrequency(fScale);
    SetWalkSequenceFrequency(fScale);
}

void Char::MoveTo(const NiPoint3& kTarget)
{
    m_kMover.SetSpeed(m_iRunMode == 0 ? GetWalkSpeed() : GetRunSpeed());
    m_kMover.MoveTo(kTarget);
    m_kRotate.TurnTo(NiPoint3(kTarget.x - m_kPosition.x, kTarget.y - m_kPosition.y, 0.0f));
}

void Char::UpdateJump(float fTime)
{
    if (!m_kJump.IsActive() && !m_kJump.IsRequested())
        return;
    const NiPoint3 kAt = m_spRoot->GetTranslate();
    m_kJump.SetGroundReference(kAt);
    const float fHeight = m_kJump.Update(fTime);
    // The jump lifts the root above the ground the movement put it on.
    if (m_kJump.IsActive() && fHeight >= 0.0f)
        m_spRoot->SetTranslate(NiPoint3(kAt.x, kAt.y, fHeight));
    m_kJump.TakeFinished();
}

void Char::StartJump()
{
    if (FirstAbStateIsOfKind(358))
        return;
    if (IsRiding())
    {
        m_kRide.PlayJump(GetFrameTime());
        return;
    }
    ClearMotionMode();
    ReturnToIdle();
    const ActionTable* pkTable = GetBodyActionTable();
    static const char* const apcNames[JumpController::SEQUENCE_COUNT] = {
        "JumpStand_JumpStart", "JumpRun_JumpStart", "Jump_DownHill", "JumpStand_Land", "JumpRun_Land"};
    int32_t aiIds[JumpController::SEQUENCE_COUNT] = {};
    for (uint32_t i = 0; i < JumpController::SEQUENCE_COUNT; ++i)
        if (const ActionRecord* pkRecord = pkTable ? pkTable->FindBySequenceName(apcNames[i]) : nullptr)
            aiIds[i] = pkRecord->iSequenceId;
    m_kJump.SetSequences(aiIds[0], aiIds[1], aiIds[2], aiIds[3], aiIds[4]);
    m_kJump.Start(GetFrameTime(), m_spRoot->GetTranslate());
}