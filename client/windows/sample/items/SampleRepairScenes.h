#pragma once
// The sample UI scene of the item repair window ("Game\MyHomeRepairKit.nif"): a 240 x 170 frame at
// the origin with the title row, the slot picture, the panels, the close, OK and cancel buttons,
// the two labels and the three value texts. Written through UiSceneWriter.
#include <string>

class UiSceneWriter;

void AddItemRepairSceneNodes(UiSceneWriter& kWriter);

// Writes "ResMenu/Game/MyHomeRepairKit.nif" under the program folder (the folder must exist);
// false when the file cannot be written.
bool WriteSampleRepairScenes(const std::string& kProgramFolder);
