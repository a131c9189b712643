#pragma once
// What the in-game state does with its inventory window and the entry and frame steps beside it:
// the item handlers' cell changes reach the window's cells (bag, equipment, compensation page),
// the bag-list, entry-list and list-answer events refresh its item pages, the dim and undim
// operation (framework messages 221 and 222, the item-use node) dims its bag cells; on entering
// the world the ride-pet (unless mounted), item-upgrade, NPC dialog, kingdom-quest and item
// tooltip windows close; and every frame the automatic pick-up runs while the main character's
// pick-up effect is on. Main thread only.

// Installs these receivers (each passes what it does not take to the one installed before it).
void InstallGameInventoryWindow();
