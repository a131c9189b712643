/*
 * Ties three window names to factories in the game window registry. Each factory asks the event
 * sink for the interface its window needs, FullMapOwner for the world map and WingStoneOwner for
 * both wing windows, and builds the window on it.
 */
#include "client/windows/worldmap/WorldMapWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/worldmap/WingStoneMapWin.h"
#include "client/windows/worldmap/WingStoneOwner.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "client/windows/worldmap/WorldMapWin.h"

void RegisterWorldMapWindows()
{
    // An owner without the interface gives null, so no window is built.
    RegisterGameWindow("WorldMapWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<FullMapOwner>(pkOwner);
        return pkGame != nullptr ? CreateWorldMapWin(pkOwner, pkGame) : nullptr;
    });
    RegisterGameWindow("WingStoneWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<WingStoneOwner>(pkOwner);
        return pkGame != nullptr ? CreateWingStoneWin(pkOwner, pkGame) : nullptr;
    });
    RegisterGameWindow("WingStoneMapWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<WingStoneOwner>(pkOwner);
        return pkGame != nullptr ? CreateWingStoneMapWin(pkOwner, pkGame) : nullptr;
    });
}
