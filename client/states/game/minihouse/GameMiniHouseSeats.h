#pragma once
// Furniture use and seats in the in-game state: the main character's use of a piece (chosen by
// the action menu at the position nearest to the picked point), the free position and its node
// for the furniture activity, the leave request when the main character changes seats, and the
// other characters placed on their seats (35/100) and taken off them (35/103). Main thread only.
#include <cstdint>

struct FurnitureUseRecord;

// The main character's furniture-use record (tests read it).
FurnitureUseRecord& GetMainFurnitureUse();
// The main character starts using the piece at the position with the action (MHEmotion action
// value): activity 7, the use record set; false without the piece or its rows.
bool UseHouseFurniture(uint16_t usHandle, uint8_t ucActPos, uint8_t ucAction);
void InstallGameMiniHouseSeats();
