#pragma once
// The sample zone's view around the own character, as the messages a zone server sends for a view
// cue: the spawn lists (7/7 players, 7/9 monsters and an NPC, 7/16 a door, 7/11 an item on the
// ground) written byte by byte
// in their record layouts, a monster's run (8/26), a player's say line (8/2), a monster's strike
// on the own character (9/71, 9/72, the hit shown by 9/91 and the own HP 9/14) and a monster
// leaving the view
// (7/14). The characters stand around (x, y), the own character's place. Pure functions.
#include "tools/sampleserver/SampleScenario.h"

#include <cstdint>
#include <string>
#include <vector>

struct ZoneViewMessage
{
    int iDepartment = 0;
    int iCommand = 0;
    std::vector<uint8_t> kPayload;
    std::string kWhat;
};

// Handles of the view set.
constexpr uint16_t kViewPlayerA = 0x3001;   // "Brenna", class 1, east of the own character
constexpr uint16_t kViewPlayerB = 0x3002;   // "Corwin", class 8, west
constexpr uint16_t kViewMonsterA = 0x4001;  // a Mossling south-east (before the game's camera): runs, then strikes
constexpr uint16_t kViewMonsterB = 0x4002;  // a Cinder Hound south-west (before the camera): leaves the view
constexpr uint16_t kViewNpc = 0x4003;       // the Old Sage, north
constexpr uint16_t kViewMerchant = 0x4004;  // Hilde the Trader, west (beyond the start and turned views)
constexpr uint16_t kViewGuildNpc = 0x4005;  // Osric the Guild Registrar, east (beyond the start view, off Brenna's line)
constexpr uint16_t kViewDoor = 0x4010;      // an open gate, south
constexpr uint16_t kViewMonsterMob = 1;
constexpr uint16_t kViewHoundMob = 7;     // the larger monster (the sample tables' "Cinder Hound")
constexpr uint16_t kViewNpcMob = 3;
constexpr uint16_t kViewMerchantMob = 9;
constexpr int32_t kViewMerchantDx = -330;
constexpr int32_t kViewMerchantDy = 0;
constexpr uint16_t kViewGuildNpcMob = 10;
constexpr int32_t kViewGuildNpcDx = 330;
constexpr int32_t kViewGuildNpcDy = 60;
constexpr int32_t kViewHitDamage = 25;
constexpr int32_t kViewHitHpLeft = 95;
// The serial of the own HP message after the hit (9/14), newer than the hit's own serial 1.
constexpr uint16_t kViewOwnHpSerial = 2;
// The item lying on the ground at the spawn (7/11), within the pick-up reach of 125 before the
// own character (the side the game's camera looks at); the zone takes it away (6/5) when the game
// picks it up (12/9 with its handle).
constexpr uint16_t kViewDropHandle = 0x5006;
constexpr uint16_t kViewDropItem = 1003;    // "Red Tonic"
constexpr int32_t kViewDropDx = 0;
constexpr int32_t kViewDropDy = -90;
extern const char kViewSayText[];

// The crowd's handles: the i-th character of a crowd cue has kViewCrowdFirst + i.
constexpr uint16_t kViewCrowdFirst = 0x6001;

// The messages of a view cue, in sending order (a crowd cue's come from BuildViewCrowd, which
// takes its count).
std::vector<ZoneViewMessage> BuildViewCue(ScenarioViewCue::Kind eKind, uint16_t usOwnHandle, uint32_t uiX, uint32_t uiY);
// A crowd of usCount characters (at most kMaxViewCrowd; more are cut) in front of the own
// character at (x, y), on a grid of ten across 30 apart and rows 20 apart, from 40 behind to 140
// ahead: the first half (rounded up) players of class 1 named "Crowd00"..., in one 7/7 list, the
// rest monsters of kViewMonsterMob in one 7/9 list.
std::vector<ZoneViewMessage> BuildViewCrowd(uint16_t usCount, uint32_t uiX, uint32_t uiY);
// Where a view character stands when it appears (its spawn record's place).
bool ViewSpawnPlace(uint16_t usHandle, uint32_t uiX, uint32_t uiY, uint32_t& ruiX, uint32_t& ruiY);
// 7/9 with one monster record: the handle and monster id standing at (x + iDx, y + iDy).
ZoneViewMessage ViewMobSpawn(uint16_t usHandle, uint16_t usMobId, int32_t iDx, int32_t iDy, uint32_t uiX, uint32_t uiY,
                             const std::string& kWhat);
// The place the running monster runs to.
void ViewRunTarget(uint32_t uiX, uint32_t uiY, uint32_t& ruiX, uint32_t& ruiY);
