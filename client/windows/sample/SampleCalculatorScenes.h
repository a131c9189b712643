#pragma once
// The sample UI scene file of the count dialog ("Game\Calculator.nif"): a small keypad with the
// two text lines and the edit line with its plus and minus keys above it, digit keys 7-8-9 /
// 4-5-6 / 1-2-3 / 0 with clear, maximum and "00" on the right, OK and Cancel below; skinned like
// the other sample windows.
#include <string>

class UiSceneWriter;

void AddCalculatorSceneNodes(UiSceneWriter& kWriter);

// Writes "Calculator.nif" into the game scene folder ("ResMenu/Game" under the program folder,
// which exists); false when the file cannot be written.
bool WriteSampleCalculatorScene(const std::string& kGameFolder);
