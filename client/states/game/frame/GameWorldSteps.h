#pragma once
// The in-game frame's world steps: the world map's update (its camera placed behind the main
// character and following it, the effects), the listener of the sounds, the hit numbers and the
// overhead texts; and the frame's drawing of the world, the overhead texts and the hit numbers.
// Installed at start-up into the game's step seam (chained: the steps it does not take go on to
// the receiver installed before it); it also makes the world's camera follow the main character's
// look-at point. Main thread only.
class NiPoint3;
struct OverheadGaugeSubject;

// Installs the world steps and the world's player-position hook.
void InstallGameWorldSteps();

// The world's player position: the main character's camera look-at point; false without a main
// character (the camera then stays where it is).
bool GetWorldPlayerPosition(NiPoint3& rkPoint);

// What the overhead gauges follow: the main character (true) or its target (false); nothing
// without them.
OverheadGaugeSubject GetGaugeSubject(bool bMainChar);
// A world point on the screen in pixels (y downwards) through the world camera; false without a
// world or when the point is not in view.
bool ProjectWorldToScreen(const NiPoint3& kWorld, float& rfX, float& rfY);
