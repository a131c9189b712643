#pragma once
// The sample scenes of the guild windows under the program folder's "ResMenu/Game": the guild page
// of the community window ("GuildWin.nif") and the guild notice editor ("GuildEditor.nif"), with
// the node names the windows build from, skinned like the other sample windows.
#include <string>

class UiSceneWriter;

void AddGuildWinSceneNodes(UiSceneWriter& kWriter);
void AddGuildEditorSceneNodes(UiSceneWriter& kWriter);
bool WriteSampleGuildScenes(const std::string& kProgramFolder);
