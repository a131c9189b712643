#pragma once
#include <cstdint>

// Links the characters library into the program: installs the application's hooks that it
// answers (the character resource cache's base models and its release, the character manager's
// main character and its release, the screenshot of the Print Screen key, the action files of the
// master loader), the world map's operations the characters use (scene registration, ground
// point, path search, map name) and the outputs of action events (effects, sounds). Call once before
// the application starts.
void InstallCharacterSubsystem();

class NiPoint3;
// The world map's path search as the characters use it: at most uiCapacity points, and whether
// the point asked for itself is reached (not a free cell next to a blocked one).
bool FindWorldPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity,
                   NiPoint3* pkPoints, uint32_t& ruiCount, bool& rbReached);
