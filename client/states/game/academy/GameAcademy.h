#pragma once
// The guild academy in the in-game state: on entering the world the academy controller (with the
// in-game state as the owner of its events) and the academy selection node, on leaving both
// again; the academy page refreshed on event 69; the academy's windows and request nodes printing
// through the state and reaching the community pages, whispers, party invitations, the guild NPC
// menu and the list wheel. Main thread only.
void InstallGameAcademy();
