#pragma once
// Gives the guild-war board and the guild menus what they read of the guild controller and what
// they ask of it (their hooks), and the guild members' log-in lines the menu's switch.
void InstallGuildWarMenuHooks();
