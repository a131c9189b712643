#pragma once
// The sample UI scene files of the guild tournament's match windows: the flag picture
// ("Game\GuildTFlag.nif" with its two textures "Game\guildflag_Blue.tga" and
// "Game\guildflag_Red.tga"), the compact and full score windows ("Game\GuildTBattleStatusMin.nif",
// "Game\GuildTBattleStatus.nif") and the dice window ("Game\GuildTDiceWin.nif"), with every node
// their builders look up, skinned like the other sample windows. The dice faces are red bars whose
// height grows with the face (face n is n x 5 pixels high), so that a face is told by its pixels.
#include <string>

class UiSceneWriter;

void AddTournamentStatusMiniSceneNodes(UiSceneWriter& kWriter);
void AddTournamentStatusSceneNodes(UiSceneWriter& kWriter);
void AddTournamentDiceSceneNodes(UiSceneWriter& kWriter);

// The dice window's die rectangles (x0, y0, x1, y1) for die 0 (A) and 1 (B); faces stand on the
// bottom edge.
constexpr float kSampleDieRects[2][4] = {{40, 60, 90, 100}, {150, 60, 200, 100}};
constexpr float kSampleDieFaceStep = 5.0f;

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleTournamentScenes(const std::string& kProgramFolder);
