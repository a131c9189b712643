#pragma once
// The in-game state's side of the character features of stat points, guild answers, the guild
// list, ground skill marks, the area watch and the guild tournament storage: their listener nodes
// made when the world is entered and released when it is left, the area watch tested every frame,
// ground skill records passed on, and the notices of the listener nodes
// printed as system messages. Installed once at start-up (InstallGameCharFeatures). Main thread
// only.
class AreaWatchList;

// The watches the server asked for (27/5, 27/7), tested each frame.
AreaWatchList& GetGameAreaWatches();

void InstallGameCharFeatures();
