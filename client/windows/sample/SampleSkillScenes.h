#pragma once
// The sample UI scenes of the skill book: the skill window ("Game\ChrSkill.nif": three tabs, eight
// row boxes with the row templates at the scene origin, page buttons and the point texts), the
// empowerment window ("Game\ChrSkillPwr.nif"), and the production skill choice and reset windows
// ("Game\ProductSkillSelect.nif", "Game\ProductSkillReload.nif"). Written through UiSceneWriter.
#include <string>

class UiSceneWriter;

void AddSkillWinSceneNodes(UiSceneWriter& kWriter);
// Points the skinned skill window scene's three tabs at their captioned looks ("ACTIVE",
// "PASSIVE", "CRAFT" in normal, hover and pressed looks).
void PointSkillWinLabels(UiSceneWriter& kWriter);
void AddSkillPowerSceneNodes(UiSceneWriter& kWriter);
void AddProductSelectSceneNodes(UiSceneWriter& kWriter);
void AddProductInitSceneNodes(UiSceneWriter& kWriter);

// Writes the four files under "ResMenu/Game" of the program folder (the folder must exist);
// false when one cannot be written.
bool WriteSampleSkillScenes(const std::string& kProgramFolder);
