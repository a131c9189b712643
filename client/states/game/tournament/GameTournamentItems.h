#pragma once
// The guild tournament's skill and storage windows in the in-game state: the tournament
// controller's calls for them (29/206 points, 29/208 a used skill, the match's end; 29/191 and
// 29/194 counts, 29/148 an emptied slot), the storage contents message's opening of the window
// (29/146), single items of the storage (12/1 to tournament storage locations) and its refresh,
// and the windows' reach of the in-game state and the zone. Installed once at start-up, after
// the tournament's own receivers (InstallGameTournament). Main thread only.

#include <cstdint>

class GameFrameWork;

// 29/146 filled the storage: the count taken, the inventory opened in storage mode and the
// storage window refreshed and opened.
void ShowGuildTournamentStorage(GameFrameWork* pkState, uint32_t uiCount);

void InstallGameTournamentItems();
