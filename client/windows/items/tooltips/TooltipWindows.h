#pragma once
// Registers the tooltip window classes with the game window registry: "ItemToolTipWin",
// "SkillToolTipWin", "InfoToolTipWin" and "TextToolTipWin", each made on interface texture 1 with corner sizes 7
// and 7 (no owner, no argument). Idempotent.
void RegisterTooltipWindows();
