#pragma once
// The sample UI scene files of the player trade window ("Game\UserTrade.nif") and the private store
// window ("Game\PrivateStore.nif"), with every node their builders look up, skinned like the other
// sample windows.
#include <string>

class UiSceneWriter;

void AddUserTradeSceneNodes(UiSceneWriter& kWriter);
void AddPrivateStoreSceneNodes(UiSceneWriter& kWriter);
// Points the skinned scene's lock button and lock mark at the captioned "LOCK" looks and its coin
// icons at the coin pictures (nodes the scene lacks are skipped).
void PointTradeLabels(UiSceneWriter& kWriter);

// Writes both files into the game scene folder; false when a file cannot be written.
bool WriteSampleTradeScenes(const std::string& kGameFolder);
