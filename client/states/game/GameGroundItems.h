#pragma once
// The in-game state's side of the world's ground items and pointer picking: the ground-item
// manager's start-up, frame step, drops and removals, the main character's point and sight range
// it reads, and the characters the world's picks name. Installed once at program start, after
// the receivers whose steps it takes over (it passes every other step on). Main thread only.

// Installs the receivers.
void InstallGameGroundItems();

struct GameHit;
class GameFrameWork;
// The world's click classification of the camera's ray through the pointer, as a cursor hit:
// the kind (WorldMap's classes), the character, the ground point, and the ground item's handle
// or the furniture id as the object; false for nothing. The form of the state's click seam
// (GameSeams::kPickUnderCursor); not installed: the state's own picks stay until the character
// models carry the collision volumes the classification picks by.
bool ClassifyClickUnderPointer(GameFrameWork* pkState, GameHit& rkHit);
