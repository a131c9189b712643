#pragma once
// Installs the world's mini-house state (WorldMap::GetMiniHouse) behind the in-game state: the
// house's furniture messages reach its furniture objects, the house edit mouse picks, grabs,
// turns and drops through it, a mini-house map's load enters the house and applies its room
// shell, a character or a piece leaving the view leaves its seat and the house, and leaving the
// game releases the furniture. The world's questions to the characters and the in-game state
// (messages, targets, seats, cursor, events) are answered here. Install it before the mini-house
// interface's own receivers (InstallGameMiniHouse), the ground items and the character features,
// which pass to it what they do not take.
void InstallGameMiniHouseWorld();

class MiniHouseMapOwner;
// The in-game state's side of a map load (entering and leaving the house, the room shells), which
// InstallGameMiniHouseWorld hands to the world.
MiniHouseMapOwner& GetGameMiniHouseMapOwner();
