#pragma once
// The party window set's operations on the in-game state's eight party member windows (four full,
// four compact; any may be null): every frame each look is refilled from the party record, member
// i in window i; the windows of the look in use are hidden while the interface is switched off;
// the look switch closes one look, opens the other and hands each window's buff filter across;
// the buff filter menu is asked for by a member's name. Main thread only.
#include <array>
#include <cstdint>

class PgWin;
class PartyMemberWinBase;

using PartyWindowRow = std::array<PgWin*, 4>;

// The party member window behind a window pointer (null for another class or null).
PartyMemberWinBase* AsPartyMemberWin(PgWin* pkWin);

// Nothing when window 0 of the look is missing; else every window is cleared, then window i shows
// party member i for each listed member.
void RefreshPartyWindowRow(const PartyWindowRow& kRow);
// Both looks.
void RefreshPartyWindows(const PartyWindowRow& kFull, const PartyWindowRow& kCompact);
// Nothing without members or without window 0 of the look; else the windows of the listed members
// are hidden (culled) or shown.
void SetPartyWindowsHidden(const PartyWindowRow& kCurrent, bool bHidden);
// Nothing without full window 0. Closes the look in use, opens the other, gives each opened window
// the filter of its counterpart, flips the mode (0 full, 1 compact) and refreshes both looks.
void TogglePartyWindowLook(const PartyWindowRow& kFull, const PartyWindowRow& kCompact, uint8_t& rucMode);
// The first window of the look whose name is the given one gets its menu request; false when none.
bool RequestPartyBuffMenu(const PartyWindowRow& kCurrent, const char* pcName);
