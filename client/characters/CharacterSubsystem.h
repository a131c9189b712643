#pragma once
// Links the characters library into the program: installs the application's hooks that it
// answers (the character resource cache's base models and its release, the character manager's
// main character and its release, the screenshot of the Print Screen key) and the world map's
// operations the characters use (scene registration, ground point, map name). Call once before
// the application starts.
void InstallCharacterSubsystem();
