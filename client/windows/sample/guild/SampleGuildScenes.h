#pragma once
// The sample scenes of the guild windows under the program folder's "ResMenu/Game": the guild page
// of the community window ("GuildWin.nif"), the guild notice editor ("GuildEditor.nif") and the
// guild lists ("GuildList.nif"), the guild menus ("GuildMenu.nif") and the guild creation
// and renaming windows ("GuildCreate.nif", "GuildChangeName.nif"), with
// the node names the windows build from, skinned like the other sample windows.
#include <string>

class UiSceneWriter;

void AddGuildWinSceneNodes(UiSceneWriter& kWriter);
void AddGuildEditorSceneNodes(UiSceneWriter& kWriter);
void AddGuildListSceneNodes(UiSceneWriter& kWriter);
void AddGuildCreateSceneNodes(UiSceneWriter& kWriter);
void AddGuildChangeNameSceneNodes(UiSceneWriter& kWriter);
bool WriteSampleGuildScenes(const std::string& kProgramFolder);
