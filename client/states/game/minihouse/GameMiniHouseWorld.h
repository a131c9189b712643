#pragma once
// Installs the world's mini-house state (WorldMap::GetMiniHouse) behind the in-game state: the
// house's furniture messages reach its furniture objects, the house edit mouse picks, grabs,
// turns and drops through it, a mini-house map's load enters the house and applies its room
// shell, and leaving the game releases the furniture. The world's questions to the characters and
// the in-game state (messages, targets, seats, cursor, events) are answered here. Install it
// before the mini-house interface's own receivers (InstallGameMiniHouse), which pass to it what
// they do not take.
#include <cstdint>

class MiniHouseMapOwner;

void InstallGameMiniHouseWorld();

// A character leaving the view while the player is in a house leaves its seat and the house's
// characters (nothing outside a house).
void RemoveHouseCharacter(uint16_t usHandle);
// A piece removed from the zone leaves the house's record and the world.
void RemoveHouseFurniture(uint16_t usHandle);

// The in-game state's side of a map load (entering and leaving the house, the room shells), which
// InstallGameMiniHouseWorld hands to the world.
MiniHouseMapOwner& GetGameMiniHouseMapOwner();
