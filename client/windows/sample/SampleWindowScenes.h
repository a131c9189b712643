#pragma once
// The sample UI scene files of the game windows: the scene of the two chat display windows
// ("Game\Chatting.nif") with every node their builders look up. Written through UiSceneWriter.
#include <string>

class UiSceneWriter;

// Adds the chat windows' nodes to the writer (the frame of each window at the origin).
void AddChatSceneNodes(UiSceneWriter& kWriter);

// Writes "ResMenu/Game/Chatting.nif" under the program folder (the folders are made); false when
// a file cannot be written.
bool WriteSampleWindowScenes(const std::string& kProgramFolder);
