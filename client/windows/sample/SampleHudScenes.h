#pragma once
// The sample UI scene files of the HUD bars: "Game\CastingBar.nif" and "Game\ProductBar.nif" with
// every node the casting, production and gathering bars look up, and the gauge pictures of the
// overhead gauge in "Game\PtyWin.nif", the buff window's "Game\BuffDeBuffWin.nif" and the mini
// map's "Game\Minimap.nif". Written through UiSceneWriter.
#include <cstdint>
#include <string>
#include <vector>

class UiSceneWriter;

// The bar scene's nodes (the panel at the origin): a 200 x 24 panel, the inner panel along its
// bottom, the 180 x 8 bar at (10, 2) with its two 4-pixel caps, and the 12-pixel target zone image.
void AddBarSceneNodes(UiSceneWriter& kWriter);

// The overhead gauge's pictures: the 60 x 6 "Fill_HP" and "Fill_SP".
void AddGaugeSceneNodes(UiSceneWriter& kWriter);

// The buff and debuff window: the 442 x 20 frames "BuffBox" and "DeBuffBox", the 400 x 20 resize
// box at (20, 0) (20 columns of one row) and the 20 x 20 slot nodes at the origin.
void AddBuffSceneNodes(UiSceneWriter& kWriter);

// The mini map: a 160 x 180 frame, the title strip, the 100 x 100 view at (17, 34) ("Plane01" is
// 126 x 104: the view is its size less 26 and 4) with the map picture over it (its geometry
// "Map_Mask" carries the disc mask as its dark map: the map shows round), the four icon
// pictures (player 16, gate 12, party 10, NPC 8 pixels square), the zoom, full map, schedule and
// party matching buttons on the right, the guild quit panel with its close button, and the two
// tournament marker pictures (the full map's pictograms).
void AddMiniMapSceneNodes(UiSceneWriter& kWriter);

// The mini map's disc mask: kMiniMapMaskSide square, white, opaque inside the disc that touches its
// edges and clear outside it (ARGB, rows top first).
constexpr uint32_t kMiniMapMaskSide = 64;
std::vector<uint32_t> MiniMapDiscMask();

// The full map: a 560 x 560 frame with the 512 x 512 picture node "fullmap" at (24, 28), the marker
// pictograms (SampleMapIcons.h: 12 pixels square, the party and forces 10, the player's 14, the
// quest marks 10 x 11), the grid lines, legend, quest and map-list panels with
// their buttons, the 12-pixel quest ball with its 20 numbers and the 40 x 40 area picture.
void AddFullMapSceneNodes(UiSceneWriter& kWriter);

// The NPC speech bubble ("Game\SpeechBubbleWin.nif"): a frame of corners, edges and a centre, and a
// tail at each corner.
void AddSpeechBubbleSceneNodes(UiSceneWriter& kWriter);

// Writes "ResMenu/Game/BuffDeBuffWin.nif", "ResMenu/Game/Minimap.nif",
// "ResMenu/Game/MinimapFull.nif", "ResMenu/Game/CastingBar.nif", "ResMenu/Game/ProductBar.nif",
// "ResMenu/Game/PtyWin.nif", the item cursor's frame "ResMenu/Game/ItemCursor.nif" (node
// "ItemCurser", a picture of its own) and the popup menus' frame picture
// "ResMenu/Common/FrameBox.tga" (interface texture 1) under the program folder (the folders are
// made); false when a file cannot be written.
bool WriteSampleHudScenes(const std::string& kProgramFolder);

// The popup menus' frame picture: 32 x 32, a dark panel inside a two-pixel light rim (ARGB).
constexpr uint32_t kFrameBoxSide = 32;
constexpr uint32_t kFrameBoxRimColour = 0xFFC8B478;
constexpr uint32_t kFrameBoxPanelColour = 0xFF28243C;

// The item cursor's frame: 32 x 32, a two-pixel gold rim (ARGB) around a see-through middle.
constexpr uint32_t kItemCursorFrameSide = 32;
constexpr uint32_t kItemCursorFrameRim = 0xFFE0B040;
