#pragma once
// Registers the quick-slot bar classes with the game window registry: "ShortCutWin" (argument 1
// vertical, 0 horizontal), "ShortCutSubWin" and "ShortCutSubWinV" (argument: the sub-bar 0-3),
// each built with its owner. Idempotent.
void RegisterQuickSlotWindows();
