#pragma once
// The sample UI scene files of the guild tournament's skill windows ("Game\GuildSkill.nif" with
// two tabs, nine skill places in three rows with their cost boxes, the points box;
// "Game\GuildSkill_Min.nif", the compact icon with its points) and of its storage window
// ("Game\GuildTStore.nif": 36 slots in six rows, the page tab, the count text, the stored money
// and the draw button), with every node their builders look up, skinned like the other sample
// windows.
#include <string>

class UiSceneWriter;

void AddTournamentSkillSceneNodes(UiSceneWriter& kWriter);
void AddTournamentMiniSkillSceneNodes(UiSceneWriter& kWriter);
void AddTournamentStorageSceneNodes(UiSceneWriter& kWriter);

// Window sizes and places the tests and the end-to-end road read.
constexpr float kSampleStorageSize[2] = {240, 320};
// The first slot's place (34 x 34; slots go six to a row, 34 apart).
constexpr float kSampleStorageFirstSlot[2] = {18, 48};
constexpr float kSampleSkillSize[2] = {260, 250};
// The first skill place (34 x 34; three to a row, 80 apart; rows 50 apart) and its cost box.
constexpr float kSampleSkillFirstSlot[2] = {14, 52};
constexpr float kSampleMiniSkillSize[2] = {100, 50};

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleTournamentItemScenes(const std::string& kProgramFolder);
