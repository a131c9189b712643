#pragma once
// Registers the world map and goddess-wing windows ("WorldMapWin" for a FullMapOwner owner,
// "WingStoneWin" and "WingStoneMapWin" for a WingStoneOwner owner) with the game window registry.
void RegisterWorldMapWindows();
