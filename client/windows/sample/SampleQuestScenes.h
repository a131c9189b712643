#pragma once
// The sample UI scenes of the quest windows: the journal ("Game\QuestWin.nif", a 540 x 330 frame:
// tabs, the quest list with headers and slide bar, the count, the give-up and locate buttons, the
// summary with its own slide bar, the kind icons), the reward window ("Game\RewardWin.nif": two
// rows of five slots with their captions), the finish notice ("Game\QuestFinishWin.nif": the face
// pictures and ten indicators), the new-quest notice ("Game\NewQuestHouse.nif": the icon and two
// heads) and the two small effect scenes. Written through UiSceneWriter.
#include <string>

class UiSceneWriter;

void AddQuestJournalSceneNodes(UiSceneWriter& kWriter);
void AddRewardSceneNodes(UiSceneWriter& kWriter);
void AddQuestFinishSceneNodes(UiSceneWriter& kWriter);
void AddQuestNewsSceneNodes(UiSceneWriter& kWriter);

// Writes the six files into the game scene folder ("ResMenu/Game" under the program folder,
// which exists); false when a file cannot be written.
bool WriteSampleQuestScenes(const std::string& kGameFolder);
