#pragma once
// The in-game state's side of the world as a drop target: how a drag reads as an item payload
// (only the slot records of the game's windows), the sound, the player's position, the
// inventories, the quest counts and the academy compensation slots the drop and its request use.
// Main thread only.

// Installs the drop target's hooks (part of InstallGameState).
void InstallGameItemDrop();
