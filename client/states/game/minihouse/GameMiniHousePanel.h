#pragma once
// The house panel windows' place in the in-game state: their owner (requests, framework messages,
// tabs, the house's characters, furniture and repair rows), the tab switches with the values each
// tab shows, the settings read from the settings window before they are saved, the repair window's
// selection and clock, the portal list kept with the house's portals, and the furniture menu.
// Main thread only.
class PgWin;

// The portal list window follows the house's portal list (after 35/75, 35/76, 35/79).
void SyncHousePortalWindow(PgWin* pkPortalListWin);
void InstallGameMiniHousePanel();
