#pragma once
// The sample UI scene files of the wedding windows: the proposal ("Game\WeddingProposeInput.nif"),
// its answer ("Game\WeddingProposeOutput.nif"), the outcome ("Game\WeddingProposeResult.nif"), the
// hall entry ("Game\WeddingEntry.nif") and the wedding page of the community window
// ("Game\WeddingInfo.nif"), with every node their builders look up, skinned like the other sample
// windows.
#include <string>

class UiSceneWriter;

void AddWeddingInputSceneNodes(UiSceneWriter& kWriter);
void AddWeddingOutputSceneNodes(UiSceneWriter& kWriter);
void AddWeddingResultSceneNodes(UiSceneWriter& kWriter);
void AddWeddingEntrySceneNodes(UiSceneWriter& kWriter);
void AddWeddingInfoSceneNodes(UiSceneWriter& kWriter);

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleWeddingScenes(const std::string& kProgramFolder);
