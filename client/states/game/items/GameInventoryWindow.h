#pragma once
// What the in-game state does with its inventory window and the entry and frame steps beside it:
// the item handlers' cell changes reach the window's cells (bag, equipment, compensation page),
// the bag-list, entry-list and list-answer events refresh its item pages, the dim and undim
// operation (framework messages 221 and 222, the item-use node) dims its bag cells; on entering
// the world the ride-pet (unless mounted), item-upgrade, NPC dialog, kingdom-quest and item
// tooltip windows close; and every frame the automatic pick-up runs while the main character's
// pick-up effect is on. Main thread only.

#include <cstdint>

class ItemObject;

// The inventory window (when it exists) shows the item (null empties it) in a cell of the bag (9),
// list 2 (2) or equipment (8); the production window's materials follow. Answers the window's
// handler byte: 1 when a cell took it, 0 otherwise (no window, another inventory type).
uint8_t SetInventoryWindowCell(uint32_t uiType, uint32_t uiSlot, ItemObject* pkItem);

// Installs these receivers (each passes what it does not take to the one installed before it).
void InstallGameInventoryWindow();
