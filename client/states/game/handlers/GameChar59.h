#pragma once
// The in-game state's side of the character features of stat points, guild answers, the guild
// list, ground skill marks, the area watch and the guild tournament storage: their listener nodes
// made when the world is entered and released when it is left, the area watch tested every frame,
// ground skill records and object removals passed on, and the notices of the listener nodes
// printed as system messages. Installed once at start-up (InstallGameCharFeatures). Main thread
// only.
#include <cstdint>
#include <functional>

class AreaWatchList;
class GameFrameWork;

struct GameCharFeatureSeams
{
    // The guild tournament storage window: shown with the storage count after 29/146 filled the
    // storage (opening the inventory as the window needs).
    std::function<void(GameFrameWork* pkState, uint32_t uiCount)> kShowTournamentStorage;
};
GameCharFeatureSeams& GetGameCharFeatureSeams();

// The watches the server asked for (27/5, 27/7), tested each frame.
AreaWatchList& GetGameAreaWatches();

void InstallGameCharFeatures();
