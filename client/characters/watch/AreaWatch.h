#pragma once
// The per-frame test of the area watch list: for each watch made by the server (marker -1), in
// list order, the main character's point is tested against the world map's area of that name (an
// unknown area counts as outside); a watch of kind 1 whose character is inside, or of kind 2 whose
// character is outside, is reported with its 32 name bytes and leaves the list, so each watch is
// reported once. Without a main character nothing is tested. Main thread only.
#include <array>
#include <cstdint>
#include <functional>

class AreaWatchList;

// The report of a fired watch: kind 1 entered, kind 2 left, and the area's 32 name bytes.
using AreaWatchReport = std::function<void(int32_t iKind, const std::array<uint8_t, 32>& kName)>;

// Tests every watch once; answers the number reported.
int UpdateAreaWatches(AreaWatchList& rkList, const AreaWatchReport& kReport);
