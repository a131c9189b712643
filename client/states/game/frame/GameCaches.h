#pragma once
// What the game keeps for the whole run and lets go at the program's end, before the engine's
// objects are counted: the quick slots' entries, the items of the inventories, the storages and the
// trade, the icon sheets and the game's run-long listeners (the wedding listener, the guild-house
// name dialog).

// Installs the program's end-of-run release as the application's game owner (its shut-down's
// game caches step).
void InstallGameCaches();
// The release itself (installed by InstallGameCaches; tests call it directly).
void ReleaseGameCaches();
