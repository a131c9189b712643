#pragma once
// Links the characters into the program: installs the application's start-up and shut-down
// operations that the characters answer (the character resource cache's base models and its
// release, the character manager's main character and its release). Call once before the application starts.
void InstallCharacters();
