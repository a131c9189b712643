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
