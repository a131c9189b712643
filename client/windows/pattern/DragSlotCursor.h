#pragma once
// The picture of a slot drag on the mouse cursor: while the player carries an item, a skill or an
// action out of a slot window, the cursor shows the entry's 32 x 32 icon. The picture is cut from
// the icon sheet the slot buttons show the entry with (its cell, scaled to 32 x 32), so it is the
// icon the player picked up, with the cursor's frame laid over it. Main thread only.
#include <cstdint>

struct UiDrag;

// The frame over the carried entry's picture: this node of this interface scene.
constexpr const char* kItemCursorFrameScene = "Game\\ItemCursor.nif";
constexpr const char* kItemCursorFrameNode = "ItemCurser";

// Paints the drag's entry as 32 x 32 A8R8G8B8 pixels (rows from the top): the content of a slot
// drag (value 2 its kind: 0 item object, 1 skill, 2 item record, 3 action, 6 view index; value 3
// the object or id), framed by the item cursor's frame when its scene has one. False for a drag
// of another kind, an entry without an icon or an icon whose sheet holds no pixels.
bool PaintDragSlotCursor(const UiDrag* pkDrag, uint32_t* puiPixels);

// Makes PaintDragSlotCursor the cursor's item painter (the game state's installation calls it).
void InstallDragSlotCursor();
