#pragma once
// The in-game state's side of the guild-war windows, the guild menus and the guild-tendency box:
// events 45, 48 and 49 reach the war windows, the war notices of the state's own handlers show in
// the notice window, the board's wheel scrolls through the state, the guild controller's events
// for the state (40, 44, 45, 48, 49) reach its event handler, and an accepted guild-tendency item
// opens the tendency box whose confirmation sends 29/180.
void InstallGameGuildWarWindows();

#include <cstdint>
class PgEventSink;
// An accepted guild-tendency item in the bag slot: the tendency box opens (nothing without its
// scene); its confirmation sends 29/180 with the chosen tendency and the slot.
void AskGuildTendency(uint32_t uiSlot);
// Hands an event of the guild controller's owner on to the in-game state's handler when it is
// one of the state's (40, 44, 45, 48, 49); nothing outside the world.
void ForwardGuildControllerEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender);
