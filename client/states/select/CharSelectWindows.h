#pragma once
// The character selection state's two windows (CharSelectMenuWin, CharNameInputWin) as the
// receivers of what the state and its screen tell the windows: made before the scene when the
// state is entered (without the menu bar the entry fails), destroyed with their queued events
// when it is left, and answering the screen's window operations (rename prompts, the start and
// delete buttons, the avatar text, the captions). Main thread only.
class CharSelectFrameWork;

// Makes and opens the menu bar and makes the name input box (closed); false without the menu bar.
bool CreateCharSelectWindows(CharSelectFrameWork* pkState);
// Destroys both windows and discards the UI events still queued.
void DestroyCharSelectWindows(CharSelectFrameWork* pkState);
// Installs the windows into the selection state's front-end operations (wrapping the screen's
// enter, leave and notice operations, which must be installed first) and the screen's window
// operations.
void InstallCharSelectWindows();
