#pragma once
// Links the UI toolkit into the program: installs the application's hooks that the toolkit
// answers (window manager and event ring, fonts and interface textures, the game cursor, the
// edit caret) and the scene builder's composite controls. Call once before the application
// starts.
void InstallUiToolkit();
