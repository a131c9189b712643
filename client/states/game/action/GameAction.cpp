// The action state machine of the main character (its activity step each frame), the walks and the
// follow step, the movement keys and clicks on the world, and the skill-request timeout.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/items/repair/RepairMessages.h"
#include "client/world/scene/ScenePick.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// The margin added to every reach.
constexpr float kReachMargin = 50.0f;
constexpr float kNpcTalkDistance = 150.0f;
constexpr float kNpcStopDistance = 99.0f;
constexpr float kFollowDistance = 50.0f;
constexpr float kFollowSquaredDistance = kFollowDistance * kFollowDistance;
// A blocked walk destination moves to the first free block cell within 20 cells each way; a
// block cell is 6.25 units a side (the block test scales positions by 0.16).
constexpr int32_t kFreeOffsetRange = 20;
constexpr float kBlockCellUnits = 6.25f;
// The MobInfo type of an NPC whose talk does not stop the character.
constexpr uint32_t kNpcTypeKeepsWalk = 15;
// The map mode whose ground clicks walk nowhere.
constexpr int32_t kNoGroundWalkMapMode = 3;
// Root events of the gathering and production listeners.
constexpr int kEventCollect = 31;
constexpr int kEventProduce = 34;
constexpr int kEventGateAttack = 29;
// The act modes of the battle stance and of a private store.
constexpr uint8_t kActModeBattle = 2;
constexpr uint8_t kActModePrivateStore = 5;
// The sequence group that holds every action.
constexpr int32_t kLockedSequenceGroup = 500000;
// The pace of the follow step.
constexpr float kFollowPeriodSeconds = 0.5f;

float ActionFlatDistance(const NiPoint3& kA, const NiPoint3& kB)
{
    const float fX = kA.x - kB.x;
    const float fY = kA.y - kB.y;
    return std::sqrt(fX * fX + fY * fY);
}

float ActionFlatSquaredDistance(const NiPoint3& kA, const NiPoint3& kB)
{
    const float fX = kA.x - kB.x;
    const float fY = kA.y - kB.y;
    return fX * fX + fY * fY;
}

// The distance between two characters: the length of the vector between their positions.
float ActionCharDistance(const Char* pkA, const Char* pkB)
{
    return pkB->GetPosition().Subtract(pkA->GetPosition()).Length();
}

// The vector from a character to a point; the character's facing when the point lies within one
// unit of it (a walk that starts on its goal still has a direction).
NiPoint3 ActionVectorToPoint(const Char* pkChar, const NiPoint3& kPoint)
{
    const NiPoint3 kTo = kPoint.Subtract(pkChar->GetPosition());
    return kTo.Length() < 1.0f ? pkChar->GetHeadingVector() : kTo;
}

bool ActionIsAlive(const Char* pkChar)
{
    return pkChar != nullptr && !pkChar->IsKilled() && pkChar->GetHp() > 0;
}

bool ActionHasWorld()
{
    return WorldMap::Get().IsInitialized();
}

bool ActionIsBlocked(float fX, float fY)
{
    return ActionHasWorld() && WorldMap::Get().IsCellBlocked(fX, fY);
}

// The main character's action counters 1 to 3 (the counters that hold it in place); counter 4 is
// not kept by the characters.
int32_t ActionCounter(const Char* pkChar, uint32_t uiCounter)
{
    return uiCounter >= 1 && uiCounter <= 3 ? pkChar->GetStopCount(uiCounter - 1) : 0;
}

// The main character's selected target while it is still the same character.
Char* SelectedTarget(const MainChar* pkMain)
{
    Char* pkTarget = CharMgr::Get().FindByHandle(pkMain->GetTargetHandle());
    return pkMain->IsTarget(pkTarget) ? pkTarget : nullptr;
}

void BroadcastGatherEvents(const Char* pkMain, bool bCollect)
{
    if (bCollect && pkMain->IsCollecting())
        BroadcastRootEvent(kEventCollect, 0);
    if (pkMain->IsProducing())
        BroadcastRootEvent(kEventProduce, 0);
}
}  // namespace

uint8_t& GameAction::RefusalFlag()
{
    static uint8_t s_ucRefusal = 0;
    return s_ucRefusal;
}

uint32_t GameAction::NowMs() const
{
    return m_kClock ? m_kClock() : os::GetTickCount();
}

// The state's clock is the action's (the store requests stamp their time with it too).
uint32_t GameFrameWork::NowMs() const
{
    return Action().NowMs();
}

void GameAction::ResetPointerInput()
{
    m_kPointerState.Reset();
    m_bGroundWalkHeld = false;
}

// ---- Requests of the machine ------------------------------------------------------------------------------

void GameAction::SendDept8Cmd18()
{
    if (g_PKMAINCHAR == nullptr)
        return;
    const NiPoint3 kAt = g_PKMAINCHAR->GetPosition();
    m_rkGame.SendRequest(BuildDept8Cmd18(kAt.x, kAt.y));
}

namespace
{
// The beginner tip the first attack request raises.
constexpr int32_t kFirstAttackTip = 4;
}  // namespace

void GameAction::SendDept9Cmd68()
{
    m_rkGame.SendRequest(BuildEmptyRequest(9, 68, RequestRoute::Zone));
    SetActionMode(0);
    // The casting bar stops; no skill is asked for again until the server ends the cast.
    if (auto* pkBar = dynamic_cast<CastingBarWin*>(m_rkGame.GetWindows().m_pkCastingBarWin))
        pkBar->Cancel();
    m_rkGame.Battle().SetCastCancelled(1);
}

void GameAction::SendDept9Cmd43()
{
    m_rkGame.SendRequest(BuildEmptyRequest(9, 43, RequestRoute::Zone));
    // The beginner tip of the first attack (tip 4), while it is pending and the own character
    // stands in battle stance.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetBattleStance() == 1)
        m_rkGame.Hud().RaiseBeginnerTip(kFirstAttackTip);
}

void GameAction::SetAutoRun(bool bOn)
{
    const uint8_t ucValue = bOn ? 1 : 0;
    if (m_kPointerState.ucAutoRun == ucValue)
        return;
    m_kPointerState.ucAutoRun = ucValue;
    if (bOn)
    {
        m_kPointerState.aucDirections[GamePointerState::kForward] = 1;
        m_kPointerState.ucChanged = 1;
    }
    m_rkGame.PrintSystemMessage(GetText2ByHash(bOn ? kText2AutoRunOn : kText2AutoRunOff));
}

bool GameAction::CannotMoveNow() const
{
    const MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return true;
    // No HP (the main character dies when its HP reaches 0), hits waiting to be shown, held in
    // place, an attack swing not yet released, gathering or producing, an action counter running,
    // or a skill request under way.
    return pkMain->IsKilled() || pkMain->HasQueuedActionObject() ||
           pkMain->GetStopCount(0) != 0 || pkMain->GetStopCount(1) != 0 || pkMain->GetStopCount(2) != 0 ||
           pkMain->HasPendingActionTarget() || pkMain->IsCollecting() || pkMain->IsProducing() || m_iActionMode != 0;
}

void GameAction::ToggleAutoRun()
{
    if (CannotMoveNow())
        return;
    SetAutoRun(!IsAutoRun());
    if (!IsAutoRun())
        StopAndSendPosition();
}

void GameAction::StopAndSendPosition()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || !pkMain->IsMoving())
        return;
    pkMain->StopMove(1);
    SendDept8Cmd18();
}

void GameAction::StopAction()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (CannotMoveNow())
        return;
    BroadcastRootEvent(kEventCollect, 0);
    if (pkMain->IsProducing())
        BroadcastRootEvent(kEventProduce, 0);
    // A social motion playing or held is what the stop interrupts; the server hears (8, 36).
    const int32_t iMotion = pkMain->GetMotionMode();
    if (iMotion == 1 || iMotion == 2)
    {
        pkMain->ClearMotionMode();
        pkMain->ReturnToIdle();
        m_rkGame.SendRequest(BuildEmptyRequest(8, 36, RequestRoute::Zone));
        return;
    }
    pkMain->StopMove(1);
    SendDept8Cmd18();
}

// ---- The machine ------------------------------------------------------------------------------------------

void GameAction::UpdateAction(float fFrameTime)
{
    if (g_PKMAINCHAR != nullptr)
    {
        RunActivity(fFrameTime);
        MovementInput(fFrameTime);
    }
    SkillRequestTimeout();
}

void GameAction::SkillRequestTimeout()
{
    const uint32_t uiNow = NowMs();
    if (!m_bIdleTimeSet)
    {
        m_bIdleTimeSet = true;
        m_uiLastIdleMs = uiNow;
    }
    if (GetActionMode() == 0 || GetActionMode() == 1)
    {
        m_uiLastIdleMs = uiNow;
        return;
    }
    if (uiNow - m_uiLastIdleMs > kSkillRequestTimeoutMs)
    {
        SendDept9Cmd68();
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->CancelAction(1);
    }
}

bool GameAction::CannotActNow()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return true;
    if (pkMain->IsKilled() || ActionCounter(pkMain, 1) != 0)
        return true;
    if (!pkMain->IsCurrentSkillUsableWhileMoving())
    {
        if (GetActionMode() == 2)
            return true;
        if (GetActionMode() == 3)
        {
            if (pkMain->IsActionFired())
                return true;
            SendDept8Cmd18();
            SendDept9Cmd68();
            pkMain->CancelAction(1);
        }
        if (pkMain->HasPendingActionTarget())
            return true;
    }
    return ActionCounter(pkMain, 3) > 0 || ActionCounter(pkMain, 4) > 0 || ActionCounter(pkMain, 1) != 0;
}

void GameAction::RunActivity(float fFrameTime)
{
    MainChar* pkMain = g_PKMAINCHAR;
    Char* pkTarget = SelectedTarget(pkMain);
    switch (pkMain->GetActivity())
    {
    case 0:
    {
        if (pkTarget == nullptr || !ActionIsAlive(pkTarget) || pkTarget->IsNpc() ||
            (!pkTarget->IsMob() && pkMain->GetRelationTo(pkTarget) != MainChar::RELATION_HOSTILE))
        {
            pkMain->SetArrivalAction(false);
            m_usLastAttackTarget = 0xFFFF;
            return;
        }
        if (!pkMain->IsMoving() && pkMain->HasQueuedSkillGroup())
        {
            const float fReach = pkMain->GetAttackReach(pkTarget) + kReachMargin;
            if (ActionCharDistance(pkMain, pkTarget) > fReach)
            {
                pkMain->ClearActivity();
                pkMain->SetArrivalAction(false);
                RunGameOperation(&m_rkGame, GameOperation::kAttackTarget);
            }
        }
        if (pkTarget == pkMain)
        {
            pkMain->ClearActivity();
            pkMain->SetArrivalAction(false);
        }
        return;
    }
    case 1:
    {
        if (CannotActNow())
        {
            pkMain->ClearActivity();
            return;
        }
        if (pkMain->HasQueuedSkillGroup())
        {
            m_rkGame.SendRequest(BuildEmptyRequest(9, 50, RequestRoute::Zone));
            pkMain->ApplyPendingSkillShots();
        }
        BroadcastGatherEvents(pkMain, true);
        const NiPoint3 kFrom = pkMain->GetPosition();
        const NiPoint3 kTo = pkMain->GetMoveTarget();
        // Held in place, the walk waits: the activity stays and is tried again next frame. The
        // character must not set off, since the server hears of no walk while it is held.
        constexpr uint32_t kStateHeldInPlace = 358;
        if (pkMain->FirstAbStateIsOfKind(kStateHeldInPlace))
            return;
        if (!pkMain->MoveToPointChecked(kTo, fFrameTime + 0.01f, false, Char::kNoDirection, 1))
        {
            pkMain->ClearActivity();
            pkMain->SetArrivalAction(false);
            pkMain->AdvanceBody(fFrameTime + 0.01f);
            return;
        }
        if (pkMain->GetRunMode() != 0)
            m_rkGame.SendRequest(BuildDept8Cmd25(kFrom.x, kFrom.y, kTo.x, kTo.y));
        else
            m_rkGame.SendRequest(BuildDept8Cmd23(kFrom.x, kFrom.y, kTo.x, kTo.y));
        pkMain->ClearActivity();
        pkMain->SetArrivalAction(false);
        return;
    }
    case 2:
    {
        if (pkMain->IsCollecting() && pkTarget != nullptr && pkTarget->GetHandle() == m_usLastAttackTarget)
            return;
        if (CannotActNow())
        {
            if (pkMain->GetActMode() == kActModeBattle && ActionCounter(pkMain, 1) != 0 && pkTarget != nullptr)
                AttackStep(pkTarget, fFrameTime);
            return;
        }
        BroadcastGatherEvents(pkMain, false);
        if (pkTarget == nullptr)
        {
            pkMain->StopMove(1);
            SendDept8Cmd18();
            pkMain->ClearActivity();
            return;
        }
        if (pkMain->HasQueuedActionObject())
            return;
        const float fDistance = ActionCharDistance(pkMain, pkTarget);
        if (pkTarget->IsNpc())
        {
            if (fDistance >= kNpcTalkDistance)
            {
                WalkToCharacter(pkTarget, kNpcStopDistance, 0);
                pkMain->ClearActivity();
                return;
            }
            m_rkGame.SendRequest(BuildDept8Cmd10(pkTarget->GetHandle()));
            // The NPC's greeting: one of its numbered voice files, by its mob id.
            const CharMobRow* pkRow = pkTarget->GetMobRow();
            if (pkRow != nullptr)
                SoundManager::GetInstance().PlayMonsterVoice(pkRow->usMobId);
            // An NPC without a MobInfo row, or of type 15, ends the activity where the character
            // stands: no stop and no position is sent.
            if (pkRow == nullptr || pkRow->uiMobType == kNpcTypeKeepsWalk)
            {
                pkMain->ClearActivity();
                return;
            }
        }
        else if (pkTarget->GetActMode() == kActModePrivateStore)
        {
            if (fDistance < kNpcTalkDistance)
                m_rkGame.SendRequest(BuildDept26Cmd7(pkTarget->GetHandle()));
            else
                WalkToCharacter(pkTarget, kNpcStopDistance, 0);
            pkMain->ClearActivity();
            return;
        }
        else
        {
            const float fReach = pkMain->GetTargetReach(pkTarget);
            if (ActionIsAlive(pkTarget))
            {
                if (pkMain->GetActMode() == kActModeBattle)
                    AttackStep(pkTarget, fFrameTime);
                else if (fReach + kReachMargin < fDistance)
                    WalkToCharacter(pkTarget, fReach - 1.0f, 0);
                else
                {
                    pkMain->StopMove(1);
                    SendDept8Cmd18();
                }
            }
            else if (fReach + kReachMargin < fDistance)
                WalkToCharacter(pkTarget, fReach - 1.0f, 0);
            pkMain->ClearActivity();
            return;
        }
        pkMain->StopMove(1);
        SendDept8Cmd18();
        pkMain->ClearActivity();
        return;
    }
    case 3:
    {
        if (pkMain->IsSkillCasting() || pkMain->MatchSequenceGroup(kLockedSequenceGroup) != 0 || pkMain->IsKilled())
            return;
        BroadcastRootEvent(kEventCollect, 0);
        if (pkMain->IsProducing())
            BroadcastRootEvent(kEventProduce, 0);
        if (pkMain->HasQueuedActionObject())
            return;
        if (pkTarget == nullptr || !ActionIsAlive(pkTarget) || pkTarget->IsNpc() || !pkMain->HasArrivalAction() ||
            pkMain->GetActMode() != kActModeBattle)
        {
            pkMain->ClearActivity();
            pkMain->SetArrivalAction(false);
            return;
        }
        AttackStep(pkTarget, fFrameTime);
        pkMain->ClearActivity();
        return;
    }
    case 5:
        pkMain->ClearActivity();
        return;
    case 4:
        RunSkillActivity(fFrameTime);
        return;
    case 6:
        RunGroundSkillActivity(fFrameTime);
        return;
    case 7:
        RunFurnitureActivity(fFrameTime);
        return;
    default:
        return;
    }
}

void GameAction::AttackStep(Char* pkTarget, float fFrameTime)
{
    MainChar* pkMain = g_PKMAINCHAR;
    const float fDistance = ActionCharDistance(pkMain, pkTarget);
    const float fReach = pkMain->GetAttackReach(pkTarget);
    const int32_t iRelation = pkMain->GetRelationTo(pkTarget);
    if (pkMain->IsSkillCasting())
        return;
    if (pkMain->IsCollecting())
        BroadcastRootEvent(kEventCollect, 0);
    if (!(fDistance < fReach + kReachMargin - 10.0f) || iRelation == MainChar::RELATION_FRIEND)
    {
        pkMain->SetArrivalAction(true);
        WalkToCharacter(pkTarget, fReach - 1.0f, 0);
        return;
    }
    if (pkMain->IsKilled() || ActionCounter(pkMain, 2) != 0 || pkTarget->IsKilled() || pkMain->HasQueuedSkillGroup())
        return;
    m_usLastAttackTarget = pkTarget->GetHandle();
    SendDept8Cmd18();
    pkMain->StopMove(1);
    if (pkTarget->IsMobOfType8To10())
    {
        BroadcastRootEvent(kEventGateAttack, reinterpret_cast<uintptr_t>(pkTarget));
        return;
    }
    if (!CheckWeaponReady())
        return;
    pkMain->SetArrivalAction(true);
    SendDept9Cmd43();
    // The attack waits on the main character's action queue for the server's swing. Without a
    // weapon it repeats every second; with one at the weapon's attack speed, which the item data
    // does not carry (0 here).
    const float fInterval = Inventory::Get().GetEquippedWeapon() != nullptr ? 0.0f : 1.0f;
    pkMain->QueueRepeatingAttack(fFrameTime, fInterval);
}

bool GameAction::CheckWeaponReady()
{
    const Inventory& rkInventory = Inventory::Get();
    const ItemObject* pkCharm = rkInventory.GetEquippedClass26Item();
    if (pkCharm == nullptr)
        return true;
    if (pkCharm->IsUsable())
    {
        if (rkInventory.GetEquippedWeapon() != nullptr)
            return true;
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2NoWeapon));
        return false;
    }
    // The text the durability warnings print for a broken item, filled the same way.
    m_rkGame.PrintSystemMessage(BrokenItemLine(pkCharm).c_str());
    return false;
}

// ---- Walks and following ----------------------------------------------------------------------------------

namespace
{
// The world map's click marker on the ground under a walk's destination (none without a world).
void PlaceWalkMarker(const NiPoint3& kDestination)
{
    if (!ActionHasWorld())
        return;
    WorldMap& kWorld = WorldMap::Get();
    NiPoint3 kGround = kDestination;
    if (!kWorld.GetGroundPoint(kDestination.x, kDestination.y, kGround))
        kGround = kDestination;
    kWorld.PlaceMoveTargetMark(kGround);
}
} // namespace

void GameAction::WalkToPoint(const NiPoint3& kPoint, float fStopDistance, int32_t iNextActivity)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || ActionCounter(pkMain, 1) != 0)
        return;
    // From the goal back toward the main character (its facing reversed when it stands on it).
    const NiPoint3 kTo = ActionVectorToPoint(pkMain, kPoint);
    NiPoint3 kToward(-kTo.x, -kTo.y, 0.0f);
    kToward.Unitize();
    const NiPoint3 kDestination(kPoint.x + kToward.x * fStopDistance, kPoint.y + kToward.y * fStopDistance, kPoint.z);
    pkMain->RequestMoveTo(kDestination);
    PlaceWalkMarker(kDestination);
    pkMain->SetMoveKind(iNextActivity != 0 ? iNextActivity : (pkMain->HasArrivalAction() ? 3 : 0));
}

void GameAction::WalkToCharacter(Char* pkChar, float fStopDistance, int32_t iNextActivity)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkChar == nullptr || ActionCounter(pkMain, 1) != 0)
        return;
    const NiPoint3 kGoal = pkChar->GetPosition();
    const NiPoint3 kTo = ActionVectorToPoint(pkMain, kGoal);
    NiPoint3 kToward(-kTo.x, -kTo.y, 0.0f);
    kToward.Unitize();
    NiPoint3 kDestination(kGoal.x + kToward.x * fStopDistance, kGoal.y + kToward.y * fStopDistance, kGoal.z);
    if (ActionIsBlocked(kDestination.x, kDestination.y))
    {
        bool bFree = false;
        for (int32_t iX = -kFreeOffsetRange; iX < kFreeOffsetRange && !bFree; ++iX)
            for (int32_t iY = -kFreeOffsetRange; iY < kFreeOffsetRange && !bFree; ++iY)
            {
                const float fOffsetX = static_cast<float>(iX) * kBlockCellUnits;
                const float fOffsetY = static_cast<float>(iY) * kBlockCellUnits;
                if (!ActionIsBlocked(kDestination.x + fOffsetX, kDestination.y + fOffsetY))
                {
                    kDestination.x += fOffsetX;
                    kDestination.y += fOffsetY;
                    bFree = true;
                }
            }
        if (!bFree)
        {
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextNoFreePlace));
            pkMain->StopMove(1);
            pkMain->ReturnToIdle();
            return;
        }
    }
    pkMain->RequestMoveTo(kDestination);
    PlaceWalkMarker(kDestination);
    pkMain->SetMoveKind(iNextActivity != 0 ? iNextActivity : (pkMain->HasArrivalAction() ? 3 : 0));
}

void GameAction::FollowCharacter(Char* pkChar, bool bForce)
{
    m_pkFollowTarget = nullptr;
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkChar == nullptr || pkMain == nullptr || pkChar == pkMain || pkMain->HasQueuedSkillGroup())
        return;
    if (CharMgr::Get().Contains(pkChar) == nullptr)
    {
        pkMain->StopMove(1);
        return;
    }
    m_pkFollowTarget = pkChar;
    if (m_kActionTimer.m_fPeriod <= 0.0f)
        m_kActionTimer.m_fPeriod = kFollowPeriodSeconds;
    const bool bTicked = m_kActionTimer.Update(m_rkGame.GetFrameTimeNow()) > 0;
    if (!((bTicked && pkChar->IsMoving()) || bForce))
        return;
    const NiPoint3 kFollowed = pkChar->GetPosition();
    if (ActionFlatSquaredDistance(kFollowed, pkMain->GetPosition()) > kFollowSquaredDistance)
        WalkToPoint(kFollowed, kFollowDistance, 0);
}

// ---- Movement input ---------------------------------------------------------------------------------------

bool GameAction::PickUnderCursor(GameHit& rkHit)
{
    rkHit = GameHit();
    if (GetGameSeams().kPickUnderCursor)
        return GetGameSeams().kPickUnderCursor(&m_rkGame, rkHit);
    if (!ActionHasWorld())
        return false;
    WorldMap& kWorld = WorldMap::Get();
    NiCamera* pkCamera = kWorld.GetCamera();
    if (pkCamera == nullptr)
        return false;
    const UiWindowManager& kUi = UiWindowManager::Get();
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    if (!pkCamera->WindowPointToRay(kUi.GetPointerX(), kUi.GetPointerY(), kOrigin, kDirection))
        return false;
    // Characters first: the nearest character whose model the ray meets.
    if (ScenePick* pkPick = kWorld.GetScenePick())
        if (NiNode* pkLayer = kWorld.GetCharacterLayer())
        {
            pkPick->Init();
            pkPick->SetTarget(pkLayer);
            NiAVObject* pkObject = pkPick->PickRay(kOrigin, kDirection) ? pkPick->GetResultObject(0) : nullptr;
            pkPick->SetTarget(nullptr);
            for (; pkObject != nullptr; pkObject = pkObject->GetParent())
                if (Char* pkChar = CharMgr::Get().FindBySceneNode(pkObject))
                {
                    rkHit.iKind = 1;
                    rkHit.pkChar = pkChar;
                    const NiPoint3 kAt = pkChar->GetPosition();
                    rkHit.afPoint[0] = kAt.x;
                    rkHit.afPoint[1] = kAt.y;
                    rkHit.afPoint[2] = kAt.z;
                    return true;
                }
        }
    NiPoint3 kGround;
    if (!kWorld.PickGround(kOrigin, kDirection, kGround, nullptr))
        return false;
    rkHit.iKind = 2;
    rkHit.afPoint[0] = kGround.x;
    rkHit.afPoint[1] = kGround.y;
    rkHit.afPoint[2] = kGround.z;
    return true;
}

void GameAction::ActOnHit(const GameHit& kHit, bool bClick)
{
    const NiPoint3 kPoint(kHit.afPoint[0], kHit.afPoint[1], kHit.afPoint[2]);
    switch (kHit.iKind)
    {
    case 1:
    {
        // A character is clicked once per press of the button: the frames it stays down after the
        // press act on nothing more (each click would set the activity again and send its request,
        // a talk to an NPC, once more). The press the mouse logic already took for a character
        // (one in private-store mode) is not taken twice.
        UiButtonEvent& rkPressed = UiWindowManager::Get().Pressed(UI_BUTTON_LEFT);
        if (!rkPressed.IsSet())
            return;
        rkPressed.Consume();
        RunGameOperation(&m_rkGame, GameOperation::kCharacterClicked, reinterpret_cast<uintptr_t>(kHit.pkChar));
        break;
    }
    case 2:
        if (!bClick)
            return;
        if (m_bClickConsumed)
        {
            // A chat list took this press on a name: the ground behind it walks nowhere while the
            // button stays down.
            m_bClickConsumed = false;
            m_bLeftUpSinceEntry = false;
            return;
        }
        m_pkFollowTarget = nullptr;
        // A map of mode 3 takes no walks by ground clicks.
        if (g_iMapMode == kNoGroundWalkMapMode)
            break;
        // While the button stays down the walk follows the ground under the pointer; ground
        // within the resend distance of the walk already asked for starts no new walk (its leg is
        // on its way), so a click held over a few frames sends its leg once.
        if (m_bGroundWalkHeld &&
            ActionFlatDistance(kPoint, m_kGroundWalkPoint) <= GamePointerState::kResendDistance)
            break;
        {
            // A refused ground click says why once per press, not at each new point while held.
            const bool bNewPress = !m_bGroundWalkHeld;
            m_bGroundWalkHeld = true;
            m_kGroundWalkPoint = kPoint;
            if (GroundMoveRefused(kPoint, bNewPress))
                break;
        }
        WalkToPoint(kPoint, 0.0f, 0);
        break;
    case 3:
    case 4:
        RunGameOperation(&m_rkGame, GameOperation::kWorldObjectClicked, static_cast<uintptr_t>(kHit.iKind), kHit.uiObject);
        break;
    case 10:
        // The tip mark takes the whole press: the mark is gone once its tip opens, and the frames
        // the button stays down must not walk to the ground behind it.
        m_bLeftUpSinceEntry = false;
        RunGameOperation(&m_rkGame, GameOperation::kWorldObjectClicked, static_cast<uintptr_t>(kHit.iKind), kHit.uiObject);
        return;
    case 5:
    case 11:
    {
        // The house's choice in repair mode is made once per press: the frames the button stays
        // down after it choose nothing more.
        UiButtonEvent& rkPressed = UiWindowManager::Get().Pressed(UI_BUTTON_LEFT);
        if (!rkPressed.IsSet())
            return;
        rkPressed.Consume();
        RunGameOperation(&m_rkGame, GameOperation::kWorldObjectClicked, static_cast<uintptr_t>(kHit.iKind), kHit.uiObject);
        return;
    }
    case 8:
    {
        // A piece of the house clicked in its normal mode walks to the ground under it unless the
        // character may not move now (said once per press, as for a ground click).
        const bool bNewPress = !m_bGroundWalkHeld;
        m_bGroundWalkHeld = true;
        m_kGroundWalkPoint = kPoint;
        if (MoveLocked(bNewPress))
            return;
        WalkToPoint(kPoint, 0.0f, 0);
        return;
    }
    default:
        return;
    }
    // The click has been taken by the world: its release is not a click of a window.
    UiWindowManager::Get().Released(UI_BUTTON_LEFT).Consume();
}

bool GameAction::GroundMoveRefused(const NiPoint3& kPoint, bool bSay)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || !pkMain->CanAct())
        return true;
    if (ActionIsBlocked(kPoint.x, kPoint.y))
    {
        if (bSay)
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextNoFreePlace));
        return true;
    }
    return MoveLocked(bSay);
}

bool GameAction::MoveLocked(bool bSay)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || !pkMain->CanAct())
        return true;
    if (pkMain->GetImmobileStateCount() > 0 || pkMain->HasAbStateOfKind(kStateRooted))
    {
        if (bSay)
            m_rkGame.PrintSystemMessage(GetText2ByHash(kText2CannotMove));
        return true;
    }
    return false;
}

void GameAction::MovementInput(float)
{
    MainChar* pkMain = g_PKMAINCHAR;
    UiWindowManager& kUi = UiWindowManager::Get();
    // A button still down from before the world was entered (the click that started the game,
    // delivered late) acts on nothing: the world takes presses made in it.
    if (!kUi.Down(UI_BUTTON_LEFT).IsSet())
    {
        m_bLeftUpSinceEntry = true;
        // The press a chat list took has ended without a ground click: the next press is a new one.
        m_bClickConsumed = false;
    }
    // A press that began on a window (a drag out of it) is the window's until the button comes up.
    const bool bLeftHeld = m_bLeftUpSinceEntry && kUi.Down(UI_BUTTON_LEFT).IsSet() && !kUi.IsPointerOverUi() &&
                           !kUi.IsLeftHeldFromUi();
    // A new press of the button walks again, wherever it points.
    if (!bLeftHeld)
        m_bGroundWalkHeld = false;
    if (GameMouseState::Get().iRepairMode != GameMouseState::kRepairOff)
    {
        // The repair cursor chooses an item (the frame's mouse logic): no key moves the character
        // and a press made meanwhile is the repair's to its release, also once a ground click has
        // ended the repair.
        if (kUi.Down(UI_BUTTON_LEFT).IsSet())
            m_bLeftUpSinceEntry = false;
        std::memset(m_kPointerState.aucDirections, 0, sizeof(m_kPointerState.aucDirections));
        return;
    }
    const bool bAutoRunBefore = m_kPointerState.ucAutoRun != 0;
    bool bAutoRunPaused = false;
    if (bLeftHeld && bAutoRunBefore)
    {
        // The left button takes over: this frame's keys are evaluated without auto-run, as after
        // a release (no key movement), and auto-run starts again as a fresh movement afterwards.
        m_kPointerState.ucAutoRun = 0;
        m_kPointerState.aucDirections[GamePointerState::kForward] = 0;
        m_kPointerState.ucPressed = 0;
        bAutoRunPaused = true;
    }
    NiPoint3 kForward(0.0f, 1.0f, 0.0f);
    if (ActionHasWorld())
        if (NiCamera* pkCamera = WorldMap::Get().GetCamera())
            kForward = pkCamera->GetWorldDirection();
    const int32_t iResult = m_kPointerState.Evaluate(pkMain->GetPosition(), kForward, &ActionIsBlocked);
    // The movement keys' bindings fire in every frame a key is held: the next frame's messages set
    // the direction bytes afresh, and a frame without them is a release.
    std::memset(m_kPointerState.aucDirections, 0, sizeof(m_kPointerState.aucDirections));
    if (bAutoRunPaused && iResult == GamePointerState::kNone)
    {
        // A fresh start: forward pressed again, the keys marked changed.
        m_kPointerState.ucAutoRun = 1;
        m_kPointerState.aucDirections[GamePointerState::kForward] = 1;
        m_kPointerState.ucChanged = 1;
    }

    switch (iResult)
    {
    case GamePointerState::kMove:
        m_pkFollowTarget = nullptr;
        WalkToPoint(m_kPointerState.kTarget, 0.0f, 0);
        break;
    case GamePointerState::kReleased:
        if (pkMain->IsMoving() && !pkMain->IsSkillCasting())
        {
            pkMain->StopMove(1);
            SendDept8Cmd18();
        }
        break;
    case GamePointerState::kNone:
        if (bLeftHeld)
        {
            // A ground skill waiting for its point takes the click first.
            if (GetActionMode() == 1 && ChooseGroundPoint(true))
                break;
            GameHit kHit;
            if (PickUnderCursor(kHit))
                ActOnHit(kHit, true);
        }
        break;
    case GamePointerState::kUnchanged:
        if (bLeftHeld)
        {
            if (GetActionMode() == 1)
                ChooseGroundPoint(false);
            GameHit kHit;
            if (PickUnderCursor(kHit) && kHit.iKind >= 1 && kHit.iKind <= 4)
                ActOnHit(kHit, false);
        }
        break;
    default:
        break;
    }
    if (bAutoRunPaused && iResult != GamePointerState::kNone)
    {
        // Auto-run ends for good: its off text is printed once, now.
        m_kPointerState.ucAutoRun = 1;
        SetAutoRun(false);
    }
}
