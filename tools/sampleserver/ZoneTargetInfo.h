#pragma once
// The sample zone's target records (9/2) of the view's players: a zone tells the game the hit and
// spell points of the player it targets (9/1), as it does for the monsters, so that the target
// window shows that player's figures.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>

// 9/2 for a view player's handle: record kind 0, the handle, HP, max HP, SP, max SP (the values the
// party shows for the same player), grade 0, HP serial 0. False for any other handle.
bool ViewPlayerTargetInfo(uint16_t usHandle, ZoneViewMessage& rkOut);
