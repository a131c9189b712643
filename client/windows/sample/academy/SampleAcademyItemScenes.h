#pragma once
// The sample UI scene of the academy's item compensation window ("Game\GuildAcademyItemGift.nif"):
// the summary line, the storage money row, 51 level cells (item slot, level label, count box) in
// six columns and the three buttons, skinned like the other sample windows.
#include <string>

class UiSceneWriter;

// The cell grid: the first cell's corner, the step between cells and the columns.
constexpr float kSampleItemGiftGridX = 8;
constexpr float kSampleItemGiftGridY = 84;
constexpr float kSampleItemGiftCellW = 88;
constexpr float kSampleItemGiftCellH = 42;
constexpr int kSampleItemGiftColumns = 6;
// The window's size and its buttons' row (y, 18 high; three 100-wide buttons from x 8, 4 apart).
constexpr float kSampleItemGiftWidth = 544;
constexpr float kSampleItemGiftHeight = 496;
constexpr float kSampleItemGiftButtonY = 470;

void AddAcademyItemGiftSceneNodes(UiSceneWriter& kWriter);

// Writes the file into the program folder's menu resources; false when it cannot be written.
bool WriteSampleAcademyItemScenes(const std::string& kProgramFolder);
