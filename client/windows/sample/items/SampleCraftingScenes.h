#pragma once
// The sample UI scenes of the soul stone window ("Game\NPCSoul.nif": a 290 x 270 frame with 42 slot
// frames in seven columns, the two stone buttons on the first two), the item upgrade window
// ("Game\ItemUpgrade.nif": a 320 x 330 frame with the eight stone slots in a ring round the item's
// slot, the three support slots below it, the highlight and the mark) and the karis making window
// ("Game\makekaris.nif": a 240 x 200 frame with the one slot, its glow, the label and amount rows).
// Written through UiSceneWriter.
#include <string>

class UiSceneWriter;

void AddSoulStoneSceneNodes(UiSceneWriter& kWriter);
void AddItemUpgradeSceneNodes(UiSceneWriter& kWriter);
void AddMakeKarisSceneNodes(UiSceneWriter& kWriter);

// The ring place of stone slot n (0-7) of the upgrade scene: its left and top corner.
void UpgradeRingCorner(unsigned uiSlot, float& rfX, float& rfY);

// Writes the three scenes into the game folder ("ResMenu/Game" under the program folder, which
// must exist); false when a file cannot be written.
bool WriteSampleCraftingScenes(const std::string& kGameFolder);
