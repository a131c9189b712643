#pragma once
// The guild windows in the in-game state: the guild page's view of the player's guild (the guild
// controller's in-guild flag, grades, name, id, storage count and notice), the requests of the
// guild windows on the world-manager and zone sessions and their lines for the player; the refresh
// of event 40 and the guild NPC menu of "opendlg guildmenu"; the guild-list controller's window;
// the tournament's list of entered guilds (29/234) in the tournament menu; the guild controller's
// clearing of the page's texts and closing of the creation window; the tournament's line on the
// page; the guild renaming item's window and its request (29/172). Main thread only.
void InstallGameGuildWindows();

#include <cstdint>
// An accepted guild renaming item in the bag slot: the new name's window opens (nothing without its
// scene); its OK sends the rename request 29/172 with the slot.
void AskGuildName(uint32_t uiSlot);
