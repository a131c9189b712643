#pragma once
// Registers the skill book's window classes with the game window registry: "SkillWin" (made with
// the in-game state as its owner, which must offer SkillWindowOwner). The production skill and
// empowerment windows are the skill window's own. Idempotent.
void RegisterSkillWindows();
