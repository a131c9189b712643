#pragma once
// The sample UI scene of the inventory window, "Game\ChrInv.nif", with every node its builder and
// its two item pages look up: a 232 x 440 frame with the title bar, the close button, 26
// equipment places in rows of six, the four page tabs with their on, locked and number marks, the
// compensation and charged-item tabs, 24 bag places in rows of six, the item pages' page buttons
// and number, and the four coin amounts with their coin icons. Written through UiSceneWriter with
// the sample skin (tabs, slots and buttons each take their own look).
#include <string>

class UiSceneWriter;

void AddInventorySceneNodes(UiSceneWriter& kWriter);
// Points the skinned scene's page numbers, item-page tabs and coin icons at their labels (the
// digits 1-4, "GIFT" and "MALL", the four coins).
void PointInventoryLabels(UiSceneWriter& kWriter);
// Points the coin nodes "<prefix><Gem|Gold|Silver|Copper><suffix>" at the four coin pictures.
void PointCoinLabels(UiSceneWriter& kWriter, const char* pcPrefix, const char* pcSuffix);

// Writes "ResMenu/Game/ChrInv.nif" under the program folder (the folders are made); false when
// the file cannot be written.
bool WriteSampleInventoryScenes(const std::string& kProgramFolder);
