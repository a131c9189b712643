/*
 * Runs the watch list through one predicate that decides, reports and, by its true result, marks a
 * watch for removal. The character's point is read once, so one pass tests each watch against the
 * same position.
 */
#include "client/characters/watch/AreaWatch.h"

#include "client/characters/character/MainChar.h"
#include "client/data/records/AreaWatchList.h"
#include "client/world/map/WorldMap.h"

#include <cstring>

int UpdateAreaWatches(AreaWatchList& rkList, const AreaWatchReport& kReport)
{
    if (g_PKMAINCHAR == nullptr)
        return 0;
    const NiPoint3 kPoint = g_PKMAINCHAR->GetLookAtCameraPoint();
    return rkList.RemoveFired([&](const AreaWatchEntry& kWatch) {
        if (kWatch.iMarker != AreaWatchEntry::kMessageMarker)
            return false;
        const std::array<uint8_t, 32> aucName = kWatch.NameBytes();
        // The 33rd byte stays zero and terminates a name that fills all 32.
        char acName[33] = {};
        std::memcpy(acName, aucName.data(), aucName.size());
        const bool bInside = WorldMap::Get().IsInArea(acName, kPoint.x, kPoint.y);
        const bool bFires = (bInside && kWatch.iKind == AreaWatchEntry::kReportEntering) ||
                            (!bInside && kWatch.iKind == AreaWatchEntry::kReportLeaving);
        if (bFires && kReport)
            kReport(kWatch.iKind, aucName);
        // A fired watch leaves the list even when no report function is set.
        return bFires;
    });
}
