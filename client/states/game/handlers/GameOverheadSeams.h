#pragma once
// Links the overhead texts and the deferred character events into the in-game state: the frame's
// world step updates the overhead texts with the world camera, the character layer's drawing
// draws them, leaving the world clears them, and the deferred events are queued, applied each
// frame and dropped on leaving. Steps it does not take go on to the receiver installed before it. The
// ground item under the cursor gets its name plate, and the monster under it its quest tooltip.
void InstallOverheadTexts();

class GameFrameWork;
// The weapon (equipment slot 12) asked into the first empty bag slot (12/18): nothing while the
// main character keeps a store open (act mode 5), with no weapon worn or with a full bag.
// Answers whether the request went out.
bool RequestWeaponToBag(GameFrameWork& rkState);
