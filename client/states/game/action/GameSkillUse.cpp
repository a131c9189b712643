// Skill use of the main character: the skill key, the action machine's skill activities (the
// pending skill, the ground skill at its stored point, mini-house furniture), the checks of a
// skill on a target and at a point, the ground-point choice and the two skill requests.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <cmath>

namespace
{
// Slack added to the skill's reach before the character is made to walk closer.
constexpr float kUseReachMargin = 50.0f;
// Marks an empty pending skill; ReadSkillUseRow refuses it, so callers need no test of their own.
constexpr uint16_t kUseNoSkill = 0xFFFF;
constexpr int32_t kUseLockedSequenceGroup = 500000;
constexpr int kUseEventCollect = 31;
constexpr int kUseEventGather = 32;
constexpr int kUseEventProduce = 34;
// A skill whose weapon kind is this one needs no weapon check.
constexpr uint32_t kUseAnyWeaponKind = 6;
// Within this range a skill on a monster stops a walk even when it may be used while moving.
constexpr uint32_t kUseMeleeSkillRange = 51;
// The furniture activity places the character exactly on its spot within this distance.
constexpr float kUseFurnitureSnapDistance = 1.5f;

constexpr uint32_t kTextTooLittleSp = 0x2A664B39;
constexpr uint32_t kTextWrongWeapon = 0xE9E1202B;
constexpr uint32_t kTextNotReady = 0xF6EB252E;
constexpr uint32_t kTextNoTarget = 0x8AA587D4;
constexpr uint32_t kTextFriendTarget = 0x31667969;
constexpr uint32_t kTextTargetRefused = 0xF042314C;
// Looked up with GetText2ByHash, while the texts above go through GetTextByHash.
constexpr uint32_t kText2NoFurniturePlace = 0x5A935C05;

// The columns of an ActiveSkill row that skill use reads.
struct SkillUseRow
{
    uint32_t uiWeaponKind = 0;   // byte 110
    uint32_t uiSpCost = 0;       // byte 160
    uint32_t uiRange = 0;        // byte 168
    uint32_t uiTargetKind = 0;   // byte 172
    // Milliseconds; 0 means an instant skill, which shows no casting bar.
    uint32_t uiCastMs = 0;       // byte 191
    uint32_t uiSpReduction = 0;  // byte 435 + 4 x the upgrade's cost level (0 past the row)
};

// Reads the columns at fixed byte offsets. False means no table, no skill or a row too short for
// the main columns, and rkRow must not be used then. The SP reduction is optional: if it cannot be
// read it stays 0 and the call still succeeds.
bool ReadSkillUseRow(uint16_t usSkillId, SkillUseRow& rkRow)
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    if (pkTable == nullptr || usSkillId == kUseNoSkill)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usSkillId);
    const auto U32At = [&kRow](size_t uiOffset) {
        kRow.Seek(uiOffset);
        return kRow.U32();
    };
    rkRow.uiWeaponKind = U32At(110);
    rkRow.uiSpCost = U32At(160);
    rkRow.uiRange = U32At(168);
    rkRow.uiTargetKind = U32At(172);
    rkRow.uiCastMs = U32At(191);
    if (!kRow.Ok())
        return false;
    const int8_t cLevel = static_cast<int8_t>(GetSkillUpgradeLevels(usSkillId)[1]);
    if (cLevel != 0)
    {
        // A level outside the row's columns reduces nothing.
        ByteReader kReduction = pkTable->GetReaderById(usSkillId);
        // Level 2, for example, reads the four bytes at 435 + 8 = 443.
        const int64_t lOffset = 435 + 4 * static_cast<int64_t>(cLevel);
        if (lOffset >= 0 && kReduction.Seek(static_cast<size_t>(lOffset)))
        {
            const uint32_t uiValue = kReduction.U32();
            if (kReduction.Ok())
                rkRow.uiSpReduction = uiValue;
        }
    }
    return true;
}

// The SP the skill costs after its upgrade's reduction (never below 0).
int64_t SkillSpCost(const SkillUseRow& kRow)
{
    // Signed 64-bit arithmetic keeps a reduction larger than the cost from wrapping: 10 - 15 gives
    // -5 and then 0, where unsigned 32-bit would give a huge cost.
    const int64_t lCost = static_cast<int64_t>(kRow.uiSpCost) - static_cast<int64_t>(kRow.uiSpReduction);
    return lCost > 0 ? lCost : 0;
}

float SkillFlatDistance(const NiPoint3& kA, const NiPoint3& kB)
{
    const float fX = kA.x - kB.x;
    const float fY = kA.y - kB.y;
    return std::sqrt(fX * fX + fY * fY);
}

// The main character may not use skills while one of its action counters is set.
bool MainCanUseSkills(const MainChar* pkMain)
{
    // UseSkillOnTarget and UseSkillAtPoint test counter 1 alone, so this wider test applies to
    // skills that come through RunSkillActivity.
    return pkMain->GetStopCount(0) == 0 && pkMain->GetStopCount(1) == 0 && pkMain->GetStopCount(2) == 0;
}

void SkillGatherEvents(const Char* pkMain)
{
    BroadcastRootEvent(kUseEventCollect, 0);
    if (pkMain->IsProducing())
        BroadcastRootEvent(kUseEventProduce, 0);
}

// Whether a skill of the target kind takes this target (0 non-hostile, 3 hostile, 7 living).
bool TargetKindAccepts(uint32_t uiKind, const MainChar* pkMain, const Char* pkTarget)
{
    // Kind 7 ignores the relation and asks only for a living target. Unlisted kinds accept any
    // target; RunSkillActivity handles 1, 2, 4 and 6 before it gets here.
    const bool bHostile = pkMain->GetRelationTo(pkTarget) == MainChar::RELATION_HOSTILE;
    switch (uiKind)
    {
    case 0: return !bHostile;
    case 3: return bHostile;
    case 7: return !pkTarget->IsKilled() && pkTarget->GetHp() > 0;
    default: return true;
    }
}
}  // namespace

void GameAction::PressSkillKey(uint16_t usSkillId)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || GetActionMode() != 0)
        return;
    // Just notes the wish: SP, weapon and target are checked later in RunSkillActivity, so a key
    // press alone sends no request.
    pkMain->SetPendingSkill(usSkillId);
    pkMain->SetActivity(4);
}

void GameAction::EndSkillUse()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    pkMain->SetPendingSkill(kUseNoSkill);
    pkMain->ClearActivity();
    pkMain->SetArrivalAction(false);
    // Mode 1 is the choice of a ground point, with nothing sent yet, so it simply ends. In mode 3
    // an action that has not fired is cancelled with two requests as well as locally. Mode 2, set
    // once a skill request has gone out, is left alone.
    if (GetActionMode() == 1)
        SetActionMode(0);
    else if (GetActionMode() == 3 && !pkMain->IsActionFired())
    {
        SendDept8Cmd18();
        SendDept9Cmd68();
        pkMain->CancelAction(1);
    }
}

// ---- Activities ---------------------------------------------------------------------------------------------

void GameAction::RunSkillActivity(float fFrameTime)
{
    // Returning with the activity still set means waiting: the same skill is tried again on the
    // next run. A refusal clears the activity first, so its message is not printed again every
    // frame. The main character must exist when this runs.
    MainChar* pkMain = g_PKMAINCHAR;
    // A swing whose blow is still to come keeps the skill waiting.
    if (pkMain->HasPendingActionTarget())
        return;
    if (pkMain->MatchSequenceGroup(kUseLockedSequenceGroup) != 0 || pkMain->IsKilled() || pkMain->IsRemovedState() ||
        pkMain->HasLinkedObject())
    {
        pkMain->ClearActivity();
        return;
    }
    if (pkMain->HasQueuedActionObject())
        return;
    const uint16_t usSkill = pkMain->GetPendingSkill();
    SkillUseRow kRow;
    // Also ends the activity when no skill is pending.
    if (!ReadSkillUseRow(usSkill, kRow))
    {
        pkMain->ClearActivity();
        return;
    }
    if (!MainCanUseSkills(pkMain))
    {
        pkMain->ClearActivity();
        // The pending skill is dropped here as well, unlike in the SP and weapon refusals below,
        // which only end the activity.
        pkMain->SetPendingSkill(kUseNoSkill);
        return;
    }
    // Special skills leave before the SP, weapon and target checks; a gathering one is passed on
    // as an event carrying its id.
    if (IsSpecialSkillId(usSkill))
    {
        pkMain->ClearActivity();
        if (IsGatheringSkill(usSkill))
            BroadcastRootEvent(kUseEventGather, usSkill);
        return;
    }
    // PrepareSkillRequest repeats this check just before sending, since SP may have dropped during
    // a walk to the target.
    if (PlayerCharData::Get().GetSP() < SkillSpCost(kRow))
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextTooLittleSp));
        pkMain->ClearActivity();
        return;
    }
    if (!Inventory::Get().QueryWeaponKind(kRow.uiWeaponKind))
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextWrongWeapon));
        pkMain->ClearActivity();
        return;
    }
    Char* pkTarget = pkMain->GetTarget();
    // Kinds 1 and 2 act on the main character itself, 4 needs a point on the ground, 6 does
    // nothing here, and the rest need a selected target.
    switch (kRow.uiTargetKind)
    {
    case 1:
    case 2:
        UseSkillOnTarget(usSkill, fFrameTime, pkMain);
        break;
    case 4:
        // The pending skill has to stay set in this case, because ChooseGroundPoint reads it
        // later. The mark's size is a diameter: radius 150 gives 300.
        if (IsSkillReady(usSkill) && !pkMain->HasPendingActionTarget())
        {
            // The world's skill-area mark shows while the point is chosen, as wide as the
            // skill's area (a row without a radius keeps the mark's size); the frame's game logic
            // moves it to the ground under the cursor.
            if (const uint32_t uiRadius = GetSkillGroundRadius(usSkill); uiRadius != 0)
                WorldMap::Get().SetMarkerSize(2.0f * static_cast<float>(uiRadius));
            WorldMap::Get().SetMarkerVisible(true);
            // SendSkillAtPosition sends only in this mode, so it must be set before a point is
            // used.
            SetActionMode(1);
        }
        else
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextNotReady));
        break;
    case 6:
        break;
    default:
        if (pkTarget == nullptr)
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextNoTarget));
        else if (pkMain->GetRelationTo(pkTarget) == MainChar::RELATION_FRIEND)
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextFriendTarget));
        else if (!TargetKindAccepts(kRow.uiTargetKind, pkMain, pkTarget))
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextTargetRefused));
        else
        {
            // With a reach of 200 the skill is used at any distance below 250. From 300 the
            // character walks to 199 instead, one unit inside the reach so that rounding does not
            // leave it short.
            const float fReach = pkMain->GetSkillReach(pkTarget, usSkill);
            if (fReach + kUseReachMargin > SkillFlatDistance(pkMain->GetPosition(), pkTarget->GetPosition()))
                UseSkillOnTarget(usSkill, fFrameTime, pkTarget);
            else
            {
                pkMain->SetArrivalAction(true);
                // Cleared before the walk, which is given activity 4, the one PressSkillKey sets.
                // The early return keeps the clearing at the end of the method from undoing that,
                // and the pending skill stays for the next try.
                pkMain->ClearActivity();
                WalkToCharacter(pkTarget, fReach - 1.0f, 4);
                return;
            }
        }
        break;
    }
    pkMain->ClearActivity();
}

void GameAction::RunGroundSkillActivity(float fFrameTime)
{
    MainChar* pkMain = g_PKMAINCHAR;
    // Copied first, because UseSkillAtPoint resets the pending skill. The point is the one
    // ChooseGroundPoint stored.
    const uint16_t usSkill = pkMain->GetPendingSkill();
    if (usSkill != kUseNoSkill && UseSkillAtPoint(usSkill, fFrameTime, m_iGroundSkillX, m_iGroundSkillY))
        SetActionMode(2);
    pkMain->ClearActivity();
}

void GameAction::RunFurnitureActivity(float)
{
    MainChar* pkMain = g_PKMAINCHAR;
    // Neither case clears the activity, so it is looked at again on the next run.
    if (WorldMap::Get().miniHouseMode == 0 || pkMain->HasQueuedActionObject())
        return;
    FurnitureActionPlace kPlace;
    if (!FindFurnitureActionPlace(kPlace))
    {
        pkMain->ClearActivity();
        return;
    }
    if (kPlace.ucPosition == FurnitureActionPlace::kNoPosition)
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2NoFurniturePlace));
        pkMain->ClearActivity();
        return;
    }
    // Reached on every pass that has a position, so also before the character stands up or walks
    // there, not just on arrival.
    MarkMainFurnitureUse(kPlace.usHandle, kPlace.ucPosition);
    if (!kPlace.bHasNode)
    {
        pkMain->ClearActivity();
        return;
    }
    const NiPoint3 kAt = pkMain->GetPosition();
    // Only x and y count, so a difference in height alone neither starts a walk nor prevents the
    // action.
    const float fDistance = SkillFlatDistance(kAt, kPlace.kNode);
    if (pkMain->GetMotionMode() != 0 && fDistance > 0.0f)
    {
        // Seated elsewhere: stand up first; the activity stays, so the next frame goes on from
        // there to the new place.
        pkMain->SetMotionMode(0);
        return;
    }
    if (fDistance > 0.0f)
    {
        // At distance 1 the character is set onto the node and goes on to the action in this same
        // run. At 10 it walks to the ground point first, with activity 7 for the arrival; the snap
        // then covers the small rest between ground point and node.
        if (fDistance <= kUseFurnitureSnapDistance)
            pkMain->PlaceAt(kPlace.kNode, Char::kNoDirection);
        else
        {
            pkMain->ClearActivity();
            WalkToPoint(kPlace.kGround, 0.0f, 7);
            return;
        }
    }
    if (kPlace.bHasAction)
    {
        // Reached only when the character is exactly on the spot, by standing there already or by
        // the snap above.
        pkMain->EnterMotionMode4();
        // Seated, the bars keep only the actions of the piece.
        SetFurnitureLock(m_rkGame.GetWindows(), true);
        m_rkGame.SendRequest(BuildDept35Cmd98(kPlace.usHandle, kPlace.ucPosition, kPlace.ucAction));
    }
    pkMain->ClearActivity();
}

// ---- Using a skill ------------------------------------------------------------------------------------------

void GameAction::UseSkillOnTarget(uint16_t usSkillId, float, Char* pkTarget)
{
    // pkTarget is the main character for skills on oneself. Null is allowed too and is sent as
    // handle 0xFFFF.
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->GetStopCount(1) != 0 || pkMain->MatchSequenceGroup(kUseLockedSequenceGroup) != 0 ||
        pkMain->IsMetamorphosed())
        return;
    pkMain->SetMotionMode(0);
    SkillUseRow kRow;
    if (!ReadSkillUseRow(usSkillId, kRow))
    {
        EndSkillUse();
        return;
    }
    if (pkMain->IsKilled())
        return;
    // The kind is tested first, so CheckWeaponReady is not even called for skills that need no
    // weapon.
    if (kRow.uiWeaponKind != kUseAnyWeaponKind && !CheckWeaponReady())
    {
        pkMain->SetPendingSkill(kUseNoSkill);
        pkMain->ClearActivity();
        pkMain->SetArrivalAction(false);
        return;
    }
    if (!IsSkillReady(usSkillId) || pkMain->HasPendingActionTarget())
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextNotReady));
        return;
    }
    // Cleared before the use begins, so that the same key press cannot start the skill twice; from
    // here on the code works with the id passed in.
    pkMain->SetPendingSkill(kUseNoSkill);
    pkMain->ClearActivity();
    // A monster skill of range 50 stops the walk, one of 51 does so only if it cannot be used
    // while moving.
    const bool bMeleeOnMonster = pkTarget != nullptr && pkTarget->IsMob() && kRow.uiRange < kUseMeleeSkillRange;
    if (pkMain->IsMoving() && (bMeleeOnMonster || !IsSkillUsableWhileMoving(usSkillId)))
    {
        // Auto-run and the follow target go first; left set, they could start the character moving
        // again after the stop.
        SetAutoRun(false);
        m_pkFollowTarget = nullptr;
        pkMain->StopMove(1);
        SendDept8Cmd18();
    }
    SkillGatherEvents(pkMain);
    // Leaves a ground-point choice that was still open: SendSkillOnTarget sends only in mode 0 and
    // would otherwise drop this request.
    if (GetActionMode() == 1)
        SetActionMode(0);
    pkMain->ApplyPendingSkillShots();
    // The request goes out whenever the skill has a view row at all: a row that ends before the
    // motion columns only leaves the character without the skill's motion.
    if (FindActiveSkillView(usSkillId) != nullptr)
    {
        pkMain->UseSkillOnTarget(pkTarget, 1, usSkillId);
        // A cast time starts the bar if its window exists; without one the skill counts as fired
        // at once.
        if (kRow.uiCastMs != 0)
        {
            if (auto* pkBar = dynamic_cast<CastingBarWin*>(m_rkGame.GetWindows().m_pkCastingBarWin))
                pkBar->Start(static_cast<int32_t>(kRow.uiCastMs), false);
        }
        else
            pkMain->SetSkillFired(true);
        // Kept in members, with the skill id, so that the skill under way can still be told after
        // this call; 0xFFFF stands for no target.
        m_usSkillTargetHandle = pkTarget != nullptr ? pkTarget->GetHandle() : 0xFFFF;
        m_usSkillIndex = usSkillId;
        SendSkillOnTarget(usSkillId, m_usSkillTargetHandle);
    }
    pkMain->SetArrivalAction(true);
}

// Counterpart of UseSkillOnTarget for a place on the ground. It needs action mode 1 for the
// request to go out. False means the skill was refused; the coordinates are whole world units.
bool GameAction::UseSkillAtPoint(uint16_t usSkillId, float, int32_t iX, int32_t iY)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->GetStopCount(1) != 0 || pkMain->MatchSequenceGroup(kUseLockedSequenceGroup) != 0)
        return false;
    pkMain->SetMotionMode(0);
    const Inventory& rkInventory = Inventory::Get();
    // With an item of this class equipped, the item must be usable and a weapon must be equipped
    // too. Without one, both checks are skipped.
    if (const ItemObject* pkCharm = rkInventory.GetEquippedClass26Item())
    {
        if (!pkCharm->IsUsable())
        {
            CheckWeaponReady();
            pkMain->SetPendingSkill(kUseNoSkill);
            pkMain->ClearActivity();
            pkMain->SetArrivalAction(false);
            return false;
        }
        if (rkInventory.GetEquippedWeapon() == nullptr)
        {
            CheckWeaponReady();
            EndSkillUse();
            return false;
        }
    }
    if (pkMain->IsMetamorphosed() || pkMain->IsKilled())
        return false;
    if (!IsSkillReady(usSkillId) || pkMain->HasPendingActionTarget())
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextNotReady));
        return true;
    }
    pkMain->StopMove(1);
    pkMain->ClearActivity();
    pkMain->SetPendingSkill(kUseNoSkill);
    if (pkMain->IsMoving() && !IsSkillUsableWhileMoving(usSkillId))
    {
        SetAutoRun(false);
        m_pkFollowTarget = nullptr;
        pkMain->StopMove(1);
        SendDept8Cmd18();
    }
    SkillGatherEvents(pkMain);
    SkillUseRow kRow;
    const bool bRow = ReadSkillUseRow(usSkillId, kRow);
    // An unreadable row or an unready weapon falls through to EndSkillUse, which also closes the
    // point choice by taking mode 1 back to 0.
    if (bRow && (kRow.uiWeaponKind == kUseAnyWeaponKind || CheckWeaponReady()))
    {
        pkMain->UseSkillAtPoint(static_cast<uint32_t>(iX), static_cast<uint32_t>(iY), 1, usSkillId);
        if (kRow.uiCastMs != 0)
        {
            if (auto* pkBar = dynamic_cast<CastingBarWin*>(m_rkGame.GetWindows().m_pkCastingBarWin))
                pkBar->Start(static_cast<int32_t>(kRow.uiCastMs), false);
        }
        else
        {
            CharSkillViewRow kView;
            // An instant skill sets the server position to the chosen point and counts as fired,
            // unless its view row has cast step 1. A missing view row is treated like any other
            // step.
            if (!(CharSkillViewRow::Find(usSkillId, kView) && kView.iCastStep == 1))
            {
                pkMain->SetServerPosition(static_cast<float>(iX), static_cast<float>(iY));
                pkMain->SetSkillFired(true);
            }
        }
        // A point skill has no target, so the handle of an earlier skill must not linger here.
        m_usSkillTargetHandle = 0xFFFF;
        m_usSkillIndex = usSkillId;
        SendSkillAtPosition(usSkillId, iX, iY);
        pkMain->SetArrivalAction(true);
        return true;
    }
    EndSkillUse();
    return false;
}

// rkPoint holds a hit only when this returns true. An installed pick function replaces the world's
// own pick completely: if it finds nothing, the world is not asked as a second try.
bool GameAction::PickGroundUnderCursor(NiPoint3& rkPoint)
{
    if (GetGameSeams().kPickUnderCursor)
    {
        GameHit kHit;
        if (!GetGameSeams().kPickUnderCursor(&m_rkGame, kHit) || kHit.iKind == 0)
            return false;
        rkPoint = NiPoint3(kHit.afPoint[0], kHit.afPoint[1], kHit.afPoint[2]);
        return true;
    }
    WorldMap& rkWorld = WorldMap::Get();
    // The camera is asked for only once the world is initialised; otherwise there is nothing to
    // pick.
    NiCamera* pkCamera = rkWorld.IsInitialized() ? rkWorld.GetCamera() : nullptr;
    if (pkCamera == nullptr)
        return false;
    const UiWindowManager& kUi = UiWindowManager::Get();
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    // The short circuit matters: the ray is filled in by the first call and used by the second.
    return pkCamera->WindowPointToRay(kUi.GetPointerX(), kUi.GetPointerY(), kOrigin, kDirection) &&
           rkWorld.PickGround(kOrigin, kDirection, rkPoint, nullptr);
}

// True means the point was taken, either because it is in range or because a walk towards it
// began. bClick matters only out of range, where without a click nothing starts and the choice
// stays open.
bool GameAction::ChooseGroundPoint(bool bClick)
{
    MainChar* pkMain = g_PKMAINCHAR;
    NiPoint3 kPoint;
    if (pkMain == nullptr || !PickGroundUnderCursor(kPoint))
        return false;
    // Whole units toward zero, as the request carries them.
    m_iGroundSkillX = static_cast<int32_t>(kPoint.x);
    // The cast drops the fraction, so -12.7 becomes -12, not -13. The range test below still uses
    // the exact point.
    m_iGroundSkillY = static_cast<int32_t>(kPoint.y);
    const uint16_t usSkill = pkMain->GetPendingSkill();
    SkillUseRow kRow;
    // An unreadable row gives range 0, which only a point exactly under the character meets.
    const float fRange = ReadSkillUseRow(usSkill, kRow) ? static_cast<float>(kRow.uiRange) : 0.0f;
    if (SkillFlatDistance(pkMain->GetPosition(), kPoint) <= fRange)
    {
        if (UseSkillAtPoint(usSkill, m_rkGame.GetFrameTimeNow(), m_iGroundSkillX, m_iGroundSkillY))
            SetActionMode(2);
        return true;
    }
    if (!bClick)
        return false;
    // Activity 6 goes with the walk, with the skill's range as the distance to stop at. The
    // pending skill and the stored point are what RunGroundSkillActivity needs afterwards.
    WalkToPoint(kPoint, fRange, 6);
    return true;
}

// ---- Requests -----------------------------------------------------------------------------------------------

bool GameAction::PrepareSkillRequest(uint16_t usSkillId)
{
    SkillUseRow kRow;
    if (!ReadSkillUseRow(usSkillId, kRow))
        return false;
    // Nothing is deducted here; the SP is only compared with the reduced cost.
    if (PlayerCharData::Get().GetSP() < SkillSpCost(kRow))
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextTooLittleSp));
        return false;
    }
    // A walking main character runs for the skill.
    MainChar* pkMain = g_PKMAINCHAR;
    // Act mode 1 is walking and 2 running. The change is made locally and sent as well, ahead of
    // the skill request, so both sides agree on the pace.
    if (pkMain != nullptr && pkMain->GetActMode() == 1)
    {
        pkMain->SetActMode(2);
        m_rkGame.SendRequest(BuildDept8Cmd8(2));
    }
    return true;
}

// Mode 0 is the gate: sending sets mode 2, so a further call sends nothing until the mode is back
// at 0. A cancelled cast or too little SP leaves the mode as it was.
void GameAction::SendSkillOnTarget(uint16_t usSkillId, uint16_t usTarget)
{
    if (GetActionMode() != 0 || m_rkGame.Battle().IsCastCancelled())
        return;
    if (!PrepareSkillRequest(usSkillId))
        return;
    SendDept8Cmd18();
    m_rkGame.SendRequest(BuildSkillOnTarget(usSkillId, usTarget));
    SetActionMode(2);
}

void GameAction::SendSkillAtPosition(uint16_t usSkillId, int32_t iX, int32_t iY)
{
    // Same gate as for a target, but from mode 1, since a point skill always passes through the
    // point choice first.
    if (GetActionMode() != 1 || m_rkGame.Battle().IsCastCancelled())
        return;
    if (!PrepareSkillRequest(usSkillId))
        return;
    m_rkGame.SendRequest(BuildSkillAtPosition(usSkillId, iX, iY));
    // Set only after the request has gone out, so a refusal above keeps the point choice open.
    SetActionMode(2);
}
