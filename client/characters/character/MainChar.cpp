#include "client/characters/character/MainChar.h"

#include "client/app/framework/PgEventNode.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildStanding.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

MainChar* g_PKMAINCHAR = nullptr;
int32_t g_iMapMode = 0;

MainCharHooks& GetMainCharHooks()
{
    static MainCharHooks s_kHooks;
    return s_kHooks;
}

namespace
{
constexpr int32_t kMcMoveTip = 2;
constexpr int32_t kMcHostileTargetTip = 7;
// Relation flag bits: players outside the party are hostile; every other player is.
constexpr uint8_t kRelationOutsideParty = 1;
constexpr uint8_t kRelationEveryone = 2;
// The abnormal state that makes its carrier and everyone around it hostile.
constexpr uint32_t kHostileStateIndex = 335;
// The map mode of guild fight maps: the party and guild rules decide who is hostile.
constexpr int32_t kGuildFightMapMode = 4;

void McRaiseTip(int32_t iTip)
{
    if (const auto& kTip = GetMainCharHooks().kBeginnerTip)
        kTip(iTip);
}
}  // namespace

namespace
{
// A leg counts as walked within this distance of its end; a sample likewise.
constexpr float kLegReachTolerance = 1.0f;
// The activities a walk ends in: keep attacking the target, use the pending skill on it.
constexpr int32_t kMoveKindAttack = 3;
constexpr int32_t kMoveKindSkill = 4;
// A walk toward the target ends this far inside the attack reach plus the reach margin (50 - 10).
constexpr float kArrivalMargin = 40.0f;
constexpr float kActionRepeatSeconds = 3.0f;
// How long after its blow was due the own attack waits for the server's swing before it is given
// up (the server answers an attack request at once; no swing means none comes).
constexpr float kUnansweredAttackSeconds = 3.0f;
constexpr float kLookAtHeight = 32.0f;
constexpr uint32_t kTargetRefusedText = 0x01275B71;
constexpr int kGameEventMessage = 24;
constexpr uint8_t kEntryHeading = 90;
// Head turning: 65 degrees to either side, 25 up or down.
constexpr float kYawLimit = 13.0f / 36.0f * std::numbers::pi_v<float>;
constexpr float kPitchLimit = 5.0f / 36.0f * std::numbers::pi_v<float>;

float PlaneDistance(const NiPoint3& a, const NiPoint3& b)
{
    const float fX = a.x - b.x;
    const float fY = a.y - b.y;
    return std::sqrt(fX * fX + fY * fY);
}

NiPoint3 FlatPoint(const NiPoint3& k)
{
    return NiPoint3(k.x, k.y, 0.0f);
}
}  // namespace

void MainChar::QueueRepeatingAttack(float fStartTime, float fIntervalSeconds)
{
    auto spEntry = std::make_unique<AttackEntry>();
    spEntry->iAttackIndex = 0;
    spEntry->fStartTime = fStartTime;
    spEntry->fDelay = fIntervalSeconds;
    spEntry->bMerge = true;
    // The record is put in place without DamageEventQueue::Add: it holds no HP to apply.
    HitRecord kAim;
    kAim.ucShow = 0;
    kAim.uiFlags = hit_flag::kText29;
    kAim.usTarget = m_usTargetHandle;
    kAim.iHp = 0;
    kAim.uiHpSequence = kNoHpSequence2;
    spEntry->kHits.Records().push_back(kAim);
    AddAttack(std::move(spEntry));
}

bool MainChar::SelectTarget(const Char* pkTarget)
{
    // The tip on hostile targets comes first: it is raised also where the selection is refused.
    if (pkTarget != nullptr && GetRelationTo(pkTarget) == RELATION_HOSTILE)
        McRaiseTip(kMcHostileTargetTip);
    if (pkTarget && g_iMapMode >= 3 && g_iMapMode <= 6)
    {
        const char* pcText = GetText2ByHash(kTargetRefusedText);
        BroadcastRootEvent(kGameEventMessage, reinterpret_cast<uintptr_t>(pcText));
        return false;
    }
    m_usTargetHandle = pkTarget ? pkTarget->GetHandle() : 0xFFFF;
    m_uiTargetSerial = pkTarget ? pkTarget->GetSerial() : 0;
    return true;
}

Char* MainChar::GetTarget() const
{
    return m_uiTargetSerial == 0 ? nullptr : CharMgr::Get().FindKept(m_usTargetHandle, m_uiTargetSerial);
}

bool MainChar::IsTarget(const Char* pkChar) const
{
    return pkChar != nullptr && m_uiTargetSerial != 0 && pkChar->GetSerial() == m_uiTargetSerial &&
           pkChar->GetHandle() == m_usTargetHandle;
}

int32_t MainChar::GetRelationTo(const Char* pkOther) const
{
    if (!pkOther)
        return RELATION_NONE;
    if (pkOther->IsActMode5())
        return RELATION_HOSTILE;
    if (!pkOther->IsPlayer())
    {
        if (pkOther->IsNpc())
        {
            const CharMobRow* pkRow = pkOther->GetMobRow();
            return pkRow && pkRow->ucNpcRelation == 2 ? RELATION_SPECIAL_NPC : RELATION_FRIEND;
        }
        // A monster the guild map gives to the player's own guild fights on the player's side.
        const int32_t iOwner = FindGuildOfHandle(pkOther->GetHandle());
        return iOwner != 0 && iOwner == GetGuildId() ? RELATION_FRIEND : RELATION_HOSTILE;
    }
    if (pkOther == this)
        return RELATION_NONE;
    if ((m_ucRelationFlags & kRelationEveryone) != 0 || pkOther->GetStateCount(kHostileStateIndex) > 0)
        return RELATION_HOSTILE;
    const int32_t iGuild = pkOther->GetGuildId();
    const GuildStanding* pkStanding = GetGuildStanding();
    if ((m_ucRelationFlags & kRelationOutsideParty) != 0)
    {
        const bool bGuildFight = g_iMapMode == kGuildFightMapMode;
        if (PartyInfo::Get().FindMember(MakePartyName(pkOther->GetName())) == nullptr)
        {
            // On a guild fight map only the player's own guild stays peaceful.
            if (!bGuildFight)
                return RELATION_HOSTILE;
            return iGuild != 0 && iGuild == GetGuildId() ? RELATION_NONE : RELATION_HOSTILE;
        }
        if (bGuildFight)
        {
            // The academy's relation table, while it is switched on, names the hostile guilds of a
            // party member; otherwise the guild-war list does.
            const academy::GuildAcademyData* pkAcademy = GetGuildAcademyData();
            if (pkAcademy != nullptr && pkAcademy->IsRelationCheckOn())
            {
                if (pkAcademy->IsHostileGuild(iGuild))
                    return RELATION_HOSTILE;
            }
            else if (pkStanding != nullptr && pkStanding->IsInWarList(iGuild) && pkStanding->IsAtWarWith(iGuild))
                return RELATION_HOSTILE;
        }
    }
    // A guild at war with the player's guild, or its current tournament opponent.
    if (pkStanding != nullptr && (pkStanding->IsAtWarWith(iGuild) || pkStanding->IsTournamentOpponent(iGuild)))
        return RELATION_HOSTILE;
    return RELATION_NONE;
}

// ---- Path following ----------------------------------------------------------------------------

void MainChar::RequestMoveTo(const NiPoint3& kPoint)
{
    m_kMoveTarget = FlatPoint(kPoint);
    m_bRepath = true;
}

void MainChar::SetDestinationHere(const NiPoint3& kPoint)
{
    m_iMoveState = MOVE_IDLE;
    m_bFollowing = false;
    m_kDestination = kPoint;
    m_kMoveTarget = kPoint;
}

void MainChar::SetActivity(int32_t iMode)
{
    if (m_iActivity == 0 || (m_iActivity == 4 && iMode == 1))
        m_iActivity = iMode;
}

void MainChar::FindPath()
{
    const NiPoint3 kFrom = GetMover().GetCurrent();
    NiPoint3 akPoints[kMaxPathPoints];
    uint32_t uiCount = 0;
    bool bReached = false;
    if (!char_world::FindPath(kFrom.x, kFrom.y, m_kMoveTarget.x, m_kMoveTarget.y, kMaxPathPoints, akPoints, uiCount,
                              bReached))
        return;
    // The search may count more points than it was given room for.
    uiCount = std::min(uiCount, kMaxPathPoints);
    if (uiCount == 0)
        return;
    m_bFollowing = true;
    m_uiPointCount = uiCount;
    m_uiPointIndex = 0;
    m_bReachesTarget = bReached;
    for (uint32_t i = 0; i < uiCount; ++i)
        m_akPath[i] = FlatPoint(akPoints[i]);
    if (bReached)
    {
        m_akPath[uiCount - 1].x = m_kMoveTarget.x;
        m_akPath[uiCount - 1].y = m_kMoveTarget.y;
    }
}

void MainChar::FollowPath()
{
    if (!m_bFollowing || m_iMoveState != MOVE_LEG_DONE)
        return;
    if (m_uiPointIndex >= m_uiPointCount)
    {
        m_bFollowing = false;
        if (!m_bReachesTarget)
        {
            // The path ended short of the point asked for: search on from here. When no way
            // leads on, the character stays where the path ended instead of being sent into
            // blocked ground.
            m_kMoveTarget = m_kFinalTarget;
            FindPath();
            if (!m_bFollowing)
                m_kMoveTarget = m_kDestination;
        }
        return;
    }
    m_iMoveState = MOVE_START_LEG;
    m_kMoveTarget = m_akPath[m_uiPointIndex];
    ++m_uiPointIndex;
    ++m_uiStepsTaken;
}

void MainChar::AdvanceSample()
{
    m_kLastSample = m_kPrevSample;
    NiPoint3 kNext(m_kPrevSample.x + m_kDirection.x * m_fStepLength, m_kPrevSample.y + m_kDirection.y * m_fStepLength,
                   0.0f);
    if (PlaneDistance(kNext, m_kLegStart) >= m_fLegLength)
    {
        m_bLastSample = true;
        kNext = m_kDestination;
    }
    m_kMoveTarget = kNext;
    m_kPrevSample = kNext;
}

void MainChar::MoveStep()
{
    if (m_iMoveState == MOVE_START_LEG)
    {
        m_kLegStart = FlatPoint(GetMover().GetCurrent());
        m_kDestination = m_kMoveTarget;
        m_fLegLength = PlaneDistance(m_kLegStart, m_kDestination);
        m_kDirection = m_fLegLength > 0.0f ? NiPoint3((m_kDestination.x - m_kLegStart.x) / m_fLegLength,
                                                      (m_kDestination.y - m_kLegStart.y) / m_fLegLength, 0.0f)
                                           : NiPoint3(0.0f, 0.0f, 0.0f);
        m_kLastSample = m_kPrevSample = m_kMoveTarget = m_kLegStart;
        m_bLastSample = false;
        if (m_iActivity == 4 || m_iActivity == 0)
            m_iActivity = 1;
        m_iMoveState = MOVE_MOVING;
        AdvanceSample();
        return;
    }
    if (m_iMoveState != MOVE_MOVING)
        return;
    const NiPoint3 kAt = GetMover().GetCurrent();
    const float fGone = PlaneDistance(kAt, m_kLegStart);
    if (fGone >= m_fLegLength || std::fabs(fGone - m_fLegLength) <= kLegReachTolerance)
    {
        m_iMoveState = MOVE_LEG_DONE;
        if (m_uiPointIndex >= m_uiPointCount)
        {
            if (m_iMoveKind != 1)
            {
                m_iActivity = m_iMoveKind;
                if (m_iMoveKind == kMoveKindAttack)
                    m_ucArrivalAction = 1;
            }
            m_kMoveTarget = m_kDestination;
            McRaiseTip(kMcMoveTip);
        }
        return;
    }
    const float fFromSample = PlaneDistance(kAt, m_kLastSample);
    if (fFromSample >= m_fStepLength || std::fabs(fFromSample - m_fStepLength) <= kLegReachTolerance)
    {
        if (m_iChase != 0)
        {
            m_kMoveTarget = m_kFinalTarget;
            m_uiStepsTaken = 0;
            m_iMoveState = MOVE_LEG_DONE;
            if (const Char* pkTarget = GetTarget())
                m_kFinalTarget = FlatPoint(pkTarget->GetPosition());
            FindPath();
            return;
        }
        AdvanceSample();
        if (m_iActivity == 4 || m_iActivity == 0)
            m_iActivity = 1;
        return;
    }
    // A walk that is to act on the target (keep attacking, or use the pending skill) ends as soon
    // as the target is within the attack reach: the action takes over where the character is.
    if (m_iMoveKind == kMoveKindAttack || m_iMoveKind == kMoveKindSkill)
        if (const Char* pkTarget = GetTarget())
            if (PlaneDistance(kAt, pkTarget->GetPosition()) < GetAttackReach(pkTarget) + kArrivalMargin)
            {
                m_ucArrivalAction = 1;
                m_iActivity = m_iMoveKind;
                m_kMoveTarget = GetPosition();
            }
}

void MainChar::ServicePath()
{
    if (m_bRepath)
    {
        m_kFinalTarget = m_kMoveTarget;
        m_uiStepsTaken = 0;
        m_bRepath = false;
        m_iMoveState = MOVE_LEG_DONE;
        FindPath();
    }
    FollowPath();
    MoveStep();
}

void MainChar::RefreshOwnVisibility()
{
    const bool bShown = Char::IsVisible();
    if (!bShown && !IsSpectralGlowOn())
    {
        GetModel().SetSkinShaders("FxSkinning_SpactralGlow", "FxNoSkinning_SpactralGlow");
        GetModel().SetSkinShaderOn(true);
    }
    else if (bShown && IsSpectralGlowOn())
        GetModel().SetSkinShaderOn(false);
}

void MainChar::Update(float fTime)
{
    RefreshOwnVisibility();
    Char::Update(fTime);
    ServicePath();
    UpdateActionRepeat(GetFrameTime());
    DropUnansweredAttack(GetFrameTime());
}

void MainChar::DropUnansweredAttack(float fTime)
{
    // Only the own attack that still waits alone: a swing of the server would have taken its
    // place (no longer to be merged) and its hits would have marked it.
    if (GetAttackCount() != 1)
        return;
    const AttackEntry& rkAttack = *GetAttacks().front();
    if (!rkAttack.bMerge || rkAttack.bHasHits)
        return;
    if (fTime - rkAttack.fStartTime <= rkAttack.fDelay + kUnansweredAttackSeconds)
        return;
    // It shows nothing (its record only names the target): it goes unapplied.
    PopFirstAttack();
    SetHitAnimationSpeed(1.0f);
}

void MainChar::UpdateActionRepeat(float fTime)
{
    if (GetMotionMode() != 2)
    {
        m_bRepeating = false;
        return;
    }
    if (!m_bRepeating)
    {
        m_bRepeating = true;
        m_kRepeat = IntervalTimer();
        m_kRepeat.m_fPeriod = kActionRepeatSeconds;
        m_kRepeat.Restart(fTime);
        return;
    }
    const int iPeriods = m_kRepeat.Update(fTime);
    const uint16_t usView = GetMotionActionId();
    const uint8_t ucAction = usView == 0xFFFF ? 0 : uint8_t(usView);
    for (int i = 0; i < iPeriods; ++i)
    {
        MainCharHooks& kHooks = GetMainCharHooks();
        if (kHooks.kSendActionRequest)
            kHooks.kSendActionRequest(ucAction);
        else if (GetMotionMode() != 4)
            NetworkManager::Instance().Send(8, 32, &ucAction, 1);
    }
}

void MainChar::SetPosition(const NiPoint3& kPosition)
{
    Char::SetPosition(kPosition);
    if (m_spMarker)
        m_spMarker->SetTranslate(kPosition);
}

NiNode* MainChar::GetMarkerNode() const
{
    return m_spMarker.get();
}

bool MainChar::AssembleWithMarker(int32_t iVariant)
{
    if (!AssembleModel(true, iVariant))
        return false;
    NiAVObject* pkMarker = GetRoot()->FindObjectByName("#CD");
    m_spMarker = pkMarker ? dynamic_cast<NiNode*>(pkMarker) : nullptr;
    return m_spMarker != nullptr;
}

NiPoint3 MainChar::GetLookAtPoint() const
{
    if (NiAVObject* pkNode = GetRoot()->FindObjectByName("LookAtCamera"))
        return pkNode->GetWorldTranslate();
    NiPoint3 kPoint = *GetStoredPositionRef();
    kPoint.z += kLookAtHeight;
    return kPoint;
}

bool MainChar::InitFromCharData(std::span<const uint8_t> kRecord)
{
    ByteReader kReader(kRecord.data(), kRecord.size());
    const uint16_t usHandle = kReader.U16();
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    if (kReader.Seek(230))
    {
        uiX = kReader.U32();
        uiY = kReader.U32();
    }
    // 0xFFFF names no character.
    if (!kReader.Ok() || usHandle == 0xFFFF)
        return false;
    PlayerCharData& kData = PlayerCharData::Get();
    const CharBaseRecord& kBase = kData.GetCharBase();
    ByteReader kBaseReader(kBase.data(), kBase.size());
    char acName[17] = {};
    kBaseReader.Seek(4);
    kBaseReader.FieldText(acName, sizeof(acName), 16);
    kBaseReader.Seek(38);
    const int32_t iHp = kBaseReader.I32();
    const int32_t iSp = kBaseReader.I32();
    kBaseReader.Seek(58);
    for (int32_t& riValue : m_aiBaseValues)
        riValue = kBaseReader.I32();
    SetHandle(usHandle);
    SetName(acName);
    SetMaxHp(kData.GetMaxHP());
    SetMaxSp(kData.GetMaxSP());
    SetHp(iHp);
    SetSp(iSp);
    SetMaxPoint3(0);
    SetActMode(1);
    GetModel().SetBaseAppearance(kData.GetShape().data());
    GetModel().SetAppearanceRecord(nullptr);
    SetSpawned(true);
    m_ucRelationFlags = 0;
    AssembleWithMarker(0);
    NiPoint3 kGround;
    if (!char_world::GetGroundPoint(float(uiX), float(uiY), kGround) || char_world::IsCellBlocked(kGround.x, kGround.y))
        return false;
    SetGuildId(0);
    PlaceAt(kGround, DirectionFromByteAngle(kEntryHeading));
    ResetServerSequences();
    m_usTargetInfoHandle = 0xFFFF;
    return true;
}

void MainChar::Die()
{
    if (GetMainCharHooks().kBeforeDeath)
        GetMainCharHooks().kBeforeDeath();
    Char::Die();
}

void MainChar::UpdateAimBlend()
{
    const Char* pkTarget = GetTarget();
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    float fYaw = GetAimTargetA();
    float fPitch = GetAimTargetC();
    if (!pkTarget || pkTarget == this || (iGroup != 100000 && iGroup != 200000))
        fYaw = 0.5f;
    else
    {
        const NiPoint3 kFrom = GetLookAtPoint();
        const NiPoint3 kTo = pkTarget->GetLookAtCameraPoint();
        const NiPoint3 kHeading = GetHeadingVector();
        const float fDx = kTo.x - kFrom.x;
        const float fDy = kTo.y - kFrom.y;
        // Signed horizontal angle from the heading to the target, and the rise toward it.
        const float fYawAngle = std::atan2(kHeading.x * fDy - kHeading.y * fDx, kHeading.x * fDx + kHeading.y * fDy);
        const float fPitchAngle = std::atan2(kTo.z - kFrom.z, std::sqrt(fDx * fDx + fDy * fDy));
        const float fHalfPi = std::numbers::pi_v<float> * 0.5f;
        if (std::fabs(fYawAngle) <= kYawLimit)
        {
            fYaw = (fYawAngle + fHalfPi) / std::numbers::pi_v<float>;
            fPitch = std::fabs(fPitchAngle) <= kPitchLimit ? (fPitchAngle + fHalfPi) / std::numbers::pi_v<float> * 0.5f
                                                             : 0.25f;
        }
        else
        {
            // Beyond the turn to the side the head also looks straight ahead in height.
            fYaw = 0.5f;
            fPitch = 0.25f;
        }
    }
    SetAimTargets(fYaw, fPitch);
    Char::UpdateAimBlend();
}

void MainChar::PlaceAt(const NiPoint3& kPosition, const NiPoint3& kDirection)
{
    GetJump().Reset();
    Char::PlaceAt(kPosition, kDirection);
    m_kDestination = kPosition;
}

void MainChar::WarpTo(float fX, float fY, uint8_t ucFlag)
{
    if (ucFlag == 1 && GetImmobileStateCount() != 0)
        return;
    GetMover().Stop();
    NiPoint3 kGround;
    if (char_world::GetGroundPoint(fX, fY, kGround))
    {
        SetPosition(kGround);
        GetRoot()->SetTranslate(kGround);
    }
    // Even without ground the path ends here.
    m_iMoveState = MOVE_IDLE;
    m_bFollowing = false;
}

void MainChar::StopMove(uint8_t ucFlag)
{
    if (ucFlag == 1 && GetImmobileStateCount() != 0)
        return;
    Char::StopMove(0);
    m_iMoveState = MOVE_IDLE;
    m_bFollowing = false;
    m_iActivity = 0;
    McRaiseTip(kMcMoveTip);
}

void MainChar::MoveBySkill(uint32_t uiX, uint32_t uiY, uint16_t usSkillId)
{
    CharSkillRow kRow;
    if (CharSkillRow::Find(usSkillId, kRow) && (kRow.uiMoveKind == 36 || kRow.uiMoveKind == 38))
        StopMove(1);
    Char::MoveBySkill(uiX, uiY, usSkillId);
}

// ---- Interaction --------------------------------------------------------------------------------

namespace
{
constexpr uint32_t kStateNoInteraction = 335;
constexpr int32_t kDeathGroup = 500000;
}  // namespace

bool MainChar::CanInteractWith(const Char* pkOther) const
{
    if (pkOther == nullptr)
        return false;
    const CharMobRow* pkRow = pkOther->GetMobRow();
    bool bTakes = !pkOther->IsMob() || pkRow == nullptr;
    if (!bTakes)
    {
        int32_t iGroup = -1;
        pkOther->GetSequenceId(false, &iGroup, nullptr);
        const uint32_t uiKind = pkRow->uiMobType;
        bTakes = iGroup != kDeathGroup && uiKind != 12 && uiKind != 13 && uiKind != 18 && uiKind != 19;
    }
    return bTakes && !IsMetamorphosed() && !HasAbStateOfKind(kStateNoInteraction);
}

bool MainChar::CanAct() const
{
    return GetStopCount(1) == 0 && GetStopCount(2) == 0 && !HasAbStateOfKind(kStateNoInteraction);
}

int32_t MainChar::GetMobRankIcon(const Char* pkOther)
{
    const CharMobRow* pkRow = pkOther != nullptr && pkOther->IsMob() ? pkOther->GetMobRow() : nullptr;
    if (pkRow == nullptr)
        return 0;
    switch (pkRow->uiMobType)
    {
    case 8: return 6;
    case 9: return 5;
    case 10: return 4;
    default: return 0;
    }
}

void MainChar::ResetForNewMap()
{
    ClearOneShot();
    SetTargetHandle(0xFFFF);
    ClearCurrentAction();
    m_iActivity = 0;
    ClearPendingRequest();
    m_ucArrivalAction = 0;
    SelectTarget(nullptr);
    SetActMode(1);
    CharHitQueue::Clear();
    // Skill hit groups of the old map never fire on the new one.
    ClearSkillGroups();
    ClearAbStates(true);
    SetServerPositionFlag(false);
    ResetServerSequences();
    StopMove(1);
    ReturnToIdle();
    BroadcastRootEvent(31, reinterpret_cast<uintptr_t>(this));
    Dismount();
    m_ucRelationFlags = 0;
    if (MainCharGameOwner* pkOwner = GetMainCharGameOwner())
        pkOwner->ResetForNewMap();
}

// ---- Furniture, action views, metamorphosis --------------------------------------------------------

namespace
{
// Activity 7 keeps the furniture and the motion as they are.
constexpr int32_t kActivityKeepsMotion = 7;
constexpr int32_t kFurnitureMotionMode = 4;
// The monster kind the own character's metamorphosis takes.
constexpr uint32_t kMetamorphosisMobKind = 17;

bool ReleaseFurnitureUse()
{
    MiniHouseFurnitureOwner* pkOwner = GetMiniHouseFurnitureOwner();
    return pkOwner != nullptr && pkOwner->ReleaseFurnitureUse();
}
}  // namespace

void MainChar::ClearMotionMode()
{
    if (m_iActivity == kActivityKeepsMotion)
        return;
    if (GetMotionMode() == kFurnitureMotionMode && ReleaseFurnitureUse())
        if (MainCharGameOwner* pkOwner = GetMainCharGameOwner())
            pkOwner->SendFurnitureLeft();
    Char::ClearMotionMode();
}

void MainChar::LeaveFurniture()
{
    if (m_iActivity == kActivityKeepsMotion)
        return;
    if (GetMotionMode() == kFurnitureMotionMode)
        ReleaseFurnitureUse();
    Char::ClearMotionMode();
}

void MainChar::PlayActionView(uint16_t usViewId)
{
    if (GetMotionMode() != kFurnitureMotionMode || g_iMapMode == 0)
    {
        // The own character plays a view that names a required action only when that action's
        // row exists and it has a body to play it on; otherwise nothing happens.
        ActionViewRow kView;
        ActionViewRow kRequired;
        if (ActionViewRow::Find(usViewId, kView) && kView.usLinkedView != 0xFFFF &&
            (!ActionViewRow::Find(kView.usLinkedView, kRequired) || GetBody() == nullptr))
            return;
        Char::PlayActionView(usViewId);
        return;
    }
    // On furniture: the emotion is the furniture's, for a view that exists, never mid-jump.
    ActionViewRow kView;
    if (IsJumpActive() || !ActionViewRow::Find(usViewId, kView))
        return;
    if (MiniHouseFurnitureOwner* pkOwner = GetMiniHouseFurnitureOwner())
        pkOwner->PlayFurnitureEmotion(usViewId);
}

bool MainChar::IsMetamorphosed() const
{
    const CharMobRow* pkRow = GetMobRow();
    return pkRow != nullptr && pkRow->uiMobType == kMetamorphosisMobKind;
}

void MainChar::OnMetamorphosed()
{
    if (IsMetamorphosed())
        SelectTarget(nullptr);
}
