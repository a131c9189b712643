#pragma once
// The sample scenes of the party member windows: "Game\PtyWin.nif" (the full look: frame, face,
// name, leader mark, level, HP and SP bars 60 x 6 with their caps, class icon, expand buttons and
// 15 buff and 15 debuff slots) and "Game\PtyWin_Mini.nif" (the compact look without face and
// level). The overhead gauge reads its two bars from the full scene too.
#include <string>

class UiSceneWriter;

void AddPartyMemberSceneNodes(UiSceneWriter& kW);
void AddMiniPartyMemberSceneNodes(UiSceneWriter& kW);
// Writes both scenes under "ResMenu/Game" of the program folder; false on a write error.
bool WriteSamplePartyScenes(const std::string& kProgramFolder);
