#pragma once
// What the link state (a map change or a move to another zone) does in the in-game state's
// world and lists. Main thread only.
#include <cstdint>

// The map preparation of a move: effects and characters emptied, the target map (the map-change
// record's index, or the map of the new zone's entry record when bNewZone) loaded, quickly when
// the world holds it already, the banks stopped, and the target position tested on the ground.
// Answers false when the map row is missing or the position cannot be reached (a notice says so).
bool PrepareLinkMap(bool bNewZone, uint16_t usMapIndex, uint32_t uiX, uint32_t uiY);
// After a link's zone login: the in-game state, when it exists, takes the zone and world
// sessions again.
void TakeGameSessionsAfterLink();
// The learned and passive skill lists emptied (leaving the game, or a link that ends in the
// account login).
void ClearLearnedSkillLists();
