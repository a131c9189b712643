#pragma once
// The sample UI scene of the production window ("Game\ProductWin.nif"): a 320 x 420 frame with
// the title row, the skill name and mastery gauge, the recipe list with its rows, two cells and
// slide bar, the product's slot, name and description, eight material slots with the material
// text, the count with its less and more buttons, and the make and cancel buttons. Written
// through UiSceneWriter.
#include <string>

class UiSceneWriter;

void AddProductionSceneNodes(UiSceneWriter& kWriter);

// Writes "ProductWin.nif" into the game scene folder (which exists); false when it cannot be
// written.
bool WriteSampleProductionScenes(const std::string& kGameFolder);
