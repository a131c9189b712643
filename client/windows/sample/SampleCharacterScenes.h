#pragma once
// The sample UI scene files of the character windows: the character status window
// "Game\ChrStatus.nif", the title windows "Game\CharTitle.nif" and "Game\StatTitle.nif", and the
// report, revival and shout dialogs "Game\ReportWin.nif", "Game\RevivalMenu.nif" and
// "Game\Roar.nif", with every node their builders read.
#include <string>

class UiSceneWriter;

void AddCharInfoSceneNodes(UiSceneWriter& kWriter);
void AddCharTitleSceneNodes(UiSceneWriter& kWriter);
void AddStatTitleSceneNodes(UiSceneWriter& kWriter);
void AddReportSceneNodes(UiSceneWriter& kWriter);
void AddRevivalMenuSceneNodes(UiSceneWriter& kWriter);
void AddRoarSceneNodes(UiSceneWriter& kWriter);

// Writes the six files into "ResMenu/Game" under the program folder (which exists); false when a
// file cannot be written.
bool WriteSampleCharacterScenes(const std::string& kProgramFolder);
