#pragma once
// What the quick-slot bar windows do for the in-game state when their layout is applied: show a
// page (the page set, the bar's framework message 134 posted, the page number shown) and refresh
// a bar (its frame chosen for the slot count, its slots refreshed); and what a swap of a bar's
// orientation takes of them. The bar windows' library installs them at start-up; an operation
// nobody installed is reported once and passed over.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>

class PgWin;

// The quick-slot layout record: from byte 8, three bytes for each bar (0 the main bar, 1-4 the
// extra bars): its slot count, its page and its orientation (1 vertical).
enum class QuickSlotBarField : size_t
{
    kSlotCount = 0,
    kPage = 1,
    kOrientation = 2,
};
constexpr size_t QuickSlotLayoutByte(uint32_t uiBar, QuickSlotBarField eField)
{
    return 8 + 3 * static_cast<size_t>(uiBar) + static_cast<size_t>(eField);
}

struct QuickSlotBarHooks
{
    std::function<void(PgWin* pkBar, uint8_t ucPage)> kShowPage;
    std::function<void(PgWin* pkBar, uint8_t ucSlotCount)> kRefreshBar;
    // What a swap between a bar's two windows takes of them: the preparation of the window to
    // show (its slot refresh), a window's page read and set, the three layout steps of a window
    // just opened, and the refresh of its slots.
    std::function<void(PgWin* pkBar)> kPrepareSwap;
    std::function<int32_t(PgWin* pkBar)> kGetPage;
    std::function<void(PgWin* pkBar, int32_t iPage)> kSetPage;
    std::function<void(PgWin* pkBar)> kLayOut;
    std::function<void(PgWin* pkBar)> kRefreshSlots;
};

QuickSlotBarHooks& GetQuickSlotBarHooks();

// What a used quick slot hands on: an item to the inventory window's uses (an equipment slot, or
// a bag slot with the use flag). The item-use library installs them; an uninstalled one is
// reported once. (An action entry goes to the action window: GameFrameWork::UseActionShortcut.)
class GameFrameWork;

struct QuickSlotUseHooks
{
    std::function<void(GameFrameWork* pkState, uint32_t uiEquipSlot)> kUseEquipmentSlot;
    std::function<void(GameFrameWork* pkState, uint32_t uiBagSlot, uintptr_t uiFlag)> kUseBagSlot;
};

QuickSlotUseHooks& GetQuickSlotUseHooks();

// Runs the operation on every quick-slot bar window of the set that exists (the main bar, then
// each sub-bar; horizontal before vertical).
class ShortCutWin;
struct GameWindows;
void ForEachShortCutBar(GameWindows& rkWindows, const std::function<void(ShortCutWin&)>& kDo);

// An action-list cell (list 15) that arrives while a bar waits for it becomes that bar's entry.
class ItemObject;
void CompletePendingQuickSlotItems(uint32_t uiSlot, const ItemObject* pkItem);
