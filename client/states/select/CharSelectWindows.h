#pragma once
// The character selection state's two windows (CharSelectMenuWin, CharNameInputWin) as the
// receivers of what the state and its screen tell the windows: made before the scene when the
// state is entered (without the menu bar the entry fails), destroyed with their queued events
// when it is left, and answering the screen's window operations (rename prompts, the start and
// delete buttons, the avatar text, the captions). Main thread only.
#include <cstdint>

class CharSelectFrameWork;
enum class CharSelectUi : int;

// Makes and opens the menu bar and makes the name input box (closed); false without the menu bar.
bool CreateCharSelectWindows(CharSelectFrameWork* pkState);
// Destroys both windows and discards the UI events still queued.
void DestroyCharSelectWindows(CharSelectFrameWork* pkState);

// What the state and its screen tell the windows (nothing happens to a window the state does not
// hold): the name input box opens with the name in rename (bForced false) or forced-rename mode;
// the menu's start and delete buttons take input or not; the menu shows the avatar text of the
// slot; the name input box closes when visible; the menu colours its start caption (true) or its
// create caption as highlighted.
void OpenCharSelectRename(CharSelectFrameWork* pkState, const char* pcName, bool bForced);
void EnableCharSelectStartDelete(CharSelectFrameWork* pkState, bool bEnabled);
void ShowCharSelectAvatarInfo(CharSelectFrameWork* pkState, int32_t iSlot);
void CloseCharSelectNameInput(CharSelectFrameWork* pkState);
void HighlightCharSelectCaption(CharSelectFrameWork* pkState, bool bStart);
// A notice of the selection state to its windows and its screen (a removed avatar leaves the
// running screen's anchor).
void ApplyCharSelectUi(CharSelectFrameWork* pkState, CharSelectUi eWhat, int iSlot);
