#pragma once
// Links the UI toolkit into the program: installs the application's hooks that the toolkit
// answers (window manager and event ring, fonts and interface textures, the game cursor, the
// edit caret, the input devices the interface reads, the embedded browser, the notice box, the
// interface's half of a display-mode change) and the scene builder's composite controls. Call
// once before the application starts.
void InstallUiToolkit();
// The part of it that answers the application's interface operations alone (the interface
// owner: game cursor, input devices, notice box, display-mode change; and the embedded browser);
// InstallUiToolkit runs it.
void InstallApplicationUiHooks();
