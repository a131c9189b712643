#pragma once
// The sample UI scene files of the money dialogs ("Game\MoneyWin.nif", "Game\HolyRewardMoneyWin.nif")
// and of the storage windows ("Game\NPCBank.nif", shared by the NPC and the academy storage), with
// every node their builders look up, skinned like the other sample windows.
#include <string>

class UiSceneWriter;

void AddMoneySceneNodes(UiSceneWriter& kWriter);
void AddHolyRewardMoneySceneNodes(UiSceneWriter& kWriter);
void AddStorageSceneNodes(UiSceneWriter& kWriter);

// Writes the three files into the game scene folder ("ResMenu/Game" under the program folder,
// which exists); false when a file cannot be written.
bool WriteSampleMoneyStorageScenes(const std::string& kGameFolder);
