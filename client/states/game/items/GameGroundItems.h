#pragma once
// The in-game state's side of the world's ground items and pointer picking: the ground-item
// manager's start-up, frame step and drops, the main character's point and sight range
// it reads, the characters the world's picks name, the clicks on ground items and their pick-up.
// Installed once at program start, after the receivers whose steps it takes over (it passes
// every other step on). Main thread only.
#include <cstdint>

// Installs the receivers (InstallGameWorldPicks and InstallGameCharacterShadows among them).
void InstallGameGroundItems();
// Installs what the world's character shadows read: the main character's look-at point and the
// characters of the manager's list (attackable, the MobViewInfo box, the spectral glow on and
// wanted), and the mark node hidden while a character's shadow is projected.
void InstallGameCharacterShadows();

struct GameHit;
class Char;
class GameFrameWork;
class GroundItem;

// Installs the world's click classification as the state's picks (the click under the pointer
// and the cursor's object), the characters the world's picks name, and the ground-item click
// (the world-object operation of kind 3; other operations go on to the receiver before).
void InstallGameWorldPicks();

// The world's click classification of the camera's ray through the pointer, as a cursor hit:
// the kind (WorldMap's classes), the character, the ground point, and the ground item's handle
// or the furniture id as the object; false for nothing.
bool ClassifyClickUnderPointer(GameFrameWork* pkState, GameHit& rkHit);
// The world's pick of the object under the pointer for the cursor: 1 a character (rpkChar),
// 3 an item on the ground (its item id), 0 nothing.
int32_t ClassifyPickUnderPointer(GameFrameWork* pkState, Char*& rpkChar, uint16_t& rusItemId);

// What a click on a ground item does: nothing while the main character is dead or plays a
// sequence of group 500000; a landed item within 125 units (included) is picked up; any other is
// walked to.
enum class GroundItemClick
{
    kNothing,
    kPickUp,
    kWalkTo,
};
GroundItemClick ChooseGroundItemClick(bool bDeadOrBusy, bool bLanded, float fDistance);
// A click on the ground item of the handle: the choice above; the walk stops 70 units short
// and ends with activity 5. Nothing for an unknown handle or without a main character.
void ClickGroundItem(GameFrameWork& rkState, uint16_t usHandle);

// What a pick-up of an item (by item id) comes to: refused on a mount; item 1302 always asked
// for; another item asked for when its ItemInfo row exists, the bag is not past 95 items unless
// the row's class is 1, and the bag has room for it; else refused as no room.
enum class GroundItemPickUp
{
    kRequest,
    kRiding,
    kNoRoom,
};
GroundItemPickUp ChooseGroundItemPickUp(bool bRiding, uint16_t usItemId);
// Picks the item up: the pick-up request (12/9, its handle; one until answered) or the refusal's
// text. Nothing for a null item.
void PickUpGroundItem(GameFrameWork& rkState, const GroundItem* pkItem);
