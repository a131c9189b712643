#pragma once
// The sample UI scene files of the kingdom-quest ranking windows ("Game\RankingWin.nif",
// "Game\KDScoreRealTime.nif"), the beginner tips ("Game\BeginnerTip.nif" and the marker
// "Game\BegginnerTip01.nif"), the goddess wing ("Game\GoddessWing.nif") and the world map
// ("Game\WorldMap.nif"), with every node their builders look up, skinned like the other sample
// windows. The wing preview reads the full map's scene ("Game\MinimapFull.nif").
#include <string>

class UiSceneWriter;

void AddRankingSceneNodes(UiSceneWriter& kWriter);
void AddScoreBoardSceneNodes(UiSceneWriter& kWriter);
void AddBeginnerTipSceneNodes(UiSceneWriter& kWriter);
void AddGoddessWingSceneNodes(UiSceneWriter& kWriter);
void AddWorldMapSceneNodes(UiSceneWriter& kWriter);

// Writes the files into the game scene folder; false when a file cannot be written.
bool WriteSampleHudExtrasScenes(const std::string& kGameFolder);
