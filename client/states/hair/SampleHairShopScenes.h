#pragma once
// The hair shop windows' part of the sample data set, written through the engine's scene writer
// under "<menu folder>/shop/": the panel "ShopPanel.nif" (frame "Plane01", "TextPanel", the buy
// "PrePage*", leave "Start*" and revert "CreatChar*" buttons) and the style window
// "HairShopWin.nif" (frame "Panel01", the list's and the colour grid's backdrops "Panel02" and
// "Panel03", the titles, the topic, grade, close and colour tabs, the 25 colour slots, the list's
// area "TextBox" with its row "ColumnBar*" and column "Column01"); and the hair colour icon sheet
// "<menu folder>/Icon/HairColor.dds" (32 x 32 cells, cell c in the colour kSheetColours[c]). The
// turn buttons are the creation state's ("CharCreate/CreatCharTurnButton.nif").
#include <cstdint>
#include <string>

namespace SampleHairShop
{
// The panel (screen pixels, x, y, w, h): as wide as the selection's menu bar.
constexpr int32_t kPanelRect[4] = {0, 0, 1152, 128};
constexpr int32_t kPanelTextRect[4] = {400, 16, 352, 96};
// Buy, leave, revert.
constexpr int32_t kPanelButtonRects[3][4] = {{800, 44, 120, 40}, {940, 44, 120, 40}, {90, 44, 120, 40}};
// The style window (inside its frame).
constexpr int32_t kStyleRect[4] = {0, 0, 300, 460};
constexpr int32_t kListRect[4] = {10, 60, 280, 168};
constexpr int32_t kGridRect[4] = {10, 280, 280, 174};
constexpr int32_t kTitleRects[2][4] = {{10, 4, 280, 20}, {10, 232, 280, 20}};
// Topic and grade tab places 1-3 and the close place 4 (one row); the colour tabs' row.
constexpr int32_t kTabRects[4][4] = {{10, 30, 70, 26}, {84, 30, 70, 26}, {158, 30, 70, 26}, {232, 30, 58, 26}};
constexpr int32_t kColorTabRects[3][4] = {{10, 254, 70, 22}, {84, 254, 70, 22}, {158, 254, 70, 22}};
// Colour slot n (1-25) at column (n-1) % 5, row (n-1) / 5.
constexpr int32_t kSlotX0 = 20;
constexpr int32_t kSlotY0 = 282;
constexpr int32_t kSlotStepX = 52;
constexpr int32_t kSlotStepY = 35;
constexpr int32_t kSlotSize = 34;
constexpr int32_t kRowRect[4] = {14, 64, 272, 24};
constexpr uint8_t kFrameColour[3] = {48, 40, 64};
constexpr uint8_t kListColour[3] = {20, 20, 36};
constexpr uint8_t kGridColour[3] = {30, 30, 50};
constexpr uint8_t kButtonColour[3] = {140, 120, 60};
constexpr uint8_t kTabOffColour[3] = {80, 70, 40};
constexpr uint8_t kCloseColour[3] = {160, 60, 60};
constexpr uint8_t kSlotColour[3] = {60, 60, 60};
constexpr uint8_t kRowColour[3] = {36, 36, 60};
constexpr uint8_t kRowChosenColour[3] = {100, 90, 50};
constexpr uint8_t kRowOverColour[3] = {60, 60, 90};
// The icon sheet: 8 x 2 cells.
constexpr uint32_t kSheetColumns = 8;
constexpr uint32_t kSheetRows = 2;
constexpr uint8_t kSheetColours[16][3] = {{20, 20, 20},   {150, 60, 30},  {230, 200, 90},  {200, 200, 210},
                                          {60, 90, 200},  {200, 40, 40},  {40, 160, 60},   {160, 60, 180},
                                          {240, 140, 40}, {90, 50, 20},   {250, 250, 250}, {120, 120, 120},
                                          {30, 200, 200}, {200, 30, 120}, {100, 200, 40},  {60, 40, 120}};
} // namespace SampleHairShop

// Writes the two scene files and the icon sheet (host paths, folders created).
bool WriteSampleHairShopScenes(const std::string& kMenuFolder);
