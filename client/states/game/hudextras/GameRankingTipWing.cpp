/*
 * Connects the beginner tips and the wing windows to the running game state. One half is GameHud
 * methods that answer what those windows ask, from the main character, the option record, the maps
 * owner and the server requests. The other half wraps the step, operation and event-window
 * handlers already in place and fills two hooks that receive no state. Those two find their state
 * through a shared static pointer, which is set on world entry and tested with IsLive before use.
 * A tip normally runs from RaiseBeginnerTip, through a waiting marker above the character, to a
 * click that opens the tip window.
 */
#include "client/states/game/hudextras/GameRankingTipWing.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/CharacterOptionRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/tips/NewbieToolTipWin.h"
#include "client/windows/worldmap/WingPlaces.h"
#include "client/windows/worldmap/WingStoneMapWin.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "engine/core/scene/nodes/NiNode.h"

namespace
{
constexpr uintptr_t kHudMsgWingPlaceList = 224;
// The first row value not handled here: place rows are 0 to 4, and a menu value of 5 or more goes
// on to the next receiver.
constexpr uintptr_t kHudWingMenuListPage = 5;
constexpr uintptr_t kHudPickBeginnerTip = 10;
constexpr int32_t kHudEntryTip = 1;

// The state whose tip mark the world's picks may hit (set on entering the world).
GameFrameWork*& HudTipState()
{
    // Null until the first world entry and not reset here, so it can outlive the state it names.
    // Readers must pass it through GameFrameWork::IsLive before they dereference it.
    static GameFrameWork* s_pkState = nullptr;
    return s_pkState;
}

// Gives null for a missing state, a window not yet created or a window of another type, so callers
// need just one null test.
NewbieToolTipWin* HudTipWinOf(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<NewbieToolTipWin*>(pkState->GetWindows().m_pkNewbieToolTipWin) : nullptr;
}

// The mark hangs in the world's tooltip layer, which a map load empties: it goes back in once
// the world is there again.
void HudAttachTipMark(NewbieToolTipWin* pkTips)
{
    // A marker that already has a parent is left alone, which makes this cheap enough to call on
    // each tip step.
    NiRefPtr<NiNode> spMarker = pkTips != nullptr ? pkTips->GetMarkerNode() : NiRefPtr<NiNode>();
    if (!spMarker || spMarker->GetParent() != nullptr || !WorldMap::Get().IsInitialized())
        return;
    if (NiNode* pkLayer = WorldMap::Get().GetTooltipLayer())
    {
        pkLayer->AttachChild(spMarker.get());
        // The node has just gained a new parent, so its world transform and its inherited effects
        // and properties are brought up to date before it is drawn.
        spMarker->Update(0.0f, false);
        spMarker->UpdateEffects();
        spMarker->UpdateProperties();
    }
}

// On entering the world: the tip states from the character's options, the marker in the world's
// overlay layer, and the entry tip.
void HudSetUpTipsOnEntry(GameFrameWork* pkState)
{
    NewbieToolTipWin* pkTips = HudTipWinOf(pkState);
    if (pkTips == nullptr)
        return;
    HudTipState() = pkState;
    // The states must be loaded before the entry tip is raised, because RaiseBeginnerTip drops a
    // tip whose state is not 1.
    pkTips->ReloadTipStates();
    HudAttachTipMark(pkTips);
    pkState->Hud().RaiseBeginnerTip(kHudEntryTip);
}
}  // namespace

// ---- Owner of the beginner tips -------------------------------------------------------------------------------

uint32_t GameHud::GetTipCharacterLevel()
{
    return PlayerCharData::Get().GetLevel();
}

// Without a main character it answers false and leaves rkPoint untouched, so the caller must test
// the result first.
bool GameHud::GetTipHeadPoint(NiPoint3& rkPoint)
{
    if (g_PKMAINCHAR == nullptr)
        return false;
    rkPoint = g_PKMAINCHAR->GetLookAtCameraPoint();
    return true;
}

uint32_t GameHud::GetTipMask()
{
    return GetCharacterOptionRecord().uiTipBits;
}

// Changes the option record in memory; nothing is written to a file here.
void GameHud::SetTipMask(uint32_t uiMask)
{
    GetCharacterOptionRecord().uiTipBits = uiMask;
}

void GameHud::ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar)
{
    m_rkGame.ListWheelScroll(pkList, pkBar);
}

// Does nothing unless the tip's state is 1, so callers may raise the same tip repeatedly without
// checking first.
void GameHud::RaiseBeginnerTip(int32_t iTip)
{
    NewbieToolTipWin* pkTips = HudTipWinOf(&m_rkGame);
    if (pkTips != nullptr && pkTips->GetTipState(iTip) == 1)
        pkTips->OnTipEvent(iTip);
}

void GameHud::OpenWaitingBeginnerTip()
{
    NewbieToolTipWin* pkTips = HudTipWinOf(&m_rkGame);
    if (pkTips == nullptr)
        return;
    if (NiRefPtr<NiNode> spMarker = pkTips->GetMarkerNode())
        spMarker->SetAppCulled(true);
    // Once the waiting flag is off, the kTooltipActive hook answers false and the world's click
    // stops picking the marker.
    pkTips->SetTipWaiting(false);
    UiWindowManager::Get().OpenWindow(pkTips);
}

// ---- Owner of the goddess-wing windows -------------------------------------------------------------------------

void GameHud::PrintSystemMessage(const char* pcText)
{
    m_rkGame.PrintSystemMessage(pcText);
}

bool GameHud::GetCurrentMapName(char (&racName)[12])
{
    return m_rkGame.Maps().GetCurrentMapName(racName);
}

void GameHud::SendWingSave(uint8_t ucPlace)
{
    m_rkGame.SendRequest(BuildDept6Cmd20(ucPlace));
}

void GameHud::SendWingFly(uint8_t ucPlace)
{
    m_rkGame.SendRequest(BuildDept6Cmd22(ucPlace));
}

void GameHud::ShowWingPlaceList()
{
    m_rkGame.PostFrameWorkMessage(kHudMsgWingPlaceList, 0, 0);
}

void GameHud::SetInventoryCellDimmed(int32_t iCell, bool bDimmed)
{
    auto* pkInventory = dynamic_cast<InventoryWin*>(m_rkGame.GetWindows().m_pkInventoryWin);
    // The sign is tested before the cast below: a cell of -1 would otherwise become 4294967295.
    if (pkInventory == nullptr || iCell < 0)
        return;
    if (InvWin* pkCell = pkInventory->GetBagCell(static_cast<uint32_t>(iCell)))
        pkCell->SetDimmed(bDimmed);
}

WingStoneWin* GameHud::GetWingStoneWin()
{
    return dynamic_cast<WingStoneWin*>(m_rkGame.GetWindows().m_pkWingStoneWin);
}

WingStoneMapWin* GameHud::GetWingStoneMapWin()
{
    return dynamic_cast<WingStoneMapWin*>(m_rkGame.GetWindows().m_pkWingStoneMapWin);
}

// The result is read back from the window manager after the request, so a map window that was not
// created or did not open gives false.
bool GameHud::OpenWingStoneMap()
{
    m_rkGame.Interface().OpenWingStoneMapWin();
    PgWin* pkMap = m_rkGame.GetWindows().m_pkWingStoneMapWin;
    return pkMap != nullptr && UiWindowManager::Get().IsOpen(pkMap);
}

void GameHud::CloseWingStoneMap()
{
    m_rkGame.Interface().CloseWingStoneMapWin();
}

// Each call wraps the handlers present at that moment, so the order of installs decides who sees a
// step or operation first, and a second call would add another layer.
void InstallGameRankingTipWingWindows()
{
    GameSeams& rkSeams = GetGameSeams();
    // The earlier handler is copied before the assignment below replaces it; the lambda keeps that
    // copy to pass on what it does not take.
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kTipWindow)
        {
            // The marker stays above the character's head.
            if (NewbieToolTipWin* pkTips = HudTipWinOf(pkState))
            {
                // Attaching comes before following, so a marker dropped by a map load is back in
                // the layer when it is placed.
                HudAttachTipMark(pkTips);
                pkTips->FollowCharacter();
            }
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (pkState != nullptr)
        {
            if (eOperation == GameOperation::kWingStoneMenu && uiA < kHudWingMenuListPage)
            {
                // A row of the place list: its text and map id become the wing window's choice.
                WingPlaces kPlaces;
                WingStoneWin* pkWing = pkState->Hud().GetWingStoneWin();
                // A failed read or a row past the list's count leaves the current choice as it is,
                // yet the operation still counts as handled.
                if (pkWing != nullptr && ReadOwnWingPlaces(kPlaces) && uiA < kPlaces.uiCount)
                {
                    const int32_t iMap = kPlaces.akPlaces[uiA].sMapId;
                    // The entry index starts at 0 while the row text is numbered from 1: uiA 2
                    // selects entry 2 with the text of row 3.
                    pkWing->SelectEntry(static_cast<int32_t>(uiA),
                                        GameHud::WingStoneMenuRowText(static_cast<uint32_t>(uiA + 1), iMap).c_str(),
                                        iMap);
                }
                return true;
            }
            if (eOperation == GameOperation::kWorldObjectClicked && uiA == kHudPickBeginnerTip)
            {
                // World clicks with another kind in uiA, such as ground items, pass down the
                // chain.
                pkState->Hud().OpenWaitingBeginnerTip();
                return true;
            }
            // The tips join the entry's window set-up, which goes on to its other receivers.
            if (eOperation == GameOperation::kEntryWindows)
                HudSetUpTipsOnEntry(pkState);
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
    // The tips that the own character (its first stop, a hostile target) raises.
    GetMainCharHooks().kBeginnerTip = [](int32_t iTip) {
        GameFrameWork* pkState = HudTipState();
        if (GameFrameWork::IsLive(pkState))
            pkState->Hud().RaiseBeginnerTip(iTip);
    };
    // The world's click picks the tip mark while a tip waits for it.
    GetWorldPickHooks().kTooltipActive = [] {
        GameFrameWork* pkState = HudTipState();
        if (!GameFrameWork::IsLive(pkState))
            return false;
        NewbieToolTipWin* pkTips = HudTipWinOf(pkState);
        return pkTips != nullptr && pkTips->IsTipWaiting();
    };
    GameEventWindowHooks& rkEventHooks = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEventHooks.kWindowOp;
    rkEventHooks.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        // Looked up anew for each operation, so no pointer to a closed or replaced window is kept.
        // The two wing operations end here even when it is null.
        WingStoneWin* pkWing = pkState != nullptr ? pkState->Hud().GetWingStoneWin() : nullptr;
        if (eOp == GameEventWindowOp::kWingStoneRebuild)
        {
            if (pkWing != nullptr)
                pkWing->RefreshTitle();
            return;
        }
        if (eOp == GameEventWindowOp::kWingStoneRecordSlot)
        {
            if (pkWing != nullptr)
                pkWing->SetItemSlot(static_cast<int32_t>(uiA));
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };
}
