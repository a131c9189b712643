#pragma once
// Registers the guild tournament's skill windows (GTTSkillWin, GTTMiniSkillWin) and its storage
// window (GuildTournamentStorageWin) with the game window registry by their class names.
void RegisterGuildTournamentItemWindows();
