/*
 * Ties the in-game state to its item windows by wrapping three shared callbacks: window events,
 * operations and frame steps. Each wrapper takes the cases it knows and passes the rest to the
 * callback it replaced, or reports the case by name when there was none. It therefore has to be
 * installed after the receivers it should pass on to. Cell changes do not use the callbacks: the
 * item handlers call SetInventoryWindowCell directly.
 */
#include "client/states/game/items/GameInventoryWindow.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/production/ProductionWin.h"

#include <functional>
#include <utility>

namespace
{
// Null for a null state, a window not yet created, or a window of another class, so callers need a
// single check.
InventoryWin* InventoryOf(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<InventoryWin*>(pkState->GetWindows().m_pkInventoryWin) : nullptr;
}

// Entering the world: the ride-pet window closes unless the character is mounted, the item-upgrade
// window closes and any NPC dialog ends, the kingdom-quest window closes and the item tooltip hides.
void CloseWindowsOnEntry(GameFrameWork& rkState)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    GameWindows& rkWindows = rkState.GetWindows();
    const MainChar* pkMain = g_PKMAINCHAR;
    // Without a main character nobody is mounted, so the window closes in that case too.
    if (rkWindows.m_pkRidePetWin != nullptr && (pkMain == nullptr || !pkMain->HasLinkedObject()))
        kUi.CloseWindow(rkWindows.m_pkRidePetWin);
    rkState.Interface().CloseItemUpgradeWin(false);
    rkState.Npc().SendDept8Cmd11();
    rkState.Events().CloseKingdomQuestWin();
    if (PgWin* pkTooltip = GameTooltips::Get().pkItem; pkTooltip != nullptr && pkTooltip->IsVisible())
        pkTooltip->SetVisible(false);
}

// The frame's automatic pick-up: while the main character's pick-up effect is on and it is not
// shown as its mini-house.
void AutoPickUp(GameFrameWork& rkState)
{
    const MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain != nullptr && pkMain->IsWeaponEffectEnabled() && !pkMain->IsRemovedState())
        rkState.Items().PickUpAllNearbyItems();
}

// True means the event is taken. That holds even without an inventory window, so a missing window
// neither reaches the next receiver nor gets reported.
bool TakeInventoryEvent(GameWindowEvent eEvent)
{
    InventoryWin* pkWin = InventoryWin::GetCurrent();
    switch (eEvent)
    {
    case GameWindowEvent::kRefreshInventory:
        if (pkWin != nullptr)
            pkWin->RefreshCompensationPage();
        return true;
    case GameWindowEvent::kRefreshEntryList:
        if (pkWin != nullptr)
            pkWin->RefreshChargedPage();
        return true;
    // On_NC_ITEM_ENTRYLIST_ACK posts this for an answer with no entries, so the page goes back
    // instead of refreshing.
    case GameWindowEvent::kEntryListAnswered:
        if (pkWin != nullptr)
            pkWin->StepChargedPageBack();
        return true;
    default:
        return false;
    }
}
}  // namespace

uint8_t SetInventoryWindowCell(uint32_t uiType, uint32_t uiSlot, ItemObject* pkItem)
{
    InventoryWin* pkWin = InventoryWin::GetCurrent();
    // The production window is refreshed below even when no cell took the item, because this
    // result only covers the inventory window.
    const uint8_t ucSet = pkWin != nullptr && pkWin->SetCellObject(uiType, pkItem, uiSlot) ? 1 : 0;
    // The materials held may have changed.
    if (ProductionController* pkProduction = GetProductionController())
        if (ProductionWin* pkProductionWin = pkProduction->GetProductionWin())
            pkProductionWin->RefreshMaterials();
    return ucSet;
}

void InstallGameInventoryWindow()
{
    GameMessageWindowSeams& rkWindowSeams = GetGameMessageWindowSeams();
    // The previous callback has to be taken out before the assignment below overwrites it; the
    // lambda keeps its own copy.
    auto kNextEvent = std::move(rkWindowSeams.kEvent);
    rkWindowSeams.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (TakeInventoryEvent(eEvent))
            return;
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };

    GameSeams& rkSeams = GetGameSeams();
    auto kNextOperation = std::move(rkSeams.kOperation);
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (eOperation == GameOperation::kInventoryCellsDimmed)
        {
            if (InventoryWin* pkWin = InventoryOf(pkState))
            {
                // The first argument selects the direction: nonzero dims, 0 restores.
                if (uiA != 0)
                    pkWin->DimAllCells();
                else
                    pkWin->UndimAllCells();
            }
            return true;
        }
        // A null state fails this test, so the operation goes on to the next receiver, unlike the
        // dimming above, which is taken in any case.
        if (eOperation == GameOperation::kEntryCloseWindows && pkState != nullptr)
        {
            CloseWindowsOnEntry(*pkState);
            return true;
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
    auto kNextStep = std::move(rkSeams.kStep);
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // The step ends here even for a null state and is not passed on.
        if (eStep == GameStep::kAutoPickUp)
        {
            if (pkState != nullptr)
                AutoPickUp(*pkState);
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
