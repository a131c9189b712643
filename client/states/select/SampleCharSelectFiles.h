#pragma once
// The character selection screen's part of the sample data set, written through the engine's
// scene writer: the background ("CharSelect/selectBack.nif": a camera looking along +x, a
// backdrop of night sky, stars and hills, the four avatar anchors "Avatar0".."Avatar3" each with
// a collision sphere for the mouse pick and a stone pedestal "Pedestal0".."Pedestal3" under it,
// the fairy points "RandomMove%d" and the avatar points "AvataMove%d"), the glow
// scene ("CharSelect/CharacterGlowall.nif"), the fairy ("CharSelect/fairy.nif") and the menu bar
// ("CharSelect/SelectPanel.nif"). The selection body ("CharSelect/CharSelectAni/") comes with the
// sample figures (WriteSampleSelectionBody, client/characters/SampleCharacters.h).
#include "client/states/SampleMenuScenery.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class NiTriShape;

namespace SampleCharSelect
{
// Where the anchors stand (world units; the camera at the origin looks along +x with +y up and
// +z to the right): x kAnchorDistance, y kAnchorHeight, z kAnchorZ[slot].
constexpr float kAnchorDistance = 200.0f;
constexpr float kAnchorHeight = -10.0f;
constexpr float kAnchorZ[4] = {-75.0f, -25.0f, 25.0f, 75.0f};
// The pick sphere of an anchor (anchor coordinates: centre (0, 5, 0)).
constexpr float kPickRadius = 24.0f;
// The standing figures' feet are 20 below their anchors: the pedestals' tops are there (a stone
// plinth of kPedestalHeight, its upper tier kPedestalRadius wide, under each anchor).
constexpr float kPedestalTop = kAnchorHeight - 20.0f;
constexpr float kPedestalRadius = 16.0f;
constexpr float kPedestalHeight = 10.0f;
// The backdrop's colour behind the figures (the wall there keeps within a few steps of it under
// its faint gradient and clouds, so that the figures stand out of it)...
constexpr uint8_t kBackdropColour[3] = {24, 32, 48};
// ... and the wall's rows (x 600, top to bottom): the night sky above, the band behind the
// figures, the haze at the horizon; the hills' crests (x 580) rise between two heights.
inline const std::vector<SampleMenuScenery::WallRow> kBackdropRows = {
    {300.0f, {0, 0, 8}}, {200.0f, {4, 6, 20}}, {110.0f, {28, 37, 55}}, {10.0f, {24, 32, 48}},
    {-95.0f, {36, 40, 58}}, {-300.0f, {36, 40, 58}}};
constexpr float kHillCrests[2] = {-112.0f, -92.0f};
constexpr uint8_t kHillCrestColour[3] = {38, 60, 40};
constexpr uint8_t kHillFootColour[3] = {14, 24, 14};
constexpr uint8_t kGlowColour[3] = {250, 240, 140};
constexpr uint8_t kFairyColour[3] = {120, 250, 250};
// The menu bar "CharSelect/SelectPanel.nif" (screen pixels, x, y, w, h): the frame "Plane01",
// the avatar text's "TextPanel" and the create, delete, start and back buttons (their normal,
// click and over nodes share one rectangle).
constexpr int32_t kMenuRect[4] = {0, 0, 1152, 128};
constexpr int32_t kMenuTextRect[4] = {400, 16, 352, 96};
constexpr int32_t kMenuButtonRects[4][4] = {{90, 44, 120, 40}, {230, 44, 120, 40}, {800, 44, 120, 40}, {940, 44, 120, 40}};
constexpr uint8_t kMenuColour[3] = {40, 40, 72};
constexpr uint8_t kMenuTextColour[3] = {20, 20, 36};
constexpr uint8_t kMenuButtonColour[3] = {140, 120, 60};
// The character creation windows (screen pixels, x, y, w, h): "CharCreate/CreatPanel.nif" (frame
// "Plane01", "TextPanel", the OK, Cancel and Reset buttons), "CharCreate/CreatCharTurnButton.nif"
// (the two turn buttons) and "CharCreate/CreatCharInfo.nif" (frame "Panel", the rows, the
// arrows, "Face_Mask" and "Name").
constexpr int32_t kCreatePanelRect[4] = {0, 0, 900, 120};
constexpr int32_t kCreateTextRect[4] = {20, 10, 500, 100};
constexpr int32_t kCreateButtonRects[3][4] = {{560, 40, 100, 36}, {680, 40, 100, 36}, {800, 40, 90, 36}};
// The turn buttons stand one above the other (left turn on top): the window centred at 40 % and
// 44 % of the screen keeps them left of the figure, which stands in the screen's middle.
constexpr int32_t kTurnRects[2][4] = {{0, 0, 40, 32}, {0, 40, 40, 32}};
constexpr int32_t kInfoRect[4] = {0, 0, 300, 420};
constexpr int32_t kInfoRowX = 100;
constexpr int32_t kInfoRowY0 = 180;
constexpr int32_t kInfoRowStep = 36;
constexpr int32_t kInfoRowW = 140;
constexpr int32_t kInfoRowH = 24;
// A row's arrows (16 wide) stand inside the row's span, clear of its caption (60 pixels left of
// the row, as wide as "Hair colour" reaches): the back arrow kInfoArrowIn right of the row's left
// edge, the forward arrow as far left of its right edge; the value is centred between them.
constexpr int32_t kInfoArrowW = 16;
constexpr int32_t kInfoArrowIn = 14;
// The name box's field, painted into the frame's picture around the row "Name" (the box draws
// only its letters): a dark field inside a light rim, 2 pixels wider than the row on each side.
constexpr uint8_t kNameFieldColour[3] = {16, 14, 28};
constexpr uint8_t kNameFieldRim[3] = {200, 176, 110};
constexpr int32_t kFaceMaskRect[4] = {86, 10, 128, 128};
constexpr uint8_t kCreateColour[3] = {48, 40, 64};
constexpr uint8_t kFaceMaskColour[3] = {90, 90, 90};
} // namespace SampleCharSelect

// A named screen rectangle (x, y, w, h) of a UI scene in one colour: vertex colours and a
// one-texel base texture of the colour (the windows show a node's base texture).
NiRefPtr<NiTriShape> SampleUiPanelRect(const char* pcName, const int32_t (&aiPlace)[4], const uint8_t (&aucColour)[3]);

// Writes the four files under "<menu folder>/CharSelect/" (host path, created when missing).
bool WriteSampleCharSelectFiles(const std::string& kMenuFolder);
// Writes the creation windows' three files under "<menu folder>/CharCreate/" and the interface
// texture 5 ("Common/LogInterface.tga") they require, then the creation scene's files
// (WriteSampleCharCreateScene).
bool WriteSampleCharCreateFiles(const std::string& kMenuFolder);
