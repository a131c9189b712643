#pragma once
// Connects the guild controller to the parts that read it: the guild member manager's questions
// about the own guild, the name plates' guild names and monster owners. Called once by the
// program's start (and by tests that need the same wiring).
void InstallGuildMode();
