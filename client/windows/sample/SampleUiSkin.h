#pragma once
// The generated interface skin of the sample data set: one 512 x 512 picture ("Game\MainInterface",
// interface texture 4, the texture the game windows draw their nodes with, and "Game\Maininterface_3",
// the tab texture) whose cells below row kUiSkinTop hold a frame, an inner panel, a title bar,
// buttons in their normal, hover and pressed looks, tabs, gauges, a slot, a scroll bar's track,
// thumb and arrow, and the main menu bar's captioned buttons. Every cell is shaded (rims, bevels,
// gradients and a fine grain), never one flat colour. The sample window scenes point each node's
// texture coordinates at the cell its name calls for (ApplyUiSkin). Deterministic; no outside art.
#include <cstdint>
#include <span>
#include <string>

class UiSceneWriter;

constexpr uint32_t kUiSkinSide = 512;
// Rows above this one are left to the message box's pictures sharing the same texture, apart from
// their corner right of those pictures, which holds drawn labels (kUiSkinUpperLabelArea,
// SampleUiLabels.h).
constexpr uint32_t kUiSkinTop = 192;

enum class UiSkinPart : uint8_t
{
    Frame,
    Panel,
    TitleBar,
    ButtonNormal,
    ButtonOver,
    ButtonPressed,
    TabOn,
    TabOff,
    GaugeBack,
    GaugeHp,
    GaugeSp,
    Slot,
    ScrollTrack,
    ScrollThumb,
    ScrollArrow,
    Rim,  // see-through with a faint rim: frames that only hold other pictures (the buff rows)
    PagePrev,  // a raised button with a triangle pointing left ("PrePage..." nodes)
    PageNext,  // ... pointing right ("NextPage..." nodes)
    Count
};

// A cell of the skin picture in pixels.
struct UiSkinCell
{
    uint32_t uiX, uiY, uiW, uiH;
};
UiSkinCell GetUiSkinCell(UiSkinPart ePart);

// The main menu bar's buttons carry their captions: each has its own normal and hover cells.
constexpr uint32_t kUiSkinMenuButtonCount = 12;
// The menu button's stem ("System", "Inventory", ...) as the bar's scene names it; null past the end.
const char* GetUiSkinMenuButtonStem(uint32_t uiIndex);
// The caption drawn on the menu button's picture.
const char* GetUiSkinMenuButtonCaption(uint32_t uiIndex);
UiSkinCell GetUiSkinMenuButtonCell(uint32_t uiIndex, bool bOver);

// The stance button's picture (two crossed swords on a raised button) in its normal, hover and
// pressed looks (0, 1, 2); an empty cell past them.
constexpr uint32_t kUiSkinStanceLooks = 3;
UiSkinCell GetUiSkinStanceCell(uint32_t uiLook);

// The house windows' six tabs (information, guest book, room edit, portal list, settings,
// leave) as captioned tab pictures in their normal, hover and pressed looks (0, 1, 2); an empty
// cell past them.
constexpr uint32_t kUiSkinHouseTabCount = 6;
const char* GetUiSkinHouseTabCaption(uint32_t uiTab);
UiSkinCell GetUiSkinHouseTabCell(uint32_t uiTab, uint32_t uiLook);
// Points the tab strip's nodes "BtnNor0N", "BtnOver0N" and "BtnClick0N" (N 1 to 6) that the
// writer holds at the tabs' captioned cells (after ApplyUiSkin); answers how many it pointed.
uint32_t PointUiSkinHouseTabs(UiSceneWriter& kWriter);

// The cell a scene node of the name shows; false for a name that keeps the whole texture (none
// of the sample nodes does, but a node of another file might). bAtOrigin: the node's rectangle
// starts at the scene's origin (a window's outer frame).
bool GetUiSkinCellForNode(const char* pcName, bool bAtOrigin, UiSkinCell& rkCell);

// Paints every cell into a kUiSkinSide x kUiSkinSide ARGB picture (rows top first); the rows
// above kUiSkinTop are not touched outside the upper label area. Nothing when the span is smaller
// than the picture.
void PaintUiSkin(std::span<uint32_t> kArgb);

// Points every rectangle node of the writer at its cell (texture coordinates inset half a texel);
// a node with a texture of its own (a picture the scene carries) is left as it is.
void ApplyUiSkin(UiSceneWriter& kWriter);
// Points the writer's rectangle node of the name at the part's cell instead (a node whose scene
// needs another look than its name calls for); false when there is no such rectangle node.
bool PointUiSkinNode(UiSceneWriter& kWriter, const char* pcName, UiSkinPart ePart);
// Points the writer's rectangle node of the name at a rectangle of the skin picture (a slice of a
// part's cell: the corners, edges and middle of a frame that stretches piece by piece); false when
// there is no such rectangle node or the rectangle leaves the picture.
bool PointUiSkinNodeAt(UiSceneWriter& kWriter, const char* pcName, const UiSkinCell& kCell);
// Points the writer's rectangle node of the name at the see-through inside of the rim cell: a
// frame that only holds other pictures and shows nothing while it holds none (the buff rows);
// false when there is no such rectangle node.
bool ClearUiSkinNode(UiSceneWriter& kWriter, const char* pcName);

// Writes "ResMenu/Game/Maininterface_3.tga" and "Skin/skin.tga" (the skin alone, the second is the
// game windows' title-strip sheet) under the program folder; the
// skin of "Game\MainInterface.tga" is painted by that picture's own writer. False on a write error.
bool WriteSampleUiSkin(const std::string& kProgramFolder);
