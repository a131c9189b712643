#pragma once
// The in-game state's part of the ranking, beginner-tip and goddess-wing windows: the tip window's
// frame step and entry, the marker click, the wing's place list rows and the answers of the wing
// requests, each installed on the state's operation, step and hook chains (what it does not take
// goes on to the receiver installed before it). Main thread only.
void InstallGameRankingTipWingWindows();
