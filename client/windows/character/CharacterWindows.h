#pragma once
// Registers the character windows by class name (CharInfoWin, ReportWin, ReviveMenuWin, RoarWin;
// the title windows are made by the character status window): each factory asks the owner for
// CharacterWindowsOwner and makes no window without it.
void RegisterCharacterWindows();
