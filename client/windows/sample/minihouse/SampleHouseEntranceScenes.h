#pragma once
// The sample scene files of the house entrance windows, in the skin of the sample interface:
// "Game\InputPassword.nif" (the password of a locked house, 240 x 120), "Game\MiniHomeEntrance.nif"
// (the entrance form, 300 x 300) and "Game\MiniHomeGuestRecord.nif" (the guest-book tab of the
// house panel, 300 x 320, its tab strip of six buttons).
#include <string>

class UiSceneWriter;

void AddHousePasswordSceneNodes(UiSceneWriter& kW);
void AddHouseEntranceSceneNodes(UiSceneWriter& kW);
void AddHouseGuestBookSceneNodes(UiSceneWriter& kW);
// Writes the three files into "<program folder>ResMenu/Game"; false when one cannot be written.
bool WriteSampleHouseEntranceScenes(const std::string& kProgramFolder);
