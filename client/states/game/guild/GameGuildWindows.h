#pragma once
// The guild windows in the in-game state: the guild page's view of the player's guild (the guild
// controller's in-guild flag, grades, storage count and notice), its requests on the world-manager
// session and its lines for the player; the refresh of event 40, the guild controller's clearing
// of the page's texts and the tournament's line on it. Main thread only.
void InstallGameGuildWindows();
