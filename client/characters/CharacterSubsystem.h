#pragma once
// Links the characters library into the program: installs the application's hooks that it
// answers (the character resource cache's base models and its release, the character manager's
// main character and its release, the screenshot of the Print Screen key). Call once before the
// application starts.
void InstallCharacterSubsystem();
