#pragma once
// Furniture use and seats in the in-game state: the main character's use of a piece (chosen by
// the action menu at the position nearest to the picked point), the free position and its node
// for the furniture activity, the leave request when the main character changes seats, and the
// other characters placed on their seats (35/100) and taken off them (35/103). Main thread only.
#include <cstdint>

struct FurnitureUseRecord;
struct GameWindows;

// The main character's furniture-use record (tests read it).
FurnitureUseRecord& GetMainFurnitureUse();
// The main character starts using the piece at the position with the action (MHEmotion action
// value): activity 7, the use record set; false without the piece or its rows.
bool UseHouseFurniture(uint16_t usHandle, uint8_t ucActPos, uint8_t ucAction);
// The current furniture's action for an action id (the piece in use, its emotion group): false
// when no piece is in use or the piece has no action of that id; rucAction gets the row's action.
bool FindCurrentFurnitureEmotion(uint8_t ucActionId, uint8_t& rucAction);
// The furniture lock of the action window and the quick-slot bars: taking a seat (bLock) greys and
// disables every action the piece in use has no action for; getting up gives them all back.
void SetFurnitureLock(GameWindows& rkWindows, bool bLock);
// The lock ended on the bars of the running in-game state (leaving the house: the quick slots are
// never left dimmed, whether or not the main character was still seated).
void LiftFurnitureLock();
void InstallGameMiniHouseSeats();
