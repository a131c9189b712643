#pragma once
// Start-up wiring of the map windows to the game: the NPC icons' quest marks ask the character
// manager for the NPC of their handle and the quest book for the best quest to mark above it, and
// every mini map makes its full map window.
// Called by the in-game state's installation (InstallGameState), before the application starts.
void InstallMapWindowHooks();
