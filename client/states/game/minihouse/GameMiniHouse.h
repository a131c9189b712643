#pragma once
// GameMiniHouse: the in-game state's owner of the mini-house: the department-35 handlers, the
// house operations (tabs, entrance window, visits, password, settings), the panel, menus,
// furniture and edit mouse, and the house inventory's toggle. The house's data is kept by
// GameMiniHouseState; this owner holds none of its own. Made with the state (GameFrameWork) and
// destroyed with it; it reaches the state's core and the other concerns' owners through the state.
// Main thread only.
#include <cstdint>

class ByteReader;
class GameFrameWork;

class GameMiniHouse final
{
public:
    explicit GameMiniHouse(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameMiniHouse(const GameMiniHouse&) = delete;
    GameMiniHouse& operator=(const GameMiniHouse&) = delete;

    // ---- MH handlers (GameMiniHouseHandlers.cpp); the house state is GameMiniHouseState -------------
    int On_NC_MH_SETTINGSAVE_ACK(ByteReader& rkPayload);
    int On_NC_MH_PORTAL_CMD(ByteReader& rkPayload);
    int On_NC_MH_INVENTORY_CMD(ByteReader& rkPayload);
    // (35, 9): up to 255 placements of 21 bytes; a refused one is told and the next still placed;
    // the last packet (marker 255) is answered with (35, 29).
    int On_NC_MH_FURNITURELOAD_CMD(ByteReader& rkPayload);
    int On_NC_MH_INFO_ACK(ByteReader& rkPayload);
    int On_NC_MH_VISITORIN_CMD(ByteReader& rkPayload);
    int On_NC_MH_VISITOROUT_CMD(ByteReader& rkPayload);
    int On_NC_MH_ENTERLEAVE_ACK(ByteReader& rkPayload);
    // (35, 17), (35, 44), (35, 47), (35, 51): the error text unless 4481.
    int On_NC_MH_RESULT4481_ACK(ByteReader& rkPayload);
    int On_NC_MH_PASSWORD_ACK(ByteReader& rkPayload);
    int On_NC_MH_LEAVE_ACK(ByteReader& rkPayload);
    int On_NC_MH_EDIT_ACK(ByteReader& rkPayload);
    int On_NC_MH_EDITMODE_CMD(ByteReader& rkPayload);
    // (35, 30), (35, 32), (35, 38): the error text unless 4545.
    int On_NC_MH_RESULT4545_ACK(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_MH_SETTING_ACK(ByteReader& rkPayload);
    int On_NC_MH_FURNITURELIST_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREGONE_CMD(ByteReader& rkPayload);
    int On_NC_MH_RESULT4560_ACK(ByteReader& rkPayload);
    int On_NC_MH_REVIVE_CMD(ByteReader& rkPayload);
    int On_NC_MH_GREETING_CMD(ByteReader& rkPayload);
    int On_NC_MH_NAME_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITURELABEL_CMD(ByteReader& rkPayload);
    int On_NC_MH_MAXVISITOR_CMD(ByteReader& rkPayload);
    int On_NC_MH_RESULT54_ACK(ByteReader& rkPayload);
    int On_NC_MH_RESULT56_ACK(ByteReader& rkPayload);
    int On_NC_MH_RESULT5312_ACK(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREVALUE_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITURE_ACK(ByteReader& rkPayload);
    int On_NC_MH_OBJEFFECT_CMD(ByteReader& rkPayload);
    int On_NC_MH_SETTINGFLAG_ACK(ByteReader& rkPayload);
    int On_NC_MH_NOTICEFLAG_CMD(ByteReader& rkPayload);
    int On_NC_MH_RESULT73_ACK(ByteReader& rkPayload);
    int On_NC_MH_NOTICE_CMD(ByteReader& rkPayload);
    int On_NC_MH_PORTALLIST_CMD(ByteReader& rkPayload);
    int On_NC_MH_PORTALADD_CMD(ByteReader& rkPayload);
    int On_NC_MH_PORTALREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREFLAGS_CMD(ByteReader& rkPayload);
    int On_NC_MH_STANDUP_ACK(ByteReader& rkPayload);
    int On_NC_MH_SEATLIST_CMD(ByteReader& rkPayload);
    int On_NC_MH_STANDUP2_ACK(ByteReader& rkPayload);
    int On_NC_MH_UNSEAT_CMD(ByteReader& rkPayload);

    // ---- Mini-house operations (GameMiniHouseUi.cpp) --------------------------------------------------
    // Tab 0 information, 1 guest book (after asking for it), 2 edit room (owner only), 3 portal
    // list, 4 settings (filled from the house information), 5 the leave question (posts 194). The
    // new tab takes the shown one's place and becomes the shown one.
    void ShowMiniHouseTab(int32_t iTab);
    // The shown tab closed; the information tab shown again unless bKeepClosed.
    void CloseMHInfoPanel(bool bKeepClosed);
    // Refused while metamorphosed (with its text); opens the house entrance window outside a house.
    bool OpenMiniHouseJoinWin();
    // The entrance window's fields emptied (visitors 2), then the window closed; CloseMHJoinWin
    // only closes it.
    void CloseMiniHouseJoinWin();
    void CloseMHJoinWin();
    // A house answer while a visit waits: the visit ends with its text and the entrance window
    // closes. True when a visit was waiting.
    bool ApplyVisitRule();
    // (35, 16): the kind and up to 10 bytes of text, terminated within the 11-byte body, after the
    // visit rule.
    bool SendHousePassword(uint8_t ucKind, const char* pcText);
    // (35, 16) of the password window: the house id and the password in a 9-byte field.
    void SendHouseEntryPassword(uint16_t usHouseId, const char* pcPassword);
    // (35, 18) with the house chosen in the information window; (35, 14) with a guild's house.
    void SendMiniHouseVisit();
    void SendGuildHouseVisit(uint16_t usGuildId);
    // Message 194: the dice game's leave while it is joined; otherwise the panel closed and (35, 24).
    void LeaveMiniHouse();
    // (35, 86) with a zero byte.
    void SendMiniHouseRefuse();
    // (12, 7): the edit room's item slot stored at the main character's position (14 bytes).
    void SendFurnitureStore(uint16_t usItemSlot);
    // (12, 51): the repair kit's slot and the furniture id; the house back to edit mode 1, the
    // repair-kit window closed and reset, the inventory unlocked (GameMiniHouseEdit.cpp).
    void SendRepairKitUse(uint8_t ucKitSlot, uint16_t usFurnitureId);
    // Message 189: the settings sent (a new house: (35, 3) with the whole record; inside a house:
    // each changed field as its own request). False when a text failed the slander filter, the
    // visitor limit was too high for a new house, or nothing changed.
    bool ApplyMiniHouseSettings();
    // The house's framework messages (183, 187, 189, 193, 194); false for others.
    bool RunMiniHouseMessage(uintptr_t uiMessage);

    // ---- Mini-house panel, menus, furniture and edit mouse (GameMiniHouseEdit.cpp) -------------------
    // State 0 hides the house panel; 1 hides it only while it is shown with its parents; then the
    // minimize button window opens and keeps the state as its flag.
    void SetMiniHouseMinimized(uint32_t uiState);
    // State 1 only while minimized: the guest book keeps its page, the edit room closes its own
    // way, the minimize window closes (state 1: its flag cleared).
    void CloseMiniHouseInfoWin(uint32_t uiState);
    void CloseMiniHousePasswordWin();
    // The typed password emptied first.
    void ToggleMiniHousePasswordWin();
    // Captioned for outside or inside a house.
    void ToggleMiniHouseMenuWin();
    // On: inventory cells locked, repair-kit window open. Off: the repair-kit window closed and
    // reset; unless bKeepMode, edit mode 2 goes back to 1 with no hover or selection; cells unlocked.
    void SetHouseEditUi(bool bOn, bool bKeepMode);
    // Message 188: the visit entry for another visitor chosen in the information window, only for
    // the house's owner.
    void ShowHouseVisitorMenu();
    // The question whether to visit the guild's house (posts 230 with the id or 231); false while a
    // modal box is open or for a guild the guild map does not hold.
    bool AskGuildHouseVisit(uint32_t uiGuildId);
    // Message 230: the guild's name shown in the information window and (35, 14) sent.
    void VisitGuildHouse(uint32_t uiGuildId);
    void CopyGuildHouseName(const char* pcName);
    // Outside edit mode 2: the clicked furniture's info in the emotion window at the mouse.
    void OnFurnitureClicked(uint16_t usHandle);
    // The popup of the edit room's selected furniture by its furniture row's type.
    void ShowFurnitureMenu(uint8_t ucFlag, uint32_t uiValue);
    // Message 186: the edit room's item made in the world and grabbed; refused outside a house.
    bool StartFurniturePlacement();
    // Messages 210 and 214.
    void PickUpHighlightedFurniture();
    void EndFurniturePlacement();
    // Messages 185 (true) and 216 (false): refused outside a house; true when the piece's take-back
    // (35/37) went out.
    bool RequestFurnitureUse(bool bSelected);
    // Message 208.
    void UseHighlightedFurniture();
    // Message 209: the highlighted furniture used at its action position nearest to the ground
    // point under the cursor.
    void UseHighlightedFurnitureAtCursor();
    // The information tab (the house windows' way to it).
    void ShowMiniHouseInfoTab() { ShowMiniHouseTab(0); }
    // Message 220: (35, 64) with the selected furniture's handle and furniture row id.
    void SendSelectedFurnitureRow();
    // The camera drag inside a house: at its start the furniture under the cursor becomes the
    // highlight (and the drag's furniture when none is remembered); at its end a click on the same
    // furniture shows its info. Outside edit mode 2 only.
    void OnHouseDragStart();
    void OnHouseDragEnd();
    // The per-frame house edit mouse; true when the frame's mouse processing ends here.
    bool UpdateHouseEditMouse();
    // A new position of the grabbed object taken when the grab allows it (true: taken).
    bool HouseFurnitureMoveCheck(const float (&afPoint)[3], const char* pcSurface);
    // The framework messages of the house this part carries out; false for others.
    bool RunMiniHouseEditMessage(uintptr_t uiMessage, uintptr_t uiA);
    // The house's two Escape layers: true when they took the key.
    bool EscapeHouseFurniture();
    bool EscapeHouseEdit();

    // ---- Window toggles (GameMiniHouseEdit.cpp) -----------------------------------------------------
    // The house menu's "Change" (and its key) shows the house's own inventory.
    void ToggleMiniHouseInventory();

private:
    GameFrameWork& m_rkGame;
};

// Installs the mini-house framework messages' receiver (the operations it does not take go on to
// the receiver installed before it).
void InstallGameMiniHouse();
