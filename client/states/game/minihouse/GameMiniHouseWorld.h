#pragma once
// Installs the world's mini-house state (WorldMap::GetMiniHouse) behind the in-game state: the
// house's furniture messages reach its furniture objects, the house edit mouse grabs, turns and
// drops through it, a mini-house map's load enters the house and applies its room shell, and
// leaving the game releases the furniture. The world's questions to the characters and the
// in-game state (messages, targets, seats, cursor, events) are answered here. Install it before
// the mini-house interface's own receivers (InstallGameMiniHouse), which pass to it what they do
// not take.
#include <cstdint>

struct FurniturePlacement;
struct HouseGrab;
class MiniHouseMapOwner;

void InstallGameMiniHouseWorld();

// The house's tools under the pointer, read through the world map's camera (nothing without a
// camera or a renderer's target in use). Main thread only.
//
// The house pick of this frame (WorldMap::PickClass): the world's drag classification of the ray
// through the pointer on the frame of a left press, and every frame in repair mode (the piece
// under the pointer is hovered as the one a click would choose); it acts (selects, grabs, drops,
// hovers). 0 for nothing.
int32_t PickHouseUnderPointer();
// The ground point under the pointer and the name of the house surface there (the world's last
// ground pick); false when the pointer is over nothing.
bool FindHouseSurfaceUnderPointer(float (&rafPoint)[3], const char*& rpcSurface);
// The handle of the placed piece under the pointer (0xFFFF: none).
uint16_t FindHouseFurnitureUnderPointer();
// The grab as the world holds it (mode, handle, position, surface names and the piece's
// placement flags); false when no piece is grabbed.
bool GetHouseGrab(HouseGrab& rkGrab);
// A piece of the item made at a point under the edit room's selected inventory location (the item
// is not placed, so it has no furniture handle yet); it is the piece a grab of handle 0xFFFF
// takes. The world's result: 1 when it was made.
int32_t AddHouseFurnitureAt(uint32_t uiItemId, float fX, float fY, float fZ);
// The world's piece of a placement (its plate showing the owner's name and the label the house
// holds for it); false when the world refused it.
bool AddHouseFurnitureObject(const FurniturePlacement& kPlacement);
// The piece moved where the placement stands (turned only with bRotate); nothing follows the
// cursor any more.
void PlaceHouseFurnitureObject(const FurniturePlacement& kPlacement, bool bRotate);
// The world lets go of the piece in the hand; nothing follows the cursor any more.
void ReleaseHouseGrabbedFurniture();
// The piece just made (0xFFFF: the one AddHouseFurnitureAt made) or the placed one with the handle
// grabbed in the mode (3: moving furniture); false when there is no such piece.
bool GrabHouseFurniture(uint16_t usHandle, int32_t iMode);
// The grabbed piece follows the surface the world last picked to the point.
void SetHouseGrabbedPosition(const float (&afPoint)[3]);
// A character leaving the view while the player is in a house leaves its seat and the house's
// characters (nothing outside a house).
void RemoveHouseCharacter(uint16_t usHandle);
// A piece removed from the zone leaves the house's record and the world.
void RemoveHouseFurniture(uint16_t usHandle);

// The in-game state's side of a map load (entering and leaving the house, the room shells), which
// InstallGameMiniHouseWorld hands to the world.
MiniHouseMapOwner& GetGameMiniHouseMapOwner();
