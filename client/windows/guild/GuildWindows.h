#pragma once
// Registers the guild windows of this folder with the game window registry by their class names
// (GuildWindowClass): the guild page of the community window, the guild NPC menu and the
// tournament menu. Also installs the guild list controller's window maker (GuildListWinOwner).
void RegisterGuildWindows();
