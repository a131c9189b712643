#pragma once
// What the quick-slot bar windows do for the in-game state when their layout is applied: show a
// page (the page set, the bar's framework message 134 posted, the page number shown) and refresh
// a bar (its frame chosen for the slot count, its slots refreshed). The bar windows' library
// installs both at start-up; an operation nobody installed is reported once and passed over.
// Main thread only.
#include <cstdint>
#include <functional>

class PgWin;

struct QuickSlotBarHooks
{
    std::function<void(PgWin* pkBar, uint8_t ucPage)> kShowPage;
    std::function<void(PgWin* pkBar, uint8_t ucSlotCount)> kRefreshBar;
};

QuickSlotBarHooks& GetQuickSlotBarHooks();

class ActionShortcut;

// What a used quick slot hands on: an item to the inventory window's uses (an equipment slot, or
// a bag slot with the use flag) and an action entry to the action window's uses. The item-use
// and action windows' libraries install them; an uninstalled one is reported once.
class GameFrameWork;

struct QuickSlotUseHooks
{
    std::function<void(GameFrameWork* pkState, uint32_t uiEquipSlot)> kUseEquipmentSlot;
    std::function<void(GameFrameWork* pkState, uint32_t uiBagSlot, uintptr_t uiFlag)> kUseBagSlot;
    std::function<void(const ActionShortcut& kEntry)> kUseAction;
};

QuickSlotUseHooks& GetQuickSlotUseHooks();
