#pragma once
// The sample UI scene files of the status gauge ("Game\MainGauge.nif") and the target windows
// ("Game\TargetWin.nif", "Game\TargetOppositeWin.nif"), written through UiSceneWriter and skinned
// like the other sample windows. The portrait nodes keep the whole texture, so that a portrait set
// on them shows whole.
#include <string>

class UiSceneWriter;

// The status gauge: a 260 x 90 frame; the 64-pixel face panel with the portrait inside it and the
// level under it; the bar panel with the name, the HP and SP bars (caps of 4 pixels) and their
// numbers, the nine experience pips below them and the HP and SP stone buttons (light and
// cool-time wipe over each) at the bottom; the experience ring at the top right.
void AddStatusGaugeSceneNodes(UiSceneWriter& kWriter);
// The target window: a 240 x 84 frame; the face with the level band strip below it; the panel with
// the name, the HP and SP bars, the two 16-pixel marks, the level, the minimise and maximise
// buttons and the two rows of 15 abnormal-state boxes.
void AddTargetSceneNodes(UiSceneWriter& kWriter);
// The target-of-target window: a 150 x 50 frame with the face, the name, the HP bar and the level.
void AddTargetOfTargetSceneNodes(UiSceneWriter& kWriter);

// Writes the three scenes under "ResMenu/Game" of the program folder; false on a write error.
bool WriteSampleStatusScenes(const std::string& kProgramFolder);
// Points the named rectangle node's texture coordinates back over its whole texture, after the
// skin pointed it at a cell: a portrait node shows the whole picture put on it.
void KeepWholeUiTexture(UiSceneWriter& kWriter, const char* pcName);
