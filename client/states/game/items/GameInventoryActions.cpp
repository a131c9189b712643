// GameItems as the owner of the inventory's item actions: the modifier keys, the hand-over
// of a bag slot to the item-use node, the mini-house inventory and the private store's mode and
// id as the store messages left them.
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/items/GameStoreState.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/input/NiInputKeyboard.h"

namespace
{
// The keyboard's compact codes of the Control keys (the right one is 107, not its scan code 0x9D).
constexpr uint32_t kActionKeyLeftCtrl = 0x1D;
constexpr uint32_t kActionKeyRightCtrl = 107;
}  // namespace

bool GameItems::IsCtrlHeld() const
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    return pkKeyboard != nullptr && (pkKeyboard->IsKeyDown(kActionKeyLeftCtrl) || pkKeyboard->IsKeyDown(kActionKeyRightCtrl));
}

bool GameItems::IsShiftPressedThisFrame() const
{
    return UiWindowManager::Get().IsShiftPressed();
}

void GameItems::UseThroughItemNode(uint32_t uiSlot)
{
    UseBagItem(&m_rkGame, uiSlot);
}

void GameItems::OpenMiniHouseInventory()
{
    if (m_rkGame.GetWindows().m_pkMiniHouseInventoryWin != nullptr)
        UiWindowManager::Get().OpenWindow(m_rkGame.GetWindows().m_pkMiniHouseInventoryWin);
}

int32_t GameItems::GetPrivateStoreMode() const
{
    return GameStoreState::Get().ucMode;
}

uint16_t GameItems::GetPrivateStoreId() const
{
    return GameStoreState::Get().usBrowsedHandle;
}
