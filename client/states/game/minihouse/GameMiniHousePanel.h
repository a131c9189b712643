#pragma once
#include <cstdint>
// The house panel windows' place in the in-game state: their owner (requests, framework messages,
// tabs, the house's characters, furniture and repair rows), the tab switches with the values each
// tab shows, the settings read from the settings window before they are saved, the repair window's
// selection and clock, the portal list kept with the house's portals, and the furniture menu.
// Main thread only.
class GameFrameWork;
class PgWin;

// Shows a tab of the house panel with the values it shows (the information page filled, the
// portal list synced, the settings from the house's information), whichever window's tab strip
// asked for it.
void ShowHousePanelTab(GameFrameWork& rkState, uint32_t uiTab);

// The information window shows the house's information as the state holds it now (owner, name,
// greeting, the visitor limit beside the player count): after the house information, a new name,
// greeting or limit arrived, or the settings were saved.
void RefreshHouseInfoWindow(GameFrameWork& rkState);

// The settings window takes one field the server set (35/45 greeting, 35/48 name, 35/52 visitor
// limit, the open switch turned back by a refused 35/67) and keeps what else it shows.
enum class HouseSettingField
{
    kName,
    kGreeting,
    kMaxVisitors,
    kOpenFlag,
};
void ShowHouseSettingField(GameFrameWork& rkState, HouseSettingField eField, const char* pcText, int32_t iValue);

// The information window's list of the house's characters (with the value the house keeps for
// each) and its player count, after a character came into or left the house (35/12, 35/13).
void RefreshHousePanelCharacters(GameFrameWork& rkState);

// The portal list window follows the house's portal list (after 35/75, 35/76, 35/79).
void SyncHousePortalWindow(PgWin* pkPortalListWin);
void InstallGameMiniHousePanel();

// A repair kit used in the house: the kit's bag slot kept for the repair and given to the state's
// repair-kit window; -1 (the use was declined) frees the window for the next kit.
void SetHouseRepairKitSlot(GameFrameWork* pkState, int32_t iSlot);
