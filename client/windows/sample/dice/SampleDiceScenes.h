#pragma once
// The sample UI scene files of the dice table's windows: the table ("Game\DiceGameMain.nif"), its
// minimised button ("Game\DiceGameMainMin.nif"), the rules page ("Game\DiceGameHelp.nif"), the
// payout sheet ("Game\DiceGameRateSheet.nif"), the hall of fame ("Game\DiceGameHallOfFame.nif")
// and the money reports ("Game\DiceGameReport.nif"), with every node their builders look up,
// skinned like the other sample windows.
#include <string>

class UiSceneWriter;

void AddDiceTableSceneNodes(UiSceneWriter& kWriter);
// Points the skinned table scene's 52 bet cells at their captioned looks ("EVEN", "11", "1-2",
// "SIX", ...) and their highlights at a see-through rim.
void PointDiceTableLabels(UiSceneWriter& kWriter);
void AddDiceMinimizedSceneNodes(UiSceneWriter& kWriter);
void AddDiceHelpSceneNodes(UiSceneWriter& kWriter);
void AddDiceRateSheetSceneNodes(UiSceneWriter& kWriter);
void AddDiceHallOfFameSceneNodes(UiSceneWriter& kWriter);
void AddDiceReportSceneNodes(UiSceneWriter& kWriter);

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleDiceScenes(const std::string& kProgramFolder);
