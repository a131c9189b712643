#pragma once
// The sample character's friends, as a zone server tells them at the entry: the friend list
// (21/7: a count byte, then one 68-byte record per friend: status word, name, class, level, flag,
// a spare byte, the 12-byte map name and a 32-byte note). Brenna and Corwin, the view's players,
// are in the game; Edda was last seen on 14 December 2026 at 20 o'clock. Classes are rows of the
// sample class table, maps keys of its map table. A pure function.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <vector>

constexpr size_t kSampleFriendRecordSize = 68;
constexpr size_t kSampleFriendCount = 3;

// The friend list the zone sends after the entry request.
ZoneViewMessage SampleFriendList();
