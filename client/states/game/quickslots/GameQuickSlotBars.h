#pragma once
// The in-game state's quick-slot bars: where each bar's three bytes sit in the layout record, the
// refresh of one bar window, the walk over the bar windows of the window set, and the pending
// item entries completed by an arriving action-list cell.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>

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

// A bar window made current for its layout record: its length handle placed at the record's
// visible slot count and its slots refreshed from the shortcut data at its page (a shown bar writes
// its page and count back into its record). Nothing for null or a window that is not a bar.
class PgWin;
void RefreshQuickSlotBar(PgWin* pkWin);

// Runs the operation on every quick-slot bar window of the set that exists (the main bar, then
// each sub-bar; horizontal before vertical).
class ShortCutWin;
struct GameWindows;
void ForEachShortCutBar(GameWindows& rkWindows, const std::function<void(ShortCutWin&)>& kDo);

// An action-list cell (list 15) that arrives while a bar waits for it becomes that bar's entry.
class ItemObject;
void CompletePendingQuickSlotItems(uint32_t uiSlot, const ItemObject* pkItem);
