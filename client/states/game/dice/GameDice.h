#pragma once
// The dice table in the in-game state: the manager made when the game is entered (the in-game
// state as the owner of its events) and released when it is left, its access to the network, the
// player, the characters, the sounds and the dice windows of the window set, the table windows'
// way back to it, and the answers the state asks of it (whether the player sits at the table; the
// table left when the game moves to another server). Main thread only.

void InstallGameDice();
