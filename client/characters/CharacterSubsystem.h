#pragma once
#include <cstdint>

// Links the characters library into the program: installs the application's hooks that it
// answers (the character resource cache's base models and its release, the character manager's
// main character and its release, the screenshot of the Print Screen key, the action files of the
// master loader), the world map's operations the characters use (scene registration, ground
// point, path search, map name) and the outputs of action events (effects, sounds). Call once before
// the application starts.
void InstallCharacterSubsystem();

