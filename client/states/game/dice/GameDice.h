#pragma once
// The dice table in the in-game state: the manager made when the game is entered (the in-game
// state as the owner of its events) and released when it is left, its access to the network, the
// player, the characters, the sounds and the dice windows of the window set, the table windows'
// way back to it, and the answers the state asks of it (whether the player sits at the table; the
// table left when the game moves to another server). Main thread only.

#include <cstdint>

class ItemObject;

void InstallGameDice();
// The furniture item at a room-edit location (inventory type << 10 | slot) that the table's
// money windows ask about (framework messages 218 and 219); null when the place holds none.
ItemObject* DiceReportItem(uint16_t usLocation);
