#pragma once
// The installation of what the main character asks of the in-game state. Main thread only.

// Installs what the main character and its abnormal states ask of the in-game state: the map
// reset's steps above the characters, the mini map's state overlay and the sender of the state
// icons' removal requests.
void InstallGameMainCharSeams();
