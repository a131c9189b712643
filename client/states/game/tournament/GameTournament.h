#pragma once
// The guild tournament's match in the in-game state: on entering the world the tournament
// controller (with the in-game state as the owner of its events), a listener node that offers it
// the zone messages, and the match windows (dice, full and compact status, the two flags) made
// through the window registry; on leaving all of them again. Installs the controller's window
// operations, the windows' access to the player and the network, and the information area's line
// of event 71. Main thread only.

// Whether the guild tournament reports a running match (the character menu's challenge entry);
// false without the tournament's information.
bool IsGuildTournamentMatchRunning();

// The match's flag window of a side (0 or 1) while the state is entered; null otherwise.
class PgWin;
PgWin* GetTournamentFlagWin(int iSide);

void InstallGameTournament();
