#pragma once
// The bank and academy storages of the in-game state as the item and NPC menu handlers fill them:
// a single storage item (12/1 to a storage or academy location) and the bank NPC's storage list
// (15/8). A storage window already shown refreshes its cells. Main thread only.
#include <cstdint>
#include <span>

class ItemObject;

// The bank storage (inventory type 6) and the academy storage (type 0) keep the item (null
// empties the slot); a slot beyond the storage changes nothing.
void SetBankStorageItem(uint32_t uiSlot, ItemObject* pkItem);
void SetAcademyStorageItem(uint32_t uiSlot, ItemObject* pkItem);

// The bank NPC's storage list read into the storage table (a shown storage window shows it at
// once); true when the list was read whole, which opens the storage window.
bool ReadBankStorageList(std::span<const uint8_t> kBody);
