#pragma once
// Links the UI toolkit into the program: installs the application's interface owner and the hooks
// that the toolkit answers (window manager and event ring, fonts and interface textures, the game
// cursor, the edit caret, the input devices the interface reads, the embedded browser, the notice
// box, the interface's half of a display-mode change) and the scene builder's composite controls.
// Call once before the application starts.
void InstallUiToolkit();
// The part of it that answers the application's interface operations alone (the interface
// owner: fonts and interface textures, game cursor, input devices, edit caret, embedded browser,
// notice box, display-mode change); InstallUiToolkit runs it.
void InstallApplicationUiHooks();
