#pragma once
// The sample UI scene files of the NPC merchant and trainer windows: "Game\NPCItem.nif" (the shop
// with its three tabs and 42 slots), "Game\NPCWTitle.nif" (the single-list merchant) and
// "Game\NPCSkill.nif" (the trainer with kind tabs, class tabs and 36 slots), with every node their
// builders look up, skinned like the other sample windows.
#include <string>

class UiSceneWriter;

void AddItemShopSceneNodes(UiSceneWriter& kWriter);
void AddNpcItemSceneNodes(UiSceneWriter& kWriter);
void AddNpcSkillSceneNodes(UiSceneWriter& kWriter);

// Writes the three files into the game scene folder; false when a file cannot be written.
bool WriteSampleNpcShopScenes(const std::string& kGameFolder);
