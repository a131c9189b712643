#pragma once
// The sample UI scenes of the quick-slot bars: "Game\QuickSlot.nif" with both orientations' nodes
// (suffix "01" horizontal, "02" vertical: frame, panel, the three slot-frame parts, the length
// handles, the sub-bar and turn buttons, the page buttons and the page number), drawn from the
// interface skin; "Game\MainNumber.nif" with one 8 x 8 key-label node per key code ("1" to "255"),
// the modifier nodes "ShiftPlus", "CtrlPlus", "AltPlus" and the blanks "SmallNumTrans01" and
// "SmallNumTrans02", over the key-label picture "Game\ShortCut.tga" (interface texture 14: the
// key's character in a small pixel font, one cell per code); and the slot buttons' level-bar
// picture "Game\MainInterface_2.tga" (interface texture 7). Deterministic; no outside art.
#include <cstdint>
#include <string>

class UiSceneWriter;

// The bar's measures: the panel, the three slot-frame parts and the pitch along the bar, the bar's
// thickness, the handle's and buttons' sizes. The frame spans the twelve slots the sample world
// shows with the handle and the buttons after them, so that the bar at the bottom left ends
// before the main menu bar at the bottom right; slots the handle reveals beyond them stand past
// the frame.
constexpr int32_t kSampleBarPanel = 30;
constexpr int32_t kSampleBarPart1 = 14;
constexpr int32_t kSampleBarPart2 = 14;
constexpr int32_t kSampleBarPart3 = 10;
constexpr int32_t kSampleBarPitch = kSampleBarPart1 + kSampleBarPart2 + kSampleBarPart3;
constexpr int32_t kSampleBarThickness = 40;
constexpr int32_t kSampleBarHandle = 6;
constexpr int32_t kSampleBarShownSlots = 12;
constexpr int32_t kSampleBarLength = kSampleBarPanel + kSampleBarShownSlots * kSampleBarPitch + kSampleBarHandle + 24;
// The key-label picture: 16 x 16 cells of 8 pixels, cell n for key code n.
constexpr uint32_t kSampleKeyCell = 8;
constexpr uint32_t kSampleKeySheetSide = 16 * kSampleKeyCell;
// The colour of a key label's strokes (ARGB).
constexpr uint32_t kSampleKeyInk = 0xFFFFF0B4;

void AddQuickSlotSceneNodes(UiSceneWriter& kWriter);
void AddMainNumberSceneNodes(UiSceneWriter& kWriter);
// The key-label picture as ARGB pixels (rows top first).
void PaintKeyLabels(uint32_t* puiArgb, uint32_t uiSide);

// Writes "ResMenu/Game/QuickSlot.nif", "ResMenu/Game/MainNumber.nif", "ResMenu/Game/ShortCut.tga"
// and "ResMenu/Game/MainInterface_2.tga" under the program folder; false on a write error.
bool WriteSampleQuickSlotScenes(const std::string& kProgramFolder);
