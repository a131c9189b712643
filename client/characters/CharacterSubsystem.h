#pragma once
#include <cstdint>

// Links the characters library into the program: installs the application's character owner (the
// character resource cache's base models and its release, the character manager's main character
// and its release, the overhead texts, the quest frame, the screenshot of the Print Screen key, the
// action files of the master loader), the effects' owner characters and the outputs of action
// events (effects, sounds). Call once before the application starts.
void InstallCharacterSubsystem();

// Lets go of the cached character models: the resource cache's and the portraits' (when the
// game state leaves its zone, and at the run's end).
void ReleaseCharacterModelCaches();

