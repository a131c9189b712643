#pragma once
// The sample UI scene files of the mini-house inventory ("Game\MinihouseInv.nif"), the house menu
// ("Game\MiniHouseMenu.nif"), the minimised panel's button ("Game\MyHomeMinButton.nif"), the
// furniture mouse control ("Game\MyHomeMouseControl.nif") and the room edit window
// ("Game\MiniHomeEdit.nif"), with every node their builders look up, skinned like the other sample
// windows.
#include <string>

class UiSceneWriter;

void AddHouseInventorySceneNodes(UiSceneWriter& kWriter);
void AddHouseMenuSceneNodes(UiSceneWriter& kWriter);
void AddHouseMinButtonSceneNodes(UiSceneWriter& kWriter);
void AddHouseMouseControlSceneNodes(UiSceneWriter& kWriter);
void AddHouseEditRoomSceneNodes(UiSceneWriter& kWriter);

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleHouseInventoryScenes(const std::string& kProgramFolder);
