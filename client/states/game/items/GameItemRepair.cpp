// The in-game state's side of the item repair: the owner operations of the repair window and the
// durability watcher (the items owner, GameItems), the repair kit's item-target step (the kit's
// cell dimmed, the inventory opened modal, the kit handed to the repair window, the item-target
// mode on), the Escape of the targeting, and event 70's hand-over of the chosen item to the
// repair window.
#include "client/states/game/action/GameMouseState.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/characters/items/Inventory.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/repair/ItemDurabilityWatcher.h"
#include "client/windows/items/repair/ItemRepairWin.h"

namespace
{
// The inventory window's cell of a bag or equipment location (null for another location or
// without the window).
InvWin* RepairCellOf(GameFrameWork* pkState, uint16_t usLocation)
{
    auto* pkInventory = dynamic_cast<InventoryWin*>(pkState->GetWindows().m_pkInventoryWin);
    if (pkInventory == nullptr)
        return nullptr;
    const uint32_t uiType = LocationType(usLocation);
    const uint32_t uiSlot = LocationSlot(usLocation);
    if (uiType == kInvBag)
        return pkInventory->GetBagCell(uiSlot);
    if (uiType == kInvEquipment)
        return pkInventory->GetEquipCell(uiSlot);
    return nullptr;
}

// The owner of the item windows the repair serves: the owner of the live watcher (null outside
// the game).
GameItems* RepairState()
{
    ItemDurabilityWatcher* pkWatcher = GetDurabilityWatcher();
    return pkWatcher != nullptr ? dynamic_cast<GameItems*>(pkWatcher->GetRepairOwner()) : nullptr;
}
}  // namespace

// The kit's item-target step: false (nothing done) without a repair window.
bool GameItems::BeginRepairTarget(uint32_t uiSlot)
{
    ItemRepairWin* pkRepair = GetItemRepairWin();
    if (pkRepair == nullptr || uiSlot >= kBagSlots)
        return false;
    UiWindowManager& kUi = UiWindowManager::Get();
    PgWin* pkInventory = m_rkGame.GetWindows().m_pkInventoryWin;
    if (IsRepairInventoryShown())
        kUi.CloseWindow(pkInventory);
    DimRepairCell(MakeLocation(kInvBag, uiSlot), true);
    if (pkInventory != nullptr)
        kUi.OpenModal(pkInventory);
    pkRepair->SetKit(uiSlot);
    GameMouseState::Get().iRepairMode = GameMouseState::kRepairChoosing;
    return true;
}

ItemRepairWin* GameItems::GetItemRepairWin()
{
    return dynamic_cast<ItemRepairWin*>(m_rkGame.GetWindows().m_pkItemRepairWin);
}

bool GameItems::HasRepairInventoryWin() const
{
    return m_rkGame.GetWindows().m_pkInventoryWin != nullptr;
}

bool GameItems::IsRepairInventoryShown() const
{
    PgWin* pkInventory = m_rkGame.GetWindows().m_pkInventoryWin;
    return pkInventory != nullptr && UiWindowManager::Get().IsOpen(pkInventory) && pkInventory->IsVisible();
}

void GameItems::ReopenRepairInventory()
{
    PgWin* pkInventory = m_rkGame.GetWindows().m_pkInventoryWin;
    if (pkInventory == nullptr)
        return;
    UiWindowManager::Get().CloseWindow(pkInventory);
    UiWindowManager::Get().OpenWindow(pkInventory);
}

void GameItems::DimRepairCell(uint16_t usLocation, bool bDim)
{
    if (InvWin* pkCell = RepairCellOf(&m_rkGame, usLocation))
        pkCell->SetDimmed(bDim);
}

void GameItems::EndRepairTargeting()
{
    GameMouseState::Get().iRepairMode = GameMouseState::kRepairOff;
    InventoryMode = 0;
    // The step is over: the next kit may start its own.
    ItemTargetSelectionPending() = false;
}

bool HasItemTargetInventoryWin()
{
    GameItems* pkItems = RepairState();
    return pkItems != nullptr && pkItems->HasRepairInventoryWin();
}

bool BeginItemTargetRepair(uint32_t uiSlot)
{
    GameItems* pkItems = RepairState();
    return pkItems != nullptr && pkItems->BeginRepairTarget(uiSlot);
}

void InstallGameItemRepair()
{
    // Escape while the targeting is on (choosing, or cancelled by the frame's logic) ends the repair.
    GameSeams& rkSeams = GetGameSeams();
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (eOperation == GameOperation::kEscapeRepairTargeting && pkState != nullptr)
        {
            ItemRepairWin* pkRepair = pkState->Items().GetItemRepairWin();
            // Without a running targeting the Escape key is not the repair's: answered here, not
            // passed on as a part nobody built.
            if (GameMouseState::Get().iRepairMode == GameMouseState::kRepairOff || pkRepair == nullptr ||
                pkRepair->GetKit() == nullptr)
                return false;
            pkRepair->Cancel();
            return true;
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };

    // Event 70: the chosen item becomes the target (the state then opens the window modal).
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kItemRepairTake)
        {
            if (ItemRepairWin* pkRepair = pkState != nullptr ? pkState->Items().GetItemRepairWin() : nullptr)
                pkRepair->SetTarget(static_cast<uint16_t>(uiA));
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };
}
