#pragma once
// The sample UI scene files of the option window: the frame "Game\Option_common.nif" (title, two
// page titles, a note line, and the defaults, accept and cancel buttons along the bottom) and its
// three pages, "Option_Graphic.nif", "Option_Sound.nif" and "Option_System.nif", laid out in the
// frame's coordinates 15 pixels further right (a page sits 15 pixels left of its scene).
#include <string>

class UiSceneWriter;

void AddOptionFrameSceneNodes(UiSceneWriter& kWriter);
void AddOptionGraphicSceneNodes(UiSceneWriter& kWriter);
void AddOptionSoundSceneNodes(UiSceneWriter& kWriter);
void AddOptionSystemSceneNodes(UiSceneWriter& kWriter);

// Writes the four files into "ResMenu/Game" under the program folder (which exists); false when a
// file cannot be written.
bool WriteSampleOptionScenes(const std::string& kProgramFolder);
