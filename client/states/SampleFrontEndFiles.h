#pragma once
// The front end's part of the sample data set, written through the project's own writers: the
// login screen (background scene with the named nodes the account state looks up, the four
// overlay images, the login panel's scene and its interface texture) and the message box's scene
// with its interface texture. Used by the sampledata tool and by the tests of the states.
//
// The panel's and the box's images share one layout, kept here so tests can tell the parts of a
// drawn frame apart by colour.
#include <cstdint>
#include <string>

namespace SampleFrontEnd
{
// Colours (r, g, b) of the panel's parts in interface texture 3.
constexpr uint8_t kPanelColour[3] = {32, 48, 112};
constexpr uint8_t kFieldColour[3] = {16, 16, 24};
constexpr uint8_t kLoginColour[3] = {40, 160, 72};
constexpr uint8_t kQuitColour[3] = {176, 48, 40};
constexpr uint8_t kBoxColour[3] = {96, 80, 40};
constexpr uint8_t kBoxButtonColour[3] = {200, 184, 120};
constexpr uint8_t kBoxButtonClickColour[3] = {120, 110, 70};
constexpr uint8_t kBoxButtonOverColour[3] = {240, 230, 180};
// The panel's size and its parts, in panel coordinates (x, y, w, h).
constexpr int32_t kPanelW = 240;
constexpr int32_t kPanelH = 120;
constexpr int32_t kIdRect[4] = {70, 16, 150, 20};
constexpr int32_t kPasswordRect[4] = {70, 44, 150, 20};
constexpr int32_t kLoginRect[4] = {40, 80, 72, 24};
constexpr int32_t kQuitRect[4] = {128, 80, 72, 24};
// The message box's size and its confirming button (box coordinates).
constexpr int32_t kBoxW = 300;
constexpr int32_t kBoxH = 140;
constexpr int32_t kBoxButtonRect[4] = {114, 100, 72, 24};
// The world list's frame colour (interface texture 16).
constexpr uint8_t kWorldListColour[3] = {72, 40, 96};
// The world list's exit window ("Account/Exit.nif", centred at 95 % and 6 % of the screen) and its
// button (window coordinates, x, y, w, h), and the age rating ("Account/age12.tga", centred at 90 %
// and 10 %): small enough that neither covers the other on a screen 1024 pixels wide (their
// centres lie 51 pixels apart across, 31 down).
constexpr int32_t kExitFrameW = 56;
constexpr int32_t kExitFrameH = 28;
constexpr int32_t kExitButtonRect[4] = {4, 4, 48, 20};
constexpr uint32_t kAgeRatingW = 40;
constexpr uint32_t kAgeRatingH = 48;
// The loading screen's texture (background 1024 x 768: the sample landscape with the game's
// name; the bars at rows 780 and 870) and tips.
constexpr uint32_t kLoadingTextureSize = 1024;
constexpr uint32_t kLoadingViewHeight = 768;
constexpr uint8_t kLoadingBarColour[3] = {220, 180, 60};
constexpr uint8_t kLoadingBar2Colour[3] = {120, 90, 30};
// The progress strip "Loading/NowLoadingTextColor.tga" (drawn over the screen's lowest 12 %, its
// left half and more): a dark band with gold rims (2 pixels) at its top and bottom, "NOW LOADING"
// in gold on its left half (x, cell size), and the bar's groove (x, y, w, h) on its right half,
// filled with the bar's gold inside a 2-pixel dark edge.
constexpr uint32_t kLoadingStripW = 512;
constexpr uint32_t kLoadingStripH = 64;
constexpr uint8_t kLoadingStripColour[3] = {24, 20, 40};
constexpr uint8_t kLoadingGrooveColour[3] = {8, 6, 14};
constexpr int32_t kLoadingTextLeft = 24;
constexpr int32_t kLoadingTextCell = 3;
constexpr int32_t kLoadingGrooveRect[4] = {264, 22, 240, 20};
// The in-game loading picture's rows from here down lie under the strip (its top at 0.879 of the
// screen): they hold the empty strip, the bar's track, across the picture's whole width.
constexpr uint32_t kLoadingStripTopRow = 900;
constexpr uint8_t kTipColour[3] = {60, 140, 200};
// A tip is a card of the tip colour in a frame, "TIP <n>" and a hint written on it in the ink.
constexpr uint8_t kTipFrameColour[3] = {230, 220, 180};
constexpr uint8_t kTipInkColour[3] = {250, 236, 170};
constexpr uint32_t kTipW = 96;
constexpr uint32_t kTipH = 48;
// The login scene's ground bands from the nearest ("Object05") to the farthest ("Object04"): their
// colours, and their edges ahead of the camera (band i from edge i to edge i + 1; the nearest
// starts below the screen's foot, the farthest ends at the hills).
constexpr uint8_t kLoginGroundColours[3][3] = {{41, 56, 31}, {41, 69, 31}, {41, 82, 31}};
constexpr float kLoginGroundEdges[4] = {60.0f, 200.0f, 320.0f, 1200.0f};
// The intro's animation on "cat_nora": the cat walks in from kCatWalkIn to the right of its place
// over kCatWalkSeconds and stands still to the end of the intro (kIntroSeconds, past the second
// cue).
constexpr float kCatWalkIn = 36.0f;
constexpr float kCatWalkSeconds = 2.5f;
constexpr float kIntroSeconds = 4.5f;
} // namespace SampleFrontEnd

// Writes the files under the menu resource folder (kMenuFolder, host path, created when missing):
// "Account/LoginBackground.nif", "Account/LoginInputPanel.nif", "Account/Login.tga",
// "Account/{darkround,age12,pelmor,publisher}.tga", "Game/MessageWin.nif",
// "Game/MainInterface.tga". False when a file cannot be written.
bool WriteSampleFrontEndFiles(const std::string& kMenuFolder);
// The name the world list's atlas paints on the buttons of a world number: the sample scenario's
// worlds by their own names, any other number "WORLD <n>".
std::string SampleWorldAtlasName(int iWorldNumber);
// Whether the atlas's pixel letters can paint the letter (a blank always).
bool SamplePixelLetterKnown(char cLetter);
// Writes the loading screen's files under the menu folder: "Loading/<name>.tga", the progress strip
// "Loading/NowLoadingTextColor.tga", "Loading/Tips/tip01.tga" .. "tip10.tga" and the same picture
// as "Common/Loading.tga", the loading screen of a map without an image of its own. False when a
// file cannot be written.
bool WriteSampleLoadingFiles(const std::string& kMenuFolder, const char* pcImageName);
// The in-game state's files beside the program: the map's loading image "Loading\<name>.tga", the
// progress strip "Loading\NowLoadingTextColor.tga" and the chat log's folder "Log".
bool WriteSampleGameFiles(const std::string& kProgramFolder, const char* pcImageName);

// A one-colour uncompressed 32-bit image file of w x h pixels (an interface texture of the sample
// data set). False when it cannot be written.
bool WriteSampleTga(const std::string& kPath, uint32_t uiW, uint32_t uiH, const uint8_t (&aucColour)[3]);
