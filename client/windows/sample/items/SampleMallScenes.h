#pragma once
// The sample UI scene files of the charged item window ("Game\ComItemWin.nif": a 300 x 240 frame
// with a title band, a close button, four rows of icon slot, name and period, and two page
// buttons at the bottom).
#include <cstdint>
#include <string>
#include <vector>

class UiSceneWriter;

constexpr int kSampleComItemWidth = 300;
constexpr int kSampleComItemHeight = 240;
// Row n (0-3) spans kSampleComItemRowTop + n x kSampleComItemRowStep, 38 pixels high: the slot
// from x 12 to 50, the name from x 56 to 288 in its upper half, the period in its lower half.
constexpr int kSampleComItemRowTop = 32;
constexpr int kSampleComItemRowStep = 44;

void AddChargedItemSceneNodes(UiSceneWriter& kWriter);

// The weapon title windows' scene ("Game\WTitleWin.nif", 260 x 290): title band, the NPC text,
// the target slot at (130, 50), three rows from y kSampleTitleRowTop every kSampleTitleRowStep
// pixels (slot from x 12, title text from x 56 to 180, the register and delete buttons from x
// 186 to 250), the maker's name, the disabled fourth button and the quit button at the bottom.
constexpr int kSampleTitleWidth = 260;
constexpr int kSampleTitleHeight = 290;
constexpr int kSampleTitleRowTop = 106;
constexpr int kSampleTitleRowStep = 38;
constexpr int kSampleTitleTargetX = 130;
constexpr int kSampleTitleTargetY = 50;
void AddWeaponTitleSceneNodes(UiSceneWriter& kWriter);

// The GM command panel ("Game\GMCommand.nif", 160 x 170: four buttons one under the other from y
// 32 every 32 pixels) and the arrest form ("Game\GMArrest.nif", 300 x 300: ID, time and reason
// rows from y 32 every 26 pixels, the memo editor from y 112 to 250, the Ok and Modif buttons).
constexpr int kSampleGmButtonTop = 32;
constexpr int kSampleGmButtonStep = 32;
void AddGmCommandSceneNodes(UiSceneWriter& kWriter);
void AddGmArrestSceneNodes(UiSceneWriter& kWriter);

// The item mall menu ("Game\MallMenu.nif", 180 x 150: three buttons from y 34 every 34 pixels)
// and the mall's frame ("Game\ItemMall.nif", 320 x 200 with "Panel01" from y 28). "Panel01"
// carries the mall's own sheet (the skin's cells at half size with red and blue swapped, so the
// mall's slate is warm) and shows its panel cell; the mall draws its frame from that sheet.
void AddMallMenuSceneNodes(UiSceneWriter& kWriter);
void AddItemMallSceneNodes(UiSceneWriter& kWriter);
constexpr uint32_t kSampleMallSheetSide = 256;
std::vector<uint32_t> PaintSampleMallSheet();

// Writes the scenes into "ResMenu/Game" under the program folder (which exists); false when a
// file cannot be written.
bool WriteSampleMallScenes(const std::string& kProgramFolder);
