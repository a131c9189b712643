#pragma once
// The in-game frame's world steps: the world map's update (its camera placed behind the main
// character and following it, the effects), the listener of the sounds, the hit numbers and the
// overhead texts; and the frame's drawing of the world, the overhead texts and the hit numbers.
// Installed at start-up into the game's step seam (chained: the steps it does not take go on to
// the receiver installed before it); it also makes the world's camera follow the main character's
// look-at point. Main thread only.
class NiPoint3;

// Installs the world steps and the world's player-position hook.
void InstallGameWorldSteps();

// The world's player position: the main character's camera look-at point; false without a main
// character (the camera then stays where it is).
bool GetWorldPlayerPosition(NiPoint3& rkPoint);
